/*
 * Builds a world from its database entry and then answers questions about its levels. Generation
 * settles seeds and size first, then creates the grid, lets the sections append levels to it,
 * links them and places gates, and last sets monster levels, spawn tables and names. Draws on the
 * generation stream follow one another, so moving a step that draws changes the world a given seed
 * makes. The grid lives just as long as generation, while the levels stay in one list whose
 * positions are their indexes. Questions about a level or cell that does not exist get a neutral
 * answer such as null, -1 or a default value.
 */
#include "world/World.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/MemoryStats.h"
#include "core/NumericUtil.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "world/AreaDefinition.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/Section.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>

// The constructor does not set this pointer, unlike g_worldServices; the destructor clears it if
// it still names the world going away.
World* g_world = nullptr;

namespace
{
constexpr int32_t worldPlayStream = 0;
constexpr int32_t worldGenerationStream = 1;
constexpr const char* fallbackWorld = "World";
constexpr const char* standardSize = "Standard";

// The monster level at which a difficulty starts; 0 without settings or for a difficulty outside
// the table, so callers need no check of their own.
int32_t difficultyStart(int32_t difficulty)
{
    if (!g_gameSettings || difficulty < 0 || difficulty >= WorldDifficultyLevel::Count)
        return 0;
    return g_gameSettings->difficultyMonsterLevelStart[static_cast<size_t>(difficulty)];
}
}

int32_t worldShapeFromName(std::string_view text)
{
    return worldShapeTable.findValue(text);
}

World::World()
{
    // The town's places stay invalid until a world with a town has been generated.
    g_worldServices = this;
    reset();
}

World::~World()
{
    // Levels release their maps through the world's callbacks; none may reach a world going away.
    callbacksEnabled = false;
    // Both pointers are compared first because another world may have taken them over by now, and
    // it must keep them.
    if (g_world == this)
        g_world = nullptr;
    if (g_worldServices == this)
        g_worldServices = nullptr;
    reset();
}

// ---------------------------------------------------------------------------------------------
// Life

void World::buildPendingLevels()
{
    // A level whose area resource has not arrived is passed over and stays pending for a later
    // call.
    for (const auto& level : levels)
        if (level->needsBuild() && level->isAreaResourceLoaded())
            level->build();
}

void World::registerResourceTypes()
{
    if (g_resourceSystem)
        g_resourceSystem->registerExtension(AreaResource::load, AreaResource::onMissing, "ara", MemoryGeneral, true,
                                            "", false);
}

void World::reset()
{
    definition = nullptr;
    // Levels first: they point into the sections' and the secret list's areas. A level going
    // away tells the callbacks; by then the list no longer offers it (nor its half-gone peers).
    std::vector<std::unique_ptr<Level>> leaving = std::move(levels);
    levels.clear();
    leaving.clear();
    watchers.clear();
    routeCache.clear();
    // clear() keeps the capacity; this asks for the memory to be given back as well.
    routeCache.shrink_to_fit();
    routeCacheLevels = 0;
    sections.clear();
    grid.reset();
    secretAreas.clear();
    secretAreaWeight = 0.0f;
    secretLevelCount = 0;
    generatedLevelCount = 0;
    levelLimitReported = false;
    borderPairs.clear();
    worldSizes.clear();
    // -1 means that no size is chosen; chooseWorldSize() reads it to learn whether a lookup
    // succeeded.
    worldSizeIndex = -1;
    highestMonsterLevel = 0;
    lowestMonsterLevel = 0;
    extraMonsterLevels = 0;
    difficulty = 0;
    generated = false;
    seedIsRandom = true;
}

// ---------------------------------------------------------------------------------------------
// Generation

