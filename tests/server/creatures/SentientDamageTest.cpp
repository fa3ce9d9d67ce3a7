/*
 * Checks how a creature's plating, components and health take a hit, and what a hit and a death
 * report to others. The tests build fresh creatures, set stats, durability and settings by hand,
 * call one step of the damage code directly and compare its answer with the stats and logs left
 * behind. The two absorbing steps return the part of the hit they did not take, so a smaller
 * return means more was absorbed. The last test turns to the attacker's side and adds up the
 * damage a creature deals.
 */
#include "tests/server/creatures/CreatureFixture.h"

#include "core/ListenerType.h"
#include "core/LocalizationText.h"
#include "model/DamageList.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::Creature;
using testing_support::CreatureFixture;

class SentientDamageTest : public CreatureFixture
{
protected:
    // A plating component: its durability is armour plating.
    static Item* plating(Creature& who, int32_t place, int32_t durability)
    {
        Item* item = equip(who, place);
        // This tie makes the item plating: absorbing and repairing move its durability along with
        // the stat. The stat itself is not raised here, so a test has to set it separately.
        item->durabilityTiedToStat = CharacterStat::ArmorPlating;
        item->maxDurability = 100;
        item->durability = durability;
        return item;
    }
};

TEST_F(SentientDamageTest, PlatingAbsorbsFirstAndWearsItsComponentsInPlaceOrder)
{
    Creature* ship = creature(nullptr);
    Item* first = plating(*ship, 2, 20);
    Item* second = plating(*ship, 5, 15);
    // The stat is 30 while the components hold 20 + 15 = 35. The stat bounds what is absorbed,
    // which is why 5 points of durability outlast it below.
    ship->setStat(CharacterStat::ArmorPlating, 30);

    EXPECT_EQ(ship->absorbByArmorPlating(25), 0);
    EXPECT_EQ(ship->lastHitKind, HitKind::ArmorPlating);
    EXPECT_EQ(ship->getStat(CharacterStat::ArmorPlating), 5);
    // The 25 points wear the first component from 20 down to 0, and the remaining 5 take the
    // second from 15 to 10.
    EXPECT_EQ(first->durability, 0);
    EXPECT_EQ(second->durability, 10);
    // Only 5 points of plating are left, so 50 - 5 = 45 goes through.
    EXPECT_EQ(ship->absorbByArmorPlating(50), 45);
    EXPECT_EQ(second->durability, 5);
    // Reset so that the next call can show that a hit without any absorption leaves the kind
    // alone.
    ship->lastHitKind = HitKind::None;
    EXPECT_EQ(ship->absorbByArmorPlating(50), 50) << "no plating left";
    EXPECT_EQ(ship->lastHitKind, HitKind::None);

    // Repairs go back in place order, each component up to its maximum.
    ship->setStat(CharacterStat::MaxArmorPlating, 300);
    // At 95 of 100 the first component has room for 5 of the 12 points; the other 7 bring the
    // second from 5 to 12. The stat rises from 0 by the whole 12.
    first->durability = 95;
    ship->repairArmorPlating(12);
    EXPECT_EQ(ship->getStat(CharacterStat::ArmorPlating), 12);
    EXPECT_EQ(first->durability, 100);
    EXPECT_EQ(second->durability, 12);
}

