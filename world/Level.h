// A Level is one zone of the generated sector: a star system, a dungeon level below one, or a
// secret level. Its index in the World's level list is its identity everywhere (positions, links,
// messages, saves). What must survive while nobody looks at it (area, seed, neighbours, border
// kinds, links, monster level, name) lives here; its map, the LevelMap, exists only while the
// level has watchers: the first watcher requests the area file, the frame loop lays the map out
// from the area's blocks once the file is loaded (identically on server and client, from the
// level's seed on random stream 2), and the last watcher releases it. The World creates, owns
// and deletes levels. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/ResourceHandle.h"
#include "core/WorldPosition.h"
#include "world/SpawnTable.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AreaBlock;
class AreaDefinition;
class AreaResource;
class BackgroundElement;
class DatabaseEntry;
class MonsterArchetype;
class MonsterType;
class Section;
class World;

// One connection from a level to another: a gate, a star-lane end or stairs.
struct LevelLink
{
    WorldPosition position;      // where it lies in this level
    int32_t target = -1;         // the level it leads to
    int32_t reciprocalIndex = -1; // the matching link in the target's links
    bool isDownLink = false;     // this level's link to the dungeon level below it
    int32_t kind = 0;            // 2 between a level and its dungeon level; lanes carry their own
};

// A monster type a world event adds to a level for a while, under a key.
struct BoostedMonsterType
{
    float weight = 0.0f;
    MonsterType* type = nullptr; // not owned
    int32_t key = 0;
};

// The blended ground of one tile: a shader made of the ground shaders around it ("BT" and their
// handles), and per corner the opacity of each of those layers, so that unlike ground fades into
// the tile from its sides. Built on demand and cached in the tile's place.
struct TileBlend
{
    ResourceHandle shader; // the blended shader; -1 when the tile has no ground
    // Per corner (top-left, top-right, bottom-right, bottom-left), one opacity 0..255 per layer.
    std::array<std::vector<uint8_t>, 4> layers;
    bool ready = false;
};

// How the object on a tile stands: turned and scaled once, the first time the tile is asked.
struct TileObjectInstance
{
    int32_t facing = 0;  // eighths of a turn, 0..7
    float scale = 1.0f;
    float depthScale = 1.0f; // always 1
    bool initialised = false;
    float alpha = 1.0f;      // the renderer fades an object that stands in the player's way
};

// The map of a watched level: the block laid into each block cell and the state of the graphics
// and of the collision and sight grids. Owned by its Level.
struct LevelMap
{
    bool built = false;          // the block layout is built
    bool graphicsLoaded = false; // the area's shaders and models are held
    bool needsGraphics = true;   // cleared when the last graphics watcher leaves
    ResourceHandle areaResource; // the level's area file
    AreaResource* fixedArea = nullptr; // editor: shown instead of the area file; not owned
    int32_t fixedBlock = -1;           // editor: the one block shown
    bool showsFixedLayout = false;     // editor: fixedArea laid out over the whole level
    std::vector<int32_t> cells;        // block of each block cell, -1 empty
    std::vector<bool> reachable;       // block cells reachable from the start cell
    std::vector<int32_t> blockUseCounts; // placements of each block in this level
    int32_t watcherCount = 0;
    int32_t graphicsWatcherCount = 0;  // watchers with a negative id
    std::vector<TileBlend> tileBlends;  // per tile once a blend is asked; empty before
    std::vector<int8_t> tileMapObjects; // object shown on the map per tile, -1 none
    std::vector<TileObjectInstance> tileObjectInstances; // per tile once an object is asked
    std::vector<bool> collision;       // per grid cell: movement blocked
    std::vector<bool> sight;           // per grid cell: sight blocked
    std::vector<bool> collisionBuilt;  // per block cell: its collision and sight bits are built
    // Drawn behind the level, farthest first, and the full-screen layers (parallel lists).
    std::vector<std::unique_ptr<BackgroundElement>> backgrounds;
    std::vector<ResourceHandle> screenLayerShaders;
    std::vector<bool> screenLayerForeground;
    std::vector<float> screenLayerSizes;
    std::vector<float> screenLayerAlphas;
    std::vector<float> screenLayerScrollSpeeds;

