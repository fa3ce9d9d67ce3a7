// The uncompressed TGA writer that screenshots, generated textures and the texture tools share:
// 24- or 32-bit true colour, first row at the bottom, pixels stored BGR(A). Any thread that may
// use the file system.
#pragma once

#include <cstdint>
#include <string>

// Writes width x height pixels of bytesPerPixel (3 RGB or 4 RGBA) bytes, rows in the order given,
// as fileName in the directory of that kind (the file system makes missing folders). False when
// the file cannot be written or the size or depth is not one a TGA file can hold.
bool writeTga(int32_t height, int32_t bytesPerPixel, const uint8_t* pixels, int32_t width,
              const std::string& fileName, int directoryKind);

// The bytes writeTga writes: the 18-byte header, then the pixels with their first and third bytes
// swapped. Empty when the size or depth cannot be stored.
std::string encodeTga(int32_t height, int32_t bytesPerPixel, const uint8_t* pixels, int32_t width);
