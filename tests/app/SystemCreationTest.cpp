// System creation: the roles in their order, the platform's own classes in the roles that take
// them, and a role that cannot be filled ending start-up with the box that names it.
#include "app/SystemCreation.h"
#include "core/FileSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "net/NetworkSystem.h"
#include "platform/win/WinFileSystem.h"
#include "platform/win/WinInputSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "platform/win/WinSystemInfo.h"
#include "platform/win/WinTimerSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SystemCreationTest, FillsEveryRoleInOrderWithThePlatformsClasses)
{
    testing_support::AppHarness app;
    app.prepareSystems();
    createSystems();
    const std::vector<std::string> expected = {
        "platform", "fileSystem", "debug", "log", "localization", "events", "commands", "keyBindings",
        "userVars", "timer", "profiler", "colors", "names", "random", "resources", "messagePool",
        "shaders", "graphics", "effects", "lighting", "worldMap", "miniMap", "movies", "database",
        "ui", "systemInfo", "input", "sound", "network", "client", "server", "masterServer",
        "globalStatistics", "levelEditor", "modelEditor"};
    EXPECT_EQ(systemRoleNames(), expected);
    for (const std::string& role : expected)
        EXPECT_TRUE(isSystemRoleFilled(role)) << role;
    EXPECT_FALSE(isSystemRoleFilled("nothing"));

    EXPECT_NE(dynamic_cast<WinInputSystem*>(g_inputSystem), nullptr);
    EXPECT_NE(dynamic_cast<WinNetworkSystem*>(g_networkSystem), nullptr);
    EXPECT_NE(dynamic_cast<WinTimerSystem*>(g_timerSystem), nullptr);
    EXPECT_NE(dynamic_cast<WinSystemInfo*>(g_systemInfo), nullptr);
    EXPECT_NE(dynamic_cast<WinFileSystem*>(g_fileSystem), nullptr);
    EXPECT_TRUE(g_userVarSystem->isSetUp());

    // A second call makes new input and network objects of the same classes.
    const InputSystem* input = g_inputSystem;
    const NetworkSystem* network = g_networkSystem;
    createSystems();
    EXPECT_NE(g_inputSystem, input);
    EXPECT_NE(g_networkSystem, network);
    EXPECT_NE(dynamic_cast<WinInputSystem*>(g_inputSystem), nullptr);
    EXPECT_NE(dynamic_cast<WinNetworkSystem*>(g_networkSystem), nullptr);
    deleteSystems();
}

// Whichever role stays empty, start-up ends before any later step uses it, with the role's name
// in the critical error box and exit code 1.
TEST(SystemCreationDeathTest, AnEmptyRoleEndsStartUpNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* role : {"input", "network", "modelEditor"})
        EXPECT_EXIT(
            {
                overrideSystemRole(role, [] {});
                testing_support::AppHarness app;
                app.start();
            },
            testing::ExitedWithCode(1),
            "Critical Error: Could not create the " + std::string(role) + " system")
            << role;
}
