// A Flare is one lens flare file (extension "flr", in the folder "Effects"): the row of sprites a
// bright light scatters across the lens, each placed on the line from the light toward the view
// axis. One "flare" line per sprite: shader, place on the line (0 at the light, 1 on the view
// axis), size, alpha and colour (a palette name or three numbers in one quoted word). The resource
// manager owns it: built on the loader thread by load and read by EffectSystem::drawFlares on the
// main thread.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FlareElement
{
    ResourceHandle shader;
    float position = 0.0f;
    float size = 0.0f;
    float alpha = 0.0f;
    Vector3 color;
};

class Flare : public Resource
{
public:
    // The loader of "flr": the elements of the file's "flare" lines in file order.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size);

    Flare() { keepsBuffer = false; }
    void parse(const std::string& name, const char* bytes, int32_t count);
    // Releases the elements' shaders and empties the list.
    void clearElements() { elements.clear(); }

    std::vector<FlareElement> elements;
};
