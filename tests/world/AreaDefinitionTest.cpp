#include "world/AreaDefinition.h"

#include "core/NameGenerator.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "tests/definitions/MonsterFixture.h"
#include "tests/support/FileSystemFixture.h"
#include "world/Level.h"
#include "world/RandomGenerator.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const areaData = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	MinLevelForHigherLevelMonsters	10
}
ArchetypeRaider
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	InitChance	1
}
ArchetypeDrifter
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
}
ArchetypeHunter
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	InitChance	0.5
}
RaiderScout
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	1
	MaxLevel	4
}
RaiderGunner
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	5
	MaxLevel	6
}
RaiderAce
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	13
	MaxLevel	14
}
RaiderElite
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Rare
	MinLevel	1
	MaxLevel	20
}
HunterPack
{
	Type	MonsterType
	Archetype	ArchetypeHunter
	Rarity	Normal
	MinLevel	1
	MaxLevel	30
}
HunterAlpha
{
	Type	MonsterType
	Archetype	ArchetypeHunter
	Rarity	Normal
	MinLevel	1
	MaxLevel	30
	ParentMonsterType	HunterPack
}
HunterBeta
{
	Base	HunterAlpha
}
RelicA
{
	Type	QuestItem
}
RelicB
{
	Type	QuestItem
}
AreaBase
{
	Type	Area
	BaseOnly	1
	DaySunIntensity	0.5
	MaxBlockFailures	4
}
AreaFull
{
	Base	AreaBase
	Name	"$$AreaFull$$"
	AreaFileName	Levels/full.ara
	MinBlocks	12
	AdditionalObjectPerBlockChance	1.5
	QuestItem	NoSuchItem
	QuestItem	RelicA
	QuestItem	RelicB
	DaySunColor	"1 0.5 0"
	NightSunColor	Blue
	NightSunIntensity	0.25
	MonsterChanceRare	0.3
	MonsterNightChanceBoss	0.05
	RandomLevelGenerator	cave
	StartPosition	"0.25 0.75"
	StartPositionGate	"0.5"
	DownGateName	ObjectStairs
	UpGateName	ObjectLadder
	EntranceGateName	ObjectGate
	MonsterSpawn	ArchetypeRaider
	MonsterSpawn	ArchetypeDrifter
	MonsterSpawn	NotAnArchetype
	MonsterSpawn	ArchetypeHunter
	DesiredMonsterSpawn	ArchetypeHunter
	MinMonsterLevelOffset	2
	MaxMonsterLevelOffset	2
	MinDesiredMonsterLevelOffset	-10
	MaxDesiredMonsterLevelOffset	0
	CanSpawnAmbientObjects	1
	AmbientObject	Comet
	AmbientObjectChance	1
	AmbientObjectDamageBase	10
	AmbientObjectDamagePerLevel	2
	AmbientObjectMinDist	100
	AmbientObjectMaxDist	300
	AmbientObjectMinCount	2
	AmbientObjectMaxCount	4
	AmbientObjectScaleRangePercent	20
}
AreaPlain
{
	Type	Area
	Name	Plain
}
AreaMismatch
{
	Type	Area
	CanSpawnAmbientObjects	1
	AmbientObject	A
	AmbientObject	B
	AmbientObject	C
	AmbientObjectChance	1
	AmbientObjectChance	1
}
)";

class AreaDefinitionTest : public testing_support::MonsterFixture
{
protected:
    AreaDefinitionTest() { build(areaData); }

    std::unique_ptr<AreaDefinition> load(const char* name)
    {
        auto area = std::make_unique<AreaDefinition>();
        area->load(g_database->findEntry(name));
        return area;
    }
};

std::vector<std::string> names(const std::vector<MonsterType*>& types)
{
    std::vector<std::string> out;
    for (const MonsterType* type : types)
        out.push_back(type->getEntry()->name());
    return out;
}
}

