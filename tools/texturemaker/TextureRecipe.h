// A TextureRecipe describes one of the game's built-in textures in text: its file, its size and
// depth, and a list of drawing steps (fills, discs, rings, rectangles, frames, lines, glows and
// gradients) composed over each other. The texture maker renders every recipe of a recipe file
// and writes the results through writeTga, or writeJpeg for a .jpg picture (the branding splash).
// Build-time tool code; one thread.
//
// Recipe file: blocks of
//     texture <path> <width> <height> <bits 24 or 32>   (a .jpg picture: any size, 24 bits)
//     {
//         <step> <numbers ...>      one step per line
//     }
// Coordinates are pixels from the top-left corner; colours are r g b a from 0 to 255.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The JPEG quality of pictures: shown once and full screen, they keep nearly all of their detail.
constexpr int32_t pictureJpegQuality = 90;

struct RecipeStep
{
    std::string name;           // fill, disc, ring, rect, frame, line, glow, vgradient, hgradient
    std::vector<float> numbers; // as written on its line
};

struct TextureRecipe
{
    std::string path; // relative to the asset folder
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 32;
    std::vector<RecipeStep> steps;

    // The pixels, bytes R G B (A), bottom row first as TGA files store them.
    std::vector<uint8_t> render() const;
    // A picture written as JPEG rather than a texture.
    bool isJpeg() const;
};

class Tokenizer;
// The block "{ <step> <numbers ...> ... }" of a recipe named path, from the tokenizer's position;
// false, with the reason in error, as for parseTextureRecipes. The movie maker's title cards use it.
bool parseRecipeSteps(Tokenizer& tokenizer, const std::string& path, std::vector<RecipeStep>& steps,
                      std::string& error);

// Every recipe of a file's text. False, with the reason (naming the recipe and the step) in error,
// for an unknown step, a step short of numbers, a texture size that is not a power of two, or a
// depth other than 24 and 32 (24 for a JPEG).
bool parseTextureRecipes(std::string_view text, std::vector<TextureRecipe>& out, std::string& error);
