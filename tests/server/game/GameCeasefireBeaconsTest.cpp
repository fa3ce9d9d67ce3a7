// Ceasefires bought, beacons asked for and placed, and the covenant queries of diplomacy.
#include "definitions/GameSettings.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/objects/Trigger.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "tests/server/game/RulesFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// A player whose backpack the test fills.
class BeaconPlayer : public Player
{
public:
    // Definitions are compared by pointer, so an item counts as held only if it is the same
    // database entry.
    bool hasItemOfDefinition(const DatabaseEntry* definition) const override
    {
        for (const DatabaseEntry* held : items)
            if (held == definition)
                return true;
        return false;
    }
    // Exactly one of the two flags comes back true. An item that does not fit is reported as
    // dropped and is not recorded in the list.
    void receiveItemOfDefinition(const DatabaseEntry* definition, int32_t, int32_t, bool& inBackpack,
                                 bool& dropped) override
    {
        inBackpack = !backpackFull;
        dropped = backpackFull;
        if (inBackpack)
            items.push_back(definition);
    }
    // The answer is true only for one exact question: any attacker, in sight, within 300, mobile
    // or not. If the ceasefire code asked with other arguments, the player would seem safe and the
    // refusal expected by the test would not come.
    bool isUnderAttack(bool onlyTargetingMe, bool targetInGroup, bool needSight, float range,
                       bool needMobile) const override
    {
        return underAttack && !onlyTargetingMe && !targetInGroup && needSight && range == 300.0f && !needMobile;
    }
    std::vector<const DatabaseEntry*> items;
    bool backpackFull = false;
    bool underAttack = false;
};

// The fixture sets up one player covenant, Home, and two rivals, Korr and Vash, with a player of
// Home connected through a client so that the messages sent to it can be read back. Tests set
// treaties, relations and money, call the game's request methods, and compare the resulting lines
// and state.
class CeasefireBeaconsTest : public RulesFixture
{
protected:
    CeasefireBeaconsTest()
    {
        // Only Korr names a beacon item; Vash has none, which gives the tests an ally with nothing
        // to hand out.
        define("Home\n{\n\tType Covenant\n\tName Home\n}\n"
               "Korr\n{\n\tType Covenant\n\tName Korr\n\tColorName \"^c002Korr\"\n\tBeacon ItemBeaconKorr\n}\n"
               "Vash\n{\n\tType Covenant\n\tName Vash\n\tColorName \"^c003Vash\"\n}\n"
               "ItemBeaconKorr\n{\n\tType Item\n}\nObjectBeacon\n{\n\tType Object\n\tBeacon 1\n}\n");
        // The registry is built after the definitions above are in place, so that it can include
        // the three covenants.
        settings.buildCovenantDefinitionRegistry();
        settings.ceasefireCostBase = 10.0f;
        settings.ceasefireCostPerLevel = 2.0f;
        settings.ceasefireHateMult = 1.0f;
        home = new PlayerCovenant();
        home->setDefinitionByName("Home");
        game->addCovenant(home);
        korr = new ActorCovenant();
        korr->setDefinitionByName("Korr");
        game->addCovenant(korr);
        vash = new ActorCovenant();
        vash->setDefinitionByName("Vash");
        game->addCovenant(vash);
        player = spawn<BeaconPlayer>(0, 10.0f, 10.0f);
        player->setCovenantIndex(home->covenantIndex);
        auto* client = new ServerClient();
        client->name = "Anna";
        client->player = player;
        server.addClient(client);
        platform.setExpansionPresent(true);
        // The tests can switch the expansion data on and off through this platform object. The
        // destructor puts the old pointer back before the member is destroyed.
        g_platform = &platform;
    }
    ~CeasefireBeaconsTest() override { g_platform = savedPlatform; }

    // Each covenant keeps its own record of a treaty, so both sides are set here. Tests that need
    // a one-sided record call setTreaty themselves.
    void treaty(Covenant* a, Covenant* b, int32_t state)
    {
        a->setTreaty(b->covenantIndex, state);
        b->setTreaty(a->covenantIndex, state);
    }
    // Reading also empties the client's queue, so each expectation sees only the lines sent since
    // the last call.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(player);
        server.findClientOfPlayer(player)->commands.clear();
        return lines;
    }
    int32_t money() const { return player->getStat(CharacterStat::Money); }

    // The initializer runs before the constructor's body replaces g_platform, so this holds the
    // earlier platform.
    PlatformSystem* savedPlatform = g_platform;
    QuietPlatform platform;
    PlayerCovenant* home = nullptr;
    ActorCovenant* korr = nullptr;
    ActorCovenant* vash = nullptr;
    BeaconPlayer* player = nullptr;
};
}

