// The scene passes over a small level: the floor tiles in their order with the objects on them
// fading when in the player's way, the background's parallax and zoom compensation, the layers,
// the bloom's textures and blur weights, the debug grids, the overdraw measure and the loading
// screen.
#include "graphics/render/GraphicsSystem.h"

#include "core/Database.h"
#include "core/VectorMath.h"
#include "definitions/BackgroundDefinition.h"
#include "definitions/BackgroundElement.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/render/SceneFixture.h"
#include "ui/framework/UIServices.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using testing_support::glCall;

namespace
{
// The renderer writing its texts into the record.
class SceneGraphics : public testing_support::NeutralGraphicsSystem
{
public:
    void drawText(const std::string& text, const ResourceHandle&, float x, float y, const Vector3&, bool, float,
                  float) override
    {
        texts.push_back(text + " at " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
    }
    std::vector<std::string> texts;
};

// A level of 4 x 4 tiles of 2 units in four blocks of 2 x 2, every tile of one ground, and in each
// block a tree (which fades when south of the player) on its tile (0, 1), facing east.
class ScenePassTest : public SceneFixture<SceneGraphics>
{
protected:
    ScenePassTest() : previousWorld(g_world), previousWorldServices(g_worldServices)
    {
        settings.levelTileWidth = 4;
        settings.levelTileHeight = 4;
        settings.blockTileWidth = 2;
        settings.blockTileHeight = 2;
        settings.blocksAcross = 2;
        settings.blocksDown = 2;
        settings.blockCount = 4;
        settings.levelGridWidth = 16;
        settings.levelGridHeight = 16;
        settings.blockGridWidth = 8;
        settings.blockGridHeight = 8;
        settings.levelWidth = 8.0f;
        settings.levelHeight = 8.0f;
        settings.blockWidth = 4.0f;
        settings.blockHeight = 4.0f;
        settings.gridWidth = 0.5f;
        settings.gridHeight = 0.5f;
        settings.tileViewHalfWidth = 2.0f;
        settings.tileViewHalfHeight = 2.0f;
        setZoneGeometry(8.0f, 8.0f, false);
        g_world = &world;
        g_worldServices = &world;
        world.registerResourceTypes();
        writeSquareModel("Models/tree", "InWayAlphaType South");
        writeAsset("Levels/field.ara", "1 Textures/ground.tga\n1\nclosed\n1 Models/tree.mdl\n"
                                       "block ground 1 15 0\n{\n0 0\n0 0\n0 0 0 0\n0 0 0 2\n}\n");
        area.name = "Field";
        area.areaFileName = "Levels/field.ara";
        level = world.appendLevel(std::make_unique<Level>());
        level->area = &area;
        level->addWatcher(-1);
        loadAll();
        level->build();
        loadAll();
        set("blendedTiles", "0");
        graphics->acquireGLContext();
    }
    ~ScenePassTest() override
    {
        graphics->releaseGLContext();
        world.reset();
        g_world = previousWorld;
        g_worldServices = previousWorldServices;
        setZoneGeometry(0.0f, 0.0f, false);
    }

    // The frame's camera for the player at (x, y), then the tile pass.
    void drawTilesAt(float x, float y, float seconds)
    {
        placePlayer(x, y);
        graphics->beginSurfaceFrame();
        graphics->setProjection(1.0f, false, false);
        graphics->drawTiles(seconds);
    }

    TileObjectInstance* tree(int32_t column, int32_t row)
    {
        ResourceHandle model;
        TileObjectInstance* instance = nullptr;
        level->getTileObjectInstance(column, row, model, instance);
        return instance;
    }

    size_t countCalls(const std::string& prefix)
    {
        const auto calls = recorder.calls();
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }

    World world;
    AreaDefinition area;
    Level* level = nullptr;

private:
    World* previousWorld;
    WorldServices* previousWorldServices;
};
}

// The view of 2 x 2 units around the player at (4, 4) covers columns 1 and 2 and rows 2 and 1,
// visited from the top row down and left to right; the tree of tile (2, 1), south-east of the
// player and facing east, stands in the way and fades to its minimum at (1 - 0.4) x 4 per second.
TEST_F(ScenePassTest, TilesFromTheTopRowDownAndTheirObjectsFade)
{
    drawTilesAt(4.0f, 4.0f, 0.1f);
    std::vector<Vector3> tiles;
    std::vector<const ModelRenderSurface*> models;
    for (RenderSurface* surface : graphics->getFrameSurfaces())
    {
        if (auto* tile = dynamic_cast<TileRenderSurface*>(surface))
            tiles.push_back(tile->minCorner);
        else if (auto* model = dynamic_cast<ModelRenderSurface*>(surface))
            models.push_back(model);
    }
    EXPECT_EQ(tiles, (std::vector<Vector3>{{2, 4, 0}, {4, 4, 0}, {2, 2, 0}, {4, 2, 0}}));
    ASSERT_EQ(models.size(), 2u) << "a fading model draws a depth pass and a colour pass";
    EXPECT_EQ(models[0]->position.x, 5.0f);
    EXPECT_EQ(models[0]->position.y, 3.0f);
    EXPECT_NEAR(models[0]->alpha, 0.76f, 1e-5f);
    EXPECT_EQ(models[0]->rotation.m, Matrix3::fromYaw(directionToAngle(2)).m);
    EXPECT_EQ(models[1]->pass, 2);

    drawTilesAt(4.0f, 4.0f, 0.1f);
    EXPECT_NEAR(tree(2, 1)->alpha, 0.52f, 1e-5f);
    drawTilesAt(4.0f, 4.0f, 0.1f);
    EXPECT_NEAR(tree(2, 1)->alpha, 0.4f, 1e-5f) << "never past the target";
    // North-west of the player it is out of the way again and comes back.
    drawTilesAt(6.0f, 2.0f, 0.1f);
    EXPECT_NEAR(tree(2, 1)->alpha, 0.64f, 1e-5f);

    // Outside a game nothing is queued.
    game.gameRunning = false;
    graphics->beginSurfaceFrame();
    graphics->drawTiles(0.1f);
    EXPECT_TRUE(graphics->getFrameSurfaces().empty());
}

// Parallax and zoom: a picture at depth d follows the view by 1 - 1/d, and with the zoom z and its
// depth scale k its offset from the view and its size are scaled by (1 - z) / (k d) + z.
TEST_F(ScenePassTest, BackgroundParallaxAndZoom)
{
    Database database;
    ASSERT_TRUE(database.loadSubDatabaseText("bg.gdb",
                                             "Picture { Type Background Texture \"Textures/picture\" MinSize 4 MaxSize 4 "
                                             "MinDist 2 MaxDist 2 ZoomFactor 0.5 }",
                                             -1, DatabaseEntryType::None, -1));
    BackgroundDefinition picture;
    picture.setEntry(database.findEntry("Picture"));
    LevelMap& map = *level->getMap();
    map.backgrounds.push_back(std::make_unique<BackgroundElement>());
    BackgroundElement& flat = *map.backgrounds.back();
    flat.init(&picture);
    loadAll();
    const struct
    {
        float depth;
        float zoom;
        float x, y, size;
    } rows[] = {
        {2.0f, 1.0f, 60.0f, 20.0f, 5.0f},      // 50 units further along x than its own 10
        {4.0f, 0.5f, 88.75f, 15.0f, 3.75f},    // l = 0.75 to (85, 20), then 0.75 of the way from (100, 0)
        {1.0f, 1.0f, 10.0f, 20.0f, 5.0f},      // depth 1 stays fixed in the world
        {0.0f, 0.5f, 55.0f, 10.0f, 2.5f},      // depth 0 has no parallax (1 - 1/0 would put it at infinity)
    };
    placePlayer(100.0f, 0.0f);
    for (const auto& row : rows)
    {
        flat.placeAsBase(10.0f, 20.0f, 5.0f, row.depth);
        set("zoom", std::to_string(row.zoom));
        graphics->applySettingChanges();
        graphics->beginSurfaceFrame();
        graphics->setProjection(row.zoom, false, false);
        graphics->drawBackground();
        EXPECT_TRUE(graphics->getFrameSurfaces().empty()) << "the pools are emptied for the scene";
        const std::vector<Vector3>& corners = graphics->getBatch().positions;
        ASSERT_EQ(corners.size(), 4u) << row.depth;
        EXPECT_NEAR(corners[0].x, row.x - row.size, 1e-3f) << row.depth;
        EXPECT_NEAR(corners[0].y, row.y + row.size, 1e-3f) << row.depth;
        EXPECT_NEAR(corners[2].x, row.x + row.size, 1e-3f) << row.depth;
        EXPECT_NEAR(corners[2].y, row.y - row.size, 1e-3f) << row.depth;
    }
    set("r_background", "0");
    graphics->beginSurfaceFrame();
    graphics->getBatch().positions.clear();
    graphics->drawBackground();
    EXPECT_TRUE(graphics->getBatch().positions.empty());
    map.backgrounds.clear();
}

// Layers below the scene draw over the whole screen in the 2-D projection with their alpha, and
// the 3-D camera comes back afterwards; none stands above, so nothing more is drawn.
TEST_F(ScenePassTest, LayersBelowAndAbove)
{
    placePlayer(4.0f, 4.0f);
    LevelMap& map = *level->getMap();
    map.screenLayerShaders.emplace_back();
    assignShader("Textures/dust", map.screenLayerShaders.back(), ShaderKindAlphaBlended);
    map.screenLayerForeground = {false};
    map.screenLayerSizes = {64.0f};
    map.screenLayerAlphas = {0.5f};
    map.screenLayerScrollSpeeds = {16.0f};
    loadAll();
    recorder.clear();
    graphics->drawLayers(true);
    EXPECT_TRUE(recorder.calls().empty());
    graphics->drawLayers(false);
    const int layer = recorder.find(glCall("Color4f", 1.0f, 1.0f, 1.0f, 0.5f));
    ASSERT_GE(layer, 0);
    EXPECT_GE(recorder.find(glCall("DrawArrays", GLenum(GL_TRIANGLES), 0, 6), static_cast<size_t>(layer)), layer);
    EXPECT_LT(recorder.find(glCall("Ortho", -1.0, 1.0, -1.0, 1.0, 0.0, 1.0)), layer);
    EXPECT_GT(recorder.find(glCall("Ortho", -320.0, 320.0, -240.0, 240.0, 2.0, 2048.0)), layer) << "the camera restored";
    map.screenLayerShaders.clear();
}

// The bloom texture's side is a power of two (the variable is rewritten), and the blur draws
// weights (1 - k^2/n^2) x I / (2n + 1) for k = -n .. n, leaving out those below 0.01: with n = 3
// and I = 1.4, 0.2 at k = 0, 0.17778 at +-1, 0.11111 at +-2, nothing at +-3; vertical pass first.
TEST_F(ScenePassTest, BloomTexturesAndBlurWeights)
{
    set("r_bloom", "1");
    set("r_bloomTextureSize", "100");
    set("r_bloomBlur", "3");
    set("r_bloomIntensity", "1.4");
    recorder.clear();
    graphics->drawBloom();
    EXPECT_EQ(g_userVarSystem->getString("r_bloomTextureSize"), "128");
    std::vector<std::string> weights;
    for (const std::string& call : recorder.calls())
        if (call.rfind("Color3f(", 0) == 0 && call != glCall("Color3f", 1.0f, 1.0f, 1.0f))
            weights.push_back(call);
    const std::string w2 = glCall("Color3f", 0.111111f, 0.111111f, 0.111111f);
    const std::string w1 = glCall("Color3f", 0.177778f, 0.177778f, 0.177778f);
    const std::string w0 = glCall("Color3f", 0.2f, 0.2f, 0.2f);
    const std::vector<std::string> pass = {w2, w1, w0, w1, w2};
    std::vector<std::string> both = pass;
    both.insert(both.end(), pass.begin(), pass.end());
    EXPECT_EQ(weights, both);
    EXPECT_NEAR(GraphicsSystem::bloomBlurWeight(3, 3, 1.4f), 0.0f, 1e-7f);
    EXPECT_NEAR(GraphicsSystem::bloomBlurWeight(2, 2, 1.4f), 0.0f, 1e-7f);
    EXPECT_NEAR(GraphicsSystem::bloomBlurWeight(1, 2, 1.0f), 0.75f / 5.0f, 1e-7f);
    // The bloom texture is 128 square and the screen copy 1024 x 512 around 640 x 480.
    EXPECT_GE(recorder.find(glCall("Viewport", 0, 0, 128, 128)), 0);
    EXPECT_GE(recorder.find(glCall("CopyTexSubImage2D", GLenum(GL_TEXTURE_2D), 0, 0, 0, 0, 0, 640, 480)), 0);

    // A size that stops matching rebuilds the bloom texture; the copy stays.
    set("r_bloomTextureSize", "300");
    recorder.clear();
    graphics->drawBloom();
    EXPECT_EQ(g_userVarSystem->getString("r_bloomTextureSize"), "512");
    EXPECT_EQ(countCalls("TexImage2D("), 1u);
    EXPECT_EQ(countCalls("DeleteTextures("), 1u);
}

// The collision grid draws a square for each of 31 x 31 cells, the sight grid 49 x 49, and both
// leave the depth test on.
TEST_F(ScenePassTest, DebugGrids)
{
    settings.useCollision = true;
    placePlayer(4.0f, 4.0f);
    graphics->setProjection(1.0f, false, false);
    const struct
    {
        std::function<void()> draw;
        size_t squares;
    } rows[] = {
        {[&] { graphics->drawCollisionGrid(false); }, 31u * 31u},
        {[&] { graphics->drawCollisionGrid(true); }, 31u * 31u},
        {[&] { graphics->drawSightGrid(); }, 49u * 49u},
    };
    for (const auto& row : rows)
    {
        recorder.clear();
        row.draw();
        EXPECT_EQ(countCalls("DrawArrays("), row.squares);
        EXPECT_TRUE(graphics->stateCache().depthTest);
    }
    // Solid cells (outside the level) are marked in the second colour, the rest in the first.
    recorder.clear();
    graphics->drawCollisionGrid(false);
    const Color red = ColorSystem::getColor(1);
    const Color white = ColorSystem::getColor(0);
    const size_t marked = countCalls(glCall("Color3f", red.r, red.g, red.b));
    EXPECT_GT(marked, 0u);
    EXPECT_EQ(marked + countCalls(glCall("Color3f", white.r, white.g, white.b)), 31u * 31u);
}

// The overdraw measure counts fragments in the stencil buffer and prints their average at
// (10, 20); with stencil shadows it turns itself off with a message.
TEST_F(ScenePassTest, OverdrawMeasure)
{
    set("r_measureOverdraw", "1");
    graphics->releaseGLContext();
    recorder.clear();
    graphics->beginOverdrawMeasure();
    EXPECT_GE(recorder.find(glCall("StencilOp", GLenum(GL_KEEP), GLenum(GL_INCR), GLenum(GL_INCR))), 0);
    graphics->drawOverdraw();
    EXPECT_GE(recorder.find(glCall("ReadPixels", 0, 0, 638, 478, GLenum(GL_STENCIL_INDEX), GLenum(GL_UNSIGNED_BYTE),
                                   static_cast<void*>(this))),
              0) << "the window less its border";
    ASSERT_EQ(graphics->texts.size(), 1u);
    EXPECT_EQ(graphics->texts[0], "0.0 overdraw at 10,20");
    EXPECT_TRUE(recorder.unlockedCalls().empty()) << "both take the lock themselves";

    // Turned off: the stencil test goes off once.
    set("r_measureOverdraw", "0");
    recorder.clear();
    graphics->drawOverdraw();
    graphics->drawOverdraw();
    EXPECT_EQ(countCalls(glCall("Disable", GLenum(GL_STENCIL_TEST))), 1u);

    set("r_measureOverdraw", "1");
    set("r_shadows", "2");
    CapturedLog log;
    recorder.clear();
    graphics->beginOverdrawMeasure();
    EXPECT_EQ(log.text(), "Can't do stencil shadows and measure overdraw at same time, turning off r_measureOverdraw\n");
    EXPECT_EQ(g_userVarSystem->getString("r_measureOverdraw"), "0");
    EXPECT_TRUE(recorder.calls().empty());
    graphics->acquireGLContext();
}

namespace
{
// The renderer writing the images it draws into the record.
class LoadingGraphics : public testing_support::NeutralGraphicsSystem
{
public:
    void drawImage(const ResourceHandle& shader, float x0, float y0, float x1, float y1, const Vector3&, float, bool,
                   bool, bool) override
    {
        images.push_back(shader.getName() + " " + std::to_string(static_cast<int>(x0)) + "," +
                         std::to_string(static_cast<int>(y0)) + " " + std::to_string(static_cast<int>(x1)) + "," +
                         std::to_string(static_cast<int>(y1)));
    }
    std::vector<std::string> images;
};

class LoadingUI : public UIServices
{
public:
    float getLoadingScreenScale() const override { return scale; }
    float scale = 1.0f;
};

// The loading picture of the settings (missing, so the 16 x 16 stand-in) and the UI's scale.
class LoadingScreenTest : public BasicModelFixture<LoadingGraphics>
{
protected:
    LoadingScreenTest() : previousDatabase(g_database), previousUI(g_uiServices)
    {
        EXPECT_TRUE(database.loadSubDatabaseText(
            "settings.gdb", "GameSystem { Type Info TextureNameLoadingScreen \"Textures/loading.tga\" }", -1,
            DatabaseEntryType::None, -1));
        g_database = &database;
        settings.checkVersion();
        g_uiServices = &ui;
        startRenderer();
        graphics->setViewport(0.0f, 0.0f, 640.0f, 480.0f, true);
        loadAll();
    }
    ~LoadingScreenTest() override
    {
        g_database = previousDatabase;
        g_uiServices = previousUI;
    }

