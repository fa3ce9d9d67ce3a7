// The one generated world: the star sector. It holds the levels (a level's index is the zone of
// every position in it), the seeds that regenerate them, the world's database entry with the
// lists and settings read from it, and, while a world is being generated, the grid on which the
// sections lay out their levels. Generation draws only from random streams it seeds itself, in a
// fixed order, so a client that calls create with the server's description gets the same levels,
// links, seeds and monster levels. One World exists for the life of the program (g_world); it
// answers the lower layers' questions through g_worldServices while it exists. Main thread only.
//
// The operations live in several files: World.cpp (life, generation, the grid, names),
// WorldGalaxy.cpp (galaxy shapes), WorldLinks.cpp (neighbours, borders, star lanes, dungeon
// links), WorldSetup.cpp (sizes, the town layout, the start-up lists and the secret levels),
// WorldWatchers.cpp (who keeps which maps built, and the level callbacks), WorldQueries.cpp
// (questions about levels and places, time ratings) and WorldRoutes.cpp (routes and links).
#pragma once

#include "core/ColorSystem.h"
#include "core/ResourceHandle.h"
#include "core/WorldPosition.h"
#include "world/WorldServices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class AreaDefinition;
class DatabaseEntry;
class Level;
class MonsterType;
class Section;
class TimeSpan;

// Who keeps a level's map built: a player, an entity that moves between levels on its own, or
// (with a negative id) a view that also needs the level's graphics.
struct LevelWatcher
{
    int32_t level = -1;           // the level the watcher is in
    int32_t registeredLevel = -1; // the level around which it is registered, -1 none
    int32_t id = 0;               // entity or player number; negative for views
};

// Tile or grid-cell coordinates inside a level; level -1 when they lie off the world.
struct LevelCoordinates
{
    int32_t level = -1;
    int32_t x = 0;
    int32_t y = 0;
};

// A block cell of a level (row-major from the bottom-left).
struct LevelBlockCell
{
    int32_t level = -1;
    int32_t cell = 0;
};

// One size a world can be played in, from an entry of the world's "WorldSize" list.
struct WorldSizeRecord
{
    std::string name;                // "Name", compared exactly when a size is chosen
    int32_t sectionLevelDepth = 0;   // rows of a section's main path
    float sectionMinLevelsMult = 0.0f;
    float numSecretLevelsMult = 0.0f;
    int32_t width = 0;               // columns of the generation grid
    int32_t height = 0;              // rows of the generation grid
    float depthMult = 1.0f;          // lengths of random dungeons; 0 in the data reads as 1
    int32_t entryId = -1;            // database id of the size's entry
    float questTimeMult = 1.0f;      // quest deadlines; 0 in the data reads as 1
};

// Where the town of level 0 puts its gates, stashes and people; every position lies in zone 0.
// Zone -1 until read from level 0's area.
struct TownLayout
{
    std::vector<WorldPosition> townGatePositions;
    WorldPosition playerGatePosition;
    WorldPosition playerStashPosition;
    WorldPosition sharedStashPosition;
    WorldPosition townCenterPosition;
    WorldPosition townFrontGatePosition;
    bool faceNpcsTowardsTownCenter = false;
    std::vector<WorldPosition> npcPositions;
    std::vector<int32_t> npcDirections; // Direction values
};

// Which levels the star lanes have already joined, while the lanes are built.
struct LaneGroups
{
    std::vector<int32_t> groupOfLevel;        // per level
    std::vector<std::vector<int32_t>> groups; // level indices per group; merged groups are empty
    int32_t groupCount = 0;                   // groups that are not empty
};

class World : public WorldServices
{
public:
    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Life and generation ----
    // Drops the levels, sections, secret areas and sizes; the seeds, the name, the size id and
    // the town layout stay.
    virtual void reset();
    // The whole world from the entry of that name ("World" when there is none). The difficulty
    // and extra monster levels count only when the entry has no "MonsterLevel". False, with the
    // world reset, when the world cannot be made (no entry "World" without a platform to stop,
    // no size at all).
    bool generate(const std::string& name, int32_t difficulty, int32_t extraMonsterLevels,
                  const std::string& worldSizeName, int32_t mapMask);
    // A client's world from the server's description; nothing happens when the world is already
    // this one (name, size id and both seeds equal). The secret seed is the caller's to compare.
    bool create(const std::string& name, int32_t worldSizeId, uint32_t seed, uint32_t secondSeed,
                int32_t extraMonsterLevels, int32_t difficulty, int32_t mapMask);
    // Builds every level whose map waits for its layout or wants its graphics; once per frame.
    // A level whose area file is still being read waits for a later frame.
    virtual void buildPendingLevels();
    // Registers the resource loader of the area files ("ara").
    virtual void registerResourceTypes();
    bool isGenerated() const override { return generated; }

