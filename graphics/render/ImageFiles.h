// The image files beside the texture formats: screenshots written as PNG (libpng) or JPEG
// (libjpeg), and the branding splash read from JPEG. Pixel buffers are R, G, B bytes, rows without
// gaps, the bottom row first (as OpenGL reads the frame buffer); the files are ordinary top-down
// images. The encoders and the decoder work on memory and report failure; a library error (a
// damaged JPEG, a failed PNG write) ends the call, never the program. Any thread; the file
// versions go through the file system.
#pragma once

#include "core/FileSystem.h"

#include <cstdint>
#include <string>
#include <vector>

// The largest JPEG side the reader takes: beyond any texture a splash could be drawn from.
constexpr int32_t largestJpegSide = 8192;

// A PNG of 8-bit RGB with an sBIT chunk of 8, 8, 8 into out; false on a libpng error.
bool encodePng(const uint8_t* pixels, int32_t width, int32_t height, std::string& out);
// A baseline JPEG at quality (0 to 100) into out; false on a libjpeg error.
bool encodeJpeg(int32_t width, const uint8_t* pixels, int32_t height, int32_t quality, std::string& out);
// A JPEG's pixels as RGB (grayscale ones too), the bottom row first; false, with nothing in
// pixels, for a damaged file or one larger than largestJpegSide.
bool decodeJpeg(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height, std::vector<uint8_t>& pixels);

// Writes an image file's bytes as path in the directory of that kind (the file system makes missing
// folders); false when it cannot be opened or written.
bool writeImageFile(const std::string& path, int directoryKind, const std::string& bytes);

// The file versions: the writers write path in the writable user folder (or the kind given), the
// reader reads path from the program's base folder. False when the file cannot be opened, read
// or written, or the library fails.
bool writePng(const uint8_t* pixels, int32_t width, int32_t height, const std::string& path);
bool writeJpeg(int32_t width, const uint8_t* pixels, int32_t height, const std::string& path, int32_t quality,
               int directoryKind = DirUser);
bool readJpeg(const std::string& path, int32_t& height, std::vector<uint8_t>& pixels, int32_t& width);
