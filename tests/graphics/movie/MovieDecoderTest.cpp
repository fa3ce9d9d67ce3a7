// The movie decoder over files our encoder made: stream headers, every frame with its time, the
// frame's conversion to RGBA in each chroma layout (values worked out by hand from the integer
// BT.601 rule), the audio samples, and damaged files refused without harm.
#include "graphics/movie/MovieDecoder.h"

#include "tests/graphics/movie/TestMovies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace
{
// A reader over bytes in memory.
MovieDecoder::Reader readerOf(const std::string& file)
{
    auto at = std::make_shared<size_t>(0);
    return [&file, at](char* buffer, size_t size) {
        const size_t count = std::min(size, file.size() - *at);
        std::copy_n(file.data() + *at, count, buffer);
        *at += count;
        return count;
    };
}

struct Planes
{
    std::vector<uint8_t> y, cb, cr;
    th_ycbcr_buffer buffer;
    Planes(int width, int height, int chromaWidth, int chromaHeight, std::vector<uint8_t> luma,
           std::vector<uint8_t> blue, std::vector<uint8_t> red)
        : y(std::move(luma)), cb(std::move(blue)), cr(std::move(red))
    {
        buffer[0] = {width, height, width, y.data()};
        buffer[1] = {chromaWidth, chromaHeight, chromaWidth, cb.data()};
        buffer[2] = {chromaWidth, chromaHeight, chromaWidth, cr.data()};
    }
};

std::vector<uint8_t> convert(const Planes& planes)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(planes.buffer[0].width * planes.buffer[0].height * 4));
    convertYCbCrToRgba(planes.buffer, rgba.data());
    return rgba;
}

// Decodes every video frame (reading on when the stream runs dry) and gives each, converted, with
// its time.
void decodeAllFrames(MovieDecoder& decoder, const std::function<void(double, const std::vector<uint8_t>&)>& seen)
{
    for (int guard = 0; guard < 100000; ++guard)
    {
        double time = 0.0;
        const MovieDecoder::VideoPacket packet = decoder.decodeVideo(time);
        if (packet == MovieDecoder::VideoPacket::None)
        {
            if (!decoder.readMore())
                return;
            continue;
        }
        if (packet != MovieDecoder::VideoPacket::Frame)
            continue;
        th_ycbcr_buffer frame;
        ASSERT_TRUE(decoder.currentFrame(frame));
        std::vector<uint8_t> rgba(static_cast<size_t>(frame[0].width * frame[0].height * 4));
        convertYCbCrToRgba(frame, rgba.data());
        seen(time, rgba);
    }
}
}