TEST_F(CeasefireBeaconsTest, ACeasefireIsBoughtOnlyFromACovenantAtWar)
{
    player->setStat(CharacterStat::Money, 100);
    // At peace: nothing happens and nothing is said.
    treaty(home, korr, CovenantTreaty::Peace);
    game->requestCeasefire(player, korr);
    EXPECT_EQ(money(), 100);
    EXPECT_TRUE(takeLines().empty());

    // At war, level 3, relation 0 with a hate multiplier of 1: (10 + 2 x 2) x 2 = 28.
    treaty(home, korr, CovenantTreaty::War);
    korr->level = 3;
    korr->setRelation(home->covenantIndex, 0.0f);
    player->underAttack = true;
    // The player has 100, more than the price of 28, so this refusal is about the attack and not
    // about money.
    game->requestCeasefire(player, korr);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 2 \"$$CeasefireNotSafe$$\" 0 0 -1 -1"}));
    player->underAttack = false;
    // One less than the price of 28 is refused, and the treaty stays at war.
    player->setStat(CharacterStat::Money, 27);
    game->requestCeasefire(player, korr);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 2 \"$$NotEnoughMoney$$\" 0 0 -1 -1"}));
    EXPECT_EQ(korr->getTreaty(home->covenantIndex), CovenantTreaty::War);
    player->setStat(CharacterStat::Money, 30);
    game->requestCeasefire(player, korr);
    // 30 - 28 leaves 2.
    EXPECT_EQ(money(), 2);
    // The purchase must change both covenants' records, not only that of the one asked.
    EXPECT_EQ(korr->getTreaty(home->covenantIndex), CovenantTreaty::Ceasefire);
    EXPECT_EQ(home->getTreaty(korr->covenantIndex), CovenantTreaty::Ceasefire);
    EXPECT_TRUE(game->isCeasefireBetween(home, korr));
    // With a relation of 50 or more only the base and level terms count: 14.
    treaty(home, vash, CovenantTreaty::War);
    vash->level = 3;
    vash->setRelation(home->covenantIndex, 60.0f);
    // At level 3 the price is 10 + 2 x 2 = 14, without the doubling that a relation of 0 brought.
    // Having exactly the price is enough.
    player->setStat(CharacterStat::Money, 14);
    game->requestCeasefire(player, vash);
    EXPECT_EQ(money(), 0);
}

TEST_F(CeasefireBeaconsTest, AnAllyGivesItsBeaconOnce)
{
    treaty(home, korr, CovenantTreaty::Alliance);
    game->requestBeacon(player, korr);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 2 \"$$BeaconReceived~<^c146Korr^c145@@>~$$\" 1 0 -1 -1"}));
    // The first request put the item in the backpack, so this one finds it there and must not add
    // another.
    game->requestBeacon(player, korr);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 4 \"$$AlreadyHaveBeacon~<^c146Korr^c145@@>~$$\" 1 0 -1 -1"}));
    EXPECT_EQ(player->items.size(), 1u);
    // A covenant without a beacon item, one that is no ally, and no expansion data: silence.
    treaty(home, vash, CovenantTreaty::Alliance);
    game->requestBeacon(player, vash);
    // With the backpack empty again, the requests to Korr below cannot be turned down because the
    // player already has the beacon.
    player->items.clear();
    treaty(home, korr, CovenantTreaty::Peace);
    game->requestBeacon(player, korr);
    treaty(home, korr, CovenantTreaty::Alliance);
    // The alliance is back in force, so what stops this request is the absent expansion data.
    platform.setExpansionPresent(false);
    game->requestBeacon(player, korr);
    EXPECT_TRUE(takeLines().empty());
    EXPECT_TRUE(player->items.empty());
}

