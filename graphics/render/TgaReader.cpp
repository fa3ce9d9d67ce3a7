/*
 * Decodes a TGA header, checks it against the file's size and rearranges the pixels in place. The
 * order of calls matters: TgaHeader::read, then checkTga, and the pixels only after a result of 0,
 * because orderTgaRowsBottomFirst and swapRedBlue never see the buffer's size. TgaImage::load
 * follows that order over one whole file and leaves red and blue as stored.
 */
#include "graphics/render/TgaReader.h"

#include "core/FileSystem.h"
#include "core/Log.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t trueColorImage = 2;

int16_t readI16(const uint8_t* at)
{
    return static_cast<int16_t>(at[0] | (at[1] << 8));
}
}

void TgaHeader::read(const uint8_t* bytes, size_t size)
{
    uint8_t raw[tgaHeaderSize] = {};
    // An empty file may come as a null pointer, which memcpy may not be given even for 0 bytes.
    if (size > 0)
        std::memcpy(raw, bytes, std::min(size, tgaHeaderSize));
    idLength = raw[0];
    colorMapType = raw[1];
    imageType = raw[2];
    colorMapFirst = readI16(raw + 3);
    colorMapLength = readI16(raw + 5);
    colorMapEntrySize = raw[7];
    xOrigin = readI16(raw + 8);
    yOrigin = readI16(raw + 10);
    // The cast back to unsigned undoes readI16's sign: a width of 40000 comes back as -25536 and
    // is stored as 40000 again.
    width = static_cast<uint16_t>(readI16(raw + 12));
    height = static_cast<uint16_t>(readI16(raw + 14));
    bitsPerPixel = raw[16];
    descriptor = raw[17];
}

uint64_t TgaHeader::pixelBytes() const
{
    // The first cast makes the whole product 64-bit; 65535 x 65535 x 4 would not fit in 32 bits.
    return static_cast<uint64_t>(width) * height * static_cast<uint64_t>(bitsPerPixel / 8);
}

uint32_t checkTga(const TgaHeader& header, size_t fileSize)
{
    uint32_t problems = 0;
    if (header.imageType != trueColorImage)
        problems |= TgaBadImageType;
    if (header.colorMapType != 0)
        problems |= TgaBadColorMapType;
    // The size is tested only for a valid depth, since bitsPerPixel / 8 would round others down,
    // 15 to 1. A 2 x 2 image of 24 bits without an ID field needs 18 + 12 = 30 bytes; extra bytes
    // at the end are accepted.
    if (header.bitsPerPixel != 24 && header.bitsPerPixel != 32)
        problems |= TgaBadPixelSize;
    else if (header.width == 0 || header.height == 0 ||
             static_cast<uint64_t>(fileSize) < header.pixelOffset() + header.pixelBytes())
        problems |= TgaShortPixelData;
    return problems;
}

void orderTgaRowsBottomFirst(uint8_t* pixels, const TgaHeader& header)
{
    if (!header.topRowFirst() || header.height < 2)
        return;
    const size_t row = static_cast<size_t>(header.width) * static_cast<size_t>(header.bytesPerPixel());
    // Swaps row pairs from the outside in: with 5 rows, 0 with 4 and 1 with 3, while row 2 stays.
    // The return above also keeps a height of 0 from wrapping bottom round to a huge index.
    for (size_t top = 0, bottom = header.height - 1u; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * row, pixels + (top + 1) * row, pixels + bottom * row);
}

void swapRedBlue(uint8_t* pixels, size_t pixelCount, int32_t bytesPerPixel)
{
    for (size_t i = 0; i < pixelCount; ++i, pixels += bytesPerPixel)
        std::swap(pixels[0], pixels[2]);
}

bool TgaImage::load(const std::string& path)
{
    const std::string file = findExtensionStart(path, 1) < 0 ? path + ".tga" : path;
    if (!readDiskFile(file, bytes))
        return false;
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    header.read(data, bytes.size());
    // The first failed check is the one reported.
    const uint32_t problems = checkTga(header, bytes.size());
    if (problems & TgaBadImageType)
        logPrint(LogNormal, "Couldn't load tga %s, incorrect image type %d\n", file.c_str(), header.imageType);
    else if (problems & TgaBadColorMapType)
        logPrint(LogNormal, "Couldn't load tga %s, incorrect color map type %d\n", file.c_str(), header.colorMapType);
    else if (problems & TgaBadPixelSize)
        logPrint(LogNormal, "Couldn't load tga %s, incorrect pixel size %d\n", file.c_str(), header.bitsPerPixel);
    else if (problems & TgaShortPixelData)
        logPrint(LogNormal, "Couldn't load tga %s, not enough pixel data\n", file.c_str());
    if (problems)
    {
        // Only the bytes are dropped; header still holds the refused file's values, so pixels() is
        // meaningful only after a load that returned true.
        bytes.clear();
        return false;
    }
    orderTgaRowsBottomFirst(data + header.pixelOffset(), header);
    return true;
}
