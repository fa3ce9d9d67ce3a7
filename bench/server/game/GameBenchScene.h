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

// A point of a level, as the scenes place their things.
inline WorldPosition levelPosition(int32_t zone, float x, float y)
{
    WorldPosition p;
    p.zone = zone;
    p.x = x;
    p.y = y;
    return p;
}

// The levels of the benchmarks of the Game's tick: squares of 128 units in 8 x 8 blocks, tiles of
// 2 units and grid cells of 1; a world of that many of them, every one of which may be purged.
class BlockLevelWorld : public WorldServices
{
public:
    static constexpr float LevelSize = 128.0f;
    static constexpr float BlockSize = 16.0f;
    static constexpr int32_t BlocksAcross = 8;

    explicit BlockLevelWorld(int32_t levels) : levels(levels) {}
    int32_t getLevelCount() const override { return levels; }
    bool canLevelBePurged(int32_t) const override { return true; }
    int32_t blockCellOfPosition(const WorldPosition& p) const override
    {
        if (p.zone < 0 || p.zone >= levels || p.x < 0.0f || p.y < 0.0f || p.x >= LevelSize || p.y >= LevelSize)
            return -1;
        return static_cast<int32_t>(p.y / BlockSize) * BlocksAcross + static_cast<int32_t>(p.x / BlockSize);
    }
    // The settings and zone geometry of such levels.
    static void layOut(GameSettings& settings)
    {
        settings.tileSize = 2.0f;
        settings.tileWidth = 2.0f;
        settings.tileHeight = 2.0f;
        settings.gridSize = 1.0f;
        settings.blocksAcross = BlocksAcross;
        settings.blocksDown = BlocksAcross;
        settings.levelWidth = LevelSize;
        settings.levelHeight = LevelSize;
        setZoneGeometry(LevelSize, LevelSize, true);
    }

    int32_t levels;
};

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