    // ---- Levels. The world owns them; a level's index is its place in the list ----
    Level* getLevel(int32_t index) const; // null outside the list
    int32_t getLevelCount() const override { return static_cast<int32_t>(levels.size()); }
    // Appends a level, giving it its index; the level is the world's from now on. Null (and the
    // level dropped with an error line) once the world holds maxLevels levels.
    Level* appendLevel(std::unique_ptr<Level> level);
    // A level a section made: onto its grid cell (unless skipGrid) and into the list.
    Level* placeLevelInGrid(int32_t column, int32_t row, std::unique_ptr<Level> level, bool onMainPath,
                            bool skipGrid);
    // Reseeds (stream 1) levels whose display name repeats an earlier level's, a bounded number of
    // times per level.
    void makeLevelNamesUnique();
    // The most levels a world holds: data whose areas name each other below or beside (a cycle)
    // stops here instead of growing for ever.
    static constexpr int32_t maxLevels = 2048;
    // Reseeds of one level before its repeated name stays.
    static constexpr int32_t maxNameReseeds = 16;

    // ---- The generation grid, while generate runs ----
    void createGenerationGrid();
    Level* getGridLevel(int32_t column, int32_t row) const;     // null outside the grid
    int32_t rowLeftFreeColumn(int32_t row) const;               // -1 read as Width / 2
    int32_t rowRightFreeColumn(int32_t row) const;              // -1 read as Width / 2
    int32_t rowMainPathLeft(int32_t row) const;                 // as stored, -1 untouched
    int32_t rowMainPathRight(int32_t row) const;
    int32_t getGridRowCount() const;
    // Values of the current size; neutral without one.
    int32_t getGridWidth() const;
    int32_t getGridHeight() const;
    int32_t getSectionLevelDepth() const;
    float getDepthMult() const;
    float getSectionMinLevelsMult() const override;

    // ---- Galaxy shapes (WorldGalaxy.cpp) ----
    // A sector-map position for every level, from the world's shape (stream 1).
    void placeSystems();
    // One position of the shape; onEdge asks for a point on the shape's outer edge.
    Vector2 galaxyShapePosition(bool onEdge);

    // ---- Neighbours, borders, lanes and dungeon links (WorldLinks.cpp) ----
    // Makes two grid-adjacent levels neighbours and sets their shared border (type 0 to 3).
    virtual void connectLevels(Level* a, Level* b, int32_t type);
    void connectNeighborLevels();
    // Every recorded border between two areas stays closed but one random pair, which opens.
    void openAreaBorders();
    void linkStarLanes();
    // One pair of gates between two levels (nothing when they are linked already); merges their
    // lane groups when given. True when the lane was added.
    bool linkSystems(Level* a, Level* b, LaneGroups* groups, int32_t kind);
    Level* nearestSystem(float x, float y, const Level* self, const Level* excluded) const;
    Level* nearestSystemInOtherGroup(const Level& level, const LaneGroups& groups) const;
    // Hangs a dungeon level below parent, linking the two both ways; the section extends it.
    Level* addDungeonLevel(Level* parent, Section* section, std::unique_ptr<Level> child);
    const std::vector<std::pair<Level*, Level*>>& getBorderPairs() const { return borderPairs; }

