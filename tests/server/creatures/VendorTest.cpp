// The vendor's places and trade on the spawn system's small item world: the place layout of the
// three kinds, the sale queue and the market money it feeds, buying and selling with vendors'
// real money on and off, custom orders capped by the customer's attributes, the trade reputation
// line, the gamble that cannot make its upgrade, and commands from a player who is not the
// vendor's partner.
#include "server/creatures/Vendor.h"

#include "core/BitStream.h"
#include "core/StringUtil.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "tests/server/behaviors/SpawnFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using testing_support::SpawnFixture;

namespace
{
const char* const vendorEntries = R"(
VendorPlain { Type Info }
VendorGambler { Type Info Gambler 1 }
VendorGuard { Type Info GuardVendor 1 }
Guild { Type Covenant Name "$$Guild$$" CanCustomOrder 1 }
Traders { Type Covenant Name "$$Traders$$" ResearchTechName HaulerBase ResearchTechPriorityMult 2
          ResearchTechName Blade ResearchTechPriorityMult 1 VendorItemSkew Crate StarbaseMoney TradingPost }
Loners { Type Covenant Name "$$Loners$$" ResearchTechName Blade ResearchTechPriorityMult 1 VendorItemSkew Crate }
TradingPost { Type Info }
Ration { Base Defaults Name "$$Ration$$" ItemLevel 1 MaxStack 20 }
HaulerBase { Base Defaults BaseOnly 1 StrengthReqPerLevel 3 CanSpawnOnVendor 1 }
Crate { Base Defaults Name "$$Crate$$" ItemLevel 1 SpawnChance 10 AvailableAtMaxLevel 1 CanSpawnOnVendor 1 }
HaulerA { Base HaulerBase Name "$$HaulerA$$" ItemLevel 8 SpawnChance 10 AvailableAtMaxLevel 1 }
HaulerB { Base HaulerBase Name "$$HaulerB$$" ItemLevel 9 SpawnChance 10 AvailableAtMaxLevel 1 }
)";

// A covenant that keeps the money exchanges it is told of.
class LedgerCovenant : public Covenant
{
public:
    struct Exchange
    {
        int32_t amount;
        bool donation;
        Entity* source;
        bool operator==(const Exchange&) const = default;
    };
    void onMoneyExchange(int32_t amount, bool isDonation, Entity* source) override
    {
        exchanges.push_back({amount, isDonation, source});
    }
    std::vector<Exchange> exchanges;
};

// A customer whose reputation changes by what the test sets.
class Customer : public testing_support::TestHolder
{
public:
    int32_t awardReputation(int32_t /*amount*/, int32_t /*sourceLevel*/) override { return awarded; }
    int32_t loseReputation(int32_t /*amount*/, int32_t /*sourceLevel*/) override { return lost; }
    int32_t awarded = 0;
    int32_t lost = 0;
};

class VendorTest : public SpawnFixture
{
protected:
    void SetUp() override
    {
        startGame(std::string(testing_support::spawnFixtureEntries) + vendorEntries,
                  testing_support::spawnFixtureSettings);
        g_spawnSystem = &spawner;
        spawner.load();
        g_gameSettings->maxMoney = 10000000;
        g_gameSettings->minSellPercent = g_gameSettings->maxSellPercent = 0.25f;
        g_gameSettings->minSellPercentPrice = 100000;
        customer = connect<Customer>("Cal", 0, 12.0f, 10.0f);
        customer->getItems().setGroupSize(InventoryGroupIndex::Bag1, 10);
        customer->setStat(CharacterStat::Money, 100000);
    }

