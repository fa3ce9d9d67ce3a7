#include "graphics/render/GraphicsSystem.h"

GraphicsSystem* g_graphicsSystem = nullptr;

void GraphicsSystem::registerCommands() {}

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
