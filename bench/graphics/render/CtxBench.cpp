// The ctx compressor on the CPU, at each quality level, over a picture like the game's art (waves
// of colour and alpha with grain, so that blocks hold many colours):
// - CtxCompressor: one 128 x 128 chain against the plainest code for the same bytes: the rules as
//   they read, every texel pair and every endpoint variation scored (our compressor skips the
//   pairs and variations whose colours it scored already, and stops at an error of 0);
// - CtxCompressorScaling: the 256 x 256 chain against the 128 x 128 one (the chain has about four
//   times the blocks, so the ratio should stay near 4).
#include "bench/core/PairedTiming.h"
#include "core/ColorSystem.h"
#include "graphics/render/TextureCtx.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace
{
// plainPalette multiplies by this instead of dividing by 3. The two can round differently in
// float, and BM_CtxCompressor compares output byte for byte.
constexpr float third = 0.33333334f;

// Waves of colour with a period of 32 pixels, and grain from a hash of the position.
std::vector<uint8_t> picture(int32_t size, int32_t bytesPerPixel)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // Unsigned arithmetic, so the products wrap predictably and the same position gives
            // the same grain in every run.
            const uint32_t hash = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
            // Grain runs from -12 to 12 in whole steps.
            const float grain = static_cast<float>(hash % 25) - 12.0f;
            const float wave = std::sin(static_cast<float>(x) * 0.196f) * std::cos(static_cast<float>(y) * 0.196f);
            // Blue moves against red and green, and the grain is subtracted from green, so a
            // block's colours don't lie on one simple ramp. Alpha has no grain and stays within
            // about 145 to 255. Red at a crest is at most 120 + 90 + 12 = 222.
            const float values[4] = {120.0f + 90.0f * wave + grain, 80.0f + 60.0f * wave - grain,
                                     160.0f - 70.0f * wave + grain, 200.0f + 55.0f * wave};
            for (int32_t c = 0; c < bytesPerPixel; ++c)
                pixels.push_back(static_cast<uint8_t>(std::clamp(values[c], 0.0f, 255.0f)));
        }
    return pixels;
}

// Mip levels lie back to back in pixels, largest first, as tightly packed square images of 4 bytes
// per pixel. The offset of a level is not stored: both chain walkers find it by adding up the
// sizes before it.
struct Chain
{
    std::vector<uint8_t> pixels;
    int32_t size = 0;
    int32_t mipCount = 0;
};

Chain chainOf(int32_t size)
{
    Chain chain;
    chain.size = size;
    const std::vector<uint8_t> top = picture(size, 4);
    chain.mipCount = buildMipChain(top.data(), size, size, 4, chain.pixels);
    return chain;
}

// ---------------------------------------------------------------------------------------------
// The baseline: the compression rules as they read.

struct PlainTexel
{
    float rgb[3];
    uint8_t alpha;
    uint16_t packed;
    // Place in the 4 x 4 block, 4 * row + column. It is kept because texels beyond the image edge
    // are left out, so an index in the list is not a position.
    int position;
};

// Entries 0 and 1 are the expanded endpoints, 2 and 3 lie a third and two thirds of the way from
// c0 to c1, left unrounded: channel values 90 and 0 give about 60 and 30.
void plainPalette(uint16_t c0, uint16_t c1, float palette[4][3])
{
    int32_t e0[3];
    int32_t e1[3];
    expandRgb565(c0, e0[0], e0[1], e0[2]);
    expandRgb565(c1, e1[0], e1[1], e1[2]);
    for (int c = 0; c < 3; ++c)
    {
        palette[0][c] = static_cast<float>(e0[c]);
        palette[1][c] = static_cast<float>(e1[c]);
        palette[2][c] = (2.0f * palette[0][c] + palette[1][c]) * third;
        palette[3][c] = (palette[0][c] + 2.0f * palette[1][c]) * third;
    }
}

float plainDistance(const float* a, const float* b)
{
    return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
}

// Sums, over the block, each texel's squared distance to its nearest palette colour. The
// endpoints' order hardly matters here, since swapping them only reorders the palette.
float plainError(const std::vector<PlainTexel>& texels, uint16_t c0, uint16_t c1)
{
    float palette[4][3];
    plainPalette(c0, c1, palette);
    float error = 0.0f;
    for (const PlainTexel& texel : texels)
    {
        float best = std::numeric_limits<float>::max();
        for (const auto& colour : palette)
            best = std::min(best, plainDistance(texel.rgb, colour));
        error += best;
    }
    return error;
}

