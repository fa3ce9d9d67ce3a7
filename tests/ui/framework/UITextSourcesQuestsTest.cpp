// The quest, vendor-service and espionage text sources over the fake client state, with golden
// texts written out by hand: tokens with their parameter blocks ("$$Key~<a@@b@@>~$$"), colour
// codes ("^c001" red, "^c145" pops) and the clock form of durations.
#include "tests/ui/framework/UIGameFixture.h"

#include "core/LocalizationText.h"
#include "definitions/CovenantDefinition.h"
#include "model/MoneyText.h"

#include <gtest/gtest.h>

namespace
{
using namespace ui_testing;
using namespace UITextSource;

class UIQuestTextsTest : public UIGameFixture
{
protected:
    UIQuestTextsTest()
    {
        addSectorCovenants();
        addGameQuest("DeliverQuest", 3);
        addGameQuest("LeaderQuest", 4);
    }
    std::string textOf(int32_t id, int32_t intParam = -1, const std::string& keys = "")
    {
        return widget(keys)->textFromSource(id, intParam, "");
    }
    // The targeted vendor of a covenant at a level.
    FakeTarget& vendorOf(int32_t covenantIndex, int32_t level)
    {
        FakeTarget& vendor = aimAt("ShopVendor");
        vendor.covenantIndex = covenantIndex;
        vendor.level = level;
        return vendor;
    }
};

TEST_F(UIQuestTextsTest, TheQuestLogReadsTheSlots)
{
    EXPECT_EQ(textOf(UITextSource::QuestText), "") << "no player";
    FakePlayer& local = addPlayer();
    EXPECT_EQ(textOf(UITextSource::QuestText), "$$NoActiveQuests$$");
    QuestBase* held = holdQuest(3, 0);
    setVar("questSlot", "3");
    EXPECT_FALSE(held->seen);
    const std::string description = textOf(UITextSource::QuestText, -1, "userVar questSlot");
    EXPECT_EQ(description, game.getQuestDescription(0));
    EXPECT_TRUE(held->seen) << "reading the text acknowledges the quest";

    // Slots outside 0..9, empty slots and invalid quests give the empty text.
    for (const char* slot : {"2", "10", "-1", ""})
    {
        setVar("questSlot", slot);
        EXPECT_EQ(textOf(UITextSource::QuestText, -1, "userVar questSlot"), "") << slot;
    }
    EXPECT_EQ(textOf(QuestTitle, 3), game.getQuestTitle(0, true));
    for (int32_t slot : {10, -1, 2})
        EXPECT_EQ(textOf(QuestTitle, slot), "") << slot;
    local.heldQuests[0]->level = -1; // no longer valid
    EXPECT_EQ(textOf(UITextSource::QuestText), "$$NoActiveQuests$$");
}

// The clock form: minutes and seconds below an hour, hours from one hour on.
TEST_F(UIQuestTextsTest, TimedQuestsShowTheirTimeLeft)
{
    addPlayer();
    EXPECT_EQ(textOf(ShortestTimeQuestTime), "") << "no timed quest";
    QuestBase* held = holdQuest(0, 0);
    const std::pair<float, const char*> cases[] = {{3725.0f, " 1:02:05"}, {59.0f, " 0:59"}, {0.0f, " 0:00"}};
    for (const auto& [seconds, golden] : cases)
    {
        held->deadline = TimeSpan();
        held->deadline.setSeconds(seconds);
        EXPECT_EQ(textOf(ShortestTimeQuestTime), golden) << seconds;
    }

    // Offered quests name the selected quest; without one, or one the game lacks, none is offered.
    EXPECT_EQ(textOf(PotentialQuestText), "$$NoNewQuestsAvailable$$");
    setVar("SelectedQuest", "7");
    EXPECT_EQ(textOf(PotentialQuestText), "$$NoNewQuestsAvailable$$");
    EXPECT_EQ(textOf(SolvedQuestText), "$$NoCompletedQuests$$");
    setVar("SelectedQuest", "1");
    EXPECT_EQ(textOf(PotentialQuestText), "$$NoNewQuestsAvailable$$") << "nobody offers it";
    EXPECT_EQ(textOf(SolvedQuestText), "") << "nobody holds it";
}

TEST_F(UIQuestTextsTest, VendorPricesAndDiscounts)
{
    const_cast<CovenantDefinition*>(traders->getDefinition())->RepairCostMult = 0.75f;
    EXPECT_EQ(textOf(RepairDiscount), "") << "no vendor";
    FakeTarget& vendor = vendorOf(0, 5);
    EXPECT_EQ(textOf(RepairDiscount), "$$RepairDiscountX~<25@@>~$$");
    vendor.covenantIndex = -1;
    EXPECT_EQ(textOf(RepairDiscount), "$$RepairDiscountX~<0@@>~$$") << "no covenant";

    const std::pair<float, const char*> supplies[] = {
        {1.2f, "$$FoodSupplyPriceDesc~<20@@>~$$"}, {0.9f, "$$FoodSupplyPriceDesc~<-10@@>~$$"}, {1.0f, "$$FoodSupplyPriceDesc~<0@@>~$$"}};
    for (const auto& [factor, golden] : supplies)
    {
        game.foodSupplyPriceFactor = factor;
        EXPECT_EQ(textOf(FoodSupplyPrice), golden) << factor;
    }
    game.itemSupplyPriceFactor = 1.5f;
    EXPECT_EQ(textOf(ItemSupplyPrice), "$$ItemSupplyPriceDesc~<50@@>~$$");

    // Orders by the vendor's level; a bomb needs the covenant it is meant for.
    vendor.covenantIndex = 0;
    EXPECT_EQ(textOf(OrderNewItem),
              "$$OrderNewItemForX~<" + formatIntWithSeparators(g_gameSettings->orderNewItemCost(5)) + "@@>~$$");
    EXPECT_EQ(textOf(OrderBomb), "$$OrderBombNoRaceSelected$$");
    setVar("bombCovenant", "1");
    traders->setRelation(1, 20.0f);
    EXPECT_EQ(textOf(OrderBomb), "$$OrderBombForX~<^c001Raiders^c145@@" +
                                     formatIntWithSeparators(g_gameSettings->orderBombCost(5, 20.0f)) + "@@>~$$");
    setVar("bombCovenant", "9");
    EXPECT_EQ(textOf(OrderBomb), "$$OrderBombNoRaceSelected$$");
    aimAt("Traders");
    target.covenantIndex = 0;
    EXPECT_EQ(textOf(RepairDiscount), "") << "not a vendor";
}

// Repairing and identifying everything count the items of the player's own inventory; the ship's
// entry in the entity table holds none.
TEST_F(UIQuestTextsTest, RepairAndIdentifyAllCountThePlayersOwnItems)
{
    FakePlayer& local = addPlayer();
    EXPECT_EQ(local.ship.getInventory(), nullptr);
    g_gameSettings->minRepairCostPercent = g_gameSettings->maxRepairCostPercent = 0.5f;
    g_gameSettings->minSellPercent = g_gameSettings->maxSellPercent = 0.5f;
    g_gameSettings->minIdentifyCostPercent = g_gameSettings->maxIdentifyCostPercent = 0.2f;
    EXPECT_EQ(textOf(RepairAll), "$$RepairAllYourItemsFor$$ " + formatMoney(0, false));
    auto* worn = new testing_support::TestItem;
    worn->cachedValue = 400; // its worth, as its definition would make it
    worn->maxDurability = 100;
    worn->durability = 40;
    worn->identified = false;
    worn->needToIdentify = true;
    local.inventory.placeItem(EquipedLocation::Medium1, InventoryGroupIndex::Equipment, worn, 0, true);
    ASSERT_EQ(local.inventory.getItem(InventoryGroupIndex::Equipment, EquipedLocation::Medium1), worn);
    const int32_t repair = worn->getRepairCost();
    const int32_t identify = g_gameSettings->identifyCost(worn);
    EXPECT_GT(repair, 0);
    EXPECT_GT(identify, 0);
    EXPECT_EQ(textOf(RepairAll), "$$RepairAllYourItemsFor$$ " + formatMoney(repair, false));
    EXPECT_EQ(textOf(IdentifyAll), "$$IdentifyAllYourItemsFor$$ " + formatMoney(identify, false));
}

// Hired spies: the covenants come from the spy user variables, the cost from the rule the hire
// command charges by.
TEST_F(UIQuestTextsTest, HiredSpies)
{
    EXPECT_EQ(textOf(HireSpyPropagandaText), "") << "no vendor";
    vendorOf(0, 5);
    EXPECT_EQ(textOf(HireSpyPropagandaText), "$$HireSpyPropagandaNoRaceSelected$$");
    EXPECT_EQ(textOf(HireSpyPositiveRumorText), "$$HireSpyPositiveRumorNoRaceSelected$$");
    // Per level of the covenant spied on, times the hire multiplier; neutral relations (50).
    g_gameSettings->propagandaCostPerLevel = {100.0f, 200.0f, 300.0f};
    g_gameSettings->rumorCostPerLevel = {10.0f, 20.0f, 40.0f};
    g_gameSettings->hireSpyPropagandaCostMult = 1.0f;
    g_gameSettings->hireSpyNegativeRumorCostMult = 2.0f;
    raiders->level = 6;
    traders->setRelation(1, 50.0f);
    setVar("spyCovenant1", "1");
    EXPECT_EQ(textOf(HireSpyPropagandaText), "$$HireSpyPropagandaForX~<^c001Raiders^c145@@1,800@@>~$$");
    EXPECT_EQ(textOf(HireSpyPropagandaText), makeLocKey("HireSpyPropagandaForX", "%s %s", "^c001Raiders^c145",
                                                        formatIntWithSeparators(g_gameSettings->hireSpyPropagandaCost(6, 50.0f)).c_str()))
        << "what the hire command charges";
    setVar("spyCovenant2", "2");
    EXPECT_EQ(textOf(HireSpyNegativeRumorText), "$$HireSpyNegativeRumorNoRaceSelected$$") << "no third covenant";
    setVar("spyCovenant3", "1");
    EXPECT_EQ(textOf(HireSpyNegativeRumorText),
              "$$HireSpyNegativeRumorForX~<^c003$$HomeName$$^c145@@^c001Raiders^c145@@480@@>~$$");
}

// A covert action: its text by strength, its cost in red (closed again) while the player cannot
// pay it, and its chance; the race form acts on the selected covenant from afar.
TEST_F(UIQuestTextsTest, CovertActions)
{
    raiders->level = 2;
    g_gameSettings->rumorCostPerLevel = {10.0f, 20.0f, 40.0f};
    g_gameSettings->rumorChance = {0.5f, 0.6f, 0.75f};
    g_gameSettings->rumorNotAtPlanetCostMult = 2.0f;
    g_gameSettings->rumorNotAtPlanetChanceMult = 0.5f;
    g_gameSettings->sabotageCostPerLevel = {100.0f, 200.0f, 300.0f};
    g_gameSettings->sabotageChance = {0.2f, 0.3f, 0.4f};
    FakePlayer& local = addPlayer();
    vendorOf(1, 5);
    // 40 per level of strength 3 at level 2.
    local.stats[CharacterStat::Money] = 80;
    EXPECT_EQ(textOf(PositiveRumorText, 2), "$$PositiveRumorText3$$$$RumorCost~<80@@>~$$\n$$RumorChance~<75%@@>~$$");
    local.stats[CharacterStat::Money] = 79;
    EXPECT_EQ(textOf(PositiveRumorText, 2), "$$PositiveRumorText3$$$$RumorCost~<^c00180@@>~$$^c145\n$$RumorChance~<75%@@>~$$");
    EXPECT_EQ(textOf(SabotageText, 0), "$$SabotageText1$$^c001$$SabotageCost~<200@@>~$$^c145\n$$SabotageChance~<20%@@>~$$");
    for (int32_t strength : {3, -1})
        EXPECT_EQ(textOf(PositiveRumorText, strength), "") << strength;

    EXPECT_EQ(textOf(NegativeRumorTextRace, 0), "") << "no covenant selected";
    game.selectedCovenant = 1;
    local.stats[CharacterStat::Money] = 1000000;
    EXPECT_EQ(textOf(NegativeRumorTextRace, 0), "$$NegativeRumorText1$$$$RumorCost~<40@@>~$$\n$$RumorChance~<25%@@>~$$");
}

TEST_F(UIQuestTextsTest, RelationCauses)
{
    const std::pair<float, const char*> cases[] = {
        {0.05f, "^c002+0.05^c145"}, {-3.2f, "^c001-3.2^c145"}, {0.0f, "+0.0"}, {12.0f, "^c002+12.0^c145"}};
    for (const auto& [value, golden] : cases)
    {
        game.relationCauses[4] = value;
        EXPECT_EQ(textOf(CovenantRelationCause, 4), golden) << value;
    }
    EXPECT_EQ(textOf(CovenantRelationCause, 10), "") << "beyond the causes";
    EXPECT_EQ(textOf(CovenantRelationCause, -1), "");
}
}
