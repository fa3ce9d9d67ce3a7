// The systems the localisation works with, over a fresh folder tree: the file system, the command
// registry, the user-variable registry (after the test's configuration, with the test's key
// bindings if it has some) and the log captured.
// The test writes its language files, then sets the localisation up. Each test gets its own.
#pragma once

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/KeyBindingStore.h"
#include "core/LocalizationSystem.h"
#include "core/UserVarSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class LocalizationFixture : public ::testing::Test
{
protected:
    LocalizationFixture() : root("loc") { testing_support::installTestFileSystem(root); }
    ~LocalizationFixture() override
    {
        g_localizationSystem = nullptr;
        localization.reset();
        g_userVarSystem = nullptr;
        g_commandSystem = nullptr;
        FileSystem::uninstall();
    }

    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    void writeUserConfig(const std::string& bytes) { root.write("Local/TolvEnvoy/User/user.cfg", bytes); }
    std::string readUserConfig() const { return root.read("Local/TolvEnvoy/User/user.cfg"); }
    void writeDefaultConfig(const std::string& bytes) { root.write("Game/User/default.cfg", bytes); }

    // Creation and set-up in the application's order.
    void setUp()
    {
        g_localizationSystem = nullptr;
        localization.reset();
        commands = std::make_unique<CommandSystem>();
        g_commandSystem = commands.get();
        userVars = std::make_unique<UserVarSystem>();
        g_userVarSystem = userVars.get();
        userVars->setKeyBindings(keyBindings);
        userVars->loadConfigFiles();
        userVars->setSetUp(true);
        localization = std::make_unique<LocalizationSystem>();
        g_localizationSystem = localization.get();
        localization->setUp();
    }

    std::string translated(const std::string& text) { return localization->translateLine(text); }

    testing_support::TempFolder root;
    CapturedLog log;
    std::unique_ptr<CommandSystem> commands;
    std::unique_ptr<UserVarSystem> userVars;
    std::unique_ptr<LocalizationSystem> localization;
    KeyBindingStore* keyBindings = nullptr; // installed on the registry before it reads the files
};
