/*
 * Checks the price, cost and reward rules of GameSettings against results worked out by hand. Each
 * test fills in a few tunables on the fixture's own settings object, calls the rule and compares
 * the result, often exactly, so the direction of rounding is tested along with the formula.
 * GoogleTest builds a new fixture for each test, so values set in one do not reach the next, but
 * within a test later expectations build on earlier assignments. Escalation, a small surcharge
 * that grows with the price, is switched on by a helper where it matters. The last test also has
 * to lend its settings to a global pointer.
 */
#include "definitions/GameSettings.h"

#include "core/TimeSpan.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/model/InventoryFixtures.h"
#include "model/ItemBase.h"

#include <vector>

#include <gtest/gtest.h>

namespace
{
// Settings made in memory, each test setting only the tunables its rule reads.
class GameSettingsEconomyTest : public ::testing::Test
{
protected:
    // An escalation of 0.5 per 1000: 1 + (x / 1000 + 1) x 0.5 x 0.0005.
    void useEscalation()
    {
        // The multiplier is 1 when the interval is 0, so both values are needed before prices
        // move. At a price of 100 the surcharge is 1.1 x 0.00025, which gives the 1.000275 used in
        // several expectations below.
        settings.intervalForPriceIncrease = 1000.0f;
        settings.priceIncreaseEachInterval = 0.5f;
    }

