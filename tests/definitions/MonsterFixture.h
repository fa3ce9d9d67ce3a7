// A small world of definitions for the monster tests: a database made from the test's text, the
// colour, random and settings objects built over it (classes, attachments, chats, the tunables
// with the registries read among them, then the monster registries), and a world difficulty the test may set. Without a
// platform a fatal error of the data is an error line. One fixture at a time; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "world/WorldServices.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testing_support
{
class TestWorldDifficulty : public WorldServices
{
public:
    int32_t worldDifficultyLevel() const override { return difficulty; }
    int32_t monsterStartLevel() const override { return startLevel; }

    int32_t difficulty = 0; // WorldDifficultyLevel
    int32_t startLevel = 0; // the world's monster start level
};

class MonsterFixture : public ::testing::Test
{
protected:
    MonsterFixture()
        : platform(g_platform), database(g_database), colors(g_colorSystem), random(g_randomSystem),
          settings(g_gameSettings), world(g_worldServices)
    {
        g_platform = nullptr;
        g_database = &ownDatabase;
        g_colorSystem = &ownColors;
        g_randomSystem = &ownRandom;
        g_worldServices = nullptr;
        ownRandom.setState(0, 12345u);
    }
    ~MonsterFixture() override
    {
        g_platform = platform;
        g_database = database;
        g_colorSystem = colors;
        g_randomSystem = random;
        g_gameSettings = settings;
        g_worldServices = world;
    }

    // Loads the text as one definition file and builds the settings' registries over it.
    void build(const std::string& text)
    {
        ASSERT_TRUE(ownDatabase.loadSubDatabaseText("monsters.gdb", text, -1, DatabaseEntryType::None, -1));
        ownSettings = std::make_unique<GameSettings>();
        g_gameSettings = ownSettings.get();
        ownSettings->checkVersion();
        ownSettings->buildCharacterClassRegistry();
        ownSettings->buildAttachmentRegistry();
        ownSettings->buildNpcChatRegistry();
        // The tunables, with the planet types, formations and magic modifiers built among them.
        ownSettings->loadFromDatabase();
        // What the tests look at is what the monster build says.
        log.clear();
        ownSettings->buildMonsterRegistries();
    }
    void setWorld(int32_t difficulty, int32_t startLevel)
    {
        ownWorld.difficulty = difficulty;
        ownWorld.startLevel = startLevel;
        g_worldServices = &ownWorld;
    }

    GameSettings& gameSettings() { return *ownSettings; }
    MonsterType* type(const char* name) { return ownSettings->findMonsterType(name); }
    MonsterArchetype* archetype(const char* name) { return ownSettings->findMonsterArchetype(name); }
    // The next draw of random stream 0, without taking it.
    float nextDraw() const
    {
        RandomSystem copy = ownRandom;
        return copy.nextFloat(0);
    }

    CapturedLog log;

private:
    PlatformSystem* platform;
    Database* database;
    ColorSystem* colors;
    RandomSystem* random;
    GameSettings* settings;
    WorldServices* world;

    Database ownDatabase;
    ColorSystem ownColors;
    RandomSystem ownRandom{1u};
    TestWorldDifficulty ownWorld;
    std::unique_ptr<GameSettings> ownSettings;
};
}
