/*
 * Compresses chains of mip levels into DXT1 or DXT5 blocks, decodes DXT1, DXT3 and DXT5 back to
 * pixels, and converts between .tga and .ctx files. Encoding runs from encodeCtx through
 * compressCtxLevel, which gathers each 4 x 4 block and hands it to the alpha and colour writers.
 * Decoding checks the header and the exact file size first, then walks the same blocks in the same
 * order through decodeLevel. Both directions share forEachTexelInside and expandRgb565, so they
 * agree on which texels a block covers and on what a packed endpoint looks like.
 */
#include "graphics/render/TextureCtx.h"

#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/render/TgaWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace
{
// The single-precision value nearest one third: the compressor's factor wherever it divides by 3.
constexpr float third = 0.33333334f;

// Used in both directions: encodeCtx looks a tag up by its CtxFormat, and CtxHeader::read casts
// the matching index back to one. The order must therefore follow that enumeration.
constexpr const char* fourCCs[3] = {"DXT1", "DXT3", "DXT5"};

// A side that has reached 1 stays there while the other goes on halving: 8 x 2 is followed by 4 x
// 1, 2 x 1 and 1 x 1.
int32_t nextLevelSize(int32_t size)
{
    return std::max(1, size / 2);
}

// A power of two has a single bit set, which value - 1 clears: 16 & 15 is 0, while 12 & 11 is 8.
// Zero and negative values are refused before the bit test.
bool isPowerOfTwo(int32_t value)
{
    return value > 0 && (value & (value - 1)) == 0;
}

// Writes the low byte first whatever the machine's own byte order. The cast to unsigned keeps the
// shifts well defined for index words whose top bit is set.
void putI32(std::string& bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

void putU16(std::string& bytes, uint16_t value)
{
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

uint16_t readU16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | (at[1] << 8));
}

// Channels are on the 0 to 255 scale, but refineEndpoint can go past either end: a base of 0 moved
// by -2 x 8 arrives here as -16, and 252 moved up as 268.
uint16_t pack565(float red, float green, float blue)
{
    return packColorRGB565(Color{red, green, blue});
}

// Calls visit(position 4y + x in the block, index of the pixel in the level) for each texel of the
// block at (bx, by) that lies inside a level of width x height, in position order.
template <typename Visit>
void forEachTexelInside(int32_t bx, int32_t by, int32_t width, int32_t height, Visit visit)
{
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
        {
            const int32_t px = bx * 4 + x;
            const int32_t py = by * 4 + y;
            // Levels narrower than a block, and the last column of an uneven one, fill it partly:
            // in a level 6 wide, block 1 spans x 4 to 7 and only 4 and 5 are visited.
            if (px < width && py < height)
                visit(4 * y + x, static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px));
        }
}

// ---------------------------------------------------------------------------------------------
// The compressor's view of a block

struct Texel
{
    // Holds whole numbers from 0 to 255, so writeColorBlock may compare them exactly and use them
    // as table indices.
    float rgb[3];   // the source bytes
    uint8_t alpha;
    uint16_t packed; // its 5:6:5 colour
};

// The first count entries are valid; later ones keep what an earlier block left there, because
// compressCtxLevel reuses one Block for a whole level. The writers read texels[0] unconditionally,
// so count must be at least 1.
struct Block
{
    std::array<Texel, 16> texels; // those inside the level, in position order
    std::array<int8_t, 16> at;    // position (4y + x) of each
    int32_t count = 0;
};

struct Palette
{
    float colors[4][3];
};

// Builds the four-colour palette whatever the order of the two endpoints. The blends stay
// fractional: 248 and 0 give 165.33 and 82.67, where decodeColorBlock truncates to 165 and 82.
Palette paletteOf(uint16_t c0, uint16_t c1)
{
    Palette palette;
    int32_t e0[3];
    int32_t e1[3];
    expandRgb565(c0, e0[0], e0[1], e0[2]);
    expandRgb565(c1, e1[0], e1[1], e1[2]);
    for (int channel = 0; channel < 3; ++channel)
    {
        const float p0 = static_cast<float>(e0[channel]);
        const float p1 = static_cast<float>(e1[channel]);
        palette.colors[0][channel] = p0;
        palette.colors[1][channel] = p1;
        palette.colors[2][channel] = (2.0f * p0 + p1) * third;
        palette.colors[3][channel] = (p0 + 2.0f * p1) * third;
    }
    return palette;
}

// The root is left out since the callers only compare or add up these values.
float squaredDistance(const float* a, const float* b)
{
    const float dr = a[0] - b[0];
    const float dg = a[1] - b[1];
    const float db = a[2] - b[2];
    return dr * dr + dg * dg + db * db;
}

