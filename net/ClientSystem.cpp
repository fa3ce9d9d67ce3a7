#include "net/ClientSystem.h"

#include "core/input/InputSystem.h"
#include "graphics/render/RendererServices.h"

ClientSystem* g_clientSystem = nullptr;

void ClientSystem::registerCommands() {}
void ClientSystem::shutdown() {}

void ClientSystem::receiveFrame() {}
void ClientSystem::update(float frameTime)
{
    if (g_rendererServices)
        g_rendererServices->advanceTime(frameTime);
}

void ClientSystem::draw(float frameTime)
{
    RendererServices* renderer = g_rendererServices;
    if (!renderer)
        return;
    if (renderer->isDrawable())
    {
        renderer->drawFrame(frameTime);
        // One press gives one screenshot: the frame has seen this frame's presses.
        if (g_inputSystem)
            g_inputSystem->clearPressedThisFrame();
    }
    renderer->flushTextureDeletions();
}

// Without the client game there are no files to read; the front end has nothing to offer yet.
bool ClientSystem::loadClientFiles(bool)
{
    return true;
}

void ClientSystem::saveClientFiles(bool) {}

void ClientSystem::openSocket(bool multiplayer)
{
    socketOpen = true;
    socketMultiplayer = multiplayer;
}

void ClientSystem::setServerPort(int) {}
void ClientSystem::sendJoin() {}
void ClientSystem::sendReadyToConnect() {}
void ClientSystem::sendSimpleMessage(int) {}
void ClientSystem::connectToServer(bool, bool, bool) {}
void ClientSystem::leaveGame(bool) {}
void ClientSystem::dropMirrors() {}

bool ClientSystem::isPaused() const
{
    return false;
}

void ClientSystem::clearPause(bool) {}
void ClientSystem::rememberResumeCharacter() {}
void ClientSystem::clearResumeCharacter() {}
