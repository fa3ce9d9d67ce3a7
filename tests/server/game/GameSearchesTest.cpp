// Paid quest searches spread over ticks, a planet that stocks what nobody sells, and the fares of
// jump gates: who owns the system, what the owners get, binding and the free jump home.
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/PlatformSystem.h"
#include "definitions/QuestDefinition.h"
#include "model/InventoryBase.h"
#include "model/ItemBase.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Gate.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// A vendor that counts as a planet. The tests use it both as proof that a covenant owns a system
// and as the place where a failed search can put new stock.
class GameSearchesTestPlanet : public Vendor
{
public:
    bool isPlanet() const override { return true; }
};

// A player whose activated gates are set by hand. It knows one gate at a time, so assigning
// knownGate also forgets the previous one, and the initial -1 matches no real level.
class GameSearchesGatePlayer : public Player
{
public:
    bool hasActivatedGate(int32_t level) const override { return level == knownGate; }
    int32_t knownGate = -1;
};

// Counts the lines that contain the part, each line once however often the part occurs in it. The
// later checks compare running totals, because linesOf still returns the lines of earlier steps: a
// count that stays at 1 means no further message came.
int32_t gameSearchesCount(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<int32_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

// Shared ground for the search and fare tests: one item, Medicine, one level 3 quest asking for
// it, and a connected player to pay and to receive the messages. Tests override the price settings
// they depend on.
class SearchesTest : public GameFixture
{
protected:
    // The old spawn system is saved in the initializer list, before the body replaces the global;
    // saving it later would save the fixture's own spawner.
    SearchesTest() : savedSpawner(g_spawnSystem)
    {
        // Vendors stock what the spawn system makes.
        g_spawnSystem = &spawner;
        PlatformSystem* platform = g_platform;
        // The load runs with no platform. The pointer must be put back straight after it, since
        // the global outlives this constructor and the rest of the test runs with it.
        g_platform = nullptr;
        EXPECT_TRUE(database.loadSubDatabaseText("items.gdb", "Medicine\n{\n\tName \"Medicine\"\n}\n", -1,
                                                 DatabaseEntryType::None, -1));
        g_platform = platform;
        item = database.findEntry("Medicine");
        // Both the type and the default item matter: together they make this quest one that a paid
        // search can look for, unlike the plain definition used in the second test.
        needed.questType = QuestType::NeededItem;
        needed.defaultItem = item;
        // The budget of one search step. At 100 things a step, a table of 4000 slots with no stock
        // in it takes 40 steps.
        settings.maxNumThingsLookedAtInSearches = 100;
        // ceil(200 x (1 + (200 / 100 + 1) x 20 x (20 / 100))) = 2600 at level 3.
        settings.searchForItemPriceBase = 100.0f;
        // Level 3 lies two steps above level 1, so the price before the increase is 100 + 2 x 50 =
        // 200, the 200 in the sum above.
        settings.searchForItemPricePerLevel = 50.0f;
        settings.intervalForPriceIncrease = 100.0f;
        settings.priceIncreaseEachInterval = 20.0f;
        player = connectPlayer("Ada", 1, 10.0f, 10.0f);
        quest = new Quest();
        quest->definition = &needed;
        quest->questType = QuestType::NeededItem;
        quest->level = 3;
        game->addQuest(quest, nullptr);
    }

    // Places a living vendor on level 2 with one Medicine of the given level. A covenantIndex of
    // -1 leaves it without a covenant.
    Vendor* vendorWith(int32_t level, int32_t covenantIndex, const char* name)
    {
        auto* vendor = spawn<Vendor>(2, 20.0f, 20.0f);
        vendor->name = name;
        vendor->maxHealth = 5;
        vendor->health = 5;
        vendor->covenantIndex = covenantIndex;
        EXPECT_TRUE(vendor->stockNewItem(item, level, true));
        return vendor;
    }

    // Runs before the members are destroyed, so the global no longer points at the fixture's
    // spawner when that goes away.
    ~SearchesTest() override { g_spawnSystem = savedSpawner; }

    Database database;
    SpawnSystem* savedSpawner;
    SpawnSystem spawner;
    DatabaseEntry* item = nullptr;
    QuestDefinition needed;
    Player* player = nullptr;
    Quest* quest = nullptr;
};

// Follows one search from payment to its failure report. Each accepted request is charged, 6000 -
// 2 x 2600 = 800, but a repeat of the same search adds no second entry to the queue.
TEST_F(SearchesTest, ASearchIsPaidPerRequestQueuedOnceAndCoversTheTableInFortyTicks)
{
    player->setStat(CharacterStat::Money, 6000);
    game->searchForItem(player, quest->questId);
    game->searchForItem(player, quest->questId);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 800) << "two requests, two prices";
    ASSERT_EQ(game->getItemSearches().size(), 1u) << "one search";

    // With 800 left, a third request cannot meet 2600: the money stays as it is and the player
    // gets a refusal.
    game->searchForItem(player, quest->questId);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 800);
    EXPECT_EQ(gameSearchesCount(linesOf(player), "msg 4 \"$$CantAffordItemSearch$$\" 1 0 -1 -1"), 1);

    for (int tick = 0; tick < 39; ++tick)
        game->updateItemSearches();
    ASSERT_EQ(game->getItemSearches().size(), 1u) << "39 steps of 100 slots leave the last 100";
    EXPECT_EQ(game->getItemSearches().front().nextEntity, 3900);
    // The fortieth step covers slots 3900 to 3999. Reaching the end without a find removes the
    // search and sends the failure message.
    game->updateItemSearches();
    EXPECT_TRUE(game->getItemSearches().empty());
    EXPECT_EQ(gameSearchesCount(linesOf(player), "msg 3 \"$$ItemSearchDataFailed~<Medicine@@>~$$\" 1 0 -1 -1"), 1);
}

