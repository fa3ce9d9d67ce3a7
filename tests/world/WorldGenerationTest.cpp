// World generation: the order of the draws (replayed from the world seed for a one-level world),
// the seeds, a client's create, the difficulty and its steps above Ultimate, the choice of the
// world size with its safe fallbacks, the refusal of a world that cannot be made, unique level
// names, the secret levels of a secret seed, the town layout and the start-up lists.
#include "world/World.h"

#include "core/RandomSystem.h"
#include "definitions/SettingsEnumerations.h"
#include "tests/world/GenerationFixture.h"
#include "tests/world/WorldDigest.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/Section.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const worlds = R"(
SizeOne
{
	Type	Info
	Name	Standard
	SectionLevelDepth	1
	NumSecretLevelsMult	1
	Width	3
	Height	2
}
SizeWide
{
	Type	Info
	Name	Wide
	SectionLevelDepth	1
	Width	5
	Height	2
	DepthMult	2
	QuestTimeMult	0.5
	NumSecretLevelsMult	1.5
}
SectionOne
{
	Type	Info
	StartArea	AreaStart
}
AreaStart
{
	Type	Area
	RandomLevelGenerator	Normal
	Name	Start
	MinWidth	1
	MaxWidth	1
	MinHeight	1
	MaxHeight	1
	SpawnGate	1
	MonsterSpawn	ArchetypeRaider
	NumMonsterTypesToUse	1
	StarSpawn	StarA
	StarSpawn	StarB
	StarSpawn	StarMissing
	TownCenterPosition	"16 16"
	TownGatePosition	"4 16"
	TownGatePosition	"28 16"
	PlayerGatePosition	"16 4.5"
	NpcPosition	"10 10"
	NpcDirection	East
	NpcPosition	"12 14"
	NpcDirection	SouthWest
	FaceNpcsTowardsTownCenter	1
}
StarA
{
	Type	Info
	SpawnChance	1
}
StarB
{
	Type	Info
	SpawnChance	3
}
World
{
	Type	Info
	WorldSize	SizeOne
	WorldSize	SizeWide
	WorldSize	NoSuchSize
	Section	SectionOne
	Section	NoSuchSection
	Shape	Disc
	PlayerLives	4
	MusicName	"Music/one.ogg"
	Covenant	CovenantA
	CovenantStartingPlanets	2
	Modifier	ModifierA
	StartingRelationsCovenant1	CovenantA
	StartingRelationsCovenant2	CovenantB
	StartingRelations	-20
	StartingTreaty	War
}
WorldSeeded
{
	Base	World
	Seed	1234
}
WorldLevel0
{
	Base	World
	MonsterLevel	0
}
WorldLevel15
{
	Base	World
	MonsterLevel	15
}
WorldLevel999
{
	Base	World
	MonsterLevel	999
}
WorldSetWide
{
	Base	World
	SetWorldSize	Wide
}
WorldOnlyWide
{
	Type	Info
	WorldSize	SizeWide
	Section	SectionOne
	Shape	Disc
}
WorldNoSize
{
	Type	Info
	Section	SectionOne
	Shape	Disc
}
WorldMismatched
{
	Base	World
	StartingTreaty	Peace
}
AreaVault
{
	Type	Area
	RandomLevelGenerator	Normal
	Name	Vault
	SecretLevel	1
	SpawnChance	1
	MonsterSpawn	ArchetypeRaider
	NumMonsterTypesToUse	1
}
AreaGrotto
{
	Type	Area
	RandomLevelGenerator	Normal
	Name	Grotto
	SecretLevel	1
	SpawnChance	3
}
AreaHoard
{
	Type	Area
	RandomLevelGenerator	Normal
	Name	"$$ZavozidaTreasure$$"
	SecretLevel	1
}
WorldSecret
{
	Base	World
	NumSecretLevels	2
	Secret	AreaVault
	Secret	AreaGrotto
	Secret	AreaHoard
	Secret	NoSuchArea
}
WorldSecretNoAreas
{
	Base	World
	NumSecretLevels	3
}
)";

class WorldGenerationTest : public testing_support::GenerationFixture
{
protected:
    WorldGenerationTest() { buildWorlds(worlds); }
};

std::string complaints(const CapturedLog& log, int level)
{
    std::string text;
    for (const CapturedLog::Line& line : log.lines())
        if (line.level >= level)
            text += line.text;
    return text;
}
}

