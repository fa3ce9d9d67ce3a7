// The whole program in one process: a character saved in chars/ starts a new bundled world, goes up
// with Connect, becomes the server's player and comes back in the player block of every server
// message; nothing of it logs a warning or an error.
#include "client/objects/CharacterFile.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace
{
// Searches the server's whole entity table by name. An empty place or another kind of entity comes
// out of the cast as null and is passed over; without a game or a match the result is null.
Player* findPlayerNamed(const std::string& name)
{
    for (int32_t number = 0; g_game && number < Game::EntityTableSize; ++number)
        if (auto* player = dynamic_cast<Player*>(g_game->getEntity(number)); player && player->name == name)
            return player;
    return nullptr;
}
}

TEST(CharacterJoinTest, ASavedCharacterJoinsANewWorldAndComesBackInThePlayerBlock)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    {
        // The inner block destroys the player and the covenant before the join, so the file is the
        // only way their values can reach the server.
        PlayerClient saved;
        saved.setName("Vel");
        saved.entityNumber = 0; // it has played
        saved.maxHealth = 60;
        saved.health = 60;
        saved.stats.set(CharacterStat::Level, 4);
        saved.stats.set(CharacterStat::Money, 321);
        // The class index is looked up by name because it depends on the loaded settings, which is
        // also why the program has to be started first.
        saved.stats.set(CharacterStat::Class, g_gameSettings->getClassIndexByName("ClassCorsair"));
        saved.stats.set(CharacterStat::SkillTree1, -1);
        saved.stats.set(CharacterStat::SkillTree2, -1);
        saved.stats.set(CharacterStat::Hull, -1);
        saved.funStats.set(CharacterFunStat::Kills, 9);
        saved.playerFlags.set(PlayerFlag::Hunger);
        PlayerCovenantClient covenant;
        covenant.name = "Vel's crew";
        // A covenant is passed only when the settings use covenants; otherwise the file is saved
        // without one.
        ASSERT_TRUE(CharacterFile::save(saved, g_gameSettings->usingCovenants ? &covenant : nullptr));
    }
    ASSERT_TRUE(app.userFileExists("chars/Vel.chr"));

    // The name must match the saved character's, as it leads the client to chars/Vel.chr.
    g_userVarSystem->setString("PlayerName", "Vel");
    g_userVarSystem->setString("WorldName", "World");
    g_game->reset();
    ASSERT_TRUE(app.executeCommand("start both 0 0"));
    app.runFramesUntil([] { return g_clientSystem->getState() == ClientPlaying; });
    // Checked again after the wait, so that a client which never got to play ends the test here
    // and not at a null player below.
    ASSERT_EQ(g_clientSystem->getState(), ClientPlaying);
    // A few more frames give the server's messages time to arrive before both sides are compared.
    app.runFrames(3);

    const Player* joined = findPlayerNamed("Vel");
    ASSERT_NE(joined, nullptr) << "the server made the uploaded character its player";
    EXPECT_GE(joined->getStat(CharacterStat::Level), 4) << "the server's rules may raise it on arrival";
    EXPECT_EQ(joined->getStat(CharacterStat::Money), 321);
    EXPECT_EQ(joined->getStat(CharacterStat::Class), g_gameSettings->getClassIndexByName("ClassCorsair"));
    EXPECT_EQ(joined->funStats.get(CharacterFunStat::Kills), 9);
    EXPECT_TRUE(joined->hasFlag(PlayerFlag::Hunger));

    const PlayerClient* local = g_clientSystem->localPlayer;
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->isLoadedCharacter());
    // The saved number was 0 and the server assigns its own, so the client is compared with the
    // server's player, not with the saved one.
    EXPECT_EQ(local->entityNumber, joined->entityNumber) << "the player block came back";
    EXPECT_EQ(local->getStat(CharacterStat::Level), joined->getStat(CharacterStat::Level));
    EXPECT_EQ(local->getStat(CharacterStat::Money), joined->getStat(CharacterStat::Money));
    EXPECT_EQ(local->getFunStat(CharacterFunStat::Kills), 9);
    EXPECT_TRUE(local->isHungerMode());

    g_game->reset();
    app.quit();
    // The lines are read after quitting, so problems during shutdown count too. ADD_FAILURE does
    // not stop the loop, and each line is reported.
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
