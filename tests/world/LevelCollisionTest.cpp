// Collision and sight of a built level, filled one block cell at a time: border walls by the kind
// and opening of each side, object footprints turned with their facing (none for objects that are
// world objects of their own, nor their ground), ground shaders; solid outside the used blocks,
// in unreachable blocks and without a map. Then the level's places: gates, random positions,
// stairs, and the per-block facts spawning asks.
#include "world/Level.h"

#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/BackgroundElement.h"
#include "graphics/render/GraphicsServices.h"
#include "tests/core/CapturedLog.h"
#include "tests/world/WorldFixture.h"
#include "world/AreaDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using testing_support::WorldFixture;

namespace
{
// Stands in for the renderer: points a texture's handle at the ".sdr" entry of its name.
void levelCollisionRequestShader(const std::string& name, int32_t& handle, int32_t parameter)
{
    ResourceHandle shader;
    shader.adopt(handle);
    g_resourceSystem->request(name.empty() ? name : replaceExtension(name, "sdr"), shader, parameter);
    handle = shader.detach();
}

// Models and shaders by name: a wall two cells wide and one high that blocks sight and shows on
// the map, a crate that is a world object of its own, rock that blocks movement only.
class FakeGraphics : public GraphicsServices
{
public:
    static std::string nameOf(int32_t index) { return g_resourceSystem->getName(index); }
    ModelFootprint getFootprint(int32_t model) const override
    {
        return nameOf(model) == "wall.mdl" ? ModelFootprint{2, 1, 0, 0} : ModelFootprint{};
    }
    bool isCollisionCell(int32_t, int32_t, int32_t, int32_t, int32_t) const override { return true; }
    bool modelBlocksSight(int32_t model) const override { return nameOf(model) == "wall.mdl"; }
    std::string getObjectType(int32_t model) const override { return nameOf(model) == "crate.mdl" ? "Chest" : ""; }
    int32_t getMapShader(int32_t model) const override { return nameOf(model) == "wall.mdl" ? 1 : -1; }
    bool shaderBlocksCollision(int32_t shader) const override { return nameOf(shader) == "rock.sdr"; }
};

class LevelCollisionTest : public WorldFixture
{
protected:
    LevelCollisionTest() : previousGraphics(g_graphicsServices)
    {
        g_graphicsServices = &graphics;
        BackgroundElement::setShaderAssigner(levelCollisionRequestShader);
        // One block of 2 x 2 tiles: sand on the left, rock on the right; a wall turned a quarter
        // on the bottom-left tile, a crate on rock at the bottom right.
        writeAsset("Levels/yard.ara", "2 rock.tga sand.tga\n1\nclosed\n2 wall.mdl crate.mdl\n"
                                      "block yard 1 15 0 0 1 1 1\n{\n1 0\n1 0\n0 0 0 0\n0 1 0 2\n1 1 1 0\n}\n");
        area.name = "Yard";
        area.areaFileName = "Levels/yard.ara";
        area.minChestsPerBlock = 2;
        area.maxChestsPerBlock = 2;
        level = world.appendLevel(std::make_unique<Level>());
        level->area = &area;
    }
    ~LevelCollisionTest() override
    {
        world.reset();
        BackgroundElement::setShaderAssigner(nullptr);
        g_graphicsServices = previousGraphics;
    }

    void buildMap()
    {
        level->addWatcher(1);
        loadAll();
        level->build();
        ASSERT_TRUE(level->getMap()->built);
    }

    FakeGraphics graphics;
    GraphicsServices* previousGraphics;
    AreaDefinition area;
    Level* level = nullptr;
};
}