bool World::generate(const std::string& worldName, int32_t difficultyArgument, int32_t extraArgument,
                     const std::string& worldSizeName, int32_t mask)
{
    // The world being made answers the position questions its draws ask (wrapping into zones).
    g_worldServices = this;
    // Comes before the assignments below, which it would undo in part. It leaves seed, secondSeed
    // and worldSizeId alone, and that is how the values create() stores reach the steps below.
    reset();
    mapMask = mask;
    // Set before the work is done; each failure path below calls reset(), which turns it off
    // again, so create() does not mistake a failed world for a finished one.
    generated = true;
    setName(worldName);

    definition = g_database ? g_database->findEntry(worldName) : nullptr;
    if (!definition)
    {
        // An unknown name falls back to the default world, which then carries the default name. A
        // later create() with the unknown name therefore finds no match and generates again.
        definition = g_database ? g_database->findEntry(fallbackWorld) : nullptr;
        setName(fallbackWorld);
    }
    if (!definition)
    {
        if (g_platform)
            g_platform->fatalError("Invalid World!\n");
        logPrint(LogError, "Invalid World!\n");
        reset();
        return false;
    }

    // Sets the state of the generation stream, so it has to run before anything draws from that
    // stream.
    chooseSeeds();
    std::vector<std::string> sizeNames;
    definition->getStringList("WorldSize", sizeNames, true, false);
    for (const std::string& sizeName : sizeNames)
        loadWorldSize(sizeName);
    // Searches the sizes loaded just above, and fails only when the entry offered none.
    if (!chooseWorldSize(worldSizeName))
    {
        reset();
        return false;
    }

    // A description from a server may carry any number; the tables have eight difficulties.
    int32_t newDifficulty = difficultyArgument;
    if (newDifficulty < 0 || newDifficulty >= WorldDifficultyLevel::Count)
    {
        logPrint(LogError, "World difficulty %d is out of range\n", newDifficulty);
        // For example, -3 becomes 0 and 12 becomes 7.
        newDifficulty = std::clamp<int32_t>(newDifficulty, 0, WorldDifficultyLevel::Count - 1);
    }
    int32_t newExtra = extraArgument;
    readDifficulty(newDifficulty, newExtra);

    // The grid takes its width and height from the chosen size, and it must exist before the
    // sections place levels on it.
    createGenerationGrid();
    readGalaxySettings();
    readSecretAreas();
    generateSections();
    placeSystems();
    if (connectNeighborLevelsFlag)
        connectNeighborLevels();
    if (addStarLanes)
        linkStarLanes();
    openAreaBorders();
    reseedLevels();
    placeGates();

    // The wanted values waited in locals until here. stepUpDifficulty() works on the members and
    // may change both, so they are stored before it and read by assignMonsterLevels() after it.
    difficulty = newDifficulty;
    extraMonsterLevels = newExtra;
    stepUpDifficulty();
    assignMonsterLevels();
    // Needs the monster levels set above, because it also gathers the highest and lowest of them.
    loadSpawnTables();
    makeLevelNamesUnique();
    readStartLists();
    loadTownLayout();
    // The layout is finished. From here on the grid questions give their answers for a missing
    // grid: no level, -2 for free columns, -1 for main paths and 0 rows.
    grid.reset();
    generatedLevelCount = getLevelCount();
    return true;
}

bool World::create(const std::string& worldName, int32_t sizeId, uint32_t newSeed, uint32_t newSecondSeed,
                   int32_t extra, int32_t difficultyValue, int32_t mask)
{
    // Name, size and both seeds decide whether the current world is kept; difficulty, extra levels
    // and mask take no part in the comparison.
    if (generated && sizeId == worldSizeId && newSeed == seed && newSecondSeed == secondSeed && worldName == name)
        return true;
    worldSizeId = sizeId;
    seed = newSeed;
    secondSeed = newSecondSeed;
    // The empty size name leaves the choice to the id stored above, unless the entry fixes a size
    // itself; an id of -1 leads to the standard size.
    return generate(worldName, difficultyValue, extra, std::string(), mask);
}

// A seed of 0 means that none was given, and a nonzero one is kept in both branches. Otherwise the
// entry's own seed is used if it has one, and else two draws from the play stream supply both
// seeds.
void World::chooseSeeds()
{
    RandomSystem* random = g_randomSystem;
    if (definition->findValue("Seed"))
    {
        if (seed == 0)
        {
            seed = static_cast<uint32_t>(definition->getInt("Seed"));
            secondSeed = random ? random->nextState(worldPlayStream) : 0;
        }
        seedIsRandom = false;
    }
    else if (seed == 0 && random)
    {
        seed = random->nextState(worldPlayStream);
        secondSeed = random->nextState(worldPlayStream);
        seedIsRandom = true;
    }
    // Starting the stream from the seed makes its draws repeat for the same seed, whatever was
    // drawn from it before.
    if (random)
        random->setState(worldGenerationStream, seed);
}

