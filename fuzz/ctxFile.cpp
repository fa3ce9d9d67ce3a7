// Reads arbitrary bytes as a ctx texture cache (the builders' reader, TextureCtx): whatever the
// header claims, a file that decodes yields every level of its chain, and a file that fails the
// checks yields nothing.
#include "graphics/render/TextureCtx.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextureCtx ctx;
    if (!ctx.decode(size > 0 ? data : nullptr, size))
    {
        if (!ctx.pixels.empty())
            __builtin_trap();
        return 0;
    }
    const CtxHeader& header = ctx.header;
    const uint64_t pixelBytes = header.format == CtxDxt1 ? static_cast<uint64_t>(header.bytesPerPixel) : 4;
    uint64_t expected = 0;
    for (int32_t level = 0, width = header.width, height = header.height; level < header.mipCount; ++level)
    {
        expected += static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * pixelBytes;
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    if (ctx.pixels.size() != expected)
        __builtin_trap();
    return 0;
}
