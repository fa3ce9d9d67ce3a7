// A TextureResource is one OpenGL texture loaded from a file (tga, or the rtx and ctx caches) or
// made by the renderer (the placeholder). It holds its GL name and the facts of its top level;
// with postponed uploads it keeps its pixels until the main thread first uses it. Owned by the
// resource manager; built on the loader thread by the three loaders below, read on the main
// thread once loaded.
//
// A loader gets the file's bytes with the requester's texture kind (DefaultShaderKind) and checks
// them: a .tga that fails becomes the placeholder (red cross), a cache file of the wrong size a
// texture without GL name ("Bad rtx file - %s", "Bad ctx file - %s"). The loaders change the
// bytes in place (red and blue, row order): the manager hands each loader its own read buffer.
#pragma once

#include "core/Resource.h"
#include "graphics/render/GLApi.h"

#include <cstdint>
#include <memory>
#include <string>

class TextureResource : public Resource
{
public:
    TextureResource() = default;
    // Gives the GL name back (through the deletion queue while uploads are postponed).
    ~TextureResource() override;

    // Copied from a TGA header; not read otherwise.
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    int16_t colorMapFirst = 0;
    int16_t colorMapLength = 0;
    uint8_t colorMapEntrySize = 0;
    int16_t xOrigin = 0;
    int16_t yOrigin = 0;
    int16_t width = 0;        // of the top level, in pixels
    int16_t height = 0;
    uint8_t bitsPerPixel = 0; // 24 or 32
    uint8_t descriptor = 0;

    int32_t glName = -1;        // the OpenGL texture, -1 for none
    int32_t lastUsedFrame = -1; // frame of the last bind while r_textureUsage is on
    GLenum glFormat = GL_RGB;   // format of the kept pixels
    int32_t pendingKind = -1;   // the texture kind to upload the kept pixels with
    int32_t pendingMipCount = 0;
    int32_t mipCount = 1;       // levels its file holds (a .tga holds one)
    const uint8_t* pendingPixels = nullptr; // into the kept file bytes; null when nothing waits

    // Whether its levels reach down to 1 x 1, so that a mipmap filter can sample it: a texture
    // short of levels would draw white under one.
    bool hasWholeMipChain() const;

    // The three smallest levels of a square cached texture as RGBA, for colour sampling.
    std::unique_ptr<uint8_t[]> level4x4;
    std::unique_ptr<uint8_t[]> level2x2;
    std::unique_ptr<uint8_t[]> level1x1;
};

// The three loaders of the "tga", "rtx" and "ctx" extensions.
std::unique_ptr<Resource> loadTgaTexture(const std::string& name, char* bytes, int32_t size, int32_t kind);
std::unique_ptr<Resource> loadRtxTexture(const std::string& name, char* bytes, int32_t size, int32_t kind);
std::unique_ptr<Resource> loadCtxTexture(const std::string& name, char* bytes, int32_t size, int32_t kind);

// Bytes of one S3TC level: blocks of 4 x 4 pixels, 8 bytes each for DXT1, 16 for the others. In
// 64 bits: a header may promise a level that no 32-bit count holds.
int64_t compressedLevelSize(int32_t width, int32_t height, GLenum format);
bool isCompressedFormat(GLenum format);
