#include "definitions/GameSettings.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/PlatformSystem.h"
#include "definitions/SettingsEnumerations.h"

GameSettings* g_gameSettings = nullptr;

namespace
{
// The data version this program reads.
constexpr const char* DataVersion = "1.042";
constexpr const char* VersionMismatch =
    "Version mismatch! Please apply the latest patch (even if you have applied it before). Note: some mods can "
    "also cause this issue.";
}

GameSettings::GameSettings()
{
    fillSettingsEnumerations();
}

void GameSettings::build()
{
    if (!g_gameSettings)
        g_gameSettings = new GameSettings();
    const DatabaseEntry* entry = g_database ? g_database->findEntry("GameSystem") : nullptr;
    if (entry)
        g_gameSettings->readGameSystem(*entry);
    if (g_gameSettings->version != DataVersion && g_platform)
        g_platform->fatalError(VersionMismatch);
}

void GameSettings::readGameSystem(const DatabaseEntry& entry)
{
    version = entry.getString("Version");
    gridSize = entry.getFloat("GridSize", 0.0f);
    gridOffset = entry.getFloat("GridOffset", 0.0f);
    usesSaveGamesFlag = entry.getBool("UsesSaveGames");
    useUserDifficultyFlag = entry.getBool("UseUserDifficulty");
}
