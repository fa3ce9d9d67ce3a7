// Test support for the input system and its platform half: a clock the test moves, the window's
// focus, a screen of the test's size, and the input system's lines recorded as the client's
// commands receive them.
#pragma once

#include "core/CommandSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "graphics/render/RendererServices.h"

#include <string>
#include <vector>

namespace input_testing
{
class ManualClock : public TimerSystem
{
public:
    uint32_t getMilliseconds() override { return now; }
    // Moves the clock to a reading and ticks.
    void moveTo(uint32_t milliseconds)
    {
        now = milliseconds;
        tick();
    }
    uint32_t now = 0;
};

class WindowFocus : public SystemInfo
{
public:
    void logReport() override {}
};

class TestScreen : public RendererServices
{
public:
    int getScreenWidth() const override { return width; }
    int getScreenHeight() const override { return height; }
    bool isFullScreen() const override { return fullScreen; }
    int getClientLeft() const override { return left; }
    int getClientTop() const override { return top; }
    float getFrameTime() const override { return frameTime; }
    ScreenPlacement getScreenPlacement() const override
    {
        return {width, height, fullScreen ? 0 : left, fullScreen ? 0 : top};
    }
    int width = 1024;
    int height = 768;
    bool fullScreen = false;
    int left = 0;
    int top = 0;
    float frameTime = 0.0f;
};

// The five commands of the input lines, each appending its line (name and arguments) to lines.
inline void recordInputLines(CommandSystem& commands, std::vector<std::string>& lines)
{
    for (const char* name : {"keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp", "mouseScrollDown"})
        commands.registerCommand(
            [&lines, name](const CommandArguments& arguments) {
                std::string line = name;
                for (const std::string& argument : arguments)
                    line += " " + argument;
                lines.push_back(line);
            },
            "", name, "", "", true, CommandNoArgumentCheck);
}
}
