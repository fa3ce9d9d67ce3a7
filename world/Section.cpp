/*
 * Lays out one section of the world as rows of grid levels and hangs dungeons and neighbouring
 * areas on them. load reads the settings and area definitions; generate then draws the main path
 * row by row, adds side rectangles up to a minimum count and fills the holes left between.
 * Rectangles go through placeLevels, which advances lastRow and levelCount, the state that the
 * later steps read to find room and to know when to stop. assignMonsterLevels and placeGates work
 * on the finished layout, so they come after generate.
 */
#include "world/Section.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
// Draws made in this file come from this one stream, so their order shapes the layout: one draw
// more or less shifts the results of those after it.
constexpr int32_t sectionGenerationStream = 1;
// Picks in a row that add no level (areas of no width or height, a world at its level limit)
// before a loop that waits for levels gives up; data that places levels never comes near it.
constexpr int32_t maxIdlePicks = 64;

// Without a random system the roll is 0, which makes pickArea take the first eligible area with a
// positive chance.
float sectionNextFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(sectionGenerationStream) : 0.0f;
}

int32_t randomIntRange(int32_t low, int32_t high)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(low, high, sectionGenerationStream) : low;
}

}

Section::Section(World& owner) : world(owner) {}

Section::~Section() = default;

// ---------------------------------------------------------------------------------------------
// Loading and areas

void Section::load(int32_t mask, const DatabaseEntry& entry)
{
    // Set before the areas are made, because createArea tests each area's requirement against this
    // mask.
    mapMask = mask;
    lockedSize = entry.getInt("LockedSize");
    baseSize = entry.getInt("BaseSize");
    monsterLevelsFromDepth = entry.getFloat("MonsterLevelsFromDepth", 0.0f);
    monsterLevelsFromWidth = entry.getFloat("MonsterLevelsFromWidth", 0.0f);
    monsterLevelsFromLength = entry.getFloat("MonsterLevelsFromLength", 0.0f);
    // Null when the key is empty, unknown or ruled out by the mask; generate then leaves the start
    // rows out.
    startArea = createArea(entry.getString("StartArea"));
    if (startArea)
        startArea->startOrEnd = true;
    endArea = createArea(entry.getString("EndArea"));
    if (endArea)
        endArea->startOrEnd = true;

    std::vector<std::string> names;
    entry.getStringList("Area", names, true, false);
    for (const std::string& areaName : names)
        if (AreaDefinition* area = createArea(areaName))
            areas.push_back(area);
    // Falls only when areas are unique, one for each pick; at zero it ends the hole filling in
    // generate.
    usableAreaCount = static_cast<int32_t>(areas.size());
    entry.getStringList("Dungeon", names, true, false);
    for (const std::string& areaName : names)
        if (AreaDefinition* area = createArea(areaName))
            dungeonAreas.push_back(area);
    usableDungeonCount = static_cast<int32_t>(dungeonAreas.size());

    minLevels = entry.getInt("MinLevels");
    needExtraStartArea = entry.getInt("NeedExtraStartArea") != 0;
    uniqueAreas = entry.getInt("UniqueAreas") != 0;
}

// Makes a new definition on each call, even for a name used before, so used flags and level lists
// are not shared between calls. ownedAreas keeps the objects; the plain pointers handed out stay
// valid as that vector grows, since only the owning pointers move.
AreaDefinition* Section::createArea(const std::string& areaName)
{
    if (areaName.empty() || !g_database)
        return nullptr;
    DatabaseEntry* entry = g_database->findEntry(areaName);
    if (!entry)
        return nullptr;
    const int32_t requirement = entry->getInt("MapRequirement");
    if (requirement != 0)
    {
        // Bit n - 1 of the mask allows requirement n; no bit allows a requirement beyond the mask.
        if (requirement < 1 || requirement > 32)
            return nullptr;
        // For example, mask 5 has bits 0 and 2 set, so it allows requirements 1 and 3 and refuses
        // 2.
        if ((static_cast<uint32_t>(mapMask) >> (requirement - 1) & 1u) == 0)
            return nullptr;
    }
    auto area = std::make_unique<AreaDefinition>();
    area->load(entry);
    area->section = this;
    ownedAreas.push_back(std::move(area));
    return ownedAreas.back().get();
}