// A world of one level makes its draws from the world seed in the written order: the start
// area's size and column, the dungeon roll, the level seed, the gate level and position, the star.
TEST_F(WorldGenerationTest, AOneLevelWorldDrawsInTheWrittenOrder)
{
    const uint32_t seed = 20240611u;
    ASSERT_TRUE(generate("World", seed));
    ASSERT_EQ(world.getLevelCount(), 1);
    Level& level = *world.getLevel(0);
    EXPECT_EQ(level.gridColumn, 1) << "under the middle of a grid three wide";
    EXPECT_EQ(level.gridRow, 0);
    EXPECT_EQ(world.getSections().size(), 1u) << "a section without entry is skipped";

    RandomSystem replay{1u};
    replay.setState(1, seed);
    for (int draw = 0; draw < 4; ++draw) // width, height, column, dungeon roll
        replay.nextFloat(1);
    EXPECT_EQ(level.seed, static_cast<int32_t>(replay.nextState(1)));
    replay.nextFloat(1); // the one level of the start area gets the gate
    Vector2 direction{2.0f * replay.nextFloat(1) - 1.0f, 2.0f * replay.nextFloat(1) - 1.0f};
    direction.normalize();
    const float r = 1.0f + replay.nextFloat(1) * (8.0f - 1.0f); // 10 and 80 percent of 10
    ASSERT_TRUE(level.hasGate);
    EXPECT_EQ(level.gatePosition.zone, 0);
    EXPECT_FLOAT_EQ(level.gatePosition.x, 16.0f + r * direction.x);
    EXPECT_FLOAT_EQ(level.gatePosition.y, 16.0f + r * direction.y);
    const bool first = replay.nextFloat(1) * 4.0f < 1.0f; // StarA weighs 1 of 4
    ASSERT_NE(level.star, nullptr);
    EXPECT_EQ(level.star->name(), first ? "StarA" : "StarB");
    EXPECT_EQ(g_randomSystem->getState(1), replay.getState(1)) << "no further draw";

    EXPECT_EQ(level.monsterLevel, 1);
    EXPECT_EQ(level.monsterTypes.size(), 1u);
    EXPECT_EQ(world.getPlayerLives(), 4);
    EXPECT_EQ(world.getMusicName(), "Music/one.ogg");
    EXPECT_EQ(complaints(log, LogWarning), "");
}

// Seeds: a zero seed without "Seed" takes two raw steps of the play stream (seed, second seed);
// "Seed" gives the seed when none is set and keeps a set one; a set seed without the key stays.
TEST_F(WorldGenerationTest, SeedsComeFromThePlayStreamOrTheEntry)
{
    g_randomSystem->setState(0, 5u);
    RandomSystem replay{1u};
    replay.setState(0, 5u);
    world.setSeed(0);
    ASSERT_TRUE(world.generate("World", 0, 0, "", 0));
    EXPECT_EQ(world.getSeed(), replay.nextState(0));
    EXPECT_EQ(world.getSecondSeed(), replay.nextState(0));
    EXPECT_TRUE(world.isSeedRandom());

    const uint32_t second = world.getSecondSeed();
    world.setSeed(77u);
    ASSERT_TRUE(world.generate("World", 0, 0, "", 0));
    EXPECT_EQ(world.getSeed(), 77u);
    EXPECT_EQ(world.getSecondSeed(), second) << "no draw for a set seed";

    world.setSeed(0);
    g_randomSystem->setState(0, 6u);
    replay.setState(0, 6u);
    ASSERT_TRUE(world.generate("WorldSeeded", 0, 0, "", 0));
    EXPECT_EQ(world.getSeed(), 1234u);
    EXPECT_EQ(world.getSecondSeed(), replay.nextState(0));
    EXPECT_FALSE(world.isSeedRandom());
    ASSERT_TRUE(world.generate("WorldSeeded", 0, 0, "", 0));
    EXPECT_EQ(world.getSeed(), 1234u);
    world.setSeed(55u);
    ASSERT_TRUE(world.generate("WorldSeeded", 0, 0, "", 0));
    EXPECT_EQ(world.getSeed(), 55u) << "a set seed stays";
    EXPECT_FALSE(world.isSeedRandom());
}