// One component of maximum 100 against a structure of 1 x 100: the components take half a hit,
// within the bounds.
TEST_F(SentientDamageTest, ComponentsTakeTheirShareOfAHitAndBreak)
{
    // With equal sides of 100 the share is one half, which lies between the bounds 0.1 and 0.8, so
    // neither bound changes a result here.
    settings.structureDamageCompareMult = 1.0f;
    settings.componentMinDamagePercent = 0.1f;
    settings.componentMaxDamagePercent = 0.8f;
    settings.useDurability = true;
    settings.specialHitScreenShakeStrength = 2.0f;
    settings.specialHitScreenShakeTime = 0.5f;
    struct Case
    {
        const char* what;
        int32_t components; // durability of the one component; -1: none equipped
        int32_t damage;
        int32_t left;
        int32_t durability;
        bool broke;
    };
    // In the last row the share is still half of the 10, because it goes by the component's
    // maximum of 100 and not by its durability of 3. The component can give only 3 of those 5, so
    // 10 - 3 = 7 goes on.
    const Case cases[] = {
        {"no components: all to the hull", -1, 10, 10, -1, false},
        {"half of the hit", 100, 10, 5, 95, false},
        {"a share that rounds to nothing", 100, 1, 1, 100, false},
        {"nothing at all", 100, 0, 0, 100, false},
        {"the component breaks, the rest goes on", 3, 10, 7, 0, true},
    };
    // Numbers the pilots, so every row has a player of its own name and reads only its own
    // messages.
    int32_t row = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Player* player = connectPlayer("Pilot" + std::to_string(row++), 2, 20.0f, 20.0f);
        player->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
        player->maxHealth = 100;
        Item* part = nullptr;
        if (c.components >= 0)
        {
            part = equip(*player, 1);
            part->maxDurability = 100;
            part->durability = c.components;
        }
        // Starts from another kind, so the check below sees whether the call changed it; it must
        // do so only when components took something.
        player->lastHitKind = HitKind::Health;
        EXPECT_EQ(player->damageItemsAndCrew(c.damage), c.left);
        if (part)
        {
            EXPECT_EQ(part->durability, c.durability);
        }
        EXPECT_EQ(player->lastHitKind, c.left < c.damage ? HitKind::Components : HitKind::Health);
        const std::vector<std::string> lines = linesOf(player);
        // Mere wear is silent; only a break sends the announcement and the shake, in that order.
        EXPECT_EQ(lines.size(), c.broke ? 2u : 0u);
        if (c.broke)
        {
            EXPECT_EQ(lines[0], Game::buildMessageLine(MessageType::Announcement,
                                                       makeLocKey("ItemBroke", "%s", "Item1"), 1, 0, -1, -1));
            EXPECT_EQ(lines[1], "shake 2.0 0.5");
        }
    }
}

TEST_F(SentientDamageTest, HealthChangesSpareTheDeadAndPlanets)
{
    Creature* c = creature(nullptr);
    c->maxHealth = 50;
    c->health = 45;
    // 45 + 10 stops at the maximum of 50, and the answer is the 5 really gained.
    EXPECT_EQ(c->changeHealth(10, c, false), 5);
    EXPECT_EQ(c->health, 50);
    EXPECT_EQ(c->changeHealth(-60, c, false), -60) << "the Entity's answer: the requested loss";
    EXPECT_TRUE(c->isDead());
    EXPECT_EQ(c->changeHealth(20, c, false), 0) << "the dead are not healed";
    EXPECT_EQ(c->health, 0);
    // Alive and with room for 40 more, so the refusal that follows can only come from the planet
    // flag.
    c->health = 10;
    c->planet = true;
    EXPECT_EQ(c->changeHealth(20, c, false), 0);
}

TEST_F(SentientDamageTest, AHitTellsTheEffectsAndALowCreatureGetsALowHealthEffect)
{
    // Half of a maximum of 100 puts the limit at 50: the rows with 80 lie above it and those with
    // 40 below.
    settings.lowHealthStatusEffectMult = 0.5f;
    settings.lowHealthStatusEffectName = {"EffectPanic"};
    struct Case
    {
        int32_t health;
        bool overTime;
        bool reactive;
        bool planet;
        std::vector<std::string> log;
    };
    const std::string hit = "simple " + std::to_string(SimpleEvent::Hit);
    const std::string overTime = "simple " + std::to_string(SimpleEvent::DamageOverTime);
    // The low rows are reactive because that keeps the hit event out of the log, leaving the low
    // health effect alone to be seen.
    const Case cases[] = {
        {80, false, false, false, {hit}},
        {80, true, false, false, {overTime}},
        {80, false, true, false, {}},
        {40, false, true, false, {"effect EffectPanic 1"}},
        {40, false, true, true, {}},
    };
    for (const Case& k : cases)
    {
        Creature* c = creature(nullptr);
        c->maxHealth = 100;
        c->health = k.health;
        c->planet = k.planet;
        c->onDamaged(5, nullptr, k.overTime, k.reactive, false, false, false, false);
        EXPECT_EQ(c->log, k.log) << k.health << " over time " << k.overTime << " reactive " << k.reactive;
    }
}