    // ---- Sizes, the town, start-up lists and secret levels (WorldSetup.cpp) ----
    void loadWorldSize(const std::string& entryName);
    void selectWorldSizeByName(const std::string& sizeName);
    void selectWorldSizeById(int32_t id);
    const std::vector<WorldSizeRecord>& getWorldSizes() const { return worldSizes; }
    int32_t getWorldSizeIndex() const { return worldSizeIndex; }
    int32_t getWorldSizeId() const override { return worldSizeId; }
    // Forgets the chosen size, so the next generation chooses by name again.
    void clearWorldSize()
    {
        worldSizeIndex = -1;
        worldSizeId = -1;
    }
    std::string getWorldSizeName() const;
    float getNumSecretLevelsMult() const;
    float getQuestTimeMult() const override;
    void loadTownLayout();
    const TownLayout& getTownLayout() const { return town; }
    // Where the player's covenant gate stands; x and y are -1 while there is none (nothing on the
    // client places one yet).
    WorldPosition covenantGatePosition{-1, -1.0f, -1.0f, true};
    WorldPosition getTownGatePosition(int32_t i) const override;
    bool hasNpcSlot(int32_t i) const;
    WorldPosition getNpcPosition(int32_t i) const override;
    int32_t getNpcDirection(int32_t i) const override;
    WorldPosition getTownCenterPosition() const override { return town.townCenterPosition; }
    WorldPosition getPlayerGatePosition() const override { return town.playerGatePosition; }
    bool facesNpcsTowardsTownCenter() const override { return town.faceNpcsTowardsTownCenter; }
    bool allowsRandomStartingQuests() const override { return allowRandomStartingQuests; }
    // The lists a new game starts from; outputs untouched without a world entry.
    void getFixedCovenants(std::vector<std::string>& names, std::vector<int32_t>& planetCounts) const;
    void getWorldModifierNames(std::vector<std::string>& names) const override;
    void getStartingRelations(std::vector<std::string>& covenants1, std::vector<std::string>& covenants2,
                              std::vector<float>& relations, std::vector<std::string>& treaties) const;
    void addSecretArea(const std::string& entryName);
    AreaDefinition* pickSecretArea();
    AreaDefinition* findSecretArea(const std::string& displayName) const;
    std::unique_ptr<Level> createSecretLevel(AreaDefinition* area);
    // The secret levels of the secret seed (stream 3), after the generated levels; a second call
    // replaces the secret levels of the first.
    void createSecretLevels();
    int32_t getFirstSecretLevel() const { return firstSecretLevel; }
    int32_t getSecretLevelCount() const override { return secretLevelCount; }
    int32_t getSecretLevelsEnd() const { return secretLevelsEnd; }

    // ---- Identity, seeds and difficulty ----
    // Stores the name and the user variable "WorldName".
    void setName(const std::string& newName);
    const std::string& getName() const { return name; }
    std::string getWorldName() const override { return name; }
    DatabaseEntry* getDefinition() const { return definition; }
    uint32_t getSeed() const { return seed; }
    void setSeed(uint32_t value) { seed = value; }
    uint32_t getSecondSeed() const { return secondSeed; }
    void setSecondSeed(uint32_t value) { secondSeed = value; }
    uint32_t getSecretSeed() const { return secretSeed; }
    void setSecretSeed(uint32_t value) { secretSeed = value; }
    bool isSeedRandom() const { return seedIsRandom; }
    int32_t getDifficulty() const { return difficulty; }
    int32_t getExtraMonsterLevels() const { return extraMonsterLevels; }
    int32_t getHighestMonsterLevel() const override { return highestMonsterLevel; }
    int32_t getLowestMonsterLevel() const override { return lowestMonsterLevel; }
    // The progress flag a player's first win of this world sets (-1 none) and the chest it brings.
    virtual int32_t getWinPlayerFlag() const { return winPlayerFlag; }
    virtual std::string getFirstWinRewardChest() const { return firstWinRewardChest; }
    float getGalaxyWidth() const override { return galaxyWidth; }
    void listSystemsNearestFirst(float x, float y, std::vector<int32_t>& out) const override;
    int32_t getMapMask() const { return mapMask; }
    int32_t getShape() const { return shape; }
    bool addsStarLanes() const { return addStarLanes; }
    const std::vector<std::unique_ptr<Section>>& getSections() const { return sections; }
    // Values of the entry read at the end of generation.
    const std::string& getMusicName() const { return musicName; }
    const std::string& getEpilogText() const { return epilogText; }
    int32_t getPlayerLives() const { return playerLives; }

