// The spawn system's object factory and companions on the small item world: each ObjectType
// makes its class, placed and added, a secret door waits for its level, additional spawns come
// only for a chance between 0 and 1 or for lists of one length, an Item object next to a
// collecting chest ends up inside it, and the spawn test keeps the start clear. Models are
// stood in for by a renderer double that names each model's entry.
#include "server/behaviors/SpawnSystem.h"

#include "core/ResourceSystem.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/render/GraphicsServices.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Gate.h"
#include "server/objects/Secret.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "server/objects/Trigger.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

using testing_support::SpawnFixture;

namespace
{
// Every entry names rock.mdl, the model SetUp requests. Drift has equal minimum and maximum
// distances, so its copies share one fixed distance, and Broken lists three companions but only
// two offsets on purpose.
const char* const objectEntries = R"(
Scenery { Type Object ModelName "rock.mdl" }
Spinner { Type Object ObjectType SimpleAnimating ModelName "rock.mdl" }
Hatch { Type Door ObjectType Door ModelName "rock.mdl" }
Panel { Type Door ObjectType Door Secret 1 ModelName "rock.mdl" }
Brand { Type Object ObjectType Torch ModelName "rock.mdl" }
Alcove { Type Object ObjectType Secret ModelName "rock.mdl" }
Crate { Type Chest ObjectType Chest ModelName "rock.mdl" }
Hoard { Type Chest ObjectType Chest ModelName "rock.mdl" CollectDist 10 }
Plate { Type Trap ObjectType Trap ModelName "rock.mdl" }
PadStart { Type Object ObjectType Gate TeleportStart 1 ModelName "rock.mdl" }
PadEnd { Type Object ObjectType Gate TeleportEnd 1 ModelName "rock.mdl" }
PadDeep { Type Object ObjectType Gate TeleportLevelOffset 2 ModelName "rock.mdl" }
Stairs { Type Object ObjectType Gate ModelName "rock.mdl" }
Lever { Type Object ObjectType Trigger ModelName "rock.mdl" }
Oddity { Type Object ObjectType Nonsense ModelName "rock.mdl" }
Nugget { Base Widget ObjectType Item ModelName "rock.mdl" }
Drift { Type Object ModelName "rock.mdl" AddAdditionalChance 0.5 AddAdditionalMinDistance 4 AddAdditionalMaxDistance 4 }
Always { Type Object ModelName "rock.mdl" AddAdditionalChance 1 AddAdditionalObject Scenery }
Wreck { Type Object ModelName "rock.mdl" AdditionalSpawn Scenery AdditionalSpawnOffset "3 0"
        AdditionalSpawn Crate AdditionalSpawnOffset "0 -2" }
Broken { Type Object ModelName "rock.mdl" AdditionalSpawn Scenery AdditionalSpawn Scenery AdditionalSpawn Crate
         AdditionalSpawnOffset "3 0" AdditionalSpawnOffset "1 1" }
)";

// The renderer's answer for the models: the tile model "crate.mdl" draws the entry Crate.
class ModelFacts : public GraphicsServices
{
public:
    // Answers Crate for that one model and an empty name for others, or when there is no resource
    // system.
    std::string getObjectType(int32_t model) const override
    {
        return g_resourceSystem && g_resourceSystem->getName(model) == "Models/crate.mdl" ? "Crate" : "";
    }
};

// Monster levels by level index; 1 elsewhere.
class LevelledWorld : public testing_support::SmallWorld
{
public:
    int32_t getLevelMonsterLevel(int32_t level) const override
    {
        const auto found = monsterLevels.find(level);
        return found == monsterLevels.end() ? 1 : found->second;
    }
    // The tests lean on these numbers: chests and traps take their level from them, and the secret
    // door's limit is set between 4 and 5.
    std::map<int32_t, int32_t> monsterLevels{{1, 4}, {2, 5}};
};

class SpawnSystemObjectsTest : public SpawnFixture
{
protected:
    // The graphics services and resource system are saved here, before SetUp replaces them; the
    // world services are saved later, inside SetUp.
    SpawnSystemObjectsTest() : savedGraphics(g_graphicsServices), savedResources(g_resourceSystem) {}
    ~SpawnSystemObjectsTest() override
    {
        model.release();
        game->reset();
        g_worldServices = savedWorld;
        delete g_resourceSystem;
        g_resourceSystem = savedResources;
        g_graphicsServices = savedGraphics;
    }
    void SetUp() override
    {
        startGame(std::string(testing_support::spawnFixtureEntries) + objectEntries,
                  testing_support::spawnFixtureSettings);
        g_spawnSystem = &spawner;
        spawner.load();
        // Saved after startGame, so the destructor restores whatever that call left in place.
        savedWorld = g_worldServices;
        g_worldServices = &levels;
        g_graphicsServices = &facts;
        g_resourceSystem = new ResourceSystem();
        // The handle can only be requested once the new resource system exists; each object made
        // through make() is given it.
        g_resourceSystem->request("Models/rock.mdl", model);
    }

