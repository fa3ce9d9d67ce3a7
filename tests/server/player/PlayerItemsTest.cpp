// The player's item commands on a small inventory: moves, uses, splits, repairs near enemies,
// timers, gifts, crafting, sockets, throws, grants and the tutorial switch.
#include "core/WorldPosition.h"
#include "server/covenants/FactionSystem.h"
#include "definitions/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Inventory.h"
#include "server/objects/ItemGround.h"
#include "tests/server/game/GameFixture.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// Database text joined to the shared defaults when the fixture is built. ItemPlate and
// ItemPlateOther are alike except for the name, so a refused pair of them can only be due to the
// two definitions. The bounds of ItemFlareLow, 2.4 and 2.5, lie on either side of the rounding
// limit. ItemFullCell and ItemFullCellRich differ in item level so that filling has a choice to
// make.
const char* const itemDefinitions = R"(
ItemCell
{
	Base			TestItemDefaults
	ItemType		Other
	MaxStack		5
	BaseValue		10
}

ItemRation
{
	Base			TestItemDefaults
	ItemType		Food
	MaxStack		5
}

ItemPlate
{
	Base			TestItemDefaults
	ItemLevel		3
	CanBeCombined		1
}

ItemPlateOther
{
	Base			TestItemDefaults
	ItemLevel		3
	CanBeCombined		1
}

ItemChip
{
	Base			TestItemDefaults
	FitsIntoSocket		1
}

ItemFlareLow
{
	Base			TestItemDefaults
	CanBeThrown		1
	ThrownMinDamage		2.4
	ThrownMaxDamage		2.5
}

ItemEmptyCell
{
	Base			TestItemDefaults
	CanBeFilled		1
	MaxStack		5
}

ItemFullCell
{
	Base			TestItemDefaults
	ItemLevel		4
}

ItemFullCellRich
{
	Base			TestItemDefaults
	ItemLevel		9
}

SourceNebula
{
	Type			Object
}

ItemFlareLevelled
{
	Base			TestItemDefaults
	CanBeThrown		1
	ThrownMinDamage		1
	ThrownMinDamagePerMonsterLevel	0.25
	ThrownMaxDamage		2
	ThrownMaxDamagePerMonsterLevel	1.5
}
)";

constexpr int32_t Bag = InventoryGroupIndex::Bag1;

// A player at peace with everything it meets: the vendors serve it.
class PlayerItemsPeacefulPlayer : public TestPlayer
{
public:
    bool canAttack(const EntityBase* /*target*/) const override { return false; }
};
constexpr int32_t Crafting = InventoryGroupIndex::Crafting;

// Runs the item commands against the small database above, with the global faction system replaced
// by one whose attitudes a test sets pair by pair.
class PlayerItemsTest : public PlayerFixture
{
protected:
    PlayerItemsTest() : PlayerFixture(std::string(player_testing::itemDefaults) + itemDefinitions)
    {
        setZoneGeometry(1024.0f, 1024.0f, true);
        // Members are initialised before this body runs, so savedFactions already holds the former
        // pointer when the global is overwritten here.
        g_factionSystem = &factions;
    }
    // This body runs before the members are destroyed, so the global stops pointing at factions
    // while that object still exists. The base fixture is then torn down with the former system in
    // place.
    ~PlayerItemsTest() override { g_factionSystem = savedFactions; }

    // A player whose client hears from the start (lines before a client exists are dropped).
    TestPlayer* player(int32_t zone = 0, float x = 10.0f, float y = 10.0f)
    {
        TestPlayer* made = PlayerFixture::player(zone, x, y);
        clientLines(made);
        return made;
    }
    // A new item of the entry at (group, place) of the player, with the stack.
    Item* give(Player& who, const char* name, int32_t group, int32_t place, int32_t stack = 1)
    {
        auto* item = new Item();
        item->setEntry(entry(name));
        item->validate();
        // Set after validate(), so the count the test asked for is the one the item enters the
        // inventory with.
        item->stackCount = stack;
        who.getItems().addItem(group, place, item, 0, false);
        return item;
    }
    // The type-4 texts of the player's lines.
    std::vector<std::string> refusals(Player* who)
    {
        std::vector<std::string> texts;
        // rfind with position 0 tries the start of the line alone, which makes it a prefix test.
        // The space after the 4 keeps a type such as 40 from matching.
        for (const std::string& line : clientLines(who))
            if (line.rfind("msg 4 ", 0) == 0)
                texts.push_back(line);
        return texts;
    }

