#include "graphics/render/GraphicsSystem.h"

#include "core/UserVarSystem.h"

GraphicsSystem* g_graphicsSystem = nullptr;

void GraphicsSystem::registerCommands()
{
    registerLevelVars();
}

// Read by the levels and their area files before anything is drawn.
void GraphicsSystem::registerLevelVars()
{
    if (!g_userVarSystem)
        return;
    g_userVarSystem->findOrCreate("r_drawTiles", "1", true);
    g_userVarSystem->findOrCreate("r_groundDetail", "2", true);
}

bool GraphicsSystem::initGL(int)
{
    return true;
}

// The last frame's length already includes the sleep we asked for then, so that part is taken
// back out before comparing with the frame's share of a second.
unsigned GraphicsSystem::frameRateCapSleep(unsigned frameElapsedMs)
{
    if (frameRateCap <= 0)
        return 0;
    const float share = 1000.0f / static_cast<float>(frameRateCap);
    const float worked = static_cast<float>(frameElapsedMs) - static_cast<float>(lastCapSleep);
    if (share < worked)
    {
        lastCapSleep = 0;
        return 0;
    }
    lastCapSleep = static_cast<unsigned>(share - worked);
    return lastCapSleep;
}

void GraphicsSystem::drawLoadingScreen() {}
void GraphicsSystem::setCursor(int) {}
void GraphicsSystem::showCursor() {}
void GraphicsSystem::restoreGammaRamp() {}
void GraphicsSystem::closeWindow() {}
void GraphicsSystem::freeCursors() {}