// The price is taken before the quest's needs are looked at, so the player pays and yet nothing is
// queued.
TEST_F(SearchesTest, APaidSearchForAQuestThatNeedsNoItemStopsThere)
{
    QuestDefinition other;
    auto* hunt = new Quest();
    hunt->definition = &other;
    hunt->level = 1;
    game->addQuest(hunt, nullptr);
    // With no addition per level and an interval of 0, which switches the increase off, the price
    // is the base alone: 150 - 100 = 50.
    settings.searchForItemPricePerLevel = 0.0f;
    settings.intervalForPriceIncrease = 0.0f;
    player->setStat(CharacterStat::Money, 150);
    game->searchForItem(player, hunt->questId);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 50);
    EXPECT_TRUE(game->getItemSearches().empty());

    player->health = 0;
    game->searchForItem(player, quest->questId);
    game->searchForItem(player, 999);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 50) << "dead, or no such quest";
}

// Sellers qualify at the quest's level or above, so the stock of levels 3, 4 and 5 is reported and
// level 2 is not. A find does not end the search early; the remaining sellers are still reported.
TEST_F(SearchesTest, EverySellerIsReportedAndAnUnmetCovenantsVendorStaysNameless)
{
    auto* known = new ActorCovenant();
    game->addCovenant(known);
    auto* stranger = new ActorCovenant();
    game->addCovenant(stranger);
    auto* own = new PlayerCovenant();
    game->addCovenant(own);
    player->covenantIndex = own->covenantIndex;
    // The treaty is the one difference between the two covenants: it makes this one known to the
    // player's covenant, so its vendor is reported by name.
    known->setTreaty(own->covenantIndex, CovenantTreaty::Peace);

    vendorWith(3, -1, "Pedlar");
    vendorWith(4, known->covenantIndex, "Depot");
    vendorWith(5, stranger->covenantIndex, "Outpost");
    vendorWith(2, -1, "Junk");

    player->setStat(CharacterStat::Money, 5000);
    game->searchForItem(player, quest->questId);
    // The limit of 60 leaves room beyond the 40 steps of a bare table, and makes a search that
    // never ends fail the check below instead of hanging the test.
    for (int tick = 0; tick < 60 && !game->getItemSearches().empty(); ++tick)
        game->updateItemSearches();
    EXPECT_TRUE(game->getItemSearches().empty()) << "found: the search ends after its pass";
    const std::vector<std::string> lines = linesOf(player);

    EXPECT_EQ(gameSearchesCount(lines, "$$ItemSearchData~<Pedlar@@Medicine@@3@@"), 1);
    EXPECT_EQ(gameSearchesCount(lines, "$$ItemSearchData~<Depot@@Medicine@@4@@"), 1);
    // The unmet covenant's vendor gets a different message, which starts with the item and has no
    // place for the vendor's name.
    EXPECT_EQ(gameSearchesCount(lines, "$$ItemSearchDataUnknownRace~<Medicine@@5@@"), 1);
    EXPECT_EQ(gameSearchesCount(lines, "Junk"), 0) << "below the quest's level";
    EXPECT_EQ(gameSearchesCount(lines, "ItemSearchDataFailed"), 0);
}

