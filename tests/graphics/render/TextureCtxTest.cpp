// The ctx cache: the DXT compressor against hand-made blocks, the decoder, the file's size rule,
// and the builders and console commands over the asset folder. Expected blocks are worked out by
// hand from the compression rules (5:6:5 by adding 4, 2, 4 and rounding; expansion without bit
// replication; c0 >= c1; nearest palette entry, lowest index on a tie).
#include "graphics/render/TextureCtx.h"

#include "graphics/render/TextureResource.h"
#include "graphics/render/TgaWriter.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testing_support::glCall;

namespace
{
std::string hexBytes(const std::string& bytes)
{
    std::string text;
    for (unsigned char c : bytes)
    {
        char pair[4];
        std::snprintf(pair, sizeof pair, "%s%02X", text.empty() ? "" : " ", c);
        text += pair;
    }
    return text;
}

// A level of width x height pixels of bytesPerPixel, each from its position (x right, y up from
// the bottom row, which comes first in memory).
std::vector<uint8_t> level(int32_t width, int32_t height, int32_t bytesPerPixel,
                           const std::function<std::vector<uint8_t>(int32_t, int32_t)>& pixelAt)
{
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const std::vector<uint8_t> pixel = pixelAt(x, y);
            pixels.insert(pixels.end(), pixel.begin(), pixel.begin() + bytesPerPixel);
        }
    return pixels;
}

std::string compress(const std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t bytesPerPixel,
                     int32_t quality)
{
    std::string blocks;
    compressCtxLevel(pixels.data(), width, height, bytesPerPixel, quality, blocks);
    return blocks;
}

std::string u32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A 4 x 4 ctx file whose top level is the given block (the two smaller levels repeat it).
std::string fourByFour(const char* fourCC, uint32_t bytesPerPixel, const std::string& block)
{
    return u32(4) + u32(4) + u32(bytesPerPixel) + u32(3) + fourCC + block + block + block +
           std::string(21 * bytesPerPixel, '\0');
}

// A whole chain from a top level, as the builders make it.
std::vector<uint8_t> chainOf(const std::vector<uint8_t>& top, int32_t width, int32_t height, int32_t bytesPerPixel,
                             int32_t& mipCount)
{
    std::vector<uint8_t> chain;
    mipCount = buildMipChain(top.data(), width, height, bytesPerPixel, chain);
    return chain;
}

const auto red = [](int32_t, int32_t) { return std::vector<uint8_t>{255, 0, 0, 255}; };
}

