#include "definitions/GameSettings.h"

#include "definitions/SettingsEnumerations.h"

GameSettings* g_gameSettings = nullptr;

GameSettings::GameSettings()
{
    fillSettingsEnumerations();
}

void GameSettings::build()
{
    if (!g_gameSettings)
        g_gameSettings = new GameSettings();
}
