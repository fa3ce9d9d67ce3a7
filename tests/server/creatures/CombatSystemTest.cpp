/*
 * Drives the combat system through its public rules with fighters set up by hand, and checks
 * damage returned, health left, texts sent to players, events remembered and the exact order of
 * lines in a shared log. Each test sets stats and settings, places the random stream where the
 * next draw is known, makes the call and compares results worked out by hand. An attack draws in a
 * fixed order, four special-hit rolls, then the hit roll if the chance needs one, then avoidance
 * on a miss, so the seeding loops depend on that order. Kill tests read the log the fighters and
 * covenant share, where order shows which step ran first.
 */
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/covenants/Recruit.h"
#include "tests/server/creatures/CombatFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <string>
#include <vector>

namespace
{
using testing_support::CombatFixture;
using testing_support::Fighter;

// A player that writes down the creature events dispatched to it.
class ListeningPlayer : public Player
{
public:
    // Replaces the player's own dispatch without calling it, so a dispatched event is only written
    // down and starts nothing else.
    void dispatchEvent(Event& event) override
    {
        // The payload is read through a moving position, so it goes back to the start first. The
        // reads below must keep the order killer, victim, direct flag, 32-bit skill, or every
        // later value comes out wrong.
        event.payload.rewind();
        const auto* killer = dynamic_cast<Entity*>(event.readEntity());
        const auto* victim = dynamic_cast<Entity*>(event.readEntity());
        const bool direct = event.payload.readBool();
        const int32_t skill = event.payload.readInt(32);
        // One line per event, such as "SuccessfulKill Attacker Second 0 -1". An entity that cannot
        // be read is written as "none", and the flag as 0 or 1.
        heard.push_back(event.typeName + " " + (killer ? killer->name : "none") + " " +
                        (victim ? victim->name : "none") + " " + std::to_string(direct) + " " +
                        std::to_string(skill));
    }
    std::vector<std::string> heard;
};

// A station whose escort finishes it off: the first time it is attacked by anyone but the escort,
// the escort's blow lands before the attacker's does.
class EscortedFighter : public Fighter
{
public:
    void onAttackedBy(Entity* attacker) override
    {
        // The base reaction to the outer attacker runs before the escort strikes, so the nested
        // blow arrives inside a half-finished outer one.
        Fighter::onAttackedBy(attacker);
        // The finisher is cleared before the nested blow is dealt. That blow may call this method
        // again, and a finisher still set would be found a second time. Any first attack uses it
        // up, even one by the escort itself.
        if (Fighter* escort = std::exchange(finisher, nullptr); escort && attacker != escort)
            g_combatSystem->dealDamageOfType(50, escort, this, DamageType::Physical, false, false);
    }
    // Not owned. Null means the station reacts like a plain fighter.
    Fighter* finisher = nullptr;
};

// A covenant that writes down each death the Game tells it of (where a lost ship is replaced).
class KillHearingCovenant : public testing_support::LoggingCovenant
{
public:
    using LoggingCovenant::LoggingCovenant;
    void onEntityKilled(Entity* victim, Entity* killer) override
    {
        // Goes into the same log the fighters write to when a test passes the fixture's log, so
        // the covenant's line can be counted together with theirs.
        log.push_back("covenant hears " + victim->name + " killed by " + (killer ? killer->name : "none"));
    }
};

class CombatSystemTest : public CombatFixture
{
protected:
    // Two fighters 10 apart on level 2.
    void SetUp() override
    {
        // These two take their entity numbers before anything a test adds, which is why tests that
        // print a number either pad the table first or format the number in.
        attacker = fighter("Attacker", 10.0f, 10.0f);
        target = fighter("Target", 20.0f, 10.0f);
    }

    bool recorded(const Fighter* who, int32_t state, const Fighter* about) const
    {
        // Events are looked up by state and by the other party's entity number, so the same state
        // remembered about someone else does not count.
        return who->findCombatEvent(state, about->entityNumber) != nullptr;
    }

