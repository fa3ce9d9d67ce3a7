// The movie encoder of our tools: an Ogg file of a Theora video stream (libtheoraenc) and a
// Vorbis audio stream (libvorbisenc) from frames and samples that callers compute. The movie maker
// makes the intro movie with it, and the movie tests the movies they play. Build-time tool code;
// one thread. The output depends only on the inputs (fixed stream serial numbers).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct MovieSpec
{
    int32_t width = 0;           // the picture; the encoded frame is rounded up to 16
    int32_t height = 0;
    int32_t framesPerSecond = 25;
    int32_t frames = 0;          // the movie lasts frames / framesPerSecond seconds
    int32_t pixelFormat = 0;     // Theora's: 0 4:2:0, 2 4:2:2, 3 4:4:4
    bool video = true;           // false: audio only
    int32_t audioChannels = 1;   // 0: no audio
    int32_t audioRate = 22050;
};

// Fills rgb (width x height x 3 bytes, the top row first) with frame number frame.
using MovieFrameFunction = std::function<void(int32_t frame, std::vector<uint8_t>& rgb)>;
// The sample of a channel at sample number sample (its time sample / rate), from -1 to 1.
using MovieSampleFunction = std::function<float(int32_t sample, int32_t channel)>;

// The whole file into out; false, with the reason in error, when an encoder refuses the settings.
bool encodeMovie(const MovieSpec& spec, const MovieFrameFunction& frameAt, const MovieSampleFunction& sampleAt,
                 std::string& out, std::string& error);
