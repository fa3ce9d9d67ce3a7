#include "graphics/render/TextureRtx.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "graphics/render/TextureCtx.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace
{
int32_t rtxNextLevelSize(int32_t size)
{
    return std::max(1, size / 2);
}

void rtxPutI32(std::string& bytes, size_t at, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// One level from the level above it: the 4 x 4 taps around each pixel weighted 1, 2, 2, 1 in
// each direction, the taps outside the level left out together with their weights.
void filterLevel(const uint8_t* source, int32_t sourceWidth, int32_t sourceHeight, uint8_t* target,
                 int32_t targetWidth, int32_t targetHeight, int32_t bytesPerPixel)
{
    static constexpr uint32_t weights[4] = {1, 2, 2, 1};
    for (int32_t y = 0; y < targetHeight; ++y)
        for (int32_t x = 0; x < targetWidth; ++x)
            for (int32_t channel = 0; channel < bytesPerPixel; ++channel)
            {
                uint32_t sum = 0;
                uint32_t weightSum = 0;
                for (int32_t j = 0; j < 4; ++j)
                {
                    const int32_t sy = 2 * y - 1 + j;
                    if (sy < 0 || sy >= sourceHeight)
                        continue;
                    for (int32_t i = 0; i < 4; ++i)
                    {
                        const int32_t sx = 2 * x - 1 + i;
                        if (sx < 0 || sx >= sourceWidth)
                            continue;
                        const uint32_t weight = weights[i] * weights[j];
                        sum += weight * source[(static_cast<size_t>(sy) * sourceWidth + sx) * bytesPerPixel + channel];
                        weightSum += weight;
                    }
                }
                target[(static_cast<size_t>(y) * targetWidth + x) * bytesPerPixel + channel] =
                    static_cast<uint8_t>(sum / weightSum);
            }
}

}

int32_t readCacheField(const uint8_t* at)
{
    return static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                (static_cast<uint32_t>(at[2]) << 16) | (static_cast<uint32_t>(at[3]) << 24));
}

void readCacheHeaderFields(const uint8_t* bytes, int32_t& firstSize, int32_t& secondSize, int32_t& bytesPerPixel,
                           int32_t& mipCount)
{
    firstSize = readCacheField(bytes) & 0xFFFF;
    secondSize = readCacheField(bytes + 4) & 0xFFFF;
    bytesPerPixel = readCacheField(bytes + 8);
    mipCount = readCacheField(bytes + 12);
}

void RtxHeader::read(const uint8_t* bytes, size_t fileSize)
{
    *this = RtxHeader();
    if (fileSize >= rtxHeaderSize)
        readCacheHeaderFields(bytes, width, height, bytesPerPixel, mipCount);
}

bool RtxHeader::fits(uint64_t fileSize) const
{
    // Beyond the size rule: only the two pixel sizes and the chain's own levels can be uploaded
    // from the bytes the rule promises; any other value would read past the file.
    return fileSize >= rtxHeaderSize && (bytesPerPixel == 3 || bytesPerPixel == 4) && width >= 1 && height >= 1 &&
           mipCount >= 1 && mipCount <= mipLevelCount(width, height) &&
           fileSize == rtxFileSize(width, height, bytesPerPixel);
}

