// The line-of-sight field around the local player: a wall beside the centre shadows the cells
// behind it (not its own), a neighbouring lit cell keeps a position visible, nothing beyond the
// field is seen, sight-blocking objects cast shadows too, and the field is rebuilt only when the
// player moves or a blocker changes.
#include "tests/client/game/ClientGameFixture.h"

#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

using namespace client_game_testing;

namespace
{
constexpr float Grid = 2.0f;
constexpr float CentreX = 100.0f;
constexpr float CentreY = 200.0f;

// Walls by cell offset from the centre cell.
class WallWorld : public WorldServices
{
public:
    bool blocksSightAt(const WorldPosition& p) const override
    {
        const int32_t x = static_cast<int32_t>(std::floor((p.x - CentreX) / Grid + 0.5f));
        const int32_t y = static_cast<int32_t>(std::floor((p.y - CentreY) / Grid + 0.5f));
        return walls.count({x, y}) != 0;
    }
    std::set<std::pair<int32_t, int32_t>> walls;
};

class GameClientVisibilityTest : public ClientGameFixture
{
protected:
    GameClientVisibilityTest() : savedSettings(g_gameSettings), savedWorld(g_worldServices), savedZones(zoneGeometry)
    {
        settings.gridSize = Grid;
        settings.showLineOfSight = true;
        g_gameSettings = &settings;
        g_worldServices = &world;
        setZoneGeometry(1000.0f, 1000.0f, false);
        player.position = {0, CentreX, CentreY};
    }
    ~GameClientVisibilityTest() override
    {
        g_gameSettings = savedSettings;
        g_worldServices = savedWorld;
        zoneGeometry = savedZones;
    }
    static WorldPosition cell(int32_t dx, int32_t dy) { return {0, CentreX + dx * Grid, CentreY + dy * Grid}; }
    static size_t bit(int32_t dx, int32_t dy) { return static_cast<size_t>((24 + dy) * 49 + 24 + dx); }

