// A SwipeDefinition is one swipe file (extension "swp", in the folder "Effects"): the trail that a
// swinging weapon or a flying particle leaves, one recorded segment every updateTime seconds, each
// fading out over maxAge. The resource manager owns it: built on the loader thread by load and read
// by the running SwipeEffects on the main thread. Unknown keys are reported with the beam files'
// text.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

class Tokenizer;

class SwipeDefinition : public Resource
{
public:
    // The loader of "swp": a definition with the defaults, parsed from the file's bytes.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size);

    SwipeDefinition() { keepsBuffer = false; }
    void parse(const std::string& name, const char* bytes, int32_t count);

    ResourceHandle shader;     // "texture", a default shader of kind 4 (additive) or 5
    bool additive = false;
    float maxAge = 1.0f;       // seconds a point of alpha 1 lives
    float alpha = 1.0f;        // of a new point
    Vector3 color{1.0f, 1.0f, 1.0f};
    float updateTime = 0.05f;  // seconds between points
};
