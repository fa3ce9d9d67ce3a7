// A trade between two players: the request, the shared offer whose every change moves both state
// numbers on, confirmations in either order, an offered item swapped after a confirmation, and an
// item that lands on the ground beside a receiver with full bags.
#include "core/CommandRecord.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/ItemGround.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// Runs whole trades between p and q, whom the fixture's constructor has already joined, so a test
// starts with an open trade, 100 money on each side and four places in Bag1. Offers go in as
// client words through commandOffer, and confirmations through finalizeTrade with the confirming
// player's current tradeSequence. A trade needs both confirmations to stand for the same state,
// which is why the number is read afresh at each call. Results are read back from money stats,
// bags, entities on the ground and the lines sent to each client.
const char* const tradeDefinitions = R"(
ItemCell
{
	Base			TestItemDefaults
	BaseValue		10
}
)";

// Writes each number as a decimal word, since commandOffer takes its arguments as text; -1 becomes
// "-1".
CommandArguments playerTradeWords(std::initializer_list<int32_t> values)
{
    CommandArguments out;
    for (const int32_t value : values)
        out.push_back(std::to_string(value));
    return out;
}

// An item's amount in a player trade: its group, and its place in the high half.
int32_t itemAt(int32_t group, int32_t place)
{
    // Place 2 of a group gives group + 131072, and place 0 gives the bare group number. The group
    // must stay below 65536, or it would spill into the place.
    return group + place * 65536;
}

class PlayerTradeTest : public PlayerFixture
{
protected:
    PlayerTradeTest() : PlayerFixture(std::string(player_testing::itemDefaults) + tradeDefinitions)
    {
        // Far above the 200 money in play, so the cap never clips a payment here.
        settings.maxMoney = 100000;
        p = player(0, 10.0f, 10.0f);
        q = player(0, 20.0f, 10.0f);
        for (TestPlayer* side : {p, q})
        {
            side->getItems().setGroupSize(InventoryGroupIndex::Bag1, 4);
            side->setStat(CharacterStat::Money, 100);
            clientLines(side);
        }
        // The request goes to the action target, so the target is set first; q's startTrade then
        // answers that request.
        p->actionTarget.assign(q);
        p->requestTrade();
        q->startTrade();
    }
    // Every item here is an ItemCell, so tests tell items apart by the returned pointer and not by
    // their entry.
    Item* give(TestPlayer* who, int32_t place)
    {
        auto* item = new Item();
        item->setEntry(entry("ItemCell"));
        item->validate();
        who->getItems().placeItem(place, InventoryGroupIndex::Bag1, item, 0, true);
        return item;
    }
    // The "offer" command of the player, as the client sends it: kind, covenant, then triples.
    void offer(TestPlayer* who, std::initializer_list<int32_t> triples)
    {
        // {0, 6, 30} is sent as "0 -1 0 6 30". In a triple the second number is the kind, 6 for
        // money and 7 for an item, and the third is its amount, which for an item comes from
        // itemAt.
        CommandArguments arguments = playerTradeWords({0, -1});
        for (const std::string& word : playerTradeWords(triples))
            arguments.push_back(word);
        game->commandOffer(*who, arguments);
    }
    bool heard(Player* who, const std::string& text)
    {
        for (const std::string& line : clientLines(who))
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    TestPlayer* p = nullptr;
    TestPlayer* q = nullptr;
};

TEST_F(PlayerTradeTest, RequestsOnlyReachPlayersAndStartingJoinsBoth)
{
    EXPECT_EQ(p->getTradePartner(), q);
    EXPECT_EQ(q->getTradePartner(), p);
    EXPECT_EQ(p->tradeSequence, q->tradeSequence);
    EXPECT_EQ(p->tradeRequestTo.get(), nullptr) << "the requests are cancelled";
    EXPECT_EQ(q->tradeRequestFrom.get(), nullptr);

    TestPlayer* r = player(0, 30.0f, 10.0f);
    // The casts give the braced list one element type; a mix of Entity*, nullptr and TestPlayer*
    // would not compile.
    for (Entity* target : {static_cast<Entity*>(spawn<Entity>(0, 31.0f, 10.0f)), static_cast<Entity*>(nullptr),
                           static_cast<Entity*>(r)})
    {
        r->actionTarget.assign(target);
        r->requestTrade();
        EXPECT_EQ(r->tradeRequestTo.get(), nullptr) << "no player, or itself";
    }
}

TEST_F(PlayerTradeTest, ConfirmationsInEitherOrderTradeOnceAtTheCurrentNumbers)
{
    for (const bool giverFirst : {true, false})
    {
        // The first pass uses the trade opened by the constructor. That trade ends when it
        // executes, so the second pass has to join the two again.
        if (!p->getTradePartner())
        {
            p->actionTarget.assign(q);
            p->requestTrade();
            q->startTrade();
        }
        // The first pass leaves 70 and 130, so both purses go back to 100 to make the same sums
        // hold for either order.
        p->setStat(CharacterStat::Money, 100);
        q->setStat(CharacterStat::Money, 100);
        offer(p, {0, 6, 30});
        EXPECT_EQ(clientLines(q).back(), "updateTrade 6 30");
        TestPlayer* first = giverFirst ? p : q;
        TestPlayer* second = giverFirst ? q : p;
        first->finalizeTrade(first->tradeSequence);
        EXPECT_EQ(p->getStat(CharacterStat::Money), 100) << "one confirmation trades nothing";
        second->finalizeTrade(second->tradeSequence);
        EXPECT_EQ(p->getStat(CharacterStat::Money), 70) << giverFirst;
        EXPECT_EQ(q->getStat(CharacterStat::Money), 130) << giverFirst;
        EXPECT_EQ(p->getTradePartner(), nullptr);
        EXPECT_EQ(q->getTradePartner(), nullptr);
        // Nothing more happens on a late confirmation.
        first->finalizeTrade(first->tradeSequence);
        EXPECT_EQ(q->getStat(CharacterStat::Money), 130);
    }
}

TEST_F(PlayerTradeTest, AnEditAfterTheOtherConfirmedAsksForItsConfirmationAgain)
{
    offer(p, {0, 6, 30});
    q->finalizeTrade(q->tradeSequence);
    offer(p, {0, 6, 50});
    // Only p has confirmed the offer of 50, so nothing moves yet. p's confirmation stands, and q's
    // next one alone completes the trade.
    p->finalizeTrade(p->tradeSequence);
    EXPECT_EQ(q->getStat(CharacterStat::Money), 100) << "Q confirmed 30, not 50";
    EXPECT_EQ(p->getTradePartner(), q);
    q->finalizeTrade(q->tradeSequence);
    // 100 + 50: the second offer replaced the first. Had they added up, q would have 180.
    EXPECT_EQ(q->getStat(CharacterStat::Money), 150);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 50);
}

