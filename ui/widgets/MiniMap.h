// The minimap: a square picture of the level tiles around the view, drawn over the game view
// through the shape of a mask, kept in one 128 x 128 RGBA texture that is repainted when the view
// enters another tile; each tile takes 4, 2 or 1 texels a side by the zoom (8, 16 or 32: 32, 64
// or 128 tiles across). One object for the life of the program (g_miniMap). Main thread only.
#pragma once

#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "ui/widgets/MapBlip.h"
#include "ui/widgets/MapServices.h"

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DatabaseEntry;
class EntityClient;
struct TextureResource;

// Installs itself as the renderer's g_miniMapServices while it exists.
class MiniMap : public MiniMapServices
{
public:
    static constexpr int32_t pictureSide = 128;

    MiniMap();
    ~MiniMap() override;
    MiniMap(const MiniMap&) = delete;
    MiniMap& operator=(const MiniMap&) = delete;

    // Start-up, after the graphics system: the user variables, the icons and the picture's texture.
    virtual void registerVars();
    bool isShown() const override;
    void draw() override;
    void reuploadTexture() override;
    // A right click on a hovered way-point blip clears that way point.
    bool handleButton(int32_t button, bool pressed, int32_t x, int32_t y) override;
    // A new world: the picture is painted again, from nothing kept.
    void resetDrawCounter() override
    {
        valid = false;
        clearTileCache();
    }

    // ---- The picture (MiniMapTiles.cpp) ----
    // The accepted zoom of a miniMapZoom value: 8, 16 or 32, anything else 8.
    static int32_t acceptZoom(int32_t value);
    // Takes the zoom from miniMapZoom and places the window of tiles around the view's tile.
    void scrollTiles(const WorldPosition& view);
    // Whether the view stands in another level or tile than at the last repaint.
    bool hasViewTileChanged(const WorldPosition& view) const;
    // The picture's size, the window and every tile painted (from the kept tiles where it can).
    void refreshTiles(const WorldPosition& view);
    // Paints the texels of one tile of the window (column c, row r of the picture, row 0 showing
    // the window's last tile row).
    void paintTile(int32_t c, int32_t r);
    // Paints the texels of a level tile (already carried into its level) at out, rowBytes apart.
    void paintTileTexels(int32_t level, int32_t column, int32_t row, uint8_t* out, size_t rowBytes);
    // The reduced texels (side x side RGBA) of the texture of a level tile: an entity's map
    // texture over it, else the tile's ground; null without one.
    virtual const uint8_t* tileTexels(int32_t level, int32_t column, int32_t row, int32_t side);
    const std::vector<uint8_t>& getPixels() const { return pixels; }

    // ---- The painted tiles kept per level (MiniMapCache.cpp) ----
    // A repaint moves the picture with the window, copies the tiles that came into it from their
    // level's kept copy and paints only the tiles whose inputs changed since they were kept: their explored amounts (the world map lists its
    // changes; the smoothing carries each to the neighbouring tiles, across level edges too), the
    // map textures of entities near them, and the ground (a change of any area's tiles, a zoom,
    // a colour setting or one of the systems paints every level again). Without a world, and for
    // tiles two levels away, every tile is painted as it comes. The entities' map textures are
    // those the client game lists (GameClient::mapShaderEntities); each colours only the tile
    // whose corner point lies within 4 units of it.
    void clearTileCache();
    int32_t cachedLevelCount() const { return static_cast<int32_t>(levelTiles.size()); }
    // Tiles painted (not copied) by the last repaint.
    int32_t lastPaintedTiles() const { return paintedTiles; }
    // At most this many levels are kept; the ones the picture showed longest ago go first.
    static constexpr size_t maxKeptLevels = 16;

    // ---- Blips and the tooltip (MiniMapBlips.cpp) ----
    // Kinds that stay on the minimap at its edge when they lie farther than pinRadius x zoom in
    // the view's level; other blips farther than dropRadius x zoom on either axis are left out.
    static constexpr float pinRadius = 45.0f;
    static constexpr float dropRadius = 75.0f;
    static bool isPinnedKind(int32_t kind);
    // Pins or drops the blip by its distance from the view; true when it was added.
    bool addBlip(MapBlip blip, const WorldPosition& view);
    // The frame's list: the local player, the entities, the level connections, the gates, the
    // other players and the way points.
    void buildBlips(const WorldPosition& view);
    void addEntityBlip(const EntityClient& entity, const WorldPosition& view);
    void addConnectionBlips(const WorldPosition& view);
    void addJumpGateBlips(const WorldPosition& view);
    void addLinkGateBlips(const WorldPosition& view);
    void addPlayerBlips(const WorldPosition& view);
    void addWayPointBlips(const WorldPosition& view);
    bool hasBlipWithTexture(const WorldPosition& position, const ResourceHandle& texture) const;
    bool hasBlipOfKind(const WorldPosition& position, int32_t kind) const;
    // Where a world position shows on the virtual screen: the view's tile centre sits where the
    // picture shows it, and the offset from the view is scaled as the picture is.
    Vector2 blipScreenPoint(const WorldPosition& position, const WorldPosition& view) const;
    // The blip nearest the cursor within 10 units grows (x 4, at most 32) and gives the tooltip.
    void findHoveredBlip(const Vector2& cursor, const WorldPosition& view);
    void drawBlips(const WorldPosition& view);
    // The icon a blip shows: its own, else its kind's.
    const ResourceHandle* blipTexture(const MapBlip& blip);
    bool getHighlightText(std::string& text, Vector2& position, Vector2& size) const override;