// The level is 3 x 2 blocks of 4 x 4 grid cells. Left side open at block row 1, right side
// without wall, bottom closed, top undecided (closed).
TEST_F(LevelCollisionTest, BlockCellsFillFromBordersObjectsAndGround)
{
    EXPECT_TRUE(level->isSolidAtCell(5, 5)) << "no map";
    buildMap();
    level->setBorderKind(Level::sideLeft, Level::borderOpen);
    level->setBorderOpening(Level::sideLeft, 1);
    level->setBorderKind(Level::sideRight, Level::borderNoWall);
    level->setBorderKind(Level::sideBottom, Level::borderClosed);
    level->setBorderKind(Level::sideTop, Level::borderUndecided);

    struct Probe
    {
        int32_t x, y;
        bool solid, blocksSight;
        const char* why;
    };
    const Probe probes[] = {
        {0, 2, true, true, "left wall beside block row 0"},
        {0, 6, false, false, "the left opening at block row 1"},
        {11, 1, false, false, "no wall on the right; the crate's tile is free, rock and all"},
        {11, 2, true, false, "rock blocks movement only"},
        {6, 0, true, true, "bottom wall"},
        {6, 7, true, true, "an undecided top is walled"},
        {4, 5, true, true, "the wall turned a quarter stands one cell wide, two high"},
        {5, 4, false, false, "and not two wide"},
        {6, 6, true, false, "rock"},
        {5, 6, false, false, "sand"},
    };
    for (const Probe& probe : probes)
    {
        EXPECT_EQ(level->isSolidAtCell(probe.x, probe.y), probe.solid) << probe.why;
        EXPECT_EQ(level->blocksSightAtCell(probe.x, probe.y), probe.blocksSight) << probe.why;
    }
    const LevelMap& map = *level->getMap();
    EXPECT_EQ(map.tileMapObjects[2 + 2 * 6], 0) << "the wall shows on the map at its tile";
    EXPECT_EQ(map.tileMapObjects[3 + 0 * 6], -1) << "the crate does not";

    // The editor's change of blocks empties every bit; the next query fills again.
    level->clearTileFlags();
    EXPECT_FALSE(map.collisionBuilt[0]);
    EXPECT_FALSE(map.collision[0 + 2 * 12]);
    EXPECT_TRUE(level->isSolidAtCell(0, 2));

    // Outside the used blocks and in an unreachable block everything is solid.
    level->getMap()->reachable[4] = false; // block (1, 1)
    EXPECT_TRUE(level->isSolidAtCell(5, 6));
    area.maxBlockWidth = 2;
    EXPECT_TRUE(level->isSolidAtCell(9, 1));
    EXPECT_FALSE(level->isCellInUsedArea(2, 0));
    EXPECT_TRUE(level->isCellInUsedArea(1, 1));
}

// The gate stands 10 to 80 percent of the out-of-level distance from the centre.
TEST_F(LevelCollisionTest, GatesStandWithinTheirRing)
{
    settings.outOfLevelDistance = 1000.0f;
    for (int32_t i = 0; i < 300; ++i)
    {
        level->hasGate = false;
        level->chooseGatePosition();
        ASSERT_TRUE(level->hasGate);
        EXPECT_EQ(level->gatePosition.zone, 0);
        const float distance = std::hypot(level->gatePosition.x - 6.0f, level->gatePosition.y - 4.0f);
        EXPECT_GE(distance, 100.0f - 1e-3f);
        EXPECT_LE(distance, 800.0f + 1e-3f);
    }
}

// Random positions never lie in another zone nor, on a built map, in an unreachable block; a
// level with no acceptable place gives its centre after a bounded number of draws.
TEST_F(LevelCollisionTest, RandomPositionsStayInTheLevel)
{
    const ZoneGeometry previous = zoneGeometry;
    setZoneGeometry(settings.levelWidth, settings.levelHeight, true);
    settings.useCollision = true;
    Level* east = world.appendLevel(std::make_unique<Level>());
    level->gridColumn = 0;
    level->gridRow = 0;
    east->gridColumn = 1;
    east->gridRow = 0;
    world.World::connectLevels(level, east, 2);
    ASSERT_EQ(level->getNeighbor(3), 1);

    // Around the centre, within a distance that reaches into the east neighbour.
    settings.outOfLevelDistance = 8.0f;
    settings.outOfStarDistance = 1.0f;
    for (int32_t i = 0; i < 200; ++i)
    {
        const WorldPosition p = level->randomPosition();
        EXPECT_EQ(p.zone, 0);
        EXPECT_LT(p.x, 12.0f) << "a point east of the level would be in the neighbour";
    }

    // Anywhere in the used blocks, but only in reachable ones.
    buildMap();
    settings.outOfLevelDistance = 0.0f;
    std::vector<bool>& reachable = level->getMap()->reachable;
    reachable.assign(reachable.size(), false);
    reachable[4] = true; // block (1, 1)
    for (int32_t i = 0; i < 200; ++i)
    {
        const WorldPosition p = level->randomPosition();
        EXPECT_TRUE(p.x >= 4.0f && p.x < 8.0f && p.y >= 4.0f && p.y < 8.0f) << p.x << ", " << p.y;
    }
    reachable[4] = false;
    const WorldPosition centre = level->randomPosition();
    EXPECT_FLOAT_EQ(centre.x, 6.0f);
    EXPECT_FLOAT_EQ(centre.y, 4.0f);
    EXPECT_EQ(centre.zone, 0);

    for (int32_t i = 0; i < 50; ++i)
    {
        const WorldPosition p = level->randomPositionInBlock(2, 1);
        EXPECT_TRUE(p.x >= 8.0f && p.x < 12.0f && p.y >= 4.0f && p.y < 8.0f) << p.x << ", " << p.y;
    }
    settings.useCollision = false;
    zoneGeometry = previous;
}

