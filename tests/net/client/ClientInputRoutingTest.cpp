// The routing of input events: the desktop's chords reach nothing, a button-capture callback
// takes every click, and a game-pad button bound to a virtual mouse button gives one click.
#include "tests/net/client/ClientFixture.h"

#include "core/Tokenizer.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"

using namespace client_testing;

namespace
{
class RecordingUI : public MenuRecorder
{
public:
    bool handleKey(int key, bool, bool) override
    {
        keys.push_back(key);
        return takeKeys;
    }
    bool handleButton(int button, bool, int, int) override
    {
        buttons.push_back(button);
        return false;
    }
    std::vector<int> keys;
    std::vector<int> buttons;
    bool takeKeys = true;
};

class RoutingFixture : public ClientFixture
{
protected:
    RoutingFixture()
    {
        g_uiServices = &ui;
        g_inputSystem = &input;
    }
    ~RoutingFixture() override
    {
        g_inputSystem = nullptr;
        g_uiServices = nullptr;
    }
    RecordingUI ui;
    InputSystem input;
};
}

// Alt+Enter, Alt+Tab (either Alt) and Ctrl+Escape (either Ctrl) belong to the system: neither
// the UI nor anything after it sees them; the same keys alone reach the UI.
TEST_F(RoutingFixture, DesktopChordsReachNothing)
{
    struct Row
    {
        int modifier;
        int key;
    };
    const Row rows[] = {{56, 28}, {184, 28}, {56, 15}, {184, 15}, {29, 1}, {157, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.modifier * 1000 + row.key);
        input.onKeyDown(row.modifier);
        ui.keys.clear();
        EXPECT_TRUE(client.routeKey(row.key, true, false));
        EXPECT_TRUE(ui.keys.empty());
        input.onKeyUp(row.modifier);
        ui.keys.clear();
        EXPECT_TRUE(client.routeKey(row.key, true, false));
        EXPECT_EQ(ui.keys, std::vector<int>{row.key});
        ui.keys.clear();
    }
    input.onKeyDown(29);
    ui.keys.clear();
    client.routeKey(28, true, false);
    EXPECT_EQ(ui.keys, std::vector<int>{28}) << "Ctrl+Enter is the game's";
}

// With a button-capture callback set, a click goes nowhere else, even when the callback declines.
TEST_F(RoutingFixture, CaptureTakesEveryClick)
{
    int captured = 0;
    client.buttonCapture = [&](int, bool, int, int) {
        ++captured;
        return false;
    };
    EXPECT_TRUE(client.routeButton(0, true, 10, 10));
    EXPECT_EQ(captured, 1);
    EXPECT_TRUE(ui.buttons.empty());
    client.buttonCapture = nullptr;
    client.routeButton(1, true, 10, 10);
    EXPECT_EQ(ui.buttons, std::vector<int>{1});
}

// A game-pad button bound to VirtualLeftMouse, held down and repeating, gives one "buttonPress"
// down for the left button at the pointer, and its release one up.
TEST_F(RoutingFixture, PadButtonBecomesOneClick)
{
    VirtualKeySystem keys;
    Tokenizer line("VirtualLeftMouse \"LeftMouseButton\" 3\n");
    keys.parseLine(line);
    VirtualKeySystem* previous = g_virtualKeySystem;
    g_virtualKeySystem = &keys;
    input.setVirtualMousePosition(200, 150);
    std::vector<std::string> clicks;
    client.buttonCapture = [&](int button, bool down, int x, int y) {
        clicks.push_back(std::to_string(button) + (down ? " down " : " up ") + std::to_string(x) + "," + std::to_string(y));
        return true;
    };
    ui.takeKeys = false;

    client.routeJoystickButton(3, true, false);
    client.routeJoystickButton(3, true, true);
    client.routeJoystickButton(3, true, true);
    client.routeJoystickButton(3, false, false);
    client.routeJoystickButton(4, true, false);
    EXPECT_EQ(clicks, (std::vector<std::string>{"0 down 200,150", "0 up 200,150"}));
    g_virtualKeySystem = previous;
}
