// A client entity's status effects follow the updates: the same definition and source value keep
// their object, another source value is another effect, entries that are no status effect or
// monster enhancement (or no entry at all) make none, and the client's looks are read.
#include "client/objects/StatusEffectClient.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/ClientSystem.h"
#include "core/Database.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const char* const effectDefinitions = R"(
EffectStasis
{
	Type			StatusEffect
	VictimShader		Shaders/stasis
	FreezeAnim		1
	HideIcon		1
}
EffectCloakedHull
{
	Type			StatusEffect
	Hide			1
}
EnhancementArmoured
{
	Type			MonsterEnhancement
}
EnhancementArmouredGreater
{
	Base			EnhancementArmoured
}
Wrench
{
	Type			Item
}
EffectLongBurn
{
	Type			StatusEffect
	TotalTime		90
}
EffectShortBurn
{
	Type			StatusEffect
	TotalTime		10
}
EffectChime
{
	Type			StatusEffect
	TotalTime		5
	PlayLostEffectSound	1
}
EffectShieldA
{
	Type			StatusEffect
	TotalTime		90
	EffectType		OnlyOne
	GroupName		Shield
}
EffectShieldB
{
	Base			EffectShieldA
}
EffectShieldLoud
{
	Base			EffectShieldA
	AlwaysPlayLostEffectSound	1
}
)";

// The sounds played through the client game's table: which of its entries.
class SoundCounter : public SoundServices
{
public:
    void playOwnedSound(const ResourceHandle& sound, int32_t, int32_t, bool, const WorldPosition3D&) override
    {
        played.push_back(&sound);
    }
    std::vector<const ResourceHandle*> played;
};

class StatusEffectClientTest : public player_testing::PlayerFixture
{
protected:
    StatusEffectClientTest() : PlayerFixture(effectDefinitions) {}
    int32_t id(const char* name) { return static_cast<int32_t>(database.findEntry(name)->id()); }
    // One update listing the effects (definition id, source value, value).
    void update(EntityClient& entity, const std::vector<std::array<int32_t, 3>>& effects)
    {
        entity.unconfirmStatusEffects();
        for (const auto& effect : effects)
            entity.refreshStatusEffect(effect[0], effect[1], static_cast<float>(effect[2]));
        entity.removeUnconfirmedStatusEffects();
    }
};

TEST_F(StatusEffectClientTest, EffectsAreKeptByDefinitionAndSourceValue)
{
    EntityClient entity;
    update(entity, {{id("EffectStasis"), 1, 30}, {id("EffectStasis"), 2, 10}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 2u);
    const StatusEffectClient* first = entity.statusEffectObjects[0].get();
    EXPECT_TRUE(first->freezeAnimation);
    EXPECT_TRUE(first->hideIcon);
    EXPECT_EQ(first->victimShader, "Shaders/stasis");

    update(entity, {{id("EffectStasis"), 1, 25}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 1u);
    EXPECT_EQ(entity.statusEffectObjects[0].get(), first) << "the same pair keeps its object";
    EXPECT_EQ(first->getValue(), 25.0f);
}

TEST_F(StatusEffectClientTest, OnlyStatusEffectsAndMonsterEnhancementsMakeEffects)
{
    EntityClient entity;
    update(entity, {{id("Wrench"), 1, 0}, {-1, 1, 0}, {0x7fff0000, 1, 0}, {id("EnhancementArmouredGreater"), 3, 0},
                    {id("EffectCloakedHull"), 1, 0}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 2u);
    std::vector<StatusEffectClient*> shown;
    entity.collectShownStatusEffects(shown);
    ASSERT_EQ(shown.size(), 1u) << "a Hide effect is not shown";
    EXPECT_EQ(shown[0]->getEntry(), database.findEntry("EnhancementArmouredGreater"));
}

// On the local player's mirror a lost effect of a minute or more, or one flagged to sound, plays
// the lost-effect sound; another effect of the same stacking group that stays keeps it silent
// unless the lost one always sounds; other entities never sound.
TEST_F(StatusEffectClientTest, ALostEffectSoundsOnTheLocalPlayersMirror)
{
    GameClient* savedGame = g_gameClient;
    ClientSystem* savedClient = g_clientSystem;
    SoundServices* savedSounds = g_soundServices;
    GameClient game;
    ClientSystem client;
    SoundCounter sounds;
    g_gameClient = &game;
    g_clientSystem = &client;
    g_soundServices = &sounds;
    game.entities.resize(8);
    game.entities[3] = std::make_unique<EntityClient>();
    game.entities[4] = std::make_unique<EntityClient>();
    EntityClient& mirror = *game.entities[3];
    PlayerClient player;
    client.localPlayer = &player;
    player.setEntityNumber(3);
    ASSERT_EQ(player.getEntityMirror(), &mirror);
    const ResourceHandle* lostSound = &game.sounds[GameClient::SoundLostEffect];

    const struct
    {
        std::vector<const char*> before;
        std::vector<const char*> after;
        size_t sounds;
    } cases[] = {
        {{"EffectLongBurn"}, {}, 1},
        {{"EffectShortBurn"}, {}, 0},
        {{"EffectChime"}, {}, 1},
        {{"EffectShieldA", "EffectShieldB"}, {"EffectShieldB"}, 0},
        {{"EffectShieldLoud", "EffectShieldB"}, {"EffectShieldB"}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before[0]);
        sounds.played.clear();
        std::vector<std::array<int32_t, 3>> listed;
        for (const char* name : c.before)
            listed.push_back({id(name), 1, 0});
        update(mirror, listed);
        listed.clear();
        for (const char* name : c.after)
            listed.push_back({id(name), 1, 0});
        update(mirror, listed);
        EXPECT_EQ(sounds.played.size(), c.sounds);
        for (const ResourceHandle* played : sounds.played)
            EXPECT_EQ(played, lostSound);
        update(mirror, {});
    }

    sounds.played.clear();
    update(*game.entities[4], {{id("EffectLongBurn"), 1, 0}});
    update(*game.entities[4], {});
    EXPECT_TRUE(sounds.played.empty()) << "not the player's mirror";

    client.localPlayer = nullptr;
    player.setEntityNumber(-1);
    g_gameClient = savedGame;
    g_clientSystem = savedClient;
    g_soundServices = savedSounds;
}

// The looks become alpha-blended shaders through the renderer as the effect is made; an effect
// without a look assigns none.
TEST_F(StatusEffectClientTest, LooksBecomeShaders)
{
    struct ShaderRecorder : RendererServices
    {
        void assignShaderByName(const std::string& name, ResourceHandle& handle, int32_t kind) override
        {
            assigned.push_back(name + " " + std::to_string(kind));
            handle.adopt(31);
        }
        std::vector<std::string> assigned;
    } renderer;
    RendererServices* saved = g_rendererServices;
    g_rendererServices = &renderer;
    EntityClient entity;
    update(entity, {{id("EffectStasis"), 1, 30}, {id("EffectLongBurn"), 1, 0}});
    ASSERT_EQ(entity.statusEffectObjects.size(), 2u);
    EXPECT_EQ(renderer.assigned, std::vector<std::string>{"Shaders/stasis 5"});
    EXPECT_EQ(entity.statusEffectObjects[0]->victimShaderHandle.index(), 31);
    EXPECT_FALSE(entity.statusEffectObjects[0]->planetVictimShaderHandle.isSet());
    EXPECT_FALSE(entity.statusEffectObjects[1]->victimShaderHandle.isSet());
    g_rendererServices = saved;
}
}
