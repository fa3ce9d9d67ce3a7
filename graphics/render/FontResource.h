// A FontResource is a bitmap font: up to 256 character codes mapped to rectangles of one page
// texture. Owned by the resource manager, built on the loader thread from a fnt file (or made as
// the fallback when the file is missing), read by the text drawing on the main thread.
//
// A fnt file is read with the common tokenizer: "size" and an integer; "charIndexes", "{", 256
// integers, "}"; "charData", "{", 256 records of texLeft texTop texRight texBottom width height,
// "}". A number that cannot be read counts as 0, and an index outside 0..255 means no glyph. The
// page is the shader or texture "Textures/Fonts/<name>.tga".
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

    // The loader of the fnt extension and its missing-file stand-in: size 12, every code its own
    // record, each showing the whole page in a 6 x 12 box.
    static std::unique_ptr<Resource> loadFont(const std::string& name, const char* bytes, int32_t size);
    static std::unique_ptr<Resource> createFallbackFont(const std::string& name);

    // The glyph of a code-page byte, null when it has none.
    const FontGlyph* findGlyph(int32_t codePageByte) const;

    std::string name;                     // the resource name without folder and extension
    int32_t fontSize = 0;                 // nominal size from the file
    std::array<int32_t, 256> charIndexes; // per code-page byte: a charData index, -1 for no glyph
    std::array<FontGlyph, 256> charData;
    ResourceHandle page;                  // the page texture's shader, -1 for none
};
