#include "definitions/GameSettings.h"

GameSettings* g_gameSettings = nullptr;

void GameSettings::build()
{
    if (!g_gameSettings)
        g_gameSettings = new GameSettings();
}
