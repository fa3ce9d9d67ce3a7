#include "net/NetworkSystem.h"

NetworkSystem* g_networkSystem = nullptr;

void NetworkSystem::registerVars() {}

void NetworkSystem::cleanup()
{
    started = false;
}