bool readCacheFileHead(const std::string& path, uint8_t* bytes, size_t count, size_t& got, uint64_t& size)
{
    // Every start looks at the head of each cache file: read straight from the descriptor, without
    // a stream's buffer.
    got = 0;
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    while (got < count)
    {
        const ssize_t n = ::read(descriptor, bytes + got, count - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    const off_t end = ::lseek(descriptor, 0, SEEK_END);
    ::close(descriptor);
    size = end < 0 ? 0 : static_cast<uint64_t>(end);
    return end >= 0;
}

bool isWholeRtxFile(const std::string& path)
{
    RtxHeader header;
    uint64_t size = 0;
    return readCacheFileHeader(path, rtxHeaderSize, header, size) && header.fits(size);
}

int32_t mipLevelCount(int32_t width, int32_t height)
{
    if (width < 1 || height < 1)
        return 0;
    int32_t levels = 1;
    while (width > 1 || height > 1)
    {
        width = rtxNextLevelSize(width);
        height = rtxNextLevelSize(height);
        ++levels;
    }
    return levels;
}

uint64_t mipChainBytes(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    if (width < 1 || height < 1 || bytesPerPixel < 1)
        return 0;
    uint64_t total = 0;
    for (;;)
    {
        total += static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * static_cast<uint64_t>(bytesPerPixel);
        if (width == 1 && height == 1)
            return total;
        width = std::max<int64_t>(1, width / 2);
        height = std::max<int64_t>(1, height / 2);
    }
}

uint64_t rtxFileSize(int64_t width, int64_t height, int64_t bytesPerPixel)
{
    return rtxHeaderSize + mipChainBytes(width, height, bytesPerPixel);
}

int32_t buildMipChain(const uint8_t* topLevel, int32_t width, int32_t height, int32_t bytesPerPixel,
                      std::vector<uint8_t>& chain)
{
    chain.resize(static_cast<size_t>(mipChainBytes(width, height, bytesPerPixel)));
    if (chain.empty())
        return 0;
    const size_t topSize = static_cast<size_t>(width) * height * bytesPerPixel;
    std::copy(topLevel, topLevel + topSize, chain.begin());
    int32_t levels = 1;
    size_t at = 0;
    while (width > 1 || height > 1)
    {
        const int32_t nextWidth = rtxNextLevelSize(width);
        const int32_t nextHeight = rtxNextLevelSize(height);
        const size_t levelSize = static_cast<size_t>(width) * height * bytesPerPixel;
        filterLevel(chain.data() + at, width, height, chain.data() + at + levelSize, nextWidth, nextHeight,
                    bytesPerPixel);
        at += levelSize;
        width = nextWidth;
        height = nextHeight;
        ++levels;
    }
    return levels;
}

std::string encodeRtx(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
                      const std::vector<uint8_t>& chain)
{
    std::string bytes(rtxHeaderSize, '\0');
    rtxPutI32(bytes, 0, width);
    rtxPutI32(bytes, 4, height);
    rtxPutI32(bytes, 8, bytesPerPixel);
    rtxPutI32(bytes, 12, mipCount);
    bytes.append(reinterpret_cast<const char*>(chain.data()), chain.size());
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// TextureRtx

void TextureRtx::swapRedBlue()
{
    if (topLevel)
        ::swapRedBlue(topLevel, static_cast<size_t>(width) * static_cast<size_t>(height), bytesPerPixel);
}

void TextureRtx::buildMipChain()
{
    mipCount = topLevel ? ::buildMipChain(topLevel, width, height, bytesPerPixel, chain) : 0;
}

bool TextureRtx::write(int directoryKind, const std::string& path) const
{
    if (!g_fileSystem)
        return false;
    return g_fileSystem->saveFileSafelyIn(directoryKind, path.empty() ? name + ".rtx" : path,
                                          encodeRtx(width, height, bytesPerPixel, mipCount, chain));
}

// ---------------------------------------------------------------------------------------------
// TgaConverter

bool TgaConverter::load()
{
    std::string file;
    if (!readDiskFile(path + ".tga", file))
        return false;
    bytes.assign(file.begin(), file.end());
    header.read(bytes.data(), bytes.size());
    if (checkTga(header, bytes.size()) != 0)
    {
        bytes.clear();
        return false;
    }
    pixels = bytes.data() + header.pixelOffset();
    orderTgaRowsBottomFirst(pixels, header);
    width = header.width;
    height = header.height;
    bytesPerPixel = header.bitsPerPixel == 32 ? 4 : 3;
    topLevelSize = width * height * bytesPerPixel;
    return true;
}

bool TgaConverter::convert()
{
    if (!load())
        return false;
    swapRedBlue(pixels, static_cast<size_t>(width) * static_cast<size_t>(height), bytesPerPixel);
    buildMipChain();
    const bool written = writeRtx();
    bytes.clear();
    chain.clear();
    pixels = nullptr;
    return written;
}

void TgaConverter::buildMipChain()
{
    mipCount = ::buildMipChain(pixels, width, height, bytesPerPixel, chain);
}

bool TgaConverter::writeRtx() const
{
    return replaceDiskFile(path + ".rtx", encodeRtx(width, height, bytesPerPixel, mipCount, chain));
}

// ---------------------------------------------------------------------------------------------
// The builder

namespace
{
// An .rtx from a .ctx without a .tga beside it (textures shipped compressed only): its decoded top
// level with the chain built anew, into the per-user asset folder when the source is among the
// game's own assets.
void buildRtxFromCtx(const std::string& source, int directoryKind)
{
    const std::string sourcePath = g_fileSystem->fullPath(source, directoryKind);
    FileTime unused;
    if (!getDiskFileTime(sourcePath, unused))
        return;
    // The .tga is the better source: the .ctx holds what the compressor kept of it.
    if (g_fileSystem->fileExists(directoryKind, replaceExtension(source, "tga")))
        return;
    const std::string target = replaceExtension(source, "rtx");
    if (!g_fileSystem->isNewer(source, target, directoryKind))
        return;
    TextureCtx ctx;
    if (!ctx.read(source, directoryKind))
        return;
    TextureRtx texture;
    texture.width = static_cast<int16_t>(ctx.header.width);
    texture.height = static_cast<int16_t>(ctx.header.height);
    texture.bytesPerPixel = ctx.header.bytesPerPixel;
    texture.topLevel = ctx.pixels.data();
    texture.buildMipChain();
    const int targetKind = directoryKind == DirAssets ? DirUserAssets : directoryKind;
    if (texture.write(targetKind, target))
        logPrint(LogNormal, "Created compressed texture %s\n", g_fileSystem->fullPath(target, targetKind).c_str());
    else
        logPrint(LogError, "Failed to compress/save texture %s\n", g_fileSystem->fullPath(target, targetKind).c_str());
}
}

std::vector<std::string> tgaSourcesToBuild(int directoryKind, const char* extension,
                                           bool (*isWholeCache)(const std::string& path))
{
    std::vector<std::string> sources;
    std::vector<std::string> toBuild;
    if (!g_fileSystem)
        return toBuild;
    g_fileSystem->listFiles("", "tga", sources, directoryKind, true, true, false, true);
    for (const std::string& source : sources)
    {
        // Only a file on disk can be converted; a member of an archive is not one.
        const std::string sourcePath = g_fileSystem->fullPath(source, directoryKind);
        FileTime unused;
        if (!getDiskFileTime(sourcePath, unused))
            continue;
        // A missing cache, and one cut short (a start killed while writing one before caches were
        // replaced safely, a full disk), which is newer than its source but can never be drawn,
        // are built whatever their times.
        const std::string cache = replaceExtension(source, extension);
        if (!isWholeCache(g_fileSystem->fullPath(cache, directoryKind)))
        {
            toBuild.push_back(source);
            continue;
        }
        // A whole cache is a file of a folder that its directory kind reads, so the kind finds it;
        // so it does a source that can be read where it was listed. Only the times are left to
        // compare: every start does this for each source, and the two look-ups through every
        // folder of the kind (each an open and a close) are spared.
        const bool sourceExists =
            ::access(sourcePath.c_str(), R_OK) == 0 || g_fileSystem->fileExists(directoryKind, source);
        if (sourceExists && isLaterTime(g_fileSystem->getFileTime(cache, directoryKind),
                                        g_fileSystem->getFileTime(source, directoryKind)))
            toBuild.push_back(source);
    }
    return toBuild;
}

void buildRtxFiles(int directoryKind)
{
    if (!g_fileSystem)
        return;
    // The expansion's folder is a kind of its own: listing it under kind 0 too would build its
    // files twice, the second time against the wrong folder.
    std::vector<std::string> compressed;
    g_fileSystem->listFiles("", "ctx", compressed, directoryKind, true, true, false, true);
    for (const std::string& source : compressed)
        buildRtxFromCtx(source, directoryKind);
    for (const std::string& source : tgaSourcesToBuild(directoryKind, "rtx", &isWholeRtxFile))
    {
        TgaConverter converter(stripExtension(g_fileSystem->fullPath(source, directoryKind)));
        if (converter.convert())
            logPrint(LogNormal, "Created compressed texture %s\n", converter.path.c_str());
        else
            logPrint(LogError, "Failed to compress/save texture %s\n", converter.path.c_str());
    }
}