// Weighted pick by spawnChance. With chances 1 and 3 the total is 4; a roll of 0.5 gives a target
// of 2, the running sum goes 1, then 4, and the second area wins. Null when no eligible area has a
// chance above zero.
AreaDefinition* Section::pickArea(bool dungeon)
{
    const std::vector<AreaDefinition*>& list = dungeon ? dungeonAreas : areas;
    auto eligible = [this](const AreaDefinition* area) { return !(uniqueAreas && area->used); };
    float total = 0.0f;
    for (const AreaDefinition* area : list)
        if (eligible(area))
            total += area->spawnChance;
    const float target = sectionNextFloat() * total;
    float running = 0.0f;
    for (AreaDefinition* area : list)
    {
        if (!eligible(area))
            continue;
        running += area->spawnChance;
        // Strictly greater, so that an area with chance 0 is not picked even when the target is 0.
        if (running > target)
        {
            // Marked at the pick, not at placement: under uniqueAreas an area is spent even if
            // none of its levels finds a place.
            area->used = true;
            if (uniqueAreas)
                --(dungeon ? usableDungeonCount : usableAreaCount);
            return area;
        }
    }
    return nullptr;
}

std::unique_ptr<Level> Section::makeLevel(AreaDefinition* area, int32_t column, int32_t row, int32_t depth)
{
    auto level = std::make_unique<Level>();
    // The index is the world's level count at this moment, so a level has to be handed to the
    // world before the next one is made, or both would carry the same number.
    level->index = world.getLevelCount();
    level->gridColumn = column;
    level->gridRow = row;
    level->area = area;
    level->section = this;
    level->depth = depth;
    return level;
}

// ---------------------------------------------------------------------------------------------
// Layout

