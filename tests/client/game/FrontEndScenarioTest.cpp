// The front end as a new user meets it in the bundled game: the menus' lines make a captain, start
// a sector with it and, after saving, find it among the saved captains; the user named in the
// configuration becomes the current user at start-up and is saved at shutdown.
#include "client/game/FrontEnd.h"

#include "client/game/GameClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace
{
bool listed(const char* listFunction, const std::string& value)
{
    FrontEnd::List rows;
    g_commandSystem->fillList(rows, listFunction);
    for (const InfoRow& row : rows)
        if (row.value == value)
            return true;
    return false;
}

TEST(FrontEndScenarioTest, ANewCaptainStartsASectorAndIsListedAfterwards)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    EXPECT_EQ(g_gameClient->getProfile(), nullptr) << "no user is named";

    // The main menu's "New game", then the saved captains' "New captain" button.
    for (const char* line : {"pushMenu Characters", "setUserVar PlayerName \"\"", "setUserVar PlayerGender Male",
                             "updateNewCharacterClass ClassVanguard", "randomPlayerName", "pushMenu NewCharacter"})
        EXPECT_TRUE(app.executeCommand(line)) << line;
    EXPECT_EQ(g_userVarSystem->getString("PlayerClass"), "ClassVanguardMale");
    EXPECT_FALSE(g_userVarSystem->getString("PlayerName").empty()) << "a random name from the class's list";
    g_userVarSystem->setString("PlayerName", "Nova Tolv");
    g_userVarSystem->setString("CovenantName", "Nova Crew");
    EXPECT_TRUE(g_commandSystem->verify("verifyCharName"));
    EXPECT_TRUE(g_commandSystem->verify("verifyClass"));

    // "Next", then the new sector's "Start".
    for (const char* line : {"popMenu NewCharacter", "ChooseWorldDifficultyLevelDefault", "ChoosePersistentWorldDefault",
                             "pushMenu NewWorld", "stopStoryVoice", "start both 0 0"})
        EXPECT_TRUE(app.executeCommand(line)) << line;
    // The client joins its own server in real time (the connection's steps and the server's
    // datagrams go by the clock, not by frames): frames until the server has placed the captain's
    // ship, before which nothing was played and nothing is saved; then some of play.
    app.runFramesUntil([] { return g_clientSystem->getLocalPlayerEntity() != nullptr; });
    ASSERT_NE(g_clientSystem->getLocalPlayerEntity(), nullptr);
    app.runFrames(20);
    EXPECT_TRUE(app.executeCommand("saveAndExit"));
    app.runFrames(2);
    EXPECT_TRUE(listed("getAvailableCharacters", "Nova Tolv"));
    g_userVarSystem->setString("PlayerName", "nova tolv");
    EXPECT_FALSE(g_commandSystem->verify("verifyCharName"));
    EXPECT_EQ(g_userVarSystem->getString("LastError"), "$$ErrorCharacterNameUsed$$");
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << "problem: " << line;
}

TEST(FrontEndScenarioTest, TheConfiguredUserIsCurrentAndSavedAtShutdown)
{
    testing_support::AppHarness app;
    UserProfile stored;
    stored.userName = "Ann";
    stored.difficulty = 2;
    BitStream stream;
    stored.write(stream);
    app.writeUserFile("chars/Ann.usr",
                      std::string(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size())));
    app.writeUserFile("user.cfg", "UserName \"Ann\"\n");
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_gameClient->getProfile(), nullptr);
    EXPECT_EQ(g_gameClient->getProfile()->difficulty, 2);
    EXPECT_TRUE(listed("getAvailableUsers", "Ann"));
    g_gameClient->getProfile()->addUnlock("AdventureDeepReach");
    app.quit();
    EXPECT_NE(app.readUserFile("chars/Ann.usr").find("AdventureDeepReach"), std::string::npos)
        << "the profile is saved at shutdown";
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << "problem: " << line;
}
}