TEST_F(CeasefireBeaconsTest, ANewBeaconReplacesTheOldAndADestroyedCovenantAnswersNone)
{
    treaty(home, korr, CovenantTreaty::Alliance);
    // A beacon is placed by the covenant's definition entry, and the game finds the covenant in
    // play from it.
    const DatabaseEntry* korrEntry = entry("Korr");
    game->placeBeacon(korrEntry, player, at(0, 20.0f, 20.0f));
    Entity* first = korr->allyBeacon.getAs<Entity>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getCovenantIndex(), korr->covenantIndex);
    EXPECT_EQ(first->position.x, 20.0f);
    // A covenant has one current beacon. Placing another moves allyBeacon to the new one and
    // starts the removal of the old one, which still exists for the checks below.
    game->placeBeacon(korrEntry, player, at(0, 30.0f, 20.0f));
    Entity* second = korr->allyBeacon.getAs<Entity>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isBeingRemoved()) << "the first beacon fades";
    // Beacons are triggers; the one that is not its covenant's current one stays when triggered.
    auto* firstTrigger = dynamic_cast<Trigger*>(first);
    auto* secondTrigger = dynamic_cast<Trigger*>(second);
    ASSERT_NE(firstTrigger, nullptr);
    ASSERT_NE(secondTrigger, nullptr);
    EXPECT_EQ(secondTrigger->getEntry(), entry("ObjectBeacon"));
    EXPECT_TRUE(secondTrigger->beacon);
    // The old beacon can still be triggered while it fades. That must not clear the covenant's
    // handle, which now belongs to the second.
    firstTrigger->fire(player);
    EXPECT_EQ(korr->allyBeacon.get(), second);
    // Triggering the current beacon uses it up: the handle becomes empty and the object is
    // removed.
    secondTrigger->fire(player);
    EXPECT_EQ(korr->allyBeacon.get(), nullptr);
    EXPECT_TRUE(second->isBeingRemoved());

    // Peace is not enough to call a covenant with a beacon; the answer is a message to the player.
    treaty(home, vash, CovenantTreaty::Peace);
    game->placeBeacon(entry("Vash"), player, at(0, 20.0f, 20.0f));
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 4 \"$$BeaconNotAlly~<^c146Vash^c145@@>~$$\" 1 0 -1 -1"}));
    // Korr is still allied with Home here, so the refusal comes from its elimination. This message
    // shows the name in the colour of the covenant's own ColorName.
    korr->eliminated = true;
    game->placeBeacon(korrEntry, player, at(0, 20.0f, 20.0f));
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"msg 4 \"$$BeaconInvalidRace~<^c002Korr@@>~$$\" 1 0 -1 -1"}));
}

TEST_F(CeasefireBeaconsTest, QueriesOverTheRivalCovenants)
{
    EXPECT_EQ(game->getLastRivalCovenant(), nullptr) << "two rivals survive";
    // A last rival exists only when exactly one survives, so removing Vash turns the answer from
    // null to Korr.
    vash->eliminated = true;
    EXPECT_EQ(game->getLastRivalCovenant(), korr);
    EXPECT_TRUE(game->isCovenantDefinitionInPlay(entry("Korr")));
    EXPECT_FALSE(game->isCovenantDefinitionInPlay(entry("Vash")));
    // With Vash out, the total is Korr's power alone.
    EXPECT_EQ(game->getTotalRivalPower(), korr->getPower());

    EXPECT_FALSE(game->doCovenantsKnowEachOther(home, korr));
    // Only Korr's record is set, while Home's is left as it was, to show that the query looks at
    // both sides.
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Peace);
    EXPECT_TRUE(game->doCovenantsKnowEachOther(home, korr)) << "one side knowing is enough";
    EXPECT_FALSE(game->doCovenantsKnowEachOther(home, nullptr));
    EXPECT_FALSE(game->isCeasefireBetween(nullptr, korr));
    korr->setTreaty(home->covenantIndex, CovenantTreaty::Ceasefire);
    EXPECT_TRUE(game->isCeasefireBetween(home, korr)) << "the other side's record counts";

    game->sendCovenantStatement("$$Greeting$$", korr, player);
    // An empty statement sends nothing, so the two calls give a single line.
    game->sendCovenantStatement("", korr, player);
    EXPECT_EQ(takeLines(), (std::vector<std::string>{"covenantStatement 1 \"$$Greeting$$\""}));
}