    GameSettings settings;
    WallWorld world;
    GameSettings* savedSettings;
    WorldServices* savedWorld;
    ZoneGeometry savedZones;
};

TEST_F(GameClientVisibilityTest, WithoutLineOfSightEverythingIsSeen)
{
    settings.showLineOfSight = false;
    game.refreshVisibility();
    EXPECT_EQ(game.visibilityRebuilds, 0);
    EXPECT_TRUE(game.isPositionVisible(cell(40, 0)));
    EXPECT_EQ(game.getVisibilityFactor(cell(40, 0), false), 1.0f);
    // With it on but no field built yet nothing is.
    settings.showLineOfSight = true;
    EXPECT_FALSE(game.isPositionVisible(cell(0, 0)));
}

TEST_F(GameClientVisibilityTest, AWallShadowsWhatLiesBehindIt)
{
    world.walls = {{1, 0}};
    game.refreshVisibility();
    ASSERT_EQ(game.visibilityRebuilds, 1);
    // The wall's own cell is lit; the row behind it is dark; the first dark cell of the ray is
    // left out of the soft field.
    EXPECT_FALSE(game.hiddenCells.test(bit(1, 0)));
    for (int32_t dx = 2; dx <= 24; ++dx)
        EXPECT_TRUE(game.hiddenCells.test(bit(dx, 0))) << dx;
    EXPECT_FALSE(game.hiddenCellsSoft.test(bit(2, 0)));
    EXPECT_TRUE(game.hiddenCellsSoft.test(bit(3, 0)));
    EXPECT_FALSE(game.hiddenCells.test(bit(0, 0)));
    EXPECT_FALSE(game.hiddenCells.test(bit(-5, 0)));

    EXPECT_FALSE(game.isPositionVisible(cell(10, 0)));
    EXPECT_TRUE(game.isPositionVisible(cell(-10, 0)));
    EXPECT_TRUE(game.isPositionVisible(cell(0, 10)));
    // A cell just behind the wall: the lit wall cell beside it keeps it visible.
    EXPECT_TRUE(game.isPositionVisible(cell(2, 0)));
    EXPECT_EQ(game.getVisibilityFactor(cell(10, 0), false), 0.0f);
    EXPECT_EQ(game.getVisibilityFactor(cell(-10, 0), true), 1.0f);
}

TEST_F(GameClientVisibilityTest, NothingBeyondTheFieldIsSeen)
{
    game.refreshVisibility();
    EXPECT_TRUE(game.isPositionVisible(cell(24, -24)));  // the corner cell
    EXPECT_TRUE(game.isPositionVisible(cell(25, 0)));    // its 3 x 3 block still reaches the edge
    EXPECT_FALSE(game.isPositionVisible(cell(26, 0)));
    EXPECT_FALSE(game.isPositionVisible(cell(0, -30)));

    // An entity that hides out of sight, 30 cells away: never in sight; one that does not hide is.
    EntityClient* far = addEntity(40);
    far->position = cell(30, 0);
    EXPECT_TRUE(far->isInSight());
    far->hideWhenOutOfSight = true;
    EXPECT_FALSE(far->isInSight());
    far->position = cell(3, 3);
    EXPECT_TRUE(far->isInSight());
    settings.showLineOfSight = false;
    far->position = cell(30, 0);
    EXPECT_TRUE(far->isInSight());
}

TEST_F(GameClientVisibilityTest, BlockersAndRebuilds)
{
    // A sight-blocking object three cells north with a radius of half a cell.
    EntityClient* pillar = addEntity(50);
    pillar->position = cell(0, 3);
    pillar->radius = Grid * 0.5f;
    pillar->blocksSight = true;
    game.refreshVisibility();
    EXPECT_TRUE(game.hiddenCells.test(bit(0, 10)));
    EXPECT_FALSE(game.hiddenCells.test(bit(0, 2)));
    EXPECT_FALSE(game.hiddenCells.test(bit(0, -10)));

    // Standing still with nothing changed: nothing is rebuilt.
    game.refreshVisibility();
    EXPECT_EQ(game.visibilityRebuilds, 1);
    // The blocker switched off: the previous and the current fields are rebuilt, without its shadow.
    game.markVisibilityDirty(pillar);
    pillar->solid = false;
    game.refreshVisibility();
    EXPECT_EQ(game.visibilityRebuilds, 3);
    EXPECT_FALSE(game.hiddenCells.test(bit(0, 10)));
    EXPECT_FALSE(game.visibilityDirty);
    // An entity that does not block sight marks nothing.
    game.markVisibilityDirty(addEntity(51));
    EXPECT_FALSE(game.visibilityDirty);

    // Moving: one rebuild, the old field kept as the previous one.
    pillar->solid = true;
    game.visibilityDirty = true;
    game.refreshVisibility();
    const int32_t before = game.visibilityRebuilds;
    player.position = cell(1, 0);
    game.refreshVisibility();
    EXPECT_EQ(game.visibilityRebuilds, before + 1);
    EXPECT_TRUE(WorldPosition::equals(game.previousVisibilityCentre, cell(0, 0)));
    EXPECT_TRUE(game.previousHiddenCells.test(bit(0, 10)));
}

// Half-way between the previous centre and the current one, a cell lit in one field and dark in
// the other is half visible.
TEST_F(GameClientVisibilityTest, TheFactorBlendsWhileMoving)
{
    world.walls = {{1, 0}};
    game.refreshVisibility();
    player.position = cell(0, 1);
    world.walls.clear();
    game.refreshVisibility(); // the current field has no wall any more
    player.position = {0, CentreX, CentreY + Grid * 0.5f};
    // Dark in the previous field only: t = 0.5 of the way back.
    EXPECT_FLOAT_EQ(game.getVisibilityFactor(cell(10, 0), false), 0.5f);
    player.position = cell(0, 1);
    EXPECT_EQ(game.getVisibilityFactor(cell(10, 0), false), 1.0f);
}

// A model whose file marks it as blocking sight makes its entity a blocker without the
// definition's flag: it casts a shadow and its change marks the field for a rebuild.
TEST_F(GameClientVisibilityTest, AModelThatBlocksSightCastsAShadow)
{
    constexpr int32_t WallModel = 9;
    struct Models : GraphicsServices
    {
        bool modelBlocksSight(int32_t model) const override { return model == WallModel; }
    } models;
    GraphicsServices* saved = g_graphicsServices;
    g_graphicsServices = &models;
    EntityClient* rock = addEntity(52);
    rock->position = cell(0, 3);
    rock->radius = Grid * 0.5f;
    rock->model.adopt(WallModel);
    game.refreshVisibility();
    EXPECT_TRUE(game.hiddenCells.test(bit(0, 10)));
    game.visibilityDirty = false;
    game.markVisibilityDirty(rock);
    EXPECT_TRUE(game.visibilityDirty);
    // Another model blocks nothing.
    EntityClient* crate = addEntity(53);
    crate->model.adopt(WallModel + 1);
    game.visibilityDirty = false;
    game.markVisibilityDirty(crate);
    EXPECT_FALSE(game.visibilityDirty);
    g_graphicsServices = saved;
}
}
