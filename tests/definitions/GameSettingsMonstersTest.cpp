/*
 * Checks how GameSettings selects monster types, packs kills into integer lists and turns them
 * into experience. A small set of records is built by the fixture before each test, and the tests
 * look types up in it by name. Filters and spawn queries walk those records in their order, so the
 * expected lists and indices depend on it. Kill records are written first and then read back from
 * the same slots by the experience rules.
 */
#include "definitions/GameSettings.h"

#include "definitions/Enumerations.h"
#include "tests/definitions/MonsterFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Types differ in rarity, level range and archetype so that each filter separates some of them.
// The two Sentry variants take archetype and levels from their base and change only the rarity.
// Adding or moving a type here changes the expected lists, counts and indices below.
const char* const queryData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	DifficultyMonsterLevelStartElite	30
	HardGoalEachLevel	1.1
	EasyGoalEachLevel	0.5
	MaxXpLevelDiff	3
}
PlanetTypeRock
{
	Type	PlanetType
}
ArchetypeGuard
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	CanBeGuard	1
	InitChance	1
	SpawnChance	5
	XpMult	1.5
}
ArchetypeBoss
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	CanBeBoss	1
	InitChance	1
	SpawnChance	1
	XpMult	4
}
ArchetypeShy
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	InitChance	0
	SpawnChance	5
	XpMult	1
}
ArchetypeTownsfolk
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	Npc	1
	NpcType	Normal
	InitChance	1
	SpawnChance	5
	XpMult	1
}
Sentry
{
	Type	MonsterType
	Archetype	ArchetypeGuard
	Rarity	Normal
	MinLevel	1
	MaxLevel	10
}
SentryCaptain
{
	Base	Sentry
	Rarity	Unique
}
SentryLegend
{
	Base	Sentry
	Rarity	Legend
}
Tyrant
{
	Type	MonsterType
	Archetype	ArchetypeBoss
	Rarity	Boss
	MinLevel	5
	MaxLevel	20
}
Hermit
{
	Type	MonsterType
	Archetype	ArchetypeShy
	Rarity	Normal
	MinLevel	1
	MaxLevel	30
}
Farmer
{
	Type	MonsterType
	Archetype	ArchetypeTownsfolk
	Rarity	Normal
	MinLevel	1
	MaxLevel	30
}
Moonlet
{
	Type	MonsterType
	Archetype	ArchetypeGuard
	Rarity	Normal
	PlanetType	PlanetTypeRock
	MinLevel	1
	MaxLevel	30
}
)";

class GameSettingsMonstersTest : public testing_support::MonsterFixture
{
protected:
    void SetUp() override { build(queryData); }

