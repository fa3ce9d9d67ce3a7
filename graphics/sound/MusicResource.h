// A MusicResource is one Ogg Vorbis file (ogg) kept whole in memory and streamed from there: a
// track or a long sound. The loader of "ogg" builds it on the loader thread with the driver's
// stream record of its bytes; a missing file gives a failed one. The main thread plays it and
// keeps where a faded-out track was (resumePosition). Destroying it frees the stream record,
// then the bytes.
#pragma once

#include "graphics/sound/SoundResource.h"

#include <cstdint>
#include <memory>
#include <string>

class MusicResource : public SoundResource
{
public:
    ~MusicResource() override;

    // The loader functions registered for "ogg".
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size, int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);

    int32_t driverStream = 0;   // the driver's record of the bytes; none while sound is off
    int32_t resumePosition = 0; // the sample frame heard when the track was faded out
};
