// Test fixture: a database parsed from one text, a settings object, a random and a colour system installed
// as the program's globals for the fixture's life (the previous ones come back afterwards). Tests
// then build the registries they need in the settings' order. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/StatusEffectBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

class LoadedDefinitions
{
public:
    explicit LoadedDefinitions(std::string_view text)
        : previousDatabase(g_database), previousSettings(g_gameSettings), previousRandom(g_randomSystem),
          previousColors(g_colorSystem)
    {
        EXPECT_TRUE(database.loadSubDatabaseText("test.gdb", text, -1, DatabaseEntryType::None, -1));
        g_database = &database;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        g_colorSystem = &colors;
        SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
    }
    ~LoadedDefinitions()
    {
        g_database = previousDatabase;
        g_gameSettings = previousSettings;
        g_randomSystem = previousRandom;
        g_colorSystem = previousColors;
    }
    LoadedDefinitions(const LoadedDefinitions&) = delete;
    LoadedDefinitions& operator=(const LoadedDefinitions&) = delete;

    // The registries of skills, skill trees, hulls and classes, in the settings' order.
    void buildCharacterRegistries()
    {
        settings.buildSkillRegistry();
        settings.buildSkillTreeRegistry();
        settings.buildHullRegistry();
        settings.buildCharacterClassRegistry();
    }

    DatabaseEntry* entry(std::string_view name) { return database.findEntry(name); }

    Database database;
    GameSettings settings;
    RandomSystem random{12345u};
    ColorSystem colors;

private:
    Database* previousDatabase;
    GameSettings* previousSettings;
    RandomSystem* previousRandom;
    ColorSystem* previousColors;
};
