// What a mirrored entity shows: the animation events of its model (sounds, loops and effects at
// tags, the local player's mirror left out of loops and effects) and the equipment on its places
// (the attachment's model, tag and glow, the retextured skin surface and its restoring).
#include "tests/client/game/ClientGameFixture.h"

#include "client/objects/EntityPresentation.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "definitions/CharacterClass.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace client_game_testing;

namespace
{
class RecordingPresentation : public EntityPresentation
{
public:
    void collectAnimationEvents(const EntityClient&, int32_t, int32_t, int32_t,
                                std::vector<ModelAnimationEvent>& out) const override
    {
        out = events;
    }
    int32_t findModelTag(const EntityClient&, const std::string& tag) const override { return tag == "Muzzle" ? 3 : -1; }
    void startEffect(EntityClient& entity, const std::string& effect, int32_t tag, float scale) override
    {
        started.emplace_back(entity.entityNumber, effect, tag, scale);
    }
    void stopEffect(EntityClient& entity, const std::string& effect, int32_t tag) override
    {
        stopped.emplace_back(entity.entityNumber, effect, tag, 0.0f);
    }
    void swipe(EntityClient&, bool, bool attached, const std::vector<std::string>& arguments) override
    {
        if (attached)
            attachedSwipes.push_back(arguments);
    }
    std::vector<ModelAnimationEvent> events;
    std::vector<std::tuple<int32_t, std::string, int32_t, float>> started, stopped;
    std::vector<std::vector<std::string>> attachedSwipes;
};

class EntityClientPresentationTest : public ClientGameFixture
{
protected:
    EntityClientPresentationTest() : savedEvents(g_eventSystem), savedPresentation(g_entityPresentation)
    {
        g_eventSystem = &eventSystem;
        g_entityPresentation = &presentation;
        EntityClient::registerAnimationEvents();
        EntityClient::bindAnimationEvents();
    }
    ~EntityClientPresentationTest() override
    {
        g_eventSystem = savedEvents;
        g_entityPresentation = savedPresentation;
    }
    EventSystem* savedEvents;
    EntityPresentation* savedPresentation;
    EventSystem eventSystem;
    RecordingPresentation presentation;
};

TEST_F(EntityClientPresentationTest, AnimationEventsReachTheirHandlers)
{
    presentation.events = {
        {"startEffect", {"Glow", "Muzzle"}},
        {"startEffect", {"Glow", "Nowhere", "0.5"}},
        {"loopSound", {"engine.wav"}},
        {"stopLoopSound", {}},
        {"stopEffect", {"Glow", "Muzzle"}},
        {"startAttachedSwipe", {"Trail", "b", "c", "d"}},
        {"noSuchEvent", {"x"}},
    };
    EntityClient* ship = addEntity(60);
    ship->onAnimationEvent(0, EntityBase::AnimationFrame, 4);
    using Effect = std::tuple<int32_t, std::string, int32_t, float>;
    EXPECT_EQ(presentation.started, (std::vector<Effect>{{60, "Glow", 3, 1.0f}, {60, "Glow", -1, 0.5f}}));
    EXPECT_EQ(presentation.stopped, (std::vector<Effect>{{60, "Glow", 3, 0.0f}}));
    EXPECT_EQ(presentation.attachedSwipes, (std::vector<std::vector<std::string>>{{"Trail", "c", "d", "b"}}));
    ASSERT_EQ(sound.played.size(), 2u);
    EXPECT_TRUE(sound.played[0].loop);
    EXPECT_EQ(sound.played[0].owner, 60);
    EXPECT_TRUE(sound.played[1].stop);
    EXPECT_EQ(sound.played[1].key, sound.played[0].key);
    // Each event went back to the pool before the next was taken.
    EXPECT_EQ(eventSystem.poolSize(), 1u);

    // The local player's mirror plays its one-shot sound but neither loops nor starts effects.
    presentation.events = {{"loopSound", {"engine.wav"}}, {"stopLoopSound", {}}, {"startEffect", {"Glow", "Muzzle"}},
                           {"sound", {"Sounds/click.wav"}}};
    sound.played.clear();
    presentation.started.clear();
    playerMirror->onAnimationEvent(0, EntityBase::AnimationFrame, 4);
    EXPECT_TRUE(presentation.started.empty());
    ASSERT_EQ(sound.played.size(), 1u);
    EXPECT_FALSE(sound.played[0].loop);
    EXPECT_EQ(sound.played[0].owner, PlayerEntity);
}

constexpr char equipmentEntries[] = R"(
Pilot { Type Class SurfaceHeavy1 2 }
Cannon { Type Item UseModelName "Models/Items/cannon.MDL" ShowOnBody 1 TagName Weapon Scale 1.5 Unique 1 }
Sketch { Type Item UseModelName "Models/Items/cannon.mds" ShowOnBody 1 TagName Weapon Set Hunter }
Plating { Type Item SkinTextureNameMale "hullPlatedMale" Legendary 1 }
Paint { Type Item SkinTextureNameMale "paintMale" SkinTextureNameFemale "paintFemale" }
)";

