// A world described by a server, as a client recreates it: the first 24 bytes give the size id,
// the two seeds, the extra monster levels, the difficulty and the map mask, the rest the world's
// name; then the secret levels of a seed from the same bytes. The database holds a few small
// worlds (with and without star lanes and a galaxy) so that names and sizes sometimes match.
#include "core/Database.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "world/World.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// Entries refer to each other by name: World lists both sizes, SectionMain twice and AreaHidden as
// its secret area, while WorldLanes names World as its Base and adds the star-lane and galaxy
// keys. A renamed entry must be renamed in every line that mentions it.
const char* const worlds = R"(
GameSystem
{
	Type	Info
	Version	"1.042"
	MaxLevel	50
	TileSize	2
	GridSize	1
	LevelTileWidth	16
	LevelTileHeight	16
	BlockTileWidth	4
	BlockTileHeight	4
	OutOfLevelDistance	10
	OutOfStarDistance	2
	DifficultyMonsterLevelStartChampion	11
	DifficultyMonsterLevelStartElite	21
	DifficultyMonsterLevelStartLegendary	31
	DifficultyMonsterLevelStartUltimate	41
	DifficultyMonsterLevelEndNormal	10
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
	MinLevel	1
	MaxLevel	60
	SpawnChance	1
}
AreaOpen
{
	Type	Area
	Name	Open
	RandomLevelGenerator	Normal
	MinWidth	1
	MaxWidth	3
	MinHeight	1
	MaxHeight	2
	SpawnChance	1
	SpawnGate	1
	DungeonChance	0.5
	AreaDown	AreaDeep
	AreaEast	AreaDeep
	MonsterSpawn	ArchetypeRaider
	NumMonsterTypesToUse	2
	StarSpawn	StarOne
}
AreaDeep
{
	Type	Area
	Name	Deep
	RandomLevelGenerator	Cave
	MinDepth	0
	MaxDepth	2
	MapRequirement	2
	SecretLevel	0
}
AreaHidden
{
	Type	Area
	Name	"$$ZavozidaTreasure$$"
	SecretLevel	1
	SpawnChance	1
}
StarOne
{
	Type	Info
	SpawnChance	1
}
SizeSmall
{
	Type	Info
	Name	Standard
	SectionLevelDepth	3
	SectionMinLevelsMult	1.5
	NumSecretLevelsMult	1
	Width	5
	Height	7
}
SizeTiny
{
	Type	Info
	Name	Tiny
	SectionLevelDepth	1
	Width	1
	Height	1
	DepthMult	3
}
SectionMain
{
	Type	Info
	StartArea	AreaOpen
	EndArea	AreaOpen
	Area	AreaOpen
	Dungeon	AreaDeep
	MinLevels	6
	NeedExtraStartArea	1
	MonsterLevelsFromDepth	1
	MonsterLevelsFromWidth	1
	MonsterLevelsFromLength	4
}
World
{
	Type	Info
	WorldSize	SizeSmall
	WorldSize	SizeTiny
	Section	SectionMain
	Section	SectionMain
	Secret	AreaHidden
	NumSecretLevels	2
	Shape	Disc
	ConnectNeighborLevels	1
}
WorldLanes
{
	Base	World
	AddStarLanes	1
	GalaxyWidth	300
	MinDistanceBetweenSystems	20
	MaxSystemPositionTries	5
	ExtraShortStarLaneChance	0.5
	ExtraRandomStarLaneChance	0.2
	MonsterLevel	45
}
)";

// Owns the database, settings and random system that the world code reaches through global
// pointers. The entry point keeps one static instance, so those pointers stay valid from one input
// to the next.
struct Environment
{
    Environment()
    {
        setLogSink(quietLogSink);
        g_platform = nullptr;
        // The order matters from here: the text is loaded and g_database set before the settings
        // read from it, and g_gameSettings is set before the settings run their own steps.
        database.loadSubDatabaseText("worlds.gdb", worlds, -1, DatabaseEntryType::None, -1);
        g_database = &database;
        settings = std::make_unique<GameSettings>();
        g_gameSettings = settings.get();
        settings->checkVersion();
        settings->loadFromDatabase();
        settings->buildMonsterRegistries();
        g_randomSystem = &random;
    }

    Database database;
    RandomSystem random{1u};
    std::unique_ptr<GameSettings> settings;
};

// Copies four bytes in the machine's own byte order. The copy is needed because the input has no
// promised alignment, so reading through a cast pointer would be undefined.
int32_t readInt(const uint8_t* data)
{
    int32_t value = 0;
    std::memcpy(&value, data, sizeof(value));
    return value;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Environment environment;
    // Six 4-byte fields at offsets 0 to 20 end at byte 24. The check also keeps size - 24 below
    // from wrapping round.
    if (size < 24)
        return 0;
    const int32_t sizeId = readInt(data);
    const uint32_t seed = static_cast<uint32_t>(readInt(data + 4));
    const uint32_t secondSeed = static_cast<uint32_t>(readInt(data + 8));
    const int32_t extra = readInt(data + 12);
    const int32_t difficulty = readInt(data + 16);
    const int32_t mask = readInt(data + 20);
    // At most 32 bytes become the name, zero bytes included, since the length is given: 24 bytes
    // of input give an empty name, 100 give 32 of the remaining 76.
    const std::string name(reinterpret_cast<const char*>(data + 24), size - 24 < 32 ? size - 24 : 32);

    World world;
    g_world = &world;
    // The numbers go in unfiltered, negative ones included, so create has to cope with any size
    // id, difficulty or mask. Secret levels are only tried on a world that was created.
    if (world.create(name, sizeId, seed, secondSeed, extra, difficulty, mask))
    {
        world.setSecretSeed(seed ^ secondSeed);
        world.createSecretLevels();
    }
    // Runs after a failed create too, and while g_world still points here. The pointer is cleared
    // before the local world is destroyed at the return.
    world.reset();
    g_world = nullptr;
    return 0;
}
