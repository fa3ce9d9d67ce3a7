// Carrying out a struck deal, one row per kind of offer item: what each item moves between the
// offering covenant (the player's side, Tolv) and the answering one (Korr), and what it asks of
// the covenants, the players and the quests. Each row runs on a fresh Game.
#include "core/StringUtil.h"
#include "definitions/QuestDefinition.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/quests/Quest.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Korr has both agreement limits and Tolv only the one for war, with a different number, so a row
// can tell whose limit was applied. Vell has neither. TechLaser supplies the name that a
// technology row expects to read back.
const char* const gameOfferKindsDefinitions = R"(
Korr
{
	Type				Covenant
	Name				Korr
	AgreementPeaceMinRelation	60
	AgreementWarMaxRelation		20
}
Vell
{
	Type				Covenant
	Name				Vell
}
Tolv
{
	Type				Covenant
	Name				Tolv
	AgreementWarMaxRelation		25
}
TechLaser
{
	Name				"Laser"
}
)";

// A covenant that notes what the deal asks of it, with a stash the test fills and a leader
// whose money stands for the covenant's when crystals are not gold.
template <class Base>
class Noting : public Base
{
public:
    // Deletes what is still in the stash and what was stored. An item is never in both, because
    // removeStashItem takes it out of the map before another covenant stores it; otherwise two
    // covenants would delete the same item.
    ~Noting() override
    {
        for (auto& [position, item] : stash)
            delete item;
        for (Item* item : stored)
            delete item;
    }
    void onTradeDone(const TradeOffer&, int32_t side, Covenant* other, Player* player) override
    {
        note("tradeDone %d %d %d", side, other->covenantIndex, player != nullptr);
    }
    void sendOffer(Covenant* to, const TradeOffer& offer, Player* player) override
    {
        // Each item becomes " side kind amount", so "offer to 1 2 2 0 0" reads as: to covenant 1,
        // one item with side 2, kind 2 and amount 0, and no player.
        std::string items;
        for (const TradeOfferItem& item : offer.getItems())
            items += formatString(" %d %d %d", item.side, item.kind, item.amount);
        note("offer to %d%s %d", to->covenantIndex, items.c_str(), player != nullptr);
    }
    Item* getStashItem(int32_t position) const override
    {
        // Uses find and not the index operator, which would insert an empty entry for an unknown
        // position and cannot be called in a const method.
        const auto found = stash.find(position);
        return found == stash.end() ? nullptr : found->second;
    }
    Item* removeStashItem(int32_t position, Player* player) override
    {
        // The item is looked up before the position is erased, and the caller then owns it. The
        // call is noted even for an empty position, so a row that expects no note proves that the
        // deal looked first and did not try to remove anything.
        Item* item = getStashItem(position);
        stash.erase(position);
        note("unstash %d %d", position, player != nullptr);
        return item;
    }
    void storeItem(Item* item, Player* player) override
    {
        // Takes the item over; the destructor deletes it.
        stored.push_back(item);
        note("store %d", player != nullptr);
    }
    void startAdventuringWith(Covenant* other) override { note("adventure %d", other->covenantIndex); }
    void recordAgreement(Covenant* with, Covenant* about, int32_t treaty, bool kept, bool flag) override
    {
        // The numbers are the partner, the covenant the agreement is about, the treaty and the two
        // flags. "agreement 0 1 2 1 0" is thus one with Korr about Vell, with kept true and the
        // last flag false.
        note("agreement %d %d %d %d %d", with->covenantIndex, about->covenantIndex, treaty, kept, flag);
    }
    void onRaidRequest(Covenant* partner, Covenant* target) override
    {
        note("raid %d %d", partner->covenantIndex, target->covenantIndex);
    }
    // A missing planet is noted as -1, so the call cannot crash on null and still shows up in the
    // list.
    void chooseExpansionTarget(Entity* planet) override { note("expand %d", planet ? planet->entityNumber : -1); }
    bool takeTechItem(const DatabaseEntry* technology) override
    {
        // Notes the entry's Name and not the entry itself; returning true tells the deal that the
        // technology was taken.
        note("tech %s", technology ? technology->getString("Name").c_str() : "none");
        return true;
    }
    void onFirstContact(Covenant* other) override { note("contact %d", other->covenantIndex); }
    Sentient* getLeader() const override { return leader; }

