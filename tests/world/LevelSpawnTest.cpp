// What lives in a level: the five spawn tables read from its area (chests from the nearest entry
// that lists any, the rest joined along the Base chain, none below their MinLevel), the star drawn
// on stream 1, the monster types drawn with their relatives when the level is first set, the
// boosts of world events under keys, and the planet enhancement of the star.
#include "world/Level.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/MonsterType.h"
#include "tests/world/GenerationFixture.h"
#include "world/AreaDefinition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const char* const spawns = R"(
ArchetypeBeast
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	InitChance	2
}
BeastPack
{
	Type	MonsterType
	Archetype	ArchetypeBeast
	Rarity	Normal
	MinLevel	1
	MaxLevel	50
	SpawnChance	4
	ChildMonsterType	BeastPup
}
BeastPup
{
	Type	MonsterType
	Archetype	ArchetypeBeast
	Rarity	Normal
	MinLevel	1
	MaxLevel	50
	SpawnChance	1
	ParentMonsterType	BeastPack
}
BeastAlpha
{
	Type	MonsterType
	Archetype	ArchetypeBeast
	Rarity	Rare
	MinLevel	1
	MaxLevel	50
	SpawnChance	10
	ParentMonsterType	BeastPack
}
ChestBase
{
	Type	Info
	SpawnChance	1
}
ChestLow
{
	Type	Info
	SpawnChance	2
}
ChestHigh
{
	Type	Info
	SpawnChance	3
	MinLevel	5
}
TrapOwn
{
	Type	Info
	SpawnChance	1.5
}
TrapBase
{
	Type	Info
	SpawnChance	0.5
}
StarOne
{
	Type	Info
	SpawnChance	1
	PlanetEnhancementName	EnhancementA
	PlanetEnhancementChance	0
	PlanetEnhancementName	EnhancementB
	PlanetEnhancementChance	0.5
}
StarTwo
{
	Type	Info
	SpawnChance	2
	PlanetEnhancementName	EnhancementA
}
EnhancementA
{
	Type	Info
}
EnhancementB
{
	Type	Info
}
AreaSpawnBase
{
	Type	Area
	BaseOnly	1
	RandomLevelGenerator	Normal
	ChestSpawn	ChestBase
	TrapSpawn	TrapBase
}
AreaSpawns
{
	Base	AreaSpawnBase
	ChestSpawn	ChestLow
	ChestSpawn	ChestHigh
	ChestSpawn	NoSuchChest
	TrapSpawn	TrapOwn
	StarSpawn	StarOne
	StarSpawn	StarTwo
	MonsterSpawn	ArchetypeRaider
	MonsterSpawn	ArchetypeBeast
	DesiredMonsterSpawn	ArchetypeBeast
	DesiredChanceMult	3
	NumMonsterTypesToUse	2
}
)";

class LevelSpawnTest : public testing_support::GenerationFixture
{
protected:
    LevelSpawnTest()
    {
        buildWorlds(spawns);
        area.load(g_database->findEntry("AreaSpawns"));
        level.area = &area;
    }

    static std::vector<std::string> entryNames(const SpawnTable& table)
    {
        std::vector<std::string> names;
        for (const SpawnTableEntry& entry : table.entries)
            names.push_back(entry.entry ? entry.entry->name() : "-");
        return names;
    }
    static std::vector<std::string> typeNames(const std::vector<MonsterType*>& types)
    {
        std::vector<std::string> names;
        for (const MonsterType* type : types)
            names.push_back(type ? type->getEntry()->name() : "-");
        return names;
    }

    AreaDefinition area;
    Level level;
};
}

