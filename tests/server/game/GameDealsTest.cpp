// Deals between players and covenants: netting, reading offers from the network, the gift rule,
// the answer that counts only for the offer a covenant made, treaty validation, a trade between
// two players, the failure kinds of covert operations, planning levels, the players' registry and
// players joining and leaving.
#include "core/BitStream.h"
#include "core/CommandRecord.h"
#include "core/PeerText.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Records what reaches a computer covenant. Neither override calls ActorCovenant, so no reaction
// of its own mixes into the results. received holds proposals made to it; answers and
// acceptedAnswers grow together, so the same index in both describes one reply to an offer it made
// itself.
class GameDealsListeningCovenant : public ActorCovenant
{
public:
    void receiveOffer(Covenant* /*from*/, const TradeOffer& offer, Player* /*player*/) override
    {
        received.push_back(offer);
    }
    void onOfferAnswered(Covenant* /*to*/, const TradeOffer& offer, bool accepted, int32_t /*flag*/,
                         Player* /*player*/) override
    {
        answers.push_back(offer);
        acceptedAnswers.push_back(accepted);
    }
    std::vector<TradeOffer> received;
    std::vector<TradeOffer> answers;
    std::vector<bool> acceptedAnswers;
};

// Splits at single spaces, so "0 0 1" gives three arguments. Two spaces in a row would give an
// empty argument, a trailing space adds nothing, and an empty line gives an empty list.
CommandArguments words(const std::string& line)
{
    CommandArguments out;
    size_t start = 0;
    while (start < line.size())
    {
        const size_t end = line.find(' ', start);
        out.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return out;
}

class DealsTest : public GameFixture
{
protected:
    // The order of the two addCovenant calls matters: command lines name a covenant by number, and
    // the tests write 0 for computer, the first one added.
    DealsTest()
    {
        computer = new GameDealsListeningCovenant();
        game->addCovenant(computer);
        own = new PlayerCovenant();
        game->addCovenant(own);
        player = connectPlayer("Ada", 0, 10.0f, 10.0f);
        player->covenantIndex = own->covenantIndex;
    }
    GameDealsListeningCovenant* computer = nullptr;
    PlayerCovenant* own = nullptr;
    Player* player = nullptr;
};

TEST(OfferNetting, OnlyTheDifferenceMovesFromTheSideThatGaveMore)
{
    struct Case
    {
        std::vector<TradeOfferItem> items;
        // The amount expected for the item at the same position in items; an item netted away
        // stays in the list with amount 0.
        std::vector<int32_t> after;
    };
    // Items read as side, kind, amount. In the second case side 0 gives 50 + 40 = 90 against 120,
    // so both its items drop to 0 and side 1 keeps 30. In the third, influence stands on side 2
    // instead of 1 and still cancels against side 0: 10 against 4 leaves 6.
    const Case cases[] = {
        // Money both ways: 300 against 100 leaves 200 from side 0.
        {{{0, 6, 300}, {1, 6, 100}}, {200, 0}},
        // Split over several items, used up in order.
        {{{0, 6, 50}, {1, 6, 120}, {0, 6, 40}}, {0, 30, 0}},
        // Each of influence, money and crystals on its own; other kinds untouched.
        {{{0, 1, 10}, {2, 1, 4}, {0, 8, 5}, {1, 6, 7}, {0, 9, 3}}, {6, 0, 5, 7, 3}},
        // Equal sums cancel out.
        {{{0, 8, 9}, {1, 8, 9}}, {0, 0}},
    };
    for (const Case& c : cases)
    {
        TradeOffer offer;
        offer.getItems() = c.items;
        Game::netOfferAmounts(offer);
        std::vector<int32_t> amounts;
        for (const TradeOfferItem& item : offer.getItems())
            amounts.push_back(item.amount);
        EXPECT_EQ(amounts, c.after);
    }
}

TEST_F(DealsTest, OfferLinesWithAnItemOutOfRangeAreRefused)
{
    // A line is the offer kind, the covenant's index and then triples of side, kind and amount.
    // Kind 11 packs two numbers into its amount: 589826 is 9 * 65536 + 2, so the upper half names
    // covenant 9 while only two exist.
    const char* refused[] = {
        "0 0 3 6 10",       // side
        "0 0 0 16 1",       // kind
        "0 0 0 0 1",        // kind 0
        "0 0 0 6 -5",       // negative money
        "0 0 1 1 -1",       // negative influence
        "0 0 0 8 -2",       // negative crystals
        "0 0 0 9 6",        // route size
        "0 0 0 11 589826",  // third covenant 9 of 2
        "0 0 0 12 2",       // contact with covenant 2 of 2
        "0 0 0 13 4",       // level 4 of 4
        "0 0 0 14 0",       // no quest 0
    };
    for (const char* line : refused)
    {
        int32_t index = -1;
        // A fresh offer for each line, so the check for emptiness shows that a refused line leaves
        // no items behind.
        TradeOffer out;
        EXPECT_FALSE(game->parseOffer(words(line), index, out)) << line;
        EXPECT_TRUE(out.getItems().empty()) << line;
    }
    int32_t index = -1;
    TradeOffer out;
    // Several values sit right at the limits refused above: route size 5 where 6 fails, level 3
    // where 4 fails, and 65539, which is 1 * 65536 + 3 and so names covenant 1, the last of the
    // two. Contact accepts -1.
    ASSERT_TRUE(game->parseOffer(words("1 0 0 6 10 1 9 5 0 12 -1 0 11 65539 0 13 3"), index, out));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(out.offerKind, 1);
    EXPECT_EQ(out.getItems().size(), 5u);
}

TEST_F(DealsTest, AnOfferThatOnlyGivesBecomesAGift)
{
    struct Case
    {
        const char* line;
        int32_t kind;
    };
    // Kind 2 is the gift. Offers of kind 0 or 1 with items from side 0 alone turn into it, while
    // kind 3 keeps its kind. An item from side 1, or a treaty item on side 2, also leaves the kind
    // as sent.
    const Case cases[] = {
        {"0 0 0 6 10", 2}, {"1 0 0 6 10", 2}, {"3 0 0 6 10", 3}, {"0 0 0 6 10 1 6 5", 0}, {"1 0 2 2 0", 1},
    };
    for (const Case& c : cases)
        game->commandOffer(*player, words(c.line));
    // The sizes must agree before received is indexed by case; offers arrive in the order they
    // were sent.
    ASSERT_EQ(computer->received.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(computer->received[i].offerKind, cases[i].kind) << cases[i].line;
}

TEST_F(DealsTest, AnAnswerCountsOnlyForTheOfferTheCovenantMade)
{
    // Nothing pending: the client's items are ignored.
    game->commandAnswerOffer(*player, words("0 0 1 6 99999"), true);
    EXPECT_TRUE(computer->answers.empty());

    TradeOffer made;
    made.offerKind = 1;
    made.getItems().push_back({1, 6, 40});
    // Besides sending the line, this leaves the offer pending for the player, and the answers
    // below are matched against that stored copy.
    game->sendOfferToPlayer(computer, player, made);
    const std::vector<std::string> lines = linesOf(player);
    ASSERT_FALSE(lines.empty());
    // The line reads kind 1, covenant 0, then the item as side 1, kind 6, amount 40, the same
    // order in which the client writes its own offers.
    EXPECT_EQ(lines.back(), "offerToPlayer 1 0 1 6 40");

    // The answer names other items; the stored ones are acted on, once.
    game->commandAnswerOffer(*player, words("0 0 1 6 99999"), true);
    // This answer names the right items but comes too late: the first answer used up the pending
    // offer, so answers stays at one entry.
    game->commandAnswerOffer(*player, words("0 0 1 6 40"), true);
    ASSERT_EQ(computer->answers.size(), 1u);
    ASSERT_EQ(computer->answers[0].getItems().size(), 1u);
    EXPECT_EQ(computer->answers[0].getItems()[0].amount, 40);
    EXPECT_TRUE(computer->acceptedAnswers[0]);
}

TEST_F(DealsTest, ACovenantsOfferReachesItsPlayerAndIsAcceptedOnce)
{
    TradeOffer made;
    made.getItems().push_back({0, 6, 25});
    made.getItems().push_back({1, 8, 3});
    computer->sendOffer(own, made, player);
    // Taken after the valid offer, so the next two calls are shown to add no line at all.
    const size_t sent = linesOf(player).size();
    ASSERT_GE(sent, 1u);
    EXPECT_EQ(linesOf(player).back(), "offerToPlayer 0 0 0 6 25 1 8 3");
    // An empty offer is not sent; one addressed to no player reaches nobody.
    computer->sendOffer(own, TradeOffer(), player);
    own->receiveOffer(computer, made, nullptr);
    EXPECT_EQ(linesOf(player).size(), sent);

    game->commandAnswerOffer(*player, words("0 0"), true);
    // The first answer names no items, yet two reach the covenant, because they come from the
    // stored offer. This repeat finds nothing pending.
    game->commandAnswerOffer(*player, words("0 0"), true);
    ASSERT_EQ(computer->answers.size(), 1u);
    EXPECT_EQ(computer->answers[0].getItems().size(), 2u);
    EXPECT_TRUE(computer->acceptedAnswers[0]);
}

TEST_F(DealsTest, TreatyItemsNeedTheRightStandingTreaty)
{
    using T = CovenantTreaty::Value;
    struct Case
    {
        int32_t kind;
        T treaty;
        bool valid;
    };
    // Each treaty kind is tried at a standing that allows it and at one that does not. Kind 4
    // passes at a non-aggression pact and fails at mutual protection, while kind 5 needs mutual
    // protection.
    const Case cases[] = {
        {2, T::War, true},        {2, T::Ceasefire, true}, {2, T::Peace, false},
        {5, T::War, false},       {5, T::MutualProtectionPact, true},
        {4, T::NonAggressionPact, true}, {4, T::MutualProtectionPact, false},
        {3, T::Ceasefire, true},  {3, T::NonAggressionPact, false}, {3, T::Raid, false},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, so the result depends on this row's treaty and not on the one
        // before.
        computer->setTreaty(own->covenantIndex, c.treaty);
        TradeOffer offer;
        offer.getItems().push_back({2, c.kind, 0});
        EXPECT_EQ(game->validateOffer(offer, own, computer, player), c.valid) << c.kind << " at " << c.treaty;
    }
}

TEST_F(DealsTest, PlayersTradeOnlyAtTheRevisionBothConfirmed)
{
    Player* other = connectPlayer("Bo", 0, 20.0f, 10.0f);
    player->setStat(CharacterStat::Money, 500);
    other->setStat(CharacterStat::Money, 100);
    // Unequal starting revisions show that the two players are brought to a common number: both
    // end at 5, one past the higher of 4 and 1.
    player->tradeSequence = 4;
    other->tradeSequence = 1;
    // requestTrade takes no argument, so the partner has to be set as the action target first.
    player->actionTarget = other;
    player->requestTrade();
    other->startTrade();
    EXPECT_EQ(player->tradeSequence, 5);
    EXPECT_EQ(other->tradeSequence, 5);
    EXPECT_EQ(player->getTradePartner(), other);

    // Ada offers 300 and asks for 100; the partner hears its side and both revisions move on.
    game->commandOffer(*player, words("0 -1 0 6 300 1 6 100"));
    EXPECT_EQ(player->tradeSequence, 6);
    EXPECT_EQ(other->tradeSequence, 6);
    // The partner is told the new revision, 6, and the 300 it would receive. The 100 Ada asks for
    // is not in the line.
    EXPECT_EQ(linesOf(other).back(), "updateTrade 6 300");

    // A confirmation of the previous revision trades nothing.
    other->finalizeTrade(6);
    // Ada's stale 5 is refused, but Bo's confirmation of 6 stands. That is why Ada's later 6
    // completes the trade without Bo confirming again.
    player->finalizeTrade(5);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 500);
    EXPECT_EQ(player->getTradePartner(), other);
    // Each player's list holds what it gives; Bo's side comes with Bo's own offer.
    player->finalizeTrade(6);
    // 500 - 300 = 200 here and 100 + 300 = 400 for Bo. Had the requested 100 moved too, both would
    // hold 300.
    EXPECT_EQ(player->getStat(CharacterStat::Money), 200);
    EXPECT_EQ(other->getStat(CharacterStat::Money), 400);
    EXPECT_EQ(player->getTradePartner(), nullptr);
    EXPECT_EQ(other->getTradePartner(), nullptr);
}

TEST_F(DealsTest, ANegativeAmountCannotTakeThePartnersMoney)
{
    Player* other = connectPlayer("Bo", 0, 20.0f, 10.0f);
    other->setStat(CharacterStat::Money, 100);
    TradeOffer offer;
    // Giving -100 would amount to taking 100. Bo owns exactly that much, so the refusal cannot
    // come from Bo being short of money.
    offer.getItems().push_back({0, 6, -100});
    EXPECT_FALSE(game->executePlayerTrade(offer, player, other));
    EXPECT_EQ(other->getStat(CharacterStat::Money), 100);
}

TEST_F(DealsTest, GoldPaidToAComputerCovenantWithoutALeaderWaitsInItsPurse)
{
    settings.useCrystalsAsGold = false;
    settings.maxMoney = 1000;
    // The missing leader is the precondition for the purse being used, so the test stops here if
    // one exists.
    ASSERT_EQ(computer->getLeader(), nullptr);
    player->setStat(CharacterStat::Money, 300);
    // 900 + 250 would be 1150 and is cut to maxMoney, 1000. The player still pays the full 250 and
    // keeps 50.
    computer->stats.set(CovenantStat::Money, 900);
    TradeOffer offer;
    offer.getItems().push_back({0, 6, 250});
    game->executeOffer(offer, own, computer, player);
    EXPECT_EQ(player->getStat(CharacterStat::Money), 50);
    EXPECT_EQ(computer->stats.get(CovenantStat::Money), 1000) << "kept, up to MaxMoney";
}

TEST(CovertOperations, FailureKindsFollowTheirWeights)
{
    // A drawn value falls into the first kind whose running sum exceeds it; zero weights never win.
    RandomSystem random(11);
    // The pick draws from the global generator, so a seeded one is swapped in. The old pointer
    // must be put back before the test ends, because random is a local that dies with it.
    RandomSystem* saved = g_randomSystem;
    g_randomSystem = &random;
    std::array<int32_t, 5> counts{};
    for (int i = 0; i < 2000; ++i)
        ++counts[static_cast<size_t>(Game::pickFailureKind({0.0f, 1.0f, 0.0f, 3.0f, 0.0f}))];
    g_randomSystem = saved;
    EXPECT_EQ(counts[0] + counts[2] + counts[4], 0);
    // Weights 1 and 3 add up to 4, so kind 3 should win 3/4 of the draws. Over 2000 draws the
    // standard deviation is about 0.01, which makes 0.04 a wide margin.
    EXPECT_NEAR(counts[3] / 2000.0, 0.75, 0.04);
    // Without any generator the pick must still return a kind, and here only kind 2 has weight.
    g_randomSystem = nullptr;
    EXPECT_EQ(Game::pickFailureKind({0.0f, 0.0f, 2.0f, 0.0f, 0.0f}), 2);
    g_randomSystem = saved;
}

TEST_F(DealsTest, PlanningLevelsOutsideTheTableDoNothing)
{
    computer->stats.set(CovenantStat::Money, 1000);
    own->stats.set(CovenantStat::Money, 1000);
    // Three entries make 0 to 2 the valid levels. The loop tries one below, the first past the end
    // and one far beyond.
    settings.rumorCostPerLevel = {1.0f, 1.0f, 1.0f};
    for (const int32_t level : {-1, 3, 7})
    {
        game->influenceRumor(own, computer, level);
        game->startCovertOperation(*player, CovertOperation::Propaganda, level, true, 0, false, -1);
    }
    // Checked after both calls at all three levels: nothing was paid and nothing was queued for
    // later.
    EXPECT_EQ(own->stats.get(CovenantStat::Money), 1000);
    EXPECT_EQ(game->countDelayedEvents(), 0);
}

TEST_F(DealsTest, TheRegistryKeepsStoneAndGateThroughTheSaveBlock)
{
    player->characterId = 7;
    // getPlayerRecord makes a record the first time it sees a characterId and returns a reference,
    // so this line and the next change the same stored record.
    game->getPlayerRecord(*player).hasTeleportStone = false;
    game->getPlayerRecord(*player).boundJumpGate = 3;
    Player other;
    other.characterId = 9;
    // The record for id 9 is created by this call, and a new record starts with a stone.
    EXPECT_TRUE(game->getPlayerRecord(other).hasTeleportStone);

    BitStream stream;
    game->writePlayerRecords(stream);
    // Emptied so that whatever is found afterwards must have come from the stream.
    game->playerRecords.clear();
    stream.rewind();
    ASSERT_TRUE(game->readPlayerRecords(stream, 150));
    // The order survives the round trip: the record of player 7 comes first, that of player 9
    // second.
    ASSERT_EQ(game->getPlayerRecords().size(), 2u);
    EXPECT_FALSE(game->getPlayerRecords()[0].hasTeleportStone);
    EXPECT_EQ(game->getPlayerRecords()[0].boundJumpGate, 3);
    EXPECT_EQ(game->getPlayerRecords()[1].playerId, 9u);

    // A count that cannot fit the stream is refused and changes nothing.
    BitStream bad;
    // Claims a million records with no data behind the count. The reader has to notice this before
    // it touches the list, which still holds the two records read above.
    bad.writeUInt(32, 1000000);
    bad.rewind();
    EXPECT_FALSE(game->readPlayerRecords(bad, 150));
    EXPECT_EQ(game->getPlayerRecords().size(), 2u);
}

TEST_F(DealsTest, ARejoiningPlayerGetsBackItsStoneAndGateAndEveryoneHearsOfComingAndGoing)
{
    // Counts matching lines among everything the player has been sent so far, not just new ones,
    // so the expected numbers are running totals.
    const auto heard = [&](const char* token) {
        const std::vector<std::string> lines = linesOf(player);
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(token) != std::string::npos; });
    };
    // The quote and the $$ also serve as marks in message lines, so this name would break the line
    // if it went out raw.
    Player* guest = connectPlayer("Bo\"$$b", 0, 12.0f, 10.0f);
    guest->characterId = 9;
    game->playerJoined(guest);
    EXPECT_TRUE(guest->hasFlag(Player::TeleportStoneFlag)) << "a new player holds a stone";
    EXPECT_EQ(heard("PlayerJoinedGame"), 0) << "not announced outside a network game";

    // Once this has run the record no longer holds a stone, which the test sees when the guest
    // rejoins. The gate set next comes back then as boundLevel.
    game->announceTeleportStone(guest);
    game->getPlayerRecord(*guest).boundJumpGate = 4;
    game->playerLeft(guest);
    ASSERT_EQ(heard("PlayerLeftGame"), 1) << "announced in every game";
    const std::vector<std::string> lines = linesOf(player);
    EXPECT_NE(lines.back().find(escapePeerText("Bo\"$$b")), std::string::npos) << lines.back();

    // Whatever the player carries in, the record decides.
    guest->setFlag(Player::TeleportStoneFlag, true);
    // Flag and level both contradict the record, which says no stone and gate 4, so joining has to
    // overwrite them.
    guest->boundLevel = 0;
    // Opening the socket makes this a network game, so the second join is announced where the
    // first was not.
    server.openSocket(true);
    game->playerJoined(guest);
    EXPECT_FALSE(guest->hasFlag(Player::TeleportStoneFlag));
    EXPECT_EQ(guest->boundLevel, 4);
    EXPECT_EQ(heard("PlayerJoinedGame"), 1);
    EXPECT_EQ(game->getPlayerRecords().size(), 1u) << "one record per player, kept across leaving";
}
}
