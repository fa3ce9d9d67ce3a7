/*
 * Checks a creature's base rules in isolation: its starting values, the bounds of its inventory,
 * the covenant it takes from a leader, its follower links once a creature is destroyed, and its
 * events. The event tests build on each other: one pins the ids and handlers of the CreatureEvent
 * types, the last follows a kill and a block from the creature to a ring it wears. Most creatures
 * come from the fixture, while the weak reference test owns its own so that it can destroy them
 * midway.
 */
#include "tests/server/creatures/CreatureFixture.h"

#include "core/ListenerType.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

class SentientTest : public CreatureFixture
{
};

TEST_F(SentientTest, ANewCreatureStartsAtLevelOneWithNothingElse)
{
    Creature* fresh = creature(nullptr);
    // Going through each stat index means that a stat with a start value other than 0 fails here
    // until it is named as an exception below.
    for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
    {
        int32_t expected = 0;
        if (stat == CharacterStat::Level || stat == CharacterStat::PowerRising)
            expected = 1;
        else if (stat == CharacterStat::LastSkillRaised)
            expected = -1;
        EXPECT_EQ(fresh->getStat(stat), expected) << characterStatNames[stat];
    }
    EXPECT_EQ(fresh->getStat(CharacterStat::Num), 0) << "past the vector";
    EXPECT_EQ(fresh->getCharacterClass(), nullptr);
    EXPECT_EQ(fresh->getHull(), nullptr);
    EXPECT_EQ(fresh->factionIndex, -1);
    EXPECT_EQ(fresh->groupShareFactor, 1.0f);
    EXPECT_EQ(fresh->lifeState, 0);
    EXPECT_TRUE(fresh->isTargetable());
    // Both timers count down with the entity's update.
    EXPECT_EQ(fresh->timers.size(), 2u);
    // Set by hand, the timer shows that it is really in the creature's list: 1.0 less a tick of
    // 0.25 leaves 0.75.
    fresh->powerTimer.active = true;
    fresh->powerTimer.remaining = 1.0f;
    fresh->update(0.25f);
    EXPECT_FLOAT_EQ(fresh->powerTimer.remaining, 0.75f);
}

TEST_F(SentientTest, InventoryPlacesOutsideAGroupReadNone)
{
    Creature* holder = creature(nullptr);
    // Place 34 is the last of the Equipment group, so -1 and 35 are the nearest places outside it
    // on either side.
    Item* item = equip(*holder, 34);
    EXPECT_EQ(holder->getInventoryItem(InventoryGroupIndex::Equipment, 34), item);
    EXPECT_EQ(holder->getInventoryItem(InventoryGroupIndex::Equipment, -1), nullptr);
    EXPECT_EQ(holder->getInventoryItem(InventoryGroupIndex::Equipment, 35), nullptr);
    EXPECT_EQ(holder->getInventoryItem(InventoryGroupIndex::Count, 0), nullptr);
}

TEST_F(SentientTest, AFollowerSidesWithItsLeaderWhenTheLeaderHasASide)
{
    std::vector<std::string> log;
    auto* side = new testing_support::LoggingCovenant(log);
    game->addCovenant(side);
    Creature* leader = creature(nullptr, "Leader");
    Creature* follower = creature(nullptr, "Follower");
    // With -1 of its own, an index the follower reports can only come from its leader. The link is
    // set on the follower alone, so the leader's list plays no part.
    follower->covenantIndex = -1;
    follower->leader = leader;

    leader->covenantIndex = -1;
    EXPECT_EQ(follower->getCovenantIndex(), -1);
    EXPECT_EQ(follower->getCovenant(), nullptr);
    follower->covenantIndex = side->covenantIndex;
    EXPECT_EQ(follower->getCovenantIndex(), side->covenantIndex) << "a leader answering -1 leaves its own";
    EXPECT_EQ(follower->getCovenant(), side) << "a leader without a covenant leaves its own";

    follower->covenantIndex = -1;
    leader->covenantIndex = side->covenantIndex;
    EXPECT_EQ(follower->getCovenantIndex(), side->covenantIndex);
    EXPECT_EQ(follower->getCovenant(), side);
}

