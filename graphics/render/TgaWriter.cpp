/*
 * Encodes an image as a TGA file in memory, then hands the bytes to writeImageFile. An empty
 * string from encodeTga means refusal and stops writeTga before it writes; it cannot be mistaken
 * for an image without pixels, which still yields the 18 header bytes.
 */
#include "graphics/render/TgaWriter.h"

#include "graphics/render/ImageFiles.h"
#include "graphics/render/TgaReader.h"

namespace
{
constexpr uint8_t tgaWriterTrueColorImage = 2;

// Low byte first: 640 (0x0280) is stored as 0x80, 0x02. The string must already reach at + 1.
void tgaWriterPutU16(std::string& bytes, size_t at, int32_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
}

std::string encodeTga(int32_t height, int32_t bytesPerPixel, const uint8_t* pixels, int32_t width)
{
    // The header keeps sizes in 16 bits; a larger image would come back as another size.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || width < 0 || height < 0 || width > 0xFFFF ||
        height > 0xFFFF || (!pixels && width > 0 && height > 0))
        return std::string();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The zero fill supplies each header field not set below, among them the ID length, so the
    // pixels start right after the header.
    std::string bytes(tgaHeaderSize + count * static_cast<size_t>(bytesPerPixel), '\0');
    bytes[2] = static_cast<char>(tgaWriterTrueColorImage);
    tgaWriterPutU16(bytes, 12, width);
    tgaWriterPutU16(bytes, 14, height);
    bytes[16] = static_cast<char>(bytesPerPixel * 8);
    // Descriptor 0: the first row stored is the bottom one, as OpenGL reads them.
    char* out = bytes.data() + tgaHeaderSize;
    for (size_t i = 0; i < count; ++i)
    {
        // Rows are packed without padding, so the pixel's index alone gives its offset.
        const uint8_t* in = pixels + i * static_cast<size_t>(bytesPerPixel);
        out[0] = static_cast<char>(in[2]);
        out[1] = static_cast<char>(in[1]);
        out[2] = static_cast<char>(in[0]);
        if (bytesPerPixel == 4)
            out[3] = static_cast<char>(in[3]);
        out += bytesPerPixel;
    }
    return bytes;
}

bool writeTga(int32_t height, int32_t bytesPerPixel, const uint8_t* pixels, int32_t width,
              const std::string& fileName, int directoryKind)
{
    const std::string bytes = encodeTga(height, bytesPerPixel, pixels, width);
    return !bytes.empty() && writeImageFile(fileName, directoryKind, bytes);
}
