// The texture maker: renders every recipe of a recipe file and writes the textures (and pictures),
// through the game's TGA and JPEG writers, below a folder.
//     maketextures <recipe file> <asset folder>
#include "core/FileSystem.h"
#include "graphics/render/ImageFiles.h"
#include "graphics/render/TgaWriter.h"
#include "platform/win/WinFileSystem.h"
#include "tools/RecipeTool.h"
#include "tools/texturemaker/TextureRecipe.h"

#include <memory>

int main(int argumentCount, char** arguments)
{
    std::string text;
    int exitCode = 0;
    if (!readRecipeFile(argumentCount, arguments, "maketextures", text, exitCode))
        return exitCode;
    std::vector<TextureRecipe> recipes;
    std::string error;
    if (!parseTextureRecipes(text, recipes, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }

    // The asset folder is the base folder of a file system of our own; nothing else is touched.
    WinFileSystem::Folders folders;
    folders.base = arguments[2];
    folders.localData = arguments[2];
    folders.sharedData = arguments[2];
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    int failures = 0;
    for (const TextureRecipe& recipe : recipes)
    {
        const std::vector<uint8_t> pixels = recipe.render();
        const bool written =
            recipe.isJpeg()
                ? writeJpeg(recipe.width, pixels.data(), recipe.height, recipe.path, pictureJpegQuality, DirBase)
                : writeTga(recipe.height, recipe.bits / 8, pixels.data(), recipe.width, recipe.path, DirBase);
        if (written)
            std::printf("%s\n", recipe.path.c_str());
        else
        {
            std::fprintf(stderr, "Can't write %s\n", recipe.path.c_str());
            ++failures;
        }
    }
    FileSystem::uninstall();
    return failures == 0 ? 0 : 1;
}