// The error of an endpoint pair over the block: each texel's smallest squared distance to the
// four colours, summed in texel order.
float pairError(const Block& block, uint16_t c0, uint16_t c1)
{
    // The choice of entry per texel is not kept; nearestColor finds it again once the endpoints
    // are settled.
    const Palette palette = paletteOf(c0, c1);
    float error = 0.0f;
    for (int32_t i = 0; i < block.count; ++i)
    {
        const float* rgb = block.texels[static_cast<size_t>(i)].rgb;
        float best = squaredDistance(rgb, palette.colors[0]);
        for (int k = 1; k < 4; ++k)
            best = std::min(best, squaredDistance(rgb, palette.colors[k]));
        error += best;
    }
    return error;
}

// Quality 0: the two texels whose colours, expanded, lie farthest apart.
void farthestPair(const Block& block, uint16_t& c0, uint16_t& c1)
{
    // A block with a single texel has no pair to try, so its colour must already stand in both
    // endpoints.
    c0 = c1 = block.texels[0].packed;
    // Starting below zero lets the first pair win even when its two colours are equal and the
    // distance is 0. After that a tie keeps the earlier pair.
    int64_t farthest = -1;
    for (int32_t i = 0; i < block.count; ++i)
        for (int32_t j = i + 1; j < block.count; ++j)
        {
            int32_t a[3];
            int32_t b[3];
            expandRgb565(block.texels[static_cast<size_t>(i)].packed, a[0], a[1], a[2]);
            expandRgb565(block.texels[static_cast<size_t>(j)].packed, b[0], b[1], b[2]);
            const float fa[3] = {float(a[0]), float(a[1]), float(a[2])};
            const float fb[3] = {float(b[0]), float(b[1]), float(b[2])};
            const auto distance = static_cast<int64_t>(squaredDistance(fa, fb));
            if (distance > farthest)
            {
                farthest = distance;
                c0 = block.texels[static_cast<size_t>(i)].packed;
                c1 = block.texels[static_cast<size_t>(j)].packed;
            }
        }
}

// Quality 1: the best pair of texel colours. A pair whose two colours were tried already (in
// either order: the error is the same) cannot be strictly better, so it is not scored again; nor
// can anything beat an error of 0.
float bestTexelPair(const Block& block, uint16_t& c0, uint16_t& c1)
{
    // Texels are numbered by distinct packed colour, so that a pair of colours can be looked up in
    // tried. Colours A, B, A give distinct {A, B} and distinctOf {0, 1, 0}; the pair of texels 1
    // and 2 is then skipped, as B with A was covered by texels 0 and 1.
    std::array<uint16_t, 16> distinct{};
    std::array<int8_t, 16> distinctOf{};
    int32_t distinctCount = 0;
    for (int32_t i = 0; i < block.count; ++i)
    {
        const uint16_t packed = block.texels[static_cast<size_t>(i)].packed;
        int32_t d = 0;
        while (d < distinctCount && distinct[static_cast<size_t>(d)] != packed)
            ++d;
        if (d == distinctCount)
            distinct[static_cast<size_t>(distinctCount++)] = packed;
        distinctOf[static_cast<size_t>(i)] = static_cast<int8_t>(d);
    }
    c0 = c1 = block.texels[0].packed;
    // With one texel there is no pair to loop over, and the infinite starting error would be
    // returned as if it had been measured.
    if (block.count < 2)
        return pairError(block, c0, c1);
    std::array<std::array<bool, 16>, 16> tried{};
    float best = std::numeric_limits<float>::infinity();
    for (int32_t i = 0; i < block.count; ++i)
        for (int32_t j = i + 1; j < block.count; ++j)
        {
            const auto a = static_cast<size_t>(distinctOf[static_cast<size_t>(i)]);
            const auto b = static_cast<size_t>(distinctOf[static_cast<size_t>(j)]);
            if (tried[a][b])
                continue;
            tried[a][b] = tried[b][a] = true;
            const uint16_t first = block.texels[static_cast<size_t>(i)].packed;
            const uint16_t second = block.texels[static_cast<size_t>(j)].packed;
            const float error = pairError(block, first, second);
            if (error < best)
            {
                best = error;
                c0 = first;
                c1 = second;
                if (best == 0.0f)
                    return best;
            }
        }
    return best;
}

// One half of a refinement step: the 125 variations of from (each channel moved by -2t .. 2t)
// that replace endpoint when their error, with other fixed, is strictly below best. A variation
// that packs to a colour tried already in this half cannot be strictly better, so it is skipped.
void refineEndpoint(const Block& block, uint16_t from, int32_t step, uint16_t& endpoint, uint16_t other,
                    bool endpointFirst, float& best)
{
    // The variations are centred on from, a copy of the starting colour, and not on endpoint,
    // which may be replaced while the loops run.
    int32_t base[3];
    expandRgb565(from, base[0], base[1], base[2]);
    // Five moves on each of three channels make 125 candidates at most, so the list cannot
    // overflow. With small steps many of them pack to the same 5:6:5 colour.
    std::array<uint16_t, 125> tried{};
    size_t triedCount = 0;
    static constexpr int32_t offsets[5] = {-2, -1, 0, 1, 2};
    for (const int32_t dr : offsets)
        for (const int32_t dg : offsets)
            for (const int32_t db : offsets)
            {
                const uint16_t candidate =
                    pack565(static_cast<float>(base[0] + dr * step), static_cast<float>(base[1] + dg * step),
                            static_cast<float>(base[2] + db * step));
                if (std::find(tried.begin(), tried.begin() + static_cast<std::ptrdiff_t>(triedCount), candidate) !=
                    tried.begin() + static_cast<std::ptrdiff_t>(triedCount))
                    continue;
                tried[triedCount++] = candidate;
                // Each endpoint keeps its own place in the pair, so the second half of a step
                // scores its candidates as c1.
                const float error =
                    endpointFirst ? pairError(block, candidate, other) : pairError(block, other, candidate);
                if (error < best)
                {
                    best = error;
                    endpoint = candidate;
                }
            }
}