// A client regenerates only when the description changed; then it makes the server's world.
TEST_F(WorldGenerationTest, CreateRegeneratesOnlyAChangedWorld)
{
    ASSERT_TRUE(generate("World", 31u, 1, 2, "Wide"));
    const std::string server = testing_support::worldDigest(world);
    const int32_t sizeId = world.getWorldSizeId();
    const uint32_t second = world.getSecondSeed();
    Level* before = world.getLevel(0);

    ASSERT_TRUE(world.create("World", sizeId, 31u, second, 9, 3, 0));
    EXPECT_EQ(world.getLevel(0), before) << "nothing happens for the same world";
    EXPECT_EQ(world.getDifficulty(), 1) << "even with another difficulty";

    World client;
    g_randomSystem->setState(0, 99u);
    ASSERT_TRUE(client.create("World", sizeId, 31u, second, 2, 1, 0));
    EXPECT_EQ(client.getWorldSizeName(), "Wide") << "the size comes by its id";
    EXPECT_EQ(testing_support::worldDigest(client), server);

    ASSERT_TRUE(world.create("World", sizeId, 32u, second, 2, 1, 0));
    EXPECT_NE(world.getLevel(0)->seed, client.getLevel(0)->seed) << "another seed is another world";
}

// The difficulty: from "MonsterLevel" (at least 1, at most MaxLevel, the last start reached),
// else from the arguments; Ultimate far above its start becomes the further Ultimate steps; the
// easy difficulties keep at most Champion's start as extra levels. The level's monster level is
// the difficulty's start plus the extra levels.
TEST_F(WorldGenerationTest, DifficultyAndExtraMonsterLevels)
{
    struct Case
    {
        const char* world;
        int32_t difficulty, extra;
        int32_t expectedDifficulty, expectedExtra;
    };
    const Case cases[] = {
        {"WorldLevel0", 5, 5, 0, 0},     {"WorldLevel15", 0, 0, 1, 4}, {"WorldLevel999", 0, 0, 4, 9},
        {"World", 4, 80, 7, 5},          {"World", 4, 50, 6, 0},       {"World", 4, 30, 5, 5},
        {"World", 4, 24, 4, 24},         {"World", 1, 50, 1, 11},      {"World", 3, 50, 3, 50},
        {"World", 0, 3, 0, 3},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(generate(c.world, 8u, c.difficulty, c.extra)) << c.world;
        EXPECT_EQ(world.getDifficulty(), c.expectedDifficulty) << c.world << " " << c.difficulty << "+" << c.extra;
        EXPECT_EQ(world.getExtraMonsterLevels(), c.expectedExtra) << c.world << " " << c.difficulty << "+" << c.extra;
        const int32_t start = gameSettings().difficultyMonsterLevelStart[static_cast<size_t>(c.expectedDifficulty)];
        EXPECT_EQ(world.getLevel(0)->monsterLevel, start + c.expectedExtra) << c.world;
        EXPECT_EQ(world.worldDifficultyLevel(), c.expectedDifficulty);
        EXPECT_EQ(world.monsterStartLevel(), c.expectedExtra);
    }
    // A difficulty from outside (a server's description) is held to the eight there are.
    ASSERT_TRUE(generate("World", 8u, 12, 0));
    EXPECT_EQ(world.getDifficulty(), 7);
    EXPECT_TRUE(log.contains("World difficulty 12 is out of range"));
}

// Sizes: exact names, ids through their entry's name, "SetWorldSize" first, defaults of 1; a
// size the world lacks falls back to "Standard", else the first, with an error line; a world
// without any size is refused.
TEST_F(WorldGenerationTest, WorldSizesAndTheirFallbacks)
{
    ASSERT_TRUE(generate("World", 3u, 0, 0, "Wide"));
    ASSERT_EQ(world.getWorldSizes().size(), 2u) << "a size without entry is skipped";
    EXPECT_EQ(world.getWorldSizeIndex(), 1);
    EXPECT_FLOAT_EQ(world.getDepthMult(), 2.0f);
    EXPECT_FLOAT_EQ(world.getQuestTimeMult(), 0.5f);
    const int32_t wideId = world.getWorldSizeId();
    const int32_t standardId = world.getWorldSizes()[0].entryId;

    world.selectWorldSizeByName("standard");
    EXPECT_EQ(world.getWorldSizeIndex(), 1) << "names compare exactly";

    // The id survives a reset and chooses the size of the next world before any name.
    ASSERT_TRUE(generate("World", 3u, 0, 0, "Standard"));
    EXPECT_EQ(world.getWorldSizeName(), "Wide");
    ASSERT_TRUE(world.create("World", standardId, 3u, 0u, 0, 0, 0));
    EXPECT_EQ(world.getWorldSizeName(), "Standard");
    EXPECT_FLOAT_EQ(world.getDepthMult(), 1.0f) << "no DepthMult reads as 1";
    EXPECT_FLOAT_EQ(world.getQuestTimeMult(), 1.0f) << "no QuestTimeMult reads as 1";
    ASSERT_TRUE(generate("WorldSetWide", 3u));
    EXPECT_EQ(world.getWorldSizeId(), wideId) << "SetWorldSize comes first";

    log.clear();
    ASSERT_TRUE(world.create("World", 12345678, 3u, 0u, 0, 0, 0)) << "an id of no size";
    EXPECT_EQ(world.getWorldSizeName(), "Standard");
    EXPECT_TRUE(log.contains("World World has no such world size; it uses Standard"));

    log.clear();
    ASSERT_TRUE(world.create("WorldOnlyWide", 12345678, 3u, 0u, 0, 0, 0));
    EXPECT_EQ(world.getWorldSizeName(), "Wide") << "no Standard: the first size";
    EXPECT_EQ(world.getLevelCount(), 1);

    log.clear();
    EXPECT_FALSE(world.create("WorldNoSize", -1, 4u, 0u, 0, 0, 0));
    EXPECT_TRUE(log.contains("World WorldNoSize has no world size"));
    EXPECT_FALSE(world.isGenerated());
    EXPECT_EQ(world.getLevelCount(), 0);
}