void Section::generate()
{
    // The section starts on the row after those already in the grid. lastRow one below firstRow
    // means no rows yet; for the first section that is -1, the value startColumn tests for.
    firstRow = world.getGridRowCount();
    lastRow = firstRow - 1;
    int32_t column = 0;
    int32_t row = 0;

    int32_t startHeight = 0;
    if (startArea)
    {
        int32_t width = 0;
        startArea->randomSize(width, startHeight);
        startColumn(width, column, row);
        placeLevels(row, startHeight, startArea, width, column, true);
    }
    // The end area's size is drawn before the main path so that its rows can be held back, though
    // it is placed last.
    int32_t endWidth = 0;
    int32_t endHeight = 0;
    if (endArea)
        endArea->randomSize(endWidth, endHeight);

    // The main path, down to the rows the end area needs.
    int32_t remaining = world.getSectionLevelDepth() - endHeight - startHeight;
    for (int32_t idle = 0; remaining >= 1 && idle < maxIdlePicks;)
    {
        AreaDefinition* area = pickArea(false);
        if (!area)
            break;
        area->mainPath = true;
        int32_t width = 0;
        int32_t depth = 0;
        area->randomSize(width, depth);
        // The last area is cut to the rows left: with 2 remaining, an area of 3 rows gets 2.
        depth = std::min(depth, remaining);
        startColumn(width, column, row);
        placeLevels(row, depth, area, width, column, true);
        remaining -= depth;
        // A pick of no rows leaves remaining unchanged, so it counts as idle; without that count
        // such picks could keep the loop running for good.
        idle = depth >= 1 ? 0 : idle + 1;
    }
    if (endArea)
    {
        startColumn(endWidth, column, row);
        placeLevels(row, endHeight, endArea, endWidth, column, true);
    }

    // Side rectangles until the section holds its minimum.
    const int32_t wanted = ceilToInt(world.getSectionMinLevelsMult() * static_cast<float>(minLevels));
    bool extraStartPlaced = false;
    for (int32_t idle = 0; levelCount < wanted && idle < maxIdlePicks;)
    {
        AreaDefinition* area = pickArea(false);
        if (!area)
            break;
        area->mainPath = false;
        int32_t width = 0;
        int32_t height = 0;
        area->randomSize(width, height);
        const int32_t before = levelCount;
        // One try for each section: the flag is set before the fit test, so a refused spot is not
        // tried again and later picks go to findSideSpot.
        if (needExtraStartArea && !extraStartPlaced)
        {
            const bool left = sectionNextFloat() < 0.5f;
            row = firstRow;
            column = left ? world.rowLeftFreeColumn(firstRow) : world.rowRightFreeColumn(firstRow);
            extraStartPlaced = true;
            // Only where it fits: at a free column of -2, or wider than the gap, it would leave
            // the grid or cover the main path.
            if (canPlace(row, height, column, width))
                placeLevels(row, height, area, width, column, false);
        }
        else
        {
            // A drawn size that fits nowhere ends the loop, so the minimum is a goal and the
            // section may end with fewer levels.
            if (!findSideSpot(width, height, column, row))
                break;
            placeLevels(row, height, area, width, column, false);
        }
        idle = levelCount > before ? 0 : idle + 1;
    }

    // Holes left between the side rectangles and the main path.
    int32_t holes = countEnclosedFreeCells();
    if (holes == 0)
        return;
    while (usableAreaCount > 0)
    {
        AreaDefinition* area = pickArea(false);
        if (!area)
            return;
        area->mainPath = false;
        int32_t width = 0;
        int32_t height = 0;
        // The hole sets the size here, not the area's own range: findFreeSpot returns the
        // rectangle grown from the first enclosed cell.
        if (!findFreeSpot(width, height, column, row))
            return;
        placeLevels(row, height, area, width, column, false);
        // growRect gives at least one cell, so holes falls on every round and the loop ends even
        // if the world accepts no more levels.
        holes -= width * height;
        if (holes <= 0)
            return;
    }
}

// Fills the rectangle row by row, skipping cells for which the world returns no level. Only the
// last level placed is extended and may get a dungeon, so a rectangle grows at most one set of
// side areas from here, whatever its size.
void Section::placeLevels(int32_t firstPlacedRow, int32_t rowCount, AreaDefinition* area, int32_t width,
                          int32_t firstColumn, bool onMainPath)
{
    Level* last = nullptr;
    for (int32_t r = firstPlacedRow; r < firstPlacedRow + rowCount; ++r)
    {
        for (int32_t c = firstColumn; c < firstColumn + width; ++c)
        {
            Level* placed = world.placeLevelInGrid(c, r, makeLevel(area, c, r, 0), onMainPath, false);
            if (!placed)
                continue;
            area->addLevel(placed);
            area->used = true;
            ++levelCount;
            last = placed;
        }
        // Advances for each row walked, even if no cell in it was filled; startColumn puts the
        // next main path piece on the row after it.
        lastRow = std::max(lastRow, r);
    }
    if (last)
    {
        extendFromLevel(*last);
        maybeAddDungeon(*last);
    }
}

// Picks a first column so that the new piece shares at least one column with the main path in the
// row before. If that path spans columns 8 to 10 and the width is 4, the range is 5 to 10: at 5
// the piece covers 5 to 8, at 10 it covers 10 to 13. The row before may belong to the previous
// section, which joins the two.
void Section::startColumn(int32_t width, int32_t& column, int32_t& row)
{
    const int32_t gridWidth = world.getGridWidth();
    // Only the very first piece of the world has no row before it; it is placed around the middle
    // column.
    const int32_t left = lastRow == -1 ? gridWidth / 2 : world.rowMainPathLeft(lastRow);
    const int32_t right = lastRow == -1 ? gridWidth / 2 : world.rowMainPathRight(lastRow);
    const int32_t low = std::max(0, left - width + 1);
    int32_t high = right;
    // Keeps the right end inside the grid: in a grid of 20 columns, width 4 and a path ending at
    // 18 would reach column 21, so the highest first column becomes 16.
    if (right + width - 1 >= gridWidth)
        high = gridWidth - width;
    column = randomIntRange(low, high);
    row = lastRow + 1;
}