    // A vendor of the entry in the Game, the customer's partner.
    Vendor* vendor(const char* kind = "VendorPlain")
    {
        auto* made = new Vendor();
        made->setEntry(entry(kind));
        made->setPosition(at(0, 14.0f, 10.0f));
        made->setDestination(made->position);
        made->maxHealth = made->health = 10;
        made->setStat(CharacterStat::Level, 10);
        EXPECT_GE(game->addEntity(made, 0, false), 0);
        customer->actionTarget.assign(made);
        return made;
    }
    // A covenant of the Guild definition for the vendor, with money to trade.
    Covenant* guild(Vendor* seller)
    {
        auto* side = new Covenant();
        game->addCovenant(side);
        side->setDefinitionByName("Guild");
        side->stats.set(CovenantStat::Money, 100000);
        seller->covenantIndex = static_cast<int32_t>(game->getCovenants().size()) - 1;
        return side;
    }
    // A Guild covenant that keeps a ledger of the exchanges, for the vendor.
    LedgerCovenant* ledger(Vendor* seller)
    {
        auto* side = new LedgerCovenant();
        game->addCovenant(side);
        side->setDefinitionByName("Guild");
        side->stats.set(CovenantStat::Money, 100000);
        seller->covenantIndex = static_cast<int32_t>(game->getCovenants().size()) - 1;
        return side;
    }
    Item* stock(Vendor* seller, const char* name, int32_t place)
    {
        Item* item = makeItem(name).release();
        seller->setStockItem(place, item);
        return item;
    }
    void realMoney(bool on) { g_gameSettings->vendorsUseRealMoney = on; }

    Customer* customer = nullptr;
};

TEST_F(VendorTest, PlacesAreLaidOutByKind)
{
    using K = VendorPlaceKind::Value;
    const auto run = [](std::vector<int32_t> kinds, std::initializer_list<std::pair<int32_t, K>> spans) {
        std::vector<int32_t> expected;
        for (const auto& [count, kind] : spans)
            expected.insert(expected.end(), static_cast<size_t>(count), kind);
        EXPECT_EQ(kinds, expected);
    };
    const auto kindsOf = [this](const char* name) {
        std::unique_ptr<Vendor> made(new Vendor());
        made->setEntry(entry(name));
        return made->placeKinds;
    };
    run(kindsOf("VendorPlain"), {{1, K::BaseConsumableHealthBoost},
                                 {1, K::BaseConsumableThrustBoost},
                                 {1, K::BaseConsumableShieldBoost},
                                 {1, K::BaseConsumableEnergyBoost},
                                 {16, K::RandomStock},
                                 {2, K::Reserved},
                                 {2, K::Buyback},
                                 {1, K::Donation}});
    run(kindsOf("VendorGambler"), {{20, K::RandomStock}, {2, K::Reserved}, {2, K::Buyback}, {1, K::Donation}});
    run(kindsOf("VendorGuard"), {{21, K::MonsterItem}, {2, K::Reserved}, {2, K::Buyback}});

    std::unique_ptr<Vendor> guard(new Vendor());
    guard->setEntry(entry("VendorGuard"));
    EXPECT_EQ(guard->newestBuybackPlace(), 24) << "a guard vendor's sale lands in its last place";
    EXPECT_EQ(guard->olderBuybackPlace(), 23);
    std::unique_ptr<Vendor> plain(new Vendor());
    plain->setEntry(entry("VendorPlain"));
    EXPECT_EQ(plain->newestBuybackPlace(), 23);
    EXPECT_EQ(plain->olderBuybackPlace(), 22);
}