    Fighter* attacker = nullptr;
    Fighter* target = nullptr;
};

// Finds each chance from outside by placing one draw just under it, which must hit, and one just
// over it, which must miss.
TEST_F(CombatSystemTest, TheHitRollContestsAttackWithDefenseRadarAndEcm)
{
    struct Case
    {
        const char* what;
        int32_t attack;
        int32_t defense;
        int32_t ecm;
        int32_t eccm;
        bool inRadar;
        float chance; // worked out by hand from the contest rule
    };
    // Rows reduce to one another: Attack 20 doubled in radar range is 40 against 20, the same
    // contest as row two, and Defense 40 plus the 20 ECM points beyond ECCM is 60, the same as row
    // one.
    const Case cases[] = {
        {"Attack 20 against Defense 60", 20, 60, 0, 0, false, 0.25f},
        {"Attack 40 against Defense 20 out of radar range", 40, 20, 0, 0, false, 0.8333333f},
        {"within radar range Attack 20 counts twice", 20, 20, 0, 0, true, 0.8333333f},
        {"ECM 30 beyond ECCM 10 raises Defense 40 to 60", 20, 40, 30, 10, false, 0.25f},
        {"ECCM matching ECM changes nothing", 40, 20, 5, 5, false, 0.8333333f},
        {"Attack 0 against Defense 20", 0, 20, 0, 0, false, 0.0f},
        {"both ratings 0 give no defined chance", 0, 0, 0, 0, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        attacker->setStat(CharacterStat::Attack, c.attack);
        attacker->setStat(CharacterStat::ECCM, c.eccm);
        target->setStat(CharacterStat::Defense, c.defense);
        target->setStat(CharacterStat::ECM, c.ecm);
        // The fighters stand 10 apart, so a range of 50 takes them in and a range of 0 leaves them
        // out. The bonus of 2 stays set in every row, so only the range decides whether it
        // applies.
        settings.maxRadarRange = c.inRadar ? 50.0f : 0.0f;
        settings.radarAttackBonus = 2.0f;
        // A chance of 0 has no draw below it, so those rows only check the miss.
        if (c.chance > 0.0f)
        {
            // The gap of 0.0005 on either side leaves room for float rounding. For 0.25 the hit is
            // tried in [0.248, 0.2495) and the miss in [0.2505, 0.252).
            seedNextDraw(c.chance - 0.002f, c.chance - 0.0005f);
            EXPECT_TRUE(combat().rollHit(target, attacker, nullptr));
        }
        seedNextDraw(c.chance + 0.0005f, c.chance + 0.002f);
        EXPECT_FALSE(combat().rollHit(target, attacker, nullptr));
    }
}

// The roll is the draw times Defense, cut to a whole number, and the shares are stacked in the
// order Block, Parry, Dodge. With 5, 5 and 10 of 20, a draw of 0.37 gives roll 7, past Block and
// inside Parry.
TEST_F(CombatSystemTest, AvoidanceSplitsDefenseIntoItsShares)
{
    target->setStat(CharacterStat::Defense, 20);
    target->setStat(CharacterStat::Block, 5);
    target->setStat(CharacterStat::Parry, 5);
    target->setStat(CharacterStat::Dodge, 10);
    for (int32_t roll = 0; roll < 20; ++roll)
    {
        SCOPED_TRACE("roll " + std::to_string(roll));
        // Roll 0 is a plain miss although Block holds 5 points, so Block wins only on rolls 1 to
        // 4.
        const int32_t expected = roll == 0   ? AvoidanceKind::Miss
                                 : roll < 5  ? AvoidanceKind::Block
                                 : roll < 10 ? AvoidanceKind::Parry
                                             : AvoidanceKind::Dodge;
        // The draw stays between 0.1 and 0.9 of its twentieth, so rounding cannot push it into the
        // neighbouring roll.
        seedNextDraw((static_cast<float>(roll) + 0.1f) / 20.0f, (static_cast<float>(roll) + 0.9f) / 20.0f);
        EXPECT_EQ(combat().rollAvoidance(target), expected);
    }

    // Defense 10 wholly Evade: every roll from 1 evades.
    target->setStat(CharacterStat::Defense, 10);
    // The old shares are cleared because they add up to more than the new Defense of 10 and would
    // claim rolls ahead of Evade.
    target->setStat(CharacterStat::Block, 0);
    target->setStat(CharacterStat::Parry, 0);
    target->setStat(CharacterStat::Dodge, 0);
    target->setStat(CharacterStat::Evade, 10);
    seedNextDraw(0.95f, 0.99f);
    EXPECT_EQ(combat().rollAvoidance(target), AvoidanceKind::Evade);

    // A target that cannot move never avoids, and draws nothing for it.
    target->mobile = false;
    // Comparing the stream's state shows that no draw was made. A wasted draw would shift every
    // later roll in a seeded sequence.
    const uint32_t before = random.getState(0);
    EXPECT_EQ(combat().rollAvoidance(target), AvoidanceKind::Miss);
    EXPECT_EQ(random.getState(0), before);
}

TEST_F(CombatSystemTest, AParryIsToldToThePlayersOnScreenOnly)
{
    Player* near = connectPlayer("Near", 2, 25.0f, 10.0f);
    Player* far = connectPlayer("Far", 2, 60.0f, 10.0f);
    // Spawns plain entities until twelve slots are taken, so the parrier gets number 12 and the
    // expected text can be written out in full.
    fillSlotsBefore(12);
    Fighter* parrier = fighter("Parrier", 30.0f, 10.0f);
    ASSERT_EQ(parrier->entityNumber, 12);
    parrier->setStat(CharacterStat::Defense, 20);
    parrier->setStat(CharacterStat::Parry, 20);
    // Attack 0 against Defense 20 misses without a draw: the fifth draw, after the four special
    // hits, is the avoidance roll.
    for (uint32_t state = 1;; ++state)
    {
        random.setState(0, state);
        RandomSystem next = replay();
        // The copy makes the four special-hit draws on its own, leaving the real stream at the
        // state under trial for the attack to use.
        for (int i = 0; i < 4; ++i)
            next.randomFloat(100.0f, 0);
        const float avoidance = next.nextFloat(0);
        // Between 0.1 and 0.9 of Defense 20 the roll is 2 to 17 or 18, never the 0 that would be a
        // plain miss, and all 20 points are Parry.
        if (avoidance > 0.1f && avoidance < 0.9f)
            break;
    }
    EXPECT_EQ(combat().attack(attacker, parrier, nullptr, true, damageOf(DamageType::Physical, 5, 5)), 0);
    EXPECT_EQ(linesOf(near), std::vector<std::string>{"dmg 12 $$Parry$$"});
    EXPECT_TRUE(linesOf(far).empty());
    // Both sides remember the parry under different states, each naming the other fighter.
    EXPECT_TRUE(recorded(parrier, EntityState::Parry, attacker));
    EXPECT_TRUE(recorded(attacker, EntityState::EnemyParry, parrier));
    EXPECT_EQ(attacker->log.back(), "sound " + std::to_string(AttackSoundType::Parry));
    EXPECT_EQ(parrier->health, 100);
}

TEST_F(CombatSystemTest, APlainMissIsToldOnlyWhenAPlayerDealsTheDamage)
{
    Player* watcher = connectPlayer("Watcher", 2, 15.0f, 10.0f);
    // A target that cannot move has no avoidance, so each failed hit below stays a plain miss.
    target->mobile = false;
    attacker->setStat(CharacterStat::Attack, 0);
    target->setStat(CharacterStat::Defense, 20);
    EXPECT_EQ(combat().attack(attacker, target, nullptr, true, damageOf(DamageType::Physical, 5, 5)), 0);
    EXPECT_EQ(combat().dealDamage(attacker, target, damageOf(DamageType::Physical, 5, 5), false, false, nullptr, true),
              0);
    EXPECT_TRUE(linesOf(watcher).empty());
    // The same miss now comes from a player, and the text appears. Attack 0 keeps the hit chance
    // at 0, so no seeding is needed.
    watcher->setStat(CharacterStat::Attack, 0);
    EXPECT_EQ(combat().dealDamage(watcher, target, damageOf(DamageType::Physical, 5, 5), false, false, nullptr, true),
              0);
    EXPECT_EQ(linesOf(watcher), std::vector<std::string>{formatString("dmg %d $$Miss$$", target->entityNumber)});
}

TEST_F(CombatSystemTest, ASeededAttackLandsACriticalHitOnTheStructure)
{
    Player* watcher = connectPlayer("Watcher", 2, 25.0f, 10.0f);
    fillSlotsBefore(12);
    Fighter* victim = fighter("Victim", 30.0f, 10.0f, 200);
    ASSERT_EQ(victim->entityNumber, 12);
    // The special-hit rolls are drawn up to 100, so this base chance makes the critical hit
    // certain while its draw is still spent.
    settings.dynamicStatBase[DynamicCharacterStat::CriticalHit] = 100.0f;
    settings.damageAgainstStructure[DamageType::Physical] = 0.5f;
    attacker->setStat(CharacterStat::Attack, 40);
    victim->setStat(CharacterStat::Defense, 20);
    // A stream whose fifth draw hits at 0.8333: the first four are the special-hit rolls (the
    // critical one always happens with a chance of 100).
    for (uint32_t state = 1;; ++state)
    {
        random.setState(0, state);
        RandomSystem next = replay();
        for (int i = 0; i < 4; ++i)
            next.randomFloat(100.0f, 0);
        // The chance for 40 against 20 is 0.8333, so stopping below 0.8 gives a hit with some
        // margin.
        if (next.nextFloat(0) < 0.8f)
            break;
    }
    // 57 doubled by the critical hit, then halved by the structure's factor.
    EXPECT_EQ(combat().attack(attacker, victim, nullptr, true, damageOf(DamageType::Physical, 57, 57)), 57);
    EXPECT_EQ(victim->health, 143);
    EXPECT_EQ(victim->lastHitKind, HitKind::Health);
    // The text carries the 57 left after the structure's factor, not the 114 of the doubled blow.
    EXPECT_EQ(linesOf(watcher), std::vector<std::string>{"dmg 12 $$CritHitPrint~<57@@>~$$"});
    EXPECT_EQ(attacker->log.back(), "sound " + std::to_string(AttackSoundType::CriticalHit));
    EXPECT_TRUE(recorded(victim, EntityState::Hit, attacker));
    EXPECT_TRUE(recorded(victim, EntityState::CriticalHit, attacker));
    EXPECT_TRUE(recorded(attacker, EntityState::EnemyCriticalHit, victim));
}

// The forcing argument skips only the range test. The hit roll still happens, as the parry and
// miss tests show by failing with the same argument set.
TEST_F(CombatSystemTest, TheRangeTestStopsAnAttackUnlessTheHitIsForced)
{
    settings.gridSize = 1.0f;
    target->setStat(CharacterStat::Defense, 0);
    attacker->setStat(CharacterStat::Attack, 100);
    // No seed is chosen here: Attack 100 against Defense 0 has to hit on whatever the stream
    // gives.
    const uint32_t before = random.getState(0);
    EXPECT_EQ(combat().attack(attacker, target, nullptr, false, damageOf(DamageType::Physical, 5, 5)), 0);
    EXPECT_EQ(random.getState(0), before) << "out of reach: nothing is rolled";
    EXPECT_EQ(combat().attack(attacker, target, nullptr, true, damageOf(DamageType::Physical, 5, 5)), 5);
    EXPECT_EQ(target->health, 95);
}

// Raw damage passes shields, then plating, then structure. Each layer turns raw into points by its
// own factor and hands on only the raw it did not use, and the result is the sum of points over
// the layers.
TEST_F(CombatSystemTest, DefenseLayersCountEachTypeWithTheirOwnFactors)
{
    struct Case
    {
        const char* what;
        int32_t shields;
        int32_t maxShields;
        int32_t plating;
        float shieldFactor;
        float platingFactor;
        float structureFactor;
        int32_t raw;
        int32_t points; // worked out by hand
    };
    // Row one: 8 shields at 2.0 use up 4 of 10 raw, plating takes 5 of the remaining 6, and the
    // last 1 reaches the structure, so 8 + 5 + 1 = 14. Row three: 10 shields at 0.5 use up 20 raw
    // for 10 points, and the other 10 raw give 10 more. In row four 9 x 0.5 = 4.5 rounds up to 5.
    const Case cases[] = {
        {"Shields 8 at 2.0, plating 5 at 1.0, structure 1.0", 8, 8, 5, 2.0f, 1.0f, 1.0f, 10, 14},
        {"shields deaf to the type swallow it", 5, 5, 0, 0.0f, 1.0f, 1.0f, 10, 0},
        {"Shields 10 at 0.5 take 20 raw of 30", 10, 10, 0, 0.5f, 1.0f, 1.0f, 30, 20},
        {"shields that hold take the rounded share", 100, 100, 0, 0.5f, 1.0f, 1.0f, 9, 5},
        {"plating deaf to the type keeps what the shields took", 4, 4, 10, 1.0f, 0.0f, 1.0f, 10, 4},
        {"no maximum shields: no shield layer", 5, 0, 0, 2.0f, 1.0f, 1.0f, 10, 10},
        {"structure alone, rounded half up", 0, 0, 0, 1.0f, 1.0f, 1.5f, 7, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Maximum and current values are both set anew, so no row starts from layers an earlier
        // one left behind.
        target->setStat(CharacterStat::MaxShields, c.maxShields);
        target->setStat(CharacterStat::Shields, c.shields);
        target->setStat(CharacterStat::MaxArmorPlating, c.plating);
        target->setStat(CharacterStat::ArmorPlating, c.plating);
        settings.damageAgainstShields[DamageType::Cold] = c.shieldFactor;
        settings.damageAgainstArmorPlating[DamageType::Cold] = c.platingFactor;
        settings.damageAgainstStructure[DamageType::Cold] = c.structureFactor;
        EXPECT_EQ(combat().applyDefenseLayers(target, DamageType::Cold, c.raw), c.points);
    }
}

TEST_F(CombatSystemTest, EachEntryRunsThroughThePipeline)
{
    struct Case
    {
        const char* what;
        int32_t type;
        int32_t minimum;
        int32_t maximum;
        bool crushing;
        bool critical;
        int32_t resistance; // of the entry's type
        int32_t armor;
        int32_t piercing;
        bool noDamage;      // the TakeNoDamage flag
        bool inanimate;
        int32_t final;      // worked out by hand
    };
    // The settings call 2 x 10 + 10 = 30 points reasonable at level 10, and a resistance or armour
    // of just that amount cuts half, 20 to 10. Armour counts less the attacker's piercing and not
    // below 0, so 2 against 5 acts like none.
    const Case cases[] = {
        {"resistance 30 against level 10 cuts half", DamageType::Fire, 20, 20, false, false, 30, 0, 0, false, false, 10},
        {"resistance 0 cuts nothing", DamageType::Fire, 20, 20, false, false, 0, 0, 0, false, false, 20},
        {"armour 30 against level 10 cuts half", DamageType::Physical, 20, 20, false, false, 0, 30, 0, false, false, 10},
        {"armour equal to piercing cuts nothing", DamageType::Physical, 20, 20, false, false, 0, 5, 5, false, false, 20},
        {"armour below piercing adds nothing", DamageType::Physical, 20, 20, false, false, 0, 2, 5, false, false, 20},
        {"armour guards only against Physical", DamageType::Fire, 20, 20, false, false, 0, 30, 0, false, false, 20},
        {"a crushing blow deals the larger bound", DamageType::Physical, 4, 10, true, false, 0, 0, 0, false, false, 10},
        {"with a critical hit twice the maximum", DamageType::Physical, 4, 10, true, true, 0, 0, 0, false, false, 20},
        {"TakeNoDamage takes nothing", DamageType::Physical, 20, 20, false, false, 0, 0, 0, true, false, 0},
        {"inanimate things are immune to poison", DamageType::Poison, 20, 20, false, false, 0, 0, 0, false, true, 0},
        {"a negative entry passes the cuts by", DamageType::Physical, -5, -5, false, false, 30, 30, 0, false, false, -5},
    };
    settings.inanimatePoisonImmune = true;
    // The level that weighs resistance and armour is the attacker's; the target's is left alone.
    attacker->setStat(CharacterStat::Level, 10);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        target->health = 100;
        // Relies on the resistance stats standing in the same order as the damage types, beginning
        // with Physical.
        target->setStat(CharacterStat::ResistancePhysical + c.type, c.resistance);
        target->setStat(CharacterStat::Armor, c.armor);
        attacker->setStat(CharacterStat::ArmorPiercing, c.piercing);
        target->flags = c.noDamage ? EntityFlags::TakeNoDamage : 0u;
        target->inanimate = c.inanimate;
        // The special hits are handed in rather than rolled, so a row gets exactly the ones it
        // names.
        CombatSystem::SpecialHits hits;
        hits.crushing = c.crushing;
        hits.critical = c.critical;
        const DamageList damage = damageOf(c.type, c.minimum, c.maximum);
        EXPECT_EQ(combat().damageEntry(attacker, target, damage, 0, hits, CombatSystem::PipelineOptions{}), c.final);
        // A negative entry leaves the health as it was: damageEntry returns -5 but does not heal,
        // so the expected loss is held at 0.
        EXPECT_EQ(target->health, 100 - std::max(c.final, 0));
        // Cleared here because the next row may use another type and would not overwrite this one.
        target->setStat(CharacterStat::ResistancePhysical + c.type, 0);
    }
}

TEST_F(CombatSystemTest, TheLastingPartOfAnEntryBecomesTheBasicEffectOfItsType)
{
    // Half of the 20 Fire points are dealt at once and the other half goes into the effect, which
    // gives the two tens checked below.
    settings.directDamagePercent[DamageType::Fire] = 0.5f;
    settings.damageOverTimePercent[DamageType::Fire] = 0.5f;
    CombatSystem::PipelineOptions options;
    EXPECT_EQ(combat().damageEntry(attacker, target, damageOf(DamageType::Fire, 20, 20), 0, {}, options), 10);
    const auto effects = [this] {
        return std::count_if(target->log.begin(), target->log.end(),
                             [](const std::string& line) { return line.rfind("effect ", 0) == 0; });
    };
    // Read from the target's own log, since effects are not copied into the log the fighters
    // share.
    EXPECT_EQ(target->log.front(), "effect StatusEffectBasicFire 10");
    // Over time the whole amount is dealt and nothing lasts.
    options.basicEffect = false;
    EXPECT_EQ(combat().damageEntry(attacker, target, damageOf(DamageType::Fire, 20, 20), 0, {}, options), 20);
    // Still the one effect from the first call, and the health is 100 - 10 - 20 = 70.
    EXPECT_EQ(effects(), 1);
    EXPECT_EQ(target->health, 70);
}

TEST_F(CombatSystemTest, GlobalMultipliersWeighCovenantsAndLifestones)
{
    settings.pvpDamageMult = 0.5f;
    settings.monsterToNonPlayerCovenantDamageMult = 3.0f;
    std::vector<std::string> covenantLog;
    for (int i = 0; i < 2; ++i)
        game->addCovenant(new testing_support::LoggingCovenant(covenantLog));
    struct Case
    {
        const char* what;
        int32_t attackerCovenant;
        int32_t targetCovenant;
        bool lifestone;
        int32_t amount;
        int32_t expected;
    };
    // A covenant index of -1 means none. Two members meet at 0.5, so 25 gives 12.5 and rounds to
    // 13; an attacker without a covenant against a member counts three times; the lifestone row
    // drops the 0.5 altogether.
    const Case cases[] = {
        {"between covenant members", 0, 1, false, 20, 10},
        {"rounded half up", 0, 1, false, 25, 13},
        {"against a lifestone", 0, 1, true, 20, 20},
        {"a monster against a covenant member", -1, 1, false, 20, 60},
        {"outside every covenant", -1, -1, false, 20, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        attacker->setCovenantIndex(c.attackerCovenant);
        target->setCovenantIndex(c.targetCovenant);
        // Set in each row that has a target covenant, so the lifestone of one row does not carry
        // over to the next. An index of -1 has no covenant to ask for.
        if (c.targetCovenant >= 0)
            game->getCovenant(c.targetCovenant)->lifestone = c.lifestone ? target : nullptr;
        EXPECT_EQ(combat().applyGlobalMultipliers(attacker, target, c.amount), c.expected);
    }
}

TEST_F(CombatSystemTest, ANegativeTotalHealsOnlyInAnAttack)
{
    target->health = 50;
    attacker->setStat(CharacterStat::Attack, 100);
    // Any draw will do, as Attack 100 against Defense 0 hits throughout the range.
    seedNextDraw(0.0f, 1.0f);
    EXPECT_EQ(combat().attack(attacker, target, nullptr, true, damageOf(DamageType::Physical, -5, -5)), -5);
    EXPECT_EQ(target->health, 55);
    // Returns the same -5 but leaves the health at 55, so the healing belongs to attack and not to
    // the damage pipeline.
    EXPECT_EQ(combat().dealDamage(attacker, target, damageOf(DamageType::Physical, -5, -5), false, false, nullptr,
                                  false),
              -5);
    EXPECT_EQ(target->health, 55);
}

TEST_F(CombatSystemTest, ALostGameStillRollsButAppliesAndTellsNoDamage)
{
    Player* watcher = connectPlayer("Watcher", 2, 15.0f, 10.0f);
    game->gameLost = true;
    // The full 30 is still returned and the hit is remembered, so a caller cannot tell from the
    // result that no health was taken.
    EXPECT_EQ(combat().dealDamageOfType(30, attacker, target, DamageType::Physical, false, false), 30);
    EXPECT_EQ(target->health, 100);
    EXPECT_TRUE(linesOf(watcher).empty());
    EXPECT_TRUE(recorded(target, EntityState::Hit, attacker));
}

TEST_F(CombatSystemTest, DamageTextsNameTheFirstSpecialHit)
{
    Player* watcher = connectPlayer("Watcher", 2, 15.0f, 10.0f);
    CombatSystem::SpecialHits crushingAndStunning;
    crushingAndStunning.crushing = true;
    crushingAndStunning.stunning = true;
    CombatSystem::SpecialHits deep;
    deep.deepWound = true;
    // With both flags set only the crushing text goes out, so crushing is tested before stunning.
    // Without a special hit the bare number is sent, even when it is 0.
    combat().reportDamage(target, 7, attacker, crushingAndStunning, false, true, nullptr);
    combat().reportDamage(target, 8, attacker, deep, false, true, nullptr);
    combat().reportDamage(target, 0, attacker, {}, false, true, nullptr);
    const int32_t n = target->entityNumber;
    EXPECT_EQ(linesOf(watcher), (std::vector<std::string>{formatString("dmg %d $$CrushHitPrint~<7@@>~$$", n),
                                                           formatString("dmg %d $$DeepHitPrint~<8@@>~$$", n),
                                                           formatString("dmg %d 0", n)}));
}

TEST_F(CombatSystemTest, AKillThatSendsNoTextIsStillHandled)
{
    Player* watcher = connectPlayer("Watcher", 2, 15.0f, 10.0f);
    target->hurtable = false;
    target->health = 4;
    // The return value is the whole blow of 10, not the 4 points of health the target had left.
    EXPECT_EQ(combat().dealDamageOfType(10, attacker, target, DamageType::Physical, false, false), 10);
    // The experience line reads victim's level, kind and amount. Experience comes before the kill
    // notice, and that before the death, so the victim is still whole when the killer is paid.
    EXPECT_TRUE(linesOf(watcher).empty());
    // The hit's sound comes after the kill's bookkeeping.
    EXPECT_EQ(log, (std::vector<std::string>{"Attacker xp 1 0 10", "Attacker killed Target", "Target dies to Attacker",
                                             "sound " + std::to_string(AttackSoundType::NormalHit)}));
}

TEST_F(CombatSystemTest, AVictimIsKilledOnceHoweverManyBlowsReachIt)
{
    game->addCovenant(new KillHearingCovenant(log));
    // The attacker has no covenant and the station is a member, so this multiplier applies; at 1
    // the blow of 10 stays 10.
    settings.monsterToNonPlayerCovenantDamageMult = 1.0f;
    const auto count = [this](const std::string& part) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };

    // The escort's blow kills the station while the attacker's is still on its way.
    auto* station = spawn<EscortedFighter>(2, 25.0f, 10.0f);
    station->name = "Station";
    station->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
    station->maxHealth = station->health = 4;
    station->shared = &log;
    station->setCovenantIndex(0);
    Fighter* escort = fighter("Escort", 30.0f, 10.0f);
    station->finisher = escort;
    log.clear();
    // The outer blow goes on after the nested kill and still returns its 10, but it must not pay,
    // notify or kill a second time.
    EXPECT_EQ(combat().dealDamageOfType(10, attacker, station, DamageType::Physical, false, false), 10);
    EXPECT_EQ(count(" xp "), 1);
    EXPECT_EQ(count("Escort killed Station"), 1);
    // Checked beside the line that names the escort, so a second kill credited to the attacker
    // would show up here.
    EXPECT_EQ(count("killed Station"), 1);
    EXPECT_EQ(count("Station dies to Escort"), 1);
    EXPECT_EQ(count("dies to"), 1);
    EXPECT_EQ(count("covenant hears Station killed by Escort"), 1);
    EXPECT_EQ(count("covenant hears"), 1);
    EXPECT_EQ(count("lifestone pays for Station"), 1);

    // Struck again in the same moment, by an attack or by a report of a blow, before it is removed.
    log.clear();
    // The station is still in the game without health. A new blow gives 0, and a report of 10
    // points made directly must not start the kill handling either.
    EXPECT_EQ(combat().dealDamageOfType(10, attacker, station, DamageType::Physical, false, false), 0);
    combat().reportDamage(station, 10, attacker, CombatSystem::SpecialHits{}, false, true, nullptr);
    EXPECT_EQ(count(" xp "), 0);
    EXPECT_EQ(count("killed"), 0);
    EXPECT_EQ(count("dies to"), 0);
    EXPECT_EQ(count("covenant hears"), 0);

    // Repaired and destroyed once more: a new life gives a new kill.
    station->health = 4;
    log.clear();
    combat().dealDamageOfType(10, attacker, station, DamageType::Physical, false, false);
    EXPECT_EQ(count("Attacker xp"), 1);
    EXPECT_EQ(count("Attacker killed Station"), 1);
    EXPECT_EQ(count("covenant hears Station killed by Attacker"), 1);
}

// Experience is paid along the group, leader first, before the kill notice, and only the striker
// gets the notice.
TEST_F(CombatSystemTest, AKillIsSharedOverTheKillersGroupInOrder)
{
    Fighter* leader = fighter("Leader", 0.0f, 0.0f);
    Fighter* idle = fighter("Idle", 0.0f, 2.0f);
    Fighter* striker = fighter("Striker", 0.0f, 4.0f);
    for (Fighter* follower : {idle, striker})
    {
        Sentient::addFollower(-1, follower, leader);
        ASSERT_EQ(follower->getLeader(), leader);
    }
    // Three members share 1/3 + 2/3 x 0.5 = 2/3 each of the 10 points.
    idle->gainsXp = false;
    target->setStat(CharacterStat::Level, 4);
    target->scoreValue = 3;
    target->health = 1;
    log.clear();
    combat().dealDamageOfType(5, striker, target, DamageType::Physical, false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"Leader xp 4 0 6.66667", "Striker xp 4 0 6.66667", "Striker killed Target",
                                             "Target dies to Striker", "sound 4"}));
    // Score is not divided like experience: each paid member gets the full 3.
    EXPECT_EQ(leader->getStat(CharacterStat::Score), 3);
    EXPECT_EQ(idle->getStat(CharacterStat::Score), 0) << "who gains no experience gains no score";
    EXPECT_EQ(striker->getStat(CharacterStat::Score), 3);
}

