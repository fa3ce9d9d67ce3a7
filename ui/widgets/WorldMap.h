// The sector and galaxy map: the memory of the levels the local player has explored (one RGBA
// pixel per tile, the gates and notable objects seen there), saved beside the character as
// chars/<name>.map, with its user variables and console commands. One object for the life of the
// program (g_worldMap). Main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "ui/widgets/MapBlip.h"
#include "ui/widgets/MapServices.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class BitStream;
class DatabaseEntry;
class EntityClient;
class Level;
class UIMenu;
struct LevelLink;
class UIScrollBar;

// A notable object seen on a level (an entity whose entry has StoreInWorldMap).
struct StoredMapObject
{
    WorldPosition position;
    std::string name;              // the entity's tooltip text when last seen
    DatabaseEntry* entry = nullptr; // not owned
    ResourceHandle blipTexture;    // the entry's BlipTexture, none when empty
    float blipSize = 0.0f;         // the entry's BlipTextureSize, 0 when missing
    int32_t entityNumber = -1;     // the entity that stored it since the map was loaded, -1 when read
};

// The map's memory of one level.
class ExploredLevel
{
public:
    // The image starts as a copy of the unexplored template.
    explicit ExploredLevel(const std::vector<uint8_t>& unexplored);
    // Releases the image's texture.
    ~ExploredLevel();
    ExploredLevel(const ExploredLevel&) = delete;
    ExploredLevel& operator=(const ExploredLevel&) = delete;

    void setLinkGatePosition(int32_t index, const WorldPosition& position);
    WorldPosition getLinkGatePosition(int32_t index) const;
    int32_t linkGateCount() const { return static_cast<int32_t>(linkGatePositions.size()); }
    int32_t storedObjectCount() const { return static_cast<int32_t>(storedObjects.size()); }

    // side x side RGBA, index column + row x side; alpha is the explored amount (254 special).
    // Written through WorldMap::setTile, or followed by WorldMap::noteLevelChanged, so that the
    // pictures painted from it (the minimap's) learn of the change.
    std::vector<uint8_t> image;
    // The image changed since its texture was last sent.
    bool imageChanged = true;
    // The GL texture of the image, -1 until the level is first drawn.
    int32_t texture = -1;
    WorldPosition jumpGatePosition{-1, 0.0f, 0.0f, true};
    std::vector<WorldPosition> linkGatePositions;
    std::vector<StoredMapObject> storedObjects;
    // By entity number, the stored object that entity updates (-1 none): the per-frame pass finds
    // an entity's record without a search.
    std::vector<int32_t> objectOfEntity;
};

// A tile whose explored amount changed: column -1 stands for the whole level.
struct ExploredTileChange
{
    int32_t level;
    int32_t column;
    int32_t row;
};

class WorldMap : public WorldMapServices
{
public:
    static constexpr int32_t mapFileVersion = 150;
    // Stored objects per level a map file may hold.
    static constexpr int32_t maxStoredObjects = 4096;

    WorldMap();
    ~WorldMap() override;
    WorldMap(const WorldMap&) = delete;
    WorldMap& operator=(const WorldMap&) = delete;

    // Start-up: the user variables, the menu's widgets, the map side and the seven commands.
    virtual void registerCommands();
    // The "WorldMap" menu and its four scroll bars (again whenever the UI reloads its menus).
    void findWidgets() override;

    // ---- State ----
    bool isShown() const override;
    bool isDragging() const override { return dragging; }
    // The view level plus the level offset; the view level is -1 without a game.
    int32_t getShownLevel() const override;
    int32_t getViewLevel() const;
    bool isLevelKnown(int32_t level) const override;
    ExploredLevel* getExploredLevel(int32_t level, bool create);
    uint8_t* getLevelImage(int32_t level, bool create);
    int32_t exploredLevelCount() const { return static_cast<int32_t>(explored.size()); }
    bool isGalaxyView() const override;
    bool isTeleportChoice() const;
    void zoomIn();
    void zoomOut();
    void clear();
    void checkWorldIdentity();
    void showMapAbove();
    void showMapBelow();
    int32_t getMapSide() const { return mapSide; }
    void setMapSide(int32_t side);

    // ---- The saved map (WorldMapFile.cpp) ----
    void write(const std::string& characterName) const override;
    void read(const std::string& characterName) override;
    // The map's bytes, and reading them back; false (map cleared, error logged) when damaged.
    void writeTo(BitStream& stream) const;
    bool readFrom(BitStream& stream, const std::string& fileName);