class EntityClientEquipmentTest : public ClientGameFixture
{
protected:
    EntityClientEquipmentTest()
    {
        EXPECT_TRUE(database.loadSubDatabaseText("equipment.gdb", equipmentEntries, -1, DatabaseEntryType::None, -1));
        savedDatabase = g_database;
        g_database = &database;
        pilot.setEntry(database.findEntry("Pilot"));
        ship = addEntity(70);
        ship->characterClass = &pilot;
    }
    ~EntityClientEquipmentTest() override { g_database = savedDatabase; }
    int32_t id(const char* name) { return database.findEntry(name)->id(); }

    Database database;
    Database* savedDatabase = nullptr;
    CharacterClass pilot;
    EntityClient* ship = nullptr;
};

TEST_F(EntityClientEquipmentTest, AttachmentsAndGlow)
{
    ship->attachSkins(id("Cannon"), 5, false);
    const EntityClient::EquipmentAttachment& place = ship->equipment[5];
    EXPECT_EQ(place.definitionId, id("Cannon"));
    EXPECT_EQ(place.tagName, "Weapon"); // "MDL" in upper case counts as a model
    EXPECT_EQ(place.scale, 1.5f);
    EXPECT_EQ(place.rarityGlow, 6);
    // The same definition again changes nothing.
    ship->equipment[5].tagName = "kept";
    ship->attachSkins(id("Cannon"), 5, false);
    EXPECT_EQ(place.tagName, "kept");
    // A model file of another kind is not shown; the glow still follows the rarity.
    ship->attachSkins(id("Sketch"), 5, false);
    EXPECT_EQ(place.tagName, "");
    EXPECT_EQ(place.scale, 1.0f);
    EXPECT_EQ(place.rarityGlow, 5);
    // Taken off: the place is empty.
    ship->attachSkins(-1, 5, false);
    EXPECT_EQ(place.definitionId, -1);
    EXPECT_EQ(place.rarityGlow, 0);
    // Places outside 0..34 are ignored.
    ship->attachSkins(id("Cannon"), 35, false);
    ship->attachSkins(id("Cannon"), -1, false);
}

TEST_F(EntityClientEquipmentTest, SkinSurfacesFollowTheItems)
{
    // Place 1 (Heavy1) retextures surface 2 with the male texture (no archetype: male).
    ship->attachSkins(id("Plating"), 1, false);
    EXPECT_TRUE(ship->hasSkinOverride);
    EXPECT_EQ(ship->skinSurfaceTextures.at(2), "hullPlatedMale");
    EXPECT_EQ(ship->equipment[1].rarityGlow, 8);
    // Taken off: the surface shows the base skin again.
    ship->attachSkins(-1, 1, false);
    EXPECT_EQ(ship->skinSurfaceTextures.count(2), 0u);
    // A class that lets no item change its skin keeps the base texture.
    ship->itemsCanChangeSkin = false;
    ship->attachSkins(id("Paint"), 1, false);
    EXPECT_EQ(ship->skinSurfaceTextures.count(2), 0u);
    ship->setSkinOverride(nullptr);
    EXPECT_FALSE(ship->hasSkinOverride);
}
}