// Keys with their own rules: colours times intensities (through the Base), the first and every
// quest item, rarity chances, the generator by name in any case, start positions with a suffix,
// a further-object chance of 1 or more, and archetype lists that keep only real archetypes.
TEST_F(AreaDefinitionTest, AnEntryLoadsItsKeysByTheirRules)
{
    auto area = load("AreaFull");
    EXPECT_TRUE(log.lines().empty()) << log.text();
    EXPECT_EQ(area->name, "$$AreaFull$$");
    EXPECT_EQ(area->areaFileName, "Levels/full.ara");
    EXPECT_EQ(area->minBlocks, 12);
    EXPECT_EQ(area->maxBlockFailures, 4);
    EXPECT_FLOAT_EQ(area->additionalObjectPerBlockChance, 0.0f);
    EXPECT_EQ(area->questItem, nullptr) << "the first value names no entry";
    ASSERT_EQ(area->questItems.size(), 2u);
    EXPECT_EQ(area->questItems[1]->name(), "RelicB");
    EXPECT_FLOAT_EQ(area->daySunColor.r, 0.5f);
    EXPECT_FLOAT_EQ(area->daySunColor.g, 0.25f);
    EXPECT_FLOAT_EQ(area->nightSunColor.b, 0.25f);
    EXPECT_FLOAT_EQ(area->getMonsterChance(MonsterRarity::Rare, false), 0.3f);
    EXPECT_FLOAT_EQ(area->getMonsterChance(MonsterRarity::Boss, true), 0.05f);
    EXPECT_FLOAT_EQ(area->getMonsterChance(8, false), 0.0f);
    EXPECT_EQ(area->randomLevelGenerator, RandomGenerator::Cave);
    EXPECT_EQ(area->getStartPosition(""), (Vector2{0.25f, 0.75f}));
    EXPECT_EQ(area->getStartPosition("Gate"), (Vector2{0.5f, 0.0f}));
    EXPECT_EQ(area->getStartPosition("Nowhere"), (Vector2{0.0f, 0.0f}));
    ASSERT_EQ(area->monsterSpawn.size(), 2u);
    EXPECT_EQ(area->monsterSpawn[0], archetype("ArchetypeRaider"));
    EXPECT_EQ(area->monsterSpawn[1], archetype("ArchetypeHunter"));
    EXPECT_TRUE(area->isDesiredArchetype(archetype("ArchetypeHunter")));
    EXPECT_FALSE(area->isDesiredArchetype(archetype("ArchetypeRaider")));
    EXPECT_EQ(area->ambientEntries, (std::vector<DatabaseEntry*>{nullptr}));
}

// An entry with only a name: black suns, nothing rolled per block, and the generator's error.
TEST_F(AreaDefinitionTest, AnEntryWithOnlyANameIsNeutral)
{
    auto area = load("AreaPlain");
    EXPECT_TRUE(log.contains("Unknown RandomGenerator name \n"));
    EXPECT_EQ(area->randomLevelGenerator, RandomGenerator::Normal);
    EXPECT_FLOAT_EQ(area->daySunColor.r + area->daySunColor.g + area->daySunColor.b, 0.0f);
    EXPECT_EQ(area->randomName(5), "Plain");
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(area->rollMonstersPerBlock(false, 1.0f), 0);
        EXPECT_EQ(area->rollChestsPerBlock(false, 1.0f), 0);
        EXPECT_EQ(area->rollTrapsPerBlock(1.0f), 0);
        EXPECT_EQ(area->rollObjectsPerBlock(1.0f), 0);
    }
    EXPECT_EQ(area->randomQuestItem(), nullptr);
}

// Ambient lists of different lengths are all dropped with their message.
TEST_F(AreaDefinitionTest, MismatchedAmbientListsAreDropped)
{
    auto area = load("AreaMismatch");
    EXPECT_TRUE(log.contains("AmbientObject parms don't match\n"));
    EXPECT_TRUE(area->ambientObjects.empty());
    EXPECT_TRUE(area->ambientObjectChance.empty());
    EXPECT_TRUE(area->ambientEntries.empty());
    AmbientObjectRoll roll;
    EXPECT_FALSE(area->rollAmbientObject(1.0f, 5, nullptr, 0, roll));
}

