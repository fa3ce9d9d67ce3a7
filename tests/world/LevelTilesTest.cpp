// A level's ground tiles: blend records made of the shaders around a tile (own ground first, the
// neighbours' layers by blend group and dontBlend, corner opacities, the "BT" shader), dropped
// again by the editor; placed objects turned and scaled once from stream 0; and the shader the
// sector map shows for a tile. Expected values are worked out from the rules by hand.
#include "world/Level.h"

#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/BackgroundElement.h"
#include "graphics/render/GraphicsServices.h"
#include "tests/world/WorldFixture.h"
#include "world/AreaDefinition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using testing_support::WorldFixture;

namespace
{
// Stands in for the renderer: points a texture's handle at the ".sdr" entry of its name.
void levelTilesRequestShader(const std::string& name, int32_t& handle, int32_t parameter)
{
    ResourceHandle shader;
    shader.adopt(handle);
    g_resourceSystem->request(name.empty() ? name : replaceExtension(name, "sdr"), shader, parameter);
    handle = shader.detach();
}

std::string nameOf(int32_t index)
{
    return g_resourceSystem->getName(index);
}

// Blend facts a test chooses; a tree that turns and scales at random, a wall on the map.
class TileGraphics : public GraphicsServices
{
public:
    std::string getBlendGroup(int32_t shader, std::string_view ownName) const override
    {
        return sharedGroup && (nameOf(shader) == "a.sdr" || nameOf(shader) == "b.sdr") ? "rock" : std::string(ownName);
    }
    bool shaderBlends(int32_t shader) const override { return nameOf(shader) != unblended; }
    ModelPlacementFacts getPlacementFacts(int32_t model) const override
    {
        if (nameOf(model) == "tree.mdl")
            return {true, true, 0.5f, 1.5f, 1.0f};
        return {false, false, 1.0f, 1.0f, 0.75f};
    }
    int32_t getMapShader(int32_t model) const override { return nameOf(model) == "wall.mdl" ? wallMap : -1; }
    int32_t getCommonTexture(int32_t index) const override { return index == 1 ? openGround : -1; }

    bool sharedGroup = false;
    std::string unblended;
    int32_t wallMap = -1;
    int32_t openGround = -1;
};

class LevelTilesTest : public WorldFixture
{
protected:
    LevelTilesTest() : previousGraphics(g_graphicsServices)
    {
        g_graphicsServices = &graphics;
        BackgroundElement::setShaderAssigner(levelTilesRequestShader);
        // Every block cell of the 6 x 4 level holds one 2 x 2 block (rows written from the top):
        // ground a with b at its bottom right; a tree on the bottom-left tile (facing 3), a wall
        // on the top right.
        writeAsset("Levels/field.ara", "3 a.tga b.tga c.tga\n1\nclosed\n2 tree.mdl wall.mdl\n"
                                       "block ground 1 15 0\n{\n0 0\n0 1\n0 0 0 0\n0 1 0 3\n1 0 1 0\n}\n");
        area.name = "Field";
        area.areaFileName = "Levels/field.ara";
        level = world.appendLevel(std::make_unique<Level>());
        level->area = &area;
        level->addWatcher(1);
        loadAll();
        level->build();
    }
    ~LevelTilesTest() override
    {
        world.reset();
        BackgroundElement::setShaderAssigner(nullptr);
        g_graphicsServices = previousGraphics;
    }

    int32_t shaderIndex(const std::string& name)
    {
        ResourceHandle handle;
        g_resourceSystem->request(name, handle);
        return handle.index();
    }

    std::string blendName(const std::vector<const char*>& layers)
    {
        std::string name = "BT";
        for (const char* layer : layers)
            name += " " + std::to_string(shaderIndex(layer));
        return name + ".sdr";
    }

    TileGraphics graphics;
    GraphicsServices* previousGraphics;
    AreaDefinition area;
    Level* level = nullptr;
};

using Corners = std::array<std::vector<uint8_t>, 4>;
}

TEST_F(LevelTilesTest, AGroundAmongItsOwnKindIsOneOpaqueLayer)
{
    // Tile (2, 1) is a, and so is everything around it but the b tiles at its corners; with b in
    // a's blend group they show a as well.
    graphics.sharedGroup = true;
    const TileBlend* blend = level->getTileBlend(2, 1);
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(blend->ready);
    // The placeholder that sorts first is replaced by the own ground, which the neighbours
    // bring a second time with no share.
    EXPECT_EQ(nameOf(blend->shader.index()), blendName({"a.sdr", "a.sdr"}));
    for (const std::vector<uint8_t>& corner : blend->layers)
        EXPECT_EQ(corner, (std::vector<uint8_t>{255, 0}));
}