    LevelMap();
    ~LevelMap();
    LevelMap(const LevelMap&) = delete;
    LevelMap& operator=(const LevelMap&) = delete;
};

class Level
{
public:
    // Sides of a block or of the level; the opposite of side s is 3 - s.
    static constexpr int32_t sideTop = 0;
    static constexpr int32_t sideLeft = 1;
    static constexpr int32_t sideRight = 2;
    static constexpr int32_t sideBottom = 3;
    // Border kinds of a side.
    static constexpr int32_t borderOpen = 0;     // open at one block of the side (borderOpenings)
    static constexpr int32_t borderClosed = 1;
    static constexpr int32_t borderNoWall = 2;   // joined to a level of the same area
    static constexpr int32_t borderUndecided = 3; // between two areas, closed unless opened

    Level();
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

    // Watchers and the map's life. A negative watcher id is a view that also needs graphics.
    void addWatcher(int32_t watcherId);
    void removeWatcher(int32_t watcherId);
    // Builds what is pending: the layout (waiting for the area file through the resource
    // manager, which lends the graphics context meanwhile), then the graphics when wanted.
    void build();
    // True when the frame loop has something to build: the layout, or wanted graphics.
    bool needsBuild() const;
    void loadGraphics();
    void releaseGraphics();
    bool isAreaResourceLoaded() const;
    LevelMap* getMap() const { return map.get(); }

    // Level editor: one block, or a whole area laid out, shown in place of the area file.
    void showAreaBlock(AreaResource* area, int32_t block);
    void showArea(AreaResource* area);

    // Layout from the area's blocks (LevelLayout.cpp).
    void buildLayout();
    void layOutBlocksInOrder(const AreaResource& area);
    void layOutBlocksRandomly(int32_t pass);
    using Frontier = std::deque<std::pair<int32_t, int32_t>>; // (column, row), either end
    bool tryExpandFrontier(int32_t column, int32_t row, const AreaResource& area, int32_t side, bool reachMode,
                           Frontier& frontier) const;
    std::array<int32_t, 4> requiredConnections(const AreaResource& area, int32_t column, int32_t row) const;
    int32_t cellConnection(const AreaResource& area, int32_t column, int32_t row, int32_t side) const;
    int32_t borderConnection(int32_t side, int32_t position) const;
    void clearCells();
    int32_t getCellBlock(int32_t cell) const;
    bool isCellReachable(int32_t cell) const;

    // Collision, sight and places (LevelCollision.cpp). Grid cells are the fine cells of the
    // collision and sight bits; a block cell's bits are filled the first time a query touches it.
    // Without a built map everything is solid.
    bool isSolidAtCell(int32_t gridX, int32_t gridY);
    bool blocksSightAtCell(int32_t gridX, int32_t gridY);
    void buildBlockCollision(int32_t cell, int32_t blockColumn, int32_t blockRow);
    // Empties every bit, for the editor after it changed blocks.
    void clearTileFlags();
    bool isCellInUsedArea(int32_t column, int32_t row) const;
    bool isCellEmpty(int32_t column, int32_t row) const;
    bool isCellReachable(int32_t column, int32_t row) const;
    // The block cell under a point in world units, with its column and row.
    int32_t blockCellOfPosition(float x, float y, int32_t& column, int32_t& row) const;
    // The block cell of a tile, with the tile's place inside the block.
    int32_t tileToBlock(int32_t tileX, int32_t tileY, int32_t& localX, int32_t& localY) const;
    // A place to put something: around the centre within the out-of-level distance, or anywhere
    // in the used blocks, never in another zone nor in an unreachable block (stream 1).
    WorldPosition randomPosition();
    // A place inside one block cell (stream 0).
    WorldPosition randomPositionInBlock(int32_t column, int32_t row);
    // Puts the level's gate 10 to 80 percent of the out-of-level distance from the centre.
    void chooseGatePosition();
    // Where the stairs down and up stand: the area's fixed places, or a random position.
    WorldPosition getDownGatePosition();
    WorldPosition getUpGatePosition();
    // Per-block rolls of the area for a block cell; 0 without a map.
    int32_t rollMonstersForCell(int32_t cell, bool force, float multiplier) const;
    int32_t rollChestsForCell(int32_t cell, float multiplier) const;
    bool isSpecialRoomCell(int32_t cell) const;
    // Builds a pending map first.
    bool isHouseCell(int32_t cell);

