// A server item over time: wear and breaking, self-repair, crew moods, the holder's combat events,
// and what the inventory sums into its owner's stats.
#include "tests/server/objects/ItemFixture.h"

#include "core/Event.h"
#include "core/LocalizationText.h"
#include "model/DamageList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::ItemFixture;
using testing_support::TestHolder;

using ItemWearTest = ItemFixture;

// Each test hands items to the fixture's holder, changes their state directly or through a call,
// and checks the returned value together with what reached the holder: durability, health, power,
// sounds, message lines and the number of stat updates. A durability of 0 is the broken state that
// several tests set by hand to show that an item then takes no wear, mends nothing, adds no stats
// and ignores combat events. Sounds and lines are taken out when read, so a later check sees only
// what came after, while the stat update count runs on through the test.
constexpr int32_t ItemWearEquipment = InventoryGroupIndex::Equipment;
constexpr int32_t ItemWearBag1 = InventoryGroupIndex::Bag1;

TEST_F(ItemWearTest, WearOnAnItemTheHolderCannotUseCountsTwiceAndBreaksIt)
{
    Item* tunic = give("Tunic", ItemWearEquipment, 1);
    ASSERT_EQ(tunic->durability, 5);
    // The refusal has to be in place before the wear is applied, because it is what doubles the
    // amount: 3 costs 6 points here, more than the 5 the tunic has.
    holder->refusedRequirement = ItemRequirement::ArmorCloth;

    // 5 - 3 - 3 falls below 1: the item breaks and nothing is left over.
    EXPECT_EQ(tunic->damageDurability(3, holder, true), 0);
    EXPECT_EQ(tunic->durability, 0);
    EXPECT_TRUE(tunic->isBroken());
    EXPECT_EQ(holder->statUpdates, 1);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"Sounds/Items/itemBroke.ogg"});
    EXPECT_EQ(takeLines(), (std::vector<std::string>{
                               message(MessageType::Announcement, makeLocKey("ItemBroke", "%s", "$$Tunic$$"), 1),
                               "shake 1.5 0.5",
                           }));
    // The return value is the wear that was not absorbed, so a broken item hands back the full 1.
    EXPECT_EQ(tunic->damageDurability(1, holder, true), 1) << "a broken item takes no more wear";
}

TEST_F(ItemWearTest, WearIsTakenUntilTheItemIsSpentAndTheRestIsReturned)
{
    struct Case
    {
        const char* what;
        int32_t amount;
        bool unbreakable;
        int32_t leftover;
        int32_t durability;
    };
    // Each row starts from a fresh tunic with 5 points. Taking 3 leaves 2 and returns nothing;
    // taking 7 uses up all 5 and returns the other 2; an unbreakable tunic keeps its 5 and returns
    // the whole 3.
    const Case cases[] = {
        {"less than it has", 3, false, 0, 2},
        {"more than it has", 7, false, 2, 0},
        {"an unbreakable item", 3, true, 3, 5},
    };
    int32_t place = 1;
    for (const Case& c : cases)
    {
        // Each case gets its own equipment place, so a tunic worn down by an earlier row is not in
        // the way of the next one.
        Item* tunic = give("Tunic", ItemWearEquipment, place++);
        tunic->unbreakable = c.unbreakable;
        EXPECT_EQ(tunic->damageDurability(c.amount, holder, true), c.leftover) << c.what;
        EXPECT_EQ(tunic->durability, c.durability) << c.what;
    }
    // With the setting off, an ordinary breakable tunic behaves like the unbreakable row: the
    // whole amount comes back.
    g_gameSettings->useDurability = false;
    Item* tunic = give("Tunic", ItemWearEquipment, place);
    EXPECT_EQ(tunic->damageDurability(3, holder, true), 3) << "durability switched off";
}

TEST_F(ItemWearTest, ACrewMemberAtItsLimitLeavesAndAnUnhappyOneStopsWorking)
{
    Item* gunner = give("Gunner", ItemWearEquipment, 10);
    gunner->crewHappiness = 35.0f;
    // The return value is the change that was applied, here the full -10, which takes 35 down to
    // 25.
    EXPECT_FLOAT_EQ(gunner->changeCrewHappiness(-10.0f, holder), -10.0f);
    EXPECT_FALSE(gunner->isWorking()) << "25 is at or below the unhappiness level of 30";
    EXPECT_EQ(takeLines(), std::vector<std::string>{
                               message(MessageType::Personal, makeLocKey("CrewUnhappy", "%s", "$$Gunner$$"))});

    // The sum would be 25 - 15 = 10, but that is low enough for the gunner to leave, so the stored
    // value ends at 0 and not at 10.
    gunner->changeCrewHappiness(-15.0f, holder);
    EXPECT_FLOAT_EQ(gunner->crewHappiness, 0.0f) << "at the leaving level the happiness drops to the minimum";
    EXPECT_EQ(takeLines(),
              std::vector<std::string>{message(MessageType::Personal, makeLocKey("CrewLeft", "%s", "$$Gunner$$"))});
    EXPECT_FLOAT_EQ(gunner->changeCrewHappiness(50.0f, holder), 0.0f) << "a crew member that left stays gone";
    // Three changes were asked for but only two stat updates are counted in all, matching the two
    // that altered the gunner's state.
    EXPECT_EQ(holder->statUpdates, 2);
}

