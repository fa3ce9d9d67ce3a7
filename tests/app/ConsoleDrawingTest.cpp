// The debug console draws through the renderer: its background as an image, its lines in the
// Default font, measured by the same layout.
#include "app/ApplicationConsoleHost.h"

#include "core/ResourceSystem.h"
#include "graphics/render/FontResource.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

TEST(ConsoleDrawingTest, BackgroundAndLinesGoThroughTheRenderer)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ApplicationConsoleHost host;
    GraphicsSystem& graphics = *g_graphicsSystem;
    // Drawing never waits for a shader or a font: the test does, for the ones the console uses.
    getShader(*graphics.getCommonTexture(CommonUIBlack));
    const auto* font =
        dynamic_cast<FontResource*>(g_resourceSystem->getResource(*graphics.getCommonTexture(CommonDefaultFont)));
    ASSERT_NE(font, nullptr);
    getShader(font->page);
    graphics.acquireGLContext();

    host.drawBackground(0, 0, 639, 239);
    const RenderBatch& batch = graphics.getBatch();
    ASSERT_EQ(batch.positions.size(), 4u);
    EXPECT_FLOAT_EQ(batch.positions[0].x, graphics.toScreen({0, 0}).x);
    EXPECT_FLOAT_EQ(batch.positions[2].y, graphics.toScreen({639, 239}).y);

    host.drawText(5, 219, "ab^c001c");
    // Three glyphs, the colour code drawing nothing.
    ASSERT_EQ(batch.positions.size(), 12u);
    EXPECT_FLOAT_EQ(batch.positions[0].x, graphics.toScreen({5, 219}).x);
    EXPECT_FLOAT_EQ(batch.positions[0].y, graphics.toScreen({5, 219}).y);
    graphics.releaseGLContext();

    Vector2 size;
    graphics.measureText("ab", size, *graphics.getCommonTexture(CommonDefaultFont));
    EXPECT_EQ(host.textWidth("ab"), static_cast<int>(size.x));
    EXPECT_GT(host.textWidth("ab"), 0);
    EXPECT_EQ(host.fontHeight(), static_cast<int>(size.y));
    app.quit();
}