    // Formats in the printf manner, so strings are passed as c_str() and a bool prints as 0 or 1.
    template <class... A>
    void note(const char* format, A... values)
    {
        heard.push_back(formatString(format, values...));
    }
    // What it heard, without the trade's own notice.
    std::vector<std::string> acts() const
    {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the line, which makes it a prefix
        // test. Both partners get the trade notice in every row, and leaving it out lets a row
        // list just the effects of its item.
        for (const std::string& line : heard)
            if (line.rfind("tradeDone", 0) != 0)
                out.push_back(line);
        return out;
    }

    // Kept in the order of the calls, because the test body requires the trade notice to be the
    // first.
    std::vector<std::string> heard;
    std::map<int32_t, Item*> stash;
    std::vector<Item*> stored;
    // Not owned. Only Korr is given one; Tolv's money is held by its player instead.
    Sentient* leader = nullptr;
};

// A player that notes the gates it is given.
class GatePlayer : public Player
{
public:
    // Records the level and ignores the flag, so the rows can compare which player received which
    // gate.
    void activateGate(int32_t level, bool) override { gates.push_back(level); }
    std::vector<int32_t> gates;
};

using Lines = std::vector<std::string>;
// Declared ahead because the two types need each other: a row holds functions that take the
// fixture, and the fixture names the row as its parameter type.
class OfferKindsTest;

// One case: the single item of the deal, what to prepare and what to expect. The functions are
// plain pointers, so the lambdas in the table cannot capture and reach everything through the
// fixture they are given.
struct OfferRow
{
    // Becomes part of the test's name, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    TradeOfferItem item;
    // May be null when the row needs no preparation; check is called without a test and must be
    // set.
    void (*setup)(OfferKindsTest&);
    void (*check)(OfferKindsTest&);
    // False hands the deal no player, which makes money move between the covenants themselves.
    bool withPlayer = true;
};

// Sets up three covenants, two players and a leader for each row. The using declarations make
// inherited members public, because the rows' lambdas are not members of the class and could not
// reach protected ones.
class OfferKindsTest : public EntityFixture, public ::testing::WithParamInterface<OfferRow>
{
public:
    using EntityFixture::entry;
    using GameFixture::game;
    using GameFixture::settings;
    using GameFixture::spawn;

    // Korr answers (0), Vell stands by as the third covenant (1), Tolv is the player's side (2).
    OfferKindsTest()
    {
        define(gameOfferKindsDefinitions);
        // The definitions have to be loaded before the registry is built, and the registry before
        // the names are looked up further down.
        settings.buildCovenantDefinitionRegistry();
        // Small round limits, so that a row can pass them with little: money stops at 1000 and
        // influence at 100.
        settings.maxMoney = 1000;
        settings.maxInfluence = 100;
        settings.economicPointsMult = 0.5f;
        settings.legendChangeTechnologySold = 4.0f;
        korr = new Noting<ActorCovenant>();
        // The order of these three calls gives the covenants the indexes 0, 1 and 2, on which the
        // constants below and every expected note depend.
        game->addCovenant(korr);
        vell = new Noting<ActorCovenant>();
        game->addCovenant(vell);
        tolv = new Noting<PlayerCovenant>();
        game->addCovenant(tolv);
        korr->setDefinitionByName("Korr");
        vell->setDefinitionByName("Vell");
        tolv->setDefinitionByName("Tolv");
        ada = joinPlayer("Ada");
        bo = joinPlayer("Bo");
        leader = spawn<TestEntity>(1, 30.0f, 30.0f);
        // Money paid to or by Korr moves through this entity's Money stat as long as crystals are
        // not gold.
        korr->leader = leader;
        technologyQuest.questType = QuestType::TechnologyKnowledge;
    }