// Three sales in a row with real money and a covenant: the first moves down the queue at the
// second and is sold off into market money at the third, at the sell percent of its price times
// "VendorMarketValueMult", rounded down.
TEST_F(VendorTest, TheThirdSaleSellsTheFirstOffIntoMarketMoney)
{
    realMoney(true);
    g_gameSettings->vendorMarketValueMult = 1.5f;
    Vendor* seller = vendor();
    Covenant* side = guild(seller);
    Item* first = give("Widget", InventoryGroupIndex::Bag1, 0, customer);
    const int32_t firstPrice = first->getPrice(false);
    const int32_t firstValue = first->getSellValue();
    seller->sell(customer, InventoryGroupIndex::Bag1, 0, 0);
    EXPECT_EQ(seller->stockItem(23), first);
    EXPECT_EQ(side->stats.get(CovenantStat::Money), 100000 - firstValue);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000 + firstValue);

    give("Blade", InventoryGroupIndex::Bag1, 1, customer);
    seller->sell(customer, InventoryGroupIndex::Bag1, 1, 0);
    EXPECT_EQ(seller->stockItem(22), first);
    EXPECT_EQ(seller->marketMoney, 0);

    give("Coat", InventoryGroupIndex::Bag1, 2, customer);
    seller->sell(customer, InventoryGroupIndex::Bag1, 2, 0);
    const auto expected = static_cast<int32_t>(
        std::floor(static_cast<double>(g_gameSettings->sellPercent(firstPrice)) * firstPrice * 1.5));
    EXPECT_EQ(seller->marketMoney, expected);
    ASSERT_NE(seller->stockItem(22), nullptr);
    EXPECT_EQ(seller->stockItem(22)->getEntry(), entry("Blade"));
    EXPECT_EQ(seller->stockItem(23)->getEntry(), entry("Coat"));

    // A restock pays the covenant's leader the ceiling of half of it; without a leader the money
    // waits.
    g_gameSettings->vendorMarketSellPercent = 0.5f;
    seller->payOutMarketMoney();
    EXPECT_EQ(seller->marketMoney, expected);
}

TEST_F(VendorTest, BuyingAndSellingMoveMoneyOnlyThroughARealMoneyVendor)
{
    struct Case
    {
        bool realMoney;
        int32_t vendorMoney;
        bool sold;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 100000, true}, Case{true, 0, false}})
    {
        realMoney(c.realMoney);
        Vendor* seller = vendor();
        seller->setStat(CharacterStat::Money, c.vendorMoney);
        customer->setStat(CharacterStat::Money, 1000);
        Item* item = give("Widget", InventoryGroupIndex::Bag1, 3, customer);
        const int32_t value = item->getSellValue();
        takeLines(customer);
        seller->sell(customer, InventoryGroupIndex::Bag1, 3, 0);
        if (!c.sold)
        {
            EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 3), item);
            EXPECT_EQ(customer->getStat(CharacterStat::Money), 1000);
            const std::vector<std::string> lines = takeLines(customer);
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find("$$VendorNotEnoughMoney$$"), std::string::npos);
            continue;
        }
        EXPECT_EQ(seller->stockItem(23), item);
        EXPECT_EQ(customer->getStat(CharacterStat::Money), 1000 + value);
        EXPECT_EQ(seller->getStat(CharacterStat::Money), c.realMoney ? c.vendorMoney - value : c.vendorMoney);

        // Bought back at what the vendor paid; a consumable's place keeps its stock.
        const int32_t before = customer->getStat(CharacterStat::Money);
        const int32_t paid = seller->getStat(CharacterStat::Money);
        const auto price =
            static_cast<int32_t>(std::floor(item->getPrice(false) * g_gameSettings->sellPercent(item->getPrice(false))));
        seller->buy(customer, 23, InventoryGroupIndex::Bag1, 5);
        EXPECT_EQ(seller->stockItem(23), nullptr);
        EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 5), item);
        EXPECT_EQ(customer->getStat(CharacterStat::Money), before - price);
        EXPECT_EQ(seller->getStat(CharacterStat::Money), c.realMoney ? paid + price : paid);

        Item* potion = stock(seller, "Bread", 0);
        seller->buy(customer, 0, InventoryGroupIndex::Bag1, 6);
        EXPECT_EQ(seller->stockItem(0), potion);
        ASSERT_NE(customer->getItems().getItem(InventoryGroupIndex::Bag1, 6), nullptr);
        EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 6)->getEntry(), entry("Bread"));
        customer->getItems().deleteItemAt(InventoryGroupIndex::Bag1, 5);
        customer->getItems().deleteItemAt(InventoryGroupIndex::Bag1, 6);
    }
}

