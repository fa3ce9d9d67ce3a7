// The player's side in diplomacy: the relation lines over every player, first contact, the offers
// its player sees and the answers it hears, and the automatic offers to the covenants it trades
// with.
#include "core/NumericUtil.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using player_testing::PlayerFixture;
using player_testing::TestPlayer;

// A computer side that keeps what it is offered.
class ListeningCovenant : public Covenant
{
public:
    void receiveOffer(Covenant* /*from*/, const TradeOffer& offer, Player* /*player*/) override
    {
        received.push_back(offer);
    }
    std::vector<TradeOffer> received;
};

const char* const diplomacyDefinitions = R"(
Traders { Type Covenant Name "$$Traders$$" ContactValueBase 400 }
Brokers { Type Covenant Name "$$Brokers$$" ContactValueBase 800 ContactValueNumCovenantAlreadyKnowMult 0.5
          RelationChangePersistentTradeMult 1 MinComparisionGold 100 }
)";

class PlayerCovenantDiplomacyTest : public PlayerFixture
{
protected:
    PlayerCovenantDiplomacyTest() : PlayerFixture(diplomacyDefinitions)
    {
        settings.buildCovenantDefinitionRegistry();
        own = new PlayerCovenant();
        game->addCovenant(own);
        other = new ListeningCovenant();
        game->addCovenant(other);
        other->name = "Vesk";
        p = player(0, 10.0f, 10.0f);
        p->setCovenant(own);
        q = player(0, 30.0f, 10.0f);
        clientLines(p);
        clientLines(q);
    }
    // The lines of the kind queued since the last look; the queue is emptied.
    std::vector<std::string> lines(Player* who, const std::string& start)
    {
        std::vector<std::string> out;
        for (const std::string& line : clientLines(who))
            if (line.rfind(start, 0) == 0)
                out.push_back(line);
        server.findClientOfPlayer(who)->commands.clear();
        return out;
    }

    PlayerCovenant* own = nullptr;
    ListeningCovenant* other = nullptr;
    TestPlayer* p = nullptr;
    TestPlayer* q = nullptr;
};

TEST_F(PlayerCovenantDiplomacyTest, RelationChangesFloatOverEveryPlayerWithTheirDecimals)
{
    struct Case
    {
        float change;
        const char* number; // the signed number the line starts its parameters with
    };
    const Case cases[] = {
        {2.5f, "~<+2.5@@"}, {-12.0f, "~<-12.0@@"}, {0.05f, "~<+0.05@@"}, {-0.002f, "~<-0.002@@"},
        {0.0005f, "~<+0@@"}, // below every step: no decimals
    };
    for (const Case& c : cases)
    {
        own->printRelationChange(other, c.change, "$$Gift$$");
        for (TestPlayer* each : {p, q})
        {
            const std::vector<std::string> got = lines(each, "dmg ");
            ASSERT_EQ(got.size(), 1u) << c.change;
            EXPECT_EQ(got[0].rfind("dmg " + std::to_string(each->entityNumber) + " $$RelationPrint~<", 0), 0u);
            EXPECT_NE(got[0].find(c.number), std::string::npos) << got[0];
            EXPECT_NE(got[0].find("@@$$Gift$$@@"), std::string::npos) << got[0];
            EXPECT_NE(got[0].find("Vesk"), std::string::npos) << got[0];
        }
    }
    own->printRelationChange(other, 0.0f, "$$Gift$$");
    other->eliminated = true;
    own->printRelationChange(other, 3.0f, "$$Gift$$");
    EXPECT_TRUE(lines(p, "dmg ").empty()) << "no change, or an eliminated covenant";
}

TEST_F(PlayerCovenantDiplomacyTest, FirstContactIsAnnouncedUnlessOnlyChatIsSentAndAlwaysAddsLegend)
{
    settings.legendChangeCovenantDiscovered = 2.0f;
    own->onFirstContact(other);
    for (TestPlayer* each : {p, q})
    {
        const std::vector<std::string> got = lines(each, "msg 3 ");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NE(got[0].find("$$DiscoveredRaceA~<"), std::string::npos);
    }
    settings.sendOnlyChatMessages = true;
    own->onFirstContact(other);
    EXPECT_TRUE(lines(p, "msg ").empty());
    EXPECT_FLOAT_EQ(game->legendPoints, 4.0f);
}