    GatePlayer* joinPlayer(const char* name)
    {
        auto* player = spawn<GatePlayer>(0, 10.0f, 10.0f);
        player->maxHealth = 10;
        player->health = 10;
        // Tolv's index, which puts both players on the offering side.
        player->covenantIndex = 2;
        // The client is what receives the player's messages; heard reads them back through it.
        auto* client = new ServerClient();
        client->name = name;
        client->player = player;
        server.addClient(client);
        return player;
    }

    // A quest of the Game of the definition, about the planet or carrying the technology.
    Quest* addQuest(QuestDefinition& definition, Entity* secondary, const DatabaseEntry* technology)
    {
        auto* quest = new Quest();
        quest->definition = &definition;
        // Copied from the definition at this moment, so a row has to set the definition's type
        // before it calls this.
        quest->questType = definition.questType;
        quest->secondaryEntity = secondary;
        quest->questItem = technology;
        // The first quest added is the one a row's item names with amount 0; amount 7 is used for
        // a quest that does not exist.
        game->addQuest(quest, nullptr);
        return quest;
    }

    int heard(const std::string& part) const
    {
        // Looks at Ada's lines alone, so an announcement that also reaches Bo still counts once.
        const Lines lines = linesOf(ada);
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }

    Noting<ActorCovenant>* korr = nullptr;
    Noting<ActorCovenant>* vell = nullptr;
    Noting<PlayerCovenant>* tolv = nullptr;
    GatePlayer* ada = nullptr;
    GatePlayer* bo = nullptr;
    TestEntity* leader = nullptr;
    QuestDefinition technologyQuest;
    QuestDefinition locateQuest;
    // Carries a number from a row's setup to its check, since the lambdas have no state of their
    // own.
    int32_t questId = -1;      // the row's quest
    int32_t planetNumber = -1; // the row's planet
};

constexpr int32_t GameOfferKindsKorr = 0;
constexpr int32_t GameOfferKindsVell = 1;
constexpr int32_t GameOfferKindsTolv = 2;
constexpr int32_t GiverIsKorr = 1; // side 1: the answering covenant gives
constexpr int32_t GiverIsTolv = 0;
constexpr int32_t Shared = 2;

// The amount of an act against Vell.
constexpr int32_t actAgainstVell(int32_t act)
{
    // The covenant's index goes into the upper 16 bits and the act into the lower ones: for Vell,
    // index 1, the amount is 65536 plus the act.
    return (GameOfferKindsVell << 16) | act;
}

using T = CovenantTreaty::Value;

void treaties(OfferKindsTest& t, T treaty)
{
    // Each covenant keeps its own view of the treaty, so a starting state has to be set on both
    // sides.
    t.korr->setTreaty(GameOfferKindsTolv, treaty);
    t.tolv->setTreaty(GameOfferKindsKorr, treaty);
}