bool World::chooseWorldSize(const std::string& worldSizeName)
{
    // The entry's own size beats the id, the id beats the name, and the standard size comes last.
    // Just one of these is tried; an index still at -1 afterwards means it was not found.
    if (definition->findValue("SetWorldSize"))
        selectWorldSizeByName(definition->getString("SetWorldSize"));
    else if (worldSizeId != -1)
        selectWorldSizeById(worldSizeId);
    else if (!worldSizeName.empty())
        selectWorldSizeByName(worldSizeName);
    else
        selectWorldSizeByName(standardSize);
    if (worldSizeIndex != -1)
        return true;

    if (worldSizes.empty())
    {
        logPrint(LogError, "World %s has no world size\n", name.c_str());
        return false;
    }
    // A size the world does not offer (an old size id from a server, say): the standard one, or
    // else the first, so the grid is never read out of its bounds.
    selectWorldSizeByName(standardSize);
    if (worldSizeIndex == -1)
    {
        // Index and id are set together so that both name the same size.
        worldSizeIndex = 0;
        worldSizeId = worldSizes[0].entryId;
    }
    logPrint(LogError, "World %s has no such world size; it uses %s\n", name.c_str(),
             worldSizes[static_cast<size_t>(worldSizeIndex)].name.c_str());
    return true;
}

// An entry with a MonsterLevel overrides both arguments; without one they pass through unchanged.
void World::readDifficulty(int32_t& difficultyValue, int32_t& extra) const
{
    if (!definition->findValue("MonsterLevel"))
        return;
    int32_t level = definition->getInt("MonsterLevel");
    if (level < 1)
        level = 1;
    // Without settings the level is its own limit, so no upper bound applies.
    const int32_t maxLevel = g_gameSettings ? g_gameSettings->maxLevel : level;
    if (level > maxLevel)
        level = maxLevel;
    for (int32_t i = 0; i < WorldDifficultyLevel::Count; ++i)
    {
        // The last start the level reaches wins, which expects the starts to rise. If they were 1,
        // 26 and 51, level 30 would first give difficulty 0 with 29 extra, then difficulty 1 with
        // 4 extra, and stop short of the third.
        if (level >= difficultyStart(i))
        {
            difficultyValue = i;
            extra = level - difficultyStart(i);
        }
    }
    // When the level reaches no start, extra is still the caller's value and may be negative.
    if (extra < 0)
        extra = 0;
}

// generate() tests the first two flags right after the sections are laid out, and a galaxyWidth
// above 0 switches assignMonsterLevels() from levels by section to levels by distance.
void World::readGalaxySettings()
{
    const DatabaseEntry& e = *definition;
    connectNeighborLevelsFlag = e.getBool("ConnectNeighborLevels");
    addStarLanes = e.getBool("AddStarLanes");
    extraShortStarLaneChance = e.getFloat("ExtraShortStarLaneChance", 0.0f);
    extraRandomStarLaneChance = e.getFloat("ExtraRandomStarLaneChance", 0.0f);
    galaxyWidth = e.getFloat("GalaxyWidth", 0.0f);
    minDistanceBetweenSystems = e.getFloat("MinDistanceBetweenSystems", 0.0f);
    maxSystemPositionTries = e.getInt("MaxSystemPositionTries");
    allowRandomStartingQuests = e.getBool("AllowRandomStartingQuests");
    shape = worldShapeFromName(e.getString("Shape"));
    // -1 stands for a missing key, so that a flag of 0 remains distinct from no flag.
    winPlayerFlag = e.findValue("WinPlayerFlag") ? e.getInt("WinPlayerFlag") : -1;
    firstWinRewardChest = e.getString("FirstWinRewardChest");
}

