// The model maker: builds every model of a recipe file and writes its files below an asset folder.
//     makemodels <recipe file> <asset folder>
#include "tools/modelmaker/ModelBuilder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

int main(int argumentCount, char** arguments)
{
    if (argumentCount != 3)
    {
        std::fprintf(stderr, "usage: makemodels <recipe file> <asset folder>\n");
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
    ModelRecipeBook book;
    std::string error;
    if (!parseModelRecipes(text.str(), book, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }
    const std::filesystem::path assets = arguments[2];
    const ModelBuilder builder(book);
    int failures = 0;
    for (const ModelRecipe& model : book.models)
    {
        std::vector<ModelFile> files;
        if (!builder.build(model, files, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++failures;
            continue;
        }
        for (const auto& [name, bytes] : files)
        {
            const std::filesystem::path path = assets / name;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            if (!out)
            {
                std::fprintf(stderr, "Can't write %s\n", path.string().c_str());
                ++failures;
            }
        }
        std::printf("%s.mdl\n", model.path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
