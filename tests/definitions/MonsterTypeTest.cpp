/*
 * Checks monster types: their level ranges under the world's difficulty, the links between a type
 * and its unique, legend and base versions, and the values that fall back to the archetype when
 * the type gives none. The fixture builds the registries from the text below before each of its
 * tests. The last two tests use data with a missing archetype, once without a platform, where the
 * error is logged, and once with one, where it ends the process.
 */
#include "definitions/MonsterType.h"

#include "definitions/Enumerations.h"
#include "definitions/MonsterArchetype.h"
#include "platform/win/WinPlatformSystem.h"
#include "tests/definitions/MonsterFixture.h"

#include <gtest/gtest.h>


namespace
{
// The order of the types sets their registry indexes, from Wolf at 0 to Nothing at 5. Wolf gives
// Level together with MinLevel and MaxLevel, and names versions and a parent that do not exist,
// because the tests check how these cases are settled.
const char* const typeData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	DifficultyMonsterLevelStartElite	30
	DifficultyMonsterLevelStartUltimate	120
}
PlanetTypeRock
{
	Type	PlanetType
}
ArchetypeBeast
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	SpawnChance	7
	Scale	1.5
	FactionName	Wilds
	MinPersonalities	1
	MaxPersonalities	3
}
ArchetypePlain
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
}
Wolf
{
	Type	MonsterType
	Archetype	ArchetypeBeast
	Name	"Wolf"
	Rarity	Normal
	Level	12
	MinLevel	5
	MaxLevel	20
	UniqueVersion	Fenris
	UniqueVersion	NoSuchWolf
	LegendVersion	wolfking
	ParentMonsterType	NobodyAtAll
	RandomModelName	wolfA
	RandomModelName	wolfB
	AutoBuildHeavyItem	Cannon
	AutoBuildLightItem	Laser
	AutoBuildLightItem	Flare
	RandomEnhancement	Fierce
	PlanetType	PlanetTypeRock
}
Fenris
{
	Base	Wolf
	Rarity	Unique
	Name	"Fenris"
	SpawnChance	2
	Scale	3
	FactionName	Pack
	MinPersonalities	2
	RandomModelName	fenris
}
WolfKing
{
	Base	Wolf
	Rarity	Legend
}
RareWolf
{
	Base	Wolf
	Rarity	Rare
}
Pup
{
	Type	MonsterType
	Archetype	ArchetypePlain
	Rarity	Normal
	MinLevel	5
	MaxLevel	9
}
Nothing
{
	Type	MonsterType
	Archetype	ArchetypePlain
	Rarity	Common
}
)";

class MonsterTypeTest : public testing_support::MonsterFixture
{
protected:
    void SetUp() override { build(typeData); }
};

TEST_F(MonsterTypeTest, LevelRanges)
{
    ASSERT_NE(type("Wolf"), nullptr);
    EXPECT_EQ(type("Wolf")->minLevel, 12) << "Level wins over MinLevel and MaxLevel";
    EXPECT_EQ(type("Wolf")->maxLevel, 12);
    // Without any level keys both ends of the range are 0.
    EXPECT_EQ(type("Nothing")->minLevel, 0);
    EXPECT_EQ(type("Nothing")->maxLevel, 0);
    EXPECT_EQ(type("Pup")->getLevel(true), 5) << "no world: the data's levels";

    struct Case
    {
        int32_t difficulty;
        int32_t startLevel;
        int32_t level;
        int32_t maxLevel;
    };
    // The start level replaces level 1, so a level becomes start + level - 1: Elite gives 30 + 5 -
    // 1 = 34. For Ultimate from 25 up, the expected values fit a start of 100 plus the world's
    // level rounded down to a multiple of 25: 60 gives 150, and so 154.
    const Case cases[] = {
        {WorldDifficultyLevel::Normal, 60, 5, 9},
        {WorldDifficultyLevel::Elite, 0, 34, 38},
        {WorldDifficultyLevel::Ultimate, 24, 124, 128}, // below 25 the Ultimate start applies
        {WorldDifficultyLevel::Ultimate, 25, 129, 133},
        {WorldDifficultyLevel::Ultimate, 60, 154, 158},
        {WorldDifficultyLevel::Ultimate, 75, 179, 183},
        {WorldDifficultyLevel::Champion, 0, 4, 8}, // a difficulty without a start key starts at 0
    };
    for (const Case& c : cases)
    {
        setWorld(c.difficulty, c.startLevel);
        EXPECT_EQ(type("Pup")->getLevel(true), c.level) << c.difficulty << " " << c.startLevel;
        EXPECT_EQ(type("Pup")->getMaxLevel(), c.maxLevel) << c.difficulty << " " << c.startLevel;
        // With false the level comes straight from the data, whatever the world is.
        EXPECT_EQ(type("Pup")->getLevel(false), 5);
    }
}