    std::vector<std::string> collect(int32_t flags, int32_t lo, int32_t hi)
    {
        // The list starts with an entry that must vanish: the filters that do not match Farmer
        // would otherwise return it in front of their results.
        std::vector<MonsterType*> found{type("Farmer")};
        gameSettings().collectMonsterTypes(flags, found, lo, hi);
        std::vector<std::string> names;
        for (const MonsterType* t : found)
            names.push_back(t->entry->name());
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(GameSettingsMonstersTest, CollectByFlagsAndLevels)
{
    using G = GameSettings;
    struct Case
    {
        int32_t flags;
        int32_t lo;
        int32_t hi;
        Names names;
    };
    // A type matches when its level range overlaps the requested one, so 11 to 11 drops the Sentry
    // family, which ends at 10. Flags are combined with "and": unique plus legend finds nothing,
    // and accepting either has its own flag. The guard filter leaves out the unique and legend
    // variants although they share the guard archetype.
    const Case cases[] = {
        {0, 1, 30, {"Sentry", "SentryCaptain", "SentryLegend", "Tyrant", "Hermit", "Farmer", "Moonlet"}},
        {0, 11, 11, {"Tyrant", "Hermit", "Farmer", "Moonlet"}},
        {0, 21, 40, {"Hermit", "Farmer", "Moonlet"}},
        {G::MonsterFilterGuard, 1, 30, {"Sentry", "Moonlet"}},
        {G::MonsterFilterUnique, 1, 30, {"SentryCaptain"}},
        {G::MonsterFilterLegend, 1, 30, {"SentryLegend"}},
        {G::MonsterFilterUnique | G::MonsterFilterLegend, 1, 30, {}},
        {G::MonsterFilterUniqueOrLegend, 1, 30, {"SentryCaptain", "SentryLegend"}},
        {G::MonsterFilterBoss, 1, 30, {"Tyrant"}},
        {G::MonsterFilterBoss | G::MonsterFilterGuard, 1, 30, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collect(c.flags, c.lo, c.hi), c.names) << c.flags << " " << c.lo << ".." << c.hi;

    // Elite starts monster levels at 30 in the data above. Sentry, listed as 1 to 10, is therefore
    // missed by a range ending at 29 and found by one reaching 30.
    setWorld(WorldDifficultyLevel::Elite, 0);
    EXPECT_EQ(collect(G::MonsterFilterGuard, 1, 29), Names{}) << "levels follow the world's difficulty";
    EXPECT_EQ(collect(G::MonsterFilterGuard, 1, 30), (Names{"Sentry", "Moonlet"}));
}

TEST_F(GameSettingsMonstersTest, SpawnableTypesOfALevel)
{
    // Neither uniques, legends, NPCs nor archetypes without an init chance spawn.
    EXPECT_EQ(gameSettings().countSpawnableMonsterTypes(7), 3);
    EXPECT_EQ(gameSettings().getSpawnableMonsterType(7, 0), type("Sentry"));
    EXPECT_EQ(gameSettings().getSpawnableMonsterType(7, 1), type("Tyrant"));
    EXPECT_EQ(gameSettings().getSpawnableMonsterType(7, 2), type("Moonlet"));
    // Valid indices run from 0 to the count minus 1, and anything outside gives null.
    EXPECT_EQ(gameSettings().getSpawnableMonsterType(7, 3), nullptr);
    EXPECT_EQ(gameSettings().getSpawnableMonsterType(7, -1), nullptr);
    // Only Moonlet reaches level 25, and no type reaches 31.
    EXPECT_EQ(gameSettings().countSpawnableMonsterTypes(25), 1);
    EXPECT_EQ(gameSettings().countSpawnableMonsterTypes(31), 0);
}

TEST_F(GameSettingsMonstersTest, KillRecordsPackALevelPerByte)
{
    std::vector<int32_t> kills(4, 0);
    // A record takes two neighbouring entries: the type's id, then the two trailing levels and the
    // killer's level in one byte each, lowest first.
    ASSERT_TRUE(gameSettings().writeKillRecord(12, type("Sentry"), kills, 2, 10, 2));
    EXPECT_EQ(kills[2], type("Sentry")->entry->id());
    EXPECT_EQ(kills[3], 10 | (2 << 8) | (12 << 16));

    // Levels of 256 and more keep only their own byte and leave the other fields alone.
    ASSERT_TRUE(gameSettings().writeKillRecord(300, type("Sentry"), kills, 0, 257, 511));
    // Each level is masked to its low byte before shifting: 257 becomes 1, 511 becomes 255 and 300
    // becomes 44. Without the mask the excess bits would spill into the next field.
    EXPECT_EQ(kills[1], 1 | (255 << 8) | (44 << 16));

    // A missing type is stored as id -1, and reading that record back yields no experience.
    ASSERT_TRUE(gameSettings().writeKillRecord(5, nullptr, kills, 0, 5, 0));
    EXPECT_EQ(kills[0], -1);
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 0);

    // Index 3 is inside the list of four, but the record's second entry would not be, so both
    // positions must be checked before writing.
    EXPECT_FALSE(gameSettings().writeKillRecord(5, type("Sentry"), kills, 3, 5, 0));
    EXPECT_FALSE(gameSettings().writeKillRecord(5, type("Sentry"), kills, -1, 5, 0));
    EXPECT_EQ(kills[3], 10 | (2 << 8) | (12 << 16)) << "nothing written outside the list";
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 3, true), 0);
}

TEST_F(GameSettingsMonstersTest, KillExperience)
{
    std::vector<int32_t> kills(2, 0);
    ASSERT_TRUE(gameSettings().writeKillRecord(12, type("Sentry"), kills, 0, 10, 2));
    // The goal is 10 + 2 = 12, equal to the killer's level, so no level factor applies and 100 x
    // 1.5 remains.
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 150) << "goal 12 for a level 12 killer";
    EXPECT_EQ(gameSettings().experienceForKill(true, 7, 7, type("Tyrant")), 400);

    // Goal 12: capped at three levels above a level 8 killer, not capped without the killer's
    // level (own level 1), and halved per level below a level 14 killer.
    float hardPower = 1.0f;
    for (int i = 0; i < 11; ++i)
        hardPower *= 1.1f;
    ASSERT_TRUE(gameSettings().writeKillRecord(8, type("Sentry"), kills, 0, 10, 2));
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 199); // 1.331 x 150
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, false),
              static_cast<int32_t>(std::floor(hardPower * 100.0f * 1.5f)));
    ASSERT_TRUE(gameSettings().writeKillRecord(14, type("Sentry"), kills, 0, 10, 2));
    // Two levels below the killer means 0.5 x 0.5 of 150, or 37.5, rounded down.
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 37); // 0.25 x 150

    // Planets and NPCs give no experience.
    ASSERT_TRUE(gameSettings().writeKillRecord(12, type("Moonlet"), kills, 0, 12, 0));
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 0);
    ASSERT_TRUE(gameSettings().writeKillRecord(12, type("Farmer"), kills, 0, 12, 0));
    EXPECT_EQ(gameSettings().experienceForKillRecord(kills, 0, true), 0);
}
}
