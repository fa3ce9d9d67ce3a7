// The movie maker: encodes every recipe of a recipe file and writes the movies (Ogg with Theora
// video and Vorbis audio) below an asset folder.
//     makemovies <recipe file> <asset folder>
#include "tools/moviemaker/MovieRecipe.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 3)
    {
        std::fprintf(stderr, "usage: makemovies <recipe file> <asset folder>\n");
        return 2;
    }
    std::ifstream file(arguments[1], std::ios::binary);
    if (!file)
    {
        std::fprintf(stderr, "Can't read %s\n", arguments[1]);
        return 1;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<MovieRecipe> recipes;
    std::string error;
    if (!parseMovieRecipes(text.str(), recipes, error))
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
            continue;
        }
        const std::filesystem::path target = std::filesystem::path(arguments[2]) / recipe.path;
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
        {
            std::fprintf(stderr, "Can't write %s\n", recipe.path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s (%zu bytes)\n", recipe.path.c_str(), bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
