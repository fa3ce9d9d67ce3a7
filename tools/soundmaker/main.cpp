// The sound maker: renders every recipe of a recipe file and writes the sounds (16-bit wav or
// Ogg Vorbis) below an asset folder.
//     makesounds <recipe file> <asset folder>
#include "tools/soundmaker/SoundRecipe.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 3)
    {
        std::fprintf(stderr, "usage: makesounds <recipe file> <asset folder>\n");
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
    std::vector<SoundRecipe> recipes;
    std::string error;
    if (!parseSoundRecipes(text.str(), recipes, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }

    int failures = 0;
    for (const SoundRecipe& recipe : recipes)
    {
        const std::filesystem::path target = std::filesystem::path(arguments[2]) / recipe.path;
        std::error_code ignored;
        std::filesystem::create_directories(target.parent_path(), ignored);
        const std::vector<uint8_t> bytes = recipe.encode();
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (bytes.empty() || !out)
        {
            std::fprintf(stderr, "Can't write %s\n", recipe.path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s (%zu bytes)\n", recipe.path.c_str(), bytes.size());
    }
    return failures == 0 ? 0 : 1;
}
