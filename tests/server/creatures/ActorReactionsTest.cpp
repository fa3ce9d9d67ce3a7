// An actor's reactions: damage shared out among the extra players, the covenant credited with a
// kill, morale within its limits, and stone.
#include "core/SafePointer.h"
#include "definitions/MonsterArchetype.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/FactionSystem.h"
#include "server/player/Player.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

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

    // A Fire hit of 30 on a maximum health of 120 with -8 for Fire: a quarter of -8.
    archetype->moraleChangeWhenDamaged[DamageType::Fire] = -8.0f;
    brute->maxHealth = 120;
    brute->onDamageType(nullptr, 30, DamageType::Fire);
    EXPECT_FLOAT_EQ(brute->morale, 28.0f);
    brute->onDamageType(nullptr, 30, DamageType::Cold);
    EXPECT_FLOAT_EQ(brute->morale, 28.0f) << "no value for Cold";
    archetype->moraleChangeWhenDamaged[DamageType::Fire] = 0.0f;
}

// Destroying itself is a death the Game hears of, with no loot and no dying animation: the actor
// is gone with the next delayed events.
TEST_F(ActorReactionsTest, DestroyingItselfRemovesTheActorWithTheNextDelayedEvents)
{
    Actor* brute = monster("MonsterBrute", 3);
    const SafePointer watch(brute);
    const int32_t before = game->countEntities();
    brute->destroySelf();
    EXPECT_EQ(watch.get(), brute) << "not while the skill that ended it runs";
    game->updateDelayedEvents(0.0f);
    EXPECT_EQ(watch.get(), nullptr);
    EXPECT_EQ(game->countEntities(), before - 1) << "nothing dropped";
}

// A kill reaches the killer's whole group: every member takes its archetype's reward effect, an
// NPC in the town zone changes its happiness, and a victim that is no creature earns nothing.
TEST_F(ActorReactionsTest, AKillRewardsEveryMemberOfTheKillersGroup)
{
    settings.npcSuccessfullKillHappinessChange = 4.0f;
    settings.positiveHappinessMult = 1.0f;
    Actor* leader = monster("MonsterBrute", 3);
    auto* archetype = const_cast<MonsterArchetype*>(leader->archetype);
    archetype->successfullKillStatusEffect = "StatusEffectRisen";
    Actor* follower = monster("MonsterBrute", 3, 12.0f, 10.0f);
    Sentient::addFollower(-1, follower, leader);
    ASSERT_EQ(follower->getLeader(), leader);
    Actor* victim = monster("MonsterTownsman", 1, 20.0f, 20.0f);

    follower->onKill(victim, true, nullptr);
    const DatabaseEntry* reward = entry("StatusEffectRisen");
    EXPECT_EQ(leader->countStatusEffectsOfDefinition(reward), 1);
    EXPECT_EQ(follower->countStatusEffectsOfDefinition(reward), 1);
    EXPECT_EQ(victim->countStatusEffectsOfDefinition(reward), 0);

    Actor* townsman = monster("MonsterTownsman", 1, 30.0f, 30.0f);
    ASSERT_TRUE(townsman->isNpc());
    townsman->setHappiness(50);
    townsman->onKill(leader, true, nullptr);
    EXPECT_EQ(townsman->getStat(CharacterStat::Happiness), 50) << "outside the town zone";
    townsman->position.zone = 0;
    townsman->onKill(leader, true, nullptr);
    EXPECT_EQ(townsman->getStat(CharacterStat::Happiness), 54);

    auto* rock = new Entity();
    rock->setPosition(at(2, 40.0f, 40.0f));
    ASSERT_GE(game->addEntity(rock, 0, false), 0);
    Actor* loner = monster("MonsterBrute", 3, 50.0f, 50.0f);
    loner->onKill(rock, true, nullptr);
    EXPECT_EQ(loner->countStatusEffectsOfDefinition(reward), 0) << "not a creature";
}

// A status effect that changed the actor's faction ends: the actor goes back to its type's
// faction only when it is still under the effect's one.
TEST_F(ActorReactionsTest, RevertingAFactionChangeOnlyLeavesTheNamedFaction)
{
    FactionSystem factions;
    FactionSystem* previous = g_factionSystem;
    g_factionSystem = &factions;
    Actor* raider = monster("MonsterBruteRaider", 3);
    const int32_t charmed = factions.getOrAddFaction("Charmed")->index;
    raider->factionIndex = charmed;
    raider->revertFaction("Frightened");
    EXPECT_EQ(raider->factionIndex, charmed);
    raider->revertFaction("Charmed");
    ASSERT_NE(factions.findFaction("Raiders"), nullptr) << "made when missing";
    EXPECT_EQ(raider->factionIndex, factions.findFaction("Raiders")->index);
    g_factionSystem = previous;
}

// Every member of the killer's group hears of its kill, but the killer is upgraded once: one
// stronger copy takes its place, not one for each member.
TEST_F(ActorReactionsTest, AKillUpgradesTheKillerOnceWhateverTheSizeOfItsGroup)
{
    settings.monsterKillMonsterUpgradeChance = 1.0f;
    entry("MonsterBrute")->setKeyValue("UpgradeChanceMult", "1");
    Actor* leader = monster("MonsterBrute", 3);
    for (float x : {12.0f, 14.0f, 16.0f})
        Sentient::addFollower(-1, monster("MonsterBrute", 3, x, 10.0f), leader);
    Actor* victim = monster("MonsterBruteRaider", 3, 20.0f, 20.0f);
    const int32_t before = game->countEntities();
    leader->onKill(victim, true, nullptr);
    EXPECT_EQ(game->countEntities(), before + 1) << "one stronger copy";
}

namespace
{
// A covenant that notes each enemy killed near what it protects.
class WatchingCovenant : public ActorCovenant
{
public:
    void onEnemyNearPlanet(Entity* enemy, Entity* protector, Entity* guarded) override
    {
        heard.push_back({enemy, protector, guarded});
    }
    std::vector<std::array<Entity*, 3>> heard;
};
}

// A kill is told to every covenant's member within "MaxDistanceThreateningMonster" of the dead:
// its covenant hears of the enemy, the killer and the member; one farther away hears nothing.
TEST_F(ActorReactionsTest, AKillIsToldToTheCovenantsOfTheMembersNearIt)
{
    settings.maxDistanceThreateningMonster = 20.0f;
    auto* watching = new WatchingCovenant();
    game->addCovenant(watching);
    Actor* victim = monster("MonsterBrute", 3, 10.0f, 10.0f);
    Actor* killer = monster("MonsterBruteRaider", 3, 14.0f, 10.0f);
    Actor* near = monster("MonsterTownsman", 1, 20.0f, 10.0f);
    Actor* far = monster("MonsterTownsman", 1, 60.0f, 60.0f);
    near->setCovenantIndex(watching->covenantIndex);
    far->setCovenantIndex(watching->covenantIndex);
    game->onActorKilled(victim, killer);
    ASSERT_EQ(watching->heard.size(), 1u);
    EXPECT_EQ(watching->heard[0], (std::array<Entity*, 3>{victim, killer, near}));
}
