// The computer covenants of a new game in the bundled charted sector, with a player in it as the
// front end's start makes it: each keeps its starting money, its home is guarded as much as it
// wants by ships fitted with their components, and within the first ten minutes its planets'
// turns pay for and launch ships beside the ones it starts with.
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The computer covenants' ships on any mission, stations aside.
int32_t computerShips()
{
    int32_t ships = 0;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
        if (auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i)); covenant && !covenant->eliminated)
            for (int32_t mission = ShipMission::Scout; mission <= ShipMission::Transfer; ++mission)
                ships += covenant->countShipsWithMission(mission);
    return ships;
}
}

TEST(ChartedSectorFleetTest, AComputerCovenantLaunchesAShipWithinTheFirstMinutes)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    ASSERT_TRUE(g_game->isWorldCreated());
    // Nothing moves without a player.
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);

    const int32_t atStart = computerShips();
    ASSERT_GT(atStart, 0) << "each computer covenant starts with a scout and guards";
    // Planets produce every half minute; the first turn comes after the timer's first run, and a
    // ship costs a tenth of its worth: about five minutes of the home planet's income.
    int seconds = 0;
    while (seconds < 600 && computerShips() <= atStart)
    {
        for (int frame = 0; frame < 10; ++frame)
            g_game->update(0.1f);
        ++seconds;
    }
    EXPECT_GT(computerShips(), atStart) << "no ship launched in " << seconds << " s";
    g_game->reset();
    app.quit();
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
}

TEST(ChartedSectorFleetTest, ANewComputerCovenantKeepsItsStartingMoneyAndItsFittedGuardsCoverItsHome)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    const float perLevel = g_database->findEntry("GameSystem")->getFloat("ValueEachPointHullLevel", 0.0f);
    int32_t homes = 0;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
    {
        auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i));
        Actor* home = covenant && !covenant->eliminated ? covenant->getFirstPlanet() : nullptr;
        if (!home)
            continue;
        ++homes;
        // Nobody has joined yet: the money waits in the purse its ships are paid from.
        EXPECT_EQ(covenant->getLeader(), nullptr);
        EXPECT_GT(covenant->stats.get(CovenantStat::Money), 0) << "covenant " << i;

        std::vector<Sentient*> followers;
        home->getFollowers(followers);
        int32_t guards = 0;
        for (Sentient* follower : followers)
        {
            const auto* ship = dynamic_cast<Actor*>(follower);
            if (!ship || ship->shipMission != ShipMission::Guard)
                continue;
            ++guards;
            EXPECT_GT(static_cast<float>(g_game->actorWorth(ship)),
                      perLevel * static_cast<float>(ship->getStat(CharacterStat::Level)))
                << "a guard carries its components in its price";
        }
        EXPECT_GE(covenant->getGuardPower(home), covenant->getDesiredGuardPower(home))
            << "covenant " << i << "'s home with " << guards << " guards";
        EXPECT_LE(guards, g_gameSettings->maxPlanetGuards);
    }
    EXPECT_GT(homes, 0);
    g_game->reset();
    app.quit();
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
}
