// The model maker: builds every model of a recipe file and writes its files below an asset folder.
//     makemodels <recipe file> <asset folder>
#include "tools/RecipeTool.h"
#include "tools/modelmaker/ModelBuilder.h"

int main(int argumentCount, char** arguments)
{
    std::string text;
    int exitCode = 0;
    if (!readRecipeFile(argumentCount, arguments, "makemodels", text, exitCode))
        return exitCode;
    ModelRecipeBook book;
    std::string error;
    if (!parseModelRecipes(text, book, error))
    {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }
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
            failures += writeRecipeOutput(arguments[2], name, bytes.data(), bytes.size()) ? 0 : 1;
        std::printf("%s.mdl\n", model.path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