    // ---- Exploration (WorldMapExplore.cpp) ----
    void update() override;
    // The frame's exploration after the menu step: once the view has entered another tile, the
    // tiles around it (never while the player's PlayerFlags bit 75 is set).
    void exploreStep();
    // The explored value a tile gets from a view at that distance, before it is compared.
    static int32_t explorationValue(float distance, bool visible);
    // Explores the tiles around a view position (the per-frame pass once the view's tile changed).
    void exploreAround(const WorldPosition& view);
    const std::vector<uint8_t>& getUnexploredTemplate();
    void fillUnexplored(std::vector<uint8_t>& image);
    float exploredFraction(int32_t level, int32_t column, int32_t row, bool alreadyWrapped) const;
    float smoothedExplored(int32_t column, int32_t row, int32_t level) const;
    float exploredAtPosition(const WorldPosition& position) const;
    float getExploredLevel(int32_t column, int32_t row, int32_t zone) const override
    {
        return smoothedExplored(column, row, zone);
    }
    bool isEntityColoredTile(int32_t level, int32_t column, int32_t row) const;
    void setTile(int32_t row, int32_t column, int32_t level, int32_t alpha, std::vector<uint8_t>& image);

    // ---- Changes of the explored amounts, for pictures painted from them ----
    // Every change counts one. A reader keeps the count it has caught up with and asks for the
    // changes made after it: false when they are no longer all listed (the list is bounded), and
    // everything must then be taken as changed.
    uint64_t getExplorationChangeCount() const { return forgottenChanges + changeLog.size(); }
    bool getExplorationChangesSince(uint64_t count, const ExploredTileChange*& first, size_t& number) const;
    // A level's image was written directly, or is about to be (getLevelImage): the whole level.
    void noteLevelChanged(int32_t level);
    // The tile's colour: an entity's map texture over it, else the level's map shader, as their
    // 1 x 1 colour; false when neither gives one.
    virtual bool sampleTileColor(int32_t level, int32_t column, int32_t row, uint8_t rgb[3],
                                 bool& fromEntity) const;
    void clearShownLevel();
    void revealHomeLevel();
    void recordGate(int32_t gateLevel, const WorldPosition& gatePosition, const DatabaseEntry* gateEntry,
                    int32_t targetLevel) override;
    // A level starts or a new world arrives: a home level whose area is mapped from the start is
    // explored at once.
    void rebuildExploredImage() override;
    WorldPosition getGatePosition(int32_t level, int32_t link) const;
    WorldPosition getJumpGatePosition(int32_t level) const;
    // Records an entity seen on a level (by its number, so that a moving one keeps its entry).
    void storeObject(ExploredLevel& record, const WorldPosition& position, const std::string& name,
                     DatabaseEntry* entry, int32_t entityNumber);
    // The frame's pass over the client's entities that carry StoreInWorldMap: each is stored where
    // it stands once its tile is explored (a planet of a covenant at peace with the player's at once).
    void updateStoredObjects();

    // ---- The sector and galaxy views (WorldMapView.cpp) ----
    void draw() override;
    void reuploadTextures() override;
    // A level's point in map units: its square's corner (or centre when centred) plus the point
    // scaled to 256 units a level, with the view position and the scroll offset.
    Vector2 mapPosition(int32_t level, const Vector2& point, bool centred) const;
    // Map units to the 640 x 480 virtual screen and back, through the camera at the view position.
    Vector2 mapToScreen(const Vector2& mapPoint) const;
    WorldPosition screenToWorld(float x, float y) const;
    bool isLevelOnScreen(int32_t level) const;
    // The sector offsets from the "Level" scroll bars, the galaxy offsets from the "Area" ones.
    void updateScrollOffsets();
    // The scroll bars' ranges over the levels of the shown depth the player knows of.
    void updateScrollRanges();
    // Sets the scroll bars so that the player's map point lies under the camera.
    void recentreScrollBars();
    // The UI's highlight for the map: the hovered icon's text and rectangle, else the menu's.
    bool getHighlight(std::string& text, std::string& secondText, Vector2& zonePosition, Vector2& zoneSize,
                      float& backgroundAlpha, int32_t& flag) const;
    // The hovered text of a level: its star's description (or, while a teleport destination is
    // chosen, the jump's price and whether it can be made) with the quests there.
    std::string galaxyLevelText(int32_t level) const;
    Vector2 galaxyPosition(int32_t level) const;
    bool isLevelKnownInGalaxy(int32_t level) const;
    // Sends the images changed since the last frame of the levels on screen; the count sent.
    int32_t uploadLevelImages();
    void releaseTextures();
    const std::vector<MapBlip>& getIcons() const { return icons; }
    void buildIcons();
    // The covenants' key: a marker in each covenant's colour and its name.
    void drawKey();
    // The icon nearest the pointer within 10 pixels becomes the hovered one (-1 for none).
    void updateHover(float pointerX, float pointerY);
    const std::string& getHoveredText() const { return hoveredText; }