// Quality 0 or less takes the farthest pair without scoring it, 1 the best pair of colours found
// in the block, and 2 or more also refines that pair with colours that need not occur in the
// block.
void fitEndpoints(const Block& block, int32_t quality, uint16_t& c0, uint16_t& c1)
{
    if (quality <= 0)
    {
        farthestPair(block, c0, c1);
        return;
    }
    float best = bestTexelPair(block, c0, c1);
    if (quality < 2)
        return;
    // The steps are 8, 4, 2 and 1, so channels move by up to 16 at first and 2 at the end. An
    // error of 10 or less, summed over the whole block, ends the search early.
    for (int32_t step = 8; step >= 1 && best > 10.0f; step /= 2)
    {
        const uint16_t start0 = c0;
        const uint16_t start1 = c1;
        // best carries over between the halves: the second varies c1 against the c0 the first may
        // just have changed, and a change is kept only if it lowers the error further.
        refineEndpoint(block, start0, step, c0, c1, true, best);
        refineEndpoint(block, start1, step, c1, c0, false, best);
    }
}

// The index of the nearest palette entry, distances truncated to integers, the lowest on a tie.
uint32_t nearestColor(const Palette& palette, const float* rgb)
{
    uint32_t index = 0;
    auto nearest = static_cast<int64_t>(squaredDistance(rgb, palette.colors[0]));
    for (uint32_t k = 1; k < 4; ++k)
    {
        // Truncation creates ties: distances of 9.8 and 9.2 both count as 9, and the lower index
        // stays although the other entry is slightly nearer.
        const auto distance = static_cast<int64_t>(squaredDistance(rgb, palette.colors[k]));
        if (distance < nearest)
        {
            nearest = distance;
            index = k;
        }
    }
    return index;
}

