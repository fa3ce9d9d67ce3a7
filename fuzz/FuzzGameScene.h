// A Game of one level for the targets that read entities' records: settings at their defaults,
// the random streams, the events and a database of the target's own entries (effects.gdb). Log
// lines are dropped.
#pragma once

#include "core/Database.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <memory>
#include <string_view>

struct FuzzGameScene
{
    explicit FuzzGameScene(std::string_view entries) : random(1u)
    {
        setLogSink(dropLine);
        g_gameSettings = &settings;
        g_worldServices = &world;
        g_randomSystem = &random;
        g_eventSystem = &events;
        database.loadSubDatabaseText("effects.gdb", entries, 0, DatabaseEntryType::None, -1);
        g_database = &database;
        game = std::make_unique<Game>();
        g_game = game.get();
    }

    class OneLevel : public WorldServices
    {
    public:
        int32_t getLevelCount() const override { return 1; }
    };

    GameSettings settings;
    OneLevel world;
    RandomSystem random;
    EventSystem events;
    Database database;
    std::unique_ptr<Game> game;

private:
    static void dropLine(int, const char*) {}
};