TEST_F(SentientTest, WeakReferencesReadNoneOnceTheirCreatureIsGone)
{
    auto leader = std::make_unique<Creature>();
    auto first = std::make_unique<Creature>();
    auto second = std::make_unique<Creature>();
    Sentient::addFollower(-1, first.get(), leader.get());
    Sentient::addFollower(-1, second.get(), leader.get());

    // A follower leaves its leader's list as it goes.
    first.reset();
    // The list must hold the second follower alone, with no empty entry where the first one stood.
    std::vector<Sentient*> left;
    leader->getFollowers(left);
    EXPECT_EQ(left, std::vector<Sentient*>{second.get()});

    // The follower outlives its leader here, so both getters must cope with a link whose target is
    // gone.
    leader.reset();
    EXPECT_EQ(second->getLeader(), nullptr);
    EXPECT_EQ(second->getCovenant(), nullptr);
}

TEST_F(SentientTest, TheSeventeenEventTypesAreDefinedInOrderAndNineAreHandled)
{
    // Indexed by CreatureEvent, so an enumerator added or moved needs the same change here.
    const char* const names[] = {"SuccessfulHit", "WhenHit",    "WhenMissed", "WhenKilled",   "EnemyKilled",
                                 "SuccessfulKill", "IdentifyItem", "UseSkill", "UseSkillUninteruptible",
                                 "UseEntity",      "Attack",     "CreateGate", "Resurrect",    "Rumor",
                                 "Sabotage",       "Propaganda", "Espionage"};
    const ListenerType* sentient = findListenerType("Sentient");
    const ListenerType* actor = findListenerType("Actor");
    ASSERT_NE(sentient, nullptr);
    ASSERT_NE(actor, nullptr);
    // Ids are checked by their distance from the first, so the run may start anywhere: Rumor, at
    // index 13, must have first + 13.
    const int32_t first = Sentient::eventType(CreatureEvent::SuccessfulHit)->typeId;
    for (int32_t i = 0; i < static_cast<int32_t>(CreatureEvent::Count); ++i)
    {
        const Event* type = Sentient::eventType(static_cast<CreatureEvent>(i));
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->typeName, names[i]);
        EXPECT_EQ(type->typeId, first + i);
        // IdentifyItem is index 6, which leaves eleven types up to Espionage; without CreateGate
        // and Resurrect that makes nine. The comparison works both ways, so an unexpected handler
        // fails as well as an absent one.
        const bool handled = i >= static_cast<int32_t>(CreatureEvent::IdentifyItem) &&
                             i != static_cast<int32_t>(CreatureEvent::CreateGate) &&
                             i != static_cast<int32_t>(CreatureEvent::Resurrect);
        EXPECT_EQ(sentient->findHandler(type->typeId) != nullptr, handled) << names[i];
        // The actor hears of its enemies' deaths and of its group's kills itself.
        const bool actorHandles = handled || i == static_cast<int32_t>(CreatureEvent::EnemyKilled) ||
                                  i == static_cast<int32_t>(CreatureEvent::SuccessfulKill);
        EXPECT_EQ(actor->findHandler(type->typeId) != nullptr, actorHandles) << "through the parent: " << names[i];
    }
    EXPECT_EQ(Sentient::covertEvent(CovertOperation::Rumor), Sentient::eventType(CreatureEvent::Rumor));
    EXPECT_EQ(Sentient::covertEvent(CovertOperation::Sabotage), Sentient::eventType(CreatureEvent::Sabotage));
    EXPECT_EQ(Sentient::covertEvent(CovertOperation::Count), nullptr);
}

// Items of the Equipment places hear the creature's events: a kill and a block as the creature
// raises them reach the item's kill and block rules.
TEST_F(SentientTest, EquipmentHearsTheEventsTheCreatureRaises)
{
    Creature* holder = creature(nullptr, "Holder");
    Creature* victim = creature(nullptr, "Victim");
    Item* ring = equip(*holder, 20);
    ring->lifeStealPerKill = 4.0f;
    ring->manaStealPerBlock = 2.0f;
    // Neither gain may meet its maximum: health goes from 50 to 54 of 100, and power from 0 to 2
    // once its maximum, 0 at the start, is raised.
    holder->setStat(CharacterStat::MaxPower, 50);
    holder->maxHealth = 100;
    holder->health = 50;

    holder->onKill(victim, false, nullptr);
    EXPECT_EQ(holder->health, 54);
    holder->onMissed(victim, AvoidanceKind::Block);
    EXPECT_EQ(holder->getStat(CharacterStat::Power), 2);
    EXPECT_EQ(holder->log, (std::vector<std::string>{"dispatch SuccessfulKill solid", "dispatch WhenMissed solid"}));
}
} // namespace