// A name without entry makes the world "World"; without that entry there is no world: the fatal
// error, or with no platform to stop, its line and a refusal.
TEST_F(WorldGenerationTest, AMissingWorldFallsBackOrIsInvalid)
{
    ASSERT_TRUE(generate("NoSuchWorld", 3u));
    EXPECT_EQ(world.getName(), "World");
    EXPECT_EQ(world.getLevelCount(), 1);

    g_platform = nullptr;
    Database empty;
    Database* full = g_database;
    g_database = &empty;
    log.clear();
    EXPECT_FALSE(generate("NoSuchWorld", 3u));
    g_database = full;
    EXPECT_TRUE(log.contains("Invalid World!"));
    EXPECT_FALSE(world.isGenerated());
    EXPECT_EQ(world.getLevelCount(), 0);
}

// A later level whose name repeats an earlier one is reseeded from stream 1; a name that does not
// follow the seed is reseeded a fixed number of times and then stays.
TEST_F(WorldGenerationTest, RepeatedNamesAreReseededABoundedNumberOfTimes)
{
    AreaDefinition plain;
    plain.name = "Plain";
    for (int32_t i = 0; i < 3; ++i)
    {
        Level* level = world.appendLevel(std::make_unique<Level>());
        level->area = &plain;
        level->seed = 100 + i;
    }
    g_randomSystem->setState(1, 42u);
    world.makeLevelNamesUnique();

    RandomSystem replay{1u};
    replay.setState(1, 42u);
    uint32_t last = 0;
    for (int32_t step = 0; step < World::maxNameReseeds; ++step)
        last = replay.nextState(1);
    EXPECT_EQ(world.getLevel(0)->seed, 100) << "the first level keeps its seed";
    EXPECT_EQ(world.getLevel(1)->seed, static_cast<int32_t>(last));
    for (int32_t step = 0; step < World::maxNameReseeds; ++step)
        last = replay.nextState(1);
    EXPECT_EQ(world.getLevel(2)->seed, static_cast<int32_t>(last));
    EXPECT_EQ(world.getLevelDisplayName(2), "Plain");
    EXPECT_EQ(world.getLevelDisplayName(3), "") << "no level there";

    // A secret area ends the comparison.
    AreaDefinition secret;
    secret.name = "Plain";
    secret.secretLevel = true;
    world.getLevel(1)->area = &secret;
    g_randomSystem->setState(1, 42u);
    world.makeLevelNamesUnique();
    EXPECT_EQ(g_randomSystem->getState(1), 42u);
}

