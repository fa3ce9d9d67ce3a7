#include "app/ApplicationConsoleHost.h"

#include "net/ClientSystem.h"

bool ApplicationConsoleHost::startupFinished()
{
    return g_clientSystem && g_clientSystem->startupFinished;
}