// The DXT5 alpha half: the smallest and largest alpha as endpoints (six-value mode) and the
// nearest entry for each position; positions outside the level count as opaque.
void writeAlphaBlock(const Block& block, std::string& out)
{
    // The starting values are the reverse of a real range, so the first texel replaces both. The
    // result is alpha0 <= alpha1, the order by which decodeAlphaBlock recognises the six-value
    // mode.
    uint8_t alpha0 = 255;
    uint8_t alpha1 = 0;
    for (int32_t i = 0; i < block.count; ++i)
    {
        alpha0 = std::min(alpha0, block.texels[static_cast<size_t>(i)].alpha);
        alpha1 = std::max(alpha1, block.texels[static_cast<size_t>(i)].alpha);
    }
    const int32_t a0 = alpha0;
    const int32_t a1 = alpha1;
    // Four blends, rounded as decodeAlphaBlock rounds them, then fixed 0 and 255. Alphas 10 and 60
    // give 10, 60, 20, 30, 40, 50, 0, 255, so the error measured here is the one seen after
    // decoding.
    const int32_t palette[8] = {a0, a1, (4 * a0 + a1 + 2) / 5, (3 * a0 + 2 * a1 + 2) / 5,
                                (2 * a0 + 3 * a1 + 2) / 5, (a0 + 4 * a1 + 2) / 5, 0, 255};
    std::array<int32_t, 16> alphas;
    alphas.fill(255);
    for (int32_t i = 0; i < block.count; ++i)
        alphas[static_cast<size_t>(block.at[static_cast<size_t>(i)])] = block.texels[static_cast<size_t>(i)].alpha;
    // Sixteen indices of 3 bits fill 48 bits, position p starting at bit 3p. They go out as six
    // bytes, low byte first, after the two endpoints, making 8 bytes in all.
    uint64_t bits = 0;
    for (size_t position = 0; position < 16; ++position)
    {
        uint64_t index = 0;
        int32_t nearest = std::abs(alphas[position] - palette[0]);
        for (uint64_t k = 1; k < 8; ++k)
        {
            const int32_t difference = std::abs(alphas[position] - palette[k]);
            // The strict comparison keeps the lowest index on a tie: an opaque texel takes index 1
            // when alpha1 is 255, and the fixed entry 7 otherwise.
            if (difference < nearest)
            {
                nearest = difference;
                index = k;
            }
        }
        bits |= index << (3 * position);
    }
    out += static_cast<char>(alpha0);
    out += static_cast<char>(alpha1);
    for (int i = 0; i < 6; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Appends 8 bytes: two packed endpoints and a 32-bit word of 2-bit indices. The shortcut for
// blocks of one colour applies to the opaque format alone; blocks with alpha go through
// fitEndpoints even when their colour is uniform.
void writeColorBlock(const Block& block, bool opaqueFormat, int32_t quality, std::string& out)
{
    uint16_t c0 = 0;
    uint16_t c1 = 0;
    const Texel& first = block.texels[0];
    bool singleColor = opaqueFormat;
    for (int32_t i = 1; i < block.count && singleColor; ++i)
    {
        const Texel& texel = block.texels[static_cast<size_t>(i)];
        singleColor = texel.rgb[0] == first.rgb[0] && texel.rgb[1] == first.rgb[1] && texel.rgb[2] == first.rgb[2];
    }
    if (singleColor)
    {
        // Each channel gets the pair whose blend two parts lo, one part hi comes nearest to the
        // byte, which can match it more closely than a 5- or 6-bit endpoint. All three channels
        // must use the same blend, because a texel has a single index for its whole colour.
        const SingleColorPair red = singleColorTable5()[static_cast<size_t>(first.rgb[0])];
        const SingleColorPair green = singleColorTable6()[static_cast<size_t>(first.rgb[1])];
        const SingleColorPair blue = singleColorTable5()[static_cast<size_t>(first.rgb[2])];
        c0 = static_cast<uint16_t>((red.lo << 11) | (green.lo << 5) | blue.lo);
        c1 = static_cast<uint16_t>((red.hi << 11) | (green.hi << 5) | blue.hi);
    }
    else
        fitEndpoints(block, quality, c0, c1);
    // Four-colour mode.
    if (c0 < c1)
        std::swap(c0, c1);
    // Here c0 >= c1. If they are equal, decodeColorBlock reads the block in its other mode, where
    // index 3 is transparent black; but palette entries 2 and 3 are then identical here and
    // nearestColor keeps the lower, so index 3 is not written.
    putU16(out, c0);
    putU16(out, c1);

    // The palette has to be built after the swap, since exchanging the endpoints also exchanges
    // entries 2 and 3 and would make earlier indices wrong.
    const Palette palette = paletteOf(c0, c1);
    static constexpr float black[3] = {0.0f, 0.0f, 0.0f};
    // Positions outside the level get the entry nearest to black. They are filled in for all 16
    // first, and decodeLevel never copies them to a pixel.
    const uint32_t blackIndex = nearestColor(palette, black);
    uint32_t bits = 0;
    for (uint32_t position = 0; position < 16; ++position)
        bits |= blackIndex << (2 * position);
    for (int32_t i = 0; i < block.count; ++i)
    {
        const auto position = static_cast<uint32_t>(block.at[static_cast<size_t>(i)]);
        // The black index already sits in these two bits, so they are cleared before the texel's
        // own index is put in.
        bits &= ~(3u << (2 * position));
        bits |= nearestColor(palette, block.texels[static_cast<size_t>(i)].rgb) << (2 * position);
    }
    putI32(out, static_cast<int32_t>(bits));
}

// ---------------------------------------------------------------------------------------------
// Decoding

void decodeColorBlock(const uint8_t* block, uint8_t colors[4][4])
{
    const uint16_t c0 = readU16(block);
    const uint16_t c1 = readU16(block + 2);
    int32_t p0[3];
    int32_t p1[3];
    expandRgb565(c0, p0[0], p0[1], p0[2]);
    expandRgb565(c1, p1[0], p1[1], p1[2]);
    for (int channel = 0; channel < 3; ++channel)
    {
        colors[0][channel] = static_cast<uint8_t>(p0[channel]);
        colors[1][channel] = static_cast<uint8_t>(p1[channel]);
        // The order of the packed values selects the mode. Channels 248 and 0 with c0 > c1 blend
        // to 165 and 82; with the endpoints the other way round the third colour is their mean,
        // 124, and the fourth is black.
        if (c0 > c1)
        {
            colors[2][channel] = static_cast<uint8_t>((2 * p0[channel] + p1[channel]) / 3);
            colors[3][channel] = static_cast<uint8_t>((p0[channel] + 2 * p1[channel]) / 3);
        }
        else
        {
            colors[2][channel] = static_cast<uint8_t>((p0[channel] + p1[channel]) / 2);
            colors[3][channel] = 0;
        }
    }
    // decodeLevel uses this fourth byte just for DXT1 written out at four bytes a pixel; the other
    // formats take alpha from their own half block.
    colors[0][3] = colors[1][3] = colors[2][3] = 255;
    colors[3][3] = c0 > c1 ? 255 : 0;
}

void decodeAlphaBlock(const uint8_t* block, CtxFormat format, uint8_t alphas[16])
{
    // DXT3 stores 4 bits per position, the low half of each byte first. The factor 17 spreads them
    // over the full range: 15 becomes 255 and 8 becomes 136.
    if (format == CtxDxt3)
    {
        for (int position = 0; position < 16; ++position)
        {
            const int32_t nibble = (block[position / 2] >> (4 * (position % 2))) & 0xF;
            alphas[position] = static_cast<uint8_t>(nibble * 17);
        }
        return;
    }
    const int32_t a0 = block[0];
    const int32_t a1 = block[1];
    // Entries 6 and 7 are preset to 0 and 255 for the six-value mode; the eight-value mode
    // overwrites both with blends.
    int32_t palette[8] = {a0, a1, 0, 0, 0, 0, 0, 255};
    // Eight-value mode, which writeAlphaBlock does not produce but a file may contain. Alphas 70
    // and 0 give 60 for entry 2, (6 x 70 + 3) / 7, and 10 for entry 7.
    if (a0 > a1)
        for (int32_t i = 2; i < 8; ++i)
            palette[i] = ((8 - i) * a0 + (i - 1) * a1 + 3) / 7;
    else
        for (int32_t i = 2; i < 6; ++i)
            palette[i] = ((6 - i) * a0 + (i - 1) * a1 + 2) / 5;
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int position = 0; position < 16; ++position)
        alphas[position] = static_cast<uint8_t>(palette[(bits >> (3 * position)) & 7]);
}

// One level's blocks into its pixels (outputBytes each); returns where the level's blocks end.
const uint8_t* decodeLevel(const uint8_t* blocks, CtxFormat format, int32_t width, int32_t height,
                           int32_t outputBytes, uint8_t* out)
{
    const int32_t blockBytes = format == CtxDxt1 ? 8 : 16;
    // Rounds up, so a level 6 wide has two blocks across and one of 1 or 2 pixels still has a
    // whole block.
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    for (int32_t by = 0; by < blocksHigh; ++by)
        for (int32_t bx = 0; bx < blocksWide; ++bx)
        {
            uint8_t alphas[16];
            const uint8_t* colorBlock = blocks;
            if (format != CtxDxt1)
            {
                // The alpha half comes first in a 16-byte block, which moves the colour half on by
                // 8. For DXT1 alphas stays unset, and the pixel code below must not read it.
                decodeAlphaBlock(blocks, format, alphas);
                colorBlock += 8;
            }
            uint8_t colors[4][4];
            decodeColorBlock(colorBlock, colors);
            const uint32_t bits = static_cast<uint32_t>(readCacheField(colorBlock + 4));
            forEachTexelInside(bx, by, width, height, [&](int32_t position, size_t index) {
                const uint8_t* color = colors[(bits >> (2 * position)) & 3];
                uint8_t* pixel = out + index * static_cast<size_t>(outputBytes);
                // At most three bytes are copied here; the fourth, where there is one, depends on
                // the format and is set separately.
                std::memcpy(pixel, color, static_cast<size_t>(std::min(outputBytes, 3)));
                if (outputBytes == 4)
                    pixel[3] = format == CtxDxt1 ? color[3] : alphas[position];
            });
            blocks += blockBytes;
        }
    return blocks;
}

// The tables' search: for each 8-bit value the first pair (l, j), l <= j, j from 0, whose blend
// 8l + (8j - 8l) / 3 (with scale 8, or 4 for the 6-bit table) comes strictly closest to the value.
std::array<SingleColorPair, 256> searchSingleColorTable(int32_t bits)
{
    // Value 3 in the 5-bit table: (0, 0) misses by 3, (0, 1) blends to 2.67 and misses by 0.33,
    // and no later pair comes closer, so the entry is lo 0, hi 1. On a tie the smaller j stays,
    // then the smaller l.
    const int32_t values = 1 << bits;
    const float scale = bits == 5 ? 8.0f : 4.0f;
    std::array<SingleColorPair, 256> table{};
    for (int32_t v = 0; v < 256; ++v)
    {
        // Larger than any distance that can occur between bytes, so the first pair is always
        // recorded and no entry keeps its zero default by accident.
        float nearest = 300.0f;
        for (int32_t j = 0; j < values; ++j)
            for (int32_t l = 0; l <= j; ++l)
            {
                const float low = scale * static_cast<float>(l);
                const float distance =
                    std::min(300.0f, std::abs(static_cast<float>(v) - (low + (scale * static_cast<float>(j) - low) * third)));
                if (distance < nearest)
                {
                    nearest = distance;
                    table[static_cast<size_t>(v)] = {static_cast<uint8_t>(l), static_cast<uint8_t>(j)};
                }
            }
    }
    return table;
}
}