// The vendor's covenant is told of the money changing hands in each trade: a sale at its sell
// value, a gift twice that and flagged, a bought-back item as the sell value handed back, any other
// purchase at its price.
TEST_F(VendorTest, ItsCovenantCountsEveryTradeAndAGiftTwice)
{
    realMoney(true);
    Vendor* seller = vendor();
    LedgerCovenant* side = ledger(seller);
    using E = LedgerCovenant::Exchange;
    std::vector<E> expected;

    Item* sold = give("Widget", InventoryGroupIndex::Bag1, 0, customer);
    const int32_t soldValue = sold->getSellValue();
    seller->sell(customer, InventoryGroupIndex::Bag1, 0, 0);
    expected.push_back({soldValue, false, customer});

    const int32_t giftValue = give("Blade", InventoryGroupIndex::Bag1, 1, customer)->getSellValue();
    seller->sell(customer, InventoryGroupIndex::Bag1, 1, 24);
    EXPECT_EQ(seller->stockItem(24), nullptr) << "a gift is sold off at once";
    expected.push_back({2 * giftValue, true, customer});

    ASSERT_EQ(seller->stockItem(23), sold);
    seller->buy(customer, 23, InventoryGroupIndex::Bag1, 2);
    expected.push_back({-soldValue, false, customer});

    const int32_t price = stock(seller, "Coat", 5)->getPrice(false);
    seller->buy(customer, 5, InventoryGroupIndex::Bag1, 3);
    expected.push_back({price, false, customer});
    EXPECT_EQ(side->exchanges, expected);
}

// A computer covenant's vendor stocks, by its two chances, the technology its covenant favours
// (a research base of priority above 1, made at the stock level) or else its race's own goods
// ("VendorItemSkew"); a covenant that favours no technology gives its goods.
TEST_F(VendorTest, AComputerCovenantsVendorStocksItsTechnologyOrItsRacesGoods)
{
    struct Case
    {
        const char* covenant;
        float techChance;
        float raceChance;
        const char* stocked;
    };
    for (const Case c : {Case{"Traders", 1.0f, 0.0f, "HaulerA"}, Case{"Traders", 0.0f, 1.0f, "Crate"},
                         Case{"Loners", 1.0f, 1.0f, "Crate"}})
    {
        Vendor* seller = vendor();
        auto* side = new ActorCovenant();
        game->addCovenant(side);
        side->setDefinitionByName(c.covenant);
        seller->covenantIndex = side->covenantIndex;
        seller->allowWeapons = seller->allowArmor = seller->allowMisc = true;
        seller->maxItemGenerationTries = 1;
        seller->stockLevel = 8;
        seller->vendorRaceTechSkewChance = c.techChance;
        seller->vendorRaceSkewChance = c.raceChance;
        seller->generateStockItem(5, false, false, false);
        ASSERT_NE(seller->stockItem(5), nullptr) << c.covenant << " " << c.techChance;
        EXPECT_EQ(seller->stockItem(5)->getEntry(), entry(c.stocked)) << c.covenant << " " << c.techChance;
    }
}

// A finished money starbase of the vendor's covenant among its followers makes a trading post:
// "TradingPostExtraMagicChance" more magic and "TradingPostSkipEmptySlotMult" times the chance of
// filling an empty place; one under construction does not count.
TEST_F(VendorTest, AFinishedMoneyStarbaseMakesATradingPost)
{
    g_gameSettings->tradingPostExtraMagicChance = 15;
    g_gameSettings->tradingPostSkipEmptySlotMult = 2.5f;
    Vendor* seller = vendor();
    seller->magicChance = 10;
    seller->skipEmptySlotChance = 0.2f;
    auto* side = new ActorCovenant();
    game->addCovenant(side);
    side->setDefinitionByName("Traders");
    seller->covenantIndex = side->covenantIndex;
    EXPECT_EQ(seller->effectiveMagicChance(), 10) << "no starbase";

    MonsterArchetype archetype;
    archetype.starbase = true;
    MonsterType postType;
    postType.entry = entry("TradingPost");
    postType.archetype = &archetype;
    auto* post = new Actor();
    post->setPosition(at(0, 18.0f, 10.0f));
    post->archetype = &archetype;
    post->monsterType = &postType;
    ASSERT_GE(game->addEntity(post, 0, false), 0);
    Sentient::addFollower(-1, post, seller);
    for (const auto& [stage, magic, skip] : {std::tuple{2, 10, 0.2f}, std::tuple{-1, 25, 0.5f}})
    {
        post->constructionStage = stage;
        EXPECT_EQ(seller->effectiveMagicChance(), magic) << stage;
        EXPECT_FLOAT_EQ(seller->effectiveSkipEmptySlotChance(), skip) << stage;
    }
    game->deleteEntity(post, true);
}