TEST_F(CombatSystemTest, ARememberedKillerIsCreditedOverTheLastBlow)
{
    Fighter* hunter = fighter("Hunter", 0.0f, 0.0f);
    // The hunter never strikes here, yet the experience, the kill notice and the killer named at
    // the death all go to it.
    target->recordedKiller = hunter;
    target->health = 1;
    log.clear();
    combat().dealDamageOfType(5, attacker, target, DamageType::Physical, false, false);
    EXPECT_EQ(log, (std::vector<std::string>{"Hunter xp 1 0 10", "Hunter killed Target", "Target dies to Hunter",
                                             "sound 4"}));
}

TEST_F(CombatSystemTest, OtherPlayersHearOfEveryKillWhenTheSettingsSaySo)
{
    auto* credited = spawn<ListeningPlayer>(2, 50.0f, 50.0f);
    auto* other = spawn<ListeningPlayer>(2, 50.0f, 50.0f);
    credited->name = "Credited";
    other->name = "Other";
    target->recordedKiller = credited;
    target->health = 1;
    // Both players stand well away from the target, and the killing blow comes from a fighter that
    // is no player.
    combat().dealDamageOfType(5, attacker, target, DamageType::Physical, false, false);
    EXPECT_TRUE(other->heard.empty()) << "not while the settings keep kills to their killers";

    // A fresh victim is needed, since the first one has already been handled as killed.
    settings.playerGetsCreditForAllKills = true;
    Fighter* second = fighter("Second", 20.0f, 12.0f, 1);
    second->recordedKiller = credited;
    combat().dealDamageOfType(5, attacker, second, DamageType::Physical, false, false);
    // The blow's dealer, not the credited player, is named; no skill gives -1.
    EXPECT_EQ(other->heard, std::vector<std::string>{"SuccessfulKill Attacker Second 0 -1"});
    // Accepts silence as well as an event. If something was heard, the latest one must name the
    // credited player as killer.
    EXPECT_TRUE(credited->heard.empty() || credited->heard.back().rfind("SuccessfulKill Credited", 0) == 0)
        << "the credited player hears of its kill as its own, not as another's";
}

