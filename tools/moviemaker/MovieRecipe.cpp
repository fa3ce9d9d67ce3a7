/*
 * Reads movie recipes from text and encodes one recipe as a movie file in memory. Parsing takes
 * the values of a movie block's first line, checks them, then hands the block's steps to the
 * texture recipes' own parser. Encoding renders the title card once and gives the movie encoder
 * two callbacks, one for frames and one for samples. Both callbacks take their level from the same
 * envelope, so picture and tone fade together.
 */
#include "tools/moviemaker/MovieRecipe.h"

#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "tools/moviemaker/MovieWriter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Used both for the encoder's settings and for turning a sample number into a time; if the two
// differed, the tone would play at the wrong pitch.
constexpr int32_t audioRate = 22050;
}

// Takes the distance to the nearer end of the movie as a share of the fade. With 10 seconds and a
// fade of 2, time 1 gives 0.5, time 5 gives 2.5 clamped to 1, and time 9.5 gives 0.25. A movie
// shorter than two fades does not reach 1: 2 seconds with a fade of 2 peaks at 0.5.
float MovieRecipe::envelope(float time) const
{
    // Without a fade the level is constant; this also keeps the division below from a zero
    // divisor.
    if (fadeSeconds <= 0.0f)
        return 1.0f;
    return std::clamp(std::min(time, seconds - time) / fadeSeconds, 0.0f, 1.0f);
}

bool MovieRecipe::encode(std::string& out, std::string& error) const
{
    TextureRecipe picture;
    picture.path = path;
    picture.width = width;
    picture.height = height;
    picture.bits = 24;
    picture.steps = card;
    const std::vector<uint8_t> bottomUp = picture.render();
    const size_t row = static_cast<size_t>(width) * 3;

    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.framesPerSecond = framesPerSecond;
    // Rounds to whole frames: 2.5 seconds at 25 frames per second is 62.5, so 63 frames. A length
    // below half a frame gives 0, which encodeMovie refuses.
    spec.frames = static_cast<int32_t>(std::lround(seconds * static_cast<float>(framesPerSecond)));
    spec.audioChannels = 1;
    spec.audioRate = audioRate;
    // Frame 0 lies at time 0, so with a fade it is black. The last frame starts one frame before
    // the end and keeps a little light.
    const auto frameAt = [&](int32_t frame, std::vector<uint8_t>& rgb) {
        const float brightness = envelope(static_cast<float>(frame) / static_cast<float>(framesPerSecond));
        for (int32_t y = 0; y < height; ++y)
        {
            // The card's rows run from the bottom up but the encoder wants the top row first, so
            // row 0 is read from row height - 1.
            const uint8_t* source = &bottomUp[static_cast<size_t>(height - 1 - y) * row];
            for (size_t i = 0; i < row; ++i)
                rgb[static_cast<size_t>(y) * row + i] =
                    static_cast<uint8_t>(std::lround(static_cast<float>(source[i]) * brightness));
        }
    };
    // The time is kept in double so that the sine's phase stays exact late in the movie. The
    // channel number is ignored because the sound is mono.
    const auto sampleAt = [&](int32_t sample, int32_t) {
        const double time = static_cast<double>(sample) / audioRate;
        return static_cast<float>(toneVolume * envelope(static_cast<float>(time)) *
                                  std::sin(2.0 * std::numbers::pi * toneHz * time));
    };
    return encodeMovie(spec, frameAt, sampleAt, out, error);
}

bool parseMovieRecipes(std::string_view text, std::vector<MovieRecipe>& out, std::string& error)
{
    Tokenizer tokenizer(text);
    std::string word;
    while (tokenizer.nextToken(word, true))
    {
        if (!equalsNoCase(word, "movie"))
        {
            error = "expected \"movie\", found \"" + word + "\"";
            return false;
        }
        MovieRecipe recipe;
        recipe.path = tokenizer.readString(false);
        recipe.width = tokenizer.getInt(false);
        recipe.height = tokenizer.getInt(false);
        recipe.framesPerSecond = tokenizer.getInt(false);
        recipe.seconds = tokenizer.getFloat(false);
        recipe.toneHz = tokenizer.getFloat(false);
        recipe.toneVolume = tokenizer.getFloat(false);
        recipe.fadeSeconds = tokenizer.getFloat(false);
        // The negated comparison also turns away a length that is not a number, which seconds <= 0
        // would let through.
        if (recipe.width < 1 || recipe.height < 1 || recipe.framesPerSecond < 1 || !(recipe.seconds > 0.0f))
        {
            error = recipe.path + ": the size, the frame rate and the length must be positive";
            return false;
        }
        if (!parseRecipeSteps(tokenizer, recipe.path, recipe.card, error))
            return false;
        // Reached only once the whole block has been read, so after an error out still holds the
        // complete recipes before the bad one.
        out.push_back(std::move(recipe));
    }
    return true;
}