    // Declared ahead of factions and read from the global at construction; the destructor needs
    // this value to undo the swap.
    FactionSystem* savedFactions = g_factionSystem;
    testing_support::TestFactions factions;
};

TEST_F(PlayerItemsTest, MovesUsesAndSplits)
{
    TestPlayer* p = player();
    Inventory& items = p->getItems();
    items.setGroupSize(Bag, 3);
    Item* cell = give(*p, "ItemCell", Bag, 0, 2);

    p->moveItem(Bag, 0, Bag, 0);
    EXPECT_EQ(items.getItemAt(Bag, 0), cell) << "onto itself: no change";
    EXPECT_TRUE(refusals(p).empty());

    // The target's x of 50 marks this call: the check looks for it in usePosition to tell whether
    // the use got as far as taking over the target.
    p->useItem(InventoryGroupIndex::Loot, 0, nullptr, at(0, 50.0f, 50.0f));
    EXPECT_NE(p->usePosition.x, 50.0f) << "the loot group is never used from";

    // A stack of 2 splits into two of 1; a stack of 1 does not split; full bags refuse.
    p->splitItem(Bag, 0);
    ASSERT_NE(items.getItemAt(Bag, 1), nullptr);
    EXPECT_EQ(cell->stackCount, 1);
    EXPECT_EQ(items.getItemAt(Bag, 1)->stackCount, 1);
    // Both stacks hold 1 by now and place 2 is still free, so lack of room cannot be what stops
    // this split.
    p->splitItem(Bag, 0);
    EXPECT_EQ(items.getItemAt(Bag, 2), nullptr);
    // With 3 in the stack the count would allow a split again, and the ration takes the last free
    // place. The single cell in place 1 is below its MaxStack of 5, so the unchanged 3 also shows
    // that a split does not top up an existing stack.
    cell->stackCount = 3;
    give(*p, "ItemRation", Bag, 2);
    p->splitItem(Bag, 0);
    EXPECT_EQ(cell->stackCount, 3) << "no room: nothing changes";
}

TEST_F(PlayerItemsTest, RepairsWaitUntilNoEnemyIsWithin250)
{
    for (const float distance : {249.0f, 251.0f})
    {
        TestPlayer* p = player(0, 10.0f, 10.0f);
        p->health = 40;
        // The enemy differs from the player in y alone, so the distance is exactly the loop value:
        // y is 259 for 249 and 261 for 251, one unit to either side of the limit.
        auto* enemy = spawn<Actor>(0, 10.0f, 10.0f + distance);
        enemy->maxHealth = enemy->health = 5;
        // The key is an ordered pair: this is the player's attitude towards the enemy, not the
        // reverse.
        factions.attitudes[{p, enemy}] = Attitude::Hate;
        p->repairStructure(true, false);
        const bool refused = distance < 250.0f;
        EXPECT_EQ(p->health, refused ? 40 : 100) << distance;
        const std::vector<std::string> lines = refusals(p);
        // Has to be an ASSERT, since lines[0] is read next and must exist in the refused case.
        ASSERT_EQ(lines.size(), refused ? 1u : 0u) << distance;
        if (refused)
        {
            EXPECT_NE(lines[0].find("RepairNotSafe"), std::string::npos);
        }
        // Taken out of the game before it is deleted, so the game does not keep a pointer to a
        // freed actor and the next distance starts without this one.
        game->removeEntity(enemy);
        delete enemy;
    }
}