// Collects at most one spot on each side of each row, the fitting one nearest the main path, then
// picks among them with equal chance. The outputs are written only on success.
bool Section::findSideSpot(int32_t width, int32_t height, int32_t& column, int32_t& row)
{
    std::vector<std::pair<int32_t, int32_t>> candidates;
    for (int32_t i = firstRow; i <= lastRow - height + 1; ++i)
    {
        const int32_t leftFree = world.rowLeftFreeColumn(i);
        const int32_t rightFree = world.rowRightFreeColumn(i);
        // j is the rectangle's right end, moving away from the path: with the path starting at 8
        // and width 3, the first try covers columns 5 to 7. A free column of -2 needs no test on
        // this side, since canPlace refuses negative columns.
        for (int32_t j = world.rowMainPathLeft(i) - 1; j >= leftFree; --j)
        {
            if (canPlace(i, height, j - width + 1, width))
            {
                candidates.emplace_back(j - width + 1, i);
                break;
            }
        }
        if (rightFree == -2)
            continue;
        for (int32_t k = world.rowMainPathRight(i) + 1; k <= rightFree; ++k)
        {
            if (canPlace(i, height, k, width))
            {
                candidates.emplace_back(k, i);
                break;
            }
        }
    }
    if (candidates.empty() || !g_randomSystem)
        return false;
    const int32_t pick = g_randomSystem->randomInt(static_cast<int32_t>(candidates.size()), sectionGenerationStream);
    column = candidates[static_cast<size_t>(pick)].first;
    row = candidates[static_cast<size_t>(pick)].second;
    return true;
}

// Whether each cell of the rectangle is empty, in the grid and within the rows the section already
// has. A rectangle of no width or height passes, as it has no cell to refuse.
bool Section::canPlace(int32_t firstPlacedRow, int32_t height, int32_t firstColumn, int32_t width) const
{
    const int32_t gridWidth = world.getGridWidth();
    const int32_t gridHeight = world.getGridHeight();
    for (int32_t r = firstPlacedRow; r < firstPlacedRow + height; ++r)
    {
        for (int32_t c = firstColumn; c < firstColumn + width; ++c)
        {
            if (c < 0 || c >= gridWidth || r < firstRow || r > lastRow || r >= gridHeight)
                return false;
            if (world.getGridLevel(c, r))
                return false;
        }
    }
    return true;
}

// Whether an empty cell lies strictly between a row's outer free column and its main path. With
// free columns 2 and 15 and a path from 8 to 10, that is 3 to 7 and 11 to 14; the free columns
// themselves stay outside.
bool Section::isEnclosed(int32_t column, int32_t row) const
{
    if (column < 0 || row < 0 || column >= world.getGridWidth() || row >= world.getGridHeight())
        return false;
    if (world.getGridLevel(column, row))
        return false;
    const int32_t leftFree = world.rowLeftFreeColumn(row);
    const int32_t rightFree = world.rowRightFreeColumn(row);
    return (leftFree < column && column < world.rowMainPathLeft(row)) ||
           (world.rowMainPathRight(row) < column && column < rightFree);
}

int32_t Section::countEnclosedFreeCells() const
{
    int32_t count = 0;
    // The first column tried can be -1, which isEnclosed turns down.
    for (int32_t i = firstRow; i <= lastRow; ++i)
        for (int32_t a = world.rowLeftFreeColumn(i) + 1; a <= world.rowRightFreeColumn(i) - 1; ++a)
            if (isEnclosed(a, i))
                ++count;
    return count;
}