// Chooses two endpoints for a block. Quality 0 or less takes the two packed colours farthest
// apart, 1 takes the texel pair with the least error, and 2 or more then searches around that
// pair. texels must not be empty.
void plainFit(const std::vector<PlainTexel>& texels, int32_t quality, uint16_t& c0, uint16_t& c1)
{
    // With a single texel neither pair loop runs, and this is the result unless the refinement
    // below improves it.
    c0 = c1 = texels[0].packed;
    if (quality <= 0)
    {
        // Starting below zero lets the first pair win even when all colours are equal. The strict
        // comparison below keeps the earliest of equally distant pairs.
        int64_t farthest = -1;
        for (size_t i = 0; i < texels.size(); ++i)
            for (size_t j = i + 1; j < texels.size(); ++j)
            {
                float a[4][3];
                plainPalette(texels[i].packed, texels[j].packed, a);
                const auto distance = static_cast<int64_t>(plainDistance(a[0], a[1]));
                if (distance > farthest)
                {
                    farthest = distance;
                    c0 = texels[i].packed;
                    c1 = texels[j].packed;
                }
            }
        return;
    }
    // A lone texel has no pair to score, so its own error is the starting point. Otherwise
    // infinity makes the first pair count.
    float best = texels.size() < 2 ? plainError(texels, c0, c1) : std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < texels.size(); ++i)
        for (size_t j = i + 1; j < texels.size(); ++j)
        {
            const float error = plainError(texels, texels[i].packed, texels[j].packed);
            if (error < best)
            {
                best = error;
                c0 = texels[i].packed;
                c1 = texels[j].packed;
            }
        }
    // Steps of 8, 4, 2 and 1 in 8-bit colour units. The error limit is tested only between steps,
    // so a step once begun tries both endpoints in full.
    for (int32_t step = 8; quality >= 2 && step >= 1 && best > 10.0f; step /= 2)
    {
        // Candidates are centred on the endpoints as they stood when the step began, even after a
        // better one replaces c0 or c1 midway. The second endpoint is still scored against the
        // improved c0.
        const uint16_t start[2] = {c0, c1};
        for (int endpoint = 0; endpoint < 2; ++endpoint)
        {
            int32_t base[3];
            expandRgb565(start[endpoint], base[0], base[1], base[2]);
            // 125 candidates per endpoint, up to two steps away in each channel: at step 8 the
            // offsets are -16, -8, 0, 8 and 16.
            for (int32_t dr = -2; dr <= 2; ++dr)
                for (int32_t dg = -2; dg <= 2; ++dg)
                    for (int32_t db = -2; db <= 2; ++db)
                    {
                        const uint16_t candidate = packColorRGB565(
                            Color{static_cast<float>(base[0] + dr * step), static_cast<float>(base[1] + dg * step),
                                  static_cast<float>(base[2] + db * step)});
                        const float error = endpoint == 0 ? plainError(texels, candidate, c1)
                                                          : plainError(texels, c0, candidate);
                        if (error < best)
                        {
                            best = error;
                            (endpoint == 0 ? c0 : c1) = candidate;
                        }
                    }
        }
    }
}

// Distances are cut to whole numbers before comparing and ties keep the lower index: 5.9 at index
// 0 is not replaced by 5.2 at index 1. plainError compares the full floats, so the two must not be
// merged.
uint32_t plainNearest(const float palette[4][3], const float* rgb)
{
    uint32_t index = 0;
    for (uint32_t k = 1; k < 4; ++k)
        if (static_cast<int64_t>(plainDistance(rgb, palette[k])) < static_cast<int64_t>(plainDistance(rgb, palette[index])))
            index = k;
    return index;
}

