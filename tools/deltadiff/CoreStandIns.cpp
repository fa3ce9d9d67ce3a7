// What the delta message's and the stream's files reach beyond themselves, stood in for, so that
// the drivers here build from those three files of any revision: the log sink (silent), the random
// streams (only the packet scrambler uses them) and the host's byte order (little-endian).
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"

#include <cstring>

void logPrint(int, const char*, ...) {}
RandomSystem* g_randomSystem = nullptr;
RandomSystem::RandomSystem(uint32_t) {}
void RandomSystem::setState(int32_t, uint32_t) {}
uint32_t RandomSystem::nextState(int32_t)
{
    return 0;
}
double PlatformSystem::littleToHostDouble(const void* bytes)
{
    double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}
