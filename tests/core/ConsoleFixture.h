// The core systems the console and the user variables work with, over a fresh folder tree: the
// file system, the command registry, the user-variable registry (after the configuration files
// the test wrote) and the debug system with a scripted host. Each test gets its own.
#pragma once

#include "core/CommandSystem.h"
#include "core/DebugConsoleHost.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support
{
// Input, capture and drawing as a test scripts them.
class ScriptedHost : public DebugConsoleHost
{
public:
    bool consoleKeyPressed() override { return consoleKey; }
    bool controlHeld() override { return control; }
    int keyCharacter(int key) override
    {
        const auto found = characters.find(key);
        return found == characters.end() ? 0 : found->second;
    }
    std::string clipboardText() override { return clipboard; }
    void takeKeyCapture() override { ++captures; }
    void releaseKeyCapture() override { --captures; }
    void drawText(int x, int y, const std::string& text) override { drawn.push_back({x, y, text}); }

    struct DrawnText
    {
        int x;
        int y;
        std::string text;
    };

    bool consoleKey = false;
    bool control = false;
    std::map<int, int> characters;
    std::string clipboard;
    int captures = 0;
    std::vector<DrawnText> drawn;
};

class ConsoleFixture : public ::testing::Test
{
protected:
    ConsoleFixture() : root("console") {}

    ~ConsoleFixture() override { shutDown(); }

    // Files of the read-only (kind 3) and the writable (kind 4) user folder.
    void writeReadOnly(const std::string& name, const std::string& bytes) { root.write("Game/User/" + name, bytes); }
    void writeUser(const std::string& name, const std::string& bytes) { root.write(userFolder() + name, bytes); }
    std::string readUser(const std::string& name) const { return root.read(userFolder() + name); }
    bool userExists(const std::string& name) const { return root.exists(userFolder() + name); }
    std::string userPath(const std::string& name) const { return root.path() + "/" + userFolder() + name; }

    // Creation in the application's order: the registry reads the files before anything registers.
    void startUp()
    {
        installTestFileSystem(root);
        commands = std::make_unique<CommandSystem>();
        g_commandSystem = commands.get();
        userVars = std::make_unique<UserVarSystem>();
        g_userVarSystem = userVars.get();
        userVars->loadConfigFiles();
        userVars->setSetUp(true);
        debug = std::make_unique<DebugSystem>();
        g_debugSystem = debug.get();
        debug->setHost(&host);
        debug->registerVars();
        commands->registerCommands();
        userVars->registerCommands();
        debug->start();
    }

    void shutDown()
    {
        if (!debug)
            return;
        g_userVarSystem = nullptr;
        userVars.reset();
        g_commandSystem = nullptr;
        commands.reset();
        debug->saveHistory();
        g_debugSystem = nullptr;
        debug.reset();
        FileSystem::uninstall();
    }

    void press(int key)
    {
        debug->handleKey(key, true);
        debug->handleKey(key, false);
    }

    void type(const std::string& text)
    {
        for (const char c : text)
        {
            host.characters[1000 + static_cast<unsigned char>(c)] = static_cast<unsigned char>(c);
            press(1000 + static_cast<unsigned char>(c));
        }
    }

    void openConsole()
    {
        userVars->setString("ui_enableConsole", "1");
        host.consoleKey = true;
        debug->update(0.0f);
        host.consoleKey = false;
    }

    TempFolder root;
    ScriptedHost host;
    std::unique_ptr<CommandSystem> commands;
    std::unique_ptr<UserVarSystem> userVars;
    std::unique_ptr<DebugSystem> debug;

private:
    static std::string userFolder() { return "Local/TolvEnvoy/User/"; }
};
}