// Items cost budget whether or not they match: the 20 added here are of level 1, below the level 3
// searched for, and still use up the step.
TEST_F(SearchesTest, AVendorsStockCountsAgainstTheStepsBudget)
{
    settings.maxNumThingsLookedAtInSearches = 10;
    Vendor* vendor = vendorWith(3, -1, "Pedlar");
    for (int i = 0; i < 20; ++i)
        vendor->stockNewItem(item, 1, true);
    // Queues the search directly instead of through searchForItem, so the player needs no money
    // here.
    game->addItemSearch(player, item, 3, nullptr);
    // Steps until the scan has just passed the vendor. If the stock were free, that step would run
    // on over further slots and nextEntity would end up higher.
    while (game->getItemSearches().front().nextEntity <= vendor->entityNumber)
        game->updateItemSearches();
    // The vendor's slot was the count's first of its step; its 21 items end the step at once.
    EXPECT_EQ(game->getItemSearches().front().nextEntity, vendor->entityNumber + 1);
}

// Each owner contributes its own fare, scaled by its relation to the traveller's covenant and
// divided by the number of owners. The payment is then split evenly, not in proportion to those
// parts.
TEST_F(SearchesTest, JumpGateFaresFollowTheOwnersOfTheSystem)
{
    settings.jumpGatePriceBase = 100.0f;
    settings.jumpGatePricePerLevel = 0.0f;
    settings.jumpGatePriceMultHate = 3.0f;
    settings.jumpGatePriceMultNeutral = 1.0f;
    settings.jumpGatePriceMultLove = 0.5f;
    settings.relationForJumpGateEmptySystem = 0.0f;
    settings.intervalForPriceIncrease = 0.0f;
    settings.vendorsUseRealMoney = true;
    auto* a = new ActorCovenant();
    game->addCovenant(a);
    auto* b = new ActorCovenant();
    game->addCovenant(b);
    auto* own = new PlayerCovenant();
    game->addCovenant(own);
    player->covenantIndex = own->covenantIndex;
    a->ensureRelation(own->covenantIndex);
    b->ensureRelation(own->covenantIndex);
    a->changeRelation(own, 50.0f);   // 100: love
    for (Covenant* owner : {static_cast<Covenant*>(a), static_cast<Covenant*>(b)})
    {
        auto* planet = spawn<GameSearchesTestPlanet>(1, 5.0f, 5.0f);
        planet->covenantIndex = owner->covenantIndex;
    }
    // The owners are worked out only now because spawn returns the planets before their
    // covenantIndex is set; any later change of owner needs another update.
    game->updatePlanetOwnerMask(1);
    game->updatePlanetOwnerMask(2);

    EXPECT_EQ(game->countPlanetOwners(1), 2);
    EXPECT_EQ(game->countPlanetOwners(-1), 0);
    EXPECT_TRUE(game->ownsPlanetInLevel(1, b->covenantIndex));
    EXPECT_FALSE(game->ownsPlanetInLevel(1, own->covenantIndex));
    EXPECT_FALSE(game->ownsPlanetInLevel(1, 40));
    // Two owners: 100 x 0.5 / 2 + 100 x 1 / 2 = 75; one owner alone at its relation: 50.
    EXPECT_EQ(game->getJumpGatePrice(1, own, nullptr), 75);
    EXPECT_EQ(game->getJumpGatePrice(1, own, a), 50);
    // An empty system at RelationForJumpGateEmptySystem 0: 100 x 3.
    EXPECT_EQ(game->getJumpGatePrice(2, own, nullptr), 300);
    EXPECT_EQ(game->getJumpGatePrice(1, nullptr, nullptr), 0);

    // Both owners start from nothing, so their balances afterwards are exactly their shares: 75 /
    // 2 gives 37 each, and the odd unit goes to neither.
    a->stats.set(CovenantStat::Money, 0);
    b->stats.set(CovenantStat::Money, 0);
    player->setStat(CharacterStat::Money, 100);
    EXPECT_TRUE(game->payForJumpGate(player, 1));
    EXPECT_EQ(player->getStat(CharacterStat::Money), 25);
    EXPECT_EQ(a->stats.get(CovenantStat::Money), 37) << "half of 75, rounded down";
    EXPECT_EQ(b->stats.get(CovenantStat::Money), 37);
    // The 25 left do not cover 75, so the payment is refused whole: nothing is deducted and the
    // player is told.
    EXPECT_FALSE(game->payForJumpGate(player, 1));
    EXPECT_EQ(gameSearchesCount(linesOf(player), "msg 4 \"$$CantAffordGate$$\""), 1);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 25);
    EXPECT_FALSE(game->payPlanetOwners(2, 10)) << "nobody to pay";
}

