#include "app/ApplicationConsoleHost.h"

#include "core/LocalizationSystem.h"
#include "net/ClientSystem.h"

bool ApplicationConsoleHost::startupFinished()
{
    return g_clientSystem && g_clientSystem->startupFinished;
}

std::string ApplicationConsoleHost::translate(const std::string& text)
{
    return g_localizationSystem ? g_localizationSystem->translateLine(text) : text;
}
