// The minimap's kept tiles: whatever changed between two repaints (the window moved, explored
// amounts inside a level and along its edges, a whole level's image, a map-shaded entity moving,
// also while its level was out of the window, the ground, the zoom, a colour), the picture is
// the one painting every tile directly gives; and a repaint paints only the tiles whose inputs
// changed.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/ResourceSystem.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/WorldMap.h"
#include "world/AreaResource.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int32_t levelSide = 64;
constexpr float tileUnits = 40.0f;

// Every in-level tile has texels made from its place, but one in 13 has no texture; a tile an
// entity's map texture covers shows that texture's index in every texel.
class TableMiniMap : public MiniMap
{
public:
    const uint8_t* tileTexels(int32_t level, int32_t column, int32_t row, int32_t side) override
    {
        const ResourceHandle entity = g_gameClient ? g_gameClient->getEntityMapTextureAt(level, column, row)
                                                   : ResourceHandle();
        if (!entity.isSet() &&
            (level < 0 || column < 0 || row < 0 || column >= levelSide || row >= levelSide || (column + row) % 13 == 0))
            return nullptr;
        for (int32_t i = 0; i < side * side; ++i)
            for (int32_t k = 0; k < 4; ++k)
                texels[static_cast<size_t>(i * 4 + k)] =
                    entity.isSet() ? static_cast<uint8_t>(entity.index() + k)
                                   : static_cast<uint8_t>(level * 29 + column * 7 + row * 3 + i * 11 + k * 50 + ground);
        return texels.data();
    }
    std::array<uint8_t, 64> texels{};
    int32_t ground = 0;
};