TEST_F(MonsterTypeTest, VersionsAndRelations)
{
    MonsterType* wolf = type("Wolf");
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->uniqueVersions, (std::vector<MonsterType*>{type("Fenris")}));
    // The fixture clears its log just before the monster registries are built, so this line comes
    // from that step.
    EXPECT_TRUE(log.contains("Unknown monster type NoSuchWolf!\n"));
    EXPECT_EQ(wolf->legendVersion, type("WolfKing")) << "names match in any case";
    EXPECT_EQ(wolf->parent, nullptr);
    EXPECT_FALSE(log.contains("NobodyAtAll")) << "only unique versions are reported";
    // One version is left after the unknown name is dropped, so the random choice has a single
    // outcome.
    EXPECT_EQ(wolf->randomUniqueVersion(), type("Fenris"));
    EXPECT_EQ(type("Pup")->randomUniqueVersion(), nullptr);

    EXPECT_EQ(type("Fenris")->baseName, "Wolf");
    // All three variants inherit from Wolf, but a Rare one counts as a type of its own: it has no
    // base name and is its own base version, while the unique and the legend lead back to Wolf.
    EXPECT_EQ(type("RareWolf")->baseName, "");
    EXPECT_EQ(type("Fenris")->getBaseVersion(), wolf);
    EXPECT_EQ(type("WolfKing")->getBaseVersion(), wolf);
    EXPECT_EQ(type("RareWolf")->getBaseVersion(), type("RareWolf"));
    EXPECT_EQ(wolf->getBaseVersion(), wolf);

    // Registry order and the archetype's ordinary types.
    EXPECT_EQ(wolf->registryIndex, 0);
    EXPECT_EQ(type("Nothing")->registryIndex, 5);
    // Fenris and WolfKing name the same archetype through Base but are left out, being unique and
    // legend.
    EXPECT_EQ(wolf->archetype->monsterTypes, (std::vector<MonsterType*>{wolf, type("RareWolf")}));
}

TEST_F(MonsterTypeTest, ValuesFallBackToTheArchetype)
{
    const MonsterType* wolf = type("Wolf");
    const MonsterType* fenris = type("Fenris");
    const MonsterType* pup = type("Pup");
    // Wolf has no SpawnChance and takes 7 from its archetype, Fenris has its own 2, and Pup finds
    // none in either place. The default is then 0, but for the scale below it is 1.
    EXPECT_FLOAT_EQ(wolf->getSpawnChance(), 7.0f);
    EXPECT_FLOAT_EQ(fenris->getSpawnChance(), 2.0f);
    EXPECT_FLOAT_EQ(pup->getSpawnChance(), 0.0f);
    EXPECT_FLOAT_EQ(wolf->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(fenris->getScale(), 3.0f);
    EXPECT_FLOAT_EQ(pup->getScale(), 1.0f);
    EXPECT_EQ(wolf->getFactionName(), "Wilds");
    EXPECT_EQ(fenris->getFactionName(), "Pack");
    EXPECT_EQ(wolf->getMinPersonalities(), 1);
    EXPECT_EQ(fenris->getMinPersonalities(), 2);
    // The fallback works value by value: Fenris has its own minimum of 2 and still takes the
    // maximum of 3 from the archetype.
    EXPECT_EQ(fenris->getMaxPersonalities(), 3);
    // Lists are not merged along Base: Fenris's one name hides the two of Wolf, which RareWolf
    // inherits whole.
    EXPECT_EQ(fenris->randomModelNames, (std::vector<std::string>{"fenris"})) << "the first level with names wins";
    EXPECT_EQ(type("RareWolf")->randomModelNames, (std::vector<std::string>{"wolfA", "wolfB"}));
    ASSERT_NE(wolf->planetType, nullptr);
    EXPECT_EQ(pup->planetType, nullptr);
}

TEST_F(MonsterTypeTest, AutoBuildItemsBySlotSize)
{
    const MonsterType* wolf = type("Wolf");
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Heavy, 0), "Cannon");
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Light, 1), "Flare");
    // The light list holds Laser and Flare, so 2 is the first index past its end; a bad index
    // gives an empty name, as does a slot type without a list.
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Light, 2), "");
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Light, -1), "");
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Medium, 0), "");
    EXPECT_EQ(wolf->getAutoBuildItem(ItemSlotType::Ranged, 0), "");
    EXPECT_EQ(wolf->randomEnhancement(), "Fierce");
    EXPECT_EQ(type("Pup")->randomEnhancement(), "");
}

const char* const orphanData = R"(
Orphan
{
	Type	MonsterType
	Archetype	ArchetypeNobody
	Rarity	Normal
}
)";

TEST(MonsterTypeMissingArchetype, IsReportedWithoutAPlatform)
{
    // A fixture made by hand inside a plain test, so that each run can choose its own moment to
    // build. Its destructor puts the globals back when the test ends.
    struct Run : testing_support::MonsterFixture
    {
        void TestBody() override
        {
            build(orphanData);
            EXPECT_TRUE(log.contains("Missing monster archetype ArchetypeNobody in Orphan!\n"));
        }
    } run;
    run.TestBody();
}

TEST(MonsterTypeMissingArchetypeDeathTest, EndsTheProgram)
{
    // In this style the child process starts the test program afresh and runs this test again,
    // instead of going on from a copy of the running one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Run : testing_support::MonsterFixture
    {
        void TestBody() override
        {
            // Installed here because the fixture's constructor sets the global platform to null;
            // with a platform present the missing archetype is fatal.
            WinPlatformSystem platform(PlatformDialogs::Suppress);
            g_platform = &platform;
            build(orphanData);
        }
    };
    // The fixture is created inside the statement, which runs in the child process, so the
    // parent's globals stay untouched. The child must exit with code 1 and write the message to
    // its error output.
    EXPECT_EXIT(
        {
            Run run;
            run.TestBody();
        },
        testing::ExitedWithCode(1), "Missing monster archetype ArchetypeNobody in Orphan!");
}
}
