// The covenant base: relation records made by the reads that touch them, neutral answers outside
// 0..31, treaty and trade-route changes with their callbacks, the war and pact tests, the relation
// cap of each treaty step, power, taxes and trade income, and the definition's names, moods and
// flags.
#include "model/CovenantBase.h"

#include "tests/model/ModelDatabaseFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace
{
// Caps with this tuning: 20 above the next step's threshold (NAP 50, MPP 65, Alliance 80); at war
// 20 above VeryHard's peace threshold 45 (the easier levels ask less, to show which one counts).
const char* const covenants = R"(
Tuning
{
	Type	Covenant
	BaseOnly	1
	MaxRelationAboveMinNeeded	20
	RelationForNonAggresionPact	50
	RelationForMutualProtectionPact	65
	RelationForAlliance	80
	RelationForPeaceTreatyEasy	5
	RelationForPeaceTreatyAverage	10
	RelationForPeaceTreatyHard	15
	RelationForPeaceTreatyVeryHard	45
}
Drakk
{
	Base	Tuning
	Name	"Drakk Empire"
	ShortName	Drakk
	Desc	"$$DrakkDesc$$"
	Music	drakkTheme
	Color	DrakkMaroon
	CanGamble	1
	CanHireSpy	1
	RepairCostMult	1.5
	MoodMaxValue	20
	MoodMaxValue	60
	MoodMaxValue	101
	MoodName	Cold
	MoodName	Calm
	MoodName	Warm
}
Nameless
{
	Base	Tuning
	RelationForMutualProtectionPact	101
}
Elder
{
	Base	Tuning
	Name	Elder
	Ancient	1
}
)";

// Records what the base announces.
class WatchedCovenant : public CovenantBase
{
public:
    void onTreatyChanged(int32_t index) override { treatyChanges.push_back(index); }
    void onTradeRouteChanged(int32_t index) override { routeChanges.push_back(index); }
    // Returns a plain field, so a test can set the influence directly and with it the level and
    // the taxes.
    int32_t getInfluence() const override { return influence; }
    // Each route pays 10 per size step plus the partner's index, and the call is recorded.
    int32_t getTradeRouteIncome(int32_t taxes, int32_t index, int32_t route, const TimeSpan* start) const override
    {
        // A missing start is recorded as -1, which keeps it apart from a start at minute 0.
        routeCalls.push_back({taxes, index, route, start ? start->minutes : -1});
        return route * 10 + index;
    }

    std::vector<int32_t> treatyChanges;
    std::vector<int32_t> routeChanges;
    int32_t influence = 0;
    // Mutable because the income override is const and still has to record its calls.
    mutable std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> routeCalls; // taxes, index, route, minutes
};

class CovenantBaseTest : public testing_support::ModelDatabaseFixture
{
protected:
    // The database is built before the names are looked up, since the covenants were constructed
    // earlier, as members, without a definition. Index 3 for the other covenant means that
    // touching its record leaves four records, 0 to 3.
    CovenantBaseTest()
    {
        build(covenants, "AncientMaxRelation 35\nCovenantPowerMultHouse 1\nCovenantPowerMultInfluence 2\n");
        own.covenantIndex = 0;
        own.setDefinitionByName("Drakk");
        other.covenantIndex = 3;
        other.setDefinitionByName("Drakk");
    }

    WatchedCovenant own;
    WatchedCovenant other;
};

TEST_F(CovenantBaseTest, AFreshCovenantHasItsStatsAndNoRecords)
{
    CovenantBase fresh;
    // Two stats start with a value, 4 and 100, and the rest at 0; the loop also catches a newly
    // added stat that starts at something else.
    for (int32_t stat = 0; stat < CovenantStat::Count; ++stat)
        EXPECT_EQ(fresh.stats.get(stat), stat == CovenantStat::MaxNPCs        ? 4
                                         : stat == CovenantStat::MaxLifeStone ? 100
                                                                              : 0)
            << stat;
    EXPECT_EQ(fresh.getRelationCount(), 0);
    EXPECT_EQ(fresh.lifestonePosition.zone, -1);
    EXPECT_TRUE(fresh.lifestonePosition.wraps);
    EXPECT_EQ(fresh.raidTarget, -1);
    EXPECT_EQ(fresh.getLevel(), 1);
    EXPECT_EQ(fresh.getDefinition(), nullptr);
}

