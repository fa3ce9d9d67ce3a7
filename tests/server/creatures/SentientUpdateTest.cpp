// The creature's tick: the combat-event memory and the entity state bits built from it, from the
// status effects, the attackers and the enemy's own states.
#include "tests/server/creatures/CreatureFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

constexpr uint32_t bit(int32_t state)
{
    return 1u << static_cast<uint32_t>(state);
}

class SentientUpdateTest : public CreatureFixture
{
protected:
    SentientUpdateTest()
    {
        g_combatSystem->setCombatEventTime(1.0f);
        fighter = creature(nullptr, "Fighter");
        enemy = creature(nullptr, "Enemy");
        bystander = creature(nullptr, "Bystander");
        fighter->target = enemy;
    }

    Creature* fighter = nullptr;
    Creature* enemy = nullptr;
    Creature* bystander = nullptr;
};

TEST_F(SentientUpdateTest, CombatEventsAboutTheTargetShowUntilTheyRunOut)
{
    settings.enemySpecificCombatEvents = true;
    fighter->recordCombatEvent(EntityState::Block, enemy->entityNumber);
    fighter->recordCombatEvent(EntityState::Parry, bystander->entityNumber);
    ASSERT_NE(fighter->findCombatEvent(EntityState::Block, enemy->entityNumber), nullptr);
    fighter->update(0.5f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::Block)) << "only the target's record counts";

    settings.enemySpecificCombatEvents = false;
    fighter->update(0.25f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::Block) | bit(EntityState::Parry));

    // Recording the same event again renews it; the other runs out and its record is reused.
    fighter->recordCombatEvent(EntityState::Block, enemy->entityNumber);
    fighter->update(0.5f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::Block));
    EXPECT_EQ(fighter->findCombatEvent(EntityState::Parry, bystander->entityNumber), nullptr);
    fighter->recordCombatEvent(EntityState::CriticalHit, enemy->entityNumber);
    EXPECT_EQ(fighter->combatEvents.size(), 2u);

    fighter->forgetCombatEventKind(EntityState::Block);
    fighter->update(0.1f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::CriticalHit));
}

TEST_F(SentientUpdateTest, EffectsAttackersAndTheEnemysOwnStatesSetBits)
{
    attachEffect(*fighter).entityState = bit(EntityState::Stealthed);
    fighter->attacked = true;
    enemy->entityStates = bit(EntityState::Dodge) | bit(EntityState::Hit) | bit(EntityState::HasEnemies);
    fighter->update(0.1f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::Stealthed) | bit(EntityState::HasEnemies) |
                                         bit(EntityState::EnemyDodge) | bit(EntityState::EnemyHit));

    // A target that is no creature lends no states.
    Entity* crate = spawn<Entity>(2, 4.0f, 4.0f);
    crate->entityStates = bit(EntityState::Dodge);
    fighter->target = crate;
    fighter->attacked = false;
    fighter->update(0.1f);
    EXPECT_EQ(fighter->entityStates, bit(EntityState::Stealthed));
}

// A class set without a stat computation: the skill list rebuilds for it in the tick, and the
// stats follow.
TEST_F(SentientUpdateTest, AClassChangeRebuildsTheSkillsAndTheStatsInTheTick)
{
    fighter->setCharacterClass(classIndex("ClassFixedPower"), true);
    const int32_t generation = fighter->getSkills().getGeneration();
    fighter->update(0.1f);
    EXPECT_EQ(fighter->getSkills().getGeneration(), generation + 1);
    EXPECT_EQ(fighter->getStat(CharacterStat::MaxPower), 60);
    fighter->update(0.1f);
    EXPECT_EQ(fighter->getSkills().getGeneration(), generation + 1);
}
} // namespace
