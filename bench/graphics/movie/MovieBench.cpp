// One 640 x 360 movie frame (its encoded frame 640 x 368, 4:2:0) converted to RGBA and uploaded
// into the movie's 1,024 x 1,024 texture through the real driver (llvmpipe under Xvfb without a
// display), as the player shows each frame, against the plainest loop doing the same integer
// conversion alone (checked to give the same bytes): the ratio is what the upload adds.
#include "bench/core/PairedTiming.h"
#include "bench/graphics/render/BenchWindow.h"
#include "graphics/movie/MovieDecoder.h"
#include "graphics/render/ShaderTypes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr int frameWidth = 640;
constexpr int frameHeight = 368;

struct Frame
{
    std::vector<uint8_t> y = std::vector<uint8_t>(frameWidth * frameHeight);
    std::vector<uint8_t> cb = std::vector<uint8_t>(frameWidth * frameHeight / 4);
    std::vector<uint8_t> cr = std::vector<uint8_t>(frameWidth * frameHeight / 4);
    th_ycbcr_buffer planes;

    Frame()
    {
        for (size_t i = 0; i < y.size(); ++i)
            y[i] = static_cast<uint8_t>(16 + (i * 37 + i / frameWidth * 11) % 220);
        for (size_t i = 0; i < cb.size(); ++i)
        {
            cb[i] = static_cast<uint8_t>(16 + (i * 13) % 225);
            cr[i] = static_cast<uint8_t>(16 + (i * 29 + 7) % 225);
        }
        planes[0] = {frameWidth, frameHeight, frameWidth, y.data()};
        planes[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cb.data()};
        planes[2] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, cr.data()};
    }
};

// The integer BT.601 conversion of a 4:2:0 frame as plainly as it can be written.
void plainConvert(const Frame& frame, uint8_t* out)
{
    for (int row = 0; row < frameHeight; ++row)
        for (int column = 0; column < frameWidth; ++column)
        {
            const int y = frame.y[static_cast<size_t>(row * frameWidth + column)];
            const int b = frame.cb[static_cast<size_t>(row / 2 * (frameWidth / 2) + column / 2)];
            const int r = frame.cr[static_cast<size_t>(row / 2 * (frameWidth / 2) + column / 2)];
            const int c = (298 * y) >> 8;
            *out++ = static_cast<uint8_t>(std::clamp(c + ((409 * r - 56992) >> 8), 0, 255));
            *out++ = static_cast<uint8_t>(std::clamp(c + ((34784 - 208 * r - 100 * b) >> 8), 0, 255));
            *out++ = static_cast<uint8_t>(std::clamp(c + ((516 * b - 70688) >> 8), 0, 255));
            *out++ = 255;
        }
}

void BM_MovieFrameConvertAndUpload(benchmark::State& state)
{
    bench_support::BenchWindow window;
    GraphicsSystem& graphics = *window.graphics;
    const Frame frame;
    const int32_t size = 1024;
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4, 0);
    std::vector<uint8_t> plain(pixels.size(), 0);
    const int32_t texture = graphics.uploadTexture(pixels.data(), size, size, GL_RGBA, 1, ShaderKindInterface);
    convertYCbCrToRgba(frame.planes, pixels.data());
    plainConvert(frame, plain.data());
    if (pixels != plain)
    {
        state.SkipWithError("the baseline's bytes differ");
        return;
    }
    graphics.acquireGLContext();
    bench::runPaired(
        state,
        [&] {
            convertYCbCrToRgba(frame.planes, pixels.data());
            graphics.bindTexture(texture);
            g_gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frameWidth, frameHeight, GL_RGBA, GL_UNSIGNED_BYTE,
                               pixels.data());
            benchmark::DoNotOptimize(pixels.data());
        },
        [&] {
            plainConvert(frame, plain.data());
            benchmark::DoNotOptimize(plain.data());
        });
    graphics.bindTexture(0);
    graphics.releaseGLContext();
    graphics.deleteTextureName(texture);
}
BENCHMARK(BM_MovieFrameConvertAndUpload)->Unit(benchmark::kMillisecond)->UseRealTime();
}
