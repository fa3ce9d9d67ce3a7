#include "tests/server/creatures/StatusEffectFixture.h"

#include "core/EventSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::StatusEffectFixture;

class StatusEffectTest : public StatusEffectFixture
{
};

// Each tick changes health as its keys say: damage goes to combat as over-time damage of the
// effect's type from its inflicter, healing straight to the holder. The holder has 20 of 50.
TEST_F(StatusEffectTest, TicksHurtThroughCombatAndHealTheHolder)
{
    struct Case
    {
        const char* effect;
        float step;
        int32_t steps;
        std::vector<std::string> damage;
        int32_t health;
    };
    const Case cases[] = {
        // "TickTime" 2, "TotalTime" 6, "HealthChange" -4: three ticks of 4, then it is gone.
        {"Poison", 2.0f, 3, {"4 Caster>Holder type 3 over time", "4 Caster>Holder type 3 over time",
                             "4 Caster>Holder type 3 over time"}, 20},
        // 10 % of 50 per second for three seconds.
        {"Repair", 1.0f, 3, {}, 35},
        // -10 x (1 + 0.5), and -10 / (1 - (-1)).
        {"Inflated", 1.0f, 1, {"15 Caster>Holder type 0 over time"}, 20},
        {"Deflated", 1.0f, 1, {"5 Caster>Holder type 0 over time"}, 20},
    };
    for (const Case& c : cases)
    {
        Creature* h = holder();
        Creature* caster = creature(nullptr, "Caster");
        combat.calls.clear();
        give(*h, c.effect, caster);
        for (int32_t i = 0; i < c.steps; ++i)
            h->updateStatusEffects(c.step);
        EXPECT_EQ(combat.calls, c.damage) << c.effect;
        EXPECT_EQ(h->health, c.health) << c.effect;
        EXPECT_TRUE(h->statusEffects.empty()) << c.effect << " runs out with its last tick";
    }
}

TEST_F(StatusEffectTest, DamageWithoutAnInflicterIsTheHoldersOwn)
{
    Creature* h = holder();
    give(*h, "Poison", nullptr);
    h->updateStatusEffects(2.0f);
    EXPECT_EQ(combat.calls, std::vector<std::string>{"4 Holder>Holder type 3 over time"});
}

TEST_F(StatusEffectTest, AForeverEffectOutlastsItsTotalTime)
{
    Creature* h = holder();
    StatusEffect* shield = give(*h, "Shield", h);
    for (int32_t i = 0; i < 100; ++i)
        h->updateStatusEffects(10.0f);
    ASSERT_EQ(h->statusEffects.size(), 1u);
    EXPECT_EQ(h->statusEffects[0].get(), shield);
}

// "AbsorbDamage" 40: a hit for 25 is swallowed and leaves 15 points; the next 25 lets 10 through
// and ends the shield, which leaves at the next update.
TEST_F(StatusEffectTest, AbsorbPointsCountDownAndEndTheShield)
{
    Creature* h = holder();
    StatusEffect* shield = give(*h, "Shield", h);
    EXPECT_EQ(h->adjustByStatusEffects(DamageType::Physical, 25.0f, nullptr), 0.0f);
    EXPECT_EQ(shield->StatusEffectBase::absorbDamage, 15);
    EXPECT_FALSE(shield->ended);
    EXPECT_EQ(h->adjustByStatusEffects(DamageType::Physical, 25.0f, nullptr), 10.0f);
    EXPECT_TRUE(shield->ended);
    EXPECT_EQ(h->adjustByStatusEffects(DamageType::Physical, 25.0f, nullptr), 25.0f) << "an ended shield holds nothing";
    h->updateStatusEffects(0.1f);
    EXPECT_TRUE(h->statusEffects.empty());
}

// Two corrosions combine: the first, 4 seconds into its 12 (ticks every 2), still owed four
// ticks of -4; the combined effect deals (-4 x 6 - 16) / 6 a tick over a new 12 seconds at level
// round(-6.67 / -4 x 1) = 2.
TEST_F(StatusEffectTest, CombiningFoldsTheDamageStillOwed)
{
    Creature* h = holder();
    Creature* caster = creature(nullptr, "Caster");
    StatusEffect* first = give(*h, "Corrosion", caster);
    h->updateStatusEffects(4.0f);
    h->addStatusEffectByName("Corrosion", caster, 1, 0);
    ASSERT_EQ(h->statusEffects.size(), 1u);
    EXPECT_EQ(h->statusEffects[0].get(), first);
    EXPECT_FLOAT_EQ(first->healthChange, -40.0f / 6.0f);
    EXPECT_EQ(first->getLevel(), 2);
    EXPECT_FLOAT_EQ(first->getTimeLeft(), 12.0f);
}

