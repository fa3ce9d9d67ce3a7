// The bundled game on the server's tick: a player's use of an undiscovered planet scans it and
// discovers it; the town's NPCs, left to themselves for ten game minutes beside a player, take up
// the bundled pastimes; none of it logs a warning or an error.
#include "core/RandomSystem.h"
#include "definitions/Activity.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "tests/support/BundledPlayer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
constexpr float Step = 0.1f;

Actor* undiscoveredPlanet()
{
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (auto* planet = dynamic_cast<Actor*>(g_game->getEntity(number));
            planet && planet->isPlanet() && (planet->flags & EntityFlags::GalaxyObject))
            return planet;
    return nullptr;
}
}

TEST(BundledActivityTest, APlanetIsScannedAndTheTownTakesUpItsPastimes)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // A new world as the front end starts one (its town filled), from a fixed random state, and a
    // player at the start.
    testing_support::startBundledAdventure(20261213u);
    auto* player = new Player();
    player->setPosition(g_game->getStartPosition());
    player->setDestination(player->position);
    player->maxHealth = player->health = 1000;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);
    EXPECT_NE(g_game->getTownNpcOfType(NpcType::Gambler), nullptr) << "the townsfolk's bets need a games keeper";

    // A click that uses the planet: the scan runs on the Game's delayed events.
    Actor* planet = undiscoveredPlanet();
    ASSERT_NE(planet, nullptr);
    player->setPosition(planet->position);
    player->setAction(PlayerAction::UseEntity, static_cast<uint32_t>(planet->entityNumber));
    for (int32_t step = 0; step < 600 && (planet->flags & EntityFlags::GalaxyObject); ++step)
        g_game->update(Step);
    EXPECT_EQ(planet->flags & EntityFlags::GalaxyObject, 0u) << "discovered within a minute";
    player->setAction(0, 0);

    // The town: the player stands among its people for ten game minutes.
    const Actor* first = nullptr;
    for (int32_t slot = 0; slot < g_game->getTownNpcCount() && !first; ++slot)
        first = g_game->getTownNpc(slot);
    ASSERT_NE(first, nullptr);
    player->setPosition(first->position);
    std::map<std::string, int> started;
    std::map<const Actor*, const Activity*> running;
    for (int32_t step = 0; step < static_cast<int32_t>(600.0f / Step); ++step)
    {
        g_game->update(Step);
        for (int32_t slot = 0; slot < g_game->getTownNpcCount(); ++slot)
        {
            const Actor* npc = g_game->getTownNpc(slot);
            const auto* pastime = npc ? dynamic_cast<const BehaviorActivity*>(npc->currentBehavior) : nullptr;
            const Activity* now = pastime && !pastime->finished ? pastime->activity : nullptr;
            if (now && running[npc] != now)
                ++started[now->getEntryName()];
            if (npc)
                running[npc] = now;
        }
    }
    int total = 0;
    for (const auto& [name, count] : started)
    {
        std::printf("%s %d\n", name.c_str(), count);
        total += count;
    }
    EXPECT_GT(total, 0) << "the town took up some pastime";

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