// Offsets around the monster level: positive ones only from MinLevelForHigherLevelMonsters (10)
// on, none below 1, the desired archetype with its own offsets. Only ordinary types count, a
// variant counts as its parent, and the list grows without repeats.
TEST_F(AreaDefinitionTest, MonsterTypesAreCollectedAroundTheLevel)
{
    auto area = load("AreaFull");
    std::vector<MonsterType*> types;
    area->collectMonsterTypes(5, types);
    EXPECT_EQ(names(types), (std::vector<std::string>{"RaiderGunner", "HunterPack"}));
    area->collectMonsterTypes(12, types);
    EXPECT_EQ(names(types), (std::vector<std::string>{"RaiderGunner", "HunterPack", "RaiderAce"}));

    std::vector<MonsterType*> low;
    area->minMonsterLevelOffset = -10;
    area->maxMonsterLevelOffset = 0;
    area->collectMonsterTypes(3, low);
    EXPECT_EQ(names(low), (std::vector<std::string>{"RaiderScout", "HunterPack"}));
}

// The per-block rolls and the area size, replayed from their streams.
TEST_F(AreaDefinitionTest, RollsDrawInTheirOrder)
{
    auto area = load("AreaFull");
    area->chestChancePerBlock = 0.5f;
    area->minChestsPerBlock = 2;
    area->maxChestsPerBlock = 2;
    area->objectChancePerBlock = 1.0f;
    area->minObjectsPerBlock = 1;
    area->maxObjectsPerBlock = 3;
    area->additionalObjectPerBlockChance = 0.5f;
    area->minMonstersPerBlock = 3;
    area->maxMonstersPerBlock = 3;
    area->minWidth = 2;
    area->maxWidth = 4;
    area->minHeight = 1;
    area->maxHeight = 1;

    RandomSystem replay(1u);
    replay.setState(0, g_randomSystem->getState(0));
    for (int i = 0; i < 8; ++i)
    {
        replay.nextFloat(0); // the chest chance of 0.5 x 2
        replay.nextFloat(0); // the count
        EXPECT_EQ(area->rollChestsPerBlock(false, 2.0f), 2);

        replay.nextFloat(0); // the object chance
        int32_t objects = 1 + static_cast<int32_t>(std::min(replay.nextFloat(0) * 3.0f, 2.0f));
        while (0.5f > replay.nextFloat(0))
            ++objects;
        EXPECT_EQ(area->rollObjectsPerBlock(1.0f), objects);

        // The monster chance is 0, so only a forced roll counts: 3 x 0.5 rounds either way.
        EXPECT_EQ(area->rollMonstersPerBlock(false, 0.5f), 0);
        replay.nextFloat(0); // the count of 3
        const int32_t monsters = 0.5f > replay.nextFloat(0) ? 2 : 1;
        EXPECT_EQ(area->rollMonstersPerBlock(true, 0.5f), monsters);
    }
    EXPECT_EQ(g_randomSystem->getState(0), replay.getState(0));

    replay.setState(1, g_randomSystem->getState(1));
    int32_t width = 0;
    int32_t height = 0;
    area->randomSize(width, height);
    EXPECT_EQ(width, 2 + static_cast<int32_t>(std::min(replay.nextFloat(1) * 3.0f, 2.0f)));
    EXPECT_EQ(height, 1);
}

namespace
{
class HalvingAdjuster : public AmbientChanceAdjuster
{
public:
    void adjustAmbientChance(DatabaseEntry* object, int32_t levelIndex, float& chance) override
    {
        seen = object;
        level = levelIndex;
        chance *= factor;
    }
    DatabaseEntry* seen = reinterpret_cast<DatabaseEntry*>(1);
    int32_t level = -1;
    float factor = 0.5f;
};
}