    // ---- Input (WorldMapInput.cpp) ----
    bool handleButton(int32_t button, bool pressed, int32_t x, int32_t y) override;
    bool handleScroll(int32_t direction) override;
    static bool forwardCapturedButton(int button, bool down, int x, int y);

    // ---- Icons (WorldMapIcons.cpp) ----
    static int32_t linkGateKind(const Level& level, const LevelLink& link);
    std::string linkGateText(const LevelLink& link) const;
    // A level's display name coloured by the covenants there, marked when it holds one of the
    // player's quests or, failing that, an open quest the player knows of.
    static std::string questMarkedLevelName(int32_t level);
    void addLocalPlayerIcon(std::vector<MapBlip>& out) const;
    // One client entity's icon (its blip texture, else a dot in its map colour).
    void addEntityIcon(std::vector<MapBlip>& out, const EntityClient& entity, int32_t kind, bool onTop) const;
    // Whether an entity of the client's table shows on the map.
    static bool isEntityOnMap(EntityClient& entity);
    void addEntityIcons(std::vector<MapBlip>& out) const;
    void addCovenantIcons(std::vector<MapBlip>& out) const;
    void addGateIcons(std::vector<MapBlip>& out) const;
    void addNpcAreaIcons(std::vector<MapBlip>& out) const;
    void addPlayerIcons(std::vector<MapBlip>& out) const;
    void addConnectionIcons(std::vector<MapBlip>& out) const;
    void addStoredObjectIcons(std::vector<MapBlip>& out) const;
    void addWayPointIcons(std::vector<MapBlip>& out) const;

    // The icons of the last drawn frame; a click acts on the hovered one.
    std::vector<MapBlip> icons;
    // The level offset and flags the commands move.
    int32_t levelOffset = 0;
    bool galaxy = false;
    float galaxyZoom = 1.0f;
    float sectorZoom = 0.8f;
    bool recentre = true;
    int32_t hoveredIcon = -1;
    std::array<int32_t, 3> lastExploredCell{-1, -1, -1};
    int32_t verticalRange = 0;
    int32_t horizontalRange = 0;
    // Scroll offsets (vertical, horizontal) of the sector and galaxy views.
    int32_t sectorOffsetV = 0;
    int32_t sectorOffsetH = 0;
    int32_t galaxyOffsetV = 0;
    int32_t galaxyOffsetH = 0;
    bool offGrid = false;
    int32_t homeColumn = 0;
    int32_t homeRow = 0;
    int32_t homeDepth = 0;
    bool dragging = false;
    int32_t dragX = 0;
    int32_t dragY = 0;

private:
    void registerVariables();
    void readLevel(BitStream& stream, ExploredLevel& record, int32_t linkLimit, bool& damaged);
    void removeIsolatedPixels(std::vector<uint8_t>& image) const;

    // The changes of explored amounts not yet forgotten, and how many came before them.
    static constexpr size_t maxListedChanges = 32768;
    std::vector<ExploredTileChange> changeLog;
    uint64_t forgottenChanges = 0;
    void noteTileChanged(int32_t level, int32_t column, int32_t row);
    // Every image may have changed (cleared, read, resized): readers paint everything again.
    void forgetChanges();

    int32_t worldSizeId = -1;
    uint32_t firstSeed = 0;
    uint32_t secondSeed = 0;
    std::vector<std::unique_ptr<ExploredLevel>> explored;
    UserVarRef drawWorldMap;
    UserVarRef showZoneNames;
    UserVarRef showStoredNames;
    UIMenu* menu = nullptr;
    std::array<UIScrollBar*, 4> scrollBars{};
    int32_t mapSide = 64;
    std::vector<uint8_t> unexploredTemplate; // built on first use
    std::string hoveredText;
    Vector2 hoveredSize;
    Vector2 hoveredCorner;
    ResourceHandle starfield;
    std::array<ResourceHandle, 9> kindTextures; // by kind up to 13, see textureOfKind
    const ResourceHandle* textureOfKind(int32_t kind) const;
    void loadTextures();
    void drawSector();
    // Level names (wm_showZoneNames) and the names of gates and stored objects (wm_showStoredNames).
    void drawNames();
    void drawGalaxy();
    void drawIcon(const MapBlip& icon);
    // mapPosition before the scroll offset moves it.
    Vector2 unscrolledMapPosition(int32_t level, const Vector2& point, bool centred) const;
    // A "GameSystem" flag of the settings.
    static bool isGameSettingSet(const char* key);
    // A database entry's BlipTexture, assigned once per entry.
    const ResourceHandle& blipTextureOf(const DatabaseEntry* entry) const;
    mutable EntryIconCache blipTextures;
    ResourceHandle keyFont;
};

extern WorldMap* g_worldMap;
