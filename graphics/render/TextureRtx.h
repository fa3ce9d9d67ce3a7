// The rtx texture cache: a TGA source's whole mip chain, uncompressed, so that the loader uploads
// every level without computing any. An .rtx file is a 16-byte header (width, height, bytes per
// pixel, mip count; 32-bit little-endian) followed by the levels largest first, each R, G, B (, A)
// with the bottom row first. The chain halves both sizes per level (a size that reaches 1 stays 1)
// down to 1 x 1, each pixel a 1-2-2-1 weighted average of the 4 x 4 pixels around it one level up.
//
// The builders (buildRtxFiles, the console's "buildRtxs", the start-up build when compressed
// textures cannot be used) run on the main thread; their objects live only inside one build.
#pragma once

#include "graphics/render/TgaReader.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t rtxHeaderSize = 16;

// Levels of a chain from width x height down to 1 x 1 (0 for an empty size).
int32_t mipLevelCount(int32_t width, int32_t height);
// Bytes of the full chain, in 64 bits so that no header value can overflow it.
uint64_t mipChainBytes(int64_t width, int64_t height, int64_t bytesPerPixel);
// The only size a valid .rtx file of that header can have.
uint64_t rtxFileSize(int64_t width, int64_t height, int64_t bytesPerPixel);
// Fills chain with the whole chain from its top level; returns the number of levels.
int32_t buildMipChain(const uint8_t* topLevel, int32_t width, int32_t height, int32_t bytesPerPixel,
                      std::vector<uint8_t>& chain);
// A 32-bit little-endian field of a cache file's header.
int32_t readCacheField(const uint8_t* at);
// The four fields both cache headers open with: two sizes (their low 16 bits; the .rtx has the
// width first, the .ctx the height), the source's bytes per pixel and the mip count.
void readCacheHeaderFields(const uint8_t* bytes, int32_t& firstSize, int32_t& secondSize, int32_t& bytesPerPixel,
                           int32_t& mipCount);
// The first bytes of a cache file on disk (got of them, fewer for a shorter file) and its size;
// false when it cannot be opened or measured.
bool readCacheFileHead(const std::string& path, uint8_t* bytes, size_t count, size_t& got, uint64_t& size);
// The header (of headerSize bytes, at most 32) of a cache file on disk and the file's size.
template <typename Header>
bool readCacheFileHeader(const std::string& path, size_t headerSize, Header& header, uint64_t& size)
{
    uint8_t bytes[32] = {};
    size_t got = 0;
    if (headerSize > sizeof bytes || !readCacheFileHead(path, bytes, headerSize, got, size))
        return false;
    header.read(bytes, got);
    return true;
}

// The header of an .rtx file, each size field's low 16 bits.
struct RtxHeader
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t mipCount = 0;

    // Reads the header of a file of fileSize bytes; a file shorter than the header reads as 0s.
    void read(const uint8_t* bytes, size_t fileSize);
    // Whether a file of fileSize bytes with this header is one the loader uploads: exactly the
    // size rule's size, with a pixel size and a level count that the chain can hold. A cache that
    // fails this is rebuilt by the builders and never drawn.
    bool fits(uint64_t fileSize) const;
};
// Whether the .rtx file on disk at path passes the loader's checks; false when it is missing.
bool isWholeRtxFile(const std::string& path);

// The 16-byte header and the chain as one file.
std::string encodeRtx(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
                      const std::vector<uint8_t>& chain);

// The root of the cache builders' texture objects.
class TextureBase
{
public:
    virtual ~TextureBase() = default;
};

// A texture made from decoded pixels (a ctx file's top level, or a .tga's for the ctx builder)
// whose chain is written as .rtx through the file system.
class TextureRtx : public TextureBase
{
public:
    void swapRedBlue();
    void buildMipChain();
    // Writes path (or name + ".rtx" when path is empty) in the directory of that kind, through
    // the safe replace; false when the file cannot be written.
    bool write(int directoryKind, const std::string& path) const;

    std::string name;
    int16_t width = 0;
    int16_t height = 0;
    uint8_t* topLevel = nullptr;   // pixels of the largest level, not owned
    std::vector<uint8_t> chain;    // the whole chain once built
    int32_t topLevelSize = 0;      // bytes
    int32_t bytesPerPixel = 0;     // 3 or 4
    int32_t mipCount = 0;
};

// The rtx builder's reader and writer for one .tga: reads path + ".tga" from the operating
// system's files (without messages), turns it RGB, builds the chain and writes path + ".rtx"
// beside it (through a temporary of its own, so that neither a start killed while it builds nor
// a second game building the same cache at once leaves a torn cache).
class TgaConverter
{
public:
    explicit TgaConverter(std::string path) : path(std::move(path)) {}

    bool load();
    // True when the .rtx was written.
    bool convert();
    void buildMipChain();
    bool writeRtx() const;

    std::string path;            // without extension
    TgaHeader header;
    std::vector<uint8_t> bytes;  // the .tga file
    uint8_t* pixels = nullptr;   // into bytes
    std::vector<uint8_t> chain;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytesPerPixel = 0;
    int32_t mipCount = 0;
    int32_t topLevelSize = 0;
};

// The .tga files on disk in the folder of that directory kind (their paths within it) whose cache
// of that extension is missing, older than the source or fails isWholeCache (given its full path).
std::vector<std::string> tgaSourcesToBuild(int directoryKind, const char* extension,
                                           bool (*isWholeCache)(const std::string& path));
// Builds the .rtx of every .tga in the folder of that directory kind whose .rtx is missing, older
// than its source or fails its size rule, and of every .ctx without a .tga beside it.
void buildRtxFiles(int directoryKind);
