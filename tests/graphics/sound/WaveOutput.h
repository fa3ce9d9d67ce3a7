// Test support for listening to OpenAL Soft's output: a child process whose mix goes to a wave
// file (its wave writer, chosen through ALSOFT_DRIVERS and an alsoft.conf in ALSOFT_CONF, which
// OpenAL reads once per process), and the file read back as blocks of loudness and pitch.
#pragma once

#include "graphics/sound/SoundResource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sound_testing
{
// The mix as 44,100 Hz stereo 16-bit samples, left and right averaged.
struct HeardSound
{
    static constexpr int Rate = 44100;
    std::vector<float> samples;

    // Loudness (root mean square, 0 to 1) of the block of blockSeconds starting at each multiple.
    std::vector<float> loudness(float blockSeconds) const
    {
        const size_t block = static_cast<size_t>(blockSeconds * Rate);
        std::vector<float> out;
        for (size_t start = 0; start + block <= samples.size(); start += block)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + block; ++i)
                sum += static_cast<double>(samples[i]) * samples[i];
            out.push_back(static_cast<float>(std::sqrt(sum / static_cast<double>(block))));
        }
        return out;
    }
    // The frequency of a tone between two times, from its rising zero crossings.
    float frequency(float from, float to) const
    {
        const size_t first = static_cast<size_t>(std::max(0.0f, from) * Rate);
        const size_t last = std::min(samples.size(), static_cast<size_t>(to * Rate));
        size_t firstCrossing = 0;
        size_t lastCrossing = 0;
        int crossings = 0;
        for (size_t i = first + 1; i < last; ++i)
        {
            if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            {
                if (crossings == 0)
                    firstCrossing = i;
                lastCrossing = i;
                ++crossings;
            }
        }
        if (crossings < 2)
            return 0.0f;
        return static_cast<float>(crossings - 1) * Rate / static_cast<float>(lastCrossing - firstCrossing);
    }
};

// Stretches of the mix that are loud or quiet, in seconds, from blocks of 20 ms.
struct Stretch
{
    bool loud;
    float start;
    float end;
};

inline std::vector<Stretch> stretches(const HeardSound& heard, float threshold)
{
    constexpr float Block = 0.02f;
    std::vector<Stretch> out;
    const std::vector<float> levels = heard.loudness(Block);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const bool loud = levels[i] > threshold;
        const float start = static_cast<float>(i) * Block;
        if (out.empty() || out.back().loud != loud)
            out.push_back({loud, start, start + Block});
        else
            out.back().end = start + Block;
    }
    return out;
}

// Makes the process's OpenAL write its mix to folder/out.wav; must run before its first OpenAL
// call. Returns the file's path.
inline std::string listenThroughWaveFile(const std::string& folder)
{
    const std::string output = folder + "/out.wav";
    const std::string config = folder + "/alsoft.conf";
    std::ofstream(config) << "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                             "[wave]\nfile = "
                          << output << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", config.c_str(), 1);
    return output;
}

// The written mix, once the device is closed.
inline HeardSound readHeard(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = bytes.str();
    HeardSound heard;
    const WaveDescription wave = SoundResource::readWave(text.data(), static_cast<int32_t>(text.size()));
    if (wave.channels != 2 || wave.bitsPerSample != 16 || wave.sampleRate != HeardSound::Rate)
        return heard;
    for (int32_t i = 0; i + 1 < wave.sampleCount; i += 2)
    {
        int16_t left = 0;
        int16_t right = 0;
        std::memcpy(&left, wave.samples + 2 * i, 2);
        std::memcpy(&right, wave.samples + 2 * i + 2, 2);
        heard.samples.push_back((static_cast<float>(left) + static_cast<float>(right)) / 65534.0f);
    }
    return heard;
}

inline std::string asText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

inline void sleepSeconds(float seconds)
{
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6f)));
}
}