// When a random place is filled: at the first fill by its attempts and its goods list, at a restock
// only for a vendor that restocks, an empty place only by "SkipEmptySlotChance" unless forced.
TEST_F(VendorTest, ARandomPlaceIsFilledByItsRules)
{
    struct Case
    {
        const char* what;
        bool restock;
        bool forced;
        bool canRestock;
        float skipChance;
        int32_t tries;
        std::vector<std::string> goods;
        bool filled;
    };
    const std::vector<std::string> crate{"Crate"};
    for (const Case& c : {Case{"first fill without attempts", false, false, false, 0.0f, 0, {}, false},
                          Case{"first fill of its goods", false, false, false, 0.0f, 0, crate, true},
                          Case{"goods missing from the database", false, false, false, 0.0f, 5, {"Missing"}, false},
                          Case{"restock of an empty place without chance", true, false, true, 0.0f, 5, crate, false},
                          Case{"forced restock", true, true, true, 0.0f, 5, crate, true},
                          Case{"restock with the chance", true, false, true, 1.0f, 5, crate, true},
                          Case{"a vendor that does not restock", true, false, false, 1.0f, 5, crate, false}})
    {
        Vendor* seller = vendor();
        seller->allowMisc = true;
        seller->stockLevel = 8;
        seller->canRestock = c.canRestock;
        seller->skipEmptySlotChance = c.skipChance;
        seller->maxItemGenerationTries = c.tries;
        seller->potentialItems = c.goods;
        seller->generateStockItem(6, c.restock, c.forced, false);
        EXPECT_EQ(seller->stockItem(6) != nullptr, c.filled) << c.what;
    }
}

// A player trading with a vendor is shown its stock group; the first time, the vendor sets its
// stock level to the player's level and fills its places.
TEST_F(VendorTest, APlayerOpeningAVendorFindsItStocked)
{
    Vendor* seller = vendor();
    seller->allowMisc = true;
    seller->maxItemGenerationTries = 1;
    seller->potentialItems = {"Crate"};
    customer->setStat(CharacterStat::Level, 6);
    customer->actionCode = PlayerAction::Attack;
    EXPECT_EQ(customer->getItemGroup(InventoryGroupIndex::Loot), nullptr);
    EXPECT_EQ(seller->stockLevel, -1) << "not opened";

    customer->actionCode = PlayerAction::VendorTrade;
    const InventoryGroup* shown = customer->getItemGroup(InventoryGroupIndex::Loot);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, seller->getItems().getGroup(Vendor::StockGroup));
    EXPECT_EQ(seller->stockLevel, 6);
    EXPECT_EQ(seller->stockItemCount(), 16) << "every random place";
    ASSERT_NE(seller->stockItem(4), nullptr);
    EXPECT_EQ(seller->stockItem(4)->getEntry(), entry("Crate"));
}

// The last of a stack bought by a customer who holds that item joins the customer's stack; the
// place empties and the price is paid once.
TEST_F(VendorTest, TheLastOfAStackJoinsTheBuyersOwnStack)
{
    Vendor* seller = vendor();
    Item* held = give("Ration", InventoryGroupIndex::Bag1, 0, customer);
    held->stackCount = 3;
    Item* last = stock(seller, "Ration", 6);
    last->stackCount = 1;
    const int32_t price = last->getPrice(false);
    seller->buy(customer, 6, InventoryGroupIndex::Bag1, 4);
    EXPECT_EQ(seller->stockItem(6), nullptr);
    EXPECT_EQ(held->stackCount, 4);
    EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 4), nullptr);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000 - price);
}