namespace
{
// A registry that proposes what the test says.
class ProposingRegistry : public PersistentWorld
{
public:
    // The choosers ignore the list they are given and return the fields, so a test can propose
    // combinations such as one covenant both to keep and to destroy. A field left null proposes
    // nothing.
    Covenant* chooseKeepAliveCovenant(const std::vector<Covenant*>&) const override { return keepAlive; }
    Covenant* chooseDestroyCovenant(const std::vector<Covenant*>&) const override { return destroy; }
    std::pair<Covenant*, Covenant*> chooseAlliancePair(const std::vector<Covenant*>&) const override
    {
        return alliance;
    }
    std::pair<Covenant*, Covenant*> chooseWarPair(const std::vector<Covenant*>&) const override { return war; }
    Covenant* keepAlive = nullptr;
    Covenant* destroy = nullptr;
    // Default construction sets both pointers of a pair to null, so no pair is proposed until a
    // test assigns one.
    std::pair<Covenant*, Covenant*> alliance;
    std::pair<Covenant*, Covenant*> war;
};

// With every chance at 1 no dice decide the outcome: the registry's proposals and the game's own
// rules determine which bonuses remain.
class WinBonusTest : public CeasefireBeaconsTest
{
protected:
    WinBonusTest()
    {
        g_persistentWorld = &registry;
        settings.winBonusKeepCovenantAliveChance = 1.0f;
        settings.winBonusDestroyCovenantChance = 1.0f;
        settings.winBonusBuildAllianceChance = 1.0f;
        settings.winBonusStartWarChance = 1.0f;
        settings.maxLevel = 10;
        // With expansion data a sector has win bonuses only where no leadership quests come.
        auto* noLeaders = new WorldModifier();
        // A change of -1 takes away the leadership quests, which opens the way for win bonuses.
        // Another test finds this modifier at the front of the list and sets it back to 0.
        noLeaders->numberChanges[ModifiedChanceType::LeadershipQuests] = -1.0f;
        game->getWorldModifiers().push_back(noLeaders);
    }
    // The global pointer is restored here because the registry is a member and is destroyed right
    // after this body.
    ~WinBonusTest() override { g_persistentWorld = savedRegistry; }
    PersistentWorld* savedRegistry = g_persistentWorld;
    ProposingRegistry registry;
};
}

TEST_F(WinBonusTest, TheSameCovenantToKeepAndToDestroyLeavesOnlyKeepAlive)
{
    registry.keepAlive = korr;
    // Keeping and destroying the same covenant contradict each other. The keep-alive bonus wins,
    // but the level that Korr gains as the covenant to destroy is not taken back.
    registry.destroy = korr;
    registry.alliance = {korr, vash};
    // The order within a pair does not matter: {vash, korr} clashes with the alliance {korr, vash}
    // and is dropped, since the two cannot be asked to ally and fight.
    registry.war = {vash, korr};
    const int32_t level = korr->getLevel();
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusKeepAlive, entry("Korr"));
    EXPECT_EQ(game->winBonusDestroy, nullptr);
    EXPECT_EQ(korr->getLevel(), level + 1) << "the covenant to destroy rose a level, silently";
    EXPECT_EQ(game->winBonusAlliance[0], entry("Korr"));
    EXPECT_EQ(game->winBonusAlliance[1], entry("Vash"));
    EXPECT_EQ(game->winBonusWar[0], nullptr) << "the war pair is the alliance pair the other way round";

    // The start announces the keep-alive bonus and the whole alliance pair only.
    game->winBonusAlliance[1] = nullptr;
    settings.maxWorldModifiers = 0;
    game->announceWinBonuses();
    EXPECT_EQ(takeLines(),
              (std::vector<std::string>{"msg 3 \"$$WinBonusKeepCovenantAlive~<^c002Korr@@>~$$\" 1 0 -1 -1"}));

    // In adventure mode there are none.
    AdventureParams adventure;
    adventure.adventureMode = true;
    adventure.loadedCharacter = true;
    game->startAdventure(adventure);
    // The registry still proposes covenants, yet nothing is chosen, and the fields do not keep the
    // earlier choices.
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusKeepAlive, nullptr);
    EXPECT_EQ(game->winBonusAlliance[0], nullptr);
}

TEST_F(WinBonusTest, SectorsWithLeadershipQuestsHaveNoWinBonuses)
{
    registry.keepAlive = korr;
    // A change of 0 leaves the leadership quests in the sector, and with expansion data present
    // that rules out the win bonuses.
    game->getWorldModifiers().front()->numberChanges[ModifiedChanceType::LeadershipQuests] = 0.0f;
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusKeepAlive, nullptr);
    // Without expansion data the leadership rule no longer applies, so the same modifier does not
    // prevent the keep-alive bonus.
    platform.setExpansionPresent(false);
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusKeepAlive, entry("Korr"));
    EXPECT_EQ(game->winBonusAlliance[0], nullptr) << "alliance and war bonuses need expansion data";
}

