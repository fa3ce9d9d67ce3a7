// What a world entry carries besides its levels: the sizes the world can be played in, the layout
// of the town in level 0 (gates, stashes, people), the covenants, modifiers and starting relations
// of a new game, and the secret areas from which the secret levels are made once the server has
// drawn the secret seed (stream 3).
#include "world/World.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/SettingsEnumerations.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"

#include <algorithm>

namespace
{
// Turns database entries into the world's size records and town layout, and hands out start-up
// lists and secret levels. The lookups answer a missing entry, size or slot with a fallback value
// or by leaving things as they were. Secret levels need a fixed order: areas are added first,
// which also builds up their total weight, then createSecretLevels restarts the shared stream from
// the secret seed and draws an area and a seed for each level in turn. An added, dropped or
// reordered draw changes the secret levels that follow it.
constexpr int32_t setupSharedStream = 3;
// The display name of the one secret area every world may hide.
constexpr const char* treasureName = "$$ZavozidaTreasure$$";

// The text holds only the two coordinates; the zone is fixed at 0 because the town is level 0.
WorldPosition townPosition(const std::string& text)
{
    const Vector2 point = parseVector2(text);
    return WorldPosition{0, point.x, point.y, true};
}
}

// ---------------------------------------------------------------------------------------------
// Sizes

void World::loadWorldSize(const std::string& entryName)
{
    // An entry that is not found adds no record, so an index into worldSizes counts only the sizes
    // that loaded.
    const DatabaseEntry* entry = g_database ? g_database->findEntry(entryName) : nullptr;
    if (!entry)
        return;
    WorldSizeRecord record;
    record.name = entry->getString("Name");
    record.sectionLevelDepth = entry->getInt("SectionLevelDepth");
    record.sectionMinLevelsMult = entry->getFloat("SectionMinLevelsMult", 0.0f);
    record.numSecretLevelsMult = entry->getFloat("NumSecretLevelsMult", 0.0f);
    record.width = entry->getInt("Width");
    record.height = entry->getInt("Height");
    record.depthMult = entry->getFloat("DepthMult", 0.0f);
    // A depth multiplier read as 0 becomes the neutral 1, so an entry cannot ask for 0. The quest
    // time multiplier is treated alike, while the section and secret level multipliers keep their
    // 0.
    if (record.depthMult == 0.0f)
        record.depthMult = 1.0f;
    record.entryId = entry->id();
    record.questTimeMult = entry->getFloat("QuestTimeMult", 0.0f);
    if (record.questTimeMult == 0.0f)
        record.questTimeMult = 1.0f;
    worldSizes.push_back(record);
}

// The match is exact, including case, and the first of two equal names wins. An unknown name
// leaves the earlier selection in place.
void World::selectWorldSizeByName(const std::string& sizeName)
{
    for (size_t i = 0; i < worldSizes.size(); ++i)
    {
        if (worldSizes[i].name == sizeName)
        {
            worldSizeIndex = static_cast<int32_t>(i);
            worldSizeId = worldSizes[i].entryId;
            return;
        }
    }
}

// The id is only used to find a name, which is then looked up among the loaded sizes, so
// loadWorldSize must have run for that entry. An id of -1 keeps the current selection.
void World::selectWorldSizeById(int32_t id)
{
    if (id == -1 || !g_database)
        return;
    if (const DatabaseEntry* entry = g_database->getEntryById(id))
        selectWorldSizeByName(entry->getString("Name"));
}

std::string World::getWorldSizeName() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->name : std::string();
}

// With no current size this gives 0, whereas getQuestTimeMult gives the neutral 1.
float World::getNumSecretLevelsMult() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->numSecretLevelsMult : 0.0f;
}

float World::getQuestTimeMult() const
{
    const WorldSizeRecord* size = currentSize();
    return size ? size->questTimeMult : 1.0f;
}

// ---------------------------------------------------------------------------------------------
// The town