TEST_F(ItemWearTest, SelfRepairMendsAtMostOnePointInEachPeriod)
{
    Item* tunic = give("Tunic", ItemWearEquipment, 1);
    // A chance of 1 takes the luck out of the mending roll, so only the timing of the periods
    // decides the result.
    tunic->healChance = 1.0f;
    tunic->durability = 1;
    // The first tick starts the 9.5 to 10.5 second period and mends once; 9 seconds more stay in it.
    for (int32_t step = 0; step < 19; ++step)
        tunic->update(0.5f, holder);
    EXPECT_EQ(tunic->durability, 2);
    // These four ticks bring the time since the first tick to 11 seconds. That is past the longest
    // period of 10.5 but short of two of the shortest, 19, so exactly one more point is due
    // whatever length was rolled.
    for (int32_t step = 0; step < 4; ++step)
        tunic->update(0.5f, holder);
    EXPECT_EQ(tunic->durability, 3) << "a second period began by 11 seconds";
    tunic->durability = 0;
    // Thirty seconds cover at least two full periods, so a mend that ignored the broken state
    // would show up here.
    for (int32_t step = 0; step < 60; ++step)
        tunic->update(0.5f, holder);
    EXPECT_EQ(tunic->durability, 0) << "a broken item does not mend itself";
}

TEST_F(ItemWearTest, OnlyWornAndShelvedWorkingItemsAddToTheStatSums)
{
    Item* worn = give("Tunic", ItemWearEquipment, 1);
    Item* shelved = give("Tunic", InventoryGroupIndex::Bookshelf, 0);
    // This tunic only lies in a bag and the next one is broken; neither may show up in the sums
    // below.
    give("Tunic", ItemWearBag1, 0);
    Item* broken = give("Tunic", ItemWearEquipment, 2);
    broken->durability = 0;
    // The expected value is read from the two items that count, because their bonuses are not
    // fixed numbers in this test.
    const float own = static_cast<float>(worn->statBonuses.get(CharacterStat::MaxShields) +
                                         shelved->statBonuses.get(CharacterStat::MaxShields));
    // Without a bonus above 0 the comparison below would also hold for an inventory that adds
    // nothing.
    ASSERT_GT(own, 0.0f);

    float sum = 0.0f;
    holder->getItems().sumStat(CharacterStat::MaxShields, StatPass::Base, holder, sum);
    EXPECT_FLOAT_EQ(sum, own);

    // Armour: the rolled armour plus the stat, both 4 and 0 here, with no multiplier.
    sum = 0.0f;
    // Two tunics count, each with 4 + 0, which makes 8; the bagged or the broken one would push it
    // to 12.
    holder->getItems().sumStat(CharacterStat::Armor, StatPass::Derived, holder, sum);
    EXPECT_FLOAT_EQ(sum, 8.0f);

    // Nothing about the items changes, only the holder's state, so the sum falling from a positive
    // value to 0 comes from the pod alone. The shelved tunic stops counting as well.
    holder->inEscapePod = true;
    sum = 0.0f;
    holder->getItems().sumStat(CharacterStat::MaxShields, StatPass::Base, holder, sum);
    EXPECT_FLOAT_EQ(sum, 0.0f) << "ship's equipment does not work in the escape pod";
}

TEST_F(ItemWearTest, GroupsOutsideTheInventoryAreNone)
{
    Inventory& items = holder->getItems();
    // Group 36 is the last valid index, so 37 and -1 test the first value beyond each end.
    EXPECT_EQ(items.getGroup(37), nullptr);
    EXPECT_EQ(items.getGroup(-1), nullptr);
    EXPECT_NE(items.getGroup(36), nullptr);
    // A redirected group is the one its owner gives: a player without an action shows no loot.
    ASSERT_TRUE(items.isRedirected(InventoryGroupIndex::Loot));
    EXPECT_EQ(items.getGroup(InventoryGroupIndex::Loot), nullptr);
    // Looking up an item in a group that does not exist gives null too, so callers need not check
    // the group first.
    EXPECT_EQ(items.getItemAt(99, 0), nullptr);
}

TEST_F(ItemWearTest, KillsStealLifeAndPowerForTheHolder)
{
    Item* tunic = give("Tunic", ItemWearEquipment, 1);
    tunic->lifeStealPerKill = 4.0f;
    tunic->manaStealPerKill = 3.0f;
    tunic->manaStealPerBlock = 2.0f;
    holder->health = 50;
    holder->setStat(CharacterStat::Power, 10);
    TestHolder* victim = connect<TestHolder>("Victim", 0, 11.0f, 11.0f);

    // The events as the holder raises them: the killer, then the victim; the attacker, then the
    // avoidance kind.
    Event kill;
    kill.typeName = "SuccessfulKill";
    kill.writeEntity(holder);
    kill.writeEntity(victim);
    tunic->onHolderEvent(kill, holder);
    EXPECT_EQ(holder->health, 54);
    EXPECT_EQ(holder->getStat(CharacterStat::Power), 13);

    // The order matters because power adds up: the parry must leave it at 13 before the block
    // raises it by 2 to 15. With the block first, the parry check would meet 15 and fail.
    for (const int32_t kind : {AvoidanceKind::Parry, AvoidanceKind::Block})
    {
        Event missed;
        missed.typeName = "WhenMissed";
        missed.writeEntity(victim);
        // The kind follows the attacker in the payload as a 32-bit integer, so it has to be
        // written after the entity.
        missed.payload.writeInt(32, kind);
        tunic->onHolderEvent(missed, holder);
        EXPECT_EQ(holder->getStat(CharacterStat::Power), kind == AvoidanceKind::Block ? 15 : 13)
            << "power comes back on a block only";
    }

    // The same kill that gave 4 health above is sent again, so only the broken state can keep the
    // health at 54.
    tunic->durability = 0;
    tunic->onHolderEvent(kill, holder);
    EXPECT_EQ(holder->health, 54) << "a broken item does nothing";
}
} // namespace
