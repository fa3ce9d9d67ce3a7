#include "world/Level.h"

#include "core/LocalizationText.h"
#include "core/Database.h"
#include "tests/core/CapturedLog.h"
#include "tests/world/WorldFixture.h"
#include "world/AreaDefinition.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using testing_support::WorldFixture;

namespace
{
class LevelTest : public WorldFixture
{
protected:
    LevelTest()
    {
        area.name = "Nebula";
        area.areaFileName = "Levels/hall.ara";
        writeAsset("Levels/hall.ara", areaText({"closed"}, blockText("hall", {0, 0, 0, 0}, 15, 1.0f)));
    }

    // The area file's resource as the manager holds it.
    AreaResource* hallResource()
    {
        ResourceHandle handle;
        g_resourceSystem->request("Levels/hall.ara", handle);
        return dynamic_cast<AreaResource*>(g_resourceSystem->getResource(handle));
    }

    AreaDefinition area;
};

using LevelEvent = std::pair<int32_t, bool>;
}

// The first watcher requests the area file; the frame loop builds the map once the file is read
// (a later frame while it is not), with the graphics; the last watcher takes everything back, and
// a new watcher starts from a fresh request.
TEST_F(LevelTest, WatchersMakeBuildAndReleaseTheMap)
{
    Level& level = *world.appendLevel(std::make_unique<Level>());
    level.area = &area;
    level.addWatcher(5);
    ASSERT_NE(level.getMap(), nullptr);
    const LevelMap& map = *level.getMap();
    EXPECT_TRUE(level.mapPending);
    EXPECT_TRUE(map.areaResource.isSet());
    EXPECT_TRUE(map.needsGraphics) << "a watcher with a positive id leaves the graphics wanted";
    EXPECT_EQ(map.collision.size(), 12u * 8u);
    EXPECT_EQ(map.collisionBuilt.size(), 6u);
    const int32_t file = map.areaResource.index();

    world.buildPendingLevels();
    EXPECT_FALSE(map.built) << "the file is not read yet, so the build waits for a later frame";
    EXPECT_TRUE(world.built.empty());

    loadAll();
    world.buildPendingLevels();
    EXPECT_TRUE(map.built);
    EXPECT_FALSE(level.mapPending);
    EXPECT_TRUE(map.graphicsLoaded);
    EXPECT_EQ(map.cells, (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(world.built, (std::vector<LevelEvent>{{0, true}}));
    AreaResource* resource = hallResource();
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->getAcquireCount(), 1);
    world.buildPendingLevels();
    EXPECT_EQ(world.built.size(), 1u) << "nothing is pending any more";

    level.addWatcher(6);
    level.removeWatcher(6);
    EXPECT_NE(level.getMap(), nullptr);
    level.removeWatcher(5);
    EXPECT_EQ(level.getMap(), nullptr);
    EXPECT_FALSE(level.mapPending);
    EXPECT_EQ(world.released, (std::vector<LevelEvent>{{0, false}}));
    EXPECT_EQ(resource->getAcquireCount(), 0) << "graphics still held go back with the map";
    EXPECT_EQ(g_resourceSystem->referenceCount(file), 0) << "nothing holds the file any more";

    level.addWatcher(7);
    EXPECT_TRUE(level.mapPending);
    EXPECT_FALSE(level.getMap()->built);
    level.removeWatcher(7);
}

// View watchers (negative ids) keep the graphics; when the last of them leaves, the graphics go
// while the map stays, and a new view watcher brings them back.
TEST_F(LevelTest, GraphicsFollowTheViewWatchers)
{
    Level& level = *world.appendLevel(std::make_unique<Level>());
    level.area = &area;
    level.addWatcher(3);
    level.addWatcher(-2);
    loadAll();
    world.buildPendingLevels();
    AreaResource* resource = hallResource();
    ASSERT_TRUE(level.getMap()->graphicsLoaded);

    level.removeWatcher(-2);
    ASSERT_NE(level.getMap(), nullptr);
    EXPECT_FALSE(level.getMap()->graphicsLoaded);
    EXPECT_FALSE(level.getMap()->needsGraphics);
    EXPECT_EQ(world.released, (std::vector<LevelEvent>{{0, true}}));
    EXPECT_EQ(resource->getAcquireCount(), 0);
    EXPECT_FALSE(level.needsBuild());

    level.addWatcher(-4);
    EXPECT_TRUE(level.needsBuild());
    world.buildPendingLevels();
    EXPECT_TRUE(level.getMap()->graphicsLoaded);
    EXPECT_EQ(resource->getAcquireCount(), 1);
    EXPECT_TRUE(level.getMap()->built) << "the layout is not built again";
}

// A level going away gives its graphics and its area file back.
TEST_F(LevelTest, DestroyingALevelReleasesItsMap)
{
    auto level = std::make_unique<Level>();
    level->area = &area;
    level->addWatcher(-1);
    loadAll();
    level->build();
    AreaResource* resource = hallResource();
    const int32_t file = level->getMap()->areaResource.index();
    level.reset();
    EXPECT_EQ(resource->getAcquireCount(), 0);
    EXPECT_EQ(g_resourceSystem->referenceCount(file), 0);
}

// A level whose area file is missing, or which has no area, is built without blocks; the level
// without an area gets white suns.
TEST_F(LevelTest, MissingAreasGiveEmptyLevels)
{
    CapturedLog log;
    AreaDefinition lost;
    lost.areaFileName = "Levels/lost.ara";
    Level& missing = *world.appendLevel(std::make_unique<Level>());
    missing.area = &lost;
    missing.addWatcher(1);
    Level& bare = *world.appendLevel(std::make_unique<Level>());
    bare.addWatcher(1);
    EXPECT_TRUE(bare.mapPending);
    EXPECT_FALSE(bare.getMap()->areaResource.isSet());

    loadAll();
    world.buildPendingLevels();
    EXPECT_EQ(missing.getMap()->cells, (std::vector<int32_t>(6, -1)));
    EXPECT_EQ(bare.getMap()->cells, (std::vector<int32_t>(6, -1)));
    EXPECT_FLOAT_EQ(bare.daySunColor.g, 1.0f);
    EXPECT_FLOAT_EQ(bare.nightSunColor.b, 1.0f);
    EXPECT_TRUE(log.contains("Couldn't find Levels/lost.ara\n"));
}

TEST_F(LevelTest, DisplayNames)
{
    Level level;
    EXPECT_EQ(level.getDisplayName(), "") << "no area";
    level.area = &area;
    level.depth = 2;
    const std::string token = makeLocKey("DungeonLevelName", "%s %d", "Nebula", 2);
    EXPECT_EQ(level.getDisplayName(), token);
    EXPECT_EQ(level.name, token) << "the token itself is kept";
    area.name = "Other";
    EXPECT_EQ(level.getDisplayName(), token);

    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("stars.gdb", "StarRed\n{\n\tArchetype NoSuchArchetype\n}\n", -1,
                                             DatabaseEntryType::None, -1));
    Database* previous = g_database;
    g_database = &database;
    Level system;
    system.area = &area;
    system.star = database.findEntry("StarRed");
    EXPECT_EQ(system.getDisplayName(), "");
    EXPECT_EQ(system.getDisplayName(), "");
    EXPECT_EQ(system.name, "");
    g_database = previous;
}