    // ---- Answers to the lower layers (WorldServices) ----
    int32_t getNeighborLevel(int32_t level, int32_t direction) const override;
    LevelGridPosition getLevelGridPosition(int32_t level) const override;
    bool usesStarLanes() const override { return addStarLanes; }
    bool isSecretLevel(int32_t level) const override;
    int32_t getSecretLevelIndex() const override { return secretLevelCount > 0 ? firstSecretLevel : -1; }
    void setLevelMonsterLevel(int32_t level, int32_t monsterLevel) override;
    int32_t getParentLevel(int32_t level) const override;
    bool isAddedSecretLevel(int32_t level) const override
    {
        return level >= firstSecretLevel && level < secretLevelsEnd && secretLevelCount > 0;
    }
    Vector2 getAreaStartPosition(int32_t level, std::string_view suffix) const override;
    int32_t worldDifficultyLevel() const override { return difficulty; }
    int32_t monsterStartLevel() const override { return extraMonsterLevels; }
    // Spawn weights of world modifiers (WorldSpawnWeights.cpp), passed to the level.
    void scaleLevelMonsterArchetypeChance(int32_t level, const MonsterArchetype* archetype, float factor,
                                          int32_t key) override;
    void removeLevelMonsterChanceMults(int32_t level, int32_t key) override;
    void addLevelSpawnBoost(int32_t level, const MonsterType* type, float multiplier, int32_t key) override;
    void scaleLevelSpawnChance(int32_t level, int32_t table, const DatabaseEntry* entry, float factor) override;
    // Gates by section (WorldGates.cpp).
    int32_t getSectionCount() const override { return static_cast<int32_t>(sections.size()); }
    int32_t getSectionGateLevel(int32_t section, int32_t level) const override;

    // ---- Watchers and level callbacks (WorldWatchers.cpp) ----
    // A watcher keeps its level and, withNeighbours, the eight levels around it built, and with
    // withLinks the levels their links lead to. A new watcher is placed at `level`; one already
    // known keeps the level it has.
    void addWatcher(int32_t id, int32_t level, bool withLinks, bool withNeighbours) override;
    // Forgets the record only: the levels it was registered in keep their counts, so callers
    // first move the watcher to -1 with the flags it was registered with.
    void removeWatcher(int32_t id) override;
    // The local view watches level 0 and its neighbours (once; nothing before a world exists).
    void watchFirstLevel();
    // Registers around newLevel before leaving the old level, so a level that stays watched never
    // drops to no watchers and never rebuilds its map.
    void moveWatcher(LevelWatcher& record, int32_t newLevel, bool withLinks, bool withNeighbours);
    // Follows a watcher's position; it moves only once it is a whole level width or height away
    // from the centre of the level it is registered around, so a ship going to and fro across a
    // border does not release and rebuild maps. The level it is registered around, -1 for an
    // unknown watcher or a position in no level.
    int32_t updateWatcherPosition(int32_t id, const WorldPosition& position) override;
    // Moves a watcher to a level without neighbours or links (a new watcher for an unknown id).
    void setWatcherLevel(int32_t id, int32_t level) override;
    void registerWatcherInLevel(int32_t level, int32_t id, bool withLinks);
    void unregisterWatcherFromLevel(int32_t level, int32_t id, bool withLinks);
    // The record of a watcher, null when unknown.
    const LevelWatcher* findWatcher(int32_t id) const;
    LevelWatcher* findWatcher(int32_t id);
    const std::map<int32_t, LevelWatcher>& getWatchers() const { return watchers; }
    // Functions told the index of a level whose map (or, forGraphics, whose graphics) was built
    // or released; they stay for the life of the world.
    using LevelFunction = std::function<void(int32_t level)>;
    void addLevelCallbacks(LevelCallback built, LevelCallback released) override;
    void addLevelCallbacks(LevelFunction built, LevelFunction released, bool forGraphics);
    // A level's map was built (with its graphics when withGraphics), or released (only its
    // graphics when graphicsOnly).
    virtual void notifyLevelBuilt(Level& level, bool withGraphics);
    virtual void notifyLevelReleased(int32_t levelIndex, bool graphicsOnly);

