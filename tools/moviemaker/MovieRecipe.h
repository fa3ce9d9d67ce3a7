// A MovieRecipe describes one of the game's movies in text: a title card drawn with the texture
// recipes' steps, fading in and out over a tone. The movie maker encodes every recipe of a recipe
// file with the movie encoder. Build-time tool code; one thread.
//
// Recipe file: blocks of (the first line's values on that line; volume from 0 to 1)
//     movie <path> <width> <height> <frames per second> <seconds> <tone Hz> <volume> <fade seconds>
//     {
//         <step> <numbers ...>      the title card, as in a texture recipe
//     }
#pragma once

#include "tools/texturemaker/TextureRecipe.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct MovieRecipe
{
    std::string path; // relative to the asset folder
    int32_t width = 0;
    int32_t height = 0;
    int32_t framesPerSecond = 25;
    float seconds = 0.0f;
    float toneHz = 0.0f;
    float toneVolume = 0.0f;
    float fadeSeconds = 0.0f;
    std::vector<RecipeStep> card;

    // The brightness of the picture and the loudness of the tone at a time: rising over the fade,
    // full, falling over the fade before the end.
    float envelope(float time) const;
    // The Ogg file (Theora 4:2:0 and mono Vorbis at 22,050 Hz); false, with the reason in error,
    // when the encoder refuses it.
    bool encode(std::string& out, std::string& error) const;
};

// Every recipe of a file's text; false, with the reason (naming the recipe) in error, for a size,
// rate or length that is not positive, or a bad step of the card.
bool parseMovieRecipes(std::string_view text, std::vector<MovieRecipe>& out, std::string& error);
