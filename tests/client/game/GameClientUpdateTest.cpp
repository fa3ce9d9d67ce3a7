// The client game's step: the auto-save's count (one save per pause), the end screens in their
// order, the screen shake's draws and decay, the leading-covenant announcements and the
// town-attack warning.
#include "client/objects/QuestClient.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "model/CovenantBase.h"
#include "world/Level.h"
#include "world/World.h"
#include "tests/client/game/ClientGameFixture.h"

#include "tools/EditorServices.h"

#include <gtest/gtest.h>

using namespace client_game_testing;

namespace
{
class GameClientUpdateTest : public ClientGameFixture
{
protected:
    GameClientUpdateTest() : savedSettings(g_gameSettings), savedRandom(g_randomSystem), random(99)
    {
        g_gameSettings = &settings;
        g_randomSystem = &random;
        game.levelStarted = true;
        game.saveGame = [this](bool endOfGame) { saves.push_back(endOfGame); };
        commands.registerCommand([this](const CommandArguments& a) { shownMenus.push_back(a.empty() ? "" : a[0]); },
                                 "s", "showMenu", "menu", "Shows a menu");
    }
    ~GameClientUpdateTest() override
    {
        g_gameSettings = savedSettings;
        g_randomSystem = savedRandom;
    }

    // Steps of 0.05 s for that many seconds, running or paused as the session would.
    void run(float seconds, bool paused)
    {
        client.paused = paused;
        const int32_t steps = static_cast<int32_t>(seconds / 0.05f + 0.5f);
        for (int32_t i = 0; i < steps; ++i)
            if (paused)
                game.updateWhilePaused(0.05f);
            else
                game.update(0.05f, 0.05f);
    }
    int32_t soundsOf(int32_t which) const
    {
        int32_t count = 0;
        for (const PlayedSound& played : sound.played)
            count += played.sound == &game.sounds[static_cast<size_t>(which)] ? 1 : 0;
        return count;
    }