// Each row gives a name, an item as side, kind and amount, a setup, a check and, if there is no
// player, a final false. The treaty rows each start one step below the treaty they sign.
const OfferRow rows[] = {
    {"InfluenceFallsWithoutFloorAndRisesUnderTheCap", {GiverIsKorr, 1, 30},
     [](OfferKindsTest& t) {
         // The cap of 1000 keeps this preparation from being cut. Korr's 10 less the 30 given
         // makes -20, while Tolv's 90 leaves room for just 10 of the 30 under the limit of 100.
         t.korr->influence.addCapped(InfluenceTally::Transferred, 10, 1000);
         t.tolv->influence.addCapped(InfluenceTally::World, 90, 1000);
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->influence.amount(InfluenceTally::Transferred), -20);
         EXPECT_EQ(t.tolv->influence.amount(InfluenceTally::Transferred), 10) << "90 + 10 reaches MaxInfluence";
         EXPECT_EQ(t.tolv->influence.total(), 100);
     }},
    {"PeaceIsSignedAndAnnounced", {Shared, 2, 0}, [](OfferKindsTest& t) { treaties(t, T::War); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsTolv), T::Peace);
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsKorr), T::Peace);
         EXPECT_EQ(t.heard("msg 3 \"$$XAndYDeclarePeace~<^c146Korr^c145@@^c146Tolv^c145@@>~$$\""), 1);
     }},
    {"NonAggressionPact", {Shared, 3, 0}, [](OfferKindsTest& t) { treaties(t, T::Peace); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsTolv), T::NonAggressionPact);
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsKorr), T::NonAggressionPact);
     }},
    {"MutualProtectionPact", {Shared, 4, 0}, [](OfferKindsTest& t) { treaties(t, T::NonAggressionPact); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsTolv), T::MutualProtectionPact);
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsKorr), T::MutualProtectionPact);
     }},
    {"Alliance", {Shared, 5, 0}, [](OfferKindsTest& t) { treaties(t, T::MutualProtectionPact); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsTolv), T::Alliance);
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsKorr), T::Alliance);
         EXPECT_EQ(t.heard("msg 3 \"$$XAndYHaveForgedAnAlliance~<^c146Korr^c145@@^c146Tolv^c145@@"), 1);
     }},
    {"MoneyFromThePlayerGoesToTheLeaderUpToMaxMoney", {GiverIsTolv, 6, 200},
     [](OfferKindsTest& t) {
         t.ada->setStat(CharacterStat::Money, 500);
         // 950 + 200 passes the limit of 1000, so the leader ends with 1000 and 150 is lost, while
         // Ada still pays the full 200.
         t.leader->setStat(CharacterStat::Money, 950);
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.ada->getStat(CharacterStat::Money), 300);
         EXPECT_EQ(t.leader->getStat(CharacterStat::Money), 1000);
         EXPECT_EQ(t.game->economicPoints, 0.0f) << "only money a player receives counts";
     }},
    {"MoneyToThePlayerIsCappedAndEarnsEconomicPoints", {GiverIsKorr, 6, 120},
     [](OfferKindsTest& t) {
         // Ada gains only 50 before reaching the limit, yet the leader pays all 120 and the points
         // are reckoned from 120.
         t.ada->setStat(CharacterStat::Money, 950);
         t.leader->setStat(CharacterStat::Money, 300);
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.ada->getStat(CharacterStat::Money), 1000);
         EXPECT_EQ(t.leader->getStat(CharacterStat::Money), 180);
         EXPECT_EQ(t.game->economicPoints, 60.0f) << "0.5 x 120, the amount given";
     }},
    {"MoneyWithoutAPlayerMovesTheCovenantsCrystalsWhenTheyAreGold", {GiverIsKorr, 6, 100},
     [](OfferKindsTest& t) {
         // With this set and no player in the deal, the covenants' own Money stats change: 500 -
         // 100 = 400, and 950 + 100 is cut to 1000. Ada's 10 must stay as it is.
         t.settings.useCrystalsAsGold = true;
         t.korr->stats.set(CovenantStat::Money, 500);
         t.tolv->stats.set(CovenantStat::Money, 950);
         t.ada->setStat(CharacterStat::Money, 10);
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->stats.get(CovenantStat::Money), 400);
         EXPECT_EQ(t.tolv->stats.get(CovenantStat::Money), 1000);
         EXPECT_EQ(t.ada->getStat(CharacterStat::Money), 10);
         EXPECT_EQ(t.game->economicPoints, 0.0f);
     },
     false},
    {"AStashItemChangesHands", {GiverIsKorr, 7, 0x00020003},
     [](OfferKindsTest& t) { t.korr->stash[0x00020003] = new Item(); },
     [](OfferKindsTest& t) {
         // 131075 is 0x00020003 in decimal. The giver's call has no player, the receiver's has
         // Ada.
         EXPECT_EQ(t.korr->acts(), (Lines{"unstash 131075 0"}));
         EXPECT_EQ(t.tolv->acts(), (Lines{"store 1"})) << "stored with the receiving player";
         EXPECT_TRUE(t.korr->stash.empty());
         EXPECT_EQ(t.tolv->stored.size(), 1u);
     }},
    {"AStashItemGoneBeforehandIsSkipped", {GiverIsKorr, 7, 5}, nullptr,
     [](OfferKindsTest& t) {
         // Position 5 was never filled. No removal is noted either, so the deal checks for the
         // item before taking it out, and nothing is stored for Tolv.
         EXPECT_TRUE(t.korr->acts().empty());
         EXPECT_TRUE(t.tolv->acts().empty());
     }},
    {"CrystalsFallToZeroAndRiseWithoutCap", {GiverIsKorr, 8, 80},
     [](OfferKindsTest& t) {
         t.korr->stats.set(CovenantStat::Money, 50);
         t.tolv->stats.set(CovenantStat::Money, 990);
     },
     [](OfferKindsTest& t) {
         // 50 - 80 stops at 0, but the receiver is credited with all 80. Unlike money of kind 6,
         // the result of 1070 may pass MaxMoney.
         EXPECT_EQ(t.korr->stats.get(CovenantStat::Money), 0);
         EXPECT_EQ(t.tolv->stats.get(CovenantStat::Money), 1070);
     }},
    {"ATradeRouteOfTheSize", {Shared, 9, 3}, nullptr,
     [](OfferKindsTest& t) {
         // The item's amount is the size of the route, and both covenants record it for each
         // other.
         EXPECT_EQ(t.korr->getTradeRoute(GameOfferKindsTolv), 3);
         EXPECT_EQ(t.tolv->getTradeRoute(GameOfferKindsKorr), 3);
     }},
    {"ASharedAdventureIsStartedByTheOfferingSide", {Shared, 10, 0}, nullptr,
     [](OfferKindsTest& t) {
         // Only the offering covenant is asked, with Korr's index; a second call on Korr would
         // start the adventure twice.
         EXPECT_EQ(t.tolv->acts(), (Lines{"adventure 0"}));
         EXPECT_TRUE(t.korr->acts().empty());
     }},
    {"MakingPeaceWithAThirdRaisesTheGiversRelationAndSendsAnOffer", {GiverIsKorr, 11, actAgainstVell(T::Peace)},
     [](OfferKindsTest& t) { t.korr->setRelation(GameOfferKindsVell, 40.0f); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getRelation(GameOfferKindsVell), 60.0f) << "Korr's AgreementPeaceMinRelation";
         // Korr sends Vell an offer holding one shared item of kind 2, the same kind that signs
         // peace in the row above, and without a player. The peace is thus proposed here and not
         // yet signed.
         EXPECT_EQ(t.korr->acts(), (Lines{"offer to 1 2 2 0 0"}));
         EXPECT_EQ(t.tolv->acts(), (Lines{"agreement 0 1 2 1 0"}));
     }},
    {"GoingToWarWithAThirdTakesBothPartnersToWar", {GiverIsTolv, 11, actAgainstVell(T::War)},
     [](OfferKindsTest& t) {
         // Korr's 50 lies above its limit of 20 and is lowered to it. Tolv's 10 is already under
         // its limit of 25 and must not be raised.
         t.korr->setRelation(GameOfferKindsVell, 50.0f);
         t.tolv->setRelation(GameOfferKindsVell, 10.0f);
         t.korr->setTreaty(GameOfferKindsVell, T::Peace);
         t.vell->setTreaty(GameOfferKindsKorr, T::Peace);
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->getRelation(GameOfferKindsVell), 20.0f) << "down to Korr's AgreementWarMaxRelation";
         EXPECT_EQ(t.tolv->getRelation(GameOfferKindsVell), 10.0f) << "already below Tolv's";
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsVell), T::War);
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsVell), T::War);
         EXPECT_EQ(t.vell->getTreaty(GameOfferKindsTolv), T::War);
         // Each partner records the agreement with the other named first, 0 for Korr and 2 for
         // Tolv, and both with the last flag set, which the peace row leaves at 0.
         EXPECT_EQ(t.tolv->acts(), (Lines{"agreement 0 1 3 1 1"}));
         EXPECT_EQ(t.korr->acts(), (Lines{"agreement 2 1 3 1 1"}));
         // The rest of the deal is worth nothing to either side: nobody paid.
         EXPECT_EQ(t.heard("XPaidYToGoToWarWithZ"), 0);
     }},
    {"ARaidOnAThirdIsRequestedOfBoth", {GiverIsKorr, 11, actAgainstVell(T::Raid)}, nullptr,
     [](OfferKindsTest& t) {
         // Both are asked, each with the other as partner and Vell as the target.
         EXPECT_EQ(t.tolv->acts(), (Lines{"raid 0 1"}));
         EXPECT_EQ(t.korr->acts(), (Lines{"raid 2 1"}));
     }},
    {"BreakingATreatyWithAThirdIsPaidForAndAnnounced", {GiverIsKorr, 11, actAgainstVell(T::BreakTreaty)},
     [](OfferKindsTest& t) {
         t.korr->setTreaty(GameOfferKindsVell, T::Alliance);
         t.vell->setTreaty(GameOfferKindsKorr, T::Alliance);
     },
     [](OfferKindsTest& t) {
         // The names run payer, paid, third party: Tolv bought this from Korr. They appear without
         // the colour codes of the peace and alliance lines.
         EXPECT_EQ(t.heard("msg 3 \"$$XPaidYToBreakTreatyWithZ~<Tolv@@Korr@@Vell@@>~$$\" 1 0 -1 -1"), 1);
         // The alliance drops to peace and not to war, on both sides.
         EXPECT_EQ(t.korr->getTreaty(GameOfferKindsVell), T::Peace);
         EXPECT_EQ(t.vell->getTreaty(GameOfferKindsKorr), T::Peace);
     }},
    {"BreakingATradeRouteWithAThird", {GiverIsKorr, 11, actAgainstVell(T::BreakTradeRoute)},
     [](OfferKindsTest& t) { t.game->setTradeRoute(t.korr, t.vell, TradeRoute::Large, true); },
     [](OfferKindsTest& t) {
         // The setup opened a large route between the two, so None on both sides shows that the
         // act closed it for each.
         EXPECT_EQ(t.korr->getTradeRoute(GameOfferKindsVell), TradeRoute::None);
         EXPECT_EQ(t.vell->getTradeRoute(GameOfferKindsKorr), TradeRoute::None);
     }},
    {"AnActAgainstACovenantThatIsNotThereDoesNothing", {GiverIsKorr, 11, (9 << 16) | T::War}, nullptr,
     [](OfferKindsTest& t) {
         EXPECT_TRUE(t.korr->acts().empty());
         EXPECT_TRUE(t.tolv->acts().empty());
         // No covenant has index 9, so nothing at all is announced, not even that somebody was
         // paid.
         EXPECT_EQ(t.heard("msg"), 0);
     }},
    {"ContactMeetsTheReceiverWithTheCovenantAndALocateQuestCompletes", {GiverIsKorr, 12, GameOfferKindsVell},
     [](OfferKindsTest& t) {
         // Has to be set before addQuest, which copies the type into the quest.
         t.locateQuest.questType = QuestType::LocateAnyRace;
         t.questId = t.addQuest(t.locateQuest, nullptr, nullptr)->questId;
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.tolv->getTreaty(GameOfferKindsVell), T::Peace);
         EXPECT_EQ(t.vell->getTreaty(GameOfferKindsTolv), T::Peace);
         EXPECT_EQ(t.tolv->acts(), (Lines{"contact 1"}));
         EXPECT_EQ(t.vell->acts(), (Lines{"contact 2"}));
         // The completed quest is still in the game, so it can be fetched by its id.
         EXPECT_TRUE(t.game->getQuest(t.questId)->completed) << "a computer covenant met the player's side";
     }},
    {"ContactWithItselfDoesNothing", {GiverIsTolv, 12, GameOfferKindsKorr}, nullptr,
     [](OfferKindsTest& t) { EXPECT_TRUE(t.korr->acts().empty()); }},
    {"ContactWithNobodyDoesNothing", {GiverIsKorr, 12, -1}, nullptr,
     [](OfferKindsTest& t) { EXPECT_TRUE(t.tolv->acts().empty()); }},
    {"AJumpGateReachesTheReceivingPlayerAndIsShared", {GiverIsKorr, 13, 2},
     [](OfferKindsTest& t) { t.settings.shouldShareGates = true; },
     [](OfferKindsTest& t) {
         // The deal names only Ada; Bo gets the gate through shouldShareGates.
         EXPECT_EQ(t.ada->gates, (std::vector<int32_t>{2}));
         EXPECT_EQ(t.bo->gates, (std::vector<int32_t>{2}));
     }},
    {"AJumpGateGivenToAComputerCovenantReachesNoPlayer", {GiverIsTolv, 13, 2},
     [](OfferKindsTest& t) { t.settings.shouldShareGates = true; },
     [](OfferKindsTest& t) {
         // Sharing is switched on here as well, so the empty lists show that it takes a receiving
         // player to start it.
         EXPECT_TRUE(t.ada->gates.empty());
         EXPECT_TRUE(t.bo->gates.empty());
     }},
    {"KnowledgeOfAPlanetGoesToTheAnsweringCovenant", {GiverIsTolv, 14, 0},
     [](OfferKindsTest& t) {
         auto* planet = t.spawn<Actor>(2, 40.0f, 40.0f);
         t.addQuest(t.technologyQuest, planet, nullptr);
         // Entity numbers are handed out by the game, so the expected note is built from the one
         // this planet got.
         t.planetNumber = planet->entityNumber;
     },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->acts(), (Lines{formatString("expand %d", t.planetNumber)}));
         EXPECT_TRUE(t.tolv->acts().empty());
     }},
    {"ATechnologySoldByThePlayersSideEarnsLegend", {GiverIsTolv, 15, 0},
     [](OfferKindsTest& t) { t.addQuest(t.technologyQuest, nullptr, t.entry("TechLaser")); },
     [](OfferKindsTest& t) {
         EXPECT_EQ(t.korr->acts(), (Lines{"tech Laser"}));
         EXPECT_EQ(t.game->legendPoints, 4.0f);
     }},
    {"ATechnologyBoughtByThePlayersSideEarnsNone", {GiverIsKorr, 15, 0},
     [](OfferKindsTest& t) { t.addQuest(t.technologyQuest, nullptr, t.entry("TechLaser")); },
     [](OfferKindsTest& t) {
         // Korr is asked to take the technology although it is the giver here, just as in the row
         // above. The giver's side decides only whether legend is earned.
         EXPECT_EQ(t.korr->acts(), (Lines{"tech Laser"})) << "the answering covenant takes it";
         EXPECT_EQ(t.game->legendPoints, 0.0f);
     }},
    {"KnowledgeOfAQuestThatIsNotThereDoesNothing", {GiverIsTolv, 15, 7}, nullptr,
     [](OfferKindsTest& t) {
         EXPECT_TRUE(t.korr->acts().empty());
         EXPECT_EQ(t.game->legendPoints, 0.0f);
     }},
};

