#include "net/MasterServerClient.h"

MasterServerClient* g_masterServerClient = nullptr;

void MasterServerClient::registerCommands() {}
void MasterServerClient::shutdown() {}
void MasterServerClient::update(float) {}

void MasterServerClient::hostInternetGame()
{
    hosting = true;
    registerGameServer();
}

void MasterServerClient::registerGameServer()
{
    registeredLevel = currentLevelNumber();
}

void MasterServerClient::unregisterGameServer()
{
    hosting = false;
    registeredLevel = -1;
}

int MasterServerClient::currentLevelNumber() const
{
    return -1;
}
