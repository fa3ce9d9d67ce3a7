/*
 * Checks how a covenant's definition is read from database text and what its methods compute from
 * the values. Each test passes its own entries to build, looks the definition up by entry name and
 * compares fields or results. Tests of random draws copy the state of stream 0 from the fixture's
 * random system, work out the expected value on the copy and only then call the real method. That
 * order matters, because the real call moves the stream on.
 */
#include "definitions/CovenantDefinition.h"

#include "core/NumericUtil.h"
#include "tests/core/CapturedLog.h"
#include "tests/definitions/DefinitionDatabaseFixture.h"

#include <gtest/gtest.h>

namespace
{
// The fixture holds the database, the settings and the random system. A test must call build
// before definition, since the lookup goes through the settings that build fills.
class CovenantDefinitionTest : public testing_support::DefinitionDatabaseFixture
{
protected:
    // The definition of a Covenant entry after the build.
    const CovenantDefinition& definition(const char* name)
    {
        // The null check comes first, and an empty definition is returned if nothing was found, so
        // a failed lookup shows up as failed expectations and not as a crash.
        const CovenantDefinition* found = g_gameSettings->findCovenantDefinitionByEntry(entry(name));
        EXPECT_NE(found, nullptr) << name;
        static const CovenantDefinition none;
        return found ? *found : none;
    }
    // A draw on stream 0 from the state the fixture's random system has now.
    float expectedDraw(float min, float max)
    {
        // Working on a copy leaves the fixture's stream where it is. The result therefore holds
        // only for the next draw, and this must be called before the method under test.
        RandomSystem copy(1);
        copy.setState(0, random.getState(0));
        // The range is applied in separate steps because the tests compare floats for equality,
        // and another order of operations could round differently. A min above max works too: the
        // span is then negative and the value moves down from min.
        const float r = copy.nextFloat(0);
        const float span = max - min;
        const float offset = r * span;
        return min + offset;
    }
    uint32_t stateAfterSteps(int steps)
    {
        // Steps a copy forward, so a test can tell how far a draw has moved the real stream
        // without moving it itself.
        RandomSystem copy(1);
        copy.setState(0, random.getState(0));
        for (int i = 0; i < steps; ++i)
            copy.nextState(0);
        return copy.getState(0);
    }
};

// Entries that covenant texts refer to. The tests put this text in front of their own, and the
// ships need an archetype and a rarity of their own to be usable as monster types.
const char* const references = R"(
ArchetypeShip { Type MonsterArchetype }
ShipHauler { Type MonsterType Archetype ArchetypeShip Rarity Normal }
ShipRaider { Type MonsterType Archetype ArchetypeShip Rarity Normal }
PlanetTypeLush { Type PlanetType }
PlanetTypeRock { Type PlanetType }
ItemRation { Type Item }
ItemMedkit { Type Item }
StarbaseBastion { Type Object }
StarbaseSpire { Type Object }
)";
}

