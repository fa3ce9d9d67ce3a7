// The bundled fonts as the game loads them at start-up: a glyph of the Default font against its
// record in the .fnt file and its ink on the page, and the larger fonts that stand in for the
// default ones on taller screens.
#include "graphics/render/GraphicsSystem.h"

#include "core/ResourceSystem.h"
#include "graphics/render/FontResource.h"
#include "tests/support/AppHarness.h"
#include "tests/support/TestPaths.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
// A .fnt file read with plain stream extraction, apart from the game's tokenizer.
struct FontFile
{
    std::vector<int> charIndexes;
    std::vector<std::array<float, 6>> records;

    explicit FontFile(const std::string& name)
    {
        std::ifstream in(testing_support::sourceDir() + "/Assets/Fonts/" + name);
        std::stringstream words;
        for (std::string line; std::getline(in, line);)
            words << line.substr(0, line.find("//")) << '\n';
        std::string word;
        int size = 0;
        words >> word >> size >> word >> word; // size N charIndexes {
        charIndexes.resize(256);
        for (int& index : charIndexes)
            words >> index;
        words >> word >> word >> word; // } charData {
        records.resize(256);
        for (auto& record : records)
            for (float& value : record)
                words >> value;
    }
    const std::array<float, 6>& glyph(char c) const
    {
        return records[static_cast<size_t>(charIndexes[static_cast<unsigned char>(c)])];
    }
};

const FontResource* loadedFont(const ResourceHandle& handle)
{
    return dynamic_cast<const FontResource*>(g_resourceSystem->getResource(handle));
}
}

// Default's glyph of "A" is the record its file gives, and its rectangle of the page (top counted
// from the top of the page) holds ink.
TEST(BundledFontsTest, DefaultGlyphMatchesItsRecord)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const FontResource* font = loadedFont(*g_graphicsSystem->getCommonTexture(CommonDefaultFont));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, "default");
    EXPECT_EQ(font->fontSize, 16);
    const FontFile file("default.fnt");
    const std::array<float, 6>& record = file.glyph('A');
    const FontGlyph* glyph = font->findGlyph('A');
    ASSERT_NE(glyph, nullptr);
    EXPECT_FLOAT_EQ(glyph->texLeft, record[0]);
    EXPECT_FLOAT_EQ(glyph->texTop, record[1]);
    EXPECT_FLOAT_EQ(glyph->texRight, record[2]);
    EXPECT_FLOAT_EQ(glyph->texBottom, record[3]);
    EXPECT_EQ(glyph->width, static_cast<int>(record[4]));
    EXPECT_EQ(glyph->height, static_cast<int>(record[5]));

    std::ifstream in(testing_support::sourceDir() + "/Assets/Textures/Fonts/default.tga", std::ios::binary);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(page.size(), 18u);
    const int width = static_cast<unsigned char>(page[12]) | (static_cast<unsigned char>(page[13]) << 8);
    const int height = static_cast<unsigned char>(page[14]) | (static_cast<unsigned char>(page[15]) << 8);
    ASSERT_EQ(page[16], 32);
    int ink = 0;
    for (int y = static_cast<int>(record[1] * height); y < static_cast<int>(record[3] * height); ++y)
        for (int x = static_cast<int>(record[0] * width); x < static_cast<int>(record[2] * width); ++x)
        {
            const int row = height - 1 - y; // stored bottom row first
            ink += page[18 + static_cast<size_t>((row * width + x) * 4 + 3)] != 0 ? 1 : 0;
        }
    EXPECT_GT(ink, 10);
    app.quit();
}

// On a 600-line screen Default's glyphs come from LargeDefault; on 960 lines from
// VeryLargeDefault2, scaled to Default's heights, so the layout keeps Default's line height.
TEST(BundledFontsTest, HigherResolutionFonts)
{
    {
        testing_support::AppHarness app;
        ASSERT_TRUE(app.start());
        const ResourceHandle& base = *g_graphicsSystem->getCommonTexture(CommonDefaultFont);
        EXPECT_EQ(g_graphicsSystem->getHigherResFont(base).index(), g_graphicsSystem->getFontOfType(3).index());
        const ResourceHandle& small = *g_graphicsSystem->getCommonTexture(CommonSmallDefaultFont);
        EXPECT_EQ(g_graphicsSystem->getHigherResFont(small).index(), small.index());
        app.quit();
    }
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "r_width \"1280\"\nr_height \"960\"\n");
    ASSERT_TRUE(app.start());
    const ResourceHandle& base = *g_graphicsSystem->getCommonTexture(CommonDefaultFont);
    EXPECT_EQ(g_graphicsSystem->getHigherResFont(base).index(), g_graphicsSystem->getFontOfType(8).index());

    const FontFile normal("default.fnt");
    const FontFile large("veryLargeDefault2.fnt");
    float expected = 0.0f;
    for (char c : std::string("ab"))
        expected += large.glyph(c)[4] * (normal.glyph(c)[5] / large.glyph(c)[5]) + 1.0f;
    Vector2 size;
    g_graphicsSystem->measureText("ab", size, base);
    EXPECT_FLOAT_EQ(size.x, expected);
    EXPECT_EQ(size.y, normal.glyph('a')[5] + g_uiServices->getSpaceBetweenTextLines());
    app.execute("r_higherResFonts 0");
    g_graphicsSystem->measureText("ab", size, base);
    EXPECT_FLOAT_EQ(size.x, normal.glyph('a')[4] + normal.glyph('b')[4] + 2.0f);
    app.quit();
}
