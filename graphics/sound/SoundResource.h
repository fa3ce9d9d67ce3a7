// A SoundResource is one wave file (wav) made into a driver buffer when it loads: its layout and
// the buffer, not the file's bytes. The loader of "wav" builds it on the loader thread; a missing
// file gives a failed one. Read on the main thread; destroying it frees the buffer.
#pragma once

#include "graphics/sound/BaseSoundResource.h"
#include "graphics/sound/SoundDriver.h"

#include <cstdint>
#include <memory>
#include <string>

class SoundResource : public BaseSoundResource
{
public:
    ~SoundResource() override;

    // The loader functions registered for "wav".
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size, int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);

    // Reads a RIFF wave file in place. Every chunk is checked against the file's size; a missing,
    // short or damaged fmt or data chunk leaves the description zero, a bits-per-sample of 0 leaves
    // no samples. Only whole frames are counted.
    static WaveDescription readWave(const char* bytes, int32_t size);

    int32_t sampleCount = 0;   // samples of all channels
    int32_t bitsPerSample = 0;
    int32_t sampleRate = 0;
    bool stereo = false;       // two channels
    uint32_t driverBuffer = 0; // none while sound is off
};