    GameSettings settings;
};

TEST_F(GameSettingsEconomyTest, PriceIncreaseMultiplier)
{
    useEscalation();
    // Exact float results are compared here, so even a reordering of the arithmetic that changes
    // the last bit can fail the test.
    EXPECT_EQ(settings.priceIncreaseMultiplier(1000.0f), 1.00049996f);
    EXPECT_EQ(settings.priceIncreaseMultiplier(100.0f), 1.00027502f);
    // By the formula alone a price of 0 would still give 1.00025. The expected 1 shows that prices
    // of zero and below skip the escalation.
    EXPECT_EQ(settings.priceIncreaseMultiplier(0.0f), 1.0f);
    EXPECT_EQ(settings.priceIncreaseMultiplier(-5.0f), 1.0f);
    // An interval of 0 turns escalation off instead of dividing by zero.
    settings.intervalForPriceIncrease = 0.0f;
    EXPECT_EQ(settings.priceIncreaseMultiplier(1000.0f), 1.0f);
}

TEST_F(GameSettingsEconomyTest, TradingPercentsFallToTheirMinimum)
{
    // One threshold serves all three percentages, although it carries the name of the selling one.
    // Each falls in a straight line from its maximum at price 0 to its minimum at 1000.
    settings.minSellPercentPrice = 1000;
    settings.minSellPercent = 0.25f;
    settings.maxSellPercent = 0.75f;
    settings.minRepairCostPercent = 0.1f;
    settings.maxRepairCostPercent = 0.3f;
    settings.minIdentifyCostPercent = 0.02f;
    settings.maxIdentifyCostPercent = 0.06f;
    struct Case
    {
        int32_t price;
        float sell, repair, identify;
    };
    // At 500, halfway to the threshold, selling gives 0.75 - 0.5 x 0.5 = 0.5. The rows 999 and
    // 1000 pin the end of the slope, and 5000 shows that the percentage does not sink below the
    // minimum.
    const Case cases[] = {
        {0, 0.75f, 0.3f, 0.06f},
        {500, 0.5f, 0.2f, 0.04f},
        {999, 0.2505f, 0.1002f, 0.02004f},
        {1000, 0.25f, 0.1f, 0.02f},
        {5000, 0.25f, 0.1f, 0.02f},
    };
    for (const Case& c : cases)
    {
        // Interpolated values carry rounding error, so these comparisons allow a few units in the
        // last place. The printed price tells which row failed.
        EXPECT_FLOAT_EQ(settings.sellPercent(c.price), c.sell) << c.price;
        EXPECT_FLOAT_EQ(settings.repairCostPercent(c.price), c.repair) << c.price;
        EXPECT_FLOAT_EQ(settings.identifyCostPercent(c.price), c.identify) << c.price;
    }
    // Without a threshold every price is at or above it.
    settings.minSellPercentPrice = 0;
    EXPECT_EQ(settings.sellPercent(0), 0.25f);
    // A negative price lies below even a threshold of 0 and gets the maximum, so the threshold
    // test has to come before any division by it.
    EXPECT_EQ(settings.sellPercent(-10), 0.75f);
}

TEST_F(GameSettingsEconomyTest, RepairCost)
{
    useEscalation();
    // Each missing point costs 2, so going from 100 to 150 costs 50 x 2 = 100 before escalation.
    settings.valueEachPoint[ItemAttribute::StructureRepair] = 2.0f;
    EXPECT_EQ(settings.repairCost(100, 100), 0);
    EXPECT_EQ(settings.repairCost(150, 100), 100); // 100 x 1.000275, floored
    EXPECT_EQ(settings.repairCost(600, 100), 1000); // 1000 x 1.0005 is 1000.49994 in floats
    // A current value above the maximum counts as nothing to repair and must not produce a
    // negative cost.
    EXPECT_EQ(settings.repairCost(100, 150), 0);
}

// An item worth `price` per piece that still has to be identified.
struct UnidentifiedItem : ItemBase
{
    UnidentifiedItem(int32_t piecePrice, int32_t stack)
    {
        // The value is stored per piece, so the price of the whole stack is this times the stack
        // count: 300 with 2 pieces gives the 600 used below.
        cachedValue = piecePrice;
        maxStack = 10;
        stackCount = stack;
        needToIdentify = true;
    }
};

class IdentifyCostTest : public GameSettingsEconomyTest
{
protected:
    // Both sets of percentages are needed because the identify cost multiplies the identify
    // percentage by the sell percentage, each looked up at the item's stack price.
    void SetUp() override
    {
        settings.minSellPercentPrice = 1000;
        settings.minSellPercent = 0.25f;
        settings.maxSellPercent = 0.75f;
        settings.minIdentifyCostPercent = 0.02f;
        settings.maxIdentifyCostPercent = 0.06f;
    }
};

TEST_F(IdentifyCostTest, OneItemPaysOnItsStackPrice)
{
    UnidentifiedItem cheap(1000, 1);
    EXPECT_EQ(settings.identifyCost(&cheap), 5); // 0.02 x 1000 x 0.25
    UnidentifiedItem stack(300, 2);
    // The stack price of 600 is six tenths of the way to the threshold: 0.06 - 0.04 x 0.6 = 0.036
    // and 0.75 - 0.5 x 0.6 = 0.45. Looking the percentages up at the piece price of 300 would give
    // a different sum.
    EXPECT_EQ(settings.identifyCost(&stack), 10); // 0.036 x 600 x 0.45 is 9.72
    stack.identified = true;
    EXPECT_EQ(settings.identifyCost(&stack), 0);
    // A plain item that never asked to be identified is free whatever its value, and so is a
    // missing item.
    ItemBase plain;
    plain.cachedValue = 1000;
    EXPECT_EQ(settings.identifyCost(&plain), 0);
    EXPECT_EQ(settings.identifyCost(nullptr), 0);
}

TEST_F(IdentifyCostTest, AllCountsTheCarriedGroupsThatAreNotExcluded)
{
    testing_support::TestInventory inventory;
    // The loop relies on the group indices running without gaps from Main to Stash. Groups get
    // their size before anything is placed in them.
    for (int32_t g = InventoryGroupIndex::Main; g <= InventoryGroupIndex::Stash; ++g)
        inventory.setGroupSize(g, 4);
    // Placed silently: the placement rules are not what this test is about.
    inventory.placeItem(0, InventoryGroupIndex::Main, new UnidentifiedItem(1000, 1), 0, true);
    inventory.placeItem(3, InventoryGroupIndex::Bag4, new UnidentifiedItem(300, 2), 0, true);
    inventory.placeItem(1, InventoryGroupIndex::Bag2, new UnidentifiedItem(1000, 1), 0, true);
    inventory.getGroup(InventoryGroupIndex::Bag2)->foreignItems = true; // shows another object's items
    inventory.placeItem(0, InventoryGroupIndex::Stash, new UnidentifiedItem(1000, 1), 0, true);
    // Main adds 5 and Bag4 adds 10. The items in Bag2 and in the stash would add 5 each, so a
    // result of 20 or 25 means that a group was wrongly counted.
    EXPECT_EQ(settings.identifyAllCost(&inventory), 15);
    EXPECT_EQ(settings.identifyAllCost(nullptr), 0);
    inventory.getGroup(InventoryGroupIndex::Bag2)->foreignItems = false; // so the inventory deletes it
}

TEST_F(GameSettingsEconomyTest, OrderCostsByLevel)
{
    settings.orderNewItemBaseCost = 100.0f;
    settings.orderNewItemPerLevelCost = 10.5f;
    settings.orderNewGoodsItemBaseCost = 40.0f;
    settings.orderNewGoodsItemPerLevelCost = 0.25f;
    settings.orderNewCrewBaseCost = 7.0f;
    settings.orderNewCrewPerLevelCost = 3.0f;
    settings.alternativeWeightBase = 1.5f;
    settings.alternativeWeightPerLevel = 0.5f;
    settings.planetKnowledgeValueBase = 2.5f;
    settings.planetKnowledgeValuePerLevel = 0.25f;
    settings.mineralsPerFreighterBase = 10.0f;
    settings.mineralsPerFreighterPerLevel = 2.5f;
    settings.moneyPerCruiseLinerBase = 5.0f;
    settings.moneyPerCruiseLinerPerLevel = 0.75f;
    // Level 1 pays the base alone, since the per-level part is multiplied by the level minus 1,
    // and lower levels are treated as 1. Level 3 pays 100 + 2 x 10.5 = 121.
    EXPECT_EQ(settings.orderNewItemCost(1), 100);
    EXPECT_EQ(settings.orderNewItemCost(-2), 100);
    EXPECT_EQ(settings.orderNewItemCost(3), 121);
    EXPECT_EQ(settings.orderNewGoodsItemCost(3), 41); // ceil(40.5)
    EXPECT_EQ(settings.orderNewCrewCost(4), 16);
    // The weights 1.5 and 2.5 become 2 and 3. Rounding halves to the even number would turn 2.5
    // into 2 and fail the second line.
    EXPECT_EQ(settings.alternativeWeight(1), 2);
    EXPECT_EQ(settings.alternativeWeight(3), 3);
    // Knowledge values stay fractional, unlike the costs around them. Level 0 is raised to 1 and
    // so gets the plain base.
    EXPECT_EQ(settings.planetKnowledgeValue(0), 2.5f);
    EXPECT_EQ(settings.planetKnowledgeValue(3), 3.0f);
    EXPECT_EQ(settings.mineralsPerFreighter(2), 12); // floor(12.5)
    EXPECT_EQ(settings.moneyPerCruiseLiner(3), 6);   // floor(6.5)
}

TEST_F(GameSettingsEconomyTest, CustomOrderCostIsCappedByTheVendor)
{
    settings.customOrderCostBase = 10.0f;
    settings.customOrderCostPerLevel = 1.0f;
    settings.customOrderVendorLevelBoost = 3;
    // The vendor's level 5 plus the boost of 3 caps the order at level 8, which costs 10 + 7 x 1 =
    // 17. An order at level 4 is below the cap and pays for its own level.
    EXPECT_EQ(settings.customOrderCost(20, 5), 17); // as level 8
    EXPECT_EQ(settings.customOrderCost(8, 5), 17);
    EXPECT_EQ(settings.customOrderCost(4, 5), 13);
}

TEST_F(GameSettingsEconomyTest, SearchesAreEscalated)
{
    useEscalation();
    settings.searchForItemPriceBase = 1000.0f;
    settings.searchForEnemyPriceBase = 50.0f;
    settings.searchForEnemyPricePerLevel = 50.0f;
    // The escalated price is about 1000.5 and is rounded up. The same amount is rounded down to
    // 1000 in the repair test, so the two rules must not share one rounding step.
    EXPECT_EQ(settings.searchForItemPrice(7), 1001);
    EXPECT_EQ(settings.searchForEnemyPrice(2), 101); // 100 x 1.000275
    // Level 1 costs 50 x 1.0002625, just over 50.01, and rounding up makes even that small
    // surcharge a whole unit.
    EXPECT_EQ(settings.searchForEnemyPrice(1), 51);
}

TEST_F(GameSettingsEconomyTest, EnhanceItemCost)
{
    settings.enhanceItemCostMultPerRarity = 0.5f;
    // The price is multiplied by 1 + rarity x 0.5, so rarity 3 gives 100 x 2.5 and rarity 0 leaves
    // the price as it is.
    EXPECT_EQ(settings.enhanceItemCost(100, 3), 250);
    EXPECT_EQ(settings.enhanceItemCost(101, 0), 101);
    EXPECT_EQ(settings.enhanceItemCost(3, 1), 5); // ceil(4.5)
}

TEST_F(GameSettingsEconomyTest, OrderBombCostByRelation)
{
    settings.orderBombBaseCost = 100.0f;
    settings.orderBombPerLevelCost = 20.0f;
    settings.orderBombEnemyCostMult = 2.0f;
    settings.orderBombAllyCostMult = 0.5f;
    // The factor runs in two straight pieces that meet at 1 for a neutral relation of 50: from 2
    // down to 1 below it, and from 1 down to 0.5 above it. A relation of 25 gives 1.5 and 75 gives
    // 0.75.
    const std::pair<float, int32_t> cases[] = {{0.0f, 200}, {25.0f, 150}, {50.0f, 100}, {75.0f, 75}, {100.0f, 50}};
    for (const auto& [relation, cost] : cases)
        EXPECT_EQ(settings.orderBombCost(1, relation), cost) << relation;
    EXPECT_EQ(settings.orderBombCost(3, 50.0f), 140);
}

TEST_F(GameSettingsEconomyTest, HireSpyCosts)
{
    // The Quick rate is set far too high on purpose: if a hire rule read it, the expected costs
    // would be missed by a factor of 100.
    settings.rumorCostPerLevel[RumorPlanning::Quick] = 1000.0f; // never the spy's rate
    settings.rumorCostPerLevel[RumorPlanning::WellCrafted] = 10.0f;
    settings.propagandaCostPerLevel[RumorPlanning::WellCrafted] = 20.0f;
    settings.espionageCostPerLevel[RumorPlanning::WellCrafted] = 30.0f;
    settings.sabotageCostPerLevel[RumorPlanning::WellCrafted] = 40.0f;
    settings.hireSpyPositiveRumorCostMult = 1.5f;
    settings.hireSpyNegativeRumorCostMult = 2.0f;
    settings.hireSpyPropagandaCostMult = 1.0f;
    settings.hireSpyEspionageCostMult = 1.0f;
    settings.hireSpySabotageCostMult = 1.0f;
    settings.hireSpyEnemyCostMult = 2.0f;
    settings.hireSpyAllyCostMult = 0.5f;
    EXPECT_EQ(settings.hireSpyPositiveRumorCost(10, 50.0f), 150);
    EXPECT_EQ(settings.hireSpyPositiveRumorCost(10, 0.0f), 300);
    // The base is 10 x 10 = 100, doubled for a negative rumor and halved for a full ally, which
    // brings it back to 100.
    EXPECT_EQ(settings.hireSpyNegativeRumorCost(10, 100.0f), 100);
    EXPECT_EQ(settings.hireSpyPropagandaCost(10, 50.0f), 200);
    EXPECT_EQ(settings.hireSpyEspionageCost(10, 50.0f), 300);
    EXPECT_EQ(settings.hireSpySabotageCost(10, 50.0f), 400);
    // The escalated base is rounded up before the hire factor: 100.0275 counts as 101.
    useEscalation();
    settings.hireSpyPositiveRumorCostMult = 1.0f;
    EXPECT_EQ(settings.hireSpyPositiveRumorCost(10, 50.0f), 101);
}

TEST_F(GameSettingsEconomyTest, CeasefireCost)
{
    settings.ceasefireCostBase = 100.0f;
    settings.ceasefireCostPerLevel = 10.0f;
    settings.ceasefireHateMult = 1.0f;
    EXPECT_EQ(settings.ceasefireCost(1, 50.0f), 100);
    // Relations above neutral bring no discount, so 80 costs the same as 50. Below neutral the
    // surcharge grows in a straight line to its full size at 0.
    EXPECT_EQ(settings.ceasefireCost(1, 80.0f), 100);
    EXPECT_EQ(settings.ceasefireCost(1, 0.0f), 200);
    EXPECT_EQ(settings.ceasefireCost(1, 25.0f), 150);
    EXPECT_EQ(settings.ceasefireCost(3, 50.0f), 120);
    settings.ceasefireHateMult = -1.0f;
    // A multiplier of -1 halves the cost at relation 0. Simply adding it to 1 would make the
    // ceasefire free, so negative values need their own treatment.
    EXPECT_EQ(settings.ceasefireCost(1, 0.0f), 50);
    EXPECT_EQ(settings.ceasefireCost(1, 50.0f), 100);
}

TEST_F(GameSettingsEconomyTest, JumpGatePrice)
{
    settings.jumpGatePriceBase = 100.0f;
    settings.jumpGatePriceMultHate = 3.0f;
    settings.jumpGatePriceMultNeutral = 2.0f;
    settings.jumpGatePriceMultLove = 1.0f;
    EXPECT_EQ(settings.jumpGatePrice(1, 50.0f, 1), 200.0f); // the upper piece, at Neutral
    EXPECT_EQ(settings.jumpGatePrice(1, 0.0f, 1), 300.0f);
    EXPECT_EQ(settings.jumpGatePrice(1, 25.0f, 1), 250.0f);
    EXPECT_EQ(settings.jumpGatePrice(1, 75.0f, 1), 150.0f);
    // The last argument divides the price, and 0 is treated as 1 to avoid a division by zero.
    EXPECT_EQ(settings.jumpGatePrice(1, 100.0f, 2), 50.0f);
    EXPECT_EQ(settings.jumpGatePrice(1, 100.0f, 0), 100.0f);
    useEscalation();
    // Escalation follows the division: 200 / 2 = 100 is multiplied by 1.000275. Escalating 200
    // first and halving afterwards would give about 100.03.
    EXPECT_EQ(settings.jumpGatePrice(1, 50.0f, 2), 100.027504f); // not rounded
}

TEST_F(GameSettingsEconomyTest, CovertActionCosts)
{
    // The three entries stand in the order Quick, Planned, WellCrafted. All twelve rates differ,
    // so reading a wrong table or index changes the result: Planned propaganda away from the
    // planet is 5 x 10 x 3 = 150.
    settings.rumorCostPerLevel = {1.0f, 2.0f, 3.0f};
    settings.propagandaCostPerLevel = {4.0f, 5.0f, 6.0f};
    settings.espionageCostPerLevel = {7.0f, 8.0f, 9.0f};
    settings.sabotageCostPerLevel = {10.0f, 11.0f, 12.0f};
    settings.rumorNotAtPlanetCostMult = 2.0f;
    settings.propagandaNotAtPlanetCostMult = 3.0f;
    settings.espionageNotAtPlanetCostMult = 4.0f;
    settings.sabotageNotAtPlanetCostMult = 5.0f;
    EXPECT_EQ(settings.rumorCost(RumorPlanning::Quick, 10, true), 10);
    EXPECT_EQ(settings.rumorCost(RumorPlanning::Quick, 10, false), 20);
    EXPECT_EQ(settings.propagandaCost(RumorPlanning::Planned, 10, false), 150);
    EXPECT_EQ(settings.espionageCost(RumorPlanning::WellCrafted, 10, true), 90);
    EXPECT_EQ(settings.sabotageCost(RumorPlanning::WellCrafted, 10, false), 600);
    // An index just past the table or below it costs 0, and the table must not be read for it.
    EXPECT_EQ(settings.rumorCost(RumorPlanning::Count, 10, true), 0);
    EXPECT_EQ(settings.sabotageCost(-1, 10, true), 0);
    useEscalation();
    EXPECT_EQ(settings.rumorCost(RumorPlanning::Planned, 50, true), 101);

    settings.rumorNotAtPlanetChanceMult = 0.5f;
    settings.propagandaNotAtPlanetChanceMult = 0.25f;
    settings.espionageNotAtPlanetChanceMult = 2.0f;
    settings.sabotageNotAtPlanetChanceMult = 0.0f;
    EXPECT_EQ(settings.rumorNotAtPlanetChance(0.8f), 0.4f);
    EXPECT_EQ(settings.propagandaNotAtPlanetChance(0.8f), 0.2f);
    EXPECT_EQ(settings.espionageNotAtPlanetChance(0.25f), 0.5f);
    EXPECT_EQ(settings.sabotageNotAtPlanetChance(0.8f), 0.0f);
}

TEST_F(GameSettingsEconomyTest, TradeRouteValueGrowsToItsCap)
{
    auto& small = settings.tradeRoutes[TradeRoute::Small];
    small.start = -100.0f;
    small.maxPercent = 0.5f;
    small.increasePerHour = 50.0f;
    // The value is start plus hours times growth, limited to half of the 1000 passed in. After 3.5
    // hours it is -100 + 175 = 75, and after a day the 1100 is cut to 500.
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(), TradeRoute::Small, 1000), -100);
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(0, 2, 0, 0.0f), TradeRoute::Small, 1000), 0);
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(0, 3, 30, 0.0f), TradeRoute::Small, 1000), 75);
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(1, 0, 0, 0.0f), TradeRoute::Small, 1000), 500);
    // 36 seconds are 0.01 hours and add 0.5. Adding a half and rounding down gives -99, while
    // std::round would go away from zero to -100.
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(0, 0, 0, 36.0f), TradeRoute::Small, 1000), -99); // -99.5 goes up
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(), TradeRoute::Count, 1000), 0);
    small.start = -100.5f;
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(), TradeRoute::Small, 1000), -100); // halves go up
    // Kinds have their own records.
    EXPECT_EQ(settings.tradeRouteValue(TimeSpan(1, 0, 0, 0.0f), TradeRoute::Huge, 1000), 0);
}

