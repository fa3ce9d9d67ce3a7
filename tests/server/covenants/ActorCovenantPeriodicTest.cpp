// A computer covenant's periodic steps on a small fixture: side treaties that expire across
// midnight and travel in its network record, statements that are not repeated, the beacon fleet
// with its two passes, the recount rhythm and the quests' exclusion test.
#include "core/BitStream.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sets up two covenants, a player's and a computer-run one, and calls the computer one's periodic
// steps by hand, so each test decides the clock or the elapsed seconds itself. The expected values
// rest on two times in these definitions: 45 seconds for a side treaty and 300 for a repeated
// statement. The fixture adds both covenants to the game before a test body runs, because treaties
// and ships refer to a covenant by its covenantIndex.
const char* const periodicDefinitions = R"(
Home
{
	Type			Covenant
	Name			Home
}

Korr
{
	Type			Covenant
	Name			Korr
	ThirdPartyTreatyTime	45
	StatementMinRepeatTime	300
}

QuestNotForKorr
{
	Type			Quest
	ExcludeCovenant		Vash
	ExcludeCovenant		Korr
}

QuestForAll
{
	Type			Quest
}

ObjectBeacon
{
	Type			Object
}
)";

class ActorCovenantPeriodicTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantPeriodicTest() : FleetFixture(periodicDefinitions)
    {
        home->setDefinitionByName("Home");
        game->addCovenant(home);
        korr->setDefinitionByName("Korr");
        game->addCovenant(korr);
        planet = planetOf(korr, 10.0f, 10.0f);
        // Three ships make the beacon fleet complete, and the updates passed to updateBeacon must
        // add up to 5 seconds before the first ships go.
        settings.maxBeaconFleet = 3.0f;
        settings.beaconDelay = 5.0f;
        // The allied player, far from the ships.
        Player* player = connectPlayer("Anna", 0, 10.0f, 10.0f);
        player->setCovenantIndex(home->covenantIndex);
    }

    // Each covenant keeps its own treaty entry for the other, so both sides are set; with one
    // alone the two would disagree about being allied.
    void ally(int32_t treaty)
    {
        korr->setTreatyAt(home->covenantIndex, treaty, game->clock, true);
        home->setTreatyAt(korr->covenantIndex, treaty, game->clock, true);
    }
    // A ship of the covenant on the mission, led by the leader (none: free).
    Actor* ship(int32_t mission, Sentient* leader, float x)
    {
        Actor* made = monster("MonsterBruteRaider", 1, x, 40.0f);
        made->setCovenantIndex(korr->covenantIndex);
        made->shipMission = mission;
        if (leader)
            Sentient::addFollower(-1, made, leader);
        return made;
    }
    Entity* placeBeacon()
    {
        Entity* beacon = place("ObjectBeacon", 1, 30.0f, 30.0f);
        korr->setBeacon(beacon);
        return beacon;
    }

    PlayerCovenant* home = new PlayerCovenant();
    ActorCovenant* korr = new ActorCovenant();
    Actor* planet = nullptr;
};
}

TEST_F(ActorCovenantPeriodicTest, ASideTreatyMadeBeforeMidnightExpiresTheNextDay)
{
    // 23:59:30 plus 45 seconds is 15 seconds past midnight, so the sum has to carry through
    // minutes and hours into day 1.
    game->clock = TimeSpan(0, 23, 59, 30.0f);
    korr->addSideTreaty(2, 3, CovenantTreaty::War, true, false);
    korr->addSideTreaty(3, 2, CovenantTreaty::Peace, false, true);
    ASSERT_EQ(korr->sideTreaties.size(), 2u);
    // This refers to an element inside the vector, so it may only be read before
    // expireSideTreaties removes entries.
    const TimeSpan& expiry = korr->sideTreaties[0].expiry;
    EXPECT_EQ(expiry.days, 1);
    EXPECT_EQ(expiry.hours, 0);
    EXPECT_EQ(expiry.minutes, 0);
    EXPECT_FLOAT_EQ(expiry.seconds, 15.0f);

    EXPECT_TRUE(korr->hasSideTreaty(CovenantTreaty::War, 2, 3));
    EXPECT_FALSE(korr->hasSideTreaty(CovenantTreaty::War, 3, 2)) << "in that order only";
    EXPECT_FALSE(korr->hasSideTreaty(CovenantTreaty::Peace, 3, 2)) << "an inactive promise does not count";

    // At exactly 15.0 seconds the treaty still counts, so only a clock past the expiry ends it.
    // Half a second later both entries go, the inactive peace included.
    game->clock = TimeSpan(1, 0, 0, 15.0f);
    korr->expireSideTreaties();
    EXPECT_TRUE(korr->hasSideTreaty(CovenantTreaty::War, 2, 3)) << "not before the expiry";
    game->clock = TimeSpan(1, 0, 0, 15.5f);
    korr->expireSideTreaties();
    EXPECT_TRUE(korr->sideTreaties.empty());
}

TEST_F(ActorCovenantPeriodicTest, AnAgreementOfTheGameBecomesASideTreatyInItsNetworkRecord)
{
    korr->recordAgreement(home, korr, CovenantTreaty::Peace, true, true);
    BitStream stream;
    korr->writeKindState(stream);
    // Hands the written bytes back as content to read. The reads below must follow the write
    // order: the number of treaties, then the fields of the one entry.
    stream.assignBytes(stream.data(), static_cast<size_t>(stream.size()));
    EXPECT_EQ(stream.readInt(32), 1);
    EXPECT_EQ(stream.readInt(32), home->covenantIndex);
    EXPECT_EQ(stream.readInt(32), korr->covenantIndex);
    EXPECT_EQ(stream.readInt(32), CovenantTreaty::Peace);
    EXPECT_EQ(stream.readInt(32), 0);
    EXPECT_EQ(stream.readInt(32), 0);
    EXPECT_EQ(stream.readInt(32), 0);
    // The clock has not been moved in this test, so the expiry is plain 45 seconds, with its whole
    // parts before it all zero.
    EXPECT_FLOAT_EQ(stream.readFloat(), 45.0f);
    EXPECT_TRUE(stream.readBool());
    EXPECT_TRUE(stream.readBool());
    EXPECT_FALSE(stream.hasFailed());
}