    // Creates at (20, 20) on the given level. The expected positions further down are worked out
    // from that point.
    Entity* make(const char* name, int32_t zone = 0, float facing = 0.0f)
    {
        return spawner.createObject(at(zone, 20.0f, 20.0f), model, facing, name, false, false);
    }
    // Scans the whole entity table and compares entry names, so an original counts along with its
    // copies.
    int32_t countNamed(const char* name) const
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Game::EntityTableSize; ++i)
            if (const Entity* entity = game->getEntity(i); entity && entity->getEntry() && entity->getEntry()->name() == name)
                ++count;
        return count;
    }

    GraphicsServices* savedGraphics;
    ResourceSystem* savedResources;
    WorldServices* savedWorld = nullptr;
    ModelFacts facts;
    LevelledWorld levels;
    ResourceHandle model;
};

TEST_F(SpawnSystemObjectsTest, EachObjectTypeMakesItsClassPlacedAndAdded)
{
    struct Case
    {
        const char* name;
        // Compared with typeid, which needs the exact class: a Door would not pass where a plain
        // Entity is expected.
        const std::type_info& made;
    };
    const Case cases[] = {
        {"Scenery", typeid(Entity)},  {"Spinner", typeid(Entity)}, {"Hatch", typeid(Door)},
        {"Brand", typeid(Torch)},     {"Alcove", typeid(Secret)},  {"Crate", typeid(Chest)},
        {"Plate", typeid(TrapGround)}, {"PadStart", typeid(Gate)},  {"Lever", typeid(Trigger)},
    };
    for (const Case& c : cases)
    {
        Entity* made = make(c.name, 2, 270.0f);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(typeid(*made), c.made) << c.name;
        EXPECT_EQ(game->getEntity(made->entityNumber), made) << c.name;
        EXPECT_EQ(made->getEntry(), entry(c.name)) << c.name;
        EXPECT_FLOAT_EQ(made->position.x, 20.0f) << c.name;
        // Chests are left out of the facing check. For the others the requested 270 becomes 270 -
        // 360 = -90.
        if (c.made != typeid(Chest))
        {
            EXPECT_FLOAT_EQ(made->facing, -90.0f) << c.name << ": turned into (-180, 180]";
        }
    }
    Entity* odd = make("Oddity");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(typeid(*odd), typeid(Entity)) << "a name outside the table takes its default, Normal";
    // A name without an entry makes nothing.
    EXPECT_EQ(make("Missing"), nullptr);

    // Chests and traps take the monster level of their level; a gate's kind comes from its keys.
    auto* crate = dynamic_cast<Chest*>(make("Crate", 2));
    ASSERT_NE(crate, nullptr);
    // Level index 2 has monster level 5 in the map above, and index 1 has 4, which the trap below
    // takes.
    EXPECT_EQ(crate->getItemLevel(), 5);
    auto* plate = dynamic_cast<TrapGround*>(make("Plate", 1));
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->level, 4);
    EXPECT_NE(plate->getTrap(), nullptr) << "armed";
    // Stairs has none of the teleport keys and so falls through to SimpleDown.
    const std::pair<const char*, int32_t> gates[] = {{"PadStart", GateType::TeleporterStart},
                                                     {"PadEnd", GateType::TeleporterEnd},
                                                     {"PadDeep", GateType::TeleporterLevelOffset},
                                                     {"Stairs", GateType::SimpleDown}};
    for (const auto& [name, kind] : gates)
    {
        auto* gate = dynamic_cast<Gate*>(make(name));
        ASSERT_NE(gate, nullptr) << name;
        EXPECT_EQ(gate->gateType, kind) << name;
        EXPECT_FALSE(gate->model.isSet()) << "a gate takes no model";
    }

    // Without a name the model's own entry is made; the world save's factory makes the same
    // classes from the kinds.
    ResourceHandle crateModel;
    g_resourceSystem->request("Models/crate.mdl", crateModel);
    Entity* fromModel = spawner.createObject(at(0, 30.0f, 30.0f), crateModel, 0.0f, "", false, false);
    ASSERT_NE(fromModel, nullptr);
    EXPECT_EQ(fromModel->getEntry(), entry("Crate"));
    crateModel.release();
    for (int32_t kind = 0; kind < ObjectType::Count; ++kind)
    {
        // Ownership passes to the caller, hence the unique_ptr. Comparing the two truth values
        // checks both directions: Item and Monster must give null, and every other kind must give
        // an object.
        std::unique_ptr<Entity> bare(SpawnSystem::newObjectOfKind(kind));
        EXPECT_EQ(bare == nullptr, kind == ObjectType::Item || kind == ObjectType::Monster) << kind;
    }
}