TEST_F(StatusEffectTest, AStunDoesNotStartOnAHolderThatCannotBeStunned)
{
    Creature* rock = holder("Rock");
    rock->stunnable = false;
    StatusEffect* stun = give(*rock, "Stun", nullptr);
    ASSERT_NE(stun, nullptr);
    EXPECT_TRUE(stun->ended);
    EXPECT_FALSE(rock->canReceiveStatusEffect(stun->getEntry(), nullptr));
    rock->updateStatusEffects(0.1f);
    EXPECT_TRUE(rock->statusEffects.empty());
}

// The answer comes from one probe per definition, kept until the database changes: a definition
// given a new value is read afresh.
TEST_F(StatusEffectTest, WhetherAnEffectCouldStartFollowsAChangedDefinition)
{
    Creature* rock = holder("Rock");
    rock->stunnable = false;
    DatabaseEntry* repair = database.findEntry("Repair");
    ASSERT_NE(repair, nullptr);
    EXPECT_TRUE(rock->canReceiveStatusEffect(repair, nullptr));
    EXPECT_TRUE(rock->canReceiveStatusEffect(repair, nullptr)) << "asked again";
    // Made a stun, it no longer starts on a holder that cannot be stunned.
    for (const char* key : {"CantAttack", "CantUseSkills", "CantMove"})
        repair->setKeyValue(key, "1");
    EXPECT_FALSE(rock->canReceiveStatusEffect(repair, nullptr));
}

// An effect without an "Alpha" key leaves the holder as it is; one with it fades the holder and
// back when it ends.
TEST_F(StatusEffectTest, OnlyAnEffectNamingAnAlphaFadesTheHolder)
{
    const Event* fade = Entity::eventType(EntityEvent::FadeTo);
    Creature* h = holder();
    give(*h, "Poison", nullptr);
    EXPECT_EQ(game->findDelayedEvent(fade, h), nullptr);
    give(*h, "Fading", nullptr);
    EXPECT_NE(game->findDelayedEvent(fade, h), nullptr);
}

TEST_F(StatusEffectTest, BeingSeenEndsAnEffectThatMustRemainUnknownAndSaysWhy)
{
    Creature* h = holder();
    give(*h, "Cloak", h);
    h->updateStatusEffects(1.0f);
    EXPECT_EQ(h->statusEffects.size(), 1u) << "nobody near";
    h->attacked = true;
    h->updateStatusEffects(1.0f);
    EXPECT_TRUE(h->statusEffects.empty());
    EXPECT_EQ(h->log.back(), "message $$SpottedByEnemy$$ 5");
}

TEST_F(StatusEffectTest, StatBonusesCountWhileTheEffectLasts)
{
    Creature* h = creature();
    setAttributes(*h);
    h->updateStats(true);
    const int32_t strength = h->getStat(CharacterStat::Strength);
    const int32_t armor = h->getStat(CharacterStat::Armor);
    StatusEffect* heavy = give(*h, "Heavy", h);
    EXPECT_EQ(h->getStat(CharacterStat::Strength), strength + 3);
    EXPECT_EQ(h->getStat(CharacterStat::Armor), armor + 7);
    EXPECT_FLOAT_EQ(heavy->getPercentBonus(CharacterStat::Attack), -0.2f);
    std::vector<StatusEffectBase*> shown;
    h->getStatusEffects(shown);
    EXPECT_TRUE(shown.empty()) << "not Public";
    h->updateStatusEffects(10.0f);
    EXPECT_EQ(h->getStat(CharacterStat::Strength), strength);
    EXPECT_EQ(h->getStat(CharacterStat::Armor), armor);
}

// The holder's simple events end the effects that break on them.
TEST_F(StatusEffectTest, SimpleEventsEndTheEffectsThatBreakOnThem)
{
    struct Case
    {
        const char* keys;
        int32_t kind;
        bool ends;
    };
    const Case cases[] = {
        {"DamageBreaks 1", SimpleEvent::DamageOverTime, true},
        {"DamageBreaks 1", SimpleEvent::Attacked, false},
        {"AttackedBreaks 1", SimpleEvent::Attacked, true},
        {"SkillUseBreaks 1", SimpleEvent::SkillFinished, true},
        {"MustFocus 1", SimpleEvent::Move, true},
        {"MustFocus 1", SimpleEvent::UseSkill, true},
        {"MustPartiallyFocus 1", SimpleEvent::Move, false},
        {"MustPartiallyFocus 1", SimpleEvent::UseSkill, true},
        {"RemoveOnEvent AttackSuccessful", SimpleEvent::AttackSuccessful, true},
        {"RemoveOnEvent AttackSuccessful", SimpleEvent::Hit, false},
    };
    int32_t n = 0;
    for (const Case& c : cases)
    {
        const std::string name = "Breaking" + std::to_string(n++);
        ASSERT_TRUE(database.loadSubDatabaseText(name + ".gdb",
                                                 name + " { Base EffectDefaults GroupName " + name + " Forever 1 " +
                                                     c.keys + " }",
                                                 10 + n, DatabaseEntryType::None, -1));
        Creature* h = holder();
        StatusEffect* effect = give(*h, name.c_str(), nullptr);
        h->handleSimpleEvent(c.kind, nullptr);
        EXPECT_EQ(effect->ended, c.ends) << c.keys << " on " << c.kind;
    }
}