TEST_P(OfferKindsTest, AnAcceptedItemHasItsEffect)
{
    const OfferRow& row = GetParam();
    if (row.setup)
        row.setup(*this);
    // The setup works through the same covenants and may leave notes or messages behind. Clearing
    // them, and Ada's commands below, leaves the checks with what the deal itself caused.
    korr->heard.clear();
    tolv->heard.clear();
    vell->heard.clear();
    if (ServerClient* client = server.findClientOfPlayer(ada))
        client->commands.clear();
    TradeOffer offer;
    offer.getItems().push_back(row.item);
    // Tolv comes first as the offering covenant, side 0, and Korr second as the answering one,
    // side 1; the sides in the table rest on this order.
    game->executeOffer(offer, tolv, korr, row.withPlayer ? ada : nullptr);
    row.check(*this);
    // Both partners hear of the deal first, each with its side.
    ASSERT_FALSE(tolv->heard.empty());
    // Calling front() on an empty list is undefined, so an empty one has to stop the test here.
    ASSERT_FALSE(korr->heard.empty());
    EXPECT_EQ(tolv->heard.front(), formatString("tradeDone 0 0 %d", row.withPlayer));
    EXPECT_EQ(korr->heard.front(), formatString("tradeDone 1 2 %d", row.withPlayer));
}

// Names each test after its row, so a failure shows the case and not just an index.
INSTANTIATE_TEST_SUITE_P(EveryKind, OfferKindsTest, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<OfferRow>& info) { return std::string(info.param.name); });
}
