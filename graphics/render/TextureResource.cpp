/*
 * Turns a file's bytes into a TextureResource, with one loader per file kind. The loaders read and
 * check the header before touching any pixels, fill in the texture's size and format, then pass a
 * pointer into the file's bytes to a shared step that uploads at once or records the pointer for
 * later. A rejected cache file is rebuilt from its .tga, and a rejected .tga becomes the
 * placeholder. Square cached textures also get RGBA copies of their smallest levels, which don't
 * depend on the file buffer.
 */
#include "graphics/render/TextureResource.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/ShaderTypes.h"
#include "graphics/render/TextureCtx.h"

#include <algorithm>
#include <cstring>

namespace
{
// Edge lengths that are copied out of an rtx mip chain; a ctx file stores these levels separately
// in its tail.
constexpr int32_t smallLevelSizes[3] = {4, 2, 1};

// r_postponeTextureUpload as a loader reads it: an unreadable variable is reported and counts as off.
bool postponingUploads()
{
    // Without a graphics system there is no variable to read, and postponeOrUpload then leaves the
    // texture without a GL name.
    if (!g_graphicsSystem)
        return false;
    const UserVarRef& postpone = g_graphicsSystem->var(RenderVar::PostponeTextureUpload);
    return postpone.isReady(true) && postpone.getBool();
}

// Keeps the pixels for the first use on the main thread, or uploads them now.
void postponeOrUpload(TextureResource& texture, const uint8_t* pixels, int32_t width, int32_t height,
                      int32_t mipCount, int32_t kind)
{
    // Callers set glFormat, width and height on the texture first: the immediate path reads
    // glFormat from it, and the postponed path doesn't store the size it is given.
    texture.mipCount = mipCount;
    if (postponingUploads())
    {
        texture.pendingKind = kind;
        // Only the pointer is kept, so the file's bytes must outlive the wait; keepsBuffer asks
        // for that.
        texture.pendingPixels = pixels;
        texture.pendingMipCount = mipCount;
        texture.keepsBuffer = true;
        return;
    }
    if (g_graphicsSystem)
        texture.glName = g_graphicsSystem->uploadTexture(pixels, width, height, texture.glFormat, mipCount, kind);
}

// One of the three smallest levels, as RGBA.
std::unique_ptr<uint8_t[]>& smallLevel(TextureResource& texture, int32_t size)
{
    // Any size other than 4 or 2 selects the 1 x 1 level, so callers must pass only 4, 2 or 1.
    return size == 4 ? texture.level4x4 : (size == 2 ? texture.level2x2 : texture.level1x1);
}

// Widens size x size pixels to RGBA in a new allocation, so the copy stays valid after the file
// buffer is released. An earlier copy of the same level is replaced.
void copySmallLevel(TextureResource& texture, int32_t size, const uint8_t* pixels, int32_t bytesPerPixel)
{
    const int32_t count = size * size;
    auto level = std::make_unique<uint8_t[]>(static_cast<size_t>(count) * 4);
    for (int32_t i = 0; i < count; ++i, pixels += bytesPerPixel)
    {
        uint8_t* out = &level[static_cast<size_t>(i) * 4];
        out[0] = pixels[0];
        out[1] = pixels[1];
        out[2] = pixels[2];
        // Sources of 3 bytes per pixel carry no alpha, so the copy is made opaque.
        out[3] = bytesPerPixel == 4 ? pixels[3] : 255;
    }
    smallLevel(texture, size) = std::move(level);
}

std::unique_ptr<Resource> placeholder(const std::string& name)
{
    // Null without a graphics system, so each loader can return null when its file is rejected.
    return g_graphicsSystem ? g_graphicsSystem->createMissingTexture(name) : nullptr;
}

// The GL format of a ctx file's block format.
GLenum ctxGlFormat(CtxFormat format)
{
    // An unknown format would come out as DXT5 here, so the header has to pass fits() before this
    // is called.
    return format == CtxDxt1 ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                             : (format == CtxDxt3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
}

// A cache file that fails its checks is never drawn: the texture comes from the .tga it was built
// from instead, as for a missing cache, and the placeholder stands in when that cannot be read.
std::unique_ptr<Resource> loadSourceInstead(const std::string& name, int32_t kind)
{
    const std::string source = replaceExtension(name, "tga");
    ResourceBuffer buffer;
    int32_t size = 0;
    if (!readAssetFile(source, MemoryGraphics, buffer, size))
    {
        logPrint(LogError, "Couldn't find %s\n", source.c_str());
        return placeholder(name);
    }
    // Can be null, when the .tga is rejected and there is no graphics system to make a
    // placeholder.
    std::unique_ptr<Resource> texture = loadTgaTexture(source, buffer.get(), size, kind);
    // The manager hands over the cache file's buffer, not this one: the texture keeps its own.
    if (texture && texture->keepsBuffer)
    {
        // pendingPixels may point into this local buffer, so ownership has to move to the texture
        // before the function returns.
        texture->data = std::move(buffer);
        texture->size = size;
        texture->keepsBuffer = false;
    }
    return texture;
}
}

TextureResource::~TextureResource()
{
    // Names of 0 or below stand for no texture: glName stays -1 while an upload is still waiting.
    if (glName > 0 && g_graphicsSystem)
        g_graphicsSystem->releaseTextureName(glName);
}

bool TextureResource::hasWholeMipChain() const
{
    // A .tga is recorded with one level, so it counts as whole only at 1 x 1.
    return mipCount >= mipLevelCount(width, height);
}

bool isCompressedFormat(GLenum format)
{
    return format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT || format == GL_COMPRESSED_RGBA_S3TC_DXT3_EXT ||
           format == GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
}

int64_t compressedLevelSize(int32_t width, int32_t height, GLenum format)
{
    // Sides below 4 still take a full block. A 2 x 2 level counts as 4 x 4, giving 64 bytes here,
    // then 8 for DXT1 or 16 for the others; 8 x 8 gives 256, then 32 or 64. The cast comes first
    // so that the products are computed in 64 bits.
    const int64_t bytes = int64_t(std::max(width, 4)) * std::max(height, 4) * 4;
    return format == GL_COMPRESSED_RGBA_S3TC_DXT1_EXT ? bytes / 8 : bytes / 4;
}

std::unique_ptr<Resource> loadTgaTexture(const std::string& name, char* bytes, int32_t size, int32_t kind)
{
    auto texture = std::make_unique<TextureResource>();
    // The cursors build themselves from the file, so theirs stays whatever the postponing.
    texture->keepsBuffer = kind == ShaderKindInterfaceTga;
    auto* data = reinterpret_cast<uint8_t*>(bytes);
    // A null buffer or a negative size counts as an empty file; cast directly, a negative size
    // would become a huge unsigned one.
    const size_t fileSize = bytes && size > 0 ? static_cast<size_t>(size) : 0;
    TgaHeader header;
    header.read(data, fileSize);
    texture->idLength = header.idLength;
    texture->colorMapType = header.colorMapType;
    texture->imageType = header.imageType;
    texture->colorMapFirst = header.colorMapFirst;
    texture->colorMapLength = header.colorMapLength;
    texture->colorMapEntrySize = header.colorMapEntrySize;
    texture->xOrigin = header.xOrigin;
    texture->yOrigin = header.yOrigin;
    texture->width = static_cast<int16_t>(header.width);
    texture->height = static_cast<int16_t>(header.height);
    texture->bitsPerPixel = header.bitsPerPixel;
    texture->descriptor = header.descriptor;

    // The result is a set of bits, so one file can log several problems before it is replaced.
    // This check must precede the in-place changes below, which rely on the pixel data being
    // there.
    const uint32_t problems = checkTga(header, fileSize);
    if (problems & TgaBadImageType)
        logPrint(LogError, "Incorrect image type in file %s\n", name.c_str());
    if (problems & TgaBadColorMapType)
        logPrint(LogError, "Incorrect color map type in file %s\n", name.c_str());
    if (problems & TgaBadPixelSize)
        logPrint(LogError, "Incorrect pixel size in file %s\n", name.c_str());
    if (problems & TgaShortPixelData)
        logPrint(LogError, "Not enough pixel data in file %s\n", name.c_str());
    if (problems)
        return placeholder(name);

    uint8_t* pixels = data + header.pixelOffset();
    orderTgaRowsBottomFirst(pixels, header);
    // TGA stores blue first, while GL_RGB and GL_RGBA expect red first. The swap is done in the
    // file's bytes before the hand-over, because a postponed upload reads those same bytes later.
    swapRedBlue(pixels, static_cast<size_t>(header.width) * header.height, header.bytesPerPixel());
    texture->glFormat = header.bitsPerPixel == 32 ? GL_RGBA : GL_RGB;
    postponeOrUpload(*texture, pixels, header.width, header.height, 1, kind);
    return texture;
}

std::unique_ptr<Resource> loadRtxTexture(const std::string& name, char* bytes, int32_t size, int32_t kind)
{
    const size_t fileSize = bytes && size > 0 ? static_cast<size_t>(size) : 0;
    RtxHeader header;
    header.read(reinterpret_cast<const uint8_t*>(bytes), fileSize);
    // Has to pass before the level walk below, which trusts the header's sizes and has no bounds
    // check of its own.
    if (!header.fits(fileSize))
    {
        logPrint(LogNormal, "Bad rtx file - %s\n", name.c_str());
        return loadSourceInstead(name, kind);
    }
    auto texture = std::make_unique<TextureResource>();
    // postponeOrUpload sets this back to true when the pixels have to wait in the buffer.
    texture->keepsBuffer = false;
    const int32_t width = header.width;
    const int32_t height = header.height;
    const int32_t bytesPerPixel = header.bytesPerPixel;
    const int32_t mipCount = header.mipCount;
    texture->width = static_cast<int16_t>(width);
    texture->height = static_cast<int16_t>(height);
    texture->bitsPerPixel = bytesPerPixel == 4 ? 32 : 24;
    texture->glFormat = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    const auto* pixels = reinterpret_cast<const uint8_t*>(bytes) + rtxHeaderSize;

    // Only square chains with at least one level below the top have something to copy.
    if (width == height && mipCount >= 2)
    {
        const uint8_t* level = pixels;
        for (int32_t k = 0; k < mipCount; ++k)
        {
            // The top level, k = 0, is never copied. For an 8 x 8 file with 4 levels of 3-byte
            // pixels, the levels start at 0, 192, 240 and 252, and the last three are copied as 4
            // x 4, 2 x 2 and 1 x 1.
            const int32_t levelSize = std::max(1, width >> k);
            if (k > 0 && std::find(std::begin(smallLevelSizes), std::end(smallLevelSizes), levelSize) !=
                             std::end(smallLevelSizes))
                copySmallLevel(*texture, levelSize, level, bytesPerPixel);
            level += static_cast<size_t>(levelSize) * levelSize * bytesPerPixel;
        }
    }
    postponeOrUpload(*texture, pixels, width, height, mipCount, kind);
    return texture;
}

std::unique_ptr<Resource> loadCtxTexture(const std::string& name, char* bytes, int32_t size, int32_t kind)
{
    const size_t fileSize = bytes && size > 0 ? static_cast<size_t>(size) : 0;
    CtxHeader header;
    header.read(reinterpret_cast<const uint8_t*>(bytes), fileSize);
    if (!header.fits(fileSize))
    {
        logPrint(LogNormal, "Bad ctx file - %s\n", name.c_str());
        return loadSourceInstead(name, kind);
    }
    const int32_t width = header.width;
    const int32_t height = header.height;
    const int32_t bytesPerPixel = header.bytesPerPixel;
    const int32_t mipCount = header.mipCount;
    const GLenum format = ctxGlFormat(header.format);
    auto texture = std::make_unique<TextureResource>();
    texture->keepsBuffer = false;
    texture->width = static_cast<int16_t>(width);
    texture->height = static_cast<int16_t>(height);
    // Set to 32 even for DXT1, so the tail below takes its pixel size from the header instead.
    texture->bitsPerPixel = 32;
    texture->glFormat = format;
    const auto* blocks = reinterpret_cast<const uint8_t*>(bytes) + ctxHeaderSize;
    postponeOrUpload(*texture, blocks, width, height, mipCount, kind);

    if (width == height)
    {
        // The tail follows the last compressed level, so every level's block size is added up to
        // find it. A 64 x 64 DXT1 file with 7 levels has 2048 + 512 + 128 + 32 + 8 + 8 + 8 = 2744
        // bytes of blocks before its tail.
        const uint8_t* tail = blocks;
        for (int32_t k = 0; k < mipCount; ++k)
            tail += compressedLevelSize(std::max(1, width >> k), std::max(1, height >> k), format);
        // The tail runs from the largest level to 1 x 1 and starts smaller when the chain is
        // short: one level gives just 1 x 1, two give 2 x 2 and 1 x 1. With 3-byte pixels a full
        // tail takes 48 + 12 + 3 = 63 bytes. Halving 1 gives 0, which ends the loop.
        for (int32_t levelSize = mipCount == 1 ? 1 : (mipCount == 2 ? 2 : 4); levelSize >= 1; levelSize /= 2)
        {
            copySmallLevel(*texture, levelSize, tail, bytesPerPixel);
            tail += static_cast<size_t>(levelSize) * levelSize * bytesPerPixel;
        }
    }
    return texture;
}
