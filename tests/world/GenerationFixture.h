// A fixture for the world-generation tests: the monster fixture's database and settings built
// from a small "GameSystem" (levels of 16 x 16 tiles in blocks of 4 x 4, tiles of 2 units, an
// out-of-level distance of 10, eight difficulty start levels 1, 11 ... 71 and no caps), one
// monster archetype with two ordinary types, and the test's own worlds, sizes, sections and
// areas; a World installed as g_world; a platform whose expansion flag the test sets. Main
// thread only; the previous globals come back afterwards.
#pragma once

#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/WorldPosition.h"
#include "tests/definitions/MonsterFixture.h"
#include "tests/support/QuietPlatform.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testing_support
{
// A platform that only answers the expansion question; a fatal error ends the test program.
using ExpansionPlatform = QuietPlatform;

inline const char* const generationBase = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	MaxLevel	50
	TileSize	2
	GridSize	1
	GridOffset	0.5
	LevelTileWidth	16
	LevelTileHeight	16
	BlockTileWidth	4
	BlockTileHeight	4
	OutOfLevelDistance	10
	OutOfStarDistance	2
	DifficultyMonsterLevelStartNormal	1
	DifficultyMonsterLevelStartChampion	11
	DifficultyMonsterLevelStartElite	21
	DifficultyMonsterLevelStartLegendary	31
	DifficultyMonsterLevelStartUltimate	41
	DifficultyMonsterLevelStartUltimate2	51
	DifficultyMonsterLevelStartUltimate3	61
	DifficultyMonsterLevelStartUltimate4	71
}
ArchetypeRaider
{
	Type	MonsterArchetype
	LightType	Normal
	LootRarity	Normal
	InitChance	1
}
RaiderScout
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	1
	MaxLevel	50
	SpawnChance	2
}
RaiderGunner
{
	Type	MonsterType
	Archetype	ArchetypeRaider
	Rarity	Normal
	MinLevel	1
	MaxLevel	50
	SpawnChance	1
}
)";

class GenerationFixture : public MonsterFixture
{
protected:
    GenerationFixture()
        : previousWorld(g_world), previousPlatform(g_platform), previousGeometry(zoneGeometry)
    {
        g_world = &world;
        g_platform = &platform;
    }
    ~GenerationFixture() override
    {
        world.reset();
        g_world = previousWorld;
        g_platform = previousPlatform;
        zoneGeometry = previousGeometry;
    }

    // The base entries and the test's, then the settings, as start-up builds them.
    void buildWorlds(const std::string& entries)
    {
        build(std::string(generationBase) + entries);
        const GameSettings& s = gameSettings();
        setZoneGeometry(s.levelWidth, s.levelHeight, s.useCollision);
        log.clear();
    }

    // A generation from a fixed world seed and play-stream state.
    bool generate(const std::string& name, uint32_t seed, int32_t difficulty = 0, int32_t extra = 0,
                  const std::string& size = "", int32_t mask = 0)
    {
        g_randomSystem->setState(0, 99u);
        world.setSeed(seed);
        return world.generate(name, difficulty, extra, size, mask);
    }

    ExpansionPlatform platform;
    World world;

private:
    World* previousWorld;
    PlatformSystem* previousPlatform;
    ZoneGeometry previousGeometry;
};
}
