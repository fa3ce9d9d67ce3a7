// Item value, prices, what vendors pay, repairs, crew pay, the vendor services and guard values.
// Every expected number is worked out by hand from the weights below.
#include "core/Database.h"
#include "tests/model/InventoryFixtures.h"
#include "tests/model/ModelDatabaseFixture.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using testing_support::TestItem;

// Keepsake sets ValueMult 3 and ArmorBase 10 yet is expected at 50, so a term that slips past
// OnlyUseBaseValue would show. Gear's BaseValue equals MinSellPercentPrice, which puts it exactly
// at the selling threshold.
const char* const valueEntries = R"(
Defaults { Type Item BaseOnly 1 ItemType Other ItemRequirement None ItemTimer None DurabilityTiedToStat None
           ValueMult 1 MaxStack 1 }
Plain { Base Defaults ItemLevel 3 BaseValue 100 BaseValuePerLevel 10 }
Sword { Base Defaults ItemType HandBoth Weapon 1 Speed 2 MinDamageBase 3 MaxDamageBase 5 BaseValue 10 }
Cuirass { Base Defaults ItemType Chest ItemRequirement ArmorPlate ArmorBase 10 DefenseBase 5 }
Sack { Base Defaults ItemType Bag Size 6 BaseValue 4 }
Tonic { Base Defaults ItemType Potion MinHealthGainBase 10 MaxHealthGainBase 20 }
Keepsake { Base Defaults BaseValue 50 ValueMult 3 OnlyUseBaseValue 1 ArmorBase 10 }
Gear { Base Defaults BaseValue 1000 DurabilityBase 40 }
Cell { Base Defaults ItemType Potion MaxStack 10 BaseValue 7 }
Letter { Base Defaults ItemType QuestStart BaseValue 7 }
Crewman { Base Defaults Crew 1 ItemLevel 1 DurabilityBase 30 }
Guardian { Base Defaults ItemType Guard }
Raiders { Type MonsterArchetype XpMult 2 GuardValueMult 1.5 }
Raider { Type MonsterType Archetype Raiders Level 3 }
Warrior { Type Class }
)";

// The expected numbers below are products of these weights, so changing one means reworking the
// cases that use it.
const char* const valueSettings = R"(
ValueEachPointDps 2
ValueEachPointArmor 3
ValueEachPointDefense 4
ValueEachPointHealthGain 1
ValueEachPointBagSlot 10
ValueEachPointTwoHanded 1.5
ValueEachPointEmptySocket 1.5
ValueEachPointUnbreakable 2
ValueEachPointDurabilityMult 1
ValueEachPointRequirementsMult 1
ValueEachPointGuardLevel 10
ValueEachPointGuardLevelTax 2
ValueEachPointCrewPay 10
ValueEachPointCrewPayNumModifiersMult 0.5
ArmorValueMultPlate 2
MinSellPercentPrice 1000
MinSellPercent 0.25
MaxSellPercent 0.75
MinRepairCostPercent 0.1
MaxRepairCostPercent 0.3
CrewHappinessStart 60
CrewLeavesLevel 10
CrewUnhappinessLevel 30
CrewHealCostMult 2
GamblePriceMult 1.5
EnhanceItemCostMultPerRarity 0.5
ReducePowerLoadCostMult 0.25
IncreaseDurabilityCostMult 0.75
DifficultyMonsterLevelStartNormal 1
DifficultyMonsterLevelStartChampion 11
)";

// A world of the second difficulty (Champion).
struct ChampionWorld : WorldServices
{
    // Index 1 selects the Champion start level 11, where Normal starts at 1.
    int32_t worldDifficultyLevel() const override { return 1; }
};

// The database is rebuilt for each test, so settings changed by one test do not reach the next.
class ItemValueTest : public testing_support::ModelDatabaseFixture
{
protected:
    void SetUp() override
    {
        // With no world set, guard levels count from the Normal start.
        g_worldServices = nullptr;
        build(valueEntries, valueSettings);
    }
    // A test may have pointed this global at a world on its own stack, which is gone once the test
    // body returns.
    void TearDown() override { g_worldServices = nullptr; }

    // Builds an item from a fixed seed and its definition alone. No modifiers are added and
    // validate() is not called here, so the tests set the fields they need directly.
    std::unique_ptr<TestItem> make(const char* name)
    {
        auto item = std::make_unique<TestItem>();
        item->seed = 1;
        item->setEntry(entry(name));
        return item;
    }
};
}