    // Ground tiles (LevelTiles.cpp). A tile query first builds what is pending.
    // The ground shader the block of the tile's cell gives it (a counted reference); none for an
    // empty cell or a tile outside the level.
    ResourceHandle getTileShader(int32_t tileX, int32_t tileY);
    // What the sector map shows for the tile: a solid tile's object or the area's map shader,
    // else the ground (with r_drawTiles) or the renderer's common texture 1.
    ResourceHandle getMapTileShader(int32_t tileX, int32_t tileY);
    // The object the tile's block places on the tile, its model and facing; -1 and a released
    // handle for none.
    int32_t getTileObject(int32_t tileX, int32_t tileY, ResourceHandle& model, int32_t& facing);
    // The object with its turn and scale, drawn on stream 0 the first time; instance is null
    // when the tile has no object.
    void getTileObjectInstance(int32_t tileX, int32_t tileY, ResourceHandle& model, TileObjectInstance*& instance);
    // The tile's blend, built first when not ready. Null without a map or outside the level.
    TileBlend* getTileBlend(int32_t tileX, int32_t tileY);
    void buildTileBlend(int32_t tileX, int32_t tileY, TileBlend& blend);
    // After the editor changed a tile: it and its neighbours blend again.
    void invalidateTileBlends(int32_t tileX, int32_t tileY);
    // After the ground detail changed: every blend goes and the area applies the detail again.
    void resetTileBlends();

    // Backgrounds and screen layers (LevelBackgrounds.cpp), drawn from stream 2 as the layout
    // left it, so every peer builds the same ones.
    void buildBackgrounds();
    void releaseBackgrounds();
    // A screen layer's values; false or 0 outside the lists.
    bool isScreenLayerForeground(int32_t index) const;
    float getScreenLayerSize(int32_t index) const;
    float getScreenLayerAlpha(int32_t index) const;
    float getScreenLayerScrollSpeed(int32_t index) const;

    // Monster types and spawn tables (LevelSpawns.cpp). Draws on stream 0 unless said otherwise.
    void loadSpawnTables();
    DatabaseEntry* pickChest();
    DatabaseEntry* pickTrap();
    DatabaseEntry* pickObject();
    DatabaseEntry* pickPlanet();
    DatabaseEntry* pickStar(); // stream 1
    MonsterType* drawCandidateMonsterType();
    void addMonsterType(MonsterType* type);
    MonsterType* pickMonsterType();
    bool hasMonsterType(const MonsterType* type) const;
    // A world event adds a type (with its relatives) for a while under a key, and takes every type
    // of that key away again.
    void boostMonsterType(MonsterType* type, float multiplier, int32_t key);
    void boostMonsterTypes(const MonsterArchetype* archetype, float multiplier, int32_t key);
    void addBoostedMonsterType(MonsterType* type, float multiplier, int32_t key);
    void removeBoostedMonsterTypes(int32_t key);
    DatabaseEntry* rollPlanetEnhancement();

    // Links and neighbours.
    void addLink(const WorldPosition& position, int32_t target, int32_t reciprocalIndex, bool isDownLink,
                 int32_t kind);
    int32_t getLinkCount() const { return static_cast<int32_t>(links.size()); }
    // Null outside the links.
    const LevelLink* getLink(int32_t index) const;
    bool hasLinkTo(int32_t levelIndex) const;
    int32_t getDownLevel() const;
    void setNeighbor(int32_t direction, const Level* level);
    int32_t getNeighbor(int32_t direction) const; // -1 outside 0..7
    // Joins the level, through the world, to levels two straight steps away; true when it joined.
    bool linkDiagonalNeighbors(World& world);
    Level* getRootLevel();
    int32_t getBorderKind(int32_t side) const;    // 1 (closed) outside 0..3
    void setBorderKind(int32_t side, int32_t kind);
    int32_t getBorderOpening(int32_t side) const; // -1 outside 0..3
    void setBorderOpening(int32_t side, int32_t position);