TEST_F(SpawnSystemObjectsTest, ASecretDoorWaitsForItsLevel)
{
    // The limit is inclusive: level 4 is refused and level 5, equal to it, is accepted.
    spawner.secretMinLevel = 5;
    EXPECT_EQ(make("Panel", 1), nullptr) << "monster level 4";
    EXPECT_NE(dynamic_cast<Door*>(make("Panel", 2)), nullptr) << "monster level 5";
    EXPECT_NE(make("Hatch", 1), nullptr) << "an ordinary door anywhere";
}

// Replayed: the distance takes one draw; then each copy wins a draw below 0.5 and takes two for
// its direction and one for its facing, until a draw of 0.5 or more.
TEST_F(SpawnSystemObjectsTest, AdditionalCopiesFollowTheirChanceAndCompanionsNeedMatchingLists)
{
    // Made before the stream is seeded, so that draws taken while creating it cannot shift the
    // replay.
    Entity* drift = make("Drift");
    ASSERT_NE(drift, nullptr);
    seed(99);
    testing_support::Replay replay(99);
    // The distance costs a draw even though Drift's minimum and maximum are both 4.
    replay.skip(1);
    int32_t copies = 0;
    // The losing draw that ends the loop is used up too. If the draws after the distance begin
    // with 0.2, three are skipped, and a following 0.7 ends it: one copy, so two Drifts are
    // counted.
    while (replay.chance(0.5f))
    {
        replay.skip(3);
        ++copies;
    }
    spawner.addAdditionalSpawns(drift);
    EXPECT_EQ(countNamed("Drift"), 1 + copies);
    EXPECT_EQ(random.getState(0), replay.state());

    // If a chance of 1 were played out like the loop above, no draw could lose and the copies
    // would not end.
    spawner.addAdditionalSpawns(make("Always"));
    EXPECT_EQ(countNamed("Scenery"), 0) << "a chance of 1 adds nothing";

    // Lists of unequal length are dropped as a whole, not paired up as far as they go. This runs
    // before Wreck because the count of Scenery has to be zero still.
    spawner.addAdditionalSpawns(make("Broken"));
    EXPECT_EQ(countNamed("Scenery"), 0) << "three names, two offsets";
    spawner.addAdditionalSpawns(make("Wreck"));
    ASSERT_EQ(countNamed("Scenery"), 1);
    // Offsets are added to the parent's (20, 20): "3 0" puts Scenery at (23, 20) and "0 -2" puts
    // Crate at (20, 18).
    for (int32_t i = 0; i < Game::EntityTableSize; ++i)
        if (Entity* companion = game->getEntity(i);
            companion && companion->getEntry() &&
            (companion->getEntry()->name() == "Scenery" || companion->getEntry()->name() == "Crate"))
        {
            EXPECT_TRUE(companion->isSecondarySpawn);
            const bool scenery = companion->getEntry()->name() == "Scenery";
            EXPECT_FLOAT_EQ(companion->position.x, scenery ? 23.0f : 20.0f);
            EXPECT_FLOAT_EQ(companion->position.y, scenery ? 20.0f : 18.0f);
        }
    // A null entity must simply be tolerated; there is nothing to compare afterwards.
    spawner.addAdditionalSpawns(nullptr);
}

TEST_F(SpawnSystemObjectsTest, AnItemObjectBesideACollectingChestEndsUpInside)
{
    auto* hoard = dynamic_cast<Chest*>(make("Hoard"));
    ASSERT_NE(hoard, nullptr);
    // The item lies 5 units from the chest at (20, 20), within its CollectDist of 10. It goes into
    // the chest, so no ground object is returned.
    EXPECT_EQ(spawner.createObject(at(0, 25.0f, 20.0f), model, 0.0f, "Nugget", false, false), nullptr);
    ASSERT_EQ(hoard->getStoredItems().size(), 1u);
    EXPECT_EQ(hoard->getStoredItems()[0]->getEntry(), entry("Nugget"));
    // About 57 units from the chest, far beyond the 10 it collects from.
    Entity* far = spawner.createObject(at(0, 60.0f, 60.0f), model, 0.0f, "Nugget", false, false);
    EXPECT_NE(dynamic_cast<ItemGround*>(far), nullptr) << "out of the chest's reach it lies on the ground";
}

TEST_F(SpawnSystemObjectsTest, NothingSpawnsNearTheStartOfTheFirstLevel)
{
    // The probe point is 5 units from the start, half of this distance.
    g_gameSettings->safeZoneDistance = 10.0f;
    const WorldPosition start = game->getStartPosition();
    WorldPosition near = start;
    near.x += 5.0f;
    // The expected value follows the start's zone: refused if the game starts on level 0, allowed
    // otherwise.
    EXPECT_EQ(spawner.isSpawnAllowedAt(near), start.zone != 0) << "within the safe zone of level 0";
    // Same coordinates on another level, which shows that the safe zone belongs to level 0 and is
    // not judged by x and y alone.
    WorldPosition elsewhere = near;
    elsewhere.zone = 2;
    EXPECT_TRUE(spawner.isSpawnAllowedAt(elsewhere));
}
}