// Takes the first enclosed cell in row order, leftmost first, as the corner and lets growRect size
// the rectangle. When there is none, the outputs keep their old values.
bool Section::findFreeSpot(int32_t& width, int32_t& height, int32_t& column, int32_t& row) const
{
    for (int32_t i = firstRow; i <= lastRow; ++i)
    {
        for (int32_t a = world.rowLeftFreeColumn(i) + 1; a <= world.rowRightFreeColumn(i) - 1; ++a)
        {
            if (!isEnclosed(a, i))
                continue;
            column = a;
            row = i;
            growRect(column, row, width, height);
            return true;
        }
    }
    return false;
}

// Stricter than canPlace: each cell has to be enclosed, not just empty, so that filling a hole
// does not spill past the row's outer edge.
bool Section::canFillRect(int32_t firstFilledRow, int32_t height, int32_t firstColumn, int32_t width) const
{
    for (int32_t r = firstFilledRow; r < firstFilledRow + height; ++r)
    {
        if (r < firstRow || r > lastRow || r >= world.getGridHeight())
            return false;
        for (int32_t c = firstColumn; c < firstColumn + width; ++c)
            if (!isEnclosed(c, r))
                return false;
    }
    return true;
}

// Grows in turn by one column and one row until neither fits. A hole 3 wide and 2 high goes from 1
// x 1 to 2 x 1, 2 x 2 and 3 x 2. The start cell is not tested, so the caller has to pass an
// enclosed one.
void Section::growRect(int32_t column, int32_t row, int32_t& width, int32_t& height) const
{
    width = 1;
    height = 1;
    for (bool grew = true; grew;)
    {
        grew = false;
        if (canFillRect(row, height, column, width + 1))
        {
            ++width;
            grew = true;
        }
        if (canFillRect(row, height + 1, column, width))
        {
            ++height;
            grew = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Dungeons and neighbours

void Section::extendFromLevel(Level& level)
{
    AreaDefinition* area = level.area;
    if (!area)
        return;
    if (!area->areaDown.empty())
    {
        if (AreaDefinition* below = createArea(area->areaDown))
        {
            const int32_t count = randomIntRange(below->minDepth, below->maxDepth);
            Level* parent = &level;
            for (int32_t k = 0; k < count; ++k)
            {
                // Each level hangs from the one before: below a level of depth 0, three levels get
                // depths 1, 2 and 3. They keep the grid cell of the level above ground.
                Level* child = world.addDungeonLevel(
                    parent, this, makeLevel(below, level.gridColumn, level.gridRow, parent->depth + 1));
                if (!child)
                    break;
                below->addLevel(child);
                below->used = true;
                parent = child;
            }
        }
    }
    addNeighborArea(1, 0, area->areaNorth, level);
    addNeighborArea(-1, 0, area->areaSouth, level);
    addNeighborArea(0, -1, area->areaWest, level);
    addNeighborArea(0, 1, area->areaEast, level);
}

void Section::addNeighborArea(int32_t rowOffset, int32_t columnOffset, const std::string& areaName, Level& level)
{
    if (areaName.empty() || (rowOffset == 0 && columnOffset == 0))
        return;
    // Widened to 64 bits so that the sum cannot overflow before the range test.
    const int64_t column = static_cast<int64_t>(level.gridColumn) + columnOffset;
    const int64_t row = static_cast<int64_t>(level.gridRow) + rowOffset;
    if (column < 0 || row < 0 || column >= world.getGridWidth() || row >= world.getGridHeight())
        return;
    AreaDefinition* area = createArea(areaName);
    if (!area)
        return;
    Level* placed =
        world.appendLevel(makeLevel(area, static_cast<int32_t>(column), static_cast<int32_t>(row), 0));
    if (!placed)
        return;
    world.connectLevels(&level, placed, 2);
    area->addLevel(placed);
    area->used = true;
    // Neighbours count towards the section's minimum like levels placed in the grid.
    ++levelCount;
    extendFromLevel(*placed);
    maybeAddDungeon(*placed);
}

void Section::maybeAddDungeon(Level& level)
{
    // Drawn before the tests, so each call uses exactly one roll here, whether or not the level
    // can have a dungeon.
    const float roll = sectionNextFloat();
    if (!level.area || !(roll < level.area->dungeonChance))
        return;
    AreaDefinition* dungeon = pickArea(true);
    if (!dungeon)
        return;
    const int32_t depth = randomIntRange(dungeon->minDepth, dungeon->maxDepth);
    // Rounded up: a depth of 3 with a multiplier of 1.5 gives 4.5, so 5 levels.
    const int32_t count = ceilToInt(world.getDepthMult() * static_cast<float>(depth));
    Level* parent = &level;
    Level* last = nullptr;
    for (int32_t k = 0; k < count; ++k)
    {
        // Dungeon levels have no grid cell. At (-1, -1) a step to any side leaves one coordinate
        // negative, so addNeighborArea adds nothing to them and only an area below can extend
        // them.
        Level* child = world.addDungeonLevel(parent, this, makeLevel(dungeon, -1, -1, parent->depth + 1));
        if (!child)
            break;
        dungeon->addLevel(child);
        dungeon->used = true;
        parent = child;
        last = child;
    }
    // The chain's last level is extended a second time, after the extension it had when added.
    if (last)
        extendFromLevel(*last);
}

// ---------------------------------------------------------------------------------------------
// After the layout

void Section::assignMonsterLevels(int32_t baseLevel)
{
    baseMonsterLevel = baseLevel;
    maxMonsterLevel = baseLevel;
    const int32_t depth = world.getSectionLevelDepth();
    const int32_t gridWidth = world.getGridWidth();
    for (int32_t i = firstRow; i <= lastRow; ++i)
    {
        const int32_t leftFree = world.rowLeftFreeColumn(i);
        const int32_t rightFree = world.rowRightFreeColumn(i);
        // A free column of -2 makes the scan run to the grid's edge on that side; otherwise it
        // stops just short of the free column.
        const int32_t from = leftFree == -2 ? 0 : leftFree + 1;
        const int32_t to = rightFree == -2 ? gridWidth - 1 : rightFree - 1;
        for (int32_t a = std::max(from, 0); a <= to; ++a)
        {
            Level* level = world.getGridLevel(a, i);
            if (!level)
                continue;
            const float acrossTerm = monsterLevelsFromWidth * static_cast<float>(std::abs(a - gridWidth / 2));
            const float lengthTerm =
                (monsterLevelsFromLength / static_cast<float>(depth)) * static_cast<float>(i - firstRow);
            const float value = acrossTerm + static_cast<float>(baseLevel) + lengthTerm;
            level->setMonsterLevel(value);
            spreadMonsterLevel(*level, value, -1);
            // Only grid levels raise the maximum; the values spread along links are not counted.
            maxMonsterLevel = std::max(maxMonsterLevel, truncateToInt(value));
        }
    }
}

// Carries a level's value along its links, without turning back to the level it came from. A
// fromLevel of -1 marks the start.
void Section::spreadMonsterLevel(Level& level, float monsterLevel, int32_t fromLevel)
{
    if (world.addsStarLanes())
        return;
    for (size_t k = 0; k < level.links.size(); ++k)
    {
        const int32_t targetIndex = level.links[k].target;
        Level* target = targetIndex == fromLevel ? nullptr : world.getLevel(targetIndex);
        if (!target)
            continue;
        // The first step adds nothing: from a grid level of 14 with 0.5 per step, the linked
        // levels get 14, the next ones 14.5, then 15.
        const float value = monsterLevel + (fromLevel != -1 ? monsterLevelsFromDepth : 0.0f);
        target->setMonsterLevel(value);
        spreadMonsterLevel(*target, value, level.index);
    }
}

// Covers the listed areas, the start and the end; dungeon areas and those made for neighbours or
// levels below get no gate here.
void Section::placeGates()
{
    for (const AreaDefinition* area : areas)
        area->placeGateInRandomLevel();
    if (startArea)
        startArea->placeGateInRandomLevel();
    if (endArea)
        endArea->placeGateInRandomLevel();
}