// Reads make the records on their way; indices outside 0..31 answer neutral values and make none.
TEST_F(CovenantBaseTest, ReadsMakeRecordsAndIndicesOutsideTheListMakeNone)
{
    CovenantBase covenant;
    EXPECT_EQ(covenant.getRelation(5), 50.0f);
    // Asking for index 5 also fills the gap below it, so records 0 to 5 exist.
    ASSERT_EQ(covenant.getRelationCount(), 6);
    for (int32_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(covenant.getRelation(i), 50.0f) << i;
        EXPECT_EQ(covenant.getTreaty(i), CovenantTreaty::Unknown) << i;
        EXPECT_EQ(covenant.getTradeRoute(i), TradeRoute::None) << i;
    }

    // Outside the list the answer is Peace, while a fresh record inside it says Unknown; the
    // relation likewise is 0 outside and 50 inside.
    EXPECT_EQ(covenant.getTreaty(32), CovenantTreaty::Peace);
    EXPECT_EQ(covenant.getTreaty(-1), CovenantTreaty::Peace);
    EXPECT_EQ(covenant.getRelation(40), 0.0f);
    EXPECT_EQ(covenant.getTradeRoute(-7), TradeRoute::None);
    EXPECT_EQ(covenant.getTreatyStart(32).minutes, 0);
    EXPECT_EQ(covenant.getTradeRouteStart(99).days, 0);
    // Writes outside the range are dropped without a record, as the count check below confirms.
    covenant.setRelation(32, 10.0f);
    covenant.setTreaty(-1, CovenantTreaty::War);
    covenant.setTradeRoute(32, TradeRoute::Huge);
    EXPECT_FALSE(covenant.isAtWar(-1, true));
    EXPECT_FALSE(covenant.ensureRelation(32));
    EXPECT_EQ(covenant.getRelationCount(), 6) << "nothing outside 0..31";

    // 31 is the last valid index, and reading it grows the list to its full 32 records.
    EXPECT_EQ(covenant.getTreaty(31), CovenantTreaty::Unknown);
    EXPECT_EQ(covenant.getRelationCount(), 32);

    // Stored relations are held within 0 to 100 at both ends.
    covenant.setRelation(2, 140.0f);
    EXPECT_EQ(covenant.getRelation(2), 100.0f);
    covenant.setRelation(2, -3.0f);
    EXPECT_EQ(covenant.getRelation(2), 0.0f);
}

TEST_F(CovenantBaseTest, ContactIsAKnownTreatyOrTheOwnRecordAndIsAskedWithoutMakingRecords)
{
    CovenantBase covenant;
    covenant.covenantIndex = 4;
    EXPECT_FALSE(covenant.knowsCovenant(4)) << "no record at its own index yet";
    EXPECT_FALSE(covenant.knowsCovenant(2));
    EXPECT_FALSE(covenant.knowsCovenant(-1));
    EXPECT_EQ(covenant.getRelationCount(), 0);

    // This makes records 0 to 4, so index 2 now has one too. It still does not count as known,
    // because its treaty is Unknown.
    covenant.ensureRelation(4);
    EXPECT_TRUE(covenant.knowsCovenant(4));
    EXPECT_FALSE(covenant.knowsCovenant(2)) << "met nobody: every treaty Unknown";
    covenant.setTreaty(2, CovenantTreaty::Peace);
    EXPECT_TRUE(covenant.knowsCovenant(2));
}