// Stairs stand at the area's places when it gives them, else at a random position.
TEST_F(LevelCollisionTest, StairsStandWhereTheAreaSays)
{
    area.downPosition = {3.0f, 0.0f};
    const WorldPosition down = level->getDownGatePosition();
    EXPECT_EQ(down.zone, 0);
    EXPECT_FLOAT_EQ(down.x, 3.0f);
    EXPECT_TRUE(down.wraps);
    settings.outOfLevelDistance = 2.0f;
    g_randomSystem->setState(1, 9u);
    level->getUpGatePosition();
    EXPECT_NE(g_randomSystem->getState(1), 9u) << "no up position: a random one";
}

// Per-block facts of the area's blocks.
TEST_F(LevelCollisionTest, BlockFactsForSpawning)
{
    EXPECT_EQ(level->rollChestsForCell(0, 1.0f), 0) << "no map";
    EXPECT_FALSE(level->isCellEmpty(0, 0));
    buildMap();
    EXPECT_EQ(level->rollChestsForCell(0, 1.0f), 2) << "the block always has a chest";
    EXPECT_TRUE(level->isSpecialRoomCell(3));
    EXPECT_TRUE(level->isHouseCell(5));
    EXPECT_FALSE(level->isHouseCell(6)) << "outside the grid";
    EXPECT_FALSE(level->isCellEmpty(1, 1));
    level->getMap()->cells[4] = -1;
    EXPECT_TRUE(level->isCellEmpty(1, 1));
    EXPECT_FALSE(level->isSpecialRoomCell(4));
    EXPECT_TRUE(level->isCellReachable(2, 1));
    EXPECT_FALSE(level->isCellReachable(3, 1)) << "outside the grid";

    int32_t column = 0;
    int32_t row = 0;
    EXPECT_EQ(level->blockCellOfPosition(9.5f, 4.0f, column, row), 5);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    int32_t localX = 0;
    int32_t localY = 0;
    EXPECT_EQ(level->tileToBlock(3, 2, localX, localY), 4);
    EXPECT_EQ(localX, 1);
    EXPECT_EQ(localY, 0);
}

// The ground of a tile, asked through the world: the tile's own shader inside the level, the
// neighbouring level's past an edge, and off the world the asked level's default shader.
TEST_F(LevelCollisionTest, TileShadersFollowTheWorld)
{
    CapturedLog log; // the loads below also meet the graphics this fixture names without files
    buildMap();
    auto nameOf = [](const ResourceHandle& handle) {
        return handle.isSet() ? g_resourceSystem->getName(handle.index()) : std::string();
    };
    EXPECT_EQ(nameOf(world.getTileShader(0, 0, 0)), "sand.sdr");
    EXPECT_EQ(nameOf(world.getTileShader(0, 1, 0)), "rock.sdr");
    EXPECT_EQ(nameOf(world.getTileShader(0, 0, 4)), "") << "no level north, and no default shader";
    g_resourceSystem->request("deep.sdr", area.defaultShader);
    EXPECT_EQ(nameOf(world.getTileShader(0, -1, 0)), "deep.sdr");

    // A level east of it, laid out from the same area.
    Level* east = world.appendLevel(std::make_unique<Level>());
    east->area = &area;
    level->setNeighbor(3, east);
    east->addWatcher(2);
    loadAll();
    EXPECT_EQ(nameOf(world.getTileShader(0, 6, 1)), "sand.sdr") << "the east level's tile (0, 1), built on asking";
    EXPECT_TRUE(east->getMap()->built);
    EXPECT_EQ(nameOf(world.getTileShader(0, 7, 1)), "rock.sdr");
}