void World::readSecretAreas()
{
    secretAreaWeight = 0.0f;
    const float count = static_cast<float>(definition->getInt("NumSecretLevels")) * getNumSecretLevelsMult();
    // Rounded down after multiplying: 3 levels at a multiplier of 1.5 make 4.5, so 4 remain.
    secretLevelCount = floorToInt(count);
    std::vector<std::string> names;
    definition->getStringList("Secret", names, true, false);
    for (const std::string& areaName : names)
        addSecretArea(areaName);
}

// Works in two passes, so the whole list of sections is loaded before the first one is laid out.
// Sections keep the order of the entry, and a name without an entry is skipped.
void World::generateSections()
{
    std::vector<std::string> names;
    definition->getStringList("Section", names, true, false);
    for (const std::string& sectionName : names)
    {
        DatabaseEntry* entry = g_database ? g_database->findEntry(sectionName) : nullptr;
        if (!entry)
            continue;
        auto section = std::make_unique<Section>(*this);
        section->load(mapMask, *entry);
        sections.push_back(std::move(section));
    }
    for (const auto& section : sections)
        section->generate();
}

void World::reseedLevels()
{
    for (const auto& level : levels)
    {
        // One draw for each level, in list order, whether or not the seed turns out to change;
        // skipping one would shift the seeds of the levels after it.
        const int32_t drawn = g_randomSystem ? static_cast<int32_t>(g_randomSystem->nextState(worldGenerationStream)) : 0;
        if (drawn != level->seed)
        {
            // The stored star name belongs to the old seed, so the two are replaced together.
            level->seed = drawn;
            level->starName.clear();
        }
    }
}

// With the setting on, each non-secret level whose area allows a gate gets one, and the sections
// are not asked. Otherwise the sections choose first, and dungeon levels whose area allows a gate
// follow.
void World::placeGates()
{
    if (g_gameSettings && g_gameSettings->spawnGatesInAllNormalLevels)
    {
        for (const auto& level : levels)
            if (level->area && !level->area->secretLevel && level->area->spawnGate)
                level->chooseGatePosition();
        return;
    }
    for (const auto& section : sections)
        section->placeGates();
    for (const auto& level : levels)
        if (level->isDungeon && level->area && level->area->spawnGate)
            level->chooseGatePosition();
}

void World::stepUpDifficulty()
{
    if (difficulty == WorldDifficultyLevel::Ultimate)
    {
        // Ultimate worlds far above their start level are the further Ultimate steps.
        for (const int32_t steps : {3, 2, 1})
        {
            // The largest step that fits is tried first: 60 extra levels fail at 75, pass at 50,
            // and leave two steps up with 10 extra. The break limits this to one match; without
            // it, 130 would take three steps, leave 55, and then take two more.
            if (extraMonsterLevels >= 25 * steps)
            {
                difficulty += steps;
                extraMonsterLevels -= 25 * steps;
                break;
            }
        }
    }
    // Below Legendary the extra levels are capped at Champion's start level; higher difficulties
    // keep what they have.
    if (difficulty < WorldDifficultyLevel::Legendary)
        extraMonsterLevels = std::min(extraMonsterLevels, difficultyStart(WorldDifficultyLevel::Champion));
}

void World::assignMonsterLevels()
{
    // Extra levels come from a server's description; sums past the 32-bit range stay at its end.
    const int32_t base = clampToInt(static_cast<int64_t>(difficultyStart(difficulty)) + extraMonsterLevels);
    if (galaxyWidth > 0.0f)
    {
        // The galaxy's centre is the hardest; its rim at galaxyWidth has the base level.
        const int32_t span = sections.empty() ? 0 : truncateToInt(sections[0]->monsterLevelsFromLength);
        // Only the first section's length sets the span of a galaxy.
        const float top = static_cast<float>(clampToInt(static_cast<int64_t>(base) + span));
        for (const auto& level : levels)
        {
            // With base 20, span 10 and galaxyWidth 100, a level at distance 50 gets 30 - 0.5 * 10
            // = 25. Beyond the width the result drops below the base.
            const float distance = Vector2{level->mapX, level->mapY}.length();
            level->setMonsterLevel(top - distance / galaxyWidth * static_cast<float>(span));
        }
        return;
    }
    // Each section starts where the one before it ended. From base 10 with lengths 5.9 and 8, the
    // first starts at 10, the second at 15 because the fraction is cut off, and a third would
    // start at 23.
    int32_t level = base;
    for (const auto& section : sections)
    {
        section->assignMonsterLevels(level);
        level = clampToInt(static_cast<int64_t>(level) + truncateToInt(section->monsterLevelsFromLength));
    }
}

