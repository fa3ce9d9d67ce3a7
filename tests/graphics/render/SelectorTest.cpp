// The outline, glow and shadow choices, and the test of a tile object standing in the way of the
// local player.
#include "graphics/render/GraphicsSystem.h"

#include "tests/graphics/render/SceneFixture.h"
#include "tools/EditorServices.h"

#include <gtest/gtest.h>

namespace
{
using SelectorTest = SceneFixture<>;
using FullscreenTest = RendererFixture;

class OpenModelEditor : public ModelEditorServices
{
public:
    bool isOpen() const override { return true; }
};
}

TEST_F(SelectorTest, OutlinesGlowsAndShadows)
{
    const struct
    {
        int32_t color;
        bool planet;
        bool starbase;
        BuiltInShader shader;
    } outlines[] = {
        {1, false, false, BuiltInShader::OutlineRed},       {2, false, false, BuiltInShader::OutlineGreen},
        {3, false, false, BuiltInShader::OutlineBlue},      {6, false, false, BuiltInShader::OutlineOrange},
        {8, false, false, BuiltInShader::OutlineCyan},      {4, false, false, BuiltInShader::OutlineWhite},
        {1, false, true, BuiltInShader::StarbaseOutlineRed}, {2, false, true, BuiltInShader::StarbaseOutlineOrange},
        {6, true, true, BuiltInShader::PlanetOutlineOrange}, {7, true, false, BuiltInShader::PlanetOutlineWhite},
    };
    for (const auto& row : outlines)
        EXPECT_EQ(graphics->getOutlineShader(row.color, row.planet, row.starbase), &graphics->getBuiltInShader(row.shader))
            << row.color << " " << row.planet << " " << row.starbase;
    const struct
    {
        int32_t rarity;
        BuiltInShader shader;
    } glows[] = {{3, BuiltInShader::OutlineWhite},          {5, BuiltInShader::EffectGlowSet},
                 {6, BuiltInShader::EffectGlowUnique},      {7, BuiltInShader::EffectGlowArtifact},
                 {8, BuiltInShader::EffectGlowLegendary},   {0, BuiltInShader::OutlineWhite}};
    for (const auto& row : glows)
        EXPECT_EQ(graphics->getEffectGlowShader(row.rarity), &graphics->getBuiltInShader(row.shader)) << row.rarity;

    set("r_shadows", "9");
    graphics->applySettingChanges();
    EXPECT_EQ(graphics->getShadowMode(), 4);
    OpenModelEditor editor;
    g_modelEditorServices = &editor;
    EXPECT_EQ(graphics->getShadowMode(), 0) << "the model editor draws without shadows";
    g_modelEditorServices = nullptr;
}

// The player stands at (10, 10); each row places a model of one in-way kind at a position with a
// facing, and the player's screen rectangle near or far from the model's.
TEST_F(SelectorTest, ModelsInTheWay)
{
    writeSquareModel("Models/never", "InWayAlphaType Never");
    writeSquareModel("Models/normal", "InWayAlphaType Normal");
    writeSquareModel("Models/south", "InWayAlphaType South");
    writeSquareModel("Models/east", "InWayAlphaType East");
    writeSquareModel("Models/below", "InWayAlphaType Below\nInWayMinOffset -1 -2\nInWayMaxOffset 3 4");
    placePlayer(10.0f, 10.0f);
    graphics->acquireGLContext();
    graphics->setProjection(1.0f, false, false);
    graphics->releaseGLContext();
    // The player's rectangle: where the model at (12, 9) shows, and far off.
    ScreenRect onModel;
    ASSERT_TRUE(graphics->getModelScreenRect(*[&] {
        load("Models/normal.mdl");
        return &handles.back();
    }(), onModel, {0, 12.0f, 9.0f, 0.0f, true}, 0.0f, 1.0f));
    EXPECT_LT(onModel.left, onModel.right);
    const ScreenRect far{0.0f, 0.0f, 1.0f, 1.0f};
    const struct
    {
        const char* model;
        float x, y;
        int32_t facing;
        const ScreenRect* rect;
        bool inWay;
    } rows[] = {
        {"Models/never", 12.0f, 9.0f, 0, &onModel, false},
        {"Models/normal", 12.0f, 9.0f, 0, &onModel, true},   // dy -1 < dx 2, rectangles meet
        {"Models/normal", 12.0f, 9.0f, 0, &far, false},      // rectangles apart
        {"Models/normal", 11.0f, 13.0f, 0, &onModel, false}, // dy 3 >= dx 1
        {"Models/normal", 9.0f, 11.0f, 0, &onModel, false},  // dx <= 0 and dy >= 0
        {"Models/south", 5.0f, 8.0f, 0, &far, true},          // facing north-south: dy < 0 whatever the rectangles
        {"Models/south", 5.0f, 10.0f, 4, &far, false},        // dy = 0
        {"Models/south", 12.0f, 12.0f, 2, &far, true},        // facing east-west: dx > 0
        {"Models/east", 12.0f, 12.0f, 0, &far, true},         // facing north-south: dx > 0
        {"Models/east", 12.0f, 12.0f, 6, &far, false},        // facing east-west: dy < 0 needed
        {"Models/east", 12.0f, 8.0f, 6, &far, true},
    };
    for (const auto& row : rows)
    {
        load(std::string(row.model) + ".mdl");
        EXPECT_EQ(graphics->isModelInWay(handles.back(), {0, row.x, row.y, true}, row.facing, 1.0f, {0, 10.0f, 10.0f, true},
                                         *row.rect),
                  row.inWay)
            << row.model << " at " << row.x << "," << row.y << " facing " << row.facing;
    }

    // Below: the target point must lie in the rectangle of the two offsets, its edges included.
    load("Models/below.mdl");
    const ResourceHandle& below = handles.back();
    EXPECT_TRUE(graphics->isModelInWay(below, {0, 7.0f, 6.0f, true}, 0, 1.0f, {0, 10.0f, 10.0f, true}, far));
    EXPECT_TRUE(graphics->isModelInWay(below, {0, 9.0f, 8.0f, true}, 0, 1.0f, {0, 10.0f, 10.0f, true}, far));
    EXPECT_FALSE(graphics->isModelInWay(below, {0, 6.9f, 6.0f, true}, 0, 1.0f, {0, 10.0f, 10.0f, true}, far));
    EXPECT_FALSE(graphics->isModelInWay(below, {1, 7.0f, 6.0f, true}, 0, 1.0f, {0, 10.0f, 10.0f, true}, far));

    // Without a local player nothing is in the way.
    client.hasPlayer = false;
    load("Models/south.mdl");
    EXPECT_FALSE(graphics->isModelInWay(handles.back(), {0, 5.0f, 8.0f, true}, 0, 1.0f, {0, 10.0f, 10.0f, true}, far));
}

// Alt+Enter flips r_fullscreen and makes the window again.
TEST_F(FullscreenTest, ToggleFullscreenRestartsTheVideo)
{
    startLoaderThread();
    startRenderer();
    const int opened = graphics->windowsOpened;
    graphics->toggleFullscreen();
    EXPECT_EQ(g_userVarSystem->getString("r_fullscreen"), "1");
    EXPECT_EQ(graphics->windowsOpened, opened + 1);
    graphics->toggleFullscreen();
    EXPECT_EQ(g_userVarSystem->getString("r_fullscreen"), "0");
}
