// The sound maker: renders every recipe of a recipe file and writes the sounds (16-bit wav or
// Ogg Vorbis) below an asset folder.
//     makesounds <recipe file> <asset folder>
#include "tools/RecipeTool.h"
#include "tools/soundmaker/SoundRecipe.h"

int main(int argumentCount, char** arguments)
{
    std::string text;
    int exitCode = 0;
    if (!readRecipeFile(argumentCount, arguments, "makesounds", text, exitCode))
        return exitCode;
    std::vector<SoundRecipe> recipes;
    std::string error;
    if (!parseSoundRecipes(text, recipes, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }

    int failures = 0;
    for (const SoundRecipe& recipe : recipes)
    {
        const std::vector<uint8_t> bytes = recipe.encode();
        if (writeRecipeOutput(arguments[2], recipe.path, reinterpret_cast<const char*>(bytes.data()), bytes.size()))
            std::printf("%s (%zu bytes)\n", recipe.path.c_str(), bytes.size());
        else
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