// C = 298 Y >> 8, R = C + ((409 Cr - 56992) >> 8), G = C + ((34784 - 208 Cr - 100 Cb) >> 8),
// B = C + ((516 Cb - 70688) >> 8), shifts rounding down: black (16, 128, 128) gives C = 18 and
// -19 on each channel, so 0; white (235, 128, 128) gives 273 - 19 = 254; red (81, 90, 240) gives
// 94 + 160, 94 - 95, 94 - 95; blue (41, 240, 110) gives 47 - 47, 47 - 48, 47 + 207. Each chroma
// layout reads its own rows and columns: in 4:2:2 the second luma row takes the second chroma
// row, in 4:4:4 each pixel its own sample.
TEST(MovieDecoderTest, ConversionInEachChromaLayout)
{
    const struct
    {
        const char* label;
        Planes planes;
        std::vector<uint8_t> rgba;
    } cases[] = {
        {"4:2:0 black", Planes(2, 2, 1, 1, {16, 16, 16, 16}, {128}, {128}),
         {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255}},
        {"4:2:0 white", Planes(2, 2, 1, 1, {235, 235, 235, 235}, {128}, {128}),
         {254, 254, 254, 255, 254, 254, 254, 255, 254, 254, 254, 255, 254, 254, 254, 255}},
        {"4:2:0 red", Planes(2, 2, 1, 1, {81, 81, 81, 81}, {90}, {240}),
         {254, 0, 0, 255, 254, 0, 0, 255, 254, 0, 0, 255, 254, 0, 0, 255}},
        {"4:2:2 red over blue", Planes(2, 2, 1, 2, {81, 81, 41, 41}, {90, 240}, {240, 110}),
         {254, 0, 0, 255, 254, 0, 0, 255, 0, 0, 254, 255, 0, 0, 254, 255}},
        {"4:4:4 red beside blue", Planes(2, 1, 2, 1, {81, 41}, {90, 240}, {240, 110}),
         {254, 0, 0, 255, 0, 0, 254, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(convert(c.planes), c.rgba) << c.label;
}

// A 2-second movie of 160 x 120: its frame is rounded up to 160 x 128 with the picture 4 rows
// down; 50 frames, each shown until (n + 1) / 25 s, the bar 4 pixels further each time, the grey
// half on top; about 44,100 samples of a tone at half volume.
TEST(MovieDecoderTest, FramesTimesAndSamplesOfAnEncodedMovie)
{
    const std::string file = movie_testing::barMovie(160, 120, 2.0f);
    MovieDecoder decoder;
    ASSERT_TRUE(decoder.open(readerOf(file)));
    ASSERT_TRUE(decoder.hasVideo());
    ASSERT_TRUE(decoder.hasAudio());
    const th_info& info = decoder.videoInfo();
    EXPECT_EQ(info.frame_width, 160u);
    EXPECT_EQ(info.frame_height, 128u);
    EXPECT_EQ(info.pic_width, 160u);
    EXPECT_EQ(info.pic_height, 120u);
    EXPECT_EQ(info.pic_y, 4u);
    EXPECT_EQ(decoder.audioChannels(), 1);
    EXPECT_EQ(decoder.audioRate(), 22050);

    int frames = 0;
    decodeAllFrames(decoder, [&](double time, const std::vector<uint8_t>& rgba) {
        EXPECT_NEAR(time, (frames + 1) / 25.0, 1e-9) << frames;
        // A row of the top half, 10 rows into the picture: where the bar is bright.
        const size_t row = static_cast<size_t>(4 + 10) * 160 * 4;
        int first = -1;
        for (int x = 0; x < 160 && first < 0; ++x)
            if (rgba[row + static_cast<size_t>(x) * 4] > 200)
                first = x;
        if (frames * movie_testing::barStep < 160)
        {
            EXPECT_NEAR(first, frames * movie_testing::barStep, 2) << frames;
        }
        const size_t grey = row + 150 * 4;
        const size_t black = static_cast<size_t>(4 + 110) * 160 * 4 + 150 * 4;
        if (frames * movie_testing::barStep + movie_testing::barWidth < 140)
        {
            EXPECT_NEAR(rgba[grey], 128, 12) << frames;
            EXPECT_LT(rgba[black], 16) << frames;
        }
        ++frames;
    });
    EXPECT_EQ(frames, 50);

    std::vector<int16_t> samples;
    int64_t total = 0;
    int peak = 0;
    for (int guard = 0; guard < 100000; ++guard)
    {
        const int count = decoder.pendingAudio(samples);
        if (count == 0)
        {
            if (!decoder.readMore())
                break;
            continue;
        }
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(samples[static_cast<size_t>(i)])));
        total += count;
        decoder.consumeAudio(count);
    }
    EXPECT_NEAR(static_cast<double>(total), 44100.0, 2048.0);
    EXPECT_NEAR(peak, 16384, 1600);
}

// The same picture in the three chroma layouts: the red left half and blue right half keep their
// colours (read as 4:2:0, the others would take their neighbours' chroma).
TEST(MovieDecoderTest, ChromaLayoutsKeepTheirColours)
{
    for (const int format : {0, 2, 3})
    {
        MovieSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = 1;
        spec.pixelFormat = format;
        spec.audioChannels = 0;
        std::string file;
        std::string error;
        ASSERT_TRUE(encodeMovie(
            spec,
            [](int32_t, std::vector<uint8_t>& rgb) {
                for (size_t i = 0; i < rgb.size(); i += 3)
                {
                    const bool left = (i / 3) % 32 < 16;
                    rgb[i] = left ? 255 : 0;
                    rgb[i + 1] = 0;
                    rgb[i + 2] = left ? 0 : 255;
                }
            },
            nullptr, file, error))
            << error;
        MovieDecoder decoder;
        ASSERT_TRUE(decoder.open(readerOf(file)));
        EXPECT_FALSE(decoder.hasAudio());
        EXPECT_EQ(decoder.videoInfo().pixel_fmt, format);
        int frames = 0;
        decodeAllFrames(decoder, [&](double, const std::vector<uint8_t>& rgba) {
            for (const int x : {4, 11, 20, 27})
            {
                const uint8_t* pixel = &rgba[static_cast<size_t>((16 * 32 + x) * 4)];
                const bool left = x < 16;
                EXPECT_NEAR(pixel[0], left ? 254 : 0, 40) << format << " x " << x;
                EXPECT_NEAR(pixel[2], left ? 0 : 254, 40) << format << " x " << x;
            }
            ++frames;
        });
        EXPECT_EQ(frames, 1) << format;
    }
}

// Files cut anywhere in their headers, or bytes that are no movie, are refused or open with what
// their headers gave; nothing reads past them. An audio-only movie has no video.
TEST(MovieDecoderTest, DamagedAndPartialFiles)
{
    const std::string file = movie_testing::barMovie(32, 32, 0.2f);
    for (size_t length = 0; length < std::min<size_t>(file.size(), 6000); length += 61)
    {
        const std::string cut = file.substr(0, length);
        MovieDecoder decoder;
        if (decoder.open(readerOf(cut)))
            decodeAllFrames(decoder, [](double, const std::vector<uint8_t>&) {});
    }
    MovieDecoder decoder;
    EXPECT_FALSE(decoder.open(readerOf(std::string(20000, 'x'))));
    EXPECT_FALSE(decoder.isOpen());

    MovieSpec spec;
    spec.video = false;
    spec.frames = 5;
    std::string audioOnly;
    std::string error;
    ASSERT_TRUE(encodeMovie(spec, nullptr, [](int32_t, int32_t) { return 0.0f; }, audioOnly, error)) << error;
    ASSERT_TRUE(decoder.open(readerOf(audioOnly)));
    EXPECT_FALSE(decoder.hasVideo());
    EXPECT_TRUE(decoder.hasAudio());
}