// The ambient roll: a pick, the adjusted chance, then damage (grown by level, varied by a
// tenth), distances, count and scale; nothing is written when the chance fails.
TEST_F(AreaDefinitionTest, AmbientObjectsRollWithTheAdjustedChance)
{
    auto area = load("AreaFull");
    HalvingAdjuster adjuster;
    RandomSystem replay(1u);
    for (int i = 0; i < 6; ++i)
    {
        replay.setState(0, g_randomSystem->getState(0));
        replay.nextFloat(0); // the pick among one object
        const bool rolled = 0.5f > replay.nextFloat(0);
        AmbientObjectRoll roll;
        roll.count = -9;
        EXPECT_EQ(area->rollAmbientObject(1.0f, 3, &adjuster, 7, roll), rolled);
        EXPECT_EQ(adjuster.seen, nullptr) << "Comet has no entry";
        EXPECT_EQ(adjuster.level, 7);
        if (!rolled)
        {
            EXPECT_EQ(roll.count, -9);
            continue;
        }
        // Damage 10 + 2 x (3 - 1) = 14, moved by up to 1.4 either way.
        const float varied = 14.0f + (-1.4f + replay.nextFloat(0) * 2.8f);
        EXPECT_EQ(roll.damage, static_cast<int32_t>(std::ceil(varied)));
        EXPECT_EQ(roll.count, 2 + static_cast<int32_t>(std::min(replay.nextFloat(0) * 3.0f, 2.0f)));
        EXPECT_EQ(roll.name, "Comet");
        EXPECT_FLOAT_EQ(roll.minDist, 100.0f);
        EXPECT_FLOAT_EQ(roll.maxDist, 300.0f);
        EXPECT_FLOAT_EQ(roll.scalePercent, 20.0f);
    }
}

// Gate names: the way up, the way down inside the same area, the entrance into another one.
TEST_F(AreaDefinitionTest, GateNamesDependOnTheLevelBelow)
{
    auto area = load("AreaFull");
    auto other = load("AreaPlain");
    World world;
    World* previous = g_world;
    g_world = &world;
    world.appendLevel(std::make_unique<Level>())->area = area.get();
    world.appendLevel(std::make_unique<Level>())->area = other.get();
    EXPECT_EQ(area->getGateName(0, false), "ObjectLadder");
    EXPECT_EQ(area->getGateName(0, true), "ObjectStairs");
    EXPECT_EQ(area->getGateName(1, true), "ObjectGate");
    area->addLevel(world.getLevel(1));
    EXPECT_EQ(area->findLevelWithGate(), nullptr);
    world.getLevel(1)->hasGate = true;
    EXPECT_EQ(area->findLevelWithGate(), world.getLevel(1));
    area->addConnectedArea(other.get());
    EXPECT_TRUE(area->isConnectedTo(other.get()));
    EXPECT_FALSE(other->isConnectedTo(area.get()));
    g_world = previous;
}

// Random names: a seed file, else prefix and suffix lists (either may be missing), else the name.
TEST_F(AreaDefinitionTest, RandomNamesComeFromTheNameLists)
{
    testing_support::TempFolder root("names");
    testing_support::installTestFileSystem(root);
    root.write("Game/Assets/Names/havens.txt", "haven");
    root.write("Game/Assets/Names/stars.txt", "STAR");
    NameGenerator names;
    NameGenerator* previous = g_nameGenerator;
    g_nameGenerator = &names;

    auto area = load("AreaPlain");
    area->randomNameSuffixFile = "havens";
    EXPECT_EQ(area->randomName(3), "Haven");
    area->randomNamePrefixFile = "stars";
    EXPECT_EQ(area->randomName(3), "Starhaven");
    EXPECT_TRUE(log.lines().size() == 1) << log.text(); // the generator error of the plain entry

    g_nameGenerator = previous;
    FileSystem::uninstall();
}