TEST_F(CovenantBaseTest, ChangedTreatiesAndRoutesStartAgainAndAreAnnounced)
{
    const TimeSpan noon(3, 12, 0, 0.0f);
    // The last argument decides on the announcement: false here announces the change, and the true
    // used for the alliance stores it silently.
    own.setTreatyAt(2, CovenantTreaty::War, noon, false);
    EXPECT_EQ(own.getTreatyStart(2).hours, 12);
    own.setTreaty(2, CovenantTreaty::War);
    EXPECT_EQ(own.getTreatyStart(2).hours, 12) << "the same treaty changes nothing";
    // No time is given, so the start falls back to an empty time span.
    own.setTreaty(2, CovenantTreaty::Peace);
    EXPECT_EQ(own.getTreatyStart(2).days, 0);
    own.setTreatyAt(5, CovenantTreaty::Alliance, noon, true);
    EXPECT_EQ(own.getTreaty(5), CovenantTreaty::Alliance);
    EXPECT_EQ(own.getTreatyStart(5).days, 3);
    // Index 2 appears twice, for war and then peace. The repeated war added nothing, and index 5
    // is missing because it was stored silently.
    EXPECT_EQ(own.treatyChanges, (std::vector<int32_t>{2, 2})) << "the silent store is not announced";

    own.setTradeRouteAt(1, TradeRoute::Small, noon);
    // The same route with another start is ignored as a whole, so the noon start stays.
    own.setTradeRouteAt(1, TradeRoute::Small, TimeSpan());
    EXPECT_EQ(own.getTradeRouteStart(1).hours, 12);
    own.setTradeRoute(1, TradeRoute::Large);
    EXPECT_EQ(own.getTradeRoute(1), TradeRoute::Large);
    EXPECT_EQ(own.getTradeRouteStart(1).hours, 0);
    EXPECT_EQ(own.routeChanges, (std::vector<int32_t>{1, 1}));
}