// ---------------------------------------------------------------------------------------------
// Header and size rule

void CtxHeader::read(const uint8_t* bytes, size_t fileSize)
{
    *this = CtxHeader();
    // A file too short for a header leaves the fields as just reset, and fits refuses it by its
    // size.
    if (fileSize < ctxHeaderSize)
        return;
    readCacheHeaderFields(bytes, height, width, bytesPerPixel, mipCount);
    // The tag follows the four 4-byte numbers. With no match the format keeps its reset value.
    for (int32_t i = 0; i < 3; ++i)
        if (std::memcmp(bytes + 16, fourCCs[i], 4) == 0)
            format = static_cast<CtxFormat>(i);
}

int32_t CtxHeader::blockBytes() const
{
    return format == CtxDxt1 ? 8 : (format == CtxUnknownFormat ? 0 : 16);
}

// The size must match exactly, so a truncated file and one with extra bytes both fail. The cheap
// range checks come first, and ctxFileSize is reached only with a known format and sides of at
// least 1.
bool CtxHeader::fits(uint64_t fileSize) const
{
    return fileSize >= ctxHeaderSize && format != CtxUnknownFormat && (bytesPerPixel == 3 || bytesPerPixel == 4) &&
           width >= 1 && height >= 1 && mipCount >= 1 && mipCount <= mipLevelCount(width, height) &&
           fileSize == ctxFileSize(width, height, bytesPerPixel, mipCount, blockBytes());
}