void World::loadSpawnTables()
{
    highestMonsterLevel = 0;
    // Starts at the top so that the minimum can come down to the real value. In a world without
    // levels it stays at maxLevel while the highest stays 0.
    lowestMonsterLevel = g_gameSettings ? g_gameSettings->maxLevel : 0;
    for (const auto& level : levels)
    {
        highestMonsterLevel = std::max(highestMonsterLevel, level->monsterLevel);
        lowestMonsterLevel = std::min(lowestMonsterLevel, level->monsterLevel);
        level->loadSpawnTables();
    }
}

void World::makeLevelNamesUnique()
{
    // The names of the levels before the current one; they no longer change once passed, and the
    // first secret level ends both the walk and every comparison, so a set answers each comparison.
    std::unordered_set<std::string> earlier;
    for (const auto& level : levels)
    {
        if (level->area && level->area->secretLevel)
            break;
        std::string own = level->getDisplayName();
        // A name that does not follow the seed (an area without name lists) would repeat for ever;
        // after the last reseed it stays.
        for (int32_t reseeds = 0; earlier.count(own) != 0 && reseeds < maxNameReseeds && g_randomSystem; ++reseeds)
        {
            // Each retry takes a further draw, so a clash shifts the later draws of this stream,
            // in the same way for the same seed.
            level->seed = static_cast<int32_t>(g_randomSystem->nextState(worldGenerationStream));
            level->starName.clear();
            own = level->getDisplayName();
        }
        // A name that still clashes after the last try is already in the set, so inserting it
        // changes nothing.
        earlier.insert(std::move(own));
    }
}

void World::readStartLists()
{
    const DatabaseEntry& e = *definition;
    textFile = e.getString("TextFile");
    e.getStringList("BeginningQuest", beginningQuests, true, false);
    e.getStringList("BeginningQuestCovenant", beginningQuestCovenants, true, false);
    e.getStringList("PlayerStatusEffect", playerStatusEffects, true, false);
    e.getStringList("UnlockOnWin", unlocksOnWin, true, false);
    playerLives = e.getInt("PlayerLives");
    numSecrets = e.getInt("NumSecrets");
    greatTimeInSeconds = e.getInt("GreatTimeInSeconds");
    greatTimeScoreMult = e.getFloat("GreatTimeScoreMult", 0.0f);
    goodTimeInSeconds = e.getInt("GoodTimeInSeconds");
    goodTimeScoreMult = e.getFloat("GoodTimeScoreMult", 0.0f);
    epilogText = e.getString("EpilogText");
    musicName = e.getString("MusicName");
}

// ---------------------------------------------------------------------------------------------
// Levels

Level* World::getLevel(int32_t index) const
{
    // The checked way to a level: the questions further down pass their index straight in and rely
    // on null for one out of range.
    return index >= 0 && index < getLevelCount() ? levels[static_cast<size_t>(index)].get() : nullptr;
}

// Takes ownership of the level. At the limit the level is destroyed on return and the caller gets
// null, so the result has to be tested before use.
Level* World::appendLevel(std::unique_ptr<Level> level)
{
    if (!level)
        return nullptr;
    if (getLevelCount() >= maxLevels)
    {
        // Later attempts come through here too; the flag keeps the message to one for each
        // generated world.
        if (getLevelCount() == maxLevels && !levelLimitReported)
            logPrint(LogError, "World %s stops at %d levels\n", name.c_str(), maxLevels);
        levelLimitReported = true;
        return nullptr;
    }
    // The index is the level's position in the list, so it is taken before the push. The list
    // holds pointers, so the address returned stays good when the list grows.
    level->index = getLevelCount();
    levels.push_back(std::move(level));
    return levels.back().get();
}

