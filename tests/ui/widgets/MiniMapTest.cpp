// The minimap's picture: the accepted zoom, the window of tiles around the view, and the painting
// of a tile from its reduced texels (explored, half explored, unexplored, coloured by an entity,
// without a texture); and its right click on a way point's blip.
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/ClientSystem.h"
#include "ui/widgets/MiniMap.h"
#include "ui/widgets/WorldMap.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace
{
// The texels of each level tile are the test's; a tile without them has no texture.
class TestMiniMap : public MiniMap
{
public:
    const uint8_t* tileTexels(int32_t level, int32_t column, int32_t row, int32_t side) override
    {
        const auto found = textures.find({level, column, row});
        return found == textures.end() || side != 2 ? nullptr : found->second.data();
    }
    std::map<std::array<int32_t, 3>, std::array<uint8_t, 16>> textures;
};

// A client in a multiplayer session, whose roster comes from a session block as the server
// writes it (word form): per slot its entity, name and place, the rest 0.
class SessionClient : public ClientSystem
{
public:
    bool isMultiplayerSession() const override { return true; }
    struct Slot
    {
        int32_t entity;
        const char* name;
        float x, y;
    };
    bool readRoster(const std::vector<Slot>& slots)
    {
        BitStream stream;
        stream.setBitPacked(false);
        stream.writeString("Kerr Sector");
        stream.writeInt(32, static_cast<int32_t>(slots.size()));
        for (const Slot& slot : slots)
        {
            stream.writeInt(32, slot.entity);
            stream.writeString(slot.name);
            stream.writeInt(32, slot.entity == -1 ? -1 : 0);
            stream.writeFloat(slot.x);
            stream.writeFloat(slot.y);
            for (int i = 0; i < 5; ++i)
                stream.writeInt(32, 0);
        }
        stream.rewind();
        return readSessionBlock(stream);
    }
};

class MiniMapTest : public ::testing::Test
{
protected:
    MiniMapTest()
    {
        vars.setSetUp(true);
        g_userVarSystem = &vars;
        g_gameSettings = &settings;
        settings.tileWidth = 40.0f;
        settings.unexploredMapColor = 10;
        settings.outOfLevelMapColor = 4;
        g_worldMap = &worldMap;
        vars.findOrCreate("drawUI", "1", true);
        miniMap.registerVars();
        client.localPlayer = &player;
        g_clientSystem = &client;
    }
    ~MiniMapTest() override
    {
        g_clientSystem = savedClient;
        g_worldMap = savedMap;
        g_gameSettings = savedSettings;
        g_userVarSystem = savedVars;
    }

    void setAlpha(int32_t column, int32_t row, uint8_t alpha)
    {
        worldMap.getLevelImage(0, true)[(column + row * 64) * 4 + 3] = alpha;
    }
    // The four texels of picture tile (c, r), RGBA each.
    std::array<uint8_t, 16> painted(int32_t c, int32_t r)
    {
        std::array<uint8_t, 16> out{};
        for (int32_t j = 0; j < 2; ++j)
            for (int32_t i = 0; i < 2; ++i)
                for (int32_t k = 0; k < 4; ++k)
                    out[static_cast<size_t>((j * 2 + i) * 4 + k)] =
                        miniMap.getPixels()[static_cast<size_t>(((r * 2 + j) * 128 + c * 2 + i) * 4 + k)];
        return out;
    }

    UserVarSystem* savedVars = g_userVarSystem;
    GameSettings* savedSettings = g_gameSettings;
    WorldMap* savedMap = g_worldMap;
    ClientSystem* savedClient = g_clientSystem;
    UserVarSystem vars;
    GameSettings settings;
    WorldMap worldMap;
    TestMiniMap miniMap;
    PlayerClient player;
    ClientSystem client;
};

TEST_F(MiniMapTest, TheZoomSetsTheTilesAcrossAndTheWindowAroundTheView)
{
    const struct
    {
        const char* value;
        int32_t zoom, across, texels;
    } cases[] = {{"8", 8, 32, 4}, {"16", 16, 64, 2}, {"32", 32, 128, 1}, {"12", 8, 32, 4}, {"0", 8, 32, 4}};
    for (const auto& c : cases)
    {
        vars.setString("miniMapZoom", c.value);
        miniMap.scrollTiles({0, 1000.0f, 2000.0f, true});
        EXPECT_EQ(miniMap.zoom, c.zoom) << c.value;
        EXPECT_EQ(miniMap.tilesAcross, c.across) << c.value;
        EXPECT_EQ(miniMap.texelsPerTile, c.texels) << c.value;
        // The view's tile (25, 50) lies just past the window's middle.
        EXPECT_EQ(miniMap.windowLeft, 25 - c.across / 2 - 1) << c.value;
        EXPECT_EQ(miniMap.windowTop, 50 - c.across / 2 - 1) << c.value;
        EXPECT_TRUE(miniMap.valid);
    }
    // Moving within the tile changes nothing; the next tile or another level does.
    EXPECT_FALSE(miniMap.hasViewTileChanged({0, 1039.0f, 2001.0f, true}));
    EXPECT_TRUE(miniMap.hasViewTileChanged({0, 1040.0f, 2000.0f, true}));
    EXPECT_TRUE(miniMap.hasViewTileChanged({1, 1000.0f, 2000.0f, true}));
    vars.setString("miniMapOn", "0");
    miniMap.scrollTiles({0, 1000.0f, 2000.0f, true});
    EXPECT_FALSE(miniMap.valid);
}

TEST_F(MiniMapTest, ATileIsPaintedFromItsTexelsByHowFarItIsExplored)
{
    vars.setString("miniMapZoom", "16");
    // The window starts at tile (0, 0): picture row r shows tile row 63 - r.
    miniMap.scrollTiles({0, 33 * 40.0f + 20.0f, 33 * 40.0f + 20.0f, true});
    ASSERT_EQ(miniMap.windowLeft, 0);
    ASSERT_EQ(miniMap.windowTop, 0);
    const std::array<uint8_t, 16> red = {200, 20, 40, 128, 200, 20, 40, 128, 200, 20, 40, 128, 200, 20, 40, 128};
    // Tiles of row 32, inside the level's disc.
    for (int32_t column : {20, 25, 30, 40})
        miniMap.textures[{0, column, 32}] = red;
    worldMap.getExploredLevel(0, true);
    setAlpha(20, 32, 255); // alone: smoothed 0.5
    setAlpha(25, 32, 254); // coloured by an entity
    for (int32_t row = 31; row <= 33; ++row)
        for (int32_t column = 39; column <= 41; ++column)
            setAlpha(column, row, 255); // within explored neighbours: smoothed 1
    const auto texel = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        return std::array<uint8_t, 16>{r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    };
    const struct
    {
        const char* what;
        int32_t column;
        std::array<uint8_t, 16> expected;
    } cases[] = {
        {"half explored: halfway to the unexplored grey", 20, texel(105, 15, 25, 255)},
        {"coloured by an entity: the out-of-level grey", 25, texel(4, 4, 4, 255)},
        {"unexplored", 30, texel(10, 10, 10, 255)},
        {"explored: the texels as they are", 40, red},
        {"no texture", 45, texel(4, 4, 4, 255)},
    };
    for (const auto& c : cases)
    {
        miniMap.paintTile(c.column, 63 - 32);
        EXPECT_EQ(painted(c.column, 63 - 32), c.expected) << c.what;
    }
}

TEST_F(MiniMapTest, ARightClickOnAWayPointsBlipClearsIt)
{
    player.wayPoints.push_back({{0, 50.0f, 60.0f, true}, "", 0, -1});
    MapBlip blip;
    blip.kind = 13;
    blip.anchor = {0, 50.0f, 60.0f, true};
    miniMap.blips = {blip};
    miniMap.hoveredBlip = 0;
    EXPECT_FALSE(miniMap.handleButton(0, true, 0, 0)) << "the left button";
    EXPECT_FALSE(miniMap.handleButton(1, false, 0, 0)) << "a release";
    vars.setString("drawUI", "0");
    EXPECT_FALSE(miniMap.handleButton(1, true, 0, 0)) << "the interface hidden";
    vars.setString("drawUI", "1");
    EXPECT_TRUE(miniMap.handleButton(1, true, 0, 0));
    EXPECT_EQ(player.wayPoints[0].position.zone, -1);
    miniMap.blips[0].kind = 0;
    EXPECT_FALSE(miniMap.handleButton(1, true, 0, 0)) << "not a way point";
}

// Pinned kinds in the view's level stay at 45 x zoom in their direction; everything else farther
// than 75 x zoom on an axis is left out.
TEST_F(MiniMapTest, BlipsArePinnedToTheEdgeOrLeftOutByTheirDistance)
{
    miniMap.zoom = 16;
    const WorldPosition view{0, 4000.0f, 4000.0f, true};
    const struct
    {
        const char* what;
        int32_t kind;
        float east, north;
        bool added;
        float shownEast, shownNorth;
    } cases[] = {
        {"a way point 60 x M east: pinned at 45 x M", MapBlipWayPoint, 960.0f, 0.0f, true, 720.0f, 0.0f},
        {"a way point 50 x M north: pinned", MapBlipWayPoint, 0.0f, 800.0f, true, 0.0f, 720.0f},
        {"a way point within 45 x M stays", MapBlipWayPoint, 320.0f, -400.0f, true, 320.0f, -400.0f},
        {"another player far away: pinned", MapBlipOtherPlayer, -3000.0f, -4000.0f, true, -432.0f, -576.0f},
        {"an entity 80 x M north: left out", MapBlipEntity, 0.0f, 1280.0f, false, 0.0f, 0.0f},
        {"an entity 75 x M west: kept", MapBlipEntity, -1200.0f, 0.0f, true, -1200.0f, 0.0f},
        {"stairs 76 x M east: left out", MapBlipStairsUp, 1216.0f, 100.0f, false, 0.0f, 0.0f},
        {"a quest sign near: kept", MapBlipQuestAvailable, 100.0f, 100.0f, true, 100.0f, 100.0f},
    };
    for (const auto& c : cases)
    {
        miniMap.blips.clear();
        MapBlip blip;
        blip.kind = c.kind;
        blip.position = {0, view.x + c.east, view.y + c.north, true};
        EXPECT_EQ(miniMap.addBlip(blip, view), c.added) << c.what;
        ASSERT_EQ(miniMap.blips.size(), c.added ? 1U : 0U) << c.what;
        if (!c.added)
            continue;
        EXPECT_NEAR(miniMap.blips[0].position.x - view.x, c.shownEast, 0.01f) << c.what;
        EXPECT_NEAR(miniMap.blips[0].position.y - view.y, c.shownNorth, 0.01f) << c.what;
    }
}

TEST_F(MiniMapTest, TheBlipNearestTheCursorGrowsAndGivesTheTooltip)
{
    miniMap.zoom = 16;
    miniMap.tilesAcross = 64;
    miniMap.size = 128.0f; // 2 units a tile of 40: 0.05 a world unit
    const WorldPosition view{0, 4000.0f, 4000.0f, true};
    // The view's tile centre lies half a tile right of and above the mask's centre (0, 0 here).
    const Vector2 atView = miniMap.blipScreenPoint(view, view);
    EXPECT_FLOAT_EQ(atView.x, 1.0f);
    EXPECT_FLOAT_EQ(atView.y, -1.0f);
    MapBlip near;
    near.position = {0, 4100.0f, 4000.0f, true}; // at (6, -1)
    near.size = 8.0f;
    near.text = "Gate";
    MapBlip far = near;
    far.position = {0, 4400.0f, 4000.0f, true}; // at (21, -1)
    far.text = "Far";
    const struct
    {
        Vector2 cursor;
        int32_t hovered;
        float size;
        const char* tooltip;
    } cases[] = {
        {{6.0f, 8.0f}, 0, 32.0f, "Gate"}, // 9 units below: x 4, at most 32
        {{6.0f, 9.0f}, -1, 8.0f, ""},     // exactly 10: nothing
        {{20.0f, -1.0f}, 1, 32.0f, "Far"},
    };
    for (const auto& c : cases)
    {
        miniMap.blips = {near, far};
        miniMap.tooltip = "stale";
        miniMap.findHoveredBlip(c.cursor, view);
        EXPECT_EQ(miniMap.hoveredBlip, c.hovered);
        EXPECT_EQ(miniMap.tooltip, c.tooltip);
        if (c.hovered >= 0)
        {
            EXPECT_FLOAT_EQ(miniMap.blips[static_cast<size_t>(c.hovered)].size, c.size);
            const Vector2 point = miniMap.blipScreenPoint(miniMap.blips[static_cast<size_t>(c.hovered)].position, view);
            EXPECT_FLOAT_EQ(miniMap.tooltipBox[0], point.x - 4.0f);
            EXPECT_FLOAT_EQ(miniMap.tooltipBox[3], 8.0f);
        }
    }
}

TEST_F(MiniMapTest, WayPointsGiveBlipsWithTheirNameOrTheirColourCode)
{
    miniMap.zoom = 16;
    player.wayPoints.push_back({{0, 4100.0f, 4000.0f, true}, "Home", 0, -1});
    player.wayPoints.push_back({{-1, 0.0f, 0.0f, true}, "", 0, -1}); // free
    player.wayPoints.push_back({{0, 9000.0f, 4000.0f, true}, "", 1, -1});
    miniMap.blips.clear();
    miniMap.addWayPointBlips({0, 4000.0f, 4000.0f, true});
    ASSERT_EQ(miniMap.blips.size(), 2U);
    EXPECT_EQ(miniMap.blips[0].text, "Home\n$$WayPointDesc$$");
    // Without a UI the colour of list index 2 reads 0.
    EXPECT_EQ(miniMap.blips[1].text, "^c000$$WayPointName$$^c145\n$$WayPointDesc$$");
    EXPECT_EQ(miniMap.blips[1].kind, MapBlipWayPoint);
    EXPECT_FLOAT_EQ(miniMap.blips[1].size, 16.0f);
    // Pinned, but still cleared by where it really lies.
    EXPECT_NEAR(miniMap.blips[1].position.x, 4720.0f, 0.01f);
    EXPECT_EQ(miniMap.blips[1].anchor.x, 9000.0f);
}
}

