// The ctx texture cache: a TGA source's whole mip chain compressed by our own DXT compressor, DXT1
// for sources without alpha and DXT5 for sources with it, so that textures upload compressed. A
// .ctx file is a 20-byte header (height, width, bytes per pixel of the source, mip count: 32-bit
// little-endian; then the FourCC "DXT1", "DXT3" or "DXT5"), the levels largest first as 4 x 4
// blocks (rows of blocks from the bottom row of the image, 8 bytes a block for DXT1, 16 for the
// others) and, for square textures only, the last three levels uncompressed (the "tail") that the
// loader keeps for colour sampling. DXT3 is read but never written.
//
// The builders (buildCtxFiles, "buildCtxs", "reloadTextures" and the start-up build) run on the
// main thread; a TextureCtx lives only inside one build or one read. The compressor's functions
// are pure and may run on any thread.
#pragma once

#include "graphics/render/TextureRtx.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t ctxHeaderSize = 20;

// The block formats of a ctx file, in the order of its format field.
enum CtxFormat : int32_t
{
    CtxDxt1 = 0,
    CtxDxt3 = 1,
    CtxDxt5 = 2,
    CtxUnknownFormat = -1
};

// The header of a .ctx file, each size field's low 16 bits.
struct CtxHeader
{
    int32_t height = 0;
    int32_t width = 0;
    int32_t bytesPerPixel = 0;
    int32_t mipCount = 0;
    CtxFormat format = CtxUnknownFormat; // from the FourCC

    // Reads the header of a file of fileSize bytes; a file shorter than the header reads as 0s.
    void read(const uint8_t* bytes, size_t fileSize);
    // Bytes of one 4 x 4 block of the FourCC's format; 0 for an unknown FourCC.
    int32_t blockBytes() const;
    // Whether a file of fileSize bytes with this header is one the loader uploads: a known FourCC,
    // exactly the size rule's size (blocks of the FourCC's size, so that the rule and the upload
    // agree on where the file ends), a pixel size of 3 or 4 and a level count the chain can hold.
    bool fits(uint64_t fileSize) const;
    // The FourCC fits the source's pixel size: DXT1 for 3 bytes, DXT3 or DXT5 for 4. The decoder
    // gives 4-byte pixels for DXT3 and DXT5, so any other pairing would mislabel its pixels.
    bool matchesPixelSize() const;
};

// Pixels of the uncompressed tail of a square file of that mip count: 21, 5, 1 (0 for none).
int32_t ctxTailPixels(int32_t mipCount);
// The only size a valid ctx file can have: the header, every level of the full chain down to
// 1 x 1 in blocks of blockBytes, and the tail of a square texture.
uint64_t ctxFileSize(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount, int32_t blockBytes);
// Whether the .ctx file on disk at path passes the loader's checks; false when it is missing.
bool isWholeCtxFile(const std::string& path);

// The 8-bit value of each 5:6:5 channel, low bits zero (no bit replication).
void expandRgb565(uint16_t color, int32_t& red, int32_t& green, int32_t& blue);

// The single-colour tables: for an 8-bit value v the pair (lo, hi), lo <= hi, of 5-bit (or 6-bit)
// values whose blend (2 lo + hi) / 3, on the 8-bit scale, comes closest to v. Made once.
struct SingleColorPair
{
    uint8_t lo;
    uint8_t hi;
};
const SingleColorPair* singleColorTable5();
const SingleColorPair* singleColorTable6();

// Compresses one level of width x height pixels (R, G, B (, A), bytesPerPixel each, the bottom
// row first) into blocks appended to out: DXT1 for 3-byte pixels, DXT5 for 4-byte ones. quality
// is compressionQualityLevel: 0 takes the two texels farthest apart, 1 the best pair of texels,
// 2 also refines the endpoints while the error stays above 10.
void compressCtxLevel(const uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t quality,
                      std::string& out);
// The whole file for a chain of mipCount levels (largest first); empty when width or height is 0
// or not a power of two, or the pixel size is not 3 or 4.
std::string encodeCtx(const uint8_t* chain, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
                      int32_t quality);

class TextureCtx : public TextureBase
{
public:
    // Compresses the chain (quality from compressionQualityLevel) and writes path in the directory
    // of that kind through the safe replace. False when a size is 0 or not a power of two, or the
    // file cannot be written.
    bool write(const uint8_t* chain, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
               const std::string& path, int directoryKind);
    // Reads path (+ ".ctx" when it has no extension) from the directory of that kind and decodes
    // every level. False when the file is missing or fails its checks ("Bad ctx file - %s").
    bool read(const std::string& path, int directoryKind);
    // The same from the file's bytes (no message).
    bool decode(const uint8_t* bytes, size_t size);

    CtxHeader header;
    // Every level decoded, largest first, bytesPerPixel each (4 for DXT3 and DXT5), the bottom
    // row first.
    std::vector<uint8_t> pixels;
};

// The compressionQualityLevel the builders compress with: 0 when it cannot be read.
int32_t ctxCompressionQuality();
// Builds the .ctx of every .tga in the folder of that directory kind whose .ctx is missing, older
// than its source or fails its size rule, beside the .tga.
void buildCtxFiles(int directoryKind);
// The .tga files (paths within the folder of that directory kind) whose .ctx buildCtxFiles would
// build now; reads files only.
std::vector<std::string> ctxSourcesToBuild(int directoryKind);
// Builds the .ctx of each of these sources (found by ctxSourcesToBuild).
void buildCtxFiles(int directoryKind, const std::vector<std::string>& sources);
// The console's "generateCompressionSingleColorTables": the tables computed anew, to the log.
void printSingleColorTables();
// The console's "buildTgas": a .tga from the top level of every .ctx of the asset folder that has
// none.
void buildTgaFiles();
