// Skin files: surface entries with their shaders and highlight flags, and the entity's copies.
#include "graphics/model/Skin.h"

#include "tests/graphics/model/ModelFixture.h"

#include <gtest/gtest.h>

using SkinTest = ModelFixture;

TEST_F(SkinTest, SurfaceEntriesInFileOrder)
{
    // The dir line's backslash comes out as a slash and its path goes before each shader name,
    // with .sdr added: hull becomes Textures/Ships/hull.sdr. Keywords and the highlight flag match
    // in either case, and neither the unknown line nor the trailing word adds an entry.
    Skin* skin = load<Skin>("Skins/test.skn", "dir Textures\\Ships\n"
                                              "surface 3 hull\n"
                                              "SURFACE 4 glass NOHIGHLIGHT\n"
                                              "bogus words\n"
                                              "surface 3 other\n"
                                              "surface 5 trim noHighlight extra\n");
    ASSERT_NE(skin, nullptr);
    // The second line for surface 3 still takes an entry of its own, so the ids run 3, 4, 3, 5;
    // only the lookup by id passes it over.
    ASSERT_EQ(skin->getEntries().size(), 4u);
    const struct
    {
        int32_t id;
        const char* shader;
        bool highlight;
    } expected[] = {{3, "Textures/Ships/hull.sdr", true}, {4, "Textures/Ships/glass.sdr", false},
                    {5, "Textures/Ships/trim.sdr", false}};
    for (const auto& row : expected)
    {
        const SkinEntry* entry = skin->findSurface(row.id);
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(entry->shader.getName(), row.shader) << "the first entry of an id wins";
        EXPECT_EQ(entry->highlight, row.highlight) << row.id;
    }
    EXPECT_EQ(skin->findSurface(6), nullptr);
    // An id without an entry gives an unset handle, so a shader can be asked for without finding
    // the surface first.
    EXPECT_FALSE(skin->getSurfaceShader(6).isSet());

    Skin copy;
    copy.copyFrom(*skin);
    copy.setSurfaceShaderByName(3, "Textures/Ships/painted");
    // Surface 8 is not in the file: setting its shader adds an entry, highlighted by default.
    copy.setSurfaceShaderByName(8, "Textures/Ships/decal");
    EXPECT_EQ(copy.findSurface(3)->shader.getName(), "Textures/Ships/painted.sdr");
    EXPECT_EQ(skin->findSurface(3)->shader.getName(), "Textures/Ships/hull.sdr") << "the copy holds its own entries";
    EXPECT_TRUE(copy.findSurface(8)->highlight);
    copy.setSurfaceShader(4, skin->getSurfaceShader(5));
    EXPECT_EQ(copy.findSurface(4)->shader.getName(), "Textures/Ships/trim.sdr");
}