TEST_F(WinBonusTest, AWarPairOnBadTermsIsDropped)
{
    // The other two bonuses are switched off, so the war pair is judged on relations alone.
    settings.winBonusKeepCovenantAliveChance = 0.0f;
    settings.winBonusDestroyCovenantChance = 0.0f;
    registry.war = {korr, vash};
    // One side below 40 is enough to drop the pair. The other side's 80 does not make up for it,
    // although the average would be 59.5.
    korr->setRelation(vash->covenantIndex, 39.0f);
    vash->setRelation(korr->covenantIndex, 80.0f);
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusWar[0], nullptr);
    // The limit itself passes: at exactly 40 the pair is accepted.
    korr->setRelation(vash->covenantIndex, 40.0f);
    game->chooseWinBonuses();
    EXPECT_EQ(game->winBonusWar[0], entry("Korr"));
    EXPECT_EQ(game->winBonusWar[1], entry("Vash"));
    EXPECT_EQ(game->winBonusKeepAlive, nullptr);
}

// A ratio of 2 with a maximum of 3 lies halfway, 0.1 + 1/2 x 0.4 = 0.3. Ratios of 5 and 0.5 are
// clamped to 3 and 1 and give the two ends. A maximum of 1 would divide by zero and one below 1
// would turn the line round, so both give the low value.
TEST(KarmaChanceTest, TheChanceFollowsItsLineAndADegenerateLineGivesItsStart)
{
    struct Case
    {
        float ratio, maxMult, low, high, expected;
    };
    // Worked out by hand: low + (clamp(ratio, 1, max) - 1) / (max - 1) x (high - low).
    const Case cases[] = {
        {1.0f, 3.0f, 0.1f, 0.5f, 0.1f}, {2.0f, 3.0f, 0.1f, 0.5f, 0.3f},  {5.0f, 3.0f, 0.1f, 0.5f, 0.5f},
        {0.5f, 3.0f, 0.1f, 0.5f, 0.1f}, {4.0f, 1.0f, 0.1f, 0.1f, 0.1f},  {4.0f, 0.5f, 0.2f, 0.9f, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Game::karmaChance(c.ratio, c.maxMult, c.low, c.high), c.expected) << c.ratio << " " << c.maxMult;
}

namespace
{
// Values side 1 at the amount and side 0 at twice the kind.
class RatingCovenant : public ActorCovenant
{
public:
    // The two sides are rated by different fields, amount and kind, so the test can set each
    // side's total independently. The covenant and the last argument are ignored.
    float rateOfferItem(int32_t side, const TradeOfferItem& item, const Covenant*, int32_t) const override
    {
        return side == 1 ? static_cast<float>(item.amount) : 2.0f * static_cast<float>(item.kind);
    }
};
}

TEST_F(CeasefireBeaconsTest, AnOfferFavoursTheSideItIsWorthMoreTo)
{
    // The receiver is a local object that is never added to the game; the queries work from the
    // pointers they are given.
    RatingCovenant receiver;
    TradeOffer offer;
    offer.addItem(1, 10, 0); // receiver 10, giver 2
    offer.addItem(5, 1, 1);  // receiver 1, giver 10
    // 11 against 12: the giver's side weighs more.
    EXPECT_FALSE(game->doesOfferFavourReceiver(offer, home, &receiver, -1));
    // The last argument is the index of an item to leave out, and -1 leaves out none. The giver's
    // 2 + 10 = 12 beats the receiver's 10 + 1 = 11.
    EXPECT_TRUE(game->doesOfferFavourGiver(offer, home, &receiver, -1));
    // Without the second item: 10 against 2.
    EXPECT_TRUE(game->doesOfferFavourReceiver(offer, home, &receiver, 1));
    EXPECT_FALSE(game->doesOfferFavourGiver(offer, home, &receiver, 1));
    // The offer's two items have the indices 0 and 1, so 2 is just past the end.
    EXPECT_FALSE(game->doesOfferFavourReceiver(offer, home, &receiver, 2)) << "an index outside the offer";
    // Without a receiver there is nobody to rate the items, and the answer is false.
    EXPECT_FALSE(game->doesOfferFavourReceiver(offer, home, nullptr, -1));
}
