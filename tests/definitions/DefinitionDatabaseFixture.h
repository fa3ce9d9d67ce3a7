// A test fixture that builds the settings from database text written in the test: a "GameSystem"
// entry of the right version plus the test's own entries, loaded as one definition file, then
// GameSettings::build. It also owns the random system, seeded by the test. Main thread only.
#pragma once

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/StatusEffectBase.h"

#include <gtest/gtest.h>

#include <string>

namespace testing_support
{
class DefinitionDatabaseFixture : public ::testing::Test
{
protected:
    DefinitionDatabaseFixture() : savedPlatform(g_platform), savedRandom(g_randomSystem), random(1)
    {
        g_platform = nullptr;
        g_randomSystem = &random;
        SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
    }
    ~DefinitionDatabaseFixture() override
    {
        delete g_gameSettings;
        g_gameSettings = nullptr;
        g_database = nullptr;
        g_randomSystem = savedRandom;
        g_platform = savedPlatform;
    }

    // Loads the entries and builds the settings; settingsKeys go into the "GameSystem" entry.
    void build(const std::string& entries, const std::string& settingsKeys = "")
    {
        const std::string text = "GameSystem\n{\n\tType Info\n\tVersion \"1.042\"\n" + settingsKeys + "\n}\n" + entries;
        ASSERT_TRUE(database.loadSubDatabaseText("test.gdb", text, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        GameSettings::build();
        ASSERT_NE(g_gameSettings, nullptr);
    }

    DatabaseEntry* entry(const char* name) { return database.findEntry(name); }

    PlatformSystem* savedPlatform; // restored afterwards
    RandomSystem* savedRandom;     // restored afterwards
    RandomSystem random;           // the program's random system while the test runs
    Database database;             // the test's definitions
};
}