// Streaks move the recruit a level of monsters up or down: in this world level n holds monsters of
// level n.
TEST_F(CombatSystemTest, ARecruitsFightsMoveItsLevelByStreaks)
{
    struct Ladder : WorldServices
    {
        int32_t getLevelCount() const override { return 30; }
        int32_t getLevelMonsterLevel(int32_t level) const override { return level; }
        // Gives back the wanted monster level unchanged and ignores the other arguments, so a
        // level index can be read directly as a monster level.
        int32_t pickLevelForMonsterLevel(int32_t monsterLevel, float, bool, int32_t, int32_t) const override
        {
            return monsterLevel;
        }
    } ladder;
    WorldServices* saved = g_worldServices;
    g_worldServices = &ladder;
    Recruit recruit;
    recruit.stats.set(CharacterStat::Level, 5);
    Actor enemy;
    enemy.setStat(CharacterStat::Level, 9);
    const uint32_t before = random.getState(0);
    EXPECT_FALSE(combat().resolveRecruitFight(&recruit, &enemy)) << "four levels above: a loss without a roll";
    EXPECT_EQ(random.getState(0), before);
    EXPECT_EQ(recruit.lossStreak, 1);

    enemy.setStat(CharacterStat::Level, 5);
    // Draws from 0.5 up to 0.9 lie below the 0.98 chance, so the fight is won whichever state is
    // found.
    seedNextDraw(0.5f, 0.9f);
    EXPECT_TRUE(combat().resolveRecruitFight(&recruit, &enemy)) << "equal levels win at 0.98";
    EXPECT_EQ(recruit.lossStreak, 0) << "a win ends the losing streak";
    // The win above was the first, so nine more make ten. The streak goes back to 0 once it has
    // moved the level.
    for (int win = 2; win <= 10; ++win)
    {
        seedNextDraw(0.0f, 0.5f);
        EXPECT_TRUE(combat().resolveRecruitFight(&recruit, &enemy));
    }
    EXPECT_EQ(recruit.levelIndex, 6) << "ten wins in a row: its own level 5, one up";
    // Only the level the recruit fights on has moved; its own level is still 5.
    EXPECT_EQ(recruit.getLevel(), 5);
    EXPECT_EQ(recruit.winStreak, 0);

    // Fifteen levels above the recruit, each fight is lost without a roll, so no seeding is
    // needed.
    enemy.setStat(CharacterStat::Level, 20);
    for (int loss = 0; loss < 3; ++loss)
        combat().resolveRecruitFight(&recruit, &enemy);
    EXPECT_EQ(recruit.levelIndex, 5) << "three losses in a row: the level of 6, one down";
    EXPECT_EQ(recruit.lossStreak, 0);
    g_worldServices = saved;
}

TEST_F(CombatSystemTest, WithoutItsEntryCombatRemembersNoEvent)
{
    // A value other than 0 is set first, so the check shows that loading overwrites the old time
    // when the database has no entry for it.
    combat().setCombatEventTime(3.0f);
    combat().loadSettings();
    EXPECT_EQ(combat().getCombatEventTime(), 0.0f);
}
}
