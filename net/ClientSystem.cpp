#include "net/ClientSystem.h"

ClientSystem* g_clientSystem = nullptr;

void ClientSystem::registerCommands() {}
void ClientSystem::shutdown() {}

void ClientSystem::receiveFrame() {}
void ClientSystem::update(float) {}
void ClientSystem::draw(float) {}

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
