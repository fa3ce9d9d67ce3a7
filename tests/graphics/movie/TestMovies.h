// The movies the movie tests play, made with the movie maker's encoder: a white bar moving across
// a picture whose top half is grey and bottom half black, over a tone; or flat colour halves for
// the chroma layouts.
#pragma once

#include "tools/moviemaker/MovieWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace movie_testing
{
// The bar's left edge in frame n: 4 pixels further each frame, 8 pixels wide.
constexpr int barStep = 4;
constexpr int barWidth = 8;

// seconds at 25 frames a second: the bar crosses a grey top half and a black bottom half; a 440 Hz
// tone at half volume in mono at 22,050 Hz (no audio when audio is false).
inline std::string barMovie(int width, int height, float seconds, bool audio = true)
{
    MovieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.frames = static_cast<int32_t>(std::lround(seconds * 25.0f));
    spec.audioChannels = audio ? 1 : 0;
    std::string file;
    std::string error;
    const bool made = encodeMovie(
        spec,
        [&](int32_t frame, std::vector<uint8_t>& rgb) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const bool bar = x >= frame * barStep && x < frame * barStep + barWidth;
                    const uint8_t value = bar ? 255 : (y < height / 2 ? 128 : 0);
                    for (int c = 0; c < 3; ++c)
                        rgb[static_cast<size_t>((y * width + x) * 3 + c)] = value;
                }
        },
        [](int32_t sample, int32_t) {
            return 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * sample / 22050.0));
        },
        file, error);
    EXPECT_TRUE(made) << error;
    return file;
}
}
