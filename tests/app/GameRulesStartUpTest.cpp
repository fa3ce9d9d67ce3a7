#include "core/CommandSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace
{
// Start-up sets up the game rules with the clients' commands as network commands; shutdown
// takes the Game down again.
TEST(GameRulesStartUpTest, StartUpMakesTheGameAndItsCommands)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    EXPECT_NE(g_factionSystem, nullptr);
    for (const char* name : {"offer", "useSkill", "chat", "entityInfo", "RequestBeacon"})
    {
        const CommandRecord* record = g_commandSystem->findCommand(name);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_TRUE(record->peerHandler) << name;
    }
    app.quit();
    EXPECT_EQ(g_game, nullptr);
}
} // namespace
