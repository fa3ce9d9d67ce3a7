// The bundled levels filled as a player walks through them: every block of the first levels is
// populated through the Game, with monsters, chests and traps of the levels' own tables, nothing
// logs a warning or an error, and a world of the same seed gives the same digest of what was
// placed.
#include "server/behaviors/SpawnSystem.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Chest.h"
#include "server/objects/TrapGround.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace
{
constexpr int32_t LevelsWalked = 3;
constexpr int32_t WatcherBase = 900;

// Counts of what the levels hold, by kind and entry.
std::map<std::string, int32_t> populateAndCount(testing_support::AppHarness& app)
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    g_randomSystem->setState(0, 4242u);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    auto* player = new Player();
    WorldPosition start;
    start.zone = 0;
    start.x = start.y = 1.0f;
    player->setPosition(start);
    player->setDestination(start);
    player->maxHealth = player->health = 100;
    EXPECT_GE(g_game->addEntity(player, 0, false), 0);
    for (int32_t level = 0; level < LevelsWalked; ++level)
        g_world->addWatcher(WatcherBase + level, level, false, false);
    // The levels are built by the frames, their area files read by the loader thread.
    app.runFramesUntil(
        [] { return g_world->isLevelLoaded(0) && g_world->isLevelLoaded(1) && g_world->isLevelLoaded(2); });
    // A faster frame loop may end the frames before the loader thread has read the files: wait
    // for them, and build the maps still pending as the frames would.
    EXPECT_TRUE(testing_support::buildLevelsOnceRead());
    g_randomSystem->setState(0, 777u);
    const int32_t blocks = g_gameSettings->blocksAcross * g_gameSettings->blocksDown;
    for (int32_t level = 0; level < LevelsWalked; ++level)
    {
        EXPECT_TRUE(g_world->isLevelLoaded(level)) << level;
        for (int32_t block = 0; block < blocks; ++block)
            g_game->populateBlock(level, block, true);
    }
    std::map<std::string, int32_t> digest;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        const Entity* entity = g_game->getEntity(number);
        if (!entity || entity == player || entity->position.zone < 0 || entity->position.zone >= LevelsWalked)
            continue;
        const char* kind = dynamic_cast<const Actor*>(entity)       ? "monster"
                           : dynamic_cast<const Chest*>(entity)      ? "chest"
                           : dynamic_cast<const TrapGround*>(entity) ? "trap"
                                                                     : "object";
        ++digest[std::string(kind) + " " + (entity->getEntry() ? entity->getEntry()->name() : "")];
        ++digest[kind];
    }
    return digest;
}
}

TEST(BundledPopulationTest, TheFirstLevelsFillWithTheirOwnMonstersChestsAndTrapsTheSameForTheSameSeed)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    ASSERT_NE(g_spawnSystem, nullptr);

    const std::map<std::string, int32_t> first = populateAndCount(app);
    EXPECT_GT(first.count("monster") ? first.at("monster") : 0, 0);
    EXPECT_GT(first.count("chest") ? first.at("chest") : 0, 0);
    EXPECT_GT(first.count("trap") ? first.at("trap") : 0, 0);
    const std::map<std::string, int32_t> second = populateAndCount(app);
    EXPECT_EQ(first, second);
    for (const auto& [kind, count] : first)
        std::printf("%s %d\n", kind.c_str(), count);

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