TEST_F(LevelTest, LinksAndTheDownLevel)
{
    Level parent;
    Level child;
    WorldPosition gate;
    gate.zone = 0;
    gate.x = 5.0f;
    EXPECT_EQ(parent.getDownLevel(), -1);
    parent.addLink(gate, 4, 0, false, 2);
    parent.addLink(gate, 9, 0, true, 2);
    child.addLink(gate, 0, 1, false, 2);
    EXPECT_EQ(parent.getDownLevel(), 9);
    EXPECT_EQ(child.getDownLevel(), -1) << "the link back up is no down link";
    EXPECT_TRUE(parent.hasLinkTo(4));
    EXPECT_FALSE(parent.hasLinkTo(0));
    ASSERT_NE(parent.getLink(1), nullptr);
    EXPECT_EQ(parent.getLink(1)->kind, 2);
    EXPECT_FLOAT_EQ(parent.getLink(1)->position.x, 5.0f);
    EXPECT_EQ(parent.getLink(2), nullptr);
    child.parent = &parent;
    EXPECT_EQ(child.getRootLevel(), &parent);
}

namespace
{
class DifficultWorld : public WorldServices
{
public:
    int32_t worldDifficultyLevel() const override { return 2; }
};
}

// Rounded, at least 1, capped by the world difficulty's end level when that is above 0.
TEST_F(LevelTest, MonsterLevelsRoundAndCap)
{
    DifficultWorld difficult;
    WorldServices* previous = g_worldServices;
    g_worldServices = &difficult;
    struct Case
    {
        float level;
        int32_t cap;
        int32_t expected;
    };
    for (const Case& c : {Case{0.4f, 0, 1}, Case{7.5f, 0, 8}, Case{7.5f, 6, 6}, Case{7.5f, 10, 8}, Case{-3.0f, 6, 1}})
    {
        settings.difficultyMonsterLevelEnd[2] = c.cap;
        Level level;
        level.setMonsterLevel(c.level);
        EXPECT_EQ(level.monsterLevel, c.expected) << c.level << " cap " << c.cap;
        EXPECT_TRUE(level.monsterTypesChosen);
    }
    settings.difficultyMonsterLevelEnd[2] = 6;
    Level exact;
    exact.setMonsterLevelExact(9);
    EXPECT_EQ(exact.monsterLevel, 6);
    g_worldServices = previous;
}

// Levels two straight steps apart become neighbours through the level between them, with that
// level's border kind; never through a diagonal second step, never over an existing neighbour.
TEST_F(LevelTest, DiagonalNeighboursJoinThroughStraightSteps)
{
    // L0 at (0, 0), L1 east of it at (1, 0), L2 at (0, 1), L3 at (1, 1).
    std::vector<Level*> levels;
    for (int32_t i = 0; i < 4; ++i)
    {
        Level* level = world.appendLevel(std::make_unique<Level>());
        level->gridColumn = i % 2;
        level->gridRow = i / 2;
        levels.push_back(level);
    }
    Level& l0 = *levels[0];
    Level& l1 = *levels[1];
    l0.setNeighbor(3, &l1);
    l1.setNeighbor(1, levels[3]);
    l1.setNeighbor(0, levels[2]); // reaching L0's north only through a diagonal step from L1
    l1.setBorderKind(Level::sideTop, 2);

    EXPECT_TRUE(l0.linkDiagonalNeighbors(world));
    ASSERT_EQ(world.joins.size(), 1u);
    EXPECT_EQ(world.joins[0].a, &l0);
    EXPECT_EQ(world.joins[0].b, levels[3]);
    EXPECT_EQ(world.joins[0].type, 2);
    EXPECT_EQ(l0.getNeighbor(2), 3);
    EXPECT_EQ(l0.getNeighbor(1), -1);
    EXPECT_FALSE(l0.linkDiagonalNeighbors(world));

    Level& l2 = *levels[2];
    l2.setNeighbor(5, &l0);
    l2.setNeighbor(3, levels[3]);
    l2.setNeighbor(4, &l1);
    world.joins.clear();
    EXPECT_FALSE(l2.linkDiagonalNeighbors(world)) << "south-east is taken already";
    EXPECT_TRUE(world.joins.empty());
}