TEST_F(ActorCovenantPeriodicTest, ARepeatedStatementIsRefusedAndPushesItsTimeBack)
{
    EXPECT_TRUE(korr->rememberStatement("DiplomacyTextKillingUs", "Home", ""));
    korr->countDownStatements(200.0f);
    EXPECT_FALSE(korr->rememberStatement("DiplomacyTextKillingUs", "Home", ""));
    EXPECT_TRUE(korr->rememberStatement("DiplomacyTextKillingUs", "Vash", "")) << "another name is another statement";
    // 200 + 299 seconds have passed since the first statement, so it would have run out long ago
    // if the refused repeat had not set it back to 300. This second refusal sets it back again,
    // which is why the next step needs the full 300.
    korr->countDownStatements(299.0f);
    EXPECT_FALSE(korr->rememberStatement("DiplomacyTextKillingUs", "Home", "")) << "the repeat restarted its 300 s";
    korr->countDownStatements(300.0f);
    EXPECT_TRUE(korr->recentStatements.empty());
    EXPECT_TRUE(korr->rememberStatement("DiplomacyTextKillingUs", "Home", ""));
}

TEST_F(ActorCovenantPeriodicTest, ABeaconOfAPlayerNotAlliedIsDroppedAndNothingGoes)
{
    ally(CovenantTreaty::Peace);
    Actor* scout = ship(ShipMission::Scout, nullptr, 20.0f);
    placeBeacon();
    // Ten seconds is beyond the delay of 5, so only the missing alliance can keep the scout at
    // home.
    korr->updateBeacon(10.0f);
    EXPECT_EQ(korr->allyBeacon.get(), nullptr);
    EXPECT_EQ(scout->shipMission, ShipMission::Scout);
    EXPECT_FALSE(korr->isBeaconFleetIncomplete());
}

TEST_F(ActorCovenantPeriodicTest, ScoutsGoToTheBeaconFirstAndGuardsOnlyWhenNoneCould)
{
    ally(CovenantTreaty::Alliance);
    Actor* scoutA = ship(ShipMission::Scout, nullptr, 20.0f);
    Actor* scoutB = ship(ShipMission::Scout, nullptr, 25.0f);
    Actor* guardA = ship(ShipMission::Guard, planet, 12.0f);
    Actor* guardB = ship(ShipMission::Guard, planet, 14.0f);
    Entity* beacon = placeBeacon();
    EXPECT_TRUE(korr->isBeaconFleetIncomplete());

    korr->updateBeacon(4.0f);
    EXPECT_EQ(scoutA->shipMission, ShipMission::Scout) << "before BeaconDelay";
    // 4 + 1 seconds reach the delay exactly: the time adds up over calls, and equality is enough.
    korr->updateBeacon(1.0f);
    EXPECT_EQ(scoutA->shipMission, ShipMission::BeaconFleet);
    EXPECT_EQ(scoutB->shipMission, ShipMission::BeaconFleet);
    EXPECT_EQ(scoutA->position.zone, beacon->position.zone);
    // This local hides the fixture's covenant of the same name for the rest of the test.
    WorldPosition home;
    scoutA->getHomePosition(home);
    EXPECT_EQ(home.zone, beacon->position.zone) << "its new place is its home";
    EXPECT_TRUE(korr->isBeaconFleetIncomplete()) << "two of three";

    // Called directly, so no delay applies. The two scouts already count toward the three, which
    // leaves one place and therefore takes one guard of the two.
    korr->summonBeaconFleet(true);
    EXPECT_EQ(guardA->shipMission, ShipMission::BeaconFleet) << "no scout was left to send";
    EXPECT_EQ(guardA->getLeader(), nullptr);
    EXPECT_EQ(guardB->shipMission, ShipMission::Guard) << "the fleet is complete";
    EXPECT_FALSE(korr->isBeaconFleetIncomplete());

    // A new beacon recycles the old one's fleet.
    placeBeacon();
    EXPECT_TRUE(scoutA->isBeingRemoved());
    EXPECT_TRUE(guardA->isBeingRemoved());
    EXPECT_TRUE(beacon->isBeingRemoved());
}

TEST_F(ActorCovenantPeriodicTest, TheRecountRunsWhenItsTimerIsNotRunningOrRanOut)
{
    korr->recountTimer.minTime = 0.9f;
    korr->recountTimer.maxTime = 1.1f;
    EXPECT_TRUE(korr->isRecountDue());
    korr->recount();
    EXPECT_FALSE(korr->isRecountDue());
    // The running time lies between 0.9 and 1.1 seconds, so advancing by the maximum ends it
    // whatever was drawn.
    korr->recountTimer.update(korr->recountTimer.maxTime);
    EXPECT_TRUE(korr->isRecountDue());
}

TEST_F(ActorCovenantPeriodicTest, AQuestNamingTheCovenantIsExcludedForIt)
{
    EXPECT_TRUE(korr->isExcludedFor(nullptr));
    // Korr is the second ExcludeCovenant of this quest, so the test has to look at the repeated
    // keys beyond the first.
    EXPECT_TRUE(korr->isExcludedFor(entry("QuestNotForKorr")));
    EXPECT_FALSE(korr->isExcludedFor(entry("QuestForAll")));
}