    Database database;
    LoadingUI ui;

private:
    Database* previousDatabase;
    UIServices* previousUI;
};
}

// One whole frame of its own: cleared, the picture centred (or filling a side it reaches), drawn
// and presented under the lock; the loading flag stays.
TEST_F(LoadingScreenTest, APresentedFrameOfThePicture)
{
    const struct
    {
        float scale;
        const char* image;
    } rows[] = {
        {1.0f, "Textures/loading.sdr 312,232 328,248"},
        {2.0f, "Textures/loading.sdr 304,224 336,256"},
        {35.0f, "Textures/loading.sdr 40,0 600,480"},
        {50.0f, "Textures/loading.sdr 0,0 640,480"},
    };
    for (const auto& row : rows)
    {
        ui.scale = row.scale;
        graphics->images.clear();
        recorder.clear();
        graphics->drawLoadingScreen();
        EXPECT_EQ(graphics->images, std::vector<std::string>{row.image}) << row.scale;
        EXPECT_EQ(recorder.count("SwapBuffers"), 1u);
        EXPECT_EQ(recorder.find(glCall("Clear", GLbitfield(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT))), 0);
        EXPECT_TRUE(recorder.unlockedCalls().empty());
        EXPECT_EQ(graphics->lockDepth(), 0);
        EXPECT_TRUE(graphics->loadingScreenShown);
    }
}