// The fixed order of a death: the covenant's lifestone, the skill use stopped, the body no longer
// solid when the effects and equipment hear "WhenKilled", and then every attacker on the list as
// it stood hears "EnemyKilled", even when the first one to hear empties the list.
TEST_F(SentientDamageTest, ADeathRunsItsStepsInTheirFixedOrder)
{
    Creature* victim = creature(nullptr, "Victim");
    // The covenant writes into the victim's own log, so a single list shows the order of its step
    // among the victim's.
    auto* side = new testing_support::LoggingCovenant(victim->log);
    game->addCovenant(side);
    victim->covenantIndex = side->covenantIndex;
    Creature* first = creature(nullptr, "First");
    Creature* second = creature(nullptr, "Second");
    victim->attackers = {SafePointer(first), SafePointer(second)};
    first->forgetOnHearing = victim;
    // Without this handler the two attackers would record nothing when they hear the event.
    findListenerType("Sentient")->addHandler(Sentient::eventType(CreatureEvent::EnemyKilled),
                                             static_cast<EventHandler>(&Creature::recordEvent));
    // Gives the death a skill use to stop; the SkillFinished entry and the absence of a UseSkill
    // event show that it did.
    victim->startSkillUse(nullptr, 2.0f, nullptr, false, 0, true);

    victim->die(first);
    const std::string finished = "simple " + std::to_string(SimpleEvent::SkillFinished);
    EXPECT_EQ(victim->log, (std::vector<std::string>{"lifestone pays for Victim", finished, "dispatch WhenKilled"}));
    EXPECT_EQ(game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseSkill), victim), nullptr);
    EXPECT_EQ(first->log, std::vector<std::string>{"heard EnemyKilled about Victim"});
    EXPECT_EQ(second->log, std::vector<std::string>{"heard EnemyKilled about Victim"});
}

// The damage list: 1-4 physical, the items' damage in the first phase, the strength factor and
// the effects' percentages in the second, the debug flag's 100000 last.
TEST_F(SentientDamageTest, TheDamageListGathersItsPhasesInOrder)
{
    Creature* c = creature("ClassTest");
    setAttributes(*c);
    c->updateStats(false); // Strength 14: a factor of 1 + 0.35
    Item* gun = equip(*c, 0);
    gun->minDamage[DamageType::Fire] = 2;
    gun->maxDamage[DamageType::Fire] = 6;
    StatusEffect& effect = attachEffect(*c);
    effect.damageMult[DamageType::Fire] = 1.0f;
    effect.statChange.set(CharacterStat::MinDamage, 1);
    effect.statChange.set(CharacterStat::MaxDamage, 2);

    DamageList damage;
    c->addDamageBonuses(nullptr, nullptr, damage);
    // Two entries, physical and fire: bonuses to a type already present go into its entry.
    ASSERT_EQ(damage.size(), 2);
    // Physical (1 + 1) to (4 + 2), x 1.35; Fire 2 to 6, x 2.
    EXPECT_EQ(damage.getPhysicalRange().min, 2);
    // The products 2.7 and 8.1 lose their fraction, giving 2 and 8.
    EXPECT_EQ(damage.getPhysicalRange().max, 8);
    // Fire gets the effect's doubling but not the strength factor, which would have made more than
    // 4 of it.
    EXPECT_EQ(damage.find(DamageType::Fire)->getRange().min, 4);
    EXPECT_EQ(damage.find(DamageType::Fire)->getRange().max, 12);

    c->flags |= EntityFlags::DebugDamage;
    DamageList debug;
    // The flag's amount comes after the factors: 2 + 100000 is exact, where an earlier addition
    // would have been multiplied by 1.35.
    c->addDamageBonuses(nullptr, nullptr, debug);
    EXPECT_EQ(debug.getPhysicalRange().min, 100002);
}
} // namespace