void World::loadTownLayout()
{
    // The layout is read from the area of level 0, so that level must exist and have its area
    // first; otherwise the previous layout stays untouched.
    const Level* first = getLevel(0);
    const DatabaseEntry* entry = first && first->area ? first->area->entry : nullptr;
    if (!entry)
        return;
    std::vector<std::string> values;
    entry->getStringList("TownGatePosition", values, true, false);
    town.townGatePositions.clear();
    for (const std::string& value : values)
        town.townGatePositions.push_back(townPosition(value));
    town.playerGatePosition = townPosition(entry->getString("PlayerGatePosition"));
    town.playerStashPosition = townPosition(entry->getString("PlayerStashPosition"));
    town.sharedStashPosition = townPosition(entry->getString("SharedStashPosition"));
    town.townCenterPosition = townPosition(entry->getString("TownCenterPosition"));
    town.townFrontGatePosition = townPosition(entry->getString("TownFrontGatePosition"));
    town.faceNpcsTowardsTownCenter = entry->getInt("FaceNpcsTowardsTownCenter") != 0;
    entry->getStringList("NpcPosition", values, true, false);
    // Positions and directions are sized separately, each by its own list, so a slot can have a
    // position but no direction; getNpcDirection then answers 0.
    town.npcPositions.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        town.npcPositions[i] = townPosition(values[i]);
    entry->getStringList("NpcDirection", values, true, false);
    town.npcDirections.resize(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        town.npcDirections[i] = directionFromName(values[i]);
}

// An index outside the list falls back to the town centre: with two gates, index 2 gives the
// centre.
WorldPosition World::getTownGatePosition(int32_t i) const
{
    if (i < 0 || i >= static_cast<int32_t>(town.townGatePositions.size()))
        return town.townCenterPosition;
    return town.townGatePositions[static_cast<size_t>(i)];
}

bool World::hasNpcSlot(int32_t i) const
{
    return i >= 0 && i < static_cast<int32_t>(town.npcPositions.size()) &&
           town.npcPositions[static_cast<size_t>(i)].zone != -1;
}

// A missing slot is reported as zone -1, the same mark that hasNpcSlot tests for.
WorldPosition World::getNpcPosition(int32_t i) const
{
    if (i < 0 || i >= static_cast<int32_t>(town.npcPositions.size()))
        return WorldPosition{-1, 0.0f, 0.0f, true};
    return town.npcPositions[static_cast<size_t>(i)];
}

int32_t World::getNpcDirection(int32_t i) const
{
    if (i < 0 || i >= static_cast<int32_t>(town.npcDirections.size()))
        return 0;
    return town.npcDirections[static_cast<size_t>(i)];
}

// ---------------------------------------------------------------------------------------------
// Start-up lists

void World::getFixedCovenants(std::vector<std::string>& names, std::vector<int32_t>& planetCounts) const
{
    // Without a definition the caller's lists keep whatever they held.
    if (!definition)
        return;
    definition->getStringList("Covenant", names, true, false);
    definition->getIntList("CovenantStartingPlanets", planetCounts, true, false);
}

void World::getWorldModifierNames(std::vector<std::string>& names) const
{
    if (definition)
        definition->getStringList("Modifier", names, true, false);
}

void World::getStartingRelations(std::vector<std::string>& covenants1, std::vector<std::string>& covenants2,
                                 std::vector<float>& relations, std::vector<std::string>& treaties) const
{
    if (!definition)
        return;
    definition->getStringList("StartingRelationsCovenant1", covenants1, true, false);
    definition->getStringList("StartingRelationsCovenant2", covenants2, true, false);
    definition->getFloatList("StartingRelations", relations, true, false);
    definition->getStringList("StartingTreaty", treaties, true, false);
    const size_t count = covenants1.size();
    // The lists are parallel: index i of all four describes one relation. If the lengths differ,
    // say 3, 3, 2 and 3, the entries cannot be paired reliably, so all four are emptied.
    if (covenants2.size() != count || relations.size() != count || treaties.size() != count)
    {
        covenants1.clear();
        covenants2.clear();
        relations.clear();
        treaties.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Secret levels

void World::addSecretArea(const std::string& entryName)
{
    if (entryName.empty() || !g_database)
        return;
    DatabaseEntry* entry = g_database->findEntry(entryName);
    if (!entry)
        return;
    auto area = std::make_unique<AreaDefinition>();
    area->load(entry);
    // The sum must grow with the list, because pickSecretArea scales its draw by it.
    secretAreaWeight += area->spawnChance;
    secretAreas.push_back(std::move(area));
}

// A weighted draw: with chances 1 and 3 the total is 4, and a draw of 0.5 gives target 2, which
// passes the first running sum of 1 and falls below the second of 4, so the second area is picked.
// The strict comparison keeps an area of chance 0 from being picked.
AreaDefinition* World::pickSecretArea()
{
    const float target = (g_randomSystem ? g_randomSystem->nextFloat(setupSharedStream) : 0.0f) * secretAreaWeight;
    float running = 0.0f;
    for (const auto& area : secretAreas)
    {
        running += area->spawnChance;
        if (target < running)
            return area.get();
    }
    // Reached when there are no areas or their chances add up to 0; createSecretLevel turns this
    // null into no level.
    return nullptr;
}

// Compares without regard to case and returns the first match, or null if no such area was added.
AreaDefinition* World::findSecretArea(const std::string& displayName) const
{
    for (const auto& area : secretAreas)
        if (equalsNoCase(area->randomName(0), displayName))
            return area.get();
    return nullptr;
}

std::unique_ptr<Level> World::createSecretLevel(AreaDefinition* area)
{
    // Returning before the seed draw means a missing area uses up no seed from the stream.
    if (!area)
        return nullptr;
    auto level = std::make_unique<Level>();
    // The index is the current level count, so each level has to be appended before the next one
    // is created.
    level->index = getLevelCount();
    // Column and row -1 keep the level off the sector grid.
    level->gridColumn = -1;
    level->gridRow = -1;
    level->area = area;
    level->setMonsterLevel(static_cast<float>(highestMonsterLevel));
    const int32_t drawn = g_randomSystem ? static_cast<int32_t>(g_randomSystem->nextState(setupSharedStream)) : 0;
    if (drawn != level->seed)
    {
        // The star name is dropped together with the old seed, so a name never outlives the seed
        // it was kept with.
        level->seed = drawn;
        level->starName.clear();
    }
    return level;
}

void World::createSecretLevels()
{
    // Secret levels of an earlier secret seed go first, so the new ones take the same indices on
    // every peer.
    if (generated && getLevelCount() > generatedLevelCount)
        levels.resize(static_cast<size_t>(generatedLevelCount));
    // Restarting the stream makes the picks and seeds depend on secretSeed alone, not on earlier
    // draws.
    if (g_randomSystem)
        g_randomSystem->setState(setupSharedStream, secretSeed);
    firstSecretLevel = getLevelCount();
    for (int32_t i = 0; i < secretLevelCount; ++i)
        appendLevel(createSecretLevel(pickSecretArea()));
    // The end is taken before the treasure level, which therefore lies outside the range. With 40
    // levels and 3 secret ones appended, the range runs from 40 up to but not including 43, and
    // the treasure level gets index 43.
    secretLevelsEnd = getLevelCount();
    // Made last, so whether the treasure area exists does not shift the draws of the other secret
    // levels.
    appendLevel(createSecretLevel(findSecretArea(treasureName)));
}
