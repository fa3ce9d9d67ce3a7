// 2-D drawing on the virtual screen and text in a small font of the test's own: the conversion,
// images and their tiling, clock wipes, lines, and the text layout with its caret codes.
#include "graphics/render/GraphicsSystem.h"

#include "graphics/render/FontResource.h"
#include "graphics/render/Shader.h"
#include "tests/graphics/render/RendererFixture.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <cmath>

using testing_support::glCall;

namespace
{
class FakeUI : public UIServices
{
public:
    bool isWidescreenCentered() const override { return centred; }
    float getSpaceBetweenTextLines() const override { return spacing; }
    bool centred = false;
    float spacing = 0.0f;
};

// a and b are 7 and 8 wide and 12 high; record 0 is 10 high and record 32 3 wide; ^, c and 1 have
// glyphs too, x has none and z names a record outside the table.
std::string testFont()
{
    std::string text = "// a font of the tests\nsize 12\ncharIndexes\n{\n";
    for (int i = 0; i < 256; ++i)
    {
        int index = -1;
        switch (i)
        {
        case 'a': index = 1; break;
        case 'b': index = 2; break;
        case '^': index = 3; break;
        case 'c': index = 4; break;
        case '1': index = 5; break;
        case 'z': index = 300; break;
        default: break;
        }
        text += std::to_string(index) + (i % 16 == 15 ? "\n" : " ");
    }
    text += "}\ncharData\n{\n";
    for (int i = 0; i < 256; ++i)
    {
        switch (i)
        {
        case 0: text += "0 0 0 0 0 10\n"; break;
        case 1: text += "0.1 0.2 0.3 0.4 7 12\n"; break;
        case 2: text += "0.5 0.2 0.7 0.4 8 12\n"; break;
        case 3: text += "0 0 0.1 0.1 5 12\n"; break;
        case 4: text += "0 0 0.1 0.1 6 12\n"; break;
        case 5: text += "0 0 0.1 0.1 4 12\n"; break;
        case 32: text += "0 0 0 0 3 12\n"; break;
        default: text += "0 0 0 0 0 0\n"; break;
        }
    }
    return text + "}\n";
}

// An uncompressed 24-bit TGA of one grey.
std::string greyTga(int width, int height)
{
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = static_cast<char>(width);
    file[14] = static_cast<char>(height);
    file[16] = 24;
    return file + std::string(static_cast<size_t>(width * height * 3), '\x80');
}

class TextTest : public RendererFixture
{
protected:
    TextTest()
    {
        g_uiServices = &ui;
        writeAsset("Fonts/test.fnt", testFont());
        writeAsset("Textures/Fonts/test.tga", greyTga(1, 1));
        writeAsset("Textures/tile64.tga", greyTga(64, 64));
        startRenderer();
        g_resourceSystem->request("Fonts/test.fnt", font, 0);
        g_resourceSystem->request("Fonts/none.fnt", fallback, 0);
        assignShader("Textures/tile64", tile, ShaderKindInterface);
        CapturedLog quiet;
        loadAll();
        graphics->acquireGLContext();
        recorder.clear();
    }
    ~TextTest() override
    {
        graphics->releaseGLContext();
        g_uiServices = nullptr;
    }

    Vector2 measure(const std::string& text)
    {
        Vector2 size;
        graphics->measureText(text, size, font);
        return size;
    }
    // The packed colour of each drawn quad (its first vertex).
    std::vector<uint32_t> quadColors()
    {
        std::vector<uint32_t> colors;
        const std::vector<uint32_t>& code = graphics->getBatch().codeColors;
        for (size_t i = 0; i < code.size(); i += 4)
            colors.push_back(code[i]);
        return colors;
    }
    // Triangles of the batch back on the virtual screen: their area and whether every corner lies
    // in the rectangle [x0, x1] x [y0, y1].
    float triangleArea(bool& inside, float x0, float y0, float x1, float y1)
    {
        const RenderBatch& batch = graphics->getBatch();
        float area = 0.0f;
        inside = true;
        for (size_t i = 0; i + 2 < batch.indices.size(); i += 3)
        {
            Vector2 p[3];
            for (int k = 0; k < 3; ++k)
            {
                const Vector3& at = batch.positions[batch.indices[i + static_cast<size_t>(k)]];
                p[k] = {at.x * 320.0f + 320.0f, 240.0f - at.y * 240.0f};
                inside = inside && p[k].x >= x0 - 0.01f && p[k].x <= x1 + 0.01f && p[k].y >= y0 - 0.01f &&
                         p[k].y <= y1 + 0.01f;
            }
            area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2.0f;
        }
        return area;
    }