// One block each, compared byte for byte with the block worked out by hand.
TEST(CtxCompressorTest, HandMadeBlocks)
{
    const auto grey = [](int32_t, int32_t) { return std::vector<uint8_t>{128, 128, 128, 255}; };
    const auto oneRed = [](int32_t x, int32_t y) {
        return x == 0 && y == 0 ? std::vector<uint8_t>{255, 0, 0} : std::vector<uint8_t>{0, 0, 255};
    };
    const auto checkerAlpha = [](int32_t x, int32_t y) {
        return std::vector<uint8_t>{255, 255, 255, static_cast<uint8_t>((x + y) % 2 ? 255 : 0)};
    };
    const struct
    {
        const char* label;
        std::vector<uint8_t> pixels;
        int32_t width, height, bytesPerPixel, quality;
        const char* block;
    } cases[] = {
        // Single colour from the tables: 128 is (16, 16) at 5 bits and (32, 32) at 6; all indices 0.
        {"opaque grey", level(4, 4, 3, grey), 4, 4, 3, 1, "10 84 10 84 00 00 00 00"},
        // Red 0xF800 and blue 0x001F, already c0 > c1; the red texel (position 0) takes index 0,
        // the blue ones index 1: 0x55555554.
        {"one red, quality 0", level(4, 4, 3, oneRed), 4, 4, 3, 0, "00 F8 1F 00 54 55 55 55"},
        {"one red, quality 1", level(4, 4, 3, oneRed), 4, 4, 3, 1, "00 F8 1F 00 54 55 55 55"},
        // A 2 x 2 level: texels at positions 0, 1, 4, 5 (index bits 0, 2, 8, 10). Black only at
        // (1, 0); the rest of the block counts as black: 0x55555555 less bits 0, 8 and 10.
        {"2 x 2 level", level(2, 2, 3, [](int32_t x, int32_t y) {
             return x == 1 && y == 0 ? std::vector<uint8_t>{0, 0, 0} : std::vector<uint8_t>{255, 255, 255};
         }), 2, 2, 3, 1, "FF FF 00 00 54 50 55 55"},
        // DXT5 of opaque grey: alpha0 = alpha1 = 255, every alpha index 0; the colour fitted to
        // 128 + 4, 2, 4 packed: 0x8410.
        {"DXT5 opaque", level(4, 4, 4, grey), 4, 4, 4, 1, "FF FF 00 00 00 00 00 00 10 84 10 84 00 00 00 00"},
        // Alphas 0 and 255 only: the endpoints 0 and 255, index 1 where x + y is odd (positions
        // 1, 3, 4, 6, 9, 11, 12, 14 at 3 bits each: 0x41208041208).
        {"DXT5 alpha 0 and 255", level(4, 4, 4, checkerAlpha), 4, 4, 4, 1,
         "00 FF 08 12 04 08 12 04 FF FF FF FF 00 00 00 00"},
        // Rows of blocks start at the bottom row: the red half comes first.
        {"bottom row first", level(4, 8, 3, [](int32_t, int32_t y) {
             return y < 4 ? std::vector<uint8_t>{255, 0, 0} : std::vector<uint8_t>{0, 0, 255};
         }), 4, 8, 3, 1, "00 F8 00 F8 00 00 00 00 1F 00 1F 00 00 00 00 00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexBytes(compress(c.pixels, c.width, c.height, c.bytesPerPixel, c.quality)), c.block) << c.label;
}

// Decoding what was compressed: a uniform colour comes back within one 5:6:5 step, the greys of
// the tables exactly, alphas 0 and 255 exactly; a smooth image stays within the DXT error at every
// quality level.
TEST(CtxCompressorTest, DecodeRoundTrip)
{
    for (const std::vector<uint8_t>& colour :
         {std::vector<uint8_t>{200, 100, 50}, std::vector<uint8_t>{128, 128, 128}, std::vector<uint8_t>{7, 250, 3}})
    {
        const std::vector<uint8_t> top = level(8, 8, 3, [&](int32_t, int32_t) { return colour; });
        int32_t mipCount = 0;
        const std::vector<uint8_t> chain = chainOf(top, 8, 8, 3, mipCount);
        const std::string file = encodeCtx(chain.data(), 8, 8, 3, mipCount, 1);
        TextureCtx ctx;
        ASSERT_TRUE(ctx.decode(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
        for (size_t i = 0; i < ctx.pixels.size(); i += 3)
        {
            EXPECT_NEAR(ctx.pixels[i], colour[0], 7) << i;
            EXPECT_NEAR(ctx.pixels[i + 1], colour[1], 3) << i;
            EXPECT_NEAR(ctx.pixels[i + 2], colour[2], 7) << i;
            if (colour[0] == 128)
            {
                EXPECT_EQ(ctx.pixels[i], 128);
            }
        }
    }

    const std::vector<uint8_t> alphas = level(4, 4, 4, [](int32_t x, int32_t y) {
        return std::vector<uint8_t>{10, 20, 30, static_cast<uint8_t>((x * y) % 3 ? 255 : 0)};
    });
    std::string file = u32(4) + u32(4) + u32(4) + u32(3) + "DXT5";
    for (int levels = 0; levels < 3; ++levels)
        file += compress(alphas, 4, 4, 4, 1);
    file += std::string(84, '\0');
    TextureCtx ctx;
    ASSERT_TRUE(ctx.decode(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(ctx.pixels[i * 4 + 3], alphas[i * 4 + 3]) << i;

    // A smooth 16 x 16 image: the colour a ramp across, the alpha a ramp up.
    const std::vector<uint8_t> smooth = level(16, 16, 4, [](int32_t x, int32_t y) {
        return std::vector<uint8_t>{static_cast<uint8_t>(x * 12), static_cast<uint8_t>(200 - x * 9),
                                    static_cast<uint8_t>(60 + x * 3), static_cast<uint8_t>(255 - y * 8)};
    });
    int32_t mipCount = 0;
    const std::vector<uint8_t> chain = chainOf(smooth, 16, 16, 4, mipCount);
    for (int32_t quality = 0; quality <= 2; ++quality)
    {
        const std::string compressed = encodeCtx(chain.data(), 16, 16, 4, mipCount, quality);
        TextureCtx decoded;
        ASSERT_TRUE(decoded.decode(reinterpret_cast<const uint8_t*>(compressed.data()), compressed.size()));
        for (size_t i = 0; i < smooth.size(); ++i)
            // Within a block the colours lie on a line of at most 36 steps, which the palette
            // splits in thirds (6 from a texel at worst); 5:6:5 adds up to 4 more, the endpoints'
            // rounding 2. The alphas span 24 in fifths.
            EXPECT_NEAR(decoded.pixels[i], smooth[i], 12) << "quality " << quality << " byte " << i;
    }
}

// Hand-made blocks of the three formats: DXT1 with c0 <= c1 has three colours and transparent
// black, DXT3 alphas are nibbles times 17, DXT5 with alpha0 > alpha1 has eight alphas in sevenths.
TEST(CtxDecoderTest, HandMadeBlocks)
{
    // Indices 0, 1, 2, 3 along the first row.
    const std::string colourBlock = std::string("\x1F\x00\x00\xF8\xE4\x00\x00\x00", 8);
    const std::string white = std::string("\xFF\xFF\x00\x00\x00\x00\x00\x00", 8);
    const struct
    {
        const char* label;
        std::string file;
        std::vector<uint8_t> firstRow; // four pixels of the decoded size
    } cases[] = {
        {"DXT1 three colours", fourByFour("DXT1", 3, colourBlock),
         {0, 0, 248, 248, 0, 0, 124, 0, 124, 0, 0, 0}},
        // alpha0 255, alpha1 0: 255, 0, then (6 x 255 + 3) / 7 = 219, ..., (255 + 3) / 7 = 36.
        {"DXT5 eight alphas", fourByFour("DXT5", 4, std::string("\xFF\x00\x88\x0E\x00\x00\x00\x00", 8) + white),
         {248, 252, 248, 255, 248, 252, 248, 0, 248, 252, 248, 219, 248, 252, 248, 36}},
        // Nibbles F, 8, 0, 1.
        {"DXT3 nibbles", fourByFour("DXT3", 4, std::string("\x8F\x10\x00\x00\x00\x00\x00\x00", 8) + white),
         {248, 252, 248, 255, 248, 252, 248, 136, 248, 252, 248, 0, 248, 252, 248, 17}},
    };
    for (const auto& c : cases)
    {
        TextureCtx ctx;
        ASSERT_TRUE(ctx.decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size())) << c.label;
        // Three levels: 16 + 4 + 1 pixels.
        const size_t pixelSize = c.firstRow.size() / 4;
        ASSERT_EQ(ctx.pixels.size(), 21 * pixelSize) << c.label;
        EXPECT_EQ(std::vector<uint8_t>(ctx.pixels.begin(), ctx.pixels.begin() + static_cast<long>(c.firstRow.size())),
                  c.firstRow)
            << c.label;
    }
}

// The size rule: header, blocks of the full chain (at least one block a level), and the raw tail
// of a square texture; a size that is not a power of two is refused.
TEST(CtxCompressorTest, FileSizes)
{
    const struct
    {
        int32_t width, height, bytesPerPixel;
        const char* fourCC;
        int32_t mipCount;
        size_t size; // worked out by hand
    } cases[] = {
        // 2048 + 512 + 128 + 32 + 8 + 8 + 8 blocks' bytes, then 21 pixels of 3 bytes.
        {64, 64, 3, "DXT1", 7, 20 + 2744 + 63},
        // 1024 + 256 + 64 + 16 + 16 + 16, then 21 pixels of 4 bytes.
        {32, 32, 4, "DXT5", 6, 20 + 1392 + 84},
        // 2048 + 512 + 128 + 32 + 16 + 16 + 16, no tail.
        {64, 32, 4, "DXT5", 7, 20 + 2768},
        // 8 + 8: a 2 x 2 texture's tail is its last two levels.
        {2, 2, 3, "DXT1", 2, 20 + 16 + 15},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> top(static_cast<size_t>(c.width * c.height * c.bytesPerPixel), 90);
        int32_t mipCount = 0;
        const std::vector<uint8_t> chain = chainOf(top, c.width, c.height, c.bytesPerPixel, mipCount);
        ASSERT_EQ(mipCount, c.mipCount) << c.width << " x " << c.height;
        const std::string file = encodeCtx(chain.data(), c.width, c.height, c.bytesPerPixel, mipCount, 1);
        EXPECT_EQ(file.size(), c.size) << c.width << " x " << c.height;
        EXPECT_EQ(file.substr(0, 20), u32(c.height) + u32(c.width) + u32(c.bytesPerPixel) + u32(c.mipCount) + c.fourCC);
        CtxHeader header;
        header.read(reinterpret_cast<const uint8_t*>(file.data()), file.size());
        EXPECT_TRUE(header.fits(file.size()));
    }
    std::vector<uint8_t> top(48 * 48 * 3, 90);
    EXPECT_TRUE(encodeCtx(top.data(), 48, 48, 3, 1, 1).empty());
}

namespace
{
class CtxBuildTest : public RendererFixture
{
protected:
    // A .tga of the asset folder from RGB(A) pixels.
    void writeTexture(const std::string& name, int32_t width, int32_t height, int32_t bytesPerPixel)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * bytesPerPixel));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 7);
        writeAsset(name, encodeTga(height, bytesPerPixel, pixels.data(), width));
    }
    std::string assetPath(const std::string& name) const { return root.path() + "/Game/Assets/" + name; }
    std::string asset(const std::string& name) const { return root.read("Game/Assets/" + name); }
};
}

// buildCtxs compresses every .tga of the asset folder beside it: a 32 x 32 RGBA source gives a
// DXT5 file of 6 levels and 1,496 bytes, a 64 x 32 one no tail; a size that is not a power of two
// is reported. Run again, it builds nothing; a file cut short is built again; the loader uploads
// what it built.
TEST_F(CtxBuildTest, BuildCtxsBuildsOnceBesideTheSource)
{
    startRenderer();
    writeTexture("Textures/square.tga", 32, 32, 4);
    writeTexture("Textures/Sub/wide.tga", 64, 32, 4);
    writeTexture("Textures/odd.tga", 96, 96, 3);
    {
        CapturedLog log;
        commands.executeLocal("buildCtxs", false);
        EXPECT_TRUE(log.contains("Created compressed texture " + assetPath("Textures/square.ctx") + "\n"));
        EXPECT_TRUE(log.contains("Created compressed texture " + assetPath("Textures/Sub/wide.ctx") + "\n"));
        EXPECT_TRUE(log.contains("Failed to compress/save texture " + assetPath("Textures/odd.ctx") + "\n"));
    }
    const std::string square = asset("Textures/square.ctx");
    ASSERT_EQ(square.size(), 1496u);
    EXPECT_EQ(square.substr(0, 20), u32(32) + u32(32) + u32(4) + u32(6) + "DXT5");
    EXPECT_EQ(asset("Textures/Sub/wide.ctx").size(), 2788u);
    EXPECT_FALSE(root.exists("Game/Assets/Textures/odd.ctx"));
    {
        CapturedLog log;
        commands.executeLocal("buildCtxs", false);
        EXPECT_FALSE(log.contains("Created compressed texture"));
    }

    root.write("Game/Assets/Textures/square.ctx", square.substr(0, 1000));
    commands.executeLocal("buildCtxs", false);
    EXPECT_EQ(asset("Textures/square.ctx"), square);
    EXPECT_EQ(testing_support::leftoversBeside(root.path() + "/Game/Assets/Textures/square.ctx"),
              std::vector<std::string>{});

    std::string bytes = square;
    CapturedLog log;
    std::unique_ptr<Resource> texture =
        loadCtxTexture("Textures/square.ctx", bytes.data(), static_cast<int32_t>(bytes.size()), 0);
    EXPECT_GE(dynamic_cast<TextureResource*>(texture.get())->glName, 1024);
    size_t uploads = 0;
    for (const std::string& call : recorder.calls())
        uploads += call.rfind("CompressedTexImage2DARB(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(uploads, 6u);
    EXPECT_TRUE(log.lines().empty());
}

// At start-up the caches of the kind in use are built: ctx while compressed textures are on and
// the driver takes them, rtx otherwise; reloadTextures builds the ctx caches too.
TEST_F(CtxBuildTest, StartUpBuildsTheCacheKindInUse)
{
    writeTexture("Textures/start.tga", 8, 8, 3);
    set("compressedTextures", "0");
    startRenderer();
    EXPECT_TRUE(root.exists("Game/Assets/Textures/start.rtx"));
    EXPECT_FALSE(root.exists("Game/Assets/Textures/start.ctx"));

    commands.executeLocal("reloadTextures", false);
    EXPECT_TRUE(root.exists("Game/Assets/Textures/start.ctx"));

    writeTexture("Textures/later.tga", 8, 8, 3);
    set("compressedTextures", "1");
    graphics->buildMissingTextureCaches();
    EXPECT_TRUE(root.exists("Game/Assets/Textures/later.ctx"));
    EXPECT_FALSE(root.exists("Game/Assets/Textures/later.rtx"));
}

// TextureCtx::read refuses what the writer never makes, with the loader's message; a missing
// file is only false.
TEST_F(CtxBuildTest, ReadRefusesWhatTheWriterNeverMakes)
{
    const std::string block(16, '\0');
    const struct
    {
        const char* label;
        std::string file;
    } cases[] = {
        {"unknown FourCC", fourByFour("DXT2", 4, block)},
        {"DXT5 of 3-byte pixels", fourByFour("DXT5", 3, block)},
        {"DXT1 of 4-byte pixels", fourByFour("DXT1", 4, block.substr(0, 8))},
        {"one byte short", fourByFour("DXT5", 4, block).substr(1)},
        // 12 x 12 at the size rule: 144 + 36 + 16 + 16 block bytes, then 21 pixels.
        {"not a power of two", u32(12) + u32(12) + u32(4) + u32(4) + "DXT5" + std::string(212 + 84, '\0')},
    };
    for (const auto& c : cases)
    {
        writeAsset("Textures/bad.ctx", c.file);
        CapturedLog log;
        TextureCtx ctx;
        EXPECT_FALSE(ctx.read("Textures/bad", DirAssets)) << c.label;
        EXPECT_EQ(log.text(), "Bad ctx file - Textures/bad.ctx\n") << c.label;
    }
    CapturedLog log;
    TextureCtx ctx;
    EXPECT_FALSE(ctx.read("Textures/none.ctx", DirAssets));
    EXPECT_TRUE(log.lines().empty());
}

// A .ctx shipped without its .tga: buildRtxs makes the .rtx from its decoded top level in the
// per-user asset folder (never from a .ctx whose .tga stands beside it), and buildTgas writes the
// .tga back.
TEST_F(CtxBuildTest, RtxAndTgaFilesFromACtx)
{
    startRenderer();
    const std::vector<uint8_t> top = level(4, 4, 3, red);
    int32_t mipCount = 0;
    const std::vector<uint8_t> chain = chainOf(top, 4, 4, 3, mipCount);
    writeAsset("Textures/shipped.ctx", encodeCtx(chain.data(), 4, 4, 3, mipCount, 1));
    writeTexture("Textures/both.tga", 4, 4, 3);
    commands.executeLocal("buildCtxs", false);
    {
        CapturedLog log;
        commands.executeLocal("buildRtxs", false);
        EXPECT_TRUE(log.contains("Created compressed texture " + root.path() +
                                 "/Local/TolvEnvoy/Assets/Textures/shipped.rtx\n"));
    }
    // Red decodes to 248, 0, 0; the chain of a uniform level keeps it.
    const std::string rtx = root.read("Local/TolvEnvoy/Assets/Textures/shipped.rtx");
    ASSERT_EQ(rtx.size(), rtxFileSize(4, 4, 3));
    EXPECT_EQ(hexBytes(rtx.substr(16, 3)), "F8 00 00");
    EXPECT_FALSE(root.exists("Local/TolvEnvoy/Assets/Textures/both.rtx"));
    EXPECT_TRUE(root.exists("Game/Assets/Textures/both.rtx"));

    CapturedLog log;
    commands.executeLocal("buildTgas", false);
    EXPECT_EQ(log.text(), "Created tga texture Textures/shipped.tga\n");
    const std::string tga = asset("Textures/shipped.tga");
    ASSERT_EQ(tga.size(), 18u + 48u);
    EXPECT_EQ(hexBytes(tga.substr(18, 3)), "00 00 F8");
}

// The console's tables: 256 pairs at 5 bits, then 256 at 6; a grey of 128 is (16, 16) and
// (32, 32), 0 is (0, 0).
TEST_F(CtxBuildTest, SingleColorTablesArePrinted)
{
    CapturedLog log;
    commands.executeLocal("generateCompressionSingleColorTables", false);
    const std::vector<CapturedLog::Line>& lines = log.lines();
    ASSERT_EQ(lines.size(), 514u);
    EXPECT_EQ(lines[0].text, "5 bit table\n");
    EXPECT_EQ(lines[1].text, "\t0, 0,\n");
    EXPECT_EQ(lines[1 + 128].text, "\t16, 16,\n");
    EXPECT_EQ(lines[257].text, "6 bit table\n");
    EXPECT_EQ(lines[258 + 128].text, "\t32, 32,\n");
}

// The start-up check made before the window opens: what it found is built once the driver takes
// compressed textures, and the next build checks anew; a driver without them gets the rtx caches,
// checked at the build.
TEST_F(CtxBuildTest, CheckMadeAheadIsBuiltOnceAndOnlyForCompressedTextures)
{
    startRenderer();
    writeTexture("Textures/early.tga", 8, 8, 3);
    graphics->checkCtxCachesAhead();
    writeTexture("Textures/late.tga", 8, 8, 3);
    graphics->buildMissingTextureCaches();
    EXPECT_TRUE(root.exists("Game/Assets/Textures/early.ctx"));
    EXPECT_FALSE(root.exists("Game/Assets/Textures/late.ctx"));
    graphics->buildMissingTextureCaches();
    EXPECT_TRUE(root.exists("Game/Assets/Textures/late.ctx"));

    writeTexture("Textures/plain.tga", 8, 8, 3);
    graphics->checkCtxCachesAhead();
    const auto upload = g_gl.CompressedTexImage2DARB;
    g_gl.CompressedTexImage2DARB = nullptr;
    graphics->buildMissingTextureCaches();
    g_gl.CompressedTexImage2DARB = upload;
    EXPECT_TRUE(root.exists("Game/Assets/Textures/plain.rtx"));
    EXPECT_FALSE(root.exists("Game/Assets/Textures/plain.ctx"));
}