TEST_F(PlayerTradeTest, AnOfferedItemSwappedAfterAConfirmationIsNotTradedOnIt)
{
    Item* shown = give(p, 0);
    offer(p, {0, 7, itemAt(InventoryGroupIndex::Bag1, 0)});
    const int32_t seen = q->tradeSequence;
    q->finalizeTrade(seen);
    // P puts another item where the confirmed one lay.
    p->getItems().removeItem(0, InventoryGroupIndex::Bag1);
    // The offer names a group and place, not an item, so its amount still fits the swapped item
    // and no new offer command is sent. The change has to be noticed when p confirms.
    Item* swapped = give(p, 0);
    p->getItems().placeItem(1, InventoryGroupIndex::Bag1, shown, 0, true);
    p->finalizeTrade(p->tradeSequence);
    EXPECT_EQ(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 0), swapped) << "Q's confirmation is stale";
    // The number has moved past the one q confirmed, which voids that confirmation, while the
    // trade itself stays open.
    EXPECT_GT(q->tradeSequence, seen);
    EXPECT_EQ(p->getTradePartner(), q);
    // Confirmed anew by both, the item that lies there now changes hands.
    p->finalizeTrade(p->tradeSequence);
    q->finalizeTrade(q->tradeSequence);
    EXPECT_EQ(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 0), nullptr);
    // findItem gives place -1 for an item the inventory does not hold, so the swapped item has
    // left p altogether and not just moved to another place.
    EXPECT_EQ(p->getItems().findItem(swapped).place, -1);
    EXPECT_EQ(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 1), shown);
}

TEST_F(PlayerTradeTest, AnItemForFullBagsLandsBesideTheReceiver)
{
    Item* cell = give(p, 2);
    // Leaves q no place for the item by shrinking the groups from Main to Bag4 to size 0.
    // Equipment is skipped and keeps its size.
    for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Bag4; ++group)
        if (group != InventoryGroupIndex::Equipment)
            q->getItems().setGroupSize(group, 0);
    offer(p, {0, 7, itemAt(InventoryGroupIndex::Bag1, 2)});
    p->finalizeTrade(p->tradeSequence);
    q->finalizeTrade(q->tradeSequence);
    EXPECT_EQ(p->getItems().getItemAt(InventoryGroupIndex::Bag1, 2), nullptr);
    ItemGround* ground = nullptr;
    // Looks through entity numbers until one is an ItemGround holding this very item. dynamic_cast
    // gives null for a null pointer or another kind of entity, so those numbers are passed over.
    for (int32_t number = 0; number < 4000 && !ground; ++number)
        if (auto* lying = dynamic_cast<ItemGround*>(game->getEntity(number)); lying && lying->getItem() == cell)
            ground = lying;
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getOwner(), q);
    EXPECT_TRUE(heard(q, "$$TradeItemDropped$$"));
    EXPECT_TRUE(heard(p, "$$TradeExecuted$$"));
}

TEST_F(PlayerTradeTest, AnOfferNoLongerHonouredFailsAsAWhole)
{
    offer(p, {0, 6, 80});
    // The money drops after the offer was made, without any trade command, so 80 can no longer be
    // paid out of 10 when the second confirmation comes.
    p->setStat(CharacterStat::Money, 10);
    p->finalizeTrade(p->tradeSequence);
    q->finalizeTrade(q->tradeSequence);
    EXPECT_EQ(p->getStat(CharacterStat::Money), 10);
    EXPECT_EQ(q->getStat(CharacterStat::Money), 100);
    EXPECT_TRUE(heard(p, "$$BadTrade$$"));
    EXPECT_TRUE(heard(q, "$$BadTrade$$"));
    // Unlike a swapped item, which only asks for new confirmations, an offer that cannot be paid
    // closes the trade.
    EXPECT_EQ(p->getTradePartner(), nullptr);
}
}