TEST_F(GameSettingsEconomyTest, TradeRouteStartCost)
{
    auto& tiny = settings.tradeRoutes[TradeRoute::Tiny];
    tiny.start = -100.0f;
    tiny.increasePerHour = 50.0f;
    settings.taxPeriod = 600.0f;
    // Growing by 50 an hour, the route needs 2 hours to climb from -100 to 0.
    EXPECT_EQ(settings.tradeRouteStartCost(TradeRoute::Tiny), 600);
    // Without growth the route would never reach zero, so the cost is 0 rather than a division by
    // zero. A tax period of 0 and an invalid kind give the same result.
    tiny.increasePerHour = 0.0f;
    EXPECT_EQ(settings.tradeRouteStartCost(TradeRoute::Tiny), 0);
    tiny.increasePerHour = 50.0f;
    settings.taxPeriod = 0.0f;
    EXPECT_EQ(settings.tradeRouteStartCost(TradeRoute::Tiny), 0);
    EXPECT_EQ(settings.tradeRouteStartCost(-1), 0);
}

TEST_F(GameSettingsEconomyTest, TaxesDonationsAndVictoryPoints)
{
    settings.baseXpNeededEachLevel = 100.0f;
    settings.maxLevel = 10;
    // Eleven entries cover the indices 0 to 10 for a maximum level of 10. The first level takes
    // 100 and the second 150, so the running totals are 100 and 250.
    settings.xpMultEachLevel.assign(11, 1.5f);
    settings.xpMultEachLevel[0] = 1.0f;
    settings.taxMult = 10.5f;
    // The tax counts the totals that the amount exceeds: 251 passes both and pays 2 x 10.5 = 21.
    // Exactly 250 passes only the first and pays 10.5, rounded down.
    EXPECT_EQ(settings.taxesForAmount(251), 21);
    EXPECT_EQ(settings.taxesForAmount(250), 10);
    EXPECT_EQ(settings.taxesForAmount(50), 0);

    settings.minMoneyBase = 10.0f;
    settings.maxMoneyBase = 30.0f;
    settings.minMoneyPerLevel = 2.0f;
    settings.maxMoneyPerLevel = 4.0f;
    settings.moneyChance = 0.5f;
    settings.donationMult = 1.25f;
    // Average money at level 1 is (10 + 30) / 2 x 0.5 = 10, and the donation is 1.25 times that.
    EXPECT_EQ(settings.donationAmount(1), 13); // ceil(12.5)
    settings.economicPointsNeededForWin = 3.0f;
    // At level 5 the range is 18 to 46, so the average is 32 x 0.5 = 16, and 16 x 3 x 2 = 96.
    EXPECT_EQ(settings.economicPointsForWin(5, 2.0f), 96.0f);

    settings.economicPointsNeededForLoss = 2.0f;
    settings.cloneCostBase = 100.0f;
    settings.cloneCostPerLevel = 10.0f;
    // The clone cost is taken one level above the argument: 0 gives 2 x (100 + 10) = 220, and -1
    // leaves only the base.
    EXPECT_EQ(settings.economicPointsForLoss(0), 220.0f);
    EXPECT_EQ(settings.economicPointsForLoss(4), 300.0f);
    EXPECT_EQ(settings.economicPointsForLoss(-1), 200.0f);

    settings.fearPointsNeededForWin = 40.0f;
    settings.legendPointsNeededForWin = 25.0f;
    EXPECT_EQ(settings.fearPointsForWin(1.5f), 60.0f);
    EXPECT_EQ(settings.legendPointsForWin(0.5f), 12.5f);
}

TEST_F(GameSettingsEconomyTest, SplitMoneyUsesTheSettings)
{
    settings.copperToSilverConversion = 100;
    settings.silverToGoldConversion = 100;
    GameSettings* previous = g_gameSettings;
    // splitMoney takes no settings argument and reads the global pointer. It is put back before
    // the expectations, because this fixture's settings die with the test and must not stay
    // reachable.
    g_gameSettings = &settings;
    const MoneySplit split = splitMoney(12345);
    g_gameSettings = previous;
    EXPECT_EQ(split.gold, 1);
    EXPECT_EQ(split.silver, 23);
    EXPECT_EQ(split.copper, 45);
}
}