// Appends 16 bytes per block, row by row: two alpha endpoints, 48 bits of alpha indices, two
// 16-bit colours and 32 bits of colour indices.
void plainCompressLevel(const uint8_t* pixels, int32_t width, int32_t height, int32_t quality, std::string& out)
{
    // Rounding up gives a 2 x 2 or 1 x 1 level one whole block. Each block still holds at least
    // its top left texel, which plainFit relies on.
    for (int32_t by = 0; by < (height + 3) / 4; ++by)
        for (int32_t bx = 0; bx < (width + 3) / 4; ++bx)
        {
            std::vector<PlainTexel> texels;
            for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 4; ++x)
                {
                    const int32_t px = bx * 4 + x;
                    const int32_t py = by * 4 + y;
                    if (px >= width || py >= height)
                        continue;
                    const uint8_t* p = pixels + (static_cast<size_t>(py) * width + px) * 4;
                    PlainTexel texel{{float(p[0]), float(p[1]), float(p[2])}, p[3], 0, 4 * y + x};
                    texel.packed = packColorRGB565(Color{texel.rgb[0], texel.rgb[1], texel.rgb[2]});
                    texels.push_back(texel);
                }
            // Opposite extremes, so the loop leaves the block's minimum in alpha0 and its maximum
            // in alpha1.
            uint8_t alpha0 = 255;
            uint8_t alpha1 = 0;
            for (const PlainTexel& texel : texels)
            {
                alpha0 = std::min(alpha0, texel.alpha);
                alpha1 = std::max(alpha1, texel.alpha);
            }
            const int32_t a0 = alpha0;
            const int32_t a1 = alpha1;
            // Four rounded blends between the endpoints, then fixed 0 and 255. For 145 and 255 the
            // blends are 167, 189, 211 and 233.
            const int32_t alphas[8] = {a0, a1, (4 * a0 + a1 + 2) / 5, (3 * a0 + 2 * a1 + 2) / 5,
                                       (2 * a0 + 3 * a1 + 2) / 5, (a0 + 4 * a1 + 2) / 5, 0, 255};
            uint64_t alphaBits = 0;
            for (int position = 0; position < 16; ++position)
            {
                // Positions outside the image count as opaque here and as black in the colour part
                // below.
                int32_t value = 255;
                for (const PlainTexel& texel : texels)
                    if (texel.position == position)
                        value = texel.alpha;
                uint64_t index = 0;
                for (uint64_t k = 1; k < 8; ++k)
                    if (std::abs(value - alphas[k]) < std::abs(value - alphas[index]))
                        index = k;
                // Three bits per position, the first in the lowest bits; position 15 ends at bit
                // 47, hence the 64-bit index and the six bytes written.
                alphaBits |= index << (3 * position);
            }
            out += static_cast<char>(alpha0);
            out += static_cast<char>(alpha1);
            for (int i = 0; i < 6; ++i)
                out += static_cast<char>((alphaBits >> (8 * i)) & 0xFF);

            uint16_t c0 = 0;
            uint16_t c1 = 0;
            plainFit(texels, quality, c0, c1);
            // The larger packed colour is stored first. This has to come before the palette is
            // built, because the indices refer to the endpoints in their stored order.
            if (c0 < c1)
                std::swap(c0, c1);
            float palette[4][3];
            plainPalette(c0, c1, palette);
            uint32_t bits = 0;
            const float black[3] = {0.0f, 0.0f, 0.0f};
            for (int position = 0; position < 16; ++position)
            {
                const float* rgb = black;
                for (const PlainTexel& texel : texels)
                    if (texel.position == position)
                        rgb = texel.rgb;
                bits |= plainNearest(palette, rgb) << (2 * position);
            }
            // Both words go out lowest byte first, whatever the host's byte order, with c0 ahead
            // of c1.
            for (const uint32_t value : {uint32_t(c0) | (uint32_t(c1) << 16), bits})
                for (int i = 0; i < 4; ++i)
                    out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
}

std::string plainCompressChain(const Chain& chain, int32_t quality)
{
    std::string out;
    const uint8_t* level = chain.pixels.data();
    for (int32_t k = 0, size = chain.size; k < chain.mipCount; ++k, size = std::max(1, size / 2))
    {
        plainCompressLevel(level, size, size, quality, out);
        level += static_cast<size_t>(size) * size * 4;
    }
    return out;
}

// Walks the levels exactly as plainCompressChain does, so the two strings can be compared
// directly.
std::string compressChain(const Chain& chain, int32_t quality)
{
    std::string out;
    const uint8_t* level = chain.pixels.data();
    for (int32_t k = 0, size = chain.size; k < chain.mipCount; ++k, size = std::max(1, size / 2))
    {
        compressCtxLevel(level, size, size, 4, quality, out);
        level += static_cast<size_t>(size) * size * 4;
    }
    return out;
}

void BM_CtxCompressor(benchmark::State& state)
{
    const auto quality = static_cast<int32_t>(state.range(0));
    const Chain chain = chainOf(128);
    // Checked once, outside the timing: a ratio means something only if both sides produce the
    // same bytes.
    if (compressChain(chain, quality) != plainCompressChain(chain, quality))
    {
        state.SkipWithError("the baseline's bytes differ");
        return;
    }
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(compressChain(chain, quality)); },
        [&] { benchmark::DoNotOptimize(plainCompressChain(chain, quality)); });
}
// The arguments are the quality levels, one for each of plainFit's three ways of choosing
// endpoints.
BENCHMARK(BM_CtxCompressor)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_CtxCompressorScaling(benchmark::State& state)
{
    const auto quality = static_cast<int32_t>(state.range(0));
    // picture depends only on the pixel position, so the small top level equals the upper left
    // quarter of the large one. The top levels have 4,096 and 1,024 blocks of like content.
    const Chain large = chainOf(256);
    const Chain small = chainOf(128);
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(compressChain(large, quality)); },
        [&] { benchmark::DoNotOptimize(compressChain(small, quality)); });
}
BENCHMARK(BM_CtxCompressorScaling)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}
