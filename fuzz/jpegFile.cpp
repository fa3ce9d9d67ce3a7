// Reads arbitrary bytes as a JPEG picture (the branding splash reader): a damaged file ends the
// call with no pixels, never the program, and a picture read has three bytes for each pixel.
#include "graphics/render/ImageFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    if (!decodeJpeg(size > 0 ? data : nullptr, size, width, height, pixels))
    {
        if (!pixels.empty())
            __builtin_trap();
        return 0;
    }
    if (width < 1 || height < 1 || width > largestJpegSide || height > largestJpegSide ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
        __builtin_trap();
    return 0;
}