// Appends the level, then enters it in its cell and updates its row's free edges and main path.
// Null means that it was not appended; a level outside the grid is still returned and owned by the
// world.
Level* World::placeLevelInGrid(int32_t column, int32_t row, std::unique_ptr<Level> level, bool onMainPath,
                               bool skipGrid)
{
    Level* placed = appendLevel(std::move(level));
    if (!placed || skipGrid || !grid)
        return placed;
    GenerationGrid& g = *grid;
    if (column < 0 || row < 0 || column >= g.width || row >= g.height)
    {
        // A size too small for its sections: the level is kept but stays off the grid.
        logPrint(LogError, "Level %d at column %d, row %d lies outside the %d x %d grid of %s\n", placed->index,
                 column, row, g.width, g.height, name.c_str());
        return placed;
    }
    const size_t r = static_cast<size_t>(row);
    // Counts up to the furthest used row, gaps included: a level in row 4 makes it at least 5.
    g.rowCount = std::max(g.rowCount, row + 1);
    // The next free column to the left of the row's levels: -1 while the row is unused, -2 once
    // the grid's left side is reached, which is final. A level at column 5 gives 4, one at column
    // 4 then gives 3, one at column 7 changes nothing, and one at column 0 gives -2.
    int32_t& leftFree = g.rowLeftFree[r];
    if (leftFree != -2 && (leftFree == -1 || leftFree >= column))
        leftFree = column - 1 < 0 ? -2 : column - 1;
    // The mirror image on the right: on a grid 10 wide, a level at column 8 gives 9 and one at
    // column 9 gives -2.
    int32_t& rightFree = g.rowRightFree[r];
    if (rightFree != -2 && (rightFree == -1 || rightFree <= column))
        rightFree = column + 1 >= g.width ? -2 : column + 1;
    if (onMainPath)
    {
        // -1 means no main path yet, so the first level sets both ends and later ones can only
        // widen them. Side levels leave them alone, and a row with nothing but side levels keeps
        // -1.
        if (g.rowMainPathLeft[r] == -1 || g.rowMainPathLeft[r] > column)
            g.rowMainPathLeft[r] = column;
        if (g.rowMainPathRight[r] == -1 || g.rowMainPathRight[r] < column)
            g.rowMainPathRight[r] = column;
    }
    // Cells are stored row by row: on a grid 10 wide, column 3 of row 2 is cell 23. A level placed
    // on a taken cell replaces the earlier one here, while both stay in the list.
    g.cells[static_cast<size_t>(column) + r * static_cast<size_t>(g.width)] = placed;
    return placed;
}

std::string World::getLevelDisplayName(int32_t index) const
{
    Level* level = getLevel(index);
    return level ? level->getDisplayName() : std::string();
}

// ---------------------------------------------------------------------------------------------
// The generation grid

void World::createGenerationGrid()
{
    grid = std::make_unique<GenerationGrid>();
    // Negative sizes become 0. With either side at 0 there are no cells, and placeLevelInGrid()
    // leaves its levels off the grid.
    grid->width = std::max(getGridWidth(), 0);
    grid->height = std::max(getGridHeight(), 0);
    grid->cells.assign(static_cast<size_t>(grid->width) * static_cast<size_t>(grid->height), nullptr);
    const size_t rows = static_cast<size_t>(grid->height);
    // -1 marks a row as unused, since 0 is a real column.
    grid->rowLeftFree.assign(rows, -1);
    grid->rowRightFree.assign(rows, -1);
    grid->rowMainPathLeft.assign(rows, -1);
    grid->rowMainPathRight.assign(rows, -1);
}

Level* World::getGridLevel(int32_t column, int32_t row) const
{
    // Column and row are tested separately, because a column past the width would otherwise land
    // in a cell of the next row.
    if (!grid || column < 0 || row < 0 || column >= grid->width || row >= grid->height)
        return nullptr;
    return grid->cells[static_cast<size_t>(column) + static_cast<size_t>(row) * static_cast<size_t>(grid->width)];
}