TEST_F(CovenantDefinitionTest, AnEntryWithoutKeysIsEmpty)
{
    // Capturing starts before build, so that the last check can show that an entry without any
    // keys is read without a single message.
    CapturedLog log;
    build("CovenantBare\n{\n\tType Covenant\n}\n");
    const CovenantDefinition& bare = definition("CovenantBare");
    EXPECT_TRUE(bare.Name.empty() && bare.Desc.empty() && bare.Music.empty());
    EXPECT_EQ(bare.Color, 146);
    EXPECT_EQ(bare.StartingRelation, 0.0f);
    EXPECT_EQ(bare.NumTraits, 0);
    EXPECT_FALSE(bare.CanRaid);
    EXPECT_EQ(bare.MaxWarTime.days + bare.MaxWarTime.hours + bare.MaxWarTime.minutes, 0);
    EXPECT_EQ(bare.ShipFreighter, nullptr);
    EXPECT_EQ(bare.Crew, nullptr);
    EXPECT_TRUE(bare.MonsterTypes.empty() && bare.BaseStartItem.empty() && bare.Trait.empty());
    // DifficultyArray{} is all zeros, so a multiplier that is not given is 0 and not 1.
    EXPECT_EQ(bare.PositiveRelationMult, (CovenantField::DifficultyArray{}));
    EXPECT_EQ(bare.DemandChance.slope, 0.0f);
    EXPECT_EQ(bare.demandChance(50.0f), 0.0f); // a line without two distinct x is flat at 0
    EXPECT_EQ(bare.getIndex(), 0);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(CovenantDefinitionTest, ReadsEveryKindOfKey)
{
    // One entry mixes good and bad references, spellings in another case, repeated keys and
    // near-miss names, so that one build shows how each kind of field treats them.
    build(std::string(references) + R"(
CovenantHelio
{
	Type Covenant
	Name "Helio Concord"
	Color red
	MaxWarTime 90
	MinimumTimeBetweenRaids 1500
	RelationForNonAggresionPact 33
	RelationForNonAggressionPact 99
	positiverelationmulthard 1.5
	PositiveRelationMultVeryHard 2
	RelationChangeCancelledTreatyUnknown -4
	RelationChangeCancelledTreatyBreakTradeRoute -9
	RelationForTradeRouteNone 7
	AgreementBreakTradeMultHuge 3
	MinComparisionGold 120
	TimeBetweenSimilatedBattlesEasy 30
	CanGamble 2
	MonsterType ShipHauler
	MonsterType NoSuchShip
	MonsterType shipraider
	ShipFreighter ShipHauler
	ShipCruise NoSuchShip
	BaseStartItem ItemRation
	BaseStartItem NoSuchItem
	BaseStartItem ItemMedkit
	Crew ItemMedkit
	PlanetBonusPlanetType PlanetTypeLush
	PlanetBonusPlanetType Nowhere
	PlanetBonusMaxPopulationMult 0.25
	PlanetBonusMaxPopulationMult 0.5
	PlanetBonusFoodProduced 3
	PlanetBonusFoodProduced 4
	CovenantAttribute Aquatic
	CovenantAttribute Aquatic
}
)");
    const CovenantDefinition& helio = definition("CovenantHelio");
    EXPECT_EQ(helio.Name, "Helio Concord");
    EXPECT_EQ(helio.Color, 1);
    // Times are given in minutes and split up: 90 is 1 hour 30 minutes. The 1500 below is 1440 +
    // 60, so 1 day and 1 hour.
    EXPECT_EQ(helio.MaxWarTime.days, 0);
    EXPECT_EQ(helio.MaxWarTime.hours, 1);
    EXPECT_EQ(helio.MaxWarTime.minutes, 30);
    EXPECT_EQ(helio.MinimumTimeBetweenRaids.days, 1);
    EXPECT_EQ(helio.MinimumTimeBetweenRaids.hours, 1);
    EXPECT_EQ(helio.MinimumTimeBetweenRaids.minutes, 0);
    EXPECT_EQ(helio.RelationForNonAggresionPact, 33.0f); // the data's spelling, not the double s
    // Each difficulty has its own key and place: Hard fills 2 and VeryHard 3, and the places
    // without a key stay 0. The Hard key is written in lower case in the text and is still found.
    EXPECT_EQ(helio.PositiveRelationMult, (CovenantField::DifficultyArray{0.0f, 0.0f, 1.5f, 2.0f}));
    // The end of the key picks the place in the array: Unknown is 0 and BreakTradeRoute is 12.
    // Trade route sizes work the same way below, with None at 0 and Huge at 5.
    EXPECT_EQ(helio.RelationChangeCancelledTreaty[0], -4.0f);
    EXPECT_EQ(helio.RelationChangeCancelledTreaty[12], -9.0f);
    EXPECT_EQ(helio.RelationForTradeRoute[0], 7.0f);
    EXPECT_EQ(helio.AgreementBreakTradeMult[5], 3.0f);
    EXPECT_EQ(helio.MinComparisionGold, 120);
    EXPECT_EQ(helio.TimeBetweenSimilatedBattles[0], 30.0f);
    // The data says 2, so a flag is not limited to 0 and 1.
    EXPECT_TRUE(helio.CanGamble);

    const MonsterType* hauler = g_gameSettings->findMonsterType("ShipHauler");
    const MonsterType* raider = g_gameSettings->findMonsterType("ShipRaider");
    ASSERT_NE(hauler, nullptr);
    // The lower-case shipraider is found as well, since these names are matched without regard to
    // case.
    EXPECT_EQ(helio.MonsterTypes, (std::vector<const MonsterType*>{hauler, raider})); // unknown names drop out
    EXPECT_EQ(helio.ShipFreighter, hauler);
    // A single reference that is not found becomes null; there is no list to drop it from.
    EXPECT_EQ(helio.ShipCruise, nullptr);
    EXPECT_EQ(helio.BaseStartItem,
              (std::vector<const DatabaseEntry*>{entry("ItemRation"), nullptr, entry("ItemMedkit")})); // holes kept
    EXPECT_EQ(helio.Crew, entry("ItemMedkit"));

    const PlanetType* lush = g_gameSettings->findPlanetType("PlanetTypeLush");
    ASSERT_NE(lush, nullptr);
    // Bonuses are paired with planet types by position. Lush is first and so takes the first value
    // of each list, 0.25 and 3; the second values belong to the unknown Nowhere.
    EXPECT_EQ(helio.planetBonusMaxPopulationMult(lush), 0.25f);
    EXPECT_EQ(helio.planetBonusFoodProduced(lush), 3.0f);
    // A planet type the covenant does not list gets a bonus of 0.
    EXPECT_EQ(helio.planetBonusFoodProduced(g_gameSettings->findPlanetType("PlanetTypeRock")), 0.0f);

    // A repeated attribute is kept twice; the list does not remove duplicates.
    ASSERT_EQ(helio.CovenantAttribute.size(), 2u);
    // An attribute is looked up by its text together with the sum of its characters, so the sum
    // has to be made from the same spelling.
    EXPECT_TRUE(helio.hasAttribute({"Aquatic", sumChars("Aquatic"), false}));
    EXPECT_FALSE(helio.hasAttribute({"aquatic", sumChars("aquatic"), false})); // the test is case-sensitive
}

TEST_F(CovenantDefinitionTest, UnequalPairedListsAreReportedAndEmptied)
{
    CapturedLog log;
    // The pairs fail in different ways: three names against two values, a name without any value,
    // a value without any name, and one of the three planet lists longer than the others. The
    // RandomQuest pair is the equal one.
    build(std::string(references) + R"(
CovenantLopsided
{
	Type Covenant
	ResearchTechName Lasers
	ResearchTechName Shields
	ResearchTechName Engines
	ResearchTechPriorityMult 1
	ResearchTechPriorityMult 2
	RandomQuestName QuestA
	RandomQuestChance 1
	WarQuestName QuestB
	LeadershipQuestChance 3
	PlanetBonusPlanetType PlanetTypeLush
	PlanetBonusMaxPopulationMult 0.5
	PlanetBonusFoodProduced 1
	PlanetBonusFoodProduced 2
}
)");
    const CovenantDefinition& lopsided = definition("CovenantLopsided");
    // Both sides are emptied instead of being cut to the shorter one, so code that walks them by a
    // common index stays within both.
    EXPECT_TRUE(lopsided.ResearchTechName.empty() && lopsided.ResearchTechPriorityMult.empty());
    EXPECT_EQ(lopsided.RandomQuestName, std::vector<std::string>{"QuestA"}); // an equal pair stays
    EXPECT_TRUE(lopsided.WarQuestName.empty() && lopsided.WarQuestChance.empty());
    EXPECT_TRUE(lopsided.LeadershipQuestName.empty() && lopsided.LeadershipQuestChance.empty());
    // The planet lists stand or fall together: types and population values match one to one, but
    // the second food value empties all three.
    EXPECT_TRUE(lopsided.PlanetBonusPlanetType.empty() && lopsided.PlanetBonusMaxPopulationMult.empty() &&
                lopsided.PlanetBonusFoodProduced.empty());
    // Other definitions of the fixture may say things of their own; the checks' lines come in order.
    std::vector<CapturedLog::Line> checks;
    for (const CapturedLog::Line& line : log.lines())
        if (line.text.find("match") != std::string::npos)
            checks.push_back(line);
    // Four complaints are expected, one for each broken group and none for the equal pair. The
    // indexing below relies on the count, so a different one ends the test here.
    ASSERT_EQ(checks.size(), 4u) << log.text();
    EXPECT_EQ(checks[0].level, 0);
    EXPECT_EQ(checks[0].text, "ResearchTechName/ResearchTechPriorityMult don't match");
    EXPECT_EQ(checks[1].text, "WarQuestName/WarQuestChance don't match");
    EXPECT_EQ(checks[2].text, "LeadershipQuestName/LeadershipQuestChance don't match");
    EXPECT_EQ(checks[3].text, "Race planet bonus fields don't match");
}

TEST_F(CovenantDefinitionTest, BaseListsGatherExceptTheFirstLevelOnes)
{
    // Heir repeats some of Elder's lists and leaves StartingRelation out, which shows the
    // difference between lists that gather along the base chain, lists that stay with the entry,
    // and single values.
    build(std::string(references) + R"(
CovenantElder
{
	Type Covenant
	BaseOnly 1
	RandomQuestName QuestOld
	RandomQuestChance 1
	MoodName Sullen
	MoodMaxValue 10
	StarbaseMilitary StarbaseBastion
	StartingRelation 40
}
CovenantHeir
{
	Base CovenantElder
	RandomQuestName QuestNew
	RandomQuestChance 2
	MoodName Calm
	MoodMaxValue 50
	StarbaseMilitary StarbaseSpire
}
)");
    EXPECT_EQ(g_gameSettings->covenantDefinitions().size(), 1); // a BaseOnly entry makes no definition
    const CovenantDefinition& heir = definition("CovenantHeir");
    // The entry's own values come before those of its base. Names and chances gather in the same
    // order, so the pairs still fit: QuestNew with 2, QuestOld with 1.
    EXPECT_EQ(heir.RandomQuestName, (std::vector<std::string>{"QuestNew", "QuestOld"}));
    EXPECT_EQ(heir.RandomQuestChance, (std::vector<float>{2.0f, 1.0f}));
    // Moods and military starbases are taken from the entry's own level alone, so Elder's Sullen,
    // its bound 10 and its Bastion do not appear.
    EXPECT_EQ(heir.MoodName, std::vector<std::string>{"Calm"});
    EXPECT_EQ(heir.MoodMaxValue, std::vector<float>{50.0f});
    EXPECT_EQ(heir.StarbaseMilitary, std::vector<const DatabaseEntry*>{entry("StarbaseSpire")});
    // A single value that the entry does not give comes from its base.
    EXPECT_EQ(heir.StartingRelation, 40.0f);
}

TEST_F(CovenantDefinitionTest, RangeDrawsUseStreamZero)
{
    build(R"(
CovenantDice
{
	Type Covenant
	RelationChangeMinWarStart 5
	RelationChangeMaxWarStart 5
	RelationChangeMinKilledEnemy -10
	RelationChangeMaxKilledEnemy -2
	RelationChangeMinLongWar 8
	RelationChangeMaxLongWar 4
	QuestXpMultMin 1
	QuestXpMultMax 2
	RelationChangeMinSignedPeaceTreaty 10
	RelationChangeMaxSignedPeaceTreaty 20
	RelationChangeMinSignedAlliance 30
	RelationChangeMaxSignedAlliance 40
	RelationChangeTradeRouteStartMedium 8
	RelationChangeTradeRouteVariance 0.25
	SharedRaidFailureMinRelation -3
	SharedRaidFailureMaxRelation -1
}
)");
    const CovenantDefinition& dice = definition("CovenantDice");
    // A fixed state makes the run repeatable. Every later expectation depends on the draws made
    // before it, so the order of the calls below is part of the test.
    random.setState(0, 12345);

    // Taken before the draw, because it starts from the stream's present state. One draw moves the
    // stream on by two steps.
    const uint32_t afterTwo = stateAfterSteps(2);
    EXPECT_EQ(dice.drawRelationChangeWarStart(), 5.0f);
    EXPECT_EQ(random.getState(0), afterTwo); // an empty range still draws

    float expected = expectedDraw(-10.0f, -2.0f);
    EXPECT_EQ(dice.drawRelationChangeKilledEnemy(), expected);
    // With min 8 and max 4 the span is -4, so the result is 8 - 4r and still lies between the two
    // values.
    expected = expectedDraw(8.0f, 4.0f); // written backwards: from the max side
    const float backwards = dice.drawRelationChangeLongWar();
    EXPECT_EQ(backwards, expected);
    EXPECT_TRUE(backwards >= 4.0f && backwards <= 8.0f);
    expected = expectedDraw(1.0f, 2.0f);
    EXPECT_EQ(dice.drawQuestXpMult(), expected);
    expected = expectedDraw(-3.0f, -1.0f);
    EXPECT_EQ(dice.drawSharedRaidFailureRelation(), expected);

    expected = expectedDraw(10.0f, 20.0f);
    EXPECT_EQ(dice.drawSignedTreatyRelationChange(CovenantTreaty::Peace), expected);
    expected = expectedDraw(30.0f, 40.0f);
    EXPECT_EQ(dice.drawSignedTreatyRelationChange(CovenantTreaty::Alliance), expected);
    // The state is remembered to show that a treaty without a range returns 0 and leaves the
    // stream alone. A needless draw would shift every later random result.
    const uint32_t before = random.getState(0);
    EXPECT_EQ(dice.drawSignedTreatyRelationChange(CovenantTreaty::War), 0.0f);
    EXPECT_EQ(random.getState(0), before); // no draw for other kinds

    // The range comes from the base value and the variance: 8 x (1 - 0.25) = 6 up to 8 x (1 +
    // 0.25) = 10.
    expected = expectedDraw(6.0f, 10.0f);
    const float routeStart = dice.drawTradeRouteStartRelationChange(TradeRoute::Medium);
    EXPECT_EQ(routeStart, expected);
    EXPECT_TRUE(routeStart >= 6.0f && routeStart <= 10.0f);
}

TEST_F(CovenantDefinitionTest, ChanceLinesClampTheirInput)
{
    build(R"(
CovenantLines
{
	Type Covenant
	DemandChanceStartX 0
	DemandChanceStartY 10
	DemandChanceEndX 100
	DemandChanceEndY 60
	TradeChanceStartX 0
	TradeChanceStartY 150
	TradeChanceEndX 100
	TradeChanceEndY 150
	EspionageChanceStartX 0
	EspionageChanceStartY 150
	EspionageChanceEndX 100
	EspionageChanceEndY 150
	GiftChanceStartX 20
	GiftChanceStartY 0
	GiftChanceEndX 20
	GiftChanceEndY 90
	SabotageChanceStartX 100
	SabotageChanceStartY -20
	SabotageChanceEndX 0
	SabotageChanceEndY 30
}
)");
    const CovenantDefinition& lines = definition("CovenantLines");
    // Two points become a line: the slope is (60 - 10) / (100 - 0) = 0.5, and the intercept is its
    // value at x = 0, here 10.
    EXPECT_EQ(lines.DemandChance.slope, 0.5f);
    EXPECT_EQ(lines.DemandChance.intercept, 10.0f);
    struct Case
    {
        // A pointer to a member function lets one table cover several of the chance methods, since
        // they share the same signature.
        float (CovenantDefinition::*chance)(float) const;
        float x;
        float expected;
    };
    // The input is held within the line's two x values before the line is applied: -20 counts as 0
    // and gives 10, 300 counts as 100 and gives 60, and 50 gives 0.5 x 50 + 10 = 35. Sabotage has
    // its points the other way round, from x 100 to 0, and 200 is still held to 100: 30 - 0.5 x
    // 100 = -20.
    const Case cases[] = {
        {&CovenantDefinition::demandChance, -20.0f, 10.0f},
        {&CovenantDefinition::demandChance, 50.0f, 35.0f},
        {&CovenantDefinition::demandChance, 300.0f, 60.0f},
        {&CovenantDefinition::tradeChance, 50.0f, 100.0f},      // clamped result
        {&CovenantDefinition::espionageChance, 50.0f, 150.0f},  // not clamped
        {&CovenantDefinition::giftChance, 20.0f, 0.0f},         // a vertical line is flat at 0
        {&CovenantDefinition::sabotageChance, 100.0f, -20.0f},  // negative stays
        {&CovenantDefinition::sabotageChance, 200.0f, -20.0f},
        {&CovenantDefinition::propagandaChance, 40.0f, 0.0f},   // missing line
    };
    for (const Case& c : cases)
        EXPECT_EQ((lines.*c.chance)(c.x), c.expected) << c.x;
}

TEST_F(CovenantDefinitionTest, ComputedValues)
{
    // There are three mood bounds but only two names, and no length check empties them, so a band
    // without a name can be tested.
    build(R"(
CovenantSums
{
	Type Covenant
	RelationForAdventure 40
	RelationForAdventureChangeHigherLevel 5
	RelationForAdventureChangeLowerLevel -15
	RelationForAdventureMin 20
	MoodMaxValue 10
	MoodMaxValue 20
	MoodMaxValue 30
	MoodName Angry
	MoodName Wary
	StarbaseCostNonMilitaryBase 99.5
	StarbaseCostNonMilitaryPerLevel 10
	StarbaseCostMilitaryBase 100
	StarbaseCostMilitaryPerLevel 12.25
	RelationForMutualProtectionPact 60
	RelationForAlliance 80
	Trait TraitOne
	Trait TraitTwo
	AgreementBreakTreatyMultAlliance 2
	AgreementBreakTreatyMultPlayerAlliance 3
	RelationChangeCancelledTradeRouteTiny -6
}
)");
    const CovenantDefinition& sums = definition("CovenantSums");
    // Each level by which the first argument exceeds the second adds the higher-level change: 40 +
    // 2 x 5 = 50. Levels below use the other change, and RelationForAdventureMin is the floor.
    EXPECT_EQ(sums.relationForAdventure(12, 10), 50.0f);
    EXPECT_EQ(sums.relationForAdventure(8, 10), 20.0f); // 40 - 30 = 10 is below the minimum
    EXPECT_EQ(sums.relationForAdventure(10, 10), 40.0f);

    // The first band whose bound is greater than the value gives the name, so 9.5 falls under the
    // bound 10.
    EXPECT_EQ(sums.moodName(9.5f), "Angry");
    EXPECT_EQ(sums.moodName(10.0f), "Wary"); // the bound must be greater
    EXPECT_EQ(sums.moodName(25.0f), "");      // a band without a name
    // No bound is greater than 30, so no band applies at all and the name is empty.
    EXPECT_EQ(sums.moodName(30.0f), "");

    // The first level costs the base alone, and halves are rounded up: 99.5 gives 100.
    EXPECT_EQ(sums.starbaseCost(1, false), 100);
    // Levels below 1 count as 1. Without that limit level 0 would cost 99.5 - 10 = 89.5.
    EXPECT_EQ(sums.starbaseCost(0, false), 100);
    // Two levels above the first: 100 + 2 x 12.25 = 124.5, rounded to 125. The next line gives
    // 99.5 + 10 = 109.5, so 110.
    EXPECT_EQ(sums.starbaseCost(3, true), 125);
    EXPECT_EQ(sums.starbaseCost(2, false), 110);

    EXPECT_EQ(sums.relationForDefensiveTreaty(CovenantTreaty::MutualProtectionPact), 60.0f);
    EXPECT_EQ(sums.relationForDefensiveTreaty(CovenantTreaty::Alliance), 80.0f);
    // The other treaties are not defensive ones and ask for no relation, so the answer is 0.
    EXPECT_EQ(sums.relationForDefensiveTreaty(CovenantTreaty::NonAggressionPact), 0.0f);

    EXPECT_EQ(sums.getTraitName(1), "TraitTwo");
    // An index past the last trait or below 0 gives an empty name, so callers need not check the
    // range first.
    EXPECT_EQ(sums.getTraitName(2), "");
    EXPECT_EQ(sums.getTraitName(-1), "");
    // The flag chooses between the Alliance key and the PlayerAlliance key for the same treaty.
    EXPECT_EQ(sums.agreementBreakTreatyMult(CovenantTreaty::Alliance, false), 2.0f);
    EXPECT_EQ(sums.agreementBreakTreatyMult(CovenantTreaty::Alliance, true), 3.0f);
    // A treaty number with no multiplier gives 0, and so does a trade route of -1 below.
    EXPECT_EQ(sums.agreementBreakTreatyMult(13, true), 0.0f);
    EXPECT_EQ(sums.cancelledTradeRouteRelationChange(TradeRoute::Tiny), -6.0f);
    EXPECT_EQ(sums.cancelledTradeRouteRelationChange(-1), 0.0f);
}

TEST_F(CovenantDefinitionTest, OfferChancesByKind)
{
    // Every chance has a value of its own, so a wrong key shows up as a wrong number. Pairs that
    // are missing here, such as a trade chance for influence, should read as 0.
    build(R"(
CovenantTrader
{
	Type Covenant
	DemandChanceInfluence 1
	GiftChanceInfluence 2
	TradeChanceItem 3
	DemandChanceCrystals 4
	GiftChanceCrystals 5
	DemandChancePeace 6
	TradeChancePeace 7
	DemandChanceWar 8
	TradeChanceWar 9
	DemandChanceBreakTreaty 10
	TradeChanceBreakTreaty 11
	DemandChanceBreakTradeRoute 12
	TradeChanceBreakTradeRoute 13
}
)");
    const CovenantDefinition& trader = definition("CovenantTrader");
    struct Case
    {
        int32_t kind;
        int32_t treaty;
        float demand, gift, trade;
    };
    // Kind 6 uses the one TradeChanceItem value for demands, gifts and trades alike. For kind 10
    // the treaty picks the key, and a gift is always 0. A treaty or kind without keys, such as
    // Alliance or kind 3, gives 0 throughout.
    const Case cases[] = {
        {0, 0, 1, 2, 0},
        {6, 0, 3, 3, 3},
        {7, 0, 4, 5, 0},
        {10, CovenantTreaty::Peace, 6, 0, 7},
        {10, CovenantTreaty::War, 8, 0, 9},
        {10, CovenantTreaty::BreakTreaty, 10, 0, 11},
        {10, CovenantTreaty::BreakTradeRoute, 12, 0, 13},
        {10, CovenantTreaty::Alliance, 0, 0, 0},
        {3, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The two flags say whether the offer is a demand or a gift, and with neither set it is a
        // trade.
        EXPECT_EQ(trader.offerChance(c.kind, c.treaty, true, false), c.demand) << c.kind << " " << c.treaty;
        EXPECT_EQ(trader.offerChance(c.kind, c.treaty, false, true), c.gift) << c.kind << " " << c.treaty;
        EXPECT_EQ(trader.offerChance(c.kind, c.treaty, false, false), c.trade) << c.kind << " " << c.treaty;
        // With both flags set the demand wins.
        EXPECT_EQ(trader.offerChance(c.kind, c.treaty, true, true), c.demand) << c.kind << " " << c.treaty;
    }
}

TEST_F(CovenantDefinitionTest, StartingRelationsFollowPairKeys)
{
    // A pair key is StartingRelation followed by the other covenant's entry name. Gamma has no
    // keys of its own and takes everything, the empty pair key included, from Beta.
    build(R"(
CovenantAlpha
{
	Type Covenant
	StartingRelation 50
	StartingRelationCovenantBeta 10
	StartingRelationcovenantalpha 90
}
CovenantBeta
{
	Type Covenant
	StartingRelation 30
	StartingRelationCovenantAlpha ""
}
CovenantGamma
{
	Base CovenantBeta
}
)");
    const CovenantDefinition& alpha = definition("CovenantAlpha");
    const CovenantDefinition& beta = definition("CovenantBeta");
    const CovenantDefinition& gamma = definition("CovenantGamma");
    // Indexes follow the order of the entries, and startingRelationWith takes such an index, so
    // the numbers below mean 0 Alpha, 1 Beta and 2 Gamma.
    ASSERT_EQ(g_gameSettings->covenantDefinitions().size(), 3);
    EXPECT_EQ(alpha.getIndex(), 0);
    EXPECT_EQ(gamma.getIndex(), 2);
    EXPECT_EQ(alpha.startingRelationWith(1), 10.0f);
    EXPECT_EQ(alpha.startingRelationWith(0), 90.0f); // towards its own kind; keys ignore case
    // Alpha has no pair key for Gamma, so its general StartingRelation of 50 applies.
    EXPECT_EQ(alpha.startingRelationWith(2), 50.0f);
    EXPECT_EQ(alpha.startingRelationWith(3), 50.0f); // past the end: no pair key applies
    EXPECT_EQ(alpha.startingRelationWith(-1), 50.0f);
    // A pair key that is there decides even without a value: the result is 0 and not Beta's
    // general 30.
    EXPECT_EQ(beta.startingRelationWith(0), 0.0f);   // present but empty
    EXPECT_EQ(gamma.startingRelationWith(0), 0.0f);  // inherited pair key
    EXPECT_EQ(gamma.startingRelationWith(1), 30.0f);

    CovenantDefinition unbound;
    // A definition without an entry has no keys to search and answers 50, unlike an entry without
    // the key, whose StartingRelation is 0.
    EXPECT_EQ(unbound.startingRelationWith(0), 50.0f);
}

TEST_F(CovenantDefinitionTest, MoneyAndComparisonFollowTheSettings)
{
    // The second text passed to build holds the game settings. Money and difficulty come from
    // there, and the covenant adds only its number of drops and kills.
    build(R"(
CovenantRich
{
	Type Covenant
	StartMoneyDropsBase 2
	StartMoneyDropsPerLevel 0.5
	MinComparisionInfluenceNumKills 3
}
)",
          "MinMoneyBase 80\nMaxMoneyBase 120\nMinMoneyPerLevel 10\nMaxMoneyPerLevel 30\nMoneyChance 0.5\n"
          "HardGoalEachLevel 1.1\nMaxXpLevelDiff 2\n");
    const CovenantDefinition& rich = definition("CovenantRich");
    // Average money at level 3: 0.5 x (100 + 20 x 2) = 70; drops 2 + 0.5 x 3 = 3.5.
    EXPECT_EQ(rich.startingMoney(3), 245);
    // Level 1 is no harder than level 1; level 5 is capped at two levels above: 1.21.
    EXPECT_EQ(rich.minComparisonInfluence(1), 300);
    // The expected value repeats the multiplication in floats, about 100 x 1.21 x 3 = 363, since
    // rounding may put the product just beside the whole number and floor would then give one
    // less. Without the cap, level 5 would use 1.1 to the fourth power.
    EXPECT_EQ(rich.minComparisonInfluence(5), floorToInt(static_cast<float>(100.0f * (1.1f * 1.1f)) * 3.0f));
}

TEST_F(CovenantDefinitionTest, PicksDrawFromTheirLists)
{
    build(std::string(references) + R"(
CovenantPicker
{
	Type Covenant
	LeadershipQuestName QuestFirst
	LeadershipQuestName QuestSecond
	LeadershipQuestName QuestThird
	LeadershipQuestChance 0
	LeadershipQuestChance 0
	LeadershipQuestChance 1
	ImprovementQuestName QuestUp
	ImprovementQuestName QuestOver
	StarbaseMilitary StarbaseBastion
	StarbaseMilitary NoSuchBase
}
CovenantEmpty
{
	Type Covenant
	LeadershipQuestName QuestNone
	LeadershipQuestChance 0
}
)");
    // Only the third quest has a weight, so it must come out whatever the state of the stream; the
    // seeds are there to vary that state.
    const CovenantDefinition& picker = definition("CovenantPicker");
    for (uint32_t seed : {1u, 77u, 4000000000u})
    {
        random.setState(0, seed);
        EXPECT_EQ(picker.pickLeadershipQuestName(), "QuestThird");
    }
    // When the weights add up to 0 nothing can be picked, and the result is an empty name even
    // though the list has an entry.
    EXPECT_EQ(definition("CovenantEmpty").pickLeadershipQuestName(), ""); // all weights 0

    for (uint32_t seed : {3u, 99u, 123456u})
    {
        random.setState(0, seed);
        RandomSystem copy(1);
        copy.setState(0, seed);
        // Both picks are even draws from a list of two on stream 0, so one index drawn on a copy
        // foretells them both.
        const int32_t index = copy.randomInt(2, 0);
        EXPECT_EQ(picker.pickImprovementQuestName(), index == 0 ? "QuestUp" : "QuestOver");
        // The state is set back because the first pick has moved the stream on; from the same
        // state the second pick gets the same index.
        random.setState(0, seed);
        // The unknown NoSuchBase keeps its place as a null, so index 1 yields no starbase and
        // callers must be ready for that.
        EXPECT_EQ(picker.pickMilitaryStarbase(), index == 0 ? entry("StarbaseBastion") : nullptr);
    }
    // Empty lists give an empty name and a null starbase.
    EXPECT_EQ(definition("CovenantEmpty").pickImprovementQuestName(), "");
    EXPECT_EQ(definition("CovenantEmpty").pickMilitaryStarbase(), nullptr);
}
