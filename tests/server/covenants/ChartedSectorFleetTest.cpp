// The computer covenants of a new game in the bundled charted sector, with a player in it as the
// front end's start makes it: within the first few minutes their planets' turns pay for and
// launch ships beside the ones each covenant starts with.
#include "core/UserVarSystem.h"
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
    g_userVarSystem->setString("WorldSize", "1");
    g_userVarSystem->setString("WorldName", "AdventureCharted");
    g_game->reset();
    ASSERT_TRUE(app.executeCommand("start both 0 0"));
    ASSERT_TRUE(g_game->isWorldCreated());
    // Nothing moves without a player.
    auto* player = new Player();
    player->maxHealth = 10;
    player->health = 10;
    ASSERT_GE(g_game->addEntity(player, 0, false), 0);

    const int32_t atStart = computerShips();
    ASSERT_GT(atStart, 0) << "each computer covenant starts with a scout and guards";
    // Planets produce every half minute; the first turn comes after the timer's first run.
    int seconds = 0;
    while (seconds < 180 && computerShips() <= atStart)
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