TEST_F(PlayerItemsTest, VendorServicesNeedAVendorAndTheMoney)
{
    TestPlayer* p = player();
    p->getItems().setGroupSize(Bag, 2);
    give(*p, "ItemCell", Bag, 0);
    // There has to be money to take: with an empty purse an unchanged balance would prove nothing.
    p->setStat(CharacterStat::Money, 1000);
    // Without a vendor nothing is charged and nothing is said.
    p->enhanceItem(Bag, 0);
    p->customOrder(Bag, 0);
    p->reducePowerLoad(Bag, 0);
    p->orderNewItem();
    EXPECT_EQ(p->getStat(CharacterStat::Money), 1000);
    EXPECT_TRUE(clientLines(p).empty());
}

// Both halves ask the code for the price, try with one less and expect no change, then try with
// exactly the price and expect a balance of 0.
TEST_F(PlayerItemsTest, OneCreditShortOfThePriceNothingHappens)
{
    // Paying a crew member: silent when short.
    settings.valueEachPoint[ItemAttribute::CrewPay] = 3.0f;
    // Spawned directly because player() makes a TestPlayer, so the health and the first
    // clientLines() call that helper would cover are done by hand.
    auto* p = spawn<PlayerItemsPeacefulPlayer>(0, 10.0f, 10.0f);
    p->maxHealth = p->health = 100;
    clientLines(p);
    p->getItems().setGroupSize(Bag, 1);
    Item* crew = give(*p, "ItemCell", Bag, 0);
    crew->crew = true;
    crew->egoLevel = 10;
    crew->crewHappiness = 50.0f;
    // Asked after the setting and the crew fields are in place. The check that follows rules out a
    // price of 0, where one credit short would be a negative balance.
    const int32_t pay = crew->getCrewPayCost();
    ASSERT_GT(pay, 0);
    p->setStat(CharacterStat::Money, pay - 1);
    p->payCrew(Bag, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Money), pay - 1);
    EXPECT_EQ(crew->crewHappiness, 50.0f);
    EXPECT_TRUE(clientLines(p).empty());
    p->setStat(CharacterStat::Money, pay);
    p->payCrew(Bag, 0);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 0);

    // The hull at a vendor that repairs: refused with its message one credit short.
    settings.valueEachPoint[ItemAttribute::StructureRepair] = 1.0f;
    // The two numbers are the full and the current hull the player has when it asks for the repair
    // below; keep them in step with maxHealth and health.
    const int32_t price = settings.repairCost(100, 40);
    ASSERT_GT(price, 0);
    MonsterArchetype repairs;
    repairs.canRepairItems = true;
    auto* vendor = spawn<Vendor>(0, 12.0f, 10.0f);
    vendor->maxHealth = vendor->health = 10;
    vendor->archetype = &repairs;
    // repairStructure() is not told which vendor to use; it finds it through the player's action
    // target.
    p->actionTarget.assign(vendor);
    p->health = 40;
    p->setStat(CharacterStat::Money, price - 1);
    p->repairStructure();
    EXPECT_EQ(p->health, 40);
    EXPECT_EQ(p->getStat(CharacterStat::Money), price - 1);
    const std::vector<std::string> lines = refusals(p);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$DontHaveEnoughMoneyToRepairStructure$$"), std::string::npos);
    p->setStat(CharacterStat::Money, price);
    p->repairStructure();
    EXPECT_EQ(p->health, 100);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 0);
    // The archetype is a local of this test while the vendor lives until the fixture is torn down,
    // so the pointer is cleared before it would dangle.
    vendor->archetype = nullptr;
}

