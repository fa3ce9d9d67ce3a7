// A database built from text for the quest-definition tests: it becomes g_database while it
// lives, and settings made with makeSettings become g_gameSettings until the fixture ends, so
// that the definitions' name look-ups and the settings' draws see only the test's entries.
// Main thread; one at a time.
#pragma once

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "definitions/GameSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class QuestTestDatabase : public ::testing::Test
{
protected:
    QuestTestDatabase() : previousDatabase(g_database), previousSettings(g_gameSettings), previousPlatform(g_platform)
    {
        g_database = &database;
        g_gameSettings = nullptr;
        g_platform = nullptr; // a data error is then a log line, not the end of the test program
    }
    ~QuestTestDatabase() override
    {
        settings.reset();
        g_gameSettings = previousSettings;
        g_database = previousDatabase;
        g_platform = previousPlatform;
    }

    // Each call adds one definition file.
    void load(const std::string& text)
    {
        ASSERT_TRUE(database.loadSubDatabaseText("test" + std::to_string(++files) + ".gdb", text, -1,
                                                 DatabaseEntryType::None, -1));
    }
    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    // Settings with only the planet-type and quest registries built from the loaded entries.
    GameSettings& makeSettings()
    {
        settings = std::make_unique<GameSettings>();
        g_gameSettings = settings.get();
        settings->buildPlanetTypeRegistry();
        settings->buildQuestDefinitionRegistry();
        return *settings;
    }

    Database database;
    std::unique_ptr<GameSettings> settings;

private:
    Database* previousDatabase;
    GameSettings* previousSettings;
    PlatformSystem* previousPlatform;
    int files = 0;
};