// Three by three levels of 64 x 64 tiles, level = 3 x grid row + grid column, joined as the
// sector's generation joins them; the levels beyond are none.
class MiniMapCacheTest : public ::testing::Test
{
protected:
    MiniMapCacheTest()
    {
        g_resourceSystem = nullptr;
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        settings.tileWidth = tileUnits;
        settings.tileSize = tileUnits;
        settings.gridSize = 20.0f;
        settings.levelTileWidth = levelSide;
        settings.levelTileHeight = levelSide;
        settings.levelWidth = levelSide * tileUnits;
        settings.levelHeight = levelSide * tileUnits;
        settings.unexploredMapColor = 10;
        settings.outOfLevelMapColor = 4;
        g_gameSettings = &settings;
        setZoneGeometry(settings.levelWidth, settings.levelHeight, false);
        std::array<Level*, 9> levels{};
        for (int32_t i = 0; i < 9; ++i)
        {
            auto level = std::make_unique<Level>();
            level->gridColumn = i % 3;
            level->gridRow = i / 3;
            levels[static_cast<size_t>(i)] = world.appendLevel(std::move(level));
        }
        static constexpr int32_t steps[8][2] = {{-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};
        for (int32_t i = 0; i < 9; ++i)
            for (int32_t d = 0; d < 8; ++d)
            {
                const int32_t column = i % 3 + steps[d][0];
                const int32_t row = i / 3 + steps[d][1];
                if (column >= 0 && column < 3 && row >= 0 && row < 3)
                    levels[static_cast<size_t>(i)]->setNeighbor(d, levels[static_cast<size_t>(row * 3 + column)]);
            }
        g_world = &world;
        g_worldMap = &worldMap;
        // Explored in patches, with tiles an entity coloured, on every level (the planet stands
        // on explored ones).
        for (int32_t level = 0; level < 9; ++level)
        {
            uint8_t* image = worldMap.getLevelImage(level, true);
            for (int32_t tile = 0; tile < levelSide * levelSide; ++tile)
            {
                const int32_t column = tile % levelSide;
                const int32_t row = tile / levelSide;
                const int32_t patch = (column / 5 + row / 7 + level) % 4;
                image[tile * 4 + 3] = static_cast<uint8_t>(patch == 0 ? 0 : patch == 1 ? 255 : patch == 2 ? 120 : 254);
            }
        }
        game.entities[planetNumber] = std::make_unique<EntityClient>();
        planet().alwaysUseMapShader = true;
        planet().mapShader.adopt(77);
        planet().position = tileCentre(4, 6, 3);
        g_gameClient = &game;
        miniMap.registerVars();
        vars.setString("miniMapZoom", "32");
    }
    ~MiniMapCacheTest() override
    {
        g_gameClient = saved.game;
        g_worldMap = saved.worldMap;
        g_world = saved.world;
        g_gameSettings = saved.settings;
        g_userVarSystem = saved.vars;
        g_resourceSystem = saved.resources;
        zoneGeometry = saved.geometry;
    }

    EntityClient& planet() { return *game.entities[planetNumber]; }
    static WorldPosition tileCentre(int32_t level, int32_t column, int32_t row)
    {
        return {level, column * tileUnits + 20.0f, row * tileUnits + 20.0f, true};
    }

    // Repaints for the view and paints every tile again directly: the two pictures agree.
    void expectRepaintAsPainted(const WorldPosition& view, const std::string& what)
    {
        miniMap.refreshTiles(view);
        const std::vector<uint8_t> repainted = miniMap.getPixels();
        for (int32_t r = 0; r < miniMap.tilesAcross; ++r)
            for (int32_t c = 0; c < miniMap.tilesAcross; ++c)
                miniMap.paintTile(c, r);
        const std::vector<uint8_t>& painted = miniMap.getPixels();
        size_t first = 0;
        while (first < painted.size() && painted[first] == repainted[first])
            ++first;
        EXPECT_EQ(first, painted.size()) << what << ": texel " << first / 4 << " differs";
    }

    static constexpr size_t planetNumber = 100;
    struct Saved
    {
        GameClient* game = g_gameClient;
        WorldMap* worldMap = g_worldMap;
        World* world = g_world;
        GameSettings* settings = g_gameSettings;
        UserVarSystem* vars = g_userVarSystem;
        ResourceSystem* resources = g_resourceSystem;
        ZoneGeometry geometry = zoneGeometry;
    } saved;
    UserVarSystem vars;
    GameSettings settings;
    World world;
    WorldMap worldMap;
    GameClient game;
    TableMiniMap miniMap;
};

TEST_F(MiniMapCacheTest, ARepaintShowsWhatPaintingEveryTileShows)
{
    // The view near the corner of the middle level: the window reaches two levels west and south.
    expectRepaintAsPainted(tileCentre(4, 0, 0), "the first repaint");
    EXPECT_GE(miniMap.cachedLevelCount(), 4);
    expectRepaintAsPainted(tileCentre(4, 30, 33), "the window moved");
    expectRepaintAsPainted(tileCentre(4, 31, 33), "one tile east");
    EXPECT_EQ(miniMap.lastPaintedTiles(), 128) << "the column that came into the window";
    expectRepaintAsPainted(tileCentre(4, 30, 33), "one tile back west");
    EXPECT_EQ(miniMap.lastPaintedTiles(), 0) << "nothing changed: every tile is copied";
    // The picture moves with the window in every direction, by one tile or by several.
    for (const auto& [column, row] : std::vector<std::pair<int32_t, int32_t>>{{31, 34}, {29, 31}, {36, 30}, {30, 33}})
        expectRepaintAsPainted(tileCentre(4, column, row), "moved to " + std::to_string(column) + ", " + std::to_string(row));

    // One tile explored inside the level reaches its eight neighbours through the smoothing.
    worldMap.setTile(20, 40, 4, 255, worldMap.getExploredLevel(4, false)->image);
    expectRepaintAsPainted(tileCentre(4, 30, 33), "a tile explored");
    EXPECT_EQ(miniMap.lastPaintedTiles(), 9);
    // Edge and corner tiles reach into the neighbouring levels.
    worldMap.setTile(10, 0, 4, 200, worldMap.getExploredLevel(4, false)->image);
    worldMap.setTile(63, 63, 0, 255, worldMap.getExploredLevel(0, false)->image);
    worldMap.setTile(0, 30, 7, 0, worldMap.getExploredLevel(7, false)->image);
    expectRepaintAsPainted(tileCentre(4, 31, 33), "tiles on level edges explored");
    EXPECT_LE(miniMap.lastPaintedTiles(), 4 * 9);
    // A whole level's image written.
    uint8_t* image = worldMap.getLevelImage(5, false);
    for (int32_t tile = 0; tile < levelSide * levelSide; ++tile)
        image[tile * 4 + 3] = static_cast<uint8_t>(tile % 256);
    expectRepaintAsPainted(tileCentre(4, 30, 33), "a level's image written");

    // The planet colours its tile, and stops colouring it when it leaves.
    expectRepaintAsPainted(tileCentre(4, 31, 33), "a planet in view");
    planet().position = tileCentre(4, 7, 3);
    expectRepaintAsPainted(tileCentre(4, 30, 33), "the planet moved");
    EXPECT_LE(miniMap.lastPaintedTiles(), 18);
    planet().position = {3, 63 * tileUnits + 20.0f, 15 * tileUnits + 21.0f, true};
    expectRepaintAsPainted(tileCentre(4, 31, 33), "the planet at the edge of the level west");
    // The view goes two levels east, so that the planet's level leaves the window; the planet
    // moves meanwhile, and the view comes back.
    expectRepaintAsPainted(tileCentre(5, 63, 63), "the planet's level out of the window");
    planet().position = tileCentre(3, 45, 40);
    expectRepaintAsPainted(tileCentre(5, 62, 63), "out of the window still");
    expectRepaintAsPainted(tileCentre(4, 0, 33), "the planet's level in the window again");

    // A changed ground, zoom or colour paints everything again.
    miniMap.ground = 1;
    AreaResource::noteGroundChanged();
    expectRepaintAsPainted(tileCentre(4, 1, 33), "the ground changed");
    EXPECT_EQ(miniMap.lastPaintedTiles(), 128 * 128);
    for (const char* zoom : {"16", "8"})
    {
        vars.setString("miniMapZoom", zoom);
        expectRepaintAsPainted(tileCentre(4, 1, 33), std::string("zoom ") + zoom);
        expectRepaintAsPainted(tileCentre(4, 2, 34), std::string("zoom ") + zoom + ", moved");
    }
    settings.unexploredMapColor = 60;
    expectRepaintAsPainted(tileCentre(4, 2, 35), "the unexplored colour");
    // A map cleared of everything, then a new world.
    worldMap.clear();
    expectRepaintAsPainted(tileCentre(4, 2, 34), "the map cleared");
    miniMap.resetDrawCounter();
    EXPECT_EQ(miniMap.cachedLevelCount(), 0);
}

// Without a world there is nothing to wrap the window by: every tile is painted as it comes.
TEST_F(MiniMapCacheTest, WithoutAWorldEveryTileIsPainted)
{
    g_world = nullptr;
    expectRepaintAsPainted(tileCentre(4, 30, 33), "no world");
    EXPECT_EQ(miniMap.lastPaintedTiles(), 128 * 128);
    EXPECT_EQ(miniMap.cachedLevelCount(), 0);
}
}
