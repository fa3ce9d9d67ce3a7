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
        item->durabilityTiedToStat = CharacterStat::ArmorPlating;
        item->maxDurability = 100;
        item->durability = durability;
        return item;
    }
};

// One component of maximum 100 against a structure of 1 x 100: the components take half a hit,
// within the bounds.
// The fixed order of a death: the covenant's lifestone, the skill use stopped, the body no longer
// solid when the effects and equipment hear "WhenKilled", and then every attacker on the list as
// it stood hears "EnemyKilled", even when the first one to hear empties the list.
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
    ASSERT_EQ(damage.size(), 2);
    // Physical (1 + 1) to (4 + 2), x 1.35; Fire 2 to 6, x 2.
    EXPECT_EQ(damage.getPhysicalRange().min, 2);
    EXPECT_EQ(damage.getPhysicalRange().max, 8);
    EXPECT_EQ(damage.find(DamageType::Fire)->getRange().min, 4);
    EXPECT_EQ(damage.find(DamageType::Fire)->getRange().max, 12);

    c->flags |= EntityFlags::DebugDamage;
    DamageList debug;
    c->addDamageBonuses(nullptr, nullptr, debug);
    EXPECT_EQ(debug.getPhysicalRange().min, 100002);
}
} // namespace