TEST_F(PlayerCovenantDiplomacyTest, AnEmptyOfferReachesThePlayerAndAnswersReturn)
{
    TradeOffer empty;
    own->receiveOffer(other, empty, p);
    EXPECT_EQ(lines(p, "offerToPlayer"),
              std::vector<std::string>{"offerToPlayer 0 " + std::to_string(other->covenantIndex)});

    own->onOfferAnswered(other, empty, false, CovenantResponse::OfferBad, p);
    EXPECT_EQ(lines(p, "dipRes"),
              std::vector<std::string>{"dipRes 4 " + std::to_string(other->covenantIndex)});
    own->onOfferAnswered(other, empty, false, CovenantResponse::OfferBad, nullptr);
    own->autoOffersRunning = true;
    own->onOfferAnswered(other, empty, false, CovenantResponse::OfferBad, p);
    EXPECT_TRUE(lines(p, "dipRes").empty()) << "no player, or the automatic offers' answers";
}

TEST_F(PlayerCovenantDiplomacyTest, AutomaticIntroductionsGoOverTradeRoutesAndNeedPaymentOnlyOnTheSmallest)
{
    // A third covenant knows the player's side; the partner does not know the third.
    auto* third = new ListeningCovenant();
    game->addCovenant(third);
    third->ensureRelation(own->covenantIndex);
    third->setTreaty(own->covenantIndex, CovenantTreaty::Peace);
    other->ensureRelation(own->covenantIndex);
    other->setDefinitionByName("Traders");
    // Its money is its crystals: a computer side of this test has no leader.
    settings.useCrystalsAsGold = true;
    other->stats.set(CovenantStat::Money, 100000);
    struct Case
    {
        int32_t route;
        size_t offers;
        bool paid;
    };
    // Over the smallest route the partner must pay for it: an introduction it does not value (the
    // test's partner values nothing) is dropped rather than given away.
    const Case cases[] = {{TradeRoute::None, 0, false}, {2, 1, false}, {1, 0, false}};
    for (const Case& c : cases)
    {
        other->received.clear();
        other->setTradeRoute(own->covenantIndex, c.route);
        own->autoOfferTimer = RandomTimer();
        own->updateAutoOffers(0.0f);
        own->updateAutoOffers(20.0f);
        EXPECT_TRUE(other->received.empty()) << "the timer runs 27 to 33 s";
        own->updateAutoOffers(14.0f);
        ASSERT_EQ(other->received.size(), c.offers) << c.route;
        if (c.offers == 0)
            continue;
        const std::vector<TradeOfferItem>& items = other->received[0].getItems();
        ASSERT_GE(items.size(), 1u);
        EXPECT_EQ(items[0].kind, TradeOfferKind::Contact);
        EXPECT_EQ(items[0].amount, third->covenantIndex);
        EXPECT_EQ(items.size(), c.paid ? 2u : 1u) << c.route;
        if (c.paid)
        {
            EXPECT_EQ(items[1].side, 1);
            EXPECT_EQ(items[1].kind, TradeOfferKind::Gold);
            EXPECT_GT(items[1].amount, 0);
        }
        EXPECT_FALSE(own->autoOffersRunning);
    }
}

// A round of automatic offers keeps one count per covenant of those that know it; every contact
// value inside the round is the one counted afresh, also after a treaty changed in it.
TEST_F(PlayerCovenantDiplomacyTest, ContactValuesInARoundOfOffersAreTheFreshlyCountedOnes)
{
    auto* rater = new ListeningCovenant();
    game->addCovenant(rater);
    rater->setDefinitionByName("Brokers");
    std::vector<ListeningCovenant*> others;
    for (int32_t i = 0; i < 4; ++i)
    {
        others.push_back(new ListeningCovenant());
        game->addCovenant(others.back());
    }
    const int32_t target = others[0]->covenantIndex;
    // Two covenants and the player's side know the target; the rater does not.
    for (Covenant* knower : {static_cast<Covenant*>(others[1]), static_cast<Covenant*>(others[2]),
                             static_cast<Covenant*>(own)})
        knower->setTreaty(target, CovenantTreaty::Peace);
    TradeOfferItem contact;
    contact.kind = TradeOfferKind::Contact;
    contact.amount = target;
    contact.side = 0;
    const auto value = [&](const Covenant* about) { return rater->rateOfferItem(1, contact, about, 0); };

    // Outside a round: the player's side is the other party and is not counted; 800 x 0.5^2.
    const float fresh = value(own);
    const float withOwnCounted = value(others[3]); // the player's side counts now: 800 x 0.5^3
    EXPECT_GT(fresh, withOwnCounted);
    const float aboutKnower = value(others[1]); // a knower as the other party is not counted

    Covenant::beginContactRound();
    EXPECT_EQ(value(own), fresh);
    EXPECT_EQ(value(own), fresh) << "the kept count";
    EXPECT_EQ(value(others[3]), withOwnCounted);
    EXPECT_EQ(value(others[1]), aboutKnower);
    // A fourth knower met the target in the round.
    others[3]->setTreaty(target, CovenantTreaty::Peace);
    const float inRound = value(own);
    Covenant::endContactRound();
    EXPECT_EQ(value(own), inRound);
    EXPECT_LT(inRound, fresh);
}
}