// Kept apart from fits, which accepts 3 or 4 bytes with each known format: DXT1 belongs with 3
// bytes a pixel, DXT3 and DXT5 with 4.
bool CtxHeader::matchesPixelSize() const
{
    return (format == CtxDxt1 && bytesPerPixel == 3) || (format != CtxDxt1 && format != CtxUnknownFormat && bytesPerPixel == 4);
}

// The last levels of a full square chain are 4 x 4, 2 x 2 and 1 x 1, that is 16 + 4 + 1 = 21
// pixels; two levels leave 5 and one leaves 1.
int32_t ctxTailPixels(int32_t mipCount)
{
    return mipCount >= 3 ? 21 : (mipCount == 2 ? 5 : (mipCount == 1 ? 1 : 0));
}

// The header, the raw tail of a square image, and the blocks of the levels. A 4 x 4 DXT1 image
// with three levels needs 63 bytes of tail (21 x 3) and three blocks of 8, so 87 bytes beyond the
// header.
uint64_t ctxFileSize(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount, int32_t blockBytes)
{
    uint64_t total = ctxHeaderSize;
    if (width == height)
        total += static_cast<uint64_t>(ctxTailPixels(mipCount)) * static_cast<uint64_t>(std::max(bytesPerPixel, 0));
    if (width < 1 || height < 1)
        return total;
    for (;;)
    {
        // Sides below 4 count as 4 because a small level still takes a whole block: 2 x 1 counts
        // as 16 pixels and comes to exactly blockBytes.
        total += static_cast<uint64_t>(std::max(width, 4)) * static_cast<uint64_t>(std::max(height, 4)) *
                 static_cast<uint64_t>(blockBytes) / 16;
        if (width == 1 && height == 1)
            return total;
        width = nextLevelSize(width);
        height = nextLevelSize(height);
    }
}

// Judges a file by its header and its length, without reading or decoding the blocks.
// ctxSourcesToBuild passes it on as the test for an existing .ctx file.
bool isWholeCtxFile(const std::string& path)
{
    CtxHeader header;
    uint64_t size = 0;
    return readCacheFileHeader(path, ctxHeaderSize, header, size) && header.fits(size) && header.matchesPixelSize();
}

// The low bits stay 0 rather than being filled from the high ones, so full white expands to 248,
// 252, 248. The palettes on both the compressing and the decoding side rest on this.
void expandRgb565(uint16_t color, int32_t& red, int32_t& green, int32_t& blue)
{
    red = (color >> 8) & 0xF8;
    green = (color >> 3) & 0xFC;
    blue = (color & 0x1F) << 3;
}

// The search runs on the first call and the result is kept for the rest of the run. Entry v holds
// the pair for the byte v, in 5-bit units for red and blue.
const SingleColorPair* singleColorTable5()
{
    static const std::array<SingleColorPair, 256> table = searchSingleColorTable(5);
    return table.data();
}

// The same for green, in 6-bit units.
const SingleColorPair* singleColorTable6()
{
    static const std::array<SingleColorPair, 256> table = searchSingleColorTable(6);
    return table.data();
}

// ---------------------------------------------------------------------------------------------
// Compression

void compressCtxLevel(const uint8_t* pixels, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t quality,
                      std::string& out)
{
    // Three bytes a pixel give DXT1 blocks of 8 bytes, four give DXT5 blocks of 16. They are
    // appended row by row from the top left, the order in which decodeLevel reads them.
    const bool opaqueFormat = bytesPerPixel == 3;
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    // Every pixel's 5:6:5 colour once, rather than once for each pair it takes part in.
    std::vector<uint16_t> packed(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < packed.size(); ++i)
    {
        const uint8_t* pixel = pixels + i * static_cast<size_t>(bytesPerPixel);
        packed[i] = pack565(pixel[0], pixel[1], pixel[2]);
    }
    Block block;
    for (int32_t by = 0; by < blocksHigh; ++by)
        for (int32_t bx = 0; bx < blocksWide; ++bx)
        {
            // The block is shared by the whole level, so its count must restart here. Since the
            // block counts are rounded up, each block has at least its first texel inside the
            // level, which the writers rely on.
            block.count = 0;
            forEachTexelInside(bx, by, width, height, [&](int32_t position, size_t index) {
                const uint8_t* pixel = pixels + index * static_cast<size_t>(bytesPerPixel);
                Texel& texel = block.texels[static_cast<size_t>(block.count)];
                texel.rgb[0] = pixel[0];
                texel.rgb[1] = pixel[1];
                texel.rgb[2] = pixel[2];
                texel.alpha = bytesPerPixel == 4 ? pixel[3] : 255;
                texel.packed = packed[index];
                block.at[static_cast<size_t>(block.count)] = static_cast<int8_t>(position);
                ++block.count;
            });
            if (!opaqueFormat)
                writeAlphaBlock(block, out);
            writeColorBlock(block, opaqueFormat, quality, out);
        }
}

