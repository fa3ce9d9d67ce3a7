// The renderer without a platform half for the targets that read into the renderer (its texture
// uploads, its text events).
#pragma once

#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "tests/support/WindowlessGraphics.h"

#include <memory>

// The renderer of a target, made once with its variables and commands; log lines are dropped.
inline WindowlessGraphics& installFuzzGraphics()
{
    static UserVarSystem userVars;
    static std::unique_ptr<WindowlessGraphics> graphics;
    if (!graphics)
    {
        setLogSink([](int, const char*) {});
        userVars.setSetUp(true);
        g_userVarSystem = &userVars;
        graphics = std::make_unique<WindowlessGraphics>();
        g_graphicsSystem = graphics.get();
        graphics->registerCommands();
    }
    return *graphics;
}