// Another player this client does not mirror (beyond its view) is marked where the roster has
// it, whatever its slot: a player who left leaves an empty slot, and one who joined later keeps a
// slot beyond the count of players.
TEST_F(MiniMapTest, EveryPlayerOfTheRosterGetsABlipWhateverItsSlot)
{
    SessionClient session;
    session.localPlayer = &player;
    g_clientSystem = &session;
    ASSERT_TRUE(session.readRoster(
        {{-1, "", 0, 0}, {30, "Bo", 4100.0f, 4000.0f}, {-1, "", 0, 0}, {41, "Cy", 3900.0f, 4050.0f}}));
    miniMap.zoom = 16;
    miniMap.blips.clear();
    miniMap.addPlayerBlips({0, 4000.0f, 4000.0f, true});
    std::map<std::string, WorldPosition> marked;
    for (const MapBlip& blip : miniMap.blips)
        if (blip.kind == MapBlipOtherPlayer)
            marked[blip.text] = blip.position;
    ASSERT_EQ(marked.size(), 2U);
    ASSERT_EQ(marked.count("Cy"), 1U) << "the player in the last slot";
    EXPECT_FLOAT_EQ(marked["Cy"].x, 3900.0f);
    EXPECT_FLOAT_EQ(marked["Cy"].y, 4050.0f);
    EXPECT_FLOAT_EQ(marked["Bo"].x, 4100.0f);
}