// A customer with no room for the good is told so, and the good stays with the vendor.
TEST_F(VendorTest, ACustomerWithoutRoomIsToldAndPaysNothing)
{
    Vendor* seller = vendor();
    customer->getItems().setGroupSize(InventoryGroupIndex::Bag1, 0);
    Item* good = stock(seller, "Widget", 6);
    takeLines(customer);
    seller->buy(customer, 6, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(seller->stockItem(6), good);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000);
    const std::vector<std::string> lines = takeLines(customer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$NoRoomInInventory$$"), std::string::npos);
}

TEST_F(VendorTest, OnlyTheVendorsPartnerTradesAndOnlyWithinItsPlaces)
{
    Vendor* seller = vendor();
    Item* item = stock(seller, "Widget", 5);
    customer->actionTarget.assign(nullptr);
    seller->buy(customer, 5, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(seller->stockItem(5), item) << "not its partner";
    customer->actionTarget.assign(seller);
    for (int32_t place : {-1, 25, 1000})
        seller->buy(customer, place, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000);
    Item* own = give("Widget", InventoryGroupIndex::Bag1, 2, customer);
    for (int32_t group : {-1, int32_t{InventoryGroupIndex::Count}, int32_t{InventoryGroupIndex::Loot}})
        seller->sell(customer, group, 2, 0);
    EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 2), own);

    seller->health = 0;
    takeLines(customer);
    seller->buy(customer, 5, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(seller->stockItem(5), item);
    const std::vector<std::string> lines = takeLines(customer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$VendorIsDead$$"), std::string::npos);
}

// floor(25 / 3) = 8 caps the level of an entry needing 3 Strength a level; 27 Strength allows 9.
// The vendor's level 10 + "CustomOrderVendorLevelBoost" 5 does not cap it.
TEST_F(VendorTest, ACustomOrderIsCappedByTheCustomersAttributesAndCrewCannotBeOrdered)
{
    g_gameSettings->customOrderVendorLevelBoost = 5;
    g_gameSettings->maxLevel = 100;
    Vendor* seller = vendor();
    guild(seller);
    auto model = makeItem("HaulerA");
    model->setEntry(entry("HaulerBase"));
    for (const auto& [strength, made] : {std::pair{25, "HaulerA"}, std::pair{27, "HaulerB"}})
    {
        customer->setStat(CharacterStat::Strength, strength);
        seller->clearStock();
        ASSERT_TRUE(seller->customOrder(model.get(), customer)) << strength;
        std::vector<std::string> stocked;
        for (int32_t place = 0; place < Vendor::StockPlaces; ++place)
            if (const Item* item = seller->stockItem(place))
            {
                EXPECT_GE(place, 4);
                EXPECT_LE(place, 19);
                stocked.push_back(item->getEntry()->name());
            }
        EXPECT_EQ(stocked, std::vector<std::string>{made}) << strength;
    }

    takeLines(customer);
    EXPECT_FALSE(seller->customOrder(makeItem("Sailor").get(), customer));
    const std::vector<std::string> lines = takeLines(customer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$CantCustomOrderCrew$$"), std::string::npos);
    EXPECT_FALSE(seller->customOrder(makeItem("Money").get(), customer)) << "money is never stock";
}

TEST_F(VendorTest, EveryTradeShowsTheReputationItGaveWithItsSign)
{
    Vendor* seller = vendor();
    seller->reputationChange = 4;
    customer->awarded = 4;
    takeLines(customer);
    seller->applyTradeReputation(customer);
    seller->reputationChange = -5;
    customer->lost = 5;
    seller->applyTradeReputation(customer);
    customer->lost = 0;
    seller->applyTradeReputation(customer);
    const int32_t id = customer->entityNumber;
    EXPECT_EQ(takeLines(customer), (std::vector<std::string>{formatString("dmg %d +4$$rp$$", id),
                                                             formatString("dmg %d -5$$rp$$", id)}));
}

// A won gamble whose upgrade cannot be made (an item of a covenant that is not in play) is no
// sale: the shown item stays and nothing is paid.
TEST_F(VendorTest, AGambleWhoseUpgradeCannotBeMadeCostsNothing)
{
    Vendor* seller = vendor("VendorGambler");
    seller->minGambleSuccessChance = seller->maxGambleSuccessChance = 1.0f;
    Item* shown = stock(seller, "Banner", 6);
    seller->buy(customer, 6, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(seller->stockItem(6), shown);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000);

    // A lost gamble hands over the shown item itself at the gamble's price.
    seller->minGambleSuccessChance = seller->maxGambleSuccessChance = 0.0f;
    Item* plain = stock(seller, "Widget", 7);
    const auto price = static_cast<int32_t>(std::ceil(g_gameSettings->gamblePriceMult * plain->getPrice(false)));
    seller->gambleAt(7, customer, InventoryGroupIndex::Bag1, 0);
    EXPECT_EQ(seller->stockItem(7), nullptr);
    EXPECT_EQ(customer->getItems().getItem(InventoryGroupIndex::Bag1, 0), plain);
    EXPECT_EQ(customer->getStat(CharacterStat::Money), 100000 - price);
}

// What a gamble costs reaches the vendor only with vendors' real money on.
TEST_F(VendorTest, AGamblesPriceReachesTheVendorOnlyWithRealMoney)
{
    g_gameSettings->gamblePriceMult = 2.0f;
    for (const bool real : {false, true})
    {
        realMoney(real);
        Vendor* seller = vendor("VendorGambler");
        seller->minGambleSuccessChance = seller->maxGambleSuccessChance = 0.0f;
        Item* shown = stock(seller, "Widget", 7);
        const auto price = static_cast<int32_t>(std::ceil(g_gameSettings->gamblePriceMult * shown->getPrice(false)));
        ASSERT_GT(price, 0);
        const int32_t before = customer->getStat(CharacterStat::Money);
        seller->buy(customer, 7, InventoryGroupIndex::Bag1, real ? 1 : 2);
        EXPECT_EQ(customer->getStat(CharacterStat::Money), before - price) << real;
        EXPECT_EQ(seller->getStat(CharacterStat::Money), real ? price : 0) << real;
    }
}
}

// An NPC's record embeds its actor state through the Actor: a vendor's stock, stock level and
// market money follow the Actor's own state and come back whole.
TEST_F(VendorTest, TheStockAndMarketMoneyFollowTheActorsOwnState)
{
    Vendor* seller = vendor();
    stock(seller, "HaulerA", 4);
    seller->marketMoney = 75;
    const Actor& asActor = *seller;
    BitStream first;
    asActor.writeActorState(first);
    first.rewind();

    std::unique_ptr<Vendor> copy(new Vendor());
    copy->setEntry(entry("VendorPlain"));
    static_cast<Actor&>(*copy).readActorState(first, Game::WorldSaveVersion);
    ASSERT_FALSE(first.hasFailed());
    ASSERT_NE(copy->stockItem(4), nullptr);
    EXPECT_EQ(copy->stockItem(4)->getEntry(), entry("HaulerA"));
    EXPECT_EQ(copy->marketMoney, 75);
    BitStream second;
    static_cast<const Actor&>(*copy).writeActorState(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(std::equal(first.data(), first.data() + first.size(), second.data()));

    // A record cut anywhere fails the stream; nothing past the cut is taken for stock.
    for (const int32_t kept : {first.size() / 4, first.size() / 2, first.size() - 6, first.size() - 2})
    {
        BitStream cut;
        cut.assignBytes(first.data(), static_cast<size_t>(kept));
        std::unique_ptr<Vendor> damaged(new Vendor());
        damaged->setEntry(entry("VendorPlain"));
        static_cast<Actor&>(*damaged).readActorState(cut, Game::WorldSaveVersion);
        EXPECT_TRUE(cut.hasFailed()) << kept << " of " << first.size();
    }
}
