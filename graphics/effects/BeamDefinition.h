// A BeamDefinition is one beam file (extension "bem", in the folder "Effects"): a ribbon between
// two points in segments whose inner points jitter by a seed that changes every changeTime seconds,
// widening or narrowing from one end to the other and fading out over maxAge. The resource manager
// owns it: built on the loader thread by load and read by the running BeamEffects on the main
// thread. The file's keys (any case) each take their values from the rest of their line.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

class Tokenizer;

class BeamDefinition : public Resource
{
public:
    // The loader of "bem": a definition with the defaults, parsed from the file's bytes.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size);

    BeamDefinition() { keepsBuffer = false; }
    void parse(const std::string& name, const char* bytes, int32_t count);

    ResourceHandle shader;       // "texture", a default shader of kind 4 (additive) or 5
    bool linked = false;         // read and kept; the beam does not use it
    bool additive = false;       // the colour fades with the beam
    bool fade = false;           // read and kept; the beam does not use it
    float size = 1.0f;           // width of the inner points
    float maxAge = 1.0f;         // seconds over which the beam fades; 0: until stopped
    float alpha = 1.0f;          // read and kept; the beam does not use it
    Vector3 color{1.0f, 1.0f, 1.0f};
    float length = 100.0f;       // reach along the tag's first axis
    int32_t numSegments = 0;     // 0: by segmentLength
    float segmentLength = 0.0f;  // 0: one segment
    float minOffset = 0.0f;      // least and greatest jitter of the inner points
    float maxOffset = 0.0f;
    float startSize = -1.0f;     // -1 becomes size
    float endSize = -1.0f;
    float changeTime = 0.1f;     // seconds between new jitters
    bool endPointsFromEntity = false; // from the entity's beam target
    float randomEndPoint = 0.0f; // reach of a random end point, drawn at each start

private:
    bool readKey(const std::string& key, Tokenizer& tokens, std::string& textureName);
};
