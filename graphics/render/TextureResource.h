// A TextureResource is one OpenGL texture loaded from a file (tga, or the rtx and ctx caches) or
// made by the renderer (the placeholder). It holds its GL name and the facts of its top level;
// with postponed uploads it keeps its pixels until the main thread first uses it. Owned by the
// resource manager; built on the loader thread, read on the main thread once loaded.
#pragma once

#include "core/Resource.h"
#include "graphics/render/GLApi.h"

#include <cstdint>
#include <memory>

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
    const uint8_t* pendingPixels = nullptr; // into the kept file bytes; null when nothing waits

    // The three smallest levels of a square cached texture as RGBA, for colour sampling.
    std::unique_ptr<uint8_t[]> level4x4;
    std::unique_ptr<uint8_t[]> level2x2;
    std::unique_ptr<uint8_t[]> level1x1;
};