    // ---- Places (WorldQueries.cpp). Coordinates beyond a level's edge are carried into the
    // neighbouring level; where there is none the place is off the world ----
    static LevelCoordinates tileOfPosition(const WorldPosition& position);
    static LevelBlockCell blockIndexOfPosition(const WorldPosition& position);
    LevelCoordinates wrapTileCoordinates(int32_t level, int32_t x, int32_t y) const;
    LevelCoordinates wrapGridCoordinates(int32_t level, int32_t x, int32_t y) const;
    static WorldPosition blockCenterPosition(int32_t cell, int32_t level);
    // The same for the game rules: the cell, or -1 for a point outside its zone's blocks.
    int32_t blockCellOfPosition(const WorldPosition& position) const override;
    WorldPosition blockCellCenter(int32_t cell, int32_t level) const override { return blockCenterPosition(cell, level); }
    // Off the world everything is solid and blocks sight; with "UseCollision" off nothing is
    // solid, though walls still block sight.
    bool isSolidAt(const WorldPosition& position) const override;
    bool blocksSightAt(const WorldPosition& position) const override;
    bool isSolidWithin(const WorldPosition& position, float radius) const override;
    bool isHouseBlockAt(const WorldPosition& position) const override;
    // The ground shader of a tile (a counted reference); off the world the default shader of the
    // asked level's area.
    ResourceHandle getTileShader(int32_t level, int32_t tileX, int32_t tileY) const;

    // ---- Level questions (WorldQueries.cpp): any index may be asked; outside the level list
    // the answer is the fixed one noted ----
    int32_t getLevelMonsterLevel(int32_t level) const override;                 // 1
    float getLevelWeatherIntensityMult(int32_t level) const override;           // 0
    MonsterType* pickMonsterTypeForLevel(int32_t level, int32_t& monsterLevel) const; // null
    DatabaseEntry* randomChestForLevel(int32_t level) const;                    // null
    std::string getLevelDisplayName(int32_t level) const override;              // ""
    bool levelHasGate(int32_t level) const override;                            // false
    WorldPosition getLevelGatePosition(int32_t level) const;                    // zone -1
    int32_t rollMonstersForCell(int32_t level, int32_t cell, bool force, float multiplier) const; // 0
    int32_t rollChestsForCell(int32_t level, int32_t cell, float multiplier) const;              // 0
    bool isSpecialRoomCell(int32_t level, int32_t cell) const override;         // false
    bool isCellInUsedArea(int32_t level, int32_t column, int32_t row) const;    // false
    bool isCellEmpty(int32_t level, int32_t column, int32_t row) const;         // true
    bool isCellReachable(int32_t level, int32_t column, int32_t row) const;     // false
    int32_t rollTrapsForBlock(int32_t level, float multiplier) const;           // 0
    int32_t rollObjectsForBlock(int32_t level, float multiplier) const;         // 0
    bool isLevelLoaded(int32_t level) const override;                           // false
    bool isLevelLoading(int32_t level) const;                                   // false
    void boostMonsterType(int32_t level, MonsterType* type, float multiplier, int32_t key) const; // nothing
    bool levelHasMonsterType(int32_t level, const MonsterType* type) const override; // false
    std::string getLevelSoundFileName(int32_t level) const;                     // ""
    bool isDungeonLevel(int32_t level) const override;                          // false
    int32_t getRootLevel(int32_t level) const override;                         // -1
    Color getLevelSunColor(int32_t level, float hour) const;                    // black
    float getLevelColorTransitionTime(int32_t level) const;                     // 0
    float getMonsterChance(int32_t level, int32_t rarity, bool night) const;    // 0
    std::string getLevelTreasureMapChestName(int32_t level) const;              // ""
    bool areUniqueMonstersAllowed(int32_t level) const override;                // false
    std::string getLevelTextFile(int32_t level) const;                          // ""
    WorldPosition randomPositionInLevel(int32_t level) const override;          // zone -1
    WorldPosition randomPositionInBlock(int32_t level, int32_t column, int32_t row) const; // zone -1
    int32_t getDownLevel(int32_t level) const;                                  // -1
    bool canLevelBePurged(int32_t level) const override;                        // false
    DatabaseEntry* randomQuestItemForLevel(int32_t level) const;                // null
    int32_t findLevelByAreaEntry(const DatabaseEntry* areaEntry) const override; // -1
    // The start lists of the world entry; "" outside them.
    std::string getBeginningQuest(int32_t i) const override;
    int32_t getBeginningQuestCount() const override { return static_cast<int32_t>(beginningQuests.size()); }
    std::string getBeginningQuestCovenant(int32_t i) const override;
    std::string getPlayerStatusEffect(int32_t i) const;
    int32_t getPlayerStatusEffectCount() const { return static_cast<int32_t>(playerStatusEffects.size()); }
    // The object that stands for a link of this kind: the fixed gate, secret gate and wormhole
    // objects, or the gate the level's area names.
    std::string getGateObjectName(int32_t linkKind, int32_t gateIndex, int32_t level, bool downward) const;
    int32_t pickLevelForMonsterLevel(int32_t wanted, float fraction, bool excludeDungeons, int32_t fromLevel,
                                     int32_t maxJumps) const override;

