/*
 * Passes the host's millisecond count through unchanged as the program's time.
 */
#include "platform/win/WinTimerSystem.h"

#include "platform/host/HostClock.h"

uint32_t WinTimerSystem::getMilliseconds()
{
    return hostMilliseconds();
}