// Rows outside the grid (a section taller than its size allows) read as full: no free column
// beside them and no main path.
int32_t World::rowLeftFreeColumn(int32_t row) const
{
    if (!grid || row < 0 || row >= grid->height)
        return -2;
    const int32_t value = grid->rowLeftFree[static_cast<size_t>(row)];
    // An unused row offers its middle: on a grid 11 wide that is column 5. A full side passes its
    // -2 on.
    return value == -1 ? grid->width / 2 : value;
}

int32_t World::rowRightFreeColumn(int32_t row) const
{
    if (!grid || row < 0 || row >= grid->height)
        return -2;
    const int32_t value = grid->rowRightFree[static_cast<size_t>(row)];
    // The same middle column as on the left, so both sides of an unused row agree.
    return value == -1 ? grid->width / 2 : value;
}

int32_t World::rowMainPathLeft(int32_t row) const
{
    if (!grid || row < 0 || row >= grid->height)
        return -1;
    return grid->rowMainPathLeft[static_cast<size_t>(row)];
}

int32_t World::rowMainPathRight(int32_t row) const
{
    if (!grid || row < 0 || row >= grid->height)
        return -1;
    return grid->rowMainPathRight[static_cast<size_t>(row)];
}

int32_t World::getGridRowCount() const
{
    return grid ? grid->rowCount : 0;
}

// Null until a size is chosen and again after reset(). The pointer leads into worldSizes, so it
// must not be kept while that list changes.
const WorldSizeRecord* World::currentSize() const
{
    return worldSizeIndex >= 0 && worldSizeIndex < static_cast<int32_t>(worldSizes.size())
               ? &worldSizes[static_cast<size_t>(worldSizeIndex)]
               : nullptr;
}

int32_t World::getGridWidth() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->width : 0;
}

int32_t World::getGridHeight() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->height : 0;
}

int32_t World::getSectionLevelDepth() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->sectionLevelDepth : 0;
}

// Without a size this gives 1, which leaves a product unchanged, whereas getSectionMinLevelsMult()
// gives 0, which brings it to zero.
float World::getDepthMult() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->depthMult : 1.0f;
}

float World::getSectionMinLevelsMult() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->sectionMinLevelsMult : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Identity and the lower layers' questions

void World::setName(const std::string& newName)
{
    name = newName;
    // The name is copied into a user variable, so a rename has to go through this method to keep
    // the two equal.
    if (g_userVarSystem)
        g_userVarSystem->setString("WorldName", newName);
}

int32_t World::getNeighborLevel(int32_t level, int32_t direction) const
{
    const Level* found = getLevel(level);
    return found ? found->getNeighbor(direction) : -1;
}

LevelGridPosition World::getLevelGridPosition(int32_t level) const
{
    const Level* found = getLevel(level);
    // An unknown level gets the default position instead of an error.
    if (!found)
        return {};
    return {found->gridColumn, found->gridRow, found->depth};
}

bool World::isSecretLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    return found && found->area && found->area->secretLevel;
}

void World::setLevelMonsterLevel(int32_t level, int32_t monsterLevel)
{
    // Takes the whole number through the exact setter, while the galaxy branch of
    // assignMonsterLevels() passes a computed fraction to setMonsterLevel().
    if (Level* found = getLevel(level))
        found->setMonsterLevelExact(monsterLevel);
}

int32_t World::getParentLevel(int32_t level) const
{
    const Level* found = getLevel(level);
    if (!found)
        return -1;
    // The parent is not stored but found from the links: the first one marked as a down link wins,
    // in link order, and a level without one gives -1.
    for (int32_t index = 0; index < found->getLinkCount(); ++index)
        if (const LevelLink* link = found->getLink(index); link && link->isDownLink)
            return link->target;
    return -1;
}

Vector2 World::getAreaStartPosition(int32_t level, std::string_view suffix) const
{
    const Level* found = getLevel(level);
    // A default vector stands for an unknown level or one without an area, so the caller cannot
    // tell it from a real start at that place.
    if (!found || !found->area)
        return {};
    return found->area->getStartPosition(std::string(suffix));
}