TEST_F(StatusEffectTest, AHitDealtLeechesAndDrainsUnlessItIsOverTime)
{
    Creature* h = holder();
    Creature* victim = holder("Victim");
    victim->setStat(CharacterStat::MaxPower, 50);
    victim->setStat(CharacterStat::Power, 40);
    give(*h, "Leech", h);
    h->setStat(CharacterStat::MaxPower, 30);

    h->onDealtDamage(9, victim, true, false, false, false, true);
    EXPECT_EQ(h->health, 20) << "over time: nothing";
    h->onDealtDamage(10, victim, true, false, false, false, false);
    EXPECT_EQ(h->health, 25) << "half of 10 stolen";
    EXPECT_EQ(h->getStat(CharacterStat::Power), 3);
    EXPECT_EQ(victim->getStat(CharacterStat::Power), 35) << "a tenth of 50 burnt";
}

TEST_F(StatusEffectTest, AHitOnTheHolderStrikesBack)
{
    Creature* h = holder();
    Creature* attacker = holder("Attacker");
    give(*h, "Thorns", h);
    h->handleSimpleEvent(SimpleEvent::Hit, attacker);
    EXPECT_EQ(combat.calls, std::vector<std::string>{"6 Holder>Attacker type 1 reactive"});
}

// "DamageOnHitPercent" strikes back with a share of the holder's own damage, reactive, without
// source or hit roll, at attackers within "DamageOnHitRange".
TEST_F(StatusEffectTest, AShareOfTheHoldersDamageStrikesBackWithinRange)
{
    Creature* h = holder();
    h->flags |= EntityFlags::DebugDamage; // its damage list: 1-4 physical plus 100000
    Creature* near = holder("Near");
    Creature* far = holder("Far");
    far->position.x = h->position.x + 30.0f;
    give(*h, "Spite", h);
    h->handleSimpleEvent(SimpleEvent::Hit, near);
    h->handleSimpleEvent(SimpleEvent::Hit, far);
    // Half of 100001-100004.
    EXPECT_EQ(combat.calls, std::vector<std::string>{"50000-50002 Holder>Near type 0 reactive"});
}

// An offensive aura gives its effect on each tick to every living enemy within its distance.
TEST_F(StatusEffectTest, AnOffensiveAuraReachesTheLivingEnemiesInRange)
{
    Creature* h = holder();
    Creature* near = holder("Near");
    Creature* far = holder("Far");
    far->position.x = 60.0f;
    Creature* dead = holder("Dead");
    dead->health = 0;
    give(*h, "Terror", h);
    h->updateStatusEffects(0.5f);
    for (Creature* other : {near, far, dead})
        EXPECT_EQ(other->hasStatusEffectNamed("Dread"), other == near) << other->name;
    EXPECT_FALSE(h->hasStatusEffectNamed("Dread")) << "not its own enemy";
    ASSERT_EQ(near->statusEffects.size(), 1u);
    EXPECT_EQ(near->statusEffects[0]->getInflicter(), h);
    // Each tick gives it again: "Dread" keeps the old one and starts its timer again.
    near->statusEffects[0]->totalTimer.remaining = 1.0f;
    h->updateStatusEffects(0.5f);
    ASSERT_EQ(near->statusEffects.size(), 1u);
    EXPECT_FLOAT_EQ(near->statusEffects[0]->getTimeLeft(), 4.0f);
}

TEST_F(StatusEffectTest, ReactionSkillsBelongToTheHolder)
{
    ASSERT_TRUE(database.loadSubDatabaseText(
        "reacting.gdb", "Reacting { Base EffectDefaults GroupName Reacting OnHitSkill SkillShot WhenKilledSkill SkillBurst }",
        7, DatabaseEntryType::None, -1));
    Creature* h = holder();
    StatusEffect* effect = give(*h, "Reacting", h);
    ASSERT_NE(effect->getReactionSkill(StatusEffect::Reaction::OnHit), nullptr);
    EXPECT_EQ(effect->getReactionSkill(StatusEffect::Reaction::OnHit)->owner, h);
    EXPECT_NE(effect->getReactionSkill(StatusEffect::Reaction::WhenKilled), nullptr);
    EXPECT_EQ(effect->getReactionSkill(StatusEffect::Reaction::WhenHit), nullptr);
}
} // namespace