TEST_F(ItemValueTest, ValuesFromTheWeightedTerms)
{
    // One pricing case: `change` adjusts a freshly made item, or the global settings, before its
    // price is first asked.
    struct Case
    {
        const char* what;
        const char* item;
        std::function<void(TestItem&)> change;
        int32_t value;
    };
    const auto none = [](TestItem&) {};
    // Bonuses start from Plain's 120. Socket weights add up rather than compound: two sockets give
    // 120 x (2 x 1.5) = 360, not 120 x 1.5 x 1.5 = 270.
    const Case cases[] = {
        {"price basis at level 3: 100 + 2 x 10", "Plain", none, 120},
        {"(10 + 2 x dps 4) x two-handed 1.5", "Sword", none, 27},
        {"plate armour 10 x 3 x 2 + defence 5 x 4", "Cuirass", none, 80},
        {"4 + 6 places x 10", "Sack", none, 64},
        {"mean health gain 15 x 1", "Tonic", none, 15},
        {"the basis alone, without ValueMult", "Keepsake", none, 50},
        {"two empty sockets x 1.5 each", "Plain", [](TestItem& i) { i.emptySockets = 2; }, 360},
        {"unbreakable x 2", "Plain", [](TestItem& i) { i.unbreakable = true; }, 240},
        {"durability +50 % x (1 + 0.5)", "Plain", [](TestItem& i) { i.durabilityMult = 0.5f; }, 180},
        {"requirements halved x (1 + 0.5)", "Plain", [](TestItem& i) { i.requirementsMult = 0.5f; }, 180},
        {"power load rolled to half the bonus x 2", "Plain",
         [](TestItem& i) {
             // Plain has no power load of its own, so both sides of the ratio are set: 8 / 4 = 2,
             // and 120 x 2 = 240.
             i.statBonuses.set(CharacterStat::PowerLoad, 8);
             i.powerLoad = 4;
         },
         240},
        {"only NoBuy", "Plain", [](TestItem& i) { i.noBuy = true; }, 120},
        {"NoBuy and NoSell", "Plain",
         [](TestItem& i) {
             // It takes both flags to make the item worthless; the case above shows that noBuy
             // alone leaves the 120.
             i.noBuy = true;
             i.noSell = true;
         },
         0},
        {"NoDrop", "Plain", [](TestItem& i) { i.noDrop = true; }, 0},
        {"boarding", "Plain", [](TestItem& i) { i.boarding = true; }, 0},
        {"broken for good", "Plain", [](TestItem& i) { i.permanentlyBroken = true; }, 0},
        // 120 x (1 + (0.12 + 1) x 10 x 0.01) = 133.44
        {"escalated above an interval", "Plain",
         [](TestItem&) {
             g_gameSettings->intervalForPriceIncrease = 1000.0f;
             g_gameSettings->priceIncreaseEachInterval = 10.0f;
         },
         133},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The escalation case writes to the shared settings, so the interval goes back to zero,
        // which means no escalation, before each case.
        g_gameSettings->intervalForPriceIncrease = 0.0f;
        auto item = make(c.item);
        c.change(*item);
        EXPECT_EQ(item->getPrice(false), c.value);
        // With no price factor set, the price of a single item is also the value left in the
        // cache.
        EXPECT_EQ(item->cachedValue, c.value);
    }
}

TEST_F(ItemValueTest, PricesCountTheStackWhenAsked)
{
    auto cells = make("Cell");
    cells->setStackCount(5);
    EXPECT_EQ(cells->getPrice(true), 35);
    EXPECT_EQ(cells->getPrice(false), 7);
    // The factor applies to the whole stack before rounding up: 1.5 x 35 = 52.5 gives 53, whereas
    // rounding each cell first would give 5 x 11 = 55.
    cells->priceFactor = 1.5f;
    EXPECT_EQ(cells->getPrice(true), 53) << "ceil(1.5 x 35)";
    EXPECT_EQ(cells->getPrice(false), 11) << "ceil(1.5 x 7)";
    cells->cachedValue = 100;
    cells->setStackCount(4);
    EXPECT_EQ(cells->cachedValue, -1) << "a new stack count forgets the value";

    // A quest item counts its stack even though it does not stack.
    auto letters = make("Letter");
    // Written straight to the field, not through setStackCount, as Letter's MaxStack is 1. The
    // price is 3 x 7 even with the flag false.
    letters->stackCount = 3;
    EXPECT_EQ(letters->getPrice(false), 21);
    // A single item ignores the flag.
    auto plain = make("Plain");
    plain->stackCount = 3;
    EXPECT_EQ(plain->getPrice(true), 120);
}

TEST_F(ItemValueTest, SellingAndRepairingFollowTheDurability)
{
    // Worth 1000, at the threshold: a vendor pays a quarter, repairs cost a tenth.
    auto gear = make("Gear");
    ASSERT_EQ(gear->maxDurability, 40);
    gear->durability = 40;
    EXPECT_EQ(gear->getSellValue(), 250);
    EXPECT_EQ(gear->getRepairCost(), 0);
    gear->durability = 20;
    // 250 x 0.75 = 187.5, and the fraction is dropped.
    EXPECT_EQ(gear->getSellValue(), 187) << "75 % at half durability";
    EXPECT_EQ(gear->getRepairCost(), 50) << "1000 x 0.1 x 20 / 40";
    // The item is still at 20 of 40 here, so the zero comes from the crystal flag and not from
    // full durability.
    gear->crystal = true;
    EXPECT_EQ(gear->getRepairCost(), 0);
    gear->noSell = true;
    EXPECT_EQ(gear->getSellValue(), 0);

    // Below the threshold the vendor's share rises: 0.75 - 0.5 x 120 / 1000 = 0.69 of 120.
    auto plain = make("Plain");
    // 120 x 0.69 = 82.8, again rounded down.
    EXPECT_EQ(plain->getSellValue(), 82);
    EXPECT_EQ(plain->getRepairCost(), 0) << "no durability";
}

