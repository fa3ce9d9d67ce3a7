// The questions about a covenant: raids, enemies and pacts against another, partners at war,
// the attitude to an entity, the alert around its home, the settling time of a treaty before an
// attack turns its members, and corruption.
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

namespace
{
// Four computer covenants, built anew for each test, are tied to one another by raid targets and
// treaties, and the answers they then give about their standing are checked. Most checks take a's
// view, and what a sees depends on its own treaties, on whom the others raid and on who is
// eliminated. Within a test each block builds on the treaties, clock and positions left by the one
// before, so moving a step changes the later counts.
class CovenantQueriesTest : public testing_support::GameFixture
{
protected:
    CovenantQueriesTest()
    {
        for (ActorCovenant*& covenant : covenants)
        {
            covenant = new ActorCovenant();
            game->addCovenant(covenant);
        }
    }

    // Joins by covenant index only and takes no place in the covenant's members list; a test that
    // needs a listed member adds the record itself.
    Actor* member(ActorCovenant* covenant, float x)
    {
        auto* made = spawn<Actor>(0, x, 0.0f);
        made->maxHealth = made->health = 100;
        made->setCovenantIndex(covenant->covenantIndex);
        return made;
    }

    ActorCovenant* covenants[4] = {};
};
}

TEST_F(CovenantQueriesTest, RaidsEnemiesAndPacts)
{
    // The binding copies the array of pointers, so a to d are the fixture's own covenants in the
    // order they were added.
    auto [a, b, c, d] = covenants;
    b->raidTarget = a->covenantIndex;
    c->raidTarget = a->covenantIndex;
    a->setTreaty(b->covenantIndex, CovenantTreaty::Raid);
    a->setTreaty(d->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(a->isBeingRaided(-1));
    // The argument names a covenant to leave out, and -1 leaves out nobody. Without b only c still
    // targets a.
    EXPECT_FALSE(a->isBeingRaided(b->covenantIndex)) << "c raids without a Raid treaty";
    EXPECT_EQ(a->countRaiders(-1), 2) << "whatever the treaty";
    EXPECT_EQ(a->countRaiders(c->covenantIndex), 1);
    EXPECT_EQ(a->countEnemies(-1, false), 1) << "raiders only are no enemies";
    // The flag adds raiders under a Raid treaty: d at war and b make 2, while c has no treaty with
    // a and stays out.
    EXPECT_EQ(a->countEnemies(-1, true), 2);
    d->eliminated = true;
    EXPECT_EQ(a->countEnemies(-1, true), 1) << "the eliminated do not count";
    d->eliminated = false;
    // a holds a Raid treaty but has no raid target set. b has its target from above and gets the
    // treaty on the next line, and then it counts as raiding.
    EXPECT_FALSE(a->isRaiding());
    b->setTreaty(a->covenantIndex, CovenantTreaty::Raid);
    EXPECT_TRUE(b->isRaiding());

    // a's pact with c and alliance with d, against b who is allied with d.
    a->setTreaty(c->covenantIndex, CovenantTreaty::MutualProtectionPact);
    // Replaces the War set above, so from here on d is no enemy of a.
    a->setTreaty(d->covenantIndex, CovenantTreaty::Alliance);
    b->setTreaty(d->covenantIndex, CovenantTreaty::Alliance);
    EXPECT_EQ(a->countPactsAgainst(b), 1);
    EXPECT_EQ(a->countAlliesAgainst(b), 0) << "d is b's ally as well";
    EXPECT_FALSE(a->hasPartnerAtWarWith(b));
    b->setTreaty(c->covenantIndex, CovenantTreaty::War);
    EXPECT_TRUE(a->hasPartnerAtWarWith(b)) << "c, a's pact partner, is at war with b";
    EXPECT_EQ(a->pickRandomWarEnemy(), b) << "the only one a raids or fights";
    // Takes away the last candidate, so the random pick has nobody left and returns null.
    a->setTreaty(b->covenantIndex, CovenantTreaty::Peace);
    EXPECT_EQ(a->pickRandomWarEnemy(), nullptr);
}

TEST_F(CovenantQueriesTest, AttitudeAlertAndTheSettlingOfATreaty)
{
    auto [a, b, c, d] = covenants;
    (void)d;
    Actor* own = member(a, 0.0f);
    auto* theirs = spawn<Player>(0, 10.0f, 0.0f);
    theirs->maxHealth = theirs->health = 100;
    theirs->setCovenantIndex(b->covenantIndex);
    Actor* loner = spawn<Actor>(0, 20.0f, 0.0f);
    EXPECT_EQ(a->getAttitudeToward(own), Attitude::Love);
    EXPECT_EQ(a->getAttitudeToward(theirs), Attitude::Neutral);
    EXPECT_EQ(a->getAttitudeToward(loner), Attitude::Neutral);
    EXPECT_EQ(a->getAttitudeToward(nullptr), Attitude::Neutral);
    a->setTreaty(b->covenantIndex, CovenantTreaty::War);
    EXPECT_EQ(a->getAttitudeToward(theirs), Attitude::Hate);

    // Peace signed 5 seconds ago: the attack does not turn the members yet; 11 seconds: it does.
    a->members.push_back(std::make_unique<Recruit>());
    // The covenant index alone does not list own among the members, so its record is filled by
    // hand.
    a->members.back()->actor = own;
    game->clock = TimeSpan(0, 1, 0, 0.0f);
    a->setTreatyAt(b->covenantIndex, CovenantTreaty::Peace, game->clock.addSeconds(-5.0f), false);
    a->onMemberAttacked(own, theirs, 10, true);
    EXPECT_EQ(own->findOpponent(theirs), nullptr);
    // The treaty was dated 5 seconds before the clock; 6 more make it 11 seconds old.
    game->clock = game->clock.addSeconds(6.0f);
    a->onMemberAttacked(own, theirs, 10, true);
    EXPECT_NE(own->findOpponent(theirs), nullptr);

    // The alert: a member hurt 150 from home raises it, one 250 away does not.
    a->lifestonePosition = at(0, 0.0f, 0.0f);
    // The far attack goes first, because an alert already raised would hide whether it raises one.
    own->position = at(0, 250.0f, 0.0f);
    a->onMemberAttacked(own, theirs, 10, false);
    EXPECT_FALSE(a->isOnAlert());
    own->position = at(0, 150.0f, 0.0f);
    a->onMemberAttacked(own, theirs, 10, false);
    EXPECT_TRUE(a->isOnAlert());
    (void)c;
}

TEST_F(CovenantQueriesTest, CorruptionFromPowerAndPlanets)
{
    settings.corruptionMult = 1.0f;
    settings.corruptionMultPerPlanet = -0.5f;
    auto [a, b, c, d] = covenants;
    // With every other weight at 0, power is the House value alone: 300 for a and 100 for b.
    settings.covenantPowerMult.fill(0.0f);
    settings.covenantPowerMult[CovenantPower::House] = 1.0f;
    a->stats.set(CovenantStat::House, 300);
    b->stats.set(CovenantStat::House, 100);
    // Left in, c and d would pull the average down to 400 / 4 = 100; without them it is 400 / 2 =
    // 200.
    c->eliminated = true;
    d->eliminated = true;
    a->updateCorruption();
    // Average 200, a has 1.5 times it: 1 / (1 + 0.5).
    EXPECT_FLOAT_EQ(a->corruptionFactor, 1.0f / 1.5f);
    b->updateCorruption();
    // b has half the average, and being below it earns no bonus: the factor stays at 1.
    EXPECT_FLOAT_EQ(b->corruptionFactor, 1.0f) << "below the average";
}