TEST_F(LevelTilesTest, NeighbouringGroundsBlendIntoTheCornersTheyTouch)
{
    // Tile (3, 0) is b with a to its left, right and above; below the level the world has no
    // ground, which counts as b's own. Its own shader stays first though a's handle is smaller.
    ASSERT_LT(shaderIndex("a.sdr"), shaderIndex("b.sdr"));
    const TileBlend* blend = level->getTileBlend(3, 0);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(nameOf(blend->shader.index()), blendName({"b.sdr", "a.sdr", "b.sdr"}));
    // Top corners: one b and three a (3 / 4 of 255); bottom corners: three b and one a.
    const Corners expected = {{{255, 191, 0}, {255, 191, 0}, {255, 64, 0}, {255, 64, 0}}};
    EXPECT_EQ(blend->layers, expected);

    // A ground marked not to blend is never a layer, whichever side it is on.
    graphics.unblended = "a.sdr";
    level->invalidateTileBlends(3, 0);
    const TileBlend* alone = level->getTileBlend(3, 0);
    EXPECT_EQ(nameOf(alone->shader.index()), blendName({"b.sdr", "b.sdr"}));
    EXPECT_EQ(alone->layers[0], (std::vector<uint8_t>{255, 0}));
}

TEST_F(LevelTilesTest, TheEditorDropsBlendsAroundAChangedTileOrAll)
{
    level->getTileBlend(3, 0);
    level->getTileBlend(5, 3);
    LevelMap& map = *level->getMap();
    level->invalidateTileBlends(2, 1);
    const TileBlend& near = map.tileBlends[3 + 0 * 6];
    EXPECT_FALSE(near.ready);
    EXPECT_FALSE(near.shader.isSet());
    EXPECT_TRUE(near.layers[0].empty());
    EXPECT_TRUE(map.tileBlends[5 + 3 * 6].ready) << "outside the neighbourhood";
    EXPECT_TRUE(level->getTileBlend(3, 0)->ready) << "built again when asked";

    level->resetTileBlends();
    EXPECT_TRUE(map.tileBlends.empty());

    // Showing another block in the editor makes the blends of the old one stale.
    AreaResource* shown = dynamic_cast<AreaResource*>(g_resourceSystem->getResource(map.areaResource));
    level->showAreaBlock(shown, 0);
    level->getTileBlend(3, 0);
    level->showAreaBlock(shown, 0);
    EXPECT_FALSE(map.tileBlends.empty()) << "the same block";
    level->showAreaBlock(nullptr, -1);
    EXPECT_TRUE(map.tileBlends.empty());
    EXPECT_EQ(level->getTileBlend(-1, 0), nullptr);
    EXPECT_EQ(level->getTileBlend(6, 0), nullptr);
}

TEST_F(LevelTilesTest, ObjectsAreTurnedAndScaledOnceFromStreamZero)
{
    RandomSystem replay(1u);
    replay.setState(0, random.getState(0));
    ResourceHandle model;
    TileObjectInstance* tree = nullptr;
    level->getTileObjectInstance(2, 2, model, tree);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(nameOf(model.index()), "tree.mdl");
    const int32_t facing = std::min(static_cast<int32_t>(std::floor(replay.nextFloat(0) * 8.0f)), 7);
    const float scale = 0.5f + replay.nextFloat(0) * (1.5f - 0.5f);
    EXPECT_EQ(tree->facing, facing);
    EXPECT_EQ(tree->scale, scale);
    EXPECT_EQ(tree->depthScale, 1.0f);

    // Asked again: the same record, no draw.
    TileObjectInstance* again = nullptr;
    level->getTileObjectInstance(2, 2, model, again);
    EXPECT_EQ(again, tree);
    EXPECT_EQ(random.getState(0), replay.getState(0));

    // The wall keeps the facing its block gives and its model's scale; bare ground has none.
    TileObjectInstance* wall = nullptr;
    level->getTileObjectInstance(1, 1, model, wall);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->facing, 0);
    EXPECT_EQ(wall->scale, 0.75f);
    TileObjectInstance* none = nullptr;
    level->getTileObjectInstance(1, 0, model, none);
    EXPECT_EQ(none, nullptr);
    EXPECT_FALSE(model.isSet());
}

TEST_F(LevelTilesTest, TheMapShowsObjectsGroundOrTheCommonTexture)
{
    graphics.wallMap = shaderIndex("wallMap.sdr");
    graphics.openGround = shaderIndex("white.sdr");
    g_resourceSystem->request("defaultMap.sdr", area.defaultMapShader);

    EXPECT_EQ(nameOf(level->getMapTileShader(1, 1).index()), "wallMap.sdr") << "a solid tile shows its object";
    EXPECT_EQ(nameOf(level->getMapTileShader(1, 0).index()), "white.sdr") << "r_drawTiles is not registered: off";
    vars.findOrCreate("r_drawTiles", "1", true);
    EXPECT_EQ(nameOf(level->getMapTileShader(1, 0).index()), "b.sdr");
    vars.find("r_drawTiles")->setString("0");
    EXPECT_EQ(nameOf(level->getMapTileShader(1, 0).index()), "white.sdr");

    // An unreachable block is solid and shows the area's map shader.
    level->getMap()->reachable[1] = false; // block (1, 0)
    EXPECT_EQ(nameOf(level->getMapTileShader(2, 0).index()), "defaultMap.sdr");
}
