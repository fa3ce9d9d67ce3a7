// The bundled covenants left to their strategy for ten game hours of a world made from a fixed
// seed: they trade, give, demand and raid without a warning or error line, and a second run from
// the same seed ends with the same relations, treaties, routes, raids, influence and crystals.
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t SeedState = 20261213u;
constexpr float BundledDiplomacyStep = 5.0f;                      // seconds of game time per turn
constexpr int32_t Turns = 10 * 3600 / 5;          // ten game hours

// What changed over the run, as outcomes of the covenants' decisions.
struct RunOutcome
{
    int32_t pacts = 0;          // treaties that became a pact or an alliance
    int32_t routes = 0;         // trade routes that grew
    int32_t transfers = 0;      // turns in which influence changed hands
    int32_t raids = 0;          // raids started
    std::string digest;         // the state at the end
};

// A new game of the bundled content from the fixed seed, its world made and started.
void startTheSeededWorld()
{
    g_game->reset();
    AdventureParams params;
    params.loadedCharacter = true;
    g_game->startAdventure(params);
    g_randomSystem->setState(0, SeedState);
    g_game->createWorld(5, 3, 1, 0, 0, "World");
    g_game->gameStarted = true;
}

// The bundled world from a fixed random state, its computer covenants stocked with what members,
// planets and experience give them in a running game (influence, crystals, a whole lifestone);
// then ten game hours of their turns in steps of Step seconds. (The Game's own turn waits for a
// joined player, which this process has none of.)
RunOutcome runTenHours()
{
    RunOutcome activity;
    startTheSeededWorld();
    for (Covenant* covenant : g_game->getCovenants())
    {
        if (!covenant || covenant->isPlayerCovenant() || covenant->eliminated)
            continue;
        covenant->influence.addCapped(InfluenceTally::World, 2000);
        covenant->stats.set(CovenantStat::Money, 5000);
        covenant->setLifestoneMaxHealth(1000);
        covenant->setLifestoneHealth(1000);
    }
    const int32_t count = g_game->getCovenantCount();
    struct Before
    {
        int32_t raid = -1;
        int32_t transferred = 0;
        std::vector<int32_t> treaties;
        std::vector<int32_t> routes;
    };
    std::vector<Before> before(static_cast<size_t>(count));
    for (int32_t turn = 0; turn < Turns; ++turn)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Covenant* covenant = g_game->getCovenant(i);
            Before& was = before[static_cast<size_t>(i)];
            was.raid = covenant ? covenant->raidTarget : -1;
            was.transferred = covenant ? covenant->influence.amount(InfluenceTally::Transferred) : 0;
            was.treaties.clear();
            was.routes.clear();
            for (int32_t j = 0; j < count; ++j)
            {
                was.treaties.push_back(covenant ? covenant->getTreaty(j) : 0);
                was.routes.push_back(covenant ? covenant->getTradeRoute(j) : 0);
            }
        }
        g_game->clock = g_game->clock.addSeconds(BundledDiplomacyStep);
        for (int32_t i = 0; i < count; ++i)
            if (Covenant* covenant = g_game->getCovenant(i))
                covenant->update(BundledDiplomacyStep);
        for (int32_t i = 0; i < count; ++i)
        {
            Covenant* covenant = g_game->getCovenant(i);
            if (!covenant)
                continue;
            const Before& was = before[static_cast<size_t>(i)];
            activity.raids += was.raid < 0 && covenant->raidTarget >= 0 ? 1 : 0;
            activity.transfers += covenant->influence.amount(InfluenceTally::Transferred) != was.transferred ? 1 : 0;
            for (int32_t j = 0; j < count; ++j)
            {
                const int32_t treaty = covenant->getTreaty(j);
                activity.pacts += treaty != was.treaties[static_cast<size_t>(j)] &&
                                          treaty >= CovenantTreaty::NonAggressionPact && treaty <= CovenantTreaty::Alliance
                                      ? 1
                                      : 0;
                activity.routes += covenant->getTradeRoute(j) > was.routes[static_cast<size_t>(j)] ? 1 : 0;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i)
    {
        Covenant* covenant = g_game->getCovenant(i);
        if (!covenant)
            continue;
        char line[128];
        std::snprintf(line, sizeof line, "covenant %d raid %d influence %lld money %d\n", i, covenant->raidTarget,
                      static_cast<long long>(covenant->influence.total()), covenant->stats.get(CovenantStat::Money));
        activity.digest += line;
        for (int32_t j = 0; j < count; ++j)
        {
            std::snprintf(line, sizeof line, " %d:%.4f/%d/%d", j, static_cast<double>(covenant->getRelation(j)),
                          covenant->getTreaty(j), covenant->getTradeRoute(j));
            activity.digest += line;
        }
        activity.digest += "\n";
    }
    return activity;
}
}

