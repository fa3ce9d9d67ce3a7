// A SoundBankResource (snd) groups variants of one sound: the bank picks one of its sounds at
// random for each start, varies its volume and pitch, and caps how many play at once. The loader
// of "snd" reads its text file on the loader thread; a missing file gives a failed one. The main
// thread picks from it (random stream 0). Destroying it releases its sounds.
//
// File: keys read across line ends, each with its value on the same line, any case; other words
// are skipped:
//     Sound <file>  (repeats)   MinDist MaxDist Volume VolumeVariation Pitch PitchVariation <float>
//     PlayDuringPause <bool>    MaxCount MaxCountStartedAtOnce <int>
#pragma once

#include "core/ResourceHandle.h"
#include "graphics/sound/BaseSoundResource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SoundBankResource : public BaseSoundResource
{
public:
    // The loader functions registered for "snd"; read is the file's reader alone.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size, int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);
    void read(std::string_view text);

    // One of the sounds (the last for a draw that lands on the count); -1 for an empty bank.
    const ResourceHandle& pickSound() const;
    // Uniform over [value - variation, value + variation); one draw unless the variation is 0.
    float pickVolume() const;
    float pickPitch() const;

    float minDist = 64.0f;
    float maxDist = 10000.0f;
    float volume = 1.0f;
    float volumeVariation = 0.0f;
    float pitch = 1.0f;
    float pitchVariation = 0.0f;
    bool playDuringPause = false;
    int32_t maxCount = 0;              // 0: no limit
    int32_t maxCountStartedAtOnce = 0; // 0: no limit
    std::vector<ResourceHandle> sounds; // file order
};
