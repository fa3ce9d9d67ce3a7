// A ModelRecipe describes one of the game's bundled models in text: the kind it is built as (its
// bones, animations, events, tags and model-file keys, shared by every model of that kind), its
// size, the parts of its mesh (boxes, spheres, rings, hulls, cylinders and panels, each on a bone
// with a shader of the texture recipes), its own tags, collision footprint and keys. The model
// maker (ModelBuilder) turns each recipe into the model's files. Build-time tool code; one thread.
//
// Recipe file: blocks of
//     kind <name>
//     {
//         bone <name> <parent or -> <x y z>          rest place, in units of the model's size
//         animation <name> <frames> <fps> <motion> [numbers] [flags]
//         alias <name> <animation> [fps] [flags]    another entry playing an animation's file
//         event <animation> client|server <frame or entry|exit|first|last|every> <name> [parameters]
//         tag <name> <bone> <x y z>
//         key <words ...>                           a line copied into the model file
//     }
//     model <path without extension>
//     {
//         kind <name>
//         size <world units>
//         part <shape> <bone> <shader> <numbers ...>   shape sizes, then the centre (x y z)
//         tag <name> <bone> <x y z>
//         collision <width> <height> <cells ...>
//         key <words ...>
//     }
// Motions: still; bob a; walk stride; swing degrees; spin turns; fall; flat; open degrees;
// opened degrees; close degrees; jump height; shake degrees (lengths in units of the size).
// Flags: matchMoveSpeed, matchAttackSpeed, matchSkillSpeed.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct RecipeBone
{
    std::string name;
    int32_t parent = -1; // an earlier bone of the kind
    Vector3 rest;        // place at rest in the model, in units of its size
};

struct RecipeAnimation
{
    std::string name;
    std::string file;   // the animation whose file it plays (its own name unless an alias)
    int32_t frames = 1;
    float fps = 10.0f;
    std::string motion;
    std::vector<float> numbers;
    std::vector<std::string> flags;
};

struct RecipeEvent
{
    std::string animation;
    bool server = false;
    std::string line; // kind, name and parameters as the model file writes them
};

struct RecipeTag
{
    std::string name;
    std::string bone;
    Vector3 offset; // in units of the size, from the bone's rest place
};

struct ModelKind
{
    std::string name;
    std::vector<RecipeBone> bones;
    std::vector<RecipeAnimation> animations;
    std::vector<RecipeEvent> events;
    std::vector<RecipeTag> tags;
    std::vector<std::string> keys;
};

struct RecipePart
{
    std::string shape; // box, sphere, ring, hull, cylinder, panel
    std::string bone;
    std::string shader;
    std::vector<float> numbers;
};

struct ModelRecipe
{
    std::string path; // "Models/Ships/drone": the model file is path.mdl, the others in path/
    std::string kind;
    float size = 1.0f;
    std::vector<RecipePart> parts;
    std::vector<RecipeTag> tags;
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    std::vector<int32_t> collision;
    std::vector<std::string> keys;
};

struct ModelRecipeBook
{
    std::vector<ModelKind> kinds;
    std::vector<ModelRecipe> models;

    const ModelKind* findKind(std::string_view name) const;
};

// Every kind and model of a file's text. False, with the reason (naming the block and the line)
// in error, for an unknown word, a line short of numbers, a model of an unknown kind, a part on a
// bone its kind lacks, or a footprint whose cells do not fill it.
bool parseModelRecipes(std::string_view text, ModelRecipeBook& out, std::string& error);