    int32_t texture = -1;
    std::vector<uint8_t> pixels; // 128 rows of 128 RGBA texels
    int32_t zoom = 0;
    int32_t tilesAcross = 0;
    int32_t texelsPerTile = 0;
    bool valid = false;
    WorldPosition viewCentre{-1, 0.0f, 0.0f, true};
    float size = 0.0f;
    std::string tooltip;
    std::array<float, 4> tooltipBox{};
    std::vector<MapBlip> blips;
    int32_t hoveredBlip = -1;
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    float lastZoom = 0.0f;

private:
    UserVarRef miniMapOn;
    UserVarRef miniMapZoom;
    UserVarRef miniMapAlpha;
    UserVarRef miniMapSize;
    UserVarRef miniMapLocation;
    // The mask, the icons shared with the sector map (mapIconTextureNames), the two quest signs
    // (available, to hand in).
    std::array<ResourceHandle, 9> handles;
    ResourceHandle cachedTileTexture;
    const TextureResource* cachedTileImage = nullptr;

    // One level's painted tiles: levelSide x texelsPerTile texels a row, tile row y's texel rows
    // starting at row y x texelsPerTile.
    struct LevelTiles
    {
        const void* level = nullptr; // the World's level and its map the texels were painted from
        const void* map = nullptr;
        std::vector<uint8_t> texels;
        // The tiles to be painted again, a bit each: a tile row takes staleWords words.
        std::vector<uint64_t> stale;
        std::vector<int32_t> entityTiles; // column, row pairs an entity's texture may have coloured
        std::vector<float> entitiesSeen;  // what those entities were: place in the level, texture
        uint64_t lastUsed = 0;            // the repaint that last showed the level
    };
    // What every kept texel depends on besides its tile's own inputs.
    struct TileCacheKey
    {
        int32_t texelsPerTile = 0;
        int32_t levelWidth = 0;
        int32_t levelHeight = 0;
        uint8_t unexplored = 0;
        uint8_t outside = 0;
        const void* world = nullptr;
        const void* worldMap = nullptr;
        const void* gameClient = nullptr;
        const void* graphics = nullptr;
        uint64_t groundChanges = 0;
        bool operator==(const TileCacheKey&) const = default;
    };
    std::unordered_map<int32_t, LevelTiles> levelTiles;
    TileCacheKey tileCacheKey;
    uint64_t explorationSeen = 0; // the world map's change count the kept tiles include
    uint64_t repaints = 0;
    int32_t paintedTiles = 0;
    // The client game's map-shaded entities: where they stand and what they colour a tile with.
    struct MapShadedEntity
    {
        WorldPosition position;
        int32_t texture;
        bool levelTexture;
        bool deep;           // farther from its level's edges than its texture reaches past them
        int64_t gridPlace;   // its level's place on the grid (column, row, depth), -1 none
        bool operator==(const MapShadedEntity& other) const
        {
            return position.zone == other.position.zone && std::bit_cast<uint32_t>(position.x) ==
                       std::bit_cast<uint32_t>(other.position.x) &&
                   std::bit_cast<uint32_t>(position.y) == std::bit_cast<uint32_t>(other.position.y) &&
                   texture == other.texture && levelTexture == other.levelTexture;
        }
    };
    std::vector<MapShadedEntity> mapShadedEntities;
    std::vector<MapShadedEntity> previousEntities; // the last repaint's
    bool entitiesAsBefore = false;
    std::vector<float> entitiesSeenNow;   // markEntityTiles' work space
    std::vector<int32_t> entityTilesNow;
    int32_t staleWords = 0;
    static int64_t gridPlaceOf(int32_t level);
    // Paints the picture from the kept tiles; false when they cannot serve (no world, a map side
    // other than the levels').
    bool paintFromCache();
    bool currentCacheKey(TileCacheKey& key) const;
    void applyExplorationChanges();
    void markLevelEdgeChanged(int32_t changedLevel, int32_t column, int32_t row);
    LevelTiles* levelTilesFor(int32_t level);
    void collectMapShadedEntities();
    void markEntityTiles(int32_t level, LevelTiles& tiles);
    void markStale(LevelTiles& tiles, int32_t column, int32_t row);
    void markAllStale(LevelTiles& tiles);
    // Copies a block of kept tiles into the picture (count columns from column, rows tile rows
    // down from topRow), painting first those that are stale; where the moved picture already
    // shows them (kept), only those.
    // The picture tiles (rows and columns, ends excluded) that still show what they should.
    struct PictureArea
    {
        int32_t firstRow = 0;
        int32_t endRow = 0;
        int32_t firstColumn = 0;
        int32_t endColumn = 0;
    };
    // What the picture showed after the last repaint from the kept tiles.
    struct ShownWindow
    {
        bool valid = false;
        int32_t level = -1;
        int32_t windowLeft = 0;
        int32_t windowTop = 0;
        int32_t tilesAcross = 0;
        int32_t texelsPerTile = 0;
    };
    ShownWindow shown;
    // Moves the picture with the window; the area that shows the same tiles as before.
    PictureArea movePicture();
    void copyBlock(LevelTiles& tiles, int32_t level, int32_t column, int32_t topRow, int32_t count,
                   int32_t pictureColumn, int32_t firstPictureRow, int32_t rows, const PictureArea& kept);
    void evictOldLevels();
    // An entity definition's BlipTexture, assigned once per definition.
    EntryIconCache entryIcons;
    const ResourceHandle& entryIcon(const DatabaseEntry* entry);

public:
    // The mask's centre on the virtual screen, moved with a centred wide-screen interface.
    Vector2 maskCentre() const;
};

extern MiniMap* g_miniMap;