    // ---- Time ratings and level attributes (WorldQueries.cpp) ----
    // A finishing time strictly below the world's thresholds is great or good.
    bool isGreatTime(const TimeSpan& time) const;
    bool isGoodTime(const TimeSpan& time) const;
    // The great multiplier for a great time (not also the good one), the good one for a good
    // time, else 1.
    float timeScoreMultiplier(const TimeSpan& time) const;
    // The current time and both thresholds, each threshold green when the time beats it.
    std::string formatTimeTooltip(const TimeSpan& time) const;
    bool areTrapsAllowed(int32_t level) const override;                         // false
    ResourceHandle getLevelMapShader(int32_t level) const;                      // none
    // The area's music, or the world's where the area names none (also outside the list).
    std::string getLevelMusicName(int32_t level) const;

    // ---- Routes and links (WorldRoutes.cpp) ----
    // The next level on the way from `from` to `to`, -1 when `to` cannot be reached. Every route
    // found is kept, both ways, for the life of the world: links added later do not change it.
    int32_t nextLevelOnRoute(int32_t from, int32_t to) const;
    int32_t jumpDistance(int32_t from, int32_t to) const override;
    int32_t getLevelLinkCount(int32_t level) const override;
    bool getLevelLink(int32_t level, int32_t index, LevelLinkView& out) const override;
    // What the route cache holds for (from, to), -1 for nothing.
    int32_t getCachedNextLevel(int32_t from, int32_t to) const;
    // Where the first link of `level` to `target` lies; zone -1 when there is none.
    WorldPosition getLinkPosition(int32_t level, int32_t target) const;
    // On the way from currentLevel to the goal: the gate to fly to (the goal itself inside its
    // own level) and where the jump arrives; both zone -1 when there is no way.
    void getRouteGates(const WorldPosition& goal, int32_t currentLevel, WorldPosition& exit,
                       WorldPosition& entry) const;
    // The link of the position's level nearest to it and the far end of that link; both zone -1
    // (and false) when the level has none.
    bool nearestLink(const WorldPosition& position, WorldPosition& linkPosition, WorldPosition& farEnd) const;
    // The kind of the first link of `level` to `target`, 0 when there is none.
    int32_t getLinkKind(int32_t target, int32_t level) const;

private:
    // The sections' grid: Width x Height cells of the current size, row-major, and per row the
    // free columns beside its levels and the span of its main path (-1 untouched, -2 off the grid).
    struct GenerationGrid
    {
        int32_t width = 0;
        int32_t height = 0;
        int32_t rowCount = 0;
        std::vector<Level*> cells;
        std::vector<int32_t> rowLeftFree;
        std::vector<int32_t> rowRightFree;
        std::vector<int32_t> rowMainPathLeft;
        std::vector<int32_t> rowMainPathRight;
    };

    // Generation steps, in their order.
    void chooseSeeds();
    bool chooseWorldSize(const std::string& worldSizeName);
    void readDifficulty(int32_t& difficultyValue, int32_t& extra) const;
    void readGalaxySettings();
    void readSecretAreas();
    void generateSections();
    void reseedLevels();
    void placeGates();
    void stepUpDifficulty();
    void assignMonsterLevels();
    void loadSpawnTables();
    void readStartLists();
    // Galaxy shapes (WorldGalaxy.cpp).
    Vector2 discPosition(bool onEdge);
    Vector2 clustersPosition(bool onEdge);
    Vector2 spiralPosition(bool onEdge, int32_t arms);
    Vector2 ellipticalPosition(bool onEdge);
    Vector2 irregularPosition(bool onEdge);
    Vector2 ringPosition(bool onEdge);
    Vector2 hourglassPosition(bool onEdge);
    Vector2 sinusoidPosition(bool onEdge);
    Vector2 crossPosition(bool onEdge, bool vertical);
    Vector2 linePosition(bool onEdge);
    Vector2 eightPosition(bool onEdge);
    Vector2 cartwheelPosition(bool onEdge);
    // The gate of a lane in level from, towards direction (WorldLinks.cpp).
    WorldPosition laneGatePosition(const Level& from, const Vector2& direction);
    const WorldSizeRecord* currentSize() const;

