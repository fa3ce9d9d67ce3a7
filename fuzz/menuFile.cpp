// Reads arbitrary bytes as a menu file (UI/*.mnu), once and again as a reload of itself, then
// shows and pushes every menu made, runs frames, clicks, keys and the wheel over them, and takes
// the replaced menus away: whatever the file says (command lists that run themselves, pages and
// parents in loops, merges into itself) must not crash, hang or leave a reference behind.
#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "fuzz/FuzzLog.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIMenu.h"
#include "ui/framework/UISystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
class StillTimer : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return 0; }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    CommandSystem commands;
    g_commandSystem = &commands;
    UserVarSystem userVars;
    userVars.setSetUp(true);
    g_userVarSystem = &userVars;
    userVars.registerCommands();
    ColorSystem colors;
    g_colorSystem = &colors;
    InputSystem input;
    g_inputSystem = &input;
    StillTimer timer;
    timer.tick();
    g_timerSystem = &timer;
    RandomSystem random(1);
    g_randomSystem = &random;
    ClientSystem client;
    g_clientSystem = &client;
    client.registerCommands();
    {
        UISystem ui;
        g_uiSystem = &ui;
        ui.registerCommands();

        const std::string bytes(reinterpret_cast<const char*>(data), size);
        ui.loadMenuText("UI/fuzz.mnu", bytes, false);
        ui.loadMenuText("UI/fuzz.mnu", bytes, true);
        for (size_t i = 0; i < ui.menuCount(); ++i)
        {
            UIMenu* menu = ui.getMenu(i);
            if (i % 2 == 0)
                ui.setMenuVisible(menu->name, true);
            else
                ui.pushMenu(menu);
        }
        for (const int32_t x : {5, 120, 320, 600})
        {
            input.setVirtualMousePosition(x, x / 2);
            ui.drawMenus(0.25f);
            client.routeButton(0, true, x, x / 2);
            client.routeButton(1, true, x, x / 2);
            ui.update(0.25f);
            client.routeButton(0, false, x, x / 2);
            client.routeKey(1, true, false);
            client.routeKey(x % 200, true, true);
            client.routeJoystickButton(0, true, false);
            client.routeScroll(1);
        }
        ui.loadMenus(true);
        ui.drawMenus(0.0f);
        ui.closeAllMenus();
        ui.releaseRetired();
        g_uiSystem = nullptr;
    }
    g_clientSystem = nullptr;
    g_randomSystem = nullptr;
    g_timerSystem = nullptr;
    g_inputSystem = nullptr;
    g_colorSystem = nullptr;
    g_userVarSystem = nullptr;
    g_commandSystem = nullptr;
    return 0;
}
