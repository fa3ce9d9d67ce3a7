// The local player's step: nothing without its mirror; failed quests declined every step; the
// timed action's loop and its end; the low-health loop; far targets let go; the warning help
// topics at their thresholds; the mirror's values copied each drawn frame with the shields-down
// sound.
#include "client/objects/QuestClient.h"
#include "client/objects/SkillListClient.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "tests/client/game/ClientGameFixture.h"
#include "tests/model/SkillFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace client_game_testing;

namespace
{
class PlayerClientFrameTest : public ClientGameFixture
{
protected:
    PlayerClientFrameTest() : savedSettings(g_gameSettings)
    {
        g_gameSettings = &settings;
        settings.lowHealthSoundWarningLevel = 25;
        settings.maxSelectedEntityDistance = 100.0f;
        playerMirror->maxHealth = 100;
        playerMirror->health = 100;
        playerMirror->position = player.position;
        player.setStat(CharacterStat::Thrust, 50);
    }
    ~PlayerClientFrameTest() override { g_gameSettings = savedSettings; }

    bool offered(const std::string& topic) const
    {
        return std::find(player.topics.begin(), player.topics.end(), topic) != player.topics.end();
    }
    using Sound = TestPlayer::OwnSound;

    GameSettings* savedSettings;
    GameSettings settings;
};

TEST_F(PlayerClientFrameTest, NothingHappensWithoutTheMirror)
{
    player.entityNumber = 99;
    playerMirror->health = 0;
    player.update(0.05f);
    EXPECT_TRUE(player.topics.empty());
    EXPECT_TRUE(player.ownSounds.empty());
    EXPECT_EQ(player.getActionCode(), 0);
}

// Once: the line rides in every ClientInput until the server answers, so it is not queued again.
TEST_F(PlayerClientFrameTest, AFailedQuestIsDeclinedOnceUntilTheServerAnswers)
{
    QuestDefinition definition;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &definition;
    quest->failed = true;
    game.quests.push_back(std::move(quest));
    player.questSlots[3] = 0;
    setVar("ui_declineFailedQuests", "1");
    player.update(0.05f);
    player.update(0.05f);
    EXPECT_EQ(queuedLines(), (std::vector<std::string>{"declineQuest 3"}));
    setVar("ui_declineFailedQuests", "0");
    player.update(0.05f);
    EXPECT_EQ(queuedLines().size(), 1u);
}

// A timed action's loop plays on its key; leaving identification plays the done sound, leaving
// any other action only stops the loop; Resurrecting has no loop.
TEST_F(PlayerClientFrameTest, TheTimedActionsLoop)
{
    constexpr int32_t Key = PlayerClient::ActivitySoundKey;
    playerMirror->progressKind = TimedAction::IdentifyingItem;
    player.update(0.05f);
    player.update(0.05f);
    EXPECT_EQ(player.ownSounds, (std::vector<Sound>{{"", Key, false}, {"SoundNameIdentifying", Key, true}}));
    player.ownSounds.clear();
    playerMirror->progressKind = TimedAction::None;
    player.update(0.05f);
    EXPECT_EQ(player.ownSounds, (std::vector<Sound>{{"", Key, false}, {"SoundNameDoneIdentifying", 0, false}}));

    player.ownSounds.clear();
    playerMirror->progressKind = TimedAction::OpeningChest;
    player.update(0.05f);
    playerMirror->progressKind = TimedAction::Resurrecting;
    player.update(0.05f);
    EXPECT_EQ(player.ownSounds, (std::vector<Sound>{{"", Key, false}, {"SoundNameOpeningChest", Key, true}, {"", Key, false}}));
    EXPECT_EQ(player.activitySound, 0);
}

TEST_F(PlayerClientFrameTest, TheLowHealthLoopStartsOnceAndStops)
{
    constexpr int32_t Key = PlayerClient::LowHealthSoundKey;
    playerMirror->health = 20;
    player.update(0.05f);
    player.update(0.05f);
    playerMirror->health = 30;
    player.update(0.05f);
    playerMirror->health = 0;
    player.update(0.05f);
    EXPECT_EQ(player.ownSounds, (std::vector<Sound>{{"SoundNameLowHealth", Key, true}, {"", Key, false}}))
        << "a destroyed ship has no low-health loop";
}

// Health at exactly three quarters and power at exactly a quarter warn of nothing.
TEST_F(PlayerClientFrameTest, WarningsAtTheirThresholds)
{
    playerMirror->health = 75;
    playerMirror->maxPower = 40;
    playerMirror->power = 10;
    player.update(0.05f);
    EXPECT_FALSE(offered("LowHealth"));
    EXPECT_FALSE(offered("LowMana"));
    EXPECT_FALSE(offered("Death"));
    playerMirror->health = 74;
    playerMirror->power = 9;
    player.update(0.05f);
    EXPECT_TRUE(offered("LowHealth"));
    EXPECT_TRUE(offered("LowMana"));
    player.setStat(CharacterStat::PowerLoad, 5);
    player.update(0.05f);
    EXPECT_TRUE(offered("Overloaded"));
    playerMirror->health = 0;
    player.update(0.05f);
    EXPECT_TRUE(offered("Death"));
    EXPECT_EQ(player.getActionCode(), 1) << "dead";
}

// Beyond MaxSelectedEntityDistance the target goes, unless it is an NPC of the player's covenant.
TEST_F(PlayerClientFrameTest, AFarTargetIsLetGo)
{
    EntityClient* crew = addEntity(60);
    crew->npc = true;
    crew->setCovenantIndex(1);
    crew->position = {0, 300.0f, 10.0f};
    playerMirror->setCovenantIndex(1);
    player.target = crew;
    player.actionCode = 2;
    player.update(0.05f);
    EXPECT_EQ(player.getTarget(), crew);
    crew->setCovenantIndex(2);
    player.update(0.05f);
    EXPECT_EQ(player.getTarget(), nullptr);
    EXPECT_EQ(player.getActionCode(), 0);
}

// An action that ends for want of its target closes its menus with it: a quest giver that flies
// beyond the reach of a selection, whose mirror is gone or that dies takes its open menu along,
// where the menu once stayed, naming nobody and offering work no one gave.
TEST_F(PlayerClientFrameTest, AQuestGiversMenuClosesWhenItsTargetIsLost)
{
    const std::vector<std::string> questGiverMenus{"GetQuest", "QuestNpcMenu", "NpcPotentialRecruitMenu",
                                                   "QuestQuestion"};
    enum class Loss { FliesOff, MirrorGone, Dies };
    for (const Loss loss : {Loss::FliesOff, Loss::MirrorGone, Loss::Dies})
    {
        SCOPED_TRACE(static_cast<int>(loss));
        ui.popped.clear();
        EntityClient* giver = addEntity(60 + static_cast<int32_t>(loss));
        giver->npc = true;
        giver->setCovenantIndex(-1); // a townsman of no covenant, as the town's steward
        giver->maxHealth = 10;
        giver->health = 10;
        giver->position = {0, player.position.x + 10.0f, player.position.y};
        player.target = giver;
        player.actionCode = 24;
        player.update(0.05f);
        ASSERT_EQ(player.getActionCode(), 24) << "beside the giver its menu stays";
        EXPECT_TRUE(ui.popped.empty());

        if (loss == Loss::FliesOff)
            giver->position = {0, player.position.x + 300.0f, player.position.y};
        else if (loss == Loss::MirrorGone)
            player.target = nullptr;
        else
            giver->health = 0;
        player.update(0.05f);
        EXPECT_EQ(player.getActionCode(), 0);
        EXPECT_EQ(ui.popped, questGiverMenus);
        if (loss == Loss::FliesOff)
        {
            EXPECT_EQ(player.getTarget(), nullptr);
        }
    }
}

// A click on an NPC out of reach walks to it; once the ship is at rest beside it, the walk turns
// into what a click there does (talk), and not before.
TEST_F(PlayerClientFrameTest, AWalkToAnNpcTurnsIntoTalkOnArrival)
{
    settings.nextToDistance = 20.0f;
    EntityClient* npc = addEntity(60);
    npc->npc = true;
    npc->position = {0, player.position.x + 80.0f, player.position.y};
    // The click's own step: a townsman out of reach is walked to (a 0 here would leave the click
    // doing nothing).
    player.interactWith(npc, false);
    EXPECT_EQ(player.actionCode, 4) << "the click walks there";
    player.update(0.05f);
    EXPECT_EQ(player.actionCode, 4) << "still on its way";

    npc->position = {0, player.position.x + 10.0f, player.position.y};
    player.stopMoving();
    player.update(0.05f);
    EXPECT_EQ(player.actionCode, 5) << "beside it";
}

// Each drawn frame the mirror's values reach the player; shields falling to nothing sound once
// within 30 s; plating lost offers the "Damage" topic.
// The skill screen's skills belong to the player: the trees it chose and the levels the server
// sent are in its own stats (the entity mirror carries neither), and a level raised shows at once.
TEST_F(PlayerClientFrameTest, TheSkillsReadTheTreesAndLevelsOfThePlayersOwnStats)
{
    skill_testing::LoadedSkills loaded(R"(
Plain { Base Defaults }
Chosen { Base Defaults }
TreeClass { Type SkillTree Skill Plain }
TreePicked { Type SkillTree Skill Chosen }
Ship { Type Class PlayerChosenSkillTrees 1 SkillTree TreeClass SkillTree TreeClass }
)");
    loaded.buildCharacterRegistries();
    player.setStat(CharacterStat::Class, loaded.settings.getClassIndexByName("Ship"));
    // The first tree is the player's pick, by its index among the trees; the second the class's.
    player.setStat(CharacterStat::SkillTree1, loaded.settings.findSkillTreeIndex("TreePicked"));
    player.setStat(CharacterStat::Skill1, 2);
    player.setStat(CharacterStat::Skill1 + 20, 3);
    SkillListClient skills;
    player.skills = &skills;
    struct Unhook
    {
        TestPlayer& player;
        ~Unhook() { player.skills = nullptr; }
    } unhook{player};
    player.update(0.05f);
    const SkillBase* chosen = skills.findByTreeAndIndex(0, 0);
    const SkillBase* plain = skills.findByTreeAndIndex(1, 0);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(plain->definition, loaded.settings.findSkillDefinition("Plain"));
    EXPECT_EQ(chosen->definition, loaded.settings.findSkillDefinition("Chosen"));
    EXPECT_EQ(plain->getLevel(false), 3);
    EXPECT_EQ(chosen->getLevel(false), 2);
    player.setStat(CharacterStat::Skill1 + 20, 4);
    player.update(0.05f);
    EXPECT_EQ(plain->getLevel(false), 4);
}

TEST_F(PlayerClientFrameTest, TheMirrorIsCopiedEachFrame)
{
    playerMirror->maxShields = 50;
    playerMirror->shields = 40;
    playerMirror->maxArmorPlating = 20;
    playerMirror->armorPlating = 20;
    player.syncFromMirror();
    EXPECT_EQ(player.getStat(CharacterStat::Shields), 40);
    EXPECT_EQ(player.getStat(CharacterStat::MaxArmorPlating), 20);
    playerMirror->shields = 0;
    player.syncFromMirror();
    playerMirror->shields = 10;
    player.syncFromMirror();
    playerMirror->shields = 0;
    player.syncFromMirror();
    EXPECT_EQ(player.ownSounds, (std::vector<Sound>{{"SoundNameShieldsDown", 0, false}})) << "once within 30 s";
    EXPECT_FALSE(offered("Damage"));
    playerMirror->armorPlating = 15;
    player.syncFromMirror();
    EXPECT_TRUE(offered("Damage"));

    player.position = {0, 33.0f, 44.0f};
    player.syncFromMirror();
    EXPECT_FLOAT_EQ(playerMirror->position.x, 33.0f) << "the client leads its own ship";
}
// The most urgent timed quest ticks once per whole second, only in its last 59 seconds.
TEST_F(PlayerClientFrameTest, TheTimedQuestTicksThroughItsLastMinute)
{
    QuestDefinition definition;
    definition.maxTime = 300.0f;
    QuestBase& quest = *player.quests[0];
    quest.definition = &definition;
    quest.questId = 5;
    quest.level = 1;
    quest.requiredCount = 1; // one step to go: open
    quest.deadline = TimeSpan(0, 0, 1, 0.5f); // 60.5 s from the start of the clock
    player.questSlots[0] = 5;
    const auto ticks = [&] {
        return std::count(player.ownSounds.begin(), player.ownSounds.end(), Sound{"SoundNameTimeTick", 0, false});
    };
    player.update(0.05f);
    EXPECT_EQ(ticks(), 0) << "61 s left, rounded up";
    game.gameTime = TimeSpan(0, 0, 0, 1.0f);
    player.update(0.05f);
    EXPECT_EQ(ticks(), 0) << "59.5 s rounds up to 60";
    game.gameTime = TimeSpan(0, 0, 0, 1.6f);
    player.update(0.05f);
    game.gameTime = TimeSpan(0, 0, 0, 2.2f);
    player.update(0.05f);
    EXPECT_EQ(ticks(), 1) << "58.9 and 58.3 s are the same second";
    game.gameTime = TimeSpan(0, 0, 0, 2.6f);
    player.update(0.05f);
    EXPECT_EQ(ticks(), 2);
}

// Each step the ship adds its own light 4 units ahead along its facing, as the mirror lights it;
// a black light adds none.
TEST_F(PlayerClientFrameTest, TheShipsLightShinesAhead)
{
    struct StepLights : RecordingRenderer
    {
        void addStepLight(const WorldPosition3D& at, const Color& color, float intensity) override
        {
            lights.push_back({at, color, intensity});
        }
        struct Light
        {
            WorldPosition3D at;
            Color color;
            float intensity;
        };
        std::vector<Light> lights;
    } lights;
    g_rendererServices = &lights;
    playerMirror->lightColor = {1.0f, 0.5f, 0.0f};
    playerMirror->lightFalloff = 30.0f;
    player.syncFromMirror();
    player.update(0.05f);
    ASSERT_EQ(lights.lights.size(), 1u);
    const auto& light = lights.lights[0];
    Vector2 ahead;
    player.getFacingVector(ahead);
    EXPECT_NEAR(light.at.x, player.position.x + 4.0f * ahead.x, 1e-4f);
    EXPECT_NEAR(light.at.y, player.position.y + 4.0f * ahead.y, 1e-4f);
    EXPECT_EQ(light.color.g, 0.5f);
    EXPECT_EQ(light.intensity, 30.0f);

    playerMirror->lightColor = {0.0f, 0.0f, 0.0f};
    player.syncFromMirror();
    player.update(0.05f);
    EXPECT_EQ(lights.lights.size(), 1u);
    g_rendererServices = &renderer;
}
}