    GameSettings* savedSettings;
    RandomSystem* savedRandom;
    GameSettings settings;
    RandomSystem random;
    std::vector<bool> saves; // end-of-game flag per save
    std::vector<std::string> shownMenus;
};

TEST_F(GameClientUpdateTest, AutoSaveCountsRunningTimeAndSavesOncePerPause)
{
    setVar("autoSaveTime", "60");
    run(150.0f, false);
    EXPECT_EQ(saves, (std::vector<bool>{false, false})) << "at 60 and 120 s";
    run(600.0f, true);
    EXPECT_EQ(saves.size(), 3u) << "the pause saves once, 30 s in";
    EXPECT_TRUE(game.autoSavedInPause);
    run(0.05f, false);
    EXPECT_FALSE(game.autoSavedInPause) << "the next pause may save again";

    saves.clear();
    game.autoSaveTimer = {};
    setVar("autoSaveTime", "0");
    run(400.0f, false);
    EXPECT_TRUE(saves.empty()) << "never starts at 0";
    EXPECT_FALSE(game.autoSaveTimer.active);
}

// Won and lost together: the won screen, then the lost screen in the same step. Lost first: the
// won screen never follows.
TEST_F(GameClientUpdateTest, TheLostScreenMayFollowTheWonScreenNeverTheReverse)
{
    settings.lostGameText = {"$$LostGameText1$$"};
    game.wonGameText = "$$Won$$ at last";
    game.gameWon = true;
    game.gameLost = true;
    game.update(0.05f, 0.05f);
    EXPECT_TRUE(game.endScreenShown);
    EXPECT_TRUE(game.loseScreenShown);
    EXPECT_EQ(shownMenus, std::vector<std::string>{"LoseGame"}) << "WinGame only with ForceWin";
    EXPECT_EQ(game.spoken, (std::vector<std::string>{"Won at last", "LostGameText1"}));
    EXPECT_EQ(game.lostGameText, "$$LostGameText1$$");
    EXPECT_EQ(saves, (std::vector<bool>{true})) << "the won game is saved only with PersistentCharacters";
    EXPECT_EQ(soundsOf(GameClient::SoundWonGame), 1);
    EXPECT_EQ(soundsOf(GameClient::SoundLostGame), 1);
    EXPECT_EQ(player.topics, std::vector<std::string>{"WonGame"});

    game.update(0.05f, 0.05f);
    EXPECT_EQ(shownMenus.size(), 1u) << "each screen once";

    game.reset();
    game.levelStarted = true;
    shownMenus.clear();
    settings.forceWin = true;
    game.gameLost = true;
    game.update(0.05f, 0.05f);
    game.gameWon = true;
    game.update(0.05f, 0.05f);
    EXPECT_EQ(shownMenus, std::vector<std::string>{"LoseGame"});
    EXPECT_TRUE(game.loseScreenShown);
}

// Each offset is -s + r 2s with one draw of stream 0 per offset; the strength decays by the
// step times the decay, also while the screen may not shake.
TEST_F(GameClientUpdateTest, TheScreenShakesFromStreamZeroAndDecays)
{
    EXPECT_TRUE(server("shake 2.0 1.0"));
    EXPECT_FLOAT_EQ(game.shakeStrength, 2.0f);
    EXPECT_FLOAT_EQ(game.shakeDecay, 2.0f);
    RandomSystem replay(99);
    replay.setState(0, random.getState(0));
    game.update(0.05f, 0.05f);
    ASSERT_EQ(renderer.shakes.size(), 1u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(renderer.shakes[0][i], -2.0f + replay.nextFloat(0) * 4.0f) << i;
    EXPECT_FLOAT_EQ(game.shakeStrength, 1.9f);

    setVar("ui_canShakeScreen", "0");
    const uint32_t state = random.getState(0);
    game.update(0.05f, 0.05f);
    EXPECT_EQ(renderer.shakes.size(), 1u) << "the camera stays";
    EXPECT_EQ(random.getState(0), state) << "no draws";
    EXPECT_FLOAT_EQ(game.shakeStrength, 1.8f);

    EXPECT_TRUE(server("shake 1.0 0"));
    EXPECT_EQ(game.shakeStrength, 0.0f) << "no time: the shake is off";
    game.update(0.05f, 0.05f);
    ASSERT_EQ(renderer.shakes.size(), 2u);
    EXPECT_EQ(renderer.shakes[1], (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

// No leader remembered: the first check only records. A new influence leader is announced when
// the timer runs out; one without influence is remembered but never announced.
TEST_F(GameClientUpdateTest, ANewInfluenceLeaderIsAnnounced)
{
    for (int32_t i = 0; i < 2; ++i)
        game.getCovenantClient(true, i);
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    client.playerCovenant->covenantIndex = 2;
    game.getCovenantClient(0)->stats.set(CovenantStat::AbsoluteInfluence, 5);
    const auto announcements = [&] {
        int32_t count = 0;
        for (const ShownText& text : renderer.texts)
            count += text.text.find("LeadingCovenantInInfluenceIsNow") != std::string::npos ? 1 : 0;
        return count;
    };

    game.update(0.05f, 0.05f);
    EXPECT_EQ(client.playerCovenant->announcedLeader, 0);
    EXPECT_EQ(announcements(), 0);

    game.getCovenantClient(1)->stats.set(CovenantStat::AbsoluteInfluence, 9);
    run(29.0f, false);
    EXPECT_EQ(announcements(), 0) << "the timer still runs";
    run(1.5f, false);
    EXPECT_EQ(announcements(), 1);
    EXPECT_EQ(client.playerCovenant->announcedLeader, 1);
    ASSERT_FALSE(game.logLines.empty()) << "written to the game log";

    // Influence 0 at the top: remembered, never announced.
    game.getCovenantClient(1)->stats.set(CovenantStat::AbsoluteInfluence, -3);
    game.getCovenantClient(0)->stats.set(CovenantStat::AbsoluteInfluence, 0);
    game.announceTimer = {};
    game.update(0.05f, 0.05f);
    EXPECT_EQ(announcements(), 1);
    EXPECT_EQ(client.playerCovenant->announcedLeader, 0);
}

TEST_F(GameClientUpdateTest, TheTownAttackWarningRepeatsEveryFiveSeconds)
{
    QuestDefinition definition;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &definition;
    quest->questType = QuestType::TownAttack;
    game.quests.push_back(std::move(quest));
    run(12.0f, false);
    EXPECT_EQ(soundsOf(GameClient::SoundTownAttackWarning), 3) << "at 0, 5 and 10 s";
    game.quests.back()->completed = true;
    run(10.0f, false);
    EXPECT_EQ(soundsOf(GameClient::SoundTownAttackWarning), 3);
    // A failed attack still counts, unless its quest is a quiet one.
    game.quests.back()->failed = true;
    definition.quiet = true;
    run(10.0f, false);
    EXPECT_EQ(soundsOf(GameClient::SoundTownAttackWarning), 3) << "a quiet quest sounds no warning";
    EXPECT_TRUE(game.hasQuestOfKinds({QuestType::TownAttack})) << "other askers count it";
    EXPECT_FALSE(game.hasQuestOfKinds({QuestType::TownAttack}, true));
    definition.quiet = false;
    run(1.0f, false);
    EXPECT_EQ(soundsOf(GameClient::SoundTownAttackWarning), 4);
}
}

// The zone's sun colour, scaled by the world state's ambient scale, lights the scene each running
// step; a zone without a transition time jumps to its colour, and a paused step adds no light.
TEST_F(GameClientUpdateTest, TheAmbientLightIsTheZonesSunScaledAndPausedStepsAddNone)
{
    World* savedWorld = g_world;
    World world;
    g_world = &world;
    world.appendLevel(std::make_unique<Level>());
    world.getLevel(0)->daySunColor = {0.8f, 0.6f, 0.4f};
    world.getLevel(0)->nightSunColor = {0.8f, 0.6f, 0.4f};
    game.gameRunning = true;
    player.position = WorldPosition{0, 5.0f, 5.0f};
    game.ambientLightScale = 0.5f;
    game.update(0.05f, 0.05f);
    ASSERT_EQ(renderer.suns.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.suns[0][0], 0.4f);
    EXPECT_FLOAT_EQ(renderer.suns[0][1], 0.3f);
    EXPECT_FLOAT_EQ(renderer.suns[0][2], 0.2f);
    EXPECT_FLOAT_EQ(game.ambientColor.g, 0.3f);
    client.paused = true;
    game.update(0.05f, 0.05f);
    EXPECT_EQ(renderer.suns.size(), 1u) << "no light while paused";
    // Outside the levels the sun is black: no light at all.
    client.paused = false;
    player.position = WorldPosition{7, 5.0f, 5.0f};
    game.update(0.05f, 0.05f);
    EXPECT_EQ(renderer.suns.size(), 1u);
    // While the level editor is on, the scene is lit as no zone: black, no light.
    struct OpenEditor : LevelEditorServices
    {
        bool isActive() const override { return true; }
    } editor;
    player.position = WorldPosition{0, 5.0f, 5.0f};
    g_levelEditorServices = &editor;
    game.update(0.05f, 0.05f);
    g_levelEditorServices = nullptr;
    EXPECT_EQ(renderer.suns.size(), 1u);
    EXPECT_EQ(game.ambientColor.g, 0.0f);
    g_world = savedWorld;
}
