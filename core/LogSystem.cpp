/*
 * Forwards normal and developer text to the debug system, dropping it while g_debugSystem is null.
 */
#include "core/LogSystem.h"

#include "core/DebugSystem.h"

LogSystemBase* g_logSystem = nullptr;

void LogSystem::print(const std::string& text)
{
    if (g_debugSystem)
        g_debugSystem->print(0, text);
}

void LogSystem::printDeveloper(const std::string& text)
{
    if (g_debugSystem)
        g_debugSystem->print(1, text);
}