    FakeUI ui;
    ResourceHandle font;
    ResourceHandle fallback;
    ResourceHandle tile;
};
}

// The 640 x 480 screen onto the 2-D projection; centred on a wide screen, x shrinks by the aspect.
TEST_F(TextTest, VirtualScreen)
{
    const struct
    {
        bool centred;
        bool plain;
        Vector2 point;
        Vector2 expected;
    } cases[] = {
        {false, false, {320, 240}, {0, 0}},
        {false, false, {0, 0}, {-1, 1}},
        {false, false, {640, 480}, {1, -1}},
        {true, false, {0, 240}, {-0.75f, 0}}, // 1280 x 720: 320 / (16/9 x 240)
        {true, true, {0, 240}, {-1, 0}},
    };
    graphics->setViewport(0, 0, 1280, 720, true);
    for (const auto& c : cases)
    {
        ui.centred = c.centred;
        const Vector2 at = graphics->toScreen(c.point, c.plain);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

// An image stretches its texture, or repeats it by the rectangle's size (whole tiles: at least
// once, rounded down); without a shader nothing is drawn and the batch is left alone.
TEST_F(TextTest, Images)
{
    const struct
    {
        const char* label;
        bool tile;
        bool wholeTiles;
        float uMax, vMax;
    } cases[] = {
        {"stretched", false, false, 1.0f, 1.0f},
        {"tiled", true, false, 1.5625f, 0.78125f},
        {"whole tiles", false, true, 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        graphics->drawImage(tile, 100, 100, 200, 150, {1, 1, 1}, 1.0f, false, c.tile, c.wholeTiles);
        const RenderBatch& batch = graphics->getBatch();
        ASSERT_EQ(batch.texCoords.size(), 4u) << c.label;
        // Top-left corner first, with the texture's top edge (v = its maximum) there.
        EXPECT_FLOAT_EQ(batch.texCoords[1].u, c.uMax) << c.label;
        EXPECT_FLOAT_EQ(batch.texCoords[0].v, c.vMax) << c.label;
        EXPECT_FLOAT_EQ(batch.positions[0].x, (100.0f - 320.0f) / 320.0f) << c.label;
        EXPECT_FLOAT_EQ(batch.positions[0].y, (240.0f - 100.0f) / 240.0f) << c.label;
        size_t draws = 0;
        for (const std::string& call : recorder.calls())
            draws += call.rfind("DrawElements(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(draws, 1u) << c.label;
    }
    recorder.clear();
    graphics->drawImage(ResourceHandle(), 0, 0, 10, 10, {1, 1, 1}, 1.0f);
    EXPECT_TRUE(recorder.calls().empty());
    EXPECT_EQ(graphics->getBatch().positions.size(), 4u);
}

// The clock wipe sweeps counter-clockwise from the top centre: nothing at 0, the top-left quarter
// at 0.25, the left half at 0.5, everything at 1.
TEST_F(TextTest, ClockWipe)
{
    const struct
    {
        float fraction;
        float area;
        float x1, y1; // the corner opposite (100, 100) of the part that may be covered
    } cases[] = {
        {0.0f, 0.0f, 200, 180},
        {0.25f, 100.0f * 80.0f / 4.0f, 150, 140},
        {0.5f, 100.0f * 80.0f / 2.0f, 150, 180},
        {1.0f, 100.0f * 80.0f, 200, 180},
    };
    for (const auto& c : cases)
    {
        graphics->drawClockWipe(tile, 100, 100, 100, 80, {1, 1, 1}, 1.0f, c.fraction);
        bool inside = false;
        EXPECT_NEAR(triangleArea(inside, 100, 100, c.x1, c.y1), c.area, 0.5f) << c.fraction;
        EXPECT_TRUE(inside) << c.fraction;
    }
}

// A stippled line turns stippling on for itself only; polygons are filled again afterwards.
TEST_F(TextTest, Lines)
{
    graphics->drawLine({0, 0}, {640, 480}, 2.0f, {1, 0, 0}, -1);
    EXPECT_EQ(recorder.count(glCall("Enable", GLenum(GL_LINE_STIPPLE))), 0u);
    EXPECT_EQ(recorder.count(glCall("LineWidth", 2.0f)), 1u);
    graphics->drawLine({0, 0}, {640, 480}, 1.0f, {1, 0, 0}, 0xF0F0);
    EXPECT_EQ(recorder.count(glCall("LineStipple", 4, GLushort(0xF0F0))), 1u);
    EXPECT_EQ(recorder.count(glCall("Disable", GLenum(GL_LINE_STIPPLE))), 1u);
    const std::vector<std::string> calls = recorder.calls();
    EXPECT_EQ(calls.back(), glCall("PolygonMode", GLenum(GL_FRONT_AND_BACK), GLenum(GL_FILL)));
    recorder.clear();
    graphics->drawRect({10, 10}, {20, 20}, 1.0f, {1, 1, 1});
    EXPECT_EQ(recorder.count(glCall("DrawArrays", GLenum(GL_LINES), 0, 2)), 4u);
}

// The layout: each glyph adds its width + 1, a line its tallest glyph (record 0's height when it
// has none) and the UI's line spacing; codes take five characters and no room.
TEST_F(TextTest, Measuring)
{
    const struct
    {
        const char* text;
        float spacing;
        Vector2 size;
    } cases[] = {
        {"ab", 0, {17, 12}},
        {"ab\n", 0, {17, 12}},
        {"\nab", 0, {17, 22}},
        {"a\\nb", 0, {9, 24}},   // an escaped newline
        {"a\tb", 0, {33, 12}},   // 8, then 5 x 3 + 1, then 9
        {"\t", 0, {16, 0}},
        {"axz", 0, {8, 12}},     // no glyph for x, a record beyond the table for z
        {"a^c004b^h050", 0, {17, 12}},
        {"ab^c1", 0, {35, 12}},  // too short for a code: the caret, c and 1 are glyphs
        {"^l000^c001a", 0, {8, 12}},
        {"ab", 2, {17, 14}},
        {"ab\nab", 2, {17, 28}},
        {"", 0, {0, 0}},
    };
    for (const auto& c : cases)
    {
        ui.spacing = c.spacing;
        const Vector2 size = measure(c.text);
        EXPECT_EQ(size.x, c.size.x) << c.text;
        EXPECT_EQ(size.y, c.size.y) << c.text;
    }
    Vector2 none{5, 5};
    graphics->measureText("ab", none, ResourceHandle());
    EXPECT_EQ(none, (Vector2{0, 0}));
}

// Colour codes push and pop; a value outside the palette is colour 0; after ^l codes are ignored
// (and not drawn); a shadow is each glyph once more in palette colour 10, one unit down-right.
TEST_F(TextTest, DrawingColours)
{
    const uint32_t blue = 0xFFFF0000u;
    const uint32_t grey = 0xFF808080u;  // palette 4
    const uint32_t white = 0xFFFFFFFFu; // palette 0
    const uint32_t black = 0xFF000000u; // palette 10
    const struct
    {
        const char* text;
        bool shadow;
        std::vector<uint32_t> colors;
    } cases[] = {
        {"^c004a^c145b", false, {grey, blue}},
        {"^c004^c200a^c145b^c145a", false, {white, grey, blue}},
        {"^l000^c004a", false, {blue}},
        {"ab", true, {black, blue, black, blue}},
    };
    for (const auto& c : cases)
    {
        graphics->drawText(c.text, font, 10, 20, {0, 0, 1}, c.shadow, 1.0f, 0.0f);
        EXPECT_EQ(quadColors(), c.colors) << c.text;
    }
    // A glyph spans its size from the pen, with its rectangle of the page (top counted from the
    // top of the texture).
    graphics->drawText("a", font, 10, 20, {1, 1, 1}, false, 1.0f, 0.0f);
    const RenderBatch& batch = graphics->getBatch();
    ASSERT_EQ(batch.positions.size(), 4u);
    EXPECT_FLOAT_EQ(batch.positions[0].x, (10.0f - 320.0f) / 320.0f);
    EXPECT_FLOAT_EQ(batch.positions[0].y, (240.0f - 20.0f) / 240.0f);
    EXPECT_FLOAT_EQ(batch.positions[2].x, (17.0f - 320.0f) / 320.0f);
    EXPECT_FLOAT_EQ(batch.positions[2].y, (240.0f - 32.0f) / 240.0f);
    EXPECT_FLOAT_EQ(batch.texCoords[0].u, 0.1f);
    EXPECT_FLOAT_EQ(batch.texCoords[0].v, 0.8f);
    EXPECT_FLOAT_EQ(batch.texCoords[2].u, 0.3f);
    EXPECT_FLOAT_EQ(batch.texCoords[2].v, 0.6f);
}

// A missing font file becomes the fallback: every code shows the whole page in a 6 x 12 box.
TEST_F(TextTest, FallbackFont)
{
    const auto* missing = dynamic_cast<const FontResource*>(g_resourceSystem->getResource(fallback));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->fontSize, 12);
    EXPECT_EQ(missing->name, "none");
    Vector2 size;
    graphics->measureText("xyz", size, fallback);
    EXPECT_EQ(size, (Vector2{21, 12}));
}
