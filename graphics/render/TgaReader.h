// The TGA files the renderer reads as texture sources: uncompressed true colour (image type 2),
// no colour map, 24 or 32 bits a pixel. Three readers share the header and the pixel layout but
// check and report differently: the texture loader (TextureResource, loader thread), TgaImage
// (the ctx cache builder) and TgaConverter (the rtx cache builder, TextureRtx.h), both of which
// read files of the operating system on the main thread. Pure functions over bytes; any thread.
//
// The ID field after the header is skipped, and an image stored top row first (descriptor bit 5)
// is turned bottom row first, so that every reader hands on OpenGL's row order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t tgaHeaderSize = 18;

// The 18-byte header, 16-bit fields little-endian.
struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapFirst = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    int16_t xOrigin = 0;
    int16_t yOrigin = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t descriptor = 0;

    // Reads the header of a file of size bytes; what a short file lacks reads as 0.
    void read(const uint8_t* bytes, size_t size);
    // Where the pixels start: after the header and the ID field.
    size_t pixelOffset() const { return tgaHeaderSize + idLength; }
    // Bytes of pixel data the header promises, in 64 bits.
    uint64_t pixelBytes() const;
    int32_t bytesPerPixel() const { return bitsPerPixel / 8; }
    bool topRowFirst() const { return (descriptor & 0x20) != 0; }
};

// The checks of a TGA file as flags, so each reader reports them its own way.
enum TgaProblem : uint32_t
{
    TgaBadImageType = 1,
    TgaBadColorMapType = 2,
    TgaBadPixelSize = 4,
    TgaShortPixelData = 8 // tested only when the pixel size is valid
};
// Every problem of a file of fileSize bytes with this header. A zero width or height counts as
// missing pixel data: there is nothing to upload.
uint32_t checkTga(const TgaHeader& header, size_t fileSize);

// Puts an image's rows bottom first (when the header says it is stored top first), in place.
void orderTgaRowsBottomFirst(uint8_t* pixels, const TgaHeader& header);
// Swaps the first and third byte of every pixel: BGR(A) to RGB(A) and back.
void swapRedBlue(uint8_t* pixels, size_t pixelCount, int32_t bytesPerPixel);

// The ctx builder's reader: the file's bytes and header, pixels in the file's byte order with the
// bottom row first.
class TgaImage
{
public:
    // Reads path + ".tga" (the extension added when missing) from the operating system's files
    // and checks it; a failed check logs its reason. False when missing or refused.
    bool load(const std::string& path);
    const uint8_t* pixels() const { return reinterpret_cast<const uint8_t*>(bytes.data()) + header.pixelOffset(); }

    TgaHeader header;
    std::string bytes; // the whole file
};
