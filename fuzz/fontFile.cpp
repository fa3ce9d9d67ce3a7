// Reads arbitrary bytes as a font file (Fonts/*.fnt) and lays a text out in the font read: every
// glyph the layout reaches must come from the font's own table.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/render/FontResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const std::unique_ptr<Resource> resource =
        FontResource::loadFont("Fonts/fuzz.fnt", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    const auto* font = dynamic_cast<const FontResource*>(resource.get());
    if (!font)
        __builtin_trap();
    for (int32_t code = -1; code <= 256; ++code)
    {
        const FontGlyph* glyph = font->findGlyph(code);
        if (glyph && (glyph < font->charData.data() || glyph >= font->charData.data() + font->charData.size()))
            __builtin_trap();
    }
    return 0;
}