TEST_F(PlayerItemsTest, TimersAndGifts)
{
    TestPlayer* p = player();
    p->startItemTimer(ItemTimer::Food, 5.0f);
    EXPECT_FALSE(p->isItemTimerReady(ItemTimer::Food));
    EXPECT_TRUE(p->isItemTimerReady(ItemTimer::None));
    // Written directly to reach the boundary without running the clock.
    p->itemTimers[ItemTimer::Food].remaining = 0.0f;
    EXPECT_TRUE(p->isItemTimerReady(ItemTimer::Food)) << "exactly 0 left is ready";

    // No "BaseFood" in the small database, and no food in the bags: nothing happens.
    TestPlayer* other = player(0, 12.0f, 10.0f);
    p->getItems().setGroupSize(Bag, 2);
    Item* ration = give(*p, "ItemRation", Bag, 0, 2);
    // Compared with the count afterwards instead of with zero, so lines sent by earlier steps do
    // not matter.
    const size_t before = clientLines(p).size();
    p->forceFood(other);
    EXPECT_EQ(ration->stackCount, 2);
    EXPECT_EQ(clientLines(p).size(), before);
}

TEST_F(PlayerItemsTest, CraftingTakesExactlyTwoEqualItemsBelowTheCap)
{
    struct Case
    {
        std::vector<const char*> items;
        // Item level given to the second item; without a second item it is not used.
        int32_t secondLevel;
        const char* what;
    };
    const Case cases[] = {
        {{"ItemPlate"}, 3, "one item"},
        {{"ItemPlate", "ItemPlate", "ItemPlate"}, 3, "three items"},
        {{"ItemPlate", "ItemPlate", "ItemPlate", "ItemPlate"}, 3, "four items"},
        {{"ItemPlate", "ItemPlateOther"}, 3, "two definitions"},
        {{"ItemPlate", "ItemPlate"}, 4, "two item levels"},
        {{"ItemPlate", "ItemPlate"}, 100, "at the cap"},
    };
    settings.maxItemLevel = 100;
    for (const Case& c : cases)
    {
        // A new player for every case starts with an empty crafting group and no earlier refusals,
        // so exactly one line can be expected.
        TestPlayer* p = player();
        std::vector<Item*> placed;
        for (size_t i = 0; i < c.items.size(); ++i)
            placed.push_back(give(*p, c.items[i], Crafting, static_cast<int32_t>(i)));
        if (placed.size() > 1)
        {
            // For the cap case both items get 100, so their levels match and the cap is the one
            // rule broken. Otherwise the first gets 3, and a second level of 4 makes the pair
            // unequal.
            placed[0]->itemLevel = c.secondLevel == 100 ? 100 : 3;
            placed[1]->itemLevel = c.secondLevel;
        }
        p->craft();
        const std::vector<std::string> lines = refusals(p);
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_NE(lines[0].find("$$InvalidRecipe$$"), std::string::npos) << c.what;
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(p->getItems().getItemAt(Crafting, static_cast<int32_t>(i)), placed[i]) << c.what;
    }
}

TEST_F(PlayerItemsTest, AChipOnAnItemWithoutSocketsIsWarnedAboutAndStays)
{
    TestPlayer* p = player();
    p->getItems().setGroupSize(Bag, 2);
    Item* chip = give(*p, "ItemChip", Bag, 0);
    Item* target = give(*p, "ItemCell", Bag, 1);
    // The target place is taken, so this could also have been a swap; checking both places
    // afterwards rules that out.
    p->moveItem(Bag, 0, Bag, 1);
    EXPECT_EQ(p->getItems().getItemAt(Bag, 0), chip);
    EXPECT_EQ(p->getItems().getItemAt(Bag, 1), target);
    const std::vector<std::string> lines = refusals(p);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$NoSocketsWarning$$"), std::string::npos);
}

