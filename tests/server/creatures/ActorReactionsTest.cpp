// An actor's reactions: damage shared out among the extra players, the covenant credited with a
// kill, morale within its limits, and stone.
#include "server/covenants/ActorCovenant.h"
#include "server/player/Player.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

namespace
{
class ActorReactionsTest : public testing_support::ActorFixture
{
};
}

TEST_F(ActorReactionsTest, DamageIsDividedAmongTheExtraPlayers)
{
    settings.monsterHealthIncreasePerExtraPlayer = 0.5f;
    Actor* brute = monster("MonsterBrute", 5);
    brute->maxHealth = 1000;
    const struct
    {
        int32_t players, hit, taken;
    } cases[] = {
        {1, 7, 7},  // one player: as dealt
        {2, 10, 7}, // ceil(10 / 1.5)
        {3, 7, 4},  // ceil(7 / 2)
    };
    int32_t added = 0;
    for (const auto& c : cases)
    {
        while (added < c.players)
        {
            spawn<Player>(2, 500.0f + static_cast<float>(added) * 10.0f, 500.0f);
            ++added;
        }
        brute->health = 1000;
        brute->applyDamage(c.hit, nullptr, false, false, false, false, false, false, false, true);
        EXPECT_EQ(1000 - brute->health, c.taken) << c.players << " players";
    }
}

TEST_F(ActorReactionsTest, TheCovenantThatDidMostGetsTheKillUnlessInCeasefire)
{
    auto* own = new ActorCovenant();
    auto* friendly = new ActorCovenant();
    auto* truce = new ActorCovenant();
    for (Covenant* covenant : {static_cast<Covenant*>(own), static_cast<Covenant*>(friendly), static_cast<Covenant*>(truce)})
        game->addCovenant(covenant);
    Actor* victim = monster("MonsterBrute", 5);
    victim->setCovenantIndex(own->covenantIndex);
    Actor* first = monster("MonsterBrute", 5, 20.0f, 10.0f);
    first->setCovenantIndex(friendly->covenantIndex);
    Actor* second = monster("MonsterBrute", 5, 30.0f, 10.0f);
    second->setCovenantIndex(truce->covenantIndex);
    own->setTreaty(truce->covenantIndex, CovenantTreaty::Ceasefire);

    victim->recordDamageCredit(10, first);
    victim->recordDamageCredit(30, second);
    victim->recordDamageCredit(5, first);
    ASSERT_EQ(victim->damageCreditCovenants.size(), 2u);
    EXPECT_EQ(victim->damageCreditAmounts[0], 15);
    // The truce's 30 does not count, and the friendly covenant has no leader near: the attacker.
    EXPECT_EQ(victim->chooseKiller(second), second);
    victim->clearDamageCredit();
    EXPECT_TRUE(victim->damageCreditCovenants.empty());
    EXPECT_EQ(victim->lastAttacker.get(), nullptr);
    EXPECT_EQ(victim->chooseKiller(nullptr), nullptr);
}

TEST_F(ActorReactionsTest, MoraleKeepsItsLimitsAndDriftsToItsBase)
{
    Actor* brute = monster("MonsterBrute", 5);
    auto* archetype = const_cast<MonsterArchetype*>(brute->archetype);
    archetype->moraleMin = 0.0f;
    archetype->moraleMax = 0.0f;
    brute->morale = 0.0f;
    brute->changeMorale(500.0f);
    brute->changeMorale(-1500.0f);
    EXPECT_FLOAT_EQ(brute->morale, -1000.0f) << "limits of 0 are none";
    archetype->moraleMin = -20.0f;
    archetype->moraleMax = 40.0f;
    brute->changeMorale(0.0f);
    EXPECT_FLOAT_EQ(brute->morale, -20.0f);
    brute->changeMorale(100.0f);
    EXPECT_FLOAT_EQ(brute->morale, 40.0f);

    archetype->moraleChangePerSec = 4.0f;
    brute->moraleBase = 30.0f;
    brute->moraleTimer.active = true;
    brute->moraleTimer.remaining = 5.0f;
    brute->updateMorale(1.0f);
    EXPECT_FLOAT_EQ(brute->morale, 36.0f);
    brute->updateMorale(10.0f);
    EXPECT_FLOAT_EQ(brute->morale, 30.0f) << "never past the base";
}
