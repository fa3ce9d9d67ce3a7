// The movie maker: encodes every recipe of a recipe file and writes the movies (Ogg with Theora
// video and Vorbis audio) below an asset folder.
//     makemovies <recipe file> <asset folder>
#include "tools/RecipeTool.h"
#include "tools/moviemaker/MovieRecipe.h"

int main(int argumentCount, char** arguments)
{
    std::string text;
    int exitCode = 0;
    if (!readRecipeFile(argumentCount, arguments, "makemovies", text, exitCode))
        return exitCode;
    std::vector<MovieRecipe> recipes;
    std::string error;
    if (!parseMovieRecipes(text, recipes, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }

    int failures = 0;
    for (const MovieRecipe& recipe : recipes)
    {
        std::string bytes;
        if (!recipe.encode(bytes, error))
        {
            std::fprintf(stderr, "%s: %s\n", recipe.path.c_str(), error.c_str());
            ++failures;
        }
        else if (!writeRecipeOutput(arguments[2], recipe.path, bytes.data(), bytes.size()))
            ++failures;
        else
            std::printf("%s (%zu bytes)\n", recipe.path.c_str(), bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
