// The covenant fleets on the bundled content with the expansion data: a new world's computer
// covenants have launched their first ships, their planets' turns build ships and a station,
// research learns a technology from the bundled families, and the game runs a while on it
// without a warning or an error line. A covenant's purse, trimmed by research to what it may
// keep, still pays for a station.
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

TEST(BundledFleetTest, CovenantsLaunchShipsBuildStationsAndResearchOnTheBundledContent)
{
    testing_support::AppHarness app;
    app.addExpansion();
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true; // only the mode: the world is made below
    g_game->startAdventure(params);
    // One world, not one of the clock's: in some worlds every covenant is at war from the start and
    // its planet turns go to attack ships before any station.
    for (int32_t stream = 0; stream < RandomSystem::streamCount; ++stream)
        g_randomSystem->setState(stream, 1u + static_cast<uint32_t>(stream));
    g_game->createWorld(5, 3, 1, 0, 0, "World");

    std::vector<ActorCovenant*> computers;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
        if (auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i)); covenant && !covenant->eliminated)
            computers.push_back(covenant);
    ASSERT_FALSE(computers.empty());

    int32_t scouts = 0;
    int32_t colonyShips = 0;
    int32_t stations = 0;
    int32_t researched = 0;
    for (ActorCovenant* covenant : computers)
    {
        scouts += covenant->countShipsWithMission(ShipMission::Scout);
        colonyShips += covenant->countShipsWithMission(ShipMission::Colonize);
        EXPECT_NE(covenant->getCurrentTech("BaseEngine"), nullptr) << "every covenant knows an engine";

        // Rich planet turns: the cascade launches what the planet wants and, with the expansion,
        // a station.
        Actor* home = covenant->getFirstPlanet();
        if (!home)
            continue;
        for (int turn = 0; turn < 12; ++turn)
        {
            home->setStat(CharacterStat::Minerals, 100000);
            covenant->stats.set(CovenantStat::Money, 100000);
            covenant->thinkForPlanet(home);
        }
        stations += ActorCovenant::hasFollowerOfType(home, nullptr, false) ? 1 : 0;

        // Technology enough for the target: research succeeds or loses a share, step by step.
        const std::size_t before = covenant->researchedTechs.size();
        for (int step = 0; step < 20 && covenant->getResearchTarget(); ++step)
        {
            covenant->stats.set(CovenantStat::Technology, 1000000);
            covenant->updateResearch(1.0f);
        }
        researched += covenant->researchedTechs.size() > before ? 1 : 0;
    }
    EXPECT_GT(scouts, 0);
    EXPECT_GT(colonyShips, 0);
    EXPECT_GT(stations, 0);
    EXPECT_GT(researched, 0);

    // The fleets fly on for a while.
    for (int frame = 0; frame < 600; ++frame)
        g_game->update(0.1f);
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}

// Research turns the money a covenant holds beyond its cap into technology. The bundled cap must
// leave a station's price in the purse: below it, a covenant's planets never reach a station.
TEST(BundledFleetTest, ThePurseResearchLeavesPaysForAStation)
{
    testing_support::AppHarness app;
    app.addExpansion();
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_game, nullptr);
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    for (int32_t stream = 0; stream < RandomSystem::streamCount; ++stream)
        g_randomSystem->setState(stream, 1u + static_cast<uint32_t>(stream));
    g_game->createWorld(5, 3, 1, 0, 0, "World");

    int32_t stations = 0;
    for (int32_t i = 0; i < g_game->getCovenantCount(); ++i)
    {
        auto* covenant = dynamic_cast<ActorCovenant*>(g_game->getCovenant(i));
        Actor* home = covenant && !covenant->eliminated ? covenant->getFirstPlanet() : nullptr;
        if (!home || !covenant->getResearchTarget() || ActorCovenant::hasFollowerOfType(home, nullptr, false))
            continue;
        SCOPED_TRACE("covenant " + std::to_string(i) + " level " + std::to_string(covenant->getLevel()));
        covenant->stats.set(CovenantStat::Money, 1000000);
        covenant->stats.set(CovenantStat::Technology, 0);
        covenant->researchCost = 2000000000; // no research step: only the cap is taken
        covenant->updateResearch(1.0f);
        const int32_t kept = covenant->stats.get(CovenantStat::Money);
        ASSERT_LT(kept, 1000000) << "the surplus became technology";

        home->setStat(CharacterStat::Minerals, 100000);
        const int32_t price = static_cast<int32_t>(std::ceil(
            static_cast<float>(ActorCovenant::starbaseCost(*covenant->getDefinition(), covenant->getLevel(), false)) *
            g_gameSettings->raceShipCreditsCostMult));
        EXPECT_GE(kept, price);
        if (covenant->tryStarbase(home))
        {
            ++stations;
            EXPECT_EQ(covenant->stats.get(CovenantStat::Money), kept - price);
        }
    }
    EXPECT_GT(stations, 0);
    EXPECT_EQ(app.problemLines(), std::vector<std::string>());
    app.quit();
}
