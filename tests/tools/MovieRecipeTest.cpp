// The movie maker: the bundled movies are what their recipes make, the fade of a recipe's picture
// and tone, and bad recipes refused with their reason.
#include "tools/moviemaker/MovieRecipe.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using testing_support::readFile;

// The intro movie in Assets/ is exactly what its recipe encodes.
TEST(MovieRecipeTest, BundledMoviesMatchTheirRecipes)
{
    const std::string root = testing_support::sourceDir();
    std::vector<MovieRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseMovieRecipes(readFile(root + "/tools/moviemaker/movies.recipe"), recipes, error)) << error;
    ASSERT_EQ(recipes.size(), 1u);
    EXPECT_EQ(recipes[0].path, "Movies/intro.ogv");
    std::string movie;
    ASSERT_TRUE(recipes[0].encode(movie, error)) << error;
    EXPECT_TRUE(movie == readFile(root + "/Assets/" + recipes[0].path)) << "run scripts/make-movies.sh";
}

// A 3-second movie with a fade of 0.8 s: dark at its ends, full from 0.8 s to 2.2 s.
TEST(MovieRecipeTest, PictureAndToneFadeInAndOut)
{
    std::vector<MovieRecipe> recipes;
    std::string error;
    ASSERT_TRUE(parseMovieRecipes("movie a.ogv 32 32 25 3.0 110 0.25 0.8 { fill 255 255 255 255 }", recipes, error))
        << error;
    const struct
    {
        float time, envelope;
    } cases[] = {{0.0f, 0.0f}, {0.4f, 0.5f}, {0.8f, 1.0f}, {1.5f, 1.0f}, {2.6f, 0.5f}, {3.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(recipes[0].envelope(c.time), c.envelope, 1e-5f) << c.time;
}

TEST(MovieRecipeTest, BadRecipesAreRefusedWithTheirReason)
{
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"movie a.ogv 0 32 25 1 110 0.2 0.1 { }", "a.ogv: the size, the frame rate and the length must be positive"},
        {"movie a.ogv 32 32 25 0 110 0.2 0.1 { }", "a.ogv: the size, the frame rate and the length must be positive"},
        {"movie a.ogv 32 32 25 1 110 0.2 0.1 { spray 1 }", "a.ogv: unknown step \"spray\""},
        {"film a.ogv", "expected \"movie\", found \"film\""},
    };
    for (const auto& c : cases)
    {
        std::vector<MovieRecipe> recipes;
        std::string error;
        EXPECT_FALSE(parseMovieRecipes(c.text, recipes, error)) << c.text;
        EXPECT_EQ(error, c.reason);
    }
}