    // Monster level: rounded, at least 1, capped by the world's difficulty; the first call also
    // gathers the candidate monster types of that level and draws the area's number of them, each
    // with its relatives (stream 0).
    void setMonsterLevel(float level);
    void setMonsterLevelExact(int32_t level);

    // The name to show: a fixed or cached name, the star's generated name, or the area's random
    // name for the seed (as a translation token with the depth below the surface).
    std::string getDisplayName();

    // The level's record, in the order the world fills it.
    bool mapPending = false;              // the area file is requested and the layout waits
    std::array<int32_t, 8> neighbors;     // per NeighborDirection, -1 none
    std::array<int32_t, 4> borderKinds;   // per side, see the border kinds above
    std::array<int32_t, 4> borderOpenings; // per side, the block column or row of the opening
    int32_t seed = 0;                     // stream 2 starts from it at every layout; names too
    AreaDefinition* area = nullptr;       // not owned
    Section* section = nullptr;           // the section that made the level; not owned
    int32_t index = 0;                    // in the World's level list
    int32_t gridColumn = -1;              // on the section grid, -1 off it
    int32_t gridRow = -1;
    int32_t depth = 0;                    // dungeon depth below the grid level
    float mapX = 0.0f;                    // on the sector map
    float mapY = 0.0f;
    int32_t monsterLevel = 1;
    bool monsterTypesChosen = false;
    std::vector<MonsterType*> candidateMonsterTypes; // not owned
    std::vector<MonsterType*> monsterTypes;          // not owned
    float monsterTypesWeight = 0.0f;
    float boostedMonsterTypesWeight = 0.0f;
    std::vector<BoostedMonsterType> boostedMonsterTypes;
    bool hasGate = false;
    WorldPosition gatePosition;           // zone -1 until chosen
    std::vector<LevelLink> links;         // in creation order
    bool isDungeon = false;
    Level* parent = nullptr;              // the level above a dungeon level; not owned
    std::string name;                     // fixed or cached display name
    Color daySunColor{};                  // set at every layout
    Color nightSunColor{};
    std::array<SpawnTable, SpawnTableKind::Count> spawnTables; // chests, traps, objects, stars, planets
    DatabaseEntry* star = nullptr;        // the system's star entry; not owned
    std::string starName;                 // generated from the star's archetype

private:
    // An empty map sized to the level's grids.
    void createMap();
    // The last watcher is gone: callbacks, the area file and the map go.
    void destroyMap();
    // The area file of the map (or the area the editor shows); null without one.
    AreaResource* getAreaResource() const;
    // Builds what is pending, then finds the area and block that give a tile its ground and
    // object, with the tile's place inside the block; false for none.
    bool tileSource(int32_t tileX, int32_t tileY, const AreaResource*& resource, int32_t& block, int32_t& localX,
                    int32_t& localY);
    // The block laid into a block cell, from the area file of the map; null without one.
    AreaBlock* blockOfCell(int32_t cell) const;
    // The collision or sight bit of a grid cell, filling its block cell first.
    bool queryCell(int32_t gridX, int32_t gridY, bool sight);
    // The pick of one table on a stream; null when its total is not positive or nothing is picked.
    DatabaseEntry* pickFrom(int32_t table, int32_t stream);

    // One run of the random generator; false when the pass is beyond the area's restarts and the
    // cells were left alone. Gives the run's restarts and the cells reached from its start cell.
    bool runRandomLayout(const AreaResource& area, int32_t pass, int32_t& restarts, int32_t& reached);
    // Marks the cells reachable from the start cell through open edges; the count of cells taken
    // from the queue.
    int32_t floodReachable(const AreaResource& area, int32_t startColumn, int32_t startRow);

    std::unique_ptr<LevelMap> map; // present only while watched or shown in the editor
};
