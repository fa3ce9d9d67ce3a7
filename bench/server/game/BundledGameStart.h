// The server side of the game's start on the bundled content, for the benchmarks of whole-world
// rules: the file system over the source folder's Assets/ and User/ (the shipped configuration
// files, so the front end's world variables hold their defaults), the systems the rules call in
// the order the application makes them, the database parsed and the settings built, the world,
// the spawn system with its lists, the persistent world and the game rules. Graphics, sound,
// input and the network stay out: world creation touches none of them. Log lines are dropped so
// that they never weigh on a figure. One per benchmark program, made by whichever benchmark asks
// first. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "core/MessagePool.h"
#include "core/NameGenerator.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "model/StatusEffectBase.h"
#include "platform/win/WinFileSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/player/PersistentWorld.h"
#include "world/World.h"

#include <memory>

namespace bench_support
{
class BundledGameStart
{
public:
    BundledGameStart()
    {
        setLogSink(&BundledGameStart::quietSink);
        g_platform = nullptr;
        WinFileSystem::Folders folders{TE_SOURCE_DIR, "/tmp/te_bench_local", "/nonexistent"};
        FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
        g_localizationSystem = &localization;
        g_eventSystem = &events;
        g_commandSystem = &commands;
        g_userVarSystem = &userVars;
        userVars.loadConfigFiles();
        userVars.setSetUp(true);
        g_colorSystem = &colors;
        g_nameGenerator = &names;
        g_randomSystem = &random;
        g_messagePool = &pool;
        g_database = &database;
        database.load();
        SkillDefinition::setStatusEffectMaker(&StatusEffectBase::make);
        GameSettings::build();
        g_world = &world;
        g_spawnSystem = &spawner;
        spawner.load();
        g_persistentWorld = &persistent;
        setLevelGridConstants(g_gameSettings->getGridSize(), g_gameSettings->getGridOffset());
        Game::setUpGameRules();
    }
    BundledGameStart(const BundledGameStart&) = delete;
    BundledGameStart& operator=(const BundledGameStart&) = delete;

    LocalizationSystem localization;
    EventSystem events;
    CommandSystem commands;
    UserVarSystem userVars;
    ColorSystem colors;
    NameGenerator names;
    RandomSystem random;
    MessagePool pool;
    Database database;
    World world;
    SpawnSystem spawner;
    PersistentWorld persistent;

private:
    static void quietSink(int, const char*) {}
};

// Made once and kept for the life of the program: the systems' globals point into it.
inline BundledGameStart& bundledGameStart()
{
    static BundledGameStart* start = new BundledGameStart();
    return *start;
}
}
