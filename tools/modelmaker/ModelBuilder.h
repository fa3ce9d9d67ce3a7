// The ModelBuilder turns a ModelRecipe into the files of one model: the skeleton (mds), the mesh
// (mdm version 3, each part a surface, with a collapse order that merges each vertex into the
// nearest earlier one), one animation file per animation (mda version 2, with the bounds of the
// posed mesh in each frame), the tags, the skin and the model file naming them. Poses follow the
// game's conventions: points are rows turned as p x R + T, a child's world turn is its own followed
// by its parent's. Build-time tool code; one thread.
#pragma once

#include "tools/modelmaker/ModelRecipe.h"

#include <string>
#include <utility>
#include <vector>

// One file: its path below the asset folder and its bytes.
using ModelFile = std::pair<std::string, std::string>;

class ModelBuilder
{
public:
    explicit ModelBuilder(const ModelRecipeBook& book) : book(book) {}

    // The files of a model, the model file last. False, with the reason in error, for a part whose
    // shape lacks numbers.
    bool build(const ModelRecipe& model, std::vector<ModelFile>& files, std::string& error) const;

private:
    const ModelRecipeBook& book;
};