// Returns an empty string for input it refuses: a side that is no power of two, a pixel size other
// than 3 or 4, no pixels, or a level count out of range. TextureCtx::write takes empty as failure.
std::string encodeCtx(const uint8_t* chain, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
                      int32_t quality)
{
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height) || (bytesPerPixel != 3 && bytesPerPixel != 4) || !chain ||
        mipCount < 1 || mipCount > mipLevelCount(width, height))
        return std::string();
    std::string bytes;
    // Height goes before width, the order readCacheHeaderFields hands them back in
    // CtxHeader::read.
    putI32(bytes, height);
    putI32(bytes, width);
    putI32(bytes, bytesPerPixel);
    putI32(bytes, mipCount);
    bytes.append(fourCCs[bytesPerPixel == 3 ? CtxDxt1 : CtxDxt5], 4);
    const uint8_t* level = chain;
    const uint8_t* tail = nullptr;
    int32_t levelWidth = width;
    int32_t levelHeight = height;
    for (int32_t k = 0; k < mipCount; ++k)
    {
        compressCtxLevel(level, levelWidth, levelHeight, bytesPerPixel, quality, bytes);
        // The tail starts three levels before the last (the 4 x 4 level of a full square chain).
        if (k == std::max(0, mipCount - 3))
            tail = level;
        // The levels lie in the chain without gaps, largest first, so the next one starts right
        // after this one's pixels.
        level += static_cast<size_t>(levelWidth) * static_cast<size_t>(levelHeight) * static_cast<size_t>(bytesPerPixel);
        levelWidth = nextLevelSize(levelWidth);
        levelHeight = nextLevelSize(levelHeight);
    }
    // Square images also carry their smallest levels uncompressed after the blocks. For 16 x 16
    // with five levels the tail starts at level 2, the 4 x 4 one, and runs over 21 pixels.
    // ctxFileSize counts it under the same condition, and the two must change together.
    if (width == height)
        bytes.append(reinterpret_cast<const char*>(tail),
                     static_cast<size_t>(ctxTailPixels(mipCount)) * static_cast<size_t>(bytesPerPixel));
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// TextureCtx

bool TextureCtx::write(const uint8_t* chain, int32_t width, int32_t height, int32_t bytesPerPixel, int32_t mipCount,
                       const std::string& path, int directoryKind)
{
    const std::string bytes = encodeCtx(chain, width, height, bytesPerPixel, mipCount, ctxCompressionQuality());
    // A refused encoding stops before the file system, so a file already at path is not replaced
    // by an empty one.
    return !bytes.empty() && g_fileSystem && g_fileSystem->saveFileSafelyIn(directoryKind, path, bytes);
}

