// A line typed into the debug console, run against a registry with a few commands and variables
// (one of them secret), then recalled from the history and completed with Tab.
#include "core/CommandSystem.h"
#include "core/DebugConsoleHost.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Presses the console key on every frame and types the key's own code as its character.
class FuzzHost : public DebugConsoleHost
{
public:
    bool consoleKeyPressed() override { return true; }
    int keyCharacter(int key) override { return key < 128 ? key : 0; }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CommandSystem commands;
    g_commandSystem = &commands;
    UserVarSystem userVars;
    g_userVarSystem = &userVars;
    userVars.parseConfigText("developer 1\nServerPassword \"\" Save Secret\nr_width 800 Save\n", true);
    userVars.setSetUp(true);
    FuzzHost host;
    DebugSystem debug;
    debug.setHost(&host);
    g_debugSystem = &debug;
    debug.registerVars();
    commands.registerCommands();
    userVars.registerCommands();
    commands.registerCommand([](const CommandArguments& arguments) { (void)arguments.size(); }, "siF", "testCommand",
                             "name count scale", "A command of every argument kind");

    const std::string line(reinterpret_cast<const char*>(data), size);
    debug.runLine(line);
    (void)DebugSystem::maskSecrets(line);
    userVars.setString("ui_enableConsole", "1");
    debug.update(0.0f);
    for (const int key : {KeyUp, KeyUp, KeyLeft, KeyDelete, KeyBackspace, KeyTab, KeyTab, KeyHome, KeyEnter})
        debug.handleKey(key, true);
    // The same bytes as key presses.
    for (size_t i = 0; i < size && i < 64; ++i)
        debug.handleKey(data[i], true);
    debug.draw();

    g_debugSystem = nullptr;
    g_userVarSystem = nullptr;
    g_commandSystem = nullptr;
    return 0;
}