TEST_F(CovenantBaseTest, WarAndPactsFollowTheTreatyUntilTheCovenantIsEliminated)
{
    struct Case
    {
        int32_t treaty;
        int32_t route;
        bool war;         // isAtWar without ceasefire
        bool warOrTruce;  // isAtWar with ceasefire
        bool pact;
        bool protection;
        bool agreement;
    };
    // The rows differ where the tests part ways. A ceasefire counts as war only when truces are
    // included, and peace with a trade route is an agreement without being a pact.
    const Case cases[] = {
        {CovenantTreaty::Unknown, TradeRoute::None, false, false, false, false, false},
        {CovenantTreaty::Peace, TradeRoute::None, false, false, false, false, false},
        {CovenantTreaty::Peace, TradeRoute::Tiny, false, false, false, false, true},
        {CovenantTreaty::War, TradeRoute::None, true, true, false, false, false},
        {CovenantTreaty::Raid, TradeRoute::None, true, true, false, false, false},
        {CovenantTreaty::Ceasefire, TradeRoute::None, false, true, false, false, false},
        {CovenantTreaty::NonAggressionPact, TradeRoute::None, false, false, true, false, true},
        {CovenantTreaty::MutualProtectionPact, TradeRoute::None, false, false, true, true, true},
        {CovenantTreaty::Alliance, TradeRoute::Huge, false, false, true, true, true},
        {CovenantTreaty::GiveBribe, TradeRoute::None, false, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        // A new covenant for each row, since the row ends by eliminating it.
        CovenantBase covenant;
        covenant.covenantIndex = 0;
        covenant.setTreaty(7, c.treaty);
        covenant.setTradeRoute(7, c.route);
        EXPECT_EQ(covenant.isAtWar(7, false), c.war) << c.treaty;
        EXPECT_EQ(covenant.isAtWar(7, true), c.warOrTruce) << c.treaty;
        // Compared with the column without ceasefire, so a truce does not count as being at war
        // with anyone.
        EXPECT_EQ(covenant.isAtWarWithAnyone(), c.war) << c.treaty;
        EXPECT_EQ(covenant.hasPact(7), c.pact) << c.treaty;
        EXPECT_EQ(covenant.hasProtectionPact(7), c.protection) << c.treaty;
        EXPECT_EQ(covenant.hasAgreement(7), c.agreement) << c.treaty;

        covenant.eliminated = true;
        EXPECT_FALSE(covenant.isAtWar(7, true)) << c.treaty;
        EXPECT_FALSE(covenant.hasPact(7) || covenant.hasProtectionPact(7) || covenant.hasAgreement(7)) << c.treaty;
        // Elimination changes only the answers about war and pacts; the treaty itself can still be
        // read.
        EXPECT_EQ(covenant.getTreaty(7), c.treaty) << "the records remain";
    }

    CovenantBase covenant;
    covenant.covenantIndex = 2;
    // War is stored under the covenant's own index on purpose, to show that the test for self wins
    // over the record.
    covenant.setTreaty(2, CovenantTreaty::War);
    EXPECT_FALSE(covenant.isAtWar(2, true)) << "never at war with itself";
    EXPECT_FALSE(covenant.isAtWar(32, true));
}

// The cap of a positive change by the treaty with the other covenant.
TEST_F(CovenantBaseTest, TheRelationCapSitsAMarginAboveTheNextTreatyStep)
{
    struct Case
    {
        int32_t treaty;
        float cap;
    };
    // With a margin of 20, peace looks ahead to the non-aggression pact, 50 + 20 = 70, that pact
    // to protection, 65 + 20 = 85, and protection to the alliance, 80 + 20 = 100. War looks to the
    // peace treaty, 45 + 20 = 65.
    const Case cases[] = {
        {CovenantTreaty::Unknown, 70.0f},
        {CovenantTreaty::Peace, 70.0f},
        {CovenantTreaty::Ceasefire, 70.0f},
        {CovenantTreaty::NonAggressionPact, 85.0f},
        {CovenantTreaty::MutualProtectionPact, 100.0f},
        {CovenantTreaty::Alliance, 100.0f},
        {CovenantTreaty::War, 65.0f},
        {CovenantTreaty::Raid, 65.0f},
    };
    for (const Case& c : cases)
    {
        // Only this side's record is changed; the cap is read from the covenant that is asked.
        own.setTreaty(other.covenantIndex, c.treaty);
        EXPECT_EQ(own.getMaxRelation(&other), c.cap) << c.treaty;
    }

    own.setTreaty(other.covenantIndex, CovenantTreaty::War);
    own.eliminated = true;
    EXPECT_EQ(own.getMaxRelation(&other), 70.0f) << "the war rule needs a covenant still in the game";
    // Put back, because the checks below use this covenant again.
    own.eliminated = false;

    EXPECT_EQ(own.getMaxRelation(nullptr), 0.0f);
    CovenantBase undefined;
    undefined.covenantIndex = 9;
    // If either side has no definition there are no thresholds to go by, and the cap is the full
    // 100.
    EXPECT_EQ(own.getMaxRelation(&undefined), 100.0f);
    EXPECT_EQ(undefined.getMaxRelation(&own), 100.0f);

    CovenantBase elder;
    elder.covenantIndex = 6;
    elder.setDefinitionByName("Elder");
    // The 35 is the AncientMaxRelation given to build in the fixture. It holds in one direction
    // only, and between two ancient races the usual cap applies again.
    EXPECT_EQ(elder.getMaxRelation(&own), 35.0f) << "an ancient race toward a younger one";
    EXPECT_EQ(own.getMaxRelation(&elder), 70.0f);
    CovenantBase otherElder;
    otherElder.covenantIndex = 8;
    otherElder.setDefinitionByName("Elder");
    EXPECT_EQ(elder.getMaxRelation(&otherElder), 70.0f);
}

TEST_F(CovenantBaseTest, PositiveChangesStopAtTheCapAndNeverLowerARelation)
{
    struct Case
    {
        float from;
        float delta;
        float to;
    };
    // Peace: cap 70.
    const Case cases[] = {
        {60.0f, 30.0f, 70.0f}, {80.0f, 10.0f, 80.0f}, {20.0f, -100.0f, 0.0f}, {65.0f, 3.0f, 68.0f},
        {90.0f, -5.0f, 85.0f}, {70.0f, 0.5f, 70.0f},  {10.0f, 0.0f, 10.0f},
    };
    own.setTreaty(other.covenantIndex, CovenantTreaty::Peace);
    for (const Case& c : cases)
    {
        // setRelation is not bound by the treaty's cap, which is how a case can start at 80 or 90.
        own.setRelation(other.covenantIndex, c.from);
        own.changeRelation(&other, c.delta);
        EXPECT_EQ(own.getRelation(other.covenantIndex), c.to) << c.from << " + " << c.delta;
    }

    own.setTreaty(other.covenantIndex, CovenantTreaty::Alliance);
    own.setRelation(other.covenantIndex, 95.0f);
    own.changeRelation(&other, 30.0f);
    EXPECT_EQ(own.getRelation(other.covenantIndex), 100.0f);

    // A null partner and one with index 40 are both ignored, so the count stays at the four
    // records made for index 3.
    own.changeRelation(nullptr, 5.0f);
    CovenantBase stranger;
    stranger.covenantIndex = 40;
    own.changeRelation(&stranger, 5.0f);
    EXPECT_EQ(own.getRelationCount(), 4);
}

TEST_F(CovenantBaseTest, APactIsAllowedWhenItsThresholdCanBeReached)
{
    CovenantBase nameless;
    nameless.setDefinitionByName("Nameless");
    EXPECT_TRUE(nameless.allowsTreaty(CovenantTreaty::NonAggressionPact));
    // A relation cannot rise above 100, so a threshold of 101 is how a definition rules a pact
    // out.
    EXPECT_FALSE(nameless.allowsTreaty(CovenantTreaty::MutualProtectionPact)) << "threshold 101";
    EXPECT_TRUE(nameless.allowsTreaty(CovenantTreaty::Alliance));
    EXPECT_TRUE(nameless.allowsTreaty(CovenantTreaty::War));
    EXPECT_FALSE(CovenantBase().allowsTreaty(CovenantTreaty::War)) << "no definition";
}

TEST_F(CovenantBaseTest, PowerWeighsTheFiveStatsAndRounds)
{
    own.stats.set(CovenantStat::House, 10);
    own.stats.set(CovenantStat::AbsoluteInfluence, 5);
    own.stats.set(CovenantStat::People, 1000);
    EXPECT_EQ(own.getPower(), 20) << "10 x 1 + 5 x 2; People weighs 0";

    g_gameSettings->covenantPowerMult[CovenantPower::Lifestone] = 0.25f;
    own.stats.set(CovenantStat::LifeStone, 2);
    // 20 + 2 x 0.25 = 20.5 here, and 20 - 6 x 0.25 = 18.5 below. A weight of 0.25 is exact in
    // floating point, so both are true halves and test the rounding.
    EXPECT_EQ(own.getPower(), 21) << "20.5 rounds up";
    own.stats.set(CovenantStat::LifeStone, -6);
    EXPECT_EQ(own.getPower(), 19) << "18.5 rounds up";
}

TEST_F(CovenantBaseTest, TradeIncomeIsTaxesAndRoutesLessGuardsOnlyWithTaxes)
{
    GameSettings& settings = *g_gameSettings;
    // Level steps are a flat 100 with no multipliers, so an influence of 250 lands on level 3.
    settings.baseXpNeededEachLevel = 100.0f;
    settings.maxLevel = 50;
    settings.xpMultEachLevel.clear();
    settings.taxMult = 5.0f;
    own.influence = 250; // level 3: taxes (3 - 1) x 5 = 10
    own.stats.set(CovenantStat::GuardCosts, 4);
    own.setTradeRouteAt(2, TradeRoute::Small, TimeSpan(0, 0, 7, 0.0f));
    own.setTradeRoute(5, TradeRoute::Huge);
    // Reading index 9 grows the list to ten records, which the count further down depends on.
    own.getTreaty(9); // a record without a route

    settings.useTaxes = false;
    EXPECT_EQ(own.getTradeIncome(), 0);
    // With taxes switched off the routes are not even asked for their income.
    EXPECT_TRUE(own.routeCalls.empty());

    settings.useTaxes = true;
    EXPECT_EQ(own.getTaxes(), 10);
    // 22 + 55 + 10 - 4 = 83.
    EXPECT_EQ(own.getTradeIncome(), (20 + 2) + (50 + 5) + 10 - 4);
    using Call = std::tuple<int32_t, int32_t, int32_t, int32_t>;
    // Each route is told the taxes of 10, and records without a route are not asked. The second
    // route was set without a time, yet it still passes a start, at minute 0.
    EXPECT_EQ(own.routeCalls, (std::vector<Call>{{10, 2, TradeRoute::Small, 7}, {10, 5, TradeRoute::Huge, 0}}));

    EXPECT_EQ(own.getTradeRouteIncomeWith(2), 22);
    // Index 9 has a record but no route, and index 20 has no record at all; both pay nothing.
    EXPECT_EQ(own.getTradeRouteIncomeWith(9), 0);
    EXPECT_EQ(own.getTradeRouteIncomeWith(20), 0);
    EXPECT_EQ(own.getRelationCount(), 10) << "asking for income makes no record";

    own.stats.set(CovenantStat::GuardCosts, 500);
    EXPECT_EQ(own.getTradeIncome(), 87 - 500) << "it may be negative";
    own.influence = -50;
    // Negative influence gives no taxes; it does not turn them into a cost.
    EXPECT_EQ(own.getTaxes(), 0);
}

TEST_F(CovenantBaseTest, NamesMoodsAndFlagsComeFromTheDefinition)
{
    CovenantBase covenant;
    EXPECT_EQ(covenant.getColor(), 0);
    EXPECT_EQ(covenant.getName(), "");
    EXPECT_EQ(covenant.getShortName(), "");
    EXPECT_EQ(covenant.getMoodName(1), "");
    EXPECT_FALSE(covenant.canGamble());
    EXPECT_EQ(covenant.getRepairCostMult(), 0.0f);
    EXPECT_EQ(covenant.getDefinitionEntry(), nullptr);
    covenant.name = "Red Hand";
    // Even a name set on the covenant stays hidden until there is a definition.
    EXPECT_EQ(covenant.getName(), "") << "no definition, no texts";

    covenant.setDefinitionByName("Drakk");
    EXPECT_EQ(covenant.getDefinitionEntry(), entry("Drakk"));
    EXPECT_EQ(covenant.getColor(), static_cast<int32_t>(ColorType::DrakkMaroon));
    // For the full name the covenant's own text wins over the definition's, the reverse of the
    // rule for the short name.
    EXPECT_EQ(covenant.getName(), "Red Hand");
    EXPECT_EQ(covenant.getDefinitionName(), "Drakk Empire");
    EXPECT_EQ(covenant.getShortName(), "Drakk") << "the definition's short name comes first";
    EXPECT_EQ(covenant.getDefinitionShortName(), "Drakk");
    EXPECT_EQ(covenant.getDescription(), "$$DrakkDesc$$");
    EXPECT_EQ(covenant.getMusic(), "drakkTheme");
    EXPECT_TRUE(covenant.canGamble());
    EXPECT_TRUE(covenant.canHireSpy());
    EXPECT_FALSE(covenant.canRetrain());
    EXPECT_FALSE(covenant.isAncient());
    EXPECT_EQ(covenant.getRepairCostMult(), 1.5f);

    // The mood is the first whose maximum lies above the relation: 50 is under 60 and gives Calm,
    // 19 is under 20 and gives Cold. The last maximum is 101 so that a relation of 100 still has a
    // mood.
    EXPECT_EQ(covenant.getMoodName(3), "Calm") << "a fresh record: 50";
    covenant.setRelation(3, 19.0f);
    EXPECT_EQ(covenant.getMoodName(3), "Cold");
    covenant.setRelation(3, 100.0f);
    EXPECT_EQ(covenant.getMoodName(3), "Warm");
    EXPECT_EQ(covenant.getMoodName(40), "Cold") << "relation 0 outside the list";

    covenant.setDefinitionByName("Nameless");
    // This definition has no short name, so the covenant's own name takes its place; once that is
    // cleared too, nothing is left.
    EXPECT_EQ(covenant.getShortName(), "Red Hand");
    covenant.name.clear();
    EXPECT_EQ(covenant.getShortName(), "");
    // An unknown name does not keep the earlier definition; the index goes back to -1.
    covenant.setDefinitionByName("Nobody");
    EXPECT_EQ(covenant.definitionIndex, -1);
}
}
