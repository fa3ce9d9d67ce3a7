// A Section is one band of rows of the generated sector, read from a "Section" entry of the world:
// a main path of areas from its start area to its end area, rectangles of side areas beside it,
// holes filled, and dungeon chains and neighbouring areas hanging from the last level of each
// rectangle. It lays its levels out on the World's generation grid, drawing every random value
// from stream 1 in a fixed order, and later spreads monster levels along its rows and links and
// places its areas' gates. The World creates, owns and deletes its sections; the area definitions
// a section makes are its own and outlive the levels that point to them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AreaDefinition;
class DatabaseEntry;
class Level;
class World;

class Section
{
public:
    explicit Section(World& world);
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

    // Reads the section's keys and makes its areas (those the map mask allows).
    void load(int32_t mapMask, const DatabaseEntry& entry);
    // A new area loaded from the entry of that name, belonging to this section; null for an empty
    // name, a name without entry, or an area whose MapRequirement the map mask does not allow.
    // The section keeps it.
    AreaDefinition* createArea(const std::string& name);
    AreaDefinition* pickArea(bool dungeon);

    // Lays the section out: start, main path, end, side rectangles, holes.
    void generate();
    // The levels of one rectangle; the last one made gets its chains and neighbours.
    void placeLevels(int32_t firstRow, int32_t rowCount, AreaDefinition* area, int32_t width, int32_t firstColumn,
                     bool onMainPath);
    // Where the next main-path rectangle of a width starts: a column sharing one with the previous
    // row's main path, on the next row.
    void startColumn(int32_t width, int32_t& column, int32_t& row);
    bool findSideSpot(int32_t width, int32_t height, int32_t& column, int32_t& row);
    bool canPlace(int32_t firstRow, int32_t height, int32_t firstColumn, int32_t width) const;
    int32_t countEnclosedFreeCells() const;
    bool findFreeSpot(int32_t& width, int32_t& height, int32_t& column, int32_t& row) const;
    bool canFillRect(int32_t firstRow, int32_t height, int32_t firstColumn, int32_t width) const;
    void growRect(int32_t column, int32_t row, int32_t& width, int32_t& height) const;
    // Dungeons and neighbours around a level.
    void extendFromLevel(Level& level);
    void addNeighborArea(int32_t rowOffset, int32_t columnOffset, const std::string& areaName, Level& level);
    void maybeAddDungeon(Level& level);

    // After the layout.
    void assignMonsterLevels(int32_t baseLevel);
    void spreadMonsterLevel(Level& level, float monsterLevel, int32_t fromLevel);
    void placeGates();

    // The section's record, in the order it is kept.
    int32_t lockedSize = 0;   // "LockedSize", kept for the rules
    int32_t baseSize = 0;     // "BaseSize", kept for the rules
    int32_t levelCount = 0;   // levels of its rectangles and neighbour areas
    int32_t firstRow = -1;
    int32_t lastRow = -1;     // firstRow - 1 while no row is used
    AreaDefinition* startArea = nullptr; // owned through ownedAreas
    AreaDefinition* endArea = nullptr;
    std::vector<AreaDefinition*> areas;         // "Area", owned through ownedAreas
    int32_t usableAreaCount = 0;
    std::vector<AreaDefinition*> dungeonAreas;  // "Dungeon", owned through ownedAreas
    int32_t usableDungeonCount = 0;
    float monsterLevelsFromDepth = 0.0f;
    float monsterLevelsFromWidth = 0.0f;
    float monsterLevelsFromLength = 0.0f;
    int32_t baseMonsterLevel = 0;
    int32_t maxMonsterLevel = 0;
    int32_t minLevels = 0;
    bool needExtraStartArea = false;
    int32_t mapMask = 0;
    bool uniqueAreas = false;

private:
    // The cell (column, row) lies inside an empty gap of a section row, beside its main path.
    bool isEnclosed(int32_t column, int32_t row) const;
    // A new level of this section made from an area, at a grid cell and depth.
    std::unique_ptr<Level> makeLevel(AreaDefinition* area, int32_t column, int32_t row, int32_t depth);

    World& world;
    // Every area the section made: its lists' and those made for dungeons below and neighbours
    // beside levels, which levels point to for the life of the section.
    std::vector<std::unique_ptr<AreaDefinition>> ownedAreas;
};