TEST_F(ItemValueTest, CrewArePaidByEgoLevelAndLeaveWhenUnhappy)
{
    auto crew = make("Crewman");
    crew->egoLevel = 4;
    // Pay depends on how many modifiers there are, so a class entry serves as well as a real
    // modifier. The first one is free: 40 x (1 + 0 x 0.5) = 40.
    crew->magicModifiers.push_back({entry("Warrior"), 0.5f});
    EXPECT_EQ(crew->getCrewPayCost(), 40) << "4 x 10";
    crew->magicModifiers.resize(3);
    EXPECT_EQ(crew->getCrewPayCost(), 80) << "x (1 + 2 x 0.5) with three modifiers";
    // Back to one modifier, so that the healing cost below starts from a pay of 40 and not 80.
    crew->magicModifiers.resize(1);
    // Healing a wounded crew member costs the heal factor on the pay, by the part missing.
    ASSERT_EQ(crew->maxDurability, 30);
    crew->durability = 15;
    EXPECT_EQ(crew->getRepairCost(), 40) << "2 x 40 x 15 / 30";

    EXPECT_FALSE(crew->isCrewUnhappy());
    // Both limits are inclusive: exactly 30 already counts as unhappy, and exactly 10 as leaving.
    crew->crewHappiness = 30.0f;
    EXPECT_TRUE(crew->isCrewUnhappy());
    EXPECT_FALSE(crew->isCrewLeaving());
    crew->crewHappiness = 10.0f;
    EXPECT_TRUE(crew->isCrewLeaving());
    // A crew member about to leave asks no pay and cannot be sold for anything.
    EXPECT_EQ(crew->getCrewPayCost(), 0);
    EXPECT_EQ(crew->getSellValue(), 0);
}

TEST_F(ItemValueTest, ServicesAreChargedOnThePrice)
{
    auto plain = make("Plain");
    // Rarity does not change the price itself, which stays 120; it only enters the enhancement
    // cost, where Uncommon counts as 2.
    plain->rarity = ItemRarity::Uncommon;
    EXPECT_EQ(plain->getGamblePrice(), 180) << "1.5 x 120";
    EXPECT_EQ(plain->getEnhanceCost(), 240) << "120 x (1 + 0.5 x 2)";
    EXPECT_EQ(plain->getReducePowerLoadCost(), 30);
    EXPECT_EQ(plain->getIncreaseDurabilityCost(), 90);
}

TEST_F(ItemValueTest, GuardsAreWorthTheirLevelInThisWorld)
{
    auto guard = make("Guardian");
    guard->setArchetype(entry("Raider"));
    ASSERT_NE(guard->archetype, nullptr);
    // Normal world: level 1 + 3; 10 x 4 x XpMult 2 x GuardValueMult 1.5.
    EXPECT_EQ(guard->getGuardLevel(), 4);
    EXPECT_EQ(guard->getPrice(false), 120);
    // Upkeep uses the tax weight, the level and XpMult, but not GuardValueMult, which would make
    // it 24.
    EXPECT_EQ(guard->getCrystalCostPerTaxPeriod(), 16) << "2 x 4 x 2";

    ChampionWorld champion;
    g_worldServices = &champion;
    // A second guard is made because the first already holds a value worked out for the Normal
    // world.
    auto tougher = make("Guardian");
    tougher->setArchetype(entry("Raider"));
    EXPECT_EQ(tougher->getGuardLevel(), 14);
    // Level 11 + 3 = 14, so 10 x 14 x 2 x 1.5 = 420.
    EXPECT_EQ(tougher->getPrice(false), 420);
    EXPECT_EQ(tougher->getCrystalCostPerTaxPeriod(), 56);
    // A broken guard costs no upkeep.
    tougher->maxDurability = 10;
    // Guardian defines no durability, and at a maximum of zero it was still charged 56 above. Only
    // zero durability with a maximum above zero counts as broken.
    tougher->durability = 0;
    EXPECT_EQ(tougher->getCrystalCostPerTaxPeriod(), 0);

    // An entry that names no creature of an archetype is worth nothing.
    auto nobody = make("Guardian");
    // Warrior is a class, not a creature, so it supplies no archetype to take a level or
    // multipliers from.
    nobody->setArchetype(entry("Warrior"));
    EXPECT_EQ(nobody->getPrice(false), 0);
    EXPECT_EQ(nobody->getCrystalCostPerTaxPeriod(), 0);
}