// Chests from the area's own list, traps from the whole chain; MinLevel against the monster
// level; unknown names skipped; the star drawn by weight on stream 1; empty tables pick nothing
// without a draw; rescaled weights move the total.
TEST_F(LevelSpawnTest, SpawnTablesFollowTheirKeysAndLevels)
{
    level.monsterLevel = 4;
    g_randomSystem->setState(1, 77u);
    level.loadSpawnTables();
    const auto& tables = level.spawnTables;
    EXPECT_EQ(entryNames(tables[SpawnTableKind::Chest]), (std::vector<std::string>{"ChestLow"}));
    EXPECT_FLOAT_EQ(tables[SpawnTableKind::Chest].total, 2.0f);
    EXPECT_EQ(entryNames(tables[SpawnTableKind::Trap]), (std::vector<std::string>{"TrapOwn", "TrapBase"}));
    EXPECT_FLOAT_EQ(tables[SpawnTableKind::Trap].total, 2.0f);
    EXPECT_TRUE(tables[SpawnTableKind::Object].entries.empty());

    RandomSystem replay{1u};
    replay.setState(1, 77u);
    ASSERT_NE(level.star, nullptr);
    EXPECT_EQ(level.star->name(), replay.nextFloat(1) * 3.0f < 1.0f ? "StarOne" : "StarTwo");

    g_randomSystem->setState(0, 5u);
    EXPECT_EQ(level.pickObject(), nullptr);
    EXPECT_EQ(level.pickPlanet(), nullptr);
    EXPECT_EQ(g_randomSystem->getState(0), 5u) << "an empty table draws nothing";
    EXPECT_EQ(level.pickChest()->name(), "ChestLow");
    EXPECT_NE(g_randomSystem->getState(0), 5u);

    Level higher;
    higher.area = &area;
    higher.monsterLevel = 5;
    higher.loadSpawnTables();
    EXPECT_EQ(entryNames(higher.spawnTables[SpawnTableKind::Chest]),
              (std::vector<std::string>{"ChestLow", "ChestHigh"}));

    SpawnTable& stars = higher.spawnTables[SpawnTableKind::Star];
    scaleSpawnChance(stars, g_database->findEntry("StarTwo"), 0.25f);
    EXPECT_FLOAT_EQ(stars.total, 1.5f);
    EXPECT_FLOAT_EQ(stars.entries[1].weight, 0.5f);
    // Draws of 0.5 and above out of 1.5 go to the second star; entries without an entry are skipped.
    stars.entries.insert(stars.entries.begin(), SpawnTableEntry{5.0f, nullptr});
    g_randomSystem->setState(0, 11u);
    replay.setState(0, 11u);
    const int32_t picked = pickFromSpawnTable(stars, 0);
    EXPECT_EQ(picked, replay.nextFloat(0) * 1.5f < 1.0f ? 1 : 2);
}

// The types of a level: candidates of its level from its archetypes, drawn by InitChance (times
// DesiredChanceMult for desired archetypes) on stream 0, each added with its parent and children
// but never through a rarer type.
TEST_F(LevelSpawnTest, MonsterTypesAreDrawnWithTheirRelatives)
{
    g_randomSystem->setState(0, 123u);
    level.setMonsterLevel(3.0f);
    EXPECT_TRUE(level.monsterTypesChosen);

    // Candidates: RaiderScout 1, RaiderGunner 1, BeastPack 2 x 3 (its pup and alpha stand for it).
    std::vector<std::string> candidates{"RaiderScout", "RaiderGunner", "BeastPack"};
    std::vector<float> weights{1.0f, 1.0f, 6.0f};
    RandomSystem replay{1u};
    replay.setState(0, 123u);
    std::vector<std::string> expected;
    for (int draw = 0; draw < 2; ++draw)
    {
        float total = 0.0f;
        for (float weight : weights)
            total += weight;
        const float r = replay.nextFloat(0) * total;
        float running = 0.0f;
        for (size_t i = 0; i < weights.size(); ++i)
        {
            running += weights[i];
            if (weights[i] > 0.0f && running > r)
            {
                expected.push_back(candidates[i]);
                if (candidates[i] == "BeastPack")
                    expected.push_back("BeastPup");
                weights[i] = 0.0f;
                break;
            }
        }
    }
    EXPECT_EQ(typeNames(level.monsterTypes), expected);
    EXPECT_EQ(level.candidateMonsterTypes.size(), 3u) << "drawn candidates leave empty slots";
    float weight = 0.0f;
    for (const MonsterType* type : level.monsterTypes)
        weight += type->getSpawnChance();
    EXPECT_FLOAT_EQ(level.monsterTypesWeight, weight);

    Level other;
    other.addMonsterType(type("BeastAlpha"));
    EXPECT_TRUE(other.monsterTypes.empty()) << "a rare type is never added, nor its family through it";
    other.addMonsterType(type("BeastPup"));
    EXPECT_EQ(typeNames(other.monsterTypes), (std::vector<std::string>{"BeastPup", "BeastPack"}));
    EXPECT_FLOAT_EQ(other.monsterTypesWeight, 5.0f);
    EXPECT_TRUE(other.hasMonsterType(type("BeastAlpha"))) << "its parent is there";
    EXPECT_FALSE(other.hasMonsterType(type("RaiderScout")));
}

