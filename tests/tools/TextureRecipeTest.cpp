#include "tools/texturemaker/TextureRecipe.h"

#include "graphics/render/ImageFiles.h"
#include "graphics/render/TgaWriter.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

using testing_support::readFile;

// The built-in textures in Assets/ are exactly what their recipes make.
TEST(TextureRecipeTest, BundledTexturesMatchTheirRecipes)
{
    const std::string root = testing_support::sourceDir();
    std::vector<TextureRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseTextureRecipes(readFile(root + "/tools/texturemaker/textures.recipe"), recipes, error)) << error;
    // 40 built-in textures, 18 floor tiles of the level areas, 15 textures of the menus, 6
    // background pictures, 15 surfaces of the models, the loading picture, 17 textures of the item
    // and skill slots, the 97 icons of the bundled items and skills, 10 effect sprites, the 10
    // hardware cursors and the window's icon, the sector map's 6 icons and galaxy background, the
    // minimap's mask and 2 quest signs, 16 status-effect icons, 7 covenant trait icons and the covenant panel's 5
    // marks (one of them the help topics' button too); the buttons' segments, the check box, the
    // drop-down box, the selected row, 7 crests and 7 portraits of the relations screen; the
    // outline, help border and arrow pieces; the texture lists' hover frame.
    EXPECT_EQ(recipes.size(), 332u);
    for (const TextureRecipe& recipe : recipes)
    {
        const std::vector<uint8_t> pixels = recipe.render();
        EXPECT_EQ(encodeTga(recipe.height, recipe.bits / 8, pixels.data(), recipe.width),
                  readFile(root + "/Assets/" + recipe.path))
            << recipe.path << " differs from its recipe: run scripts/make-textures.sh";
    }
}

// The branding splash beside Assets/ is exactly what its recipe makes: a 640 x 480 picture, not a
// power of two, written as JPEG.
TEST(TextureRecipeTest, BundledSplashMatchesItsRecipe)
{
    const std::string root = testing_support::sourceDir();
    std::vector<TextureRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseTextureRecipes(readFile(root + "/tools/texturemaker/branding.recipe"), recipes, error)) << error;
    ASSERT_EQ(recipes.size(), 1u);
    const TextureRecipe& splash = recipes[0];
    EXPECT_EQ(splash.path, "branding/splash1.jpg");
    EXPECT_TRUE(splash.isJpeg());
    std::string jpeg;
    ASSERT_TRUE(encodeJpeg(splash.width, splash.render().data(), splash.height, pictureJpegQuality, jpeg));
    EXPECT_EQ(jpeg, readFile(root + "/" + splash.path)) << "run scripts/make-textures.sh";
}

// Every tile texture a bundled area file names is made by a recipe.
TEST(TextureRecipeTest, AreaFilesNameMadeTextures)
{
    const std::string root = testing_support::sourceDir();
    std::vector<TextureRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseTextureRecipes(readFile(root + "/tools/texturemaker/textures.recipe"), recipes, error)) << error;
    size_t named = 0;
    for (const auto& file : std::filesystem::directory_iterator(root + "/Assets/Levels"))
    {
        if (file.path().extension() != ".ara")
            continue;
        std::istringstream words(readFile(file.path().string()));
        for (std::string word; words >> word;)
        {
            if (word.rfind("Levels/Textures/", 0) != 0)
                continue;
            ++named;
            const bool made = std::any_of(recipes.begin(), recipes.end(),
                                          [&](const TextureRecipe& recipe) { return recipe.path == word; });
            EXPECT_TRUE(made) << file.path().filename().string() << " names " << word;
        }
    }
    EXPECT_GE(named, 18u);
}

// Every background picture and screen layer the bundled definitions name is made by a recipe.
TEST(TextureRecipeTest, BackgroundsNameMadeTextures)
{
    const std::string root = testing_support::sourceDir();
    std::vector<TextureRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseTextureRecipes(readFile(root + "/tools/texturemaker/textures.recipe"), recipes, error)) << error;
    size_t named = 0;
    for (const char* file : {"/Assets/Database/backgrounds.gdb", "/Assets/Database/areas.gdb"})
    {
        std::istringstream words(readFile(root + file));
        for (std::string word; words >> word;)
        {
            if (word.rfind("\"Textures/Backgrounds/", 0) != 0)
                continue;
            ++named;
            const std::string path = word.substr(1, word.size() - 2) + ".tga";
            const bool made = std::any_of(recipes.begin(), recipes.end(),
                                          [&](const TextureRecipe& recipe) { return recipe.path == path; });
            EXPECT_TRUE(made) << file << " names " << path;
        }
    }
    EXPECT_GE(named, 6u);
}

// Steps lay their colour over what is there; the rows come out bottom first.
TEST(TextureRecipeTest, StepsAndRowOrder)
{
    std::vector<TextureRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseTextureRecipes("texture a.tga 2 2 32\n{\n fill 0 0 255 255\n rect 0 0 2 1 255 0 0 128\n}\n",
                                    recipes, error));
    const std::vector<uint8_t> pixels = recipes[0].render();
    // Bottom row: untouched blue. Top row: half red over blue.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin() + 8, pixels.begin() + 12), (std::vector<uint8_t>{128, 0, 127, 255}));
}

TEST(TextureRecipeTest, BadRecipesAreRefusedWithTheirReason)
{
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {{"texture a.tga 3 4 32 { }", "a.tga: the size is not a power of two"},
                 {"texture a.tga 4 4 16 { }", "a.tga: the depth must be 24 or 32"},
                 {"texture a.jpg 3 4 32 { }", "a.jpg: a JPEG has no alpha: the depth must be 24"},
                 {"texture a.tga 4 4 24 { spray 1 2 }", "a.tga: unknown step \"spray\""},
                 {"texture a.tga 4 4 24 {\n disc 1 2 3\n}", "a.tga: step \"disc\" needs 7 numbers"},
                 {"picture a.tga", "expected \"texture\", found \"picture\""}};
    for (const auto& c : cases)
    {
        std::vector<TextureRecipe> recipes;
        std::string error;
        EXPECT_FALSE(parseTextureRecipes(c.text, recipes, error)) << c.text;
        EXPECT_EQ(error, c.reason);
    }
}