    DatabaseEntry* definition = nullptr; // the world's entry; not owned
    bool generated = false;
    std::vector<std::unique_ptr<Level>> levels; // position = level index
    uint32_t seed = 0;                   // stream 1 for the whole generation
    uint32_t secondSeed = 0;             // kept and sent with the world's identity
    uint32_t secretSeed = 0;             // stream 3 for the secret levels
    std::string name;
    std::string epilogText;
    std::vector<std::unique_ptr<Section>> sections;
    std::unique_ptr<GenerationGrid> grid; // only while generate runs
    std::vector<std::pair<Level*, Level*>> borderPairs; // borders between two areas, undecided
    std::vector<WorldSizeRecord> worldSizes;
    int32_t worldSizeIndex = -1;
    int32_t worldSizeId = -1;            // survives reset
    int32_t firstSecretLevel = 0;
    int32_t secretLevelCount = 0;
    int32_t secretLevelsEnd = 0;
    int32_t generatedLevelCount = 0;     // levels before the secret ones
    bool levelLimitReported = false;     // the maxLevels line is logged once per generation
    std::vector<std::unique_ptr<AreaDefinition>> secretAreas;
    float secretAreaWeight = 0.0f;
    int32_t difficulty = 0;              // WorldDifficultyLevel
    int32_t highestMonsterLevel = 0;
    int32_t lowestMonsterLevel = 0;
    int32_t extraMonsterLevels = 0;
    std::string textFile;
    std::vector<std::string> beginningQuests;
    std::vector<std::string> beginningQuestCovenants;
    std::vector<std::string> playerStatusEffects;
    std::vector<std::string> unlocksOnWin;
    int32_t playerLives = 0;
    int32_t numSecrets = 0;
    int32_t greatTimeInSeconds = 0;
    float greatTimeScoreMult = 0.0f;
    int32_t goodTimeInSeconds = 0;
    float goodTimeScoreMult = 0.0f;
    std::string musicName;
    TownLayout town;
    int32_t mapMask = 0;                 // bit n - 1 allows areas whose MapRequirement is n
    bool connectNeighborLevelsFlag = false;
    bool addStarLanes = false;
    float extraShortStarLaneChance = 0.0f;
    float extraRandomStarLaneChance = 0.0f;
    float galaxyWidth = 0.0f;
    float minDistanceBetweenSystems = 0.0f;
    int32_t maxSystemPositionTries = 0;
    bool allowRandomStartingQuests = false;
    int32_t winPlayerFlag = -1;
    std::string firstWinRewardChest;
    int32_t shape = 0;                   // WorldShape
    bool seedIsRandom = true;

    // Watchers by id, and the functions told about built and released levels.
    std::map<int32_t, LevelWatcher> watchers;
    std::vector<LevelFunction> levelBuiltCallbacks;
    std::vector<LevelFunction> levelReleasedCallbacks;
    std::vector<LevelFunction> graphicsBuiltCallbacks;
    std::vector<LevelFunction> graphicsReleasedCallbacks;
    bool callbacksEnabled = true;        // off while the world goes away

    // Next level per (from, to), routeCacheLevels x routeCacheLevels, made at the first route
    // question; -1 unknown. Grows with the level list, keeping what it knows.
    mutable std::vector<int32_t> routeCache;
    mutable int32_t routeCacheLevels = 0;
    // Keeps the path p (after `from`) as the way from every level on it to every later one.
    void cacheRoute(int32_t from, const std::vector<int32_t>& path) const;
    int32_t* routeCacheEntry(int32_t from, int32_t to) const;
};

// The WorldShape of a name (any case); an unknown name logs "Unknown WorldShape name ..." and
// gives Disc.
int32_t worldShapeFromName(std::string_view text);

extern World* g_world;