// Boosts under keys: one entry per type and key, with the family of the type; removing a key
// takes its weight away and frees its entries for the next boost; with no own types the pick
// always comes from the boosts.
TEST_F(LevelSpawnTest, BoostsComeAndGoUnderTheirKeys)
{
    level.addMonsterType(type("BeastPack"));
    level.monsterTypes.clear();
    level.monsterTypesWeight = 0.0f;
    level.candidateMonsterTypes.push_back(type("BeastPack"));

    level.boostMonsterType(type("BeastPup"), 2.0f, 7);
    level.boostMonsterType(type("BeastPup"), 2.0f, 7);
    ASSERT_EQ(level.boostedMonsterTypes.size(), 2u) << "the pack and its pup, once";
    EXPECT_EQ(level.boostedMonsterTypes[0].type, type("BeastPack"));
    EXPECT_EQ(level.boostedMonsterTypes[1].type, type("BeastPup"));
    EXPECT_FLOAT_EQ(level.boostedMonsterTypesWeight, 10.0f);

    level.boostMonsterTypes(archetype("ArchetypeBeast"), 1.0f, 8);
    EXPECT_EQ(level.boostedMonsterTypes.size(), 4u) << "another key, other entries";
    EXPECT_FLOAT_EQ(level.boostedMonsterTypesWeight, 15.0f);
    level.boostMonsterType(type("RaiderScout"), 5.0f, 9);
    EXPECT_EQ(level.boostedMonsterTypes.size(), 4u) << "a type the level does not have";

    level.removeBoostedMonsterTypes(7);
    EXPECT_FLOAT_EQ(level.boostedMonsterTypesWeight, 5.0f);
    EXPECT_EQ(level.boostedMonsterTypes[0].type, nullptr);
    for (int pick = 0; pick < 20; ++pick)
        EXPECT_NE(level.pickMonsterType(), nullptr) << "only boosts to pick from";
    level.boostMonsterType(type("BeastPack"), 1.0f, 9);
    EXPECT_EQ(level.boostedMonsterTypes.size(), 4u) << "the freed entries are taken again";
    EXPECT_EQ(level.boostedMonsterTypes[0].key, 9);

    Level empty;
    EXPECT_EQ(empty.pickMonsterType(), nullptr);
}

// The planet enhancement of the system's star: none without a star or with lists of two lengths;
// chances of 0 draw nothing; the first roll below its chance names the entry.
TEST_F(LevelSpawnTest, PlanetEnhancementsRollOnTheStarsLists)
{
    EXPECT_EQ(level.rollPlanetEnhancement(), nullptr);
    level.star = g_database->findEntry("StarTwo");
    g_randomSystem->setState(0, 3u);
    EXPECT_EQ(level.rollPlanetEnhancement(), nullptr);
    EXPECT_EQ(g_randomSystem->getState(0), 3u);

    level.star = g_database->findEntry("StarOne");
    for (uint32_t state : {3u, 4u, 5u, 6u})
    {
        g_randomSystem->setState(0, state);
        RandomSystem replay{1u};
        replay.setState(0, state);
        const bool rolled = replay.nextFloat(0) < 0.5f;
        DatabaseEntry* enhancement = level.rollPlanetEnhancement();
        EXPECT_EQ(enhancement, rolled ? g_database->findEntry("EnhancementB") : nullptr) << state;
        EXPECT_EQ(g_randomSystem->getState(0), replay.getState(0)) << "one draw, for the chance above 0";
    }
}
