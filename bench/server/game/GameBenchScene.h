// The systems a Game needs in a benchmark, installed while the scene lives: the settings, a world
// of the benchmark's own kind, random streams, events, optionally a database made from text, and
// the Game itself. Log lines are dropped so that they never weigh on a figure.
#pragma once

#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <memory>
#include <utility>

template <class World>
class GameBenchScene
{
public:
    template <class... WorldArgs>
    explicit GameBenchScene(uint32_t seed, WorldArgs&&... worldArgs)
        : world(std::forward<WorldArgs>(worldArgs)...), random(seed)
    {
        setLogSink(&dropLine);
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_randomSystem = &random;
        g_eventSystem = &events;
    }
    ~GameBenchScene()
    {
        game.reset();
        g_game = nullptr;
        g_database = nullptr;
        g_eventSystem = nullptr;
        g_randomSystem = nullptr;
        g_worldServices = nullptr;
        g_gameSettings = nullptr;
        setLogSink(nullptr);
    }
    GameBenchScene(const GameBenchScene&) = delete;
    GameBenchScene& operator=(const GameBenchScene&) = delete;

    // Reads the entries of text into the database and installs it.
    void loadRules(const char* fileName, const char* text)
    {
        database.loadSubDatabaseText(fileName, text, 0, DatabaseEntryType::None, -1);
        g_database = &database;
    }

    // Makes the Game; a running one has its level records and runs its world.
    void startGame(bool running)
    {
        game = std::make_unique<Game>();
        g_game = game.get();
        if (running)
        {
            game->resizeLevelRecords();
            game->worldRunning = true;
        }
    }

    GameSettings settings;
    World world;
    RandomSystem random;
    EventSystem events;
    Database database;
    std::unique_ptr<Game> game;

private:
    static void dropLine(int, const char*) {}
};