// Filling at a source takes one of the stack and gives the product whose item level lies nearest
// the player's level, into the bags; an item that cannot be filled, or a source with no rule,
// changes nothing. The rule's removal chance decides whether the source fades away.
TEST_F(PlayerItemsTest, FillingTradesOneOfTheStackForTheNearestProduct)
{
    Entity* source = place("SourceNebula", 0, 11.0f, 10.0f);
    Entity* barren = place(nullptr, 0, 12.0f, 10.0f);
    // The four lists run in parallel, one rule per index. Rule 0 gives the rich cell at level 9
    // and removes the source for certain (1.0); rule 1 gives the plain cell at level 4 and never
    // removes it (0.0). These chances leave nothing to luck.
    settings.fillSource = {entry("SourceNebula"), entry("SourceNebula")};
    settings.fillTarget = {entry("ItemFullCellRich"), entry("ItemFullCell")};
    settings.fillTargetItemLevel = {9, 4};
    settings.fillRemoveChance = {1.0f, 0.0f};
    TestPlayer* p = player();
    p->setStat(CharacterStat::Level, 2);
    p->getItems().setGroupSize(Bag, 3);
    Item* empty = give(*p, "ItemEmptyCell", Bag, 0, 2);
    Item* other = give(*p, "ItemCell", Bag, 1);

    // Three fills that must change nothing: an item without CanBeFilled, a source no rule names,
    // and no source at all.
    p->fillItem(Bag, 1, source);
    p->fillItem(Bag, 0, barren);
    p->fillItem(Bag, 0, nullptr);
    EXPECT_EQ(empty->stackCount, 2);
    EXPECT_EQ(p->getItems().getItemAt(Bag, 1), other);
    EXPECT_EQ(p->getItems().getItemAt(Bag, 2), nullptr);

    p->fillItem(Bag, 0, source);
    EXPECT_EQ(empty->stackCount, 1);
    const Item* made = nullptr;
    // Searches the whole bag, so the test does not depend on which place the product lands in.
    for (int32_t place = 0; place < 3; ++place)
        if (const Item* item = p->getItems().getItemAt(Bag, place); item && item->getEntry() == entry("ItemFullCell"))
            made = item;
    ASSERT_NE(made, nullptr) << "level 2 lies nearer 4 than 9";
    EXPECT_FALSE(source->isBeingRemoved()) << "its rule never removes the source";

    // The last one of the stack goes too; a rule that always removes fades the source out.
    settings.fillTargetItemLevel = {2, 4};
    p->fillItem(Bag, 0, source);
    // Using up the last empty cell frees place 0, and the product may land right there, so both an
    // empty place and another item are accepted.
    const Item* first = p->getItems().getItemAt(Bag, 0);
    EXPECT_TRUE(!first || first->getEntry() != entry("ItemEmptyCell"));
    EXPECT_TRUE(source->isBeingRemoved());
}

TEST_F(PlayerItemsTest, ThrownDamageRoundsHalfUpAtTheMonsterLevel)
{
    struct Case
    {
        const char* item;
        int32_t monsterLevel;
        int32_t min;
        int32_t max;
    };
    // 2.4 -> 2 and 2.5 -> 3; per level: 1 + 0.25 x 2 = 1.5 -> 2, 2 + 1.5 x 2 = 5.
    const Case cases[] = {
        {"ItemFlareLow", 1, 2, 3},
        {"ItemFlareLevelled", 2, 2, 5},
        {"ItemFlareLevelled", 1, 1, 4},
    };
    for (const Case& c : cases)
    {
        // No expected result is negative, so a bound left unwritten would show as -1.
        int32_t low = -1;
        int32_t high = -1;
        // Static, so no player is needed. The growth is multiplied by the level itself, not by the
        // levels above 1: at level 1 the levelled flare gives 1 + 0.25 = 1.25 -> 1 and 2 + 1.5 =
        // 3.5 -> 4.
        Player::thrownDamage(*entry(c.item), c.monsterLevel, low, high);
        EXPECT_EQ(low, c.min) << c.item << " " << c.monsterLevel;
        EXPECT_EQ(high, c.max) << c.item << " " << c.monsterLevel;
    }
}

TEST_F(PlayerItemsTest, SkippingTheTutorialTwiceSaysSoTwice)
{
    TestPlayer* p = player();
    p->skipTutorial(true);
    p->skipTutorial(true);
    // Counted, because finding the text once would not show that the second call speaks too,
    // although the tutorial has ended by then.
    int32_t said = 0;
    for (const std::string& line : clientLines(p))
        said += line.find("$$TutorialSkipped$$") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 2);
    // The second skip leaves the flag set; it does not toggle it.
    EXPECT_TRUE(p->hasFlag(Player::TutorialEndedFlag));
}
}
