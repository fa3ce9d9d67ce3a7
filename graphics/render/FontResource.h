// A FontResource is a bitmap font: up to 256 character codes mapped to rectangles of one page
// texture. Owned by the resource manager, built on the loader thread from a fnt file (or made as
// the fallback when the file is missing), read by the text drawing on the main thread.
#pragma once

#include "core/Resource.h"
#include "core/ResourceHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// One glyph's rectangle on the page (texture coordinates, the vertical ones counted from the top)
// and its size on the 640 x 480 virtual screen.
struct FontGlyph
{
    float texLeft = -1.0f;
    float texTop = -1.0f;
    float texRight = -1.0f;
    float texBottom = -1.0f;
    int32_t width = -1;
    int32_t height = -1;
};

class FontResource : public Resource
{
public:
    FontResource();

    // The loader of the fnt extension and its missing-file stand-in. Until the font reader exists
    // both give a font without glyphs or page.
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size,
                                          int32_t parameter);
    static std::unique_ptr<Resource> createFallback(const std::string& name);

    std::string name;                     // the resource name without folder and extension
    int32_t fontSize = 0;                 // nominal size from the file
    std::array<int32_t, 256> charIndexes; // per code-page byte: a charData index, -1 for no glyph
    std::array<FontGlyph, 256> charData;
    ResourceHandle page;                  // the page texture's shader, -1 for none
};