// An ownerless system is priced at the set relation of 50, which is neutral, so the fare is 100
// and binding costs 100 x 1.5 = 150.
TEST_F(SearchesTest, ABoundPlayerJumpsHomeFreeAndOnlyItMayUseAnUnownedSystemsGate)
{
    settings.jumpGatePriceBase = 100.0f;
    settings.jumpGatePriceMultNeutral = 1.0f;
    settings.relationForJumpGateEmptySystem = 50.0f;
    settings.jumpGateBindPriceMult = 1.5f;
    settings.intervalForPriceIncrease = 0.0f;
    auto* own = new PlayerCovenant();
    game->addCovenant(own);
    // The traveller stands on level 2, and that is the level bindToJumpGate binds it to. Its
    // earlier binding to level 1 shows whether an attempt changed anything.
    auto* traveller = spawn<GameSearchesGatePlayer>(2, 10.0f, 10.0f);
    traveller->maxHealth = 10;
    traveller->health = 10;
    traveller->covenantIndex = own->covenantIndex;
    traveller->knownGate = 2;
    traveller->boundLevel = 1;
    game->updatePlanetOwnerMask(2);
    EXPECT_FALSE(game->canUseJumpGate(traveller, 2)) << "known, but no owner and not bound";

    traveller->setStat(CharacterStat::Money, 149);
    traveller->bindToJumpGate();
    EXPECT_EQ(traveller->boundLevel, 1) << "150 to bind";
    traveller->setStat(CharacterStat::Money, 150);
    traveller->bindToJumpGate();
    EXPECT_EQ(traveller->boundLevel, 2);
    EXPECT_EQ(traveller->getStat(CharacterStat::Money), 0);
    // Binding is also written to the game's own record of the player, not just to the player
    // object.
    EXPECT_EQ(game->getPlayerRecord(*traveller).boundJumpGate, 2);
    EXPECT_TRUE(game->isAnyPlayerBoundTo(2));
    EXPECT_FALSE(game->isAnyPlayerBoundTo(-1));
    EXPECT_EQ(gameSearchesCount(linesOf(player), "XBoundToJumpGateY"), 1) << "every player hears it";

    EXPECT_TRUE(game->canUseJumpGate(traveller, 2));
    EXPECT_TRUE(game->payForJumpGate(traveller, 2)) << "free with no money";
    EXPECT_FALSE(game->canUseJumpGate(nullptr, 2));
}
}