TEST(BundledDiplomacyTest, TenGameHoursOfStrategyAreQuietAndRepeatable)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const RunOutcome first = runTenHours();
    const RunOutcome second = runTenHours();
    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;

    EXPECT_EQ(first.digest, second.digest);
    EXPECT_EQ(first.transfers, second.transfers);
    EXPECT_GT(first.transfers + first.pacts + first.routes, 0) << "offers were carried out";
    EXPECT_GT(first.raids, 0);
    std::printf("pacts %d routes %d influence transfers %d raids %d\n", first.pacts, first.routes, first.transfers,
                first.raids);
}

// With the bundled tuning a covenant at war with a whole lifestone raids once the slow start is
// over, and its raid ends within the hour and a half that "LongRaidTime" and the stop test's timer
// give it, even one it wins well, so that a bundled game sees raids begin and end within a few game
// hours.
TEST(BundledDiplomacyTest, ACovenantAtWarRaidsInTheFirstGameHoursAndStopsAgain)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    startTheSeededWorld();
    std::vector<ActorCovenant*> computers;
    for (Covenant* covenant : g_game->getCovenants())
        if (auto* computer = dynamic_cast<ActorCovenant*>(covenant); computer && !computer->eliminated)
        {
            computer->setLifestoneMaxHealth(1000);
            computer->setLifestoneHealth(1000);
            computers.push_back(computer);
        }
    ASSERT_GE(computers.size(), 2u);
    ActorCovenant* raider = computers[0];
    ActorCovenant* target = computers[1];
    const int32_t t = target->covenantIndex;
    raider->setRelation(t, 0.0f);
    raider->setTreatyAt(t, CovenantTreaty::War, g_game->clock, true);
    target->setTreatyAt(raider->covenantIndex, CovenantTreaty::War, g_game->clock, true);

    g_game->clock = TimeSpan(0, 0, 20, 0.0f);
    EXPECT_FALSE(raider->wantsToRaid(t, false, 0.0f)) << "the slow start";
    g_game->clock = TimeSpan(0, 1, 1, 0.0f);
    ASSERT_TRUE(raider->wantsToRaid(t, false, 0.0f)) << "an hour in, at war";

    // An even raid, and one the raider wins well: the target's stone has nothing left (as a stone
    // without a maximum reads, or the player's covenant's). A raid that ends may begin again in
    // the same turn's think, so its end is read from the time the last raid ended.
    for (const int32_t targetHealth : {1000, 0})
    {
        if (raider->raidTarget >= 0)
            raider->endRaid();
        target->setLifestoneHealth(targetHealth);
        raider->startRaidAgainst(t);
        ASSERT_EQ(raider->raidTarget, t);
        const TimeSpan began = raider->raidStart;
        int32_t minutes = 0;
        for (; minutes < 180 && !TimeSpan::isGreater(raider->lastRaidEnd, began); ++minutes)
        {
            g_game->clock = g_game->clock.addSeconds(60.0f);
            raider->update(60.0f);
            target->setLifestoneHealth(targetHealth);
        }
        EXPECT_TRUE(TimeSpan::isGreater(raider->lastRaidEnd, began)) << "target stone " << targetHealth;
        EXPECT_LE(minutes, 90) << "target stone " << targetHealth;
    }

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