// The secret levels of a secret seed: areas picked by weight on stream 3, each level at the
// highest monster level with a seed from stream 3, the treasure last; a second call replaces
// the first's levels.
TEST_F(WorldGenerationTest, SecretLevelsComeFromTheSecretSeed)
{
    ASSERT_TRUE(generate("WorldSecret", 5u, 0, 6));
    const int32_t generated = world.getLevelCount();
    EXPECT_EQ(world.getSecretLevelCount(), 2);
    world.setSecretSeed(777u);
    g_randomSystem->setState(0, 3u); // the secret levels draw their monster types from it
    world.createSecretLevels();

    RandomSystem replay{1u};
    replay.setState(3, 777u);
    std::vector<std::string> areas;
    std::vector<int32_t> seeds;
    for (int32_t i = 0; i < 2; ++i)
    {
        areas.push_back(replay.nextFloat(3) * 4.0f < 1.0f ? "AreaVault" : "AreaGrotto");
        seeds.push_back(static_cast<int32_t>(replay.nextState(3)));
    }
    seeds.push_back(static_cast<int32_t>(replay.nextState(3)));
    areas.push_back("AreaHoard");

    EXPECT_EQ(world.getFirstSecretLevel(), generated);
    EXPECT_EQ(world.getSecretLevelsEnd(), generated + 2);
    ASSERT_EQ(world.getLevelCount(), generated + 3);
    for (int32_t i = 0; i < 3; ++i)
    {
        const Level& level = *world.getLevel(generated + i);
        EXPECT_EQ(level.area->entry->name(), areas[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(level.seed, seeds[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(level.monsterLevel, world.getHighestMonsterLevel());
        EXPECT_EQ(level.gridColumn, -1);
        EXPECT_TRUE(world.isSecretLevel(generated + i));
    }
    EXPECT_EQ(world.getHighestMonsterLevel(), 7);
    EXPECT_FALSE(world.isSecretLevel(0));

    const std::string once = testing_support::worldDigest(world);
    world.setSecretSeed(778u);
    world.createSecretLevels();
    world.setSecretSeed(777u);
    g_randomSystem->setState(0, 3u);
    world.createSecretLevels();
    EXPECT_EQ(testing_support::worldDigest(world), once) << "a later secret seed replaces the levels";

    // No secret areas: the draws are made, no level is.
    ASSERT_TRUE(generate("WorldSecretNoAreas", 5u));
    world.setSecretSeed(9u);
    world.createSecretLevels();
    EXPECT_EQ(world.getSecretLevelsEnd(), world.getFirstSecretLevel());
    EXPECT_EQ(world.getLevelCount(), 1);
    replay.setState(3, 9u);
    for (int32_t i = 0; i < 3; ++i)
        replay.nextFloat(3);
    EXPECT_EQ(g_randomSystem->getState(3), replay.getState(3));
}

// The town of level 0's area, and the lists a new game starts from.
TEST_F(WorldGenerationTest, TownLayoutAndStartUpLists)
{
    std::vector<std::string> names{"untouched"};
    std::vector<int32_t> counts{5};
    world.getFixedCovenants(names, counts);
    EXPECT_EQ(names, std::vector<std::string>{"untouched"}) << "no world entry yet";
    EXPECT_EQ(world.getTownGatePosition(0).zone, -1);

    ASSERT_TRUE(generate("World", 3u));
    const TownLayout& town = world.getTownLayout();
    ASSERT_EQ(town.townGatePositions.size(), 2u);
    EXPECT_FLOAT_EQ(world.getTownGatePosition(1).x, 28.0f);
    EXPECT_EQ(world.getTownGatePosition(1).zone, 0);
    for (int32_t outside : {-1, 2})
        EXPECT_FLOAT_EQ(world.getTownGatePosition(outside).y, 16.0f) << "the town centre";
    EXPECT_FLOAT_EQ(town.playerGatePosition.y, 4.5f);
    EXPECT_EQ(town.sharedStashPosition.zone, 0) << "a missing key reads as (0, 0) in level 0";
    EXPECT_FLOAT_EQ(town.sharedStashPosition.x, 0.0f);
    EXPECT_TRUE(town.faceNpcsTowardsTownCenter);
    EXPECT_TRUE(world.hasNpcSlot(1));
    EXPECT_FALSE(world.hasNpcSlot(2));
    EXPECT_FLOAT_EQ(world.getNpcPosition(1).y, 14.0f);
    EXPECT_EQ(world.getNpcPosition(2).zone, -1);
    EXPECT_EQ(world.getNpcDirection(0), Direction::East);
    EXPECT_EQ(world.getNpcDirection(1), Direction::SouthWest);
    EXPECT_EQ(world.getNpcDirection(2), 0);

    world.getFixedCovenants(names, counts);
    EXPECT_EQ(names, std::vector<std::string>{"CovenantA"});
    EXPECT_EQ(counts, std::vector<int32_t>{2});
    world.getWorldModifierNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"ModifierA"});
    std::vector<std::string> first, second, treaties;
    std::vector<float> relations;
    world.getStartingRelations(first, second, relations, treaties);
    EXPECT_EQ(second, std::vector<std::string>{"CovenantB"});
    EXPECT_EQ(relations, std::vector<float>{-20.0f});
    EXPECT_EQ(treaties, std::vector<std::string>{"War"});

    ASSERT_TRUE(generate("WorldMismatched", 3u));
    world.getStartingRelations(first, second, relations, treaties);
    EXPECT_TRUE(first.empty() && second.empty() && relations.empty() && treaties.empty())
        << "two treaties for one pair: all four lists empty";
}
