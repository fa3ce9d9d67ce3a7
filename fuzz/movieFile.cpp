// Reads arbitrary bytes as a movie (Ogg with Theora and Vorbis streams): the stream headers, then
// a bounded run of video frames, each converted to RGBA, and of audio samples. Whatever the file
// claims, the frame stays within the largest side the player allows and its planes are read
// only where they lie.
#include "graphics/movie/MovieDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t at = 0;
    MovieDecoder decoder;
    const bool opened = decoder.open([&](char* buffer, size_t count) {
        const size_t taken = std::min(count, size - at);
        std::copy_n(data + at, taken, buffer);
        at += taken;
        return taken;
    });
    if (!opened)
        return 0;
    std::vector<uint8_t> rgba;
    std::vector<int16_t> samples;
    for (int step = 0; step < 64; ++step)
    {
        double time = 0.0;
        const MovieDecoder::VideoPacket packet = decoder.decodeVideo(time);
        if (packet == MovieDecoder::VideoPacket::Frame)
        {
            th_ycbcr_buffer frame;
            if (decoder.currentFrame(frame))
            {
                if (frame[0].width > static_cast<int>(largestMovieSide) ||
                    frame[0].height > static_cast<int>(largestMovieSide))
                    __builtin_trap();
                rgba.resize(static_cast<size_t>(frame[0].width) * static_cast<size_t>(frame[0].height) * 4);
                convertYCbCrToRgba(frame, rgba.data());
            }
        }
        const int frames = decoder.pendingAudio(samples);
        decoder.consumeAudio(frames);
        if (packet == MovieDecoder::VideoPacket::None && frames == 0 && !decoder.readMore())
            break;
    }
    return 0;
}