bool TextureCtx::read(const std::string& path, int directoryKind)
{
    // The extension is added only to a path that has none; buildTgaFiles passes names that already
    // end in it.
    const std::string file = findExtensionStart(path, 1) < 0 ? path + ".ctx" : path;
    std::string bytes;
    if (!g_fileSystem || !g_fileSystem->readWholeFile(file, directoryKind, bytes))
        return false;
    if (decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        return true;
    // Logged for a file that was read but failed to decode; one that could not be read returns
    // false without a message.
    logPrint(LogNormal, "Bad ctx file - %s\n", file.c_str());
    return false;
}

bool TextureCtx::decode(const uint8_t* bytes, size_t size)
{
    // After a failure pixels is empty, while header still holds whatever was read from the bytes.
    pixels.clear();
    header.read(bytes, size);
    // Only power-of-two sizes are ever written; for them the size rule holds whole blocks.
    if (!header.fits(size) || !header.matchesPixelSize() || !isPowerOfTwo(header.width) ||
        !isPowerOfTwo(header.height))
        return false;
    const int32_t outputBytes = header.format == CtxDxt1 ? header.bytesPerPixel : 4;
    // The output is the whole chain in one buffer, largest level first and without gaps: 4 x 4
    // with three levels takes 16 + 4 + 1 = 21 pixels, or 63 bytes for DXT1.
    uint64_t total = 0;
    int32_t levelWidth = header.width;
    int32_t levelHeight = header.height;
    for (int32_t k = 0; k < header.mipCount; ++k)
    {
        total += static_cast<uint64_t>(levelWidth) * static_cast<uint64_t>(levelHeight);
        levelWidth = nextLevelSize(levelWidth);
        levelHeight = nextLevelSize(levelHeight);
    }
    pixels.resize(static_cast<size_t>(total) * static_cast<size_t>(outputBytes));
    // fits has matched size to blocks for each level down to 1 x 1, so walking mipCount levels
    // stays within the bytes. The raw tail of a square image comes after the blocks and is not
    // read.
    const uint8_t* blocks = bytes + ctxHeaderSize;
    uint8_t* out = pixels.data();
    levelWidth = header.width;
    levelHeight = header.height;
    for (int32_t k = 0; k < header.mipCount; ++k)
    {
        blocks = decodeLevel(blocks, header.format, levelWidth, levelHeight, outputBytes, out);
        out += static_cast<size_t>(levelWidth) * static_cast<size_t>(levelHeight) * static_cast<size_t>(outputBytes);
        levelWidth = nextLevelSize(levelWidth);
        levelHeight = nextLevelSize(levelHeight);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The builders and commands

int32_t ctxCompressionQuality()
{
    // With no graphics system or a variable that is not ready the fastest quality, 0, is used.
    // Negative settings count as 0, and fitEndpoints treats values above 2 like 2.
    if (!g_graphicsSystem)
        return 0;
    const UserVarRef& quality = g_graphicsSystem->var(RenderVar::CompressionQualityLevel);
    return quality.isReady(false) ? std::max(0, quality.getInt()) : 0;
}

std::vector<std::string> ctxSourcesToBuild(int directoryKind)
{
    return tgaSourcesToBuild(directoryKind, "ctx", &isWholeCtxFile);
}

void buildCtxFiles(int directoryKind)
{
    buildCtxFiles(directoryKind, ctxSourcesToBuild(directoryKind));
}

void buildCtxFiles(int directoryKind, const std::vector<std::string>& sources)
{
    if (!g_fileSystem)
        return;
    // As for the rtx caches: the expansion's folder is built as a kind of its own.
    for (const std::string& source : sources)
    {
        // The image is loaded by its full path, while target stays relative because write hands it
        // on together with directoryKind.
        const std::string sourcePath = g_fileSystem->fullPath(source, directoryKind);
        const std::string target = replaceExtension(source, "ctx");
        TgaImage image;
        if (!image.load(sourcePath))
            continue;
        // The texture only points into this copy, so top has to live until the mip chain has been
        // built from it.
        std::vector<uint8_t> top(image.pixels(), image.pixels() + image.header.pixelBytes());
        TextureRtx texture;
        texture.width = static_cast<int16_t>(image.header.width);
        texture.height = static_cast<int16_t>(image.header.height);
        texture.bytesPerPixel = image.header.bytesPerPixel();
        texture.topLevel = top.data();
        // TGA pixels are stored blue first, while pack565 takes byte 0 as red. Swapping before the
        // chain is built puts every level in the right order at once.
        texture.swapRedBlue();
        texture.buildMipChain();
        TextureCtx ctx;
        const std::string targetPath = stripExtension(sourcePath) + ".ctx";
        // A size encodeCtx refuses, such as 100 x 64, ends in the error message, and the loop goes
        // on with the next source.
        if (ctx.write(texture.chain.data(), image.header.width, image.header.height, texture.bytesPerPixel,
                      texture.mipCount, target, directoryKind))
            logPrint(LogNormal, "Created compressed texture %s\n", targetPath.c_str());
        else
            logPrint(LogError, "Failed to compress/save texture %s\n", targetPath.c_str());
    }
}

// Prints 256 lines of lo and hi for each table, line v belonging to byte v. It runs the search
// afresh instead of going through the cached tables.
void printSingleColorTables()
{
    for (const int32_t bits : {5, 6})
    {
        logPrint(LogNormal, bits == 5 ? "5 bit table\n" : "6 bit table\n");
        for (const SingleColorPair& pair : searchSingleColorTable(bits))
            logPrint(LogNormal, "\t%d, %d,\n", pair.lo, pair.hi);
    }
}

void buildTgaFiles()
{
    if (!g_fileSystem)
        return;
    std::vector<std::string> sources;
    g_fileSystem->listFiles("", "ctx", sources, DirAssets, true, true, false, false);
    for (const std::string& source : sources)
    {
        const std::string target = replaceExtension(source, "tga");
        // An existing .tga is left alone, so a source picture is not overwritten by its lossy
        // decompressed copy.
        if (g_fileSystem->fileExists(DirAssets, target))
            continue;
        TextureCtx ctx;
        if (!ctx.read(source, DirAssets))
            continue;
        // pixels begins with the largest level, and width and height cover just that one, so the
        // smaller levels behind it are not written.
        writeTga(ctx.header.height, ctx.header.bytesPerPixel, ctx.pixels.data(), ctx.header.width, target, DirAssets);
        logPrint(LogNormal, "Created tga texture %s\n", target.c_str());
    }
}
