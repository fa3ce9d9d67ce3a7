/*
 * Drives kills through the game and reads the counters back from the players involved, then checks
 * that creating the statistics system again changes nothing. The counters add up within a test, so
 * each expected value includes the kills before it and the order of the calls matters.
 */
#include "tests/server/creatures/CreatureFixture.h"

#include "server/creatures/Actor.h"
#include "server/creatures/StatSystem.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

class StatSystemTest : public CreatureFixture
{
protected:
    static int32_t kills(const Player* p) { return p->getFunStat(CharacterFunStat::Kills); }
    static int32_t deaths(const Player* p) { return p->getFunStat(CharacterFunStat::Deaths); }
    static int32_t planets(const Player* p) { return p->getFunStat(CharacterFunStat::PlanetsDestroyed); }
};

// The Game tells its kill listeners of every kill; the statistics count the players' part in it.
TEST_F(StatSystemTest, PlayersCountTheirKillsAndDeaths)
{
    Player* hunter = connectPlayer("Hunter", 2, 10.0f, 10.0f);
    Player* prey = connectPlayer("Prey", 2, 12.0f, 10.0f);
    auto* monster = spawn<Actor>(2, 14.0f, 10.0f);
    Creature* planet = creature(nullptr, "Planet");
    planet->planet = true;
    auto* chest = spawn<Entity>(2, 16.0f, 10.0f);

    game->notifyKill(hunter, prey);
    EXPECT_EQ(kills(hunter), 1);
    EXPECT_EQ(deaths(prey), 1);
    EXPECT_EQ(kills(prey), 0);

    game->notifyKill(monster, prey);
    EXPECT_EQ(deaths(prey), 2) << "a monster's kill is a death";
    EXPECT_EQ(kills(hunter) + kills(prey), 1) << "and nobody's kill";

    // A planet raises two counters at once: kills go from 1 to 2 and planets destroyed from 0 to
    // 1.
    game->notifyKill(hunter, planet);
    EXPECT_EQ(kills(hunter), 2);
    EXPECT_EQ(planets(hunter), 1);

    game->notifyKill(hunter, chest);
    EXPECT_EQ(kills(hunter), 2) << "not a creature";
    // Called directly on the listener because notifyKill takes no such flag.
    g_statSystem->onKill(hunter, prey, true);
    EXPECT_EQ(kills(hunter), 2) << "flagged kills are not counted";
}

TEST_F(StatSystemTest, TheStatisticsListenOnce)
{
    StatSystem* made = g_statSystem;
    // A repeated create() must keep the same object and its single list entry, since a second
    // entry would count each kill twice.
    StatSystem::create();
    EXPECT_EQ(g_statSystem, made);
    EXPECT_EQ(std::count(g_killListeners->begin(), g_killListeners->end(), made), 1);
}
} // namespace