// Stocking is the fallback once a scan finds no seller. A quest that already wants the same item
// from that planet blocks it, so the planet cannot supply what it is itself asking for.
TEST_F(SearchesTest, WhenNobodySellsTheItemACovenantsPlanetStocksItUnlessAQuestAlreadyAsksItThere)
{
    auto* race = new ActorCovenant();
    game->addCovenant(race);
    auto* planet = spawn<GameSearchesTestPlanet>(2, 30.0f, 30.0f);
    planet->name = "Hel";
    planet->maxHealth = 5;
    planet->health = 5;
    planet->covenantIndex = race->covenantIndex;
    // Runs one search to its end. The limit of 100 steps allows for the extra scanning after a
    // planet has been stocked.
    const auto runSearch = [&] {
        game->addItemSearch(player, item, 3, nullptr);
        for (int tick = 0; tick < 100 && !game->getItemSearches().empty(); ++tick)
            game->updateItemSearches();
        EXPECT_TRUE(game->getItemSearches().empty());
    };

    // The quest the search is for already asks Hel for the item at its level.
    quest->primaryEntity = planet;
    runSearch();
    EXPECT_EQ(gameSearchesCount(linesOf(player), "msg 3 \"$$ItemSearchDataFailed~<Medicine@@>~$$\" 1 0 -1 -1"), 1);
    EXPECT_EQ(gameSearchesCount(linesOf(player), "ItemSearchDataUnknownRace"), 0) << "Hel stocked nothing";

    // Otherwise Hel stocks one at the quest's level, and the scan goes on from Hel to find it.
    quest->primaryEntity = nullptr;
    // The same search now succeeds. Hel's covenant has not been met, so the report leaves out the
    // planet's name and gives just the item and level 3.
    runSearch();
    EXPECT_EQ(gameSearchesCount(linesOf(player), "ItemSearchDataFailed"), 1);
    EXPECT_EQ(gameSearchesCount(linesOf(player), "msg 3 \"$$ItemSearchDataUnknownRace~<Medicine@@3@@"), 1);
}

namespace
{
// Checks the fare rules through the player's own gate calls. The number passed is the level the
// gate stands on: level 1 has a jump gate, level 2 a plain one.
TEST_F(SearchesTest, AJumpGateLetsThroughOnlyAPlayerThatMayUseItAndPaysTheOwners)
{
    settings.jumpGatePriceBase = 100.0f;
    settings.jumpGatePriceMultNeutral = 1.0f;
    settings.intervalForPriceIncrease = 0.0f;
    settings.vendorsUseRealMoney = true;
    auto* owner = new ActorCovenant();
    game->addCovenant(owner);
    auto* own = new PlayerCovenant();
    game->addCovenant(own);
    owner->ensureRelation(own->covenantIndex);
    spawn<GameSearchesTestPlanet>(1, 5.0f, 5.0f)->covenantIndex = owner->covenantIndex;
    game->updatePlanetOwnerMask(1);
    spawn<Gate>(1, 30.0f, 30.0f)->gateType = GateType::JumpGate;
    spawn<Gate>(2, 30.0f, 30.0f)->gateType = GateType::World;
    auto* traveller = spawn<GameSearchesGatePlayer>(0, 10.0f, 10.0f);
    // The traveller was spawned without a connection, so it gets a client of its own; its messages
    // are read back below.
    auto* client = new ServerClient();
    client->player = traveller;
    server.addClient(client);
    traveller->covenantIndex = own->covenantIndex;
    owner->stats.set(CovenantStat::Money, 0);

    // One owner at neutral: a fare of 100, all of it to the owner.
    traveller->knownGate = 1;
    traveller->setStat(CharacterStat::Money, 99);
    traveller->useGate(1);
    EXPECT_EQ(gameSearchesCount(linesOf(traveller), "msg 4 \"$$CantAffordGate$$\""), 1);
    EXPECT_EQ(traveller->getStat(CharacterStat::Money), 99);
    traveller->setStat(CharacterStat::Money, 150);
    // mayPassGate is more than a question: when it lets the player through it also takes the fare,
    // here 150 - 100 = 50, so calling it twice would charge twice.
    EXPECT_TRUE(traveller->mayPassGate(1));
    EXPECT_EQ(traveller->getStat(CharacterStat::Money), 50);
    EXPECT_EQ(owner->stats.get(CovenantStat::Money), 100);

    // A gate it has not activated is refused before any fare; a plain gate asks none.
    traveller->knownGate = 2;
    EXPECT_FALSE(traveller->mayPassGate(1));
    EXPECT_TRUE(traveller->mayPassGate(2));
    EXPECT_EQ(traveller->getStat(CharacterStat::Money), 50);

    // Bound to it: free even without money.
    traveller->knownGate = 1;
    traveller->boundLevel = 1;
    traveller->setStat(CharacterStat::Money, 0);
    // Neither side's money moves on a free jump: the traveller passes with 0 and the owner stays
    // at the 100 from the paid one.
    EXPECT_TRUE(traveller->mayPassGate(1));
    EXPECT_EQ(owner->stats.get(CovenantStat::Money), 100);
    EXPECT_EQ(gameSearchesCount(linesOf(traveller), "CantAffordGate"), 1);
}
}
