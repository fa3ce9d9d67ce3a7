// Texture files: the TGA reader and its checks, the rtx cache (mip chain, size rule, builder) and
// the ctx loader, asserted on the uploads the GL recorder sees.
#include "graphics/render/TextureResource.h"

#include "graphics/render/Shader.h"
#include "graphics/render/TextureRtx.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testing_support::glCall;

namespace
{
// A TGA file: header, ID field, then the pixel bytes as given (B, G, R (, A), rows in file order).
std::string tgaFile(int width, int height, int bits, const std::string& pixels, const std::string& id = "",
                    bool topRowFirst = false, uint8_t imageType = 2, uint8_t colorMapType = 0)
{
    std::string bytes(18, '\0');
    bytes[0] = static_cast<char>(id.size());
    bytes[1] = static_cast<char>(colorMapType);
    bytes[2] = static_cast<char>(imageType);
    bytes[12] = static_cast<char>(width & 0xFF);
    bytes[13] = static_cast<char>(width >> 8);
    bytes[14] = static_cast<char>(height & 0xFF);
    bytes[15] = static_cast<char>(height >> 8);
    bytes[16] = static_cast<char>(bits);
    bytes[17] = static_cast<char>(topRowFirst ? 0x20 : 0);
    return bytes + id + pixels;
}

std::string textureLoadBytesOf(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out += static_cast<char>(value);
    return out;
}

std::string textureLoadU32(uint32_t value)
{
    return textureLoadBytesOf({static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                    static_cast<int>((value >> 16) & 0xFF), static_cast<int>(value >> 24)});
}

// A ctx file with a given header and a body of zeros.
std::string ctxFile(uint32_t width, uint32_t height, uint32_t bytesPerPixel, uint32_t mipCount, const char* fourCC,
                    size_t bodySize)
{
    return textureLoadU32(height) + textureLoadU32(width) + textureLoadU32(bytesPerPixel) + textureLoadU32(mipCount) + std::string(fourCC, 4) +
           std::string(bodySize, '\0');
}

TextureResource* asTexture(const std::unique_ptr<Resource>& resource)
{
    return dynamic_cast<TextureResource*>(resource.get());
}

size_t countPrefix(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

class TextureLoadTest : public RendererFixture
{
protected:
    TextureLoadTest()
    {
        startRenderer();
        // What the set-up requested (a built-in shader without its texture) loads out of the way.
        CapturedLog quiet;
        loadAll();
        recorder.clear();
    }

    std::unique_ptr<Resource> load(std::unique_ptr<Resource> (*loader)(const std::string&, char*, int32_t, int32_t),
                                   const std::string& name, std::string bytes, int32_t kind = 0)
    {
        // As the resource manager does, an empty file comes without a buffer.
        kept = std::move(bytes);
        return loader(name, kept.empty() ? nullptr : kept.data(), static_cast<int32_t>(kept.size()), kind);
    }
    std::string kept; // the loader's buffer, alive as long as a pending texture points into it
};
}

// Rows come out bottom first in R, G, B (, A) whatever the file's row order or ID field.
TEST_F(TextureLoadTest, TgaFilesLoadBottomRowFirstInRgbOrder)
{
    const std::string bottom24 = textureLoadBytesOf({1, 2, 3, 4, 5, 6});
    const std::string top24 = textureLoadBytesOf({7, 8, 9, 10, 11, 12});
    const std::string bottom32 = textureLoadBytesOf({1, 2, 3, 200, 4, 5, 6, 100});
    const std::string top32 = textureLoadBytesOf({7, 8, 9, 50, 10, 11, 12, 0});
    const std::string rgb = textureLoadBytesOf({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10});
    const std::string rgba = textureLoadBytesOf({3, 2, 1, 200, 6, 5, 4, 100, 9, 8, 7, 50, 12, 11, 10, 0});
    const struct
    {
        const char* label;
        std::string file;
        std::string expected;
        GLenum format;
    } cases[] = {
        {"24 bits", tgaFile(2, 2, 24, bottom24 + top24), rgb, GL_RGB},
        {"32 bits", tgaFile(2, 2, 32, bottom32 + top32), rgba, GL_RGBA},
        {"with an ID field", tgaFile(2, 2, 24, bottom24 + top24, "made by hand"), rgb, GL_RGB},
        {"top row first", tgaFile(2, 2, 32, top32 + bottom32, "", true), rgba, GL_RGBA},
    };
    for (const auto& c : cases)
    {
        recorder.clear();
        const std::unique_ptr<Resource> resource = load(&loadTgaTexture, "a.tga", c.file);
        const TextureResource* texture = asTexture(resource);
        ASSERT_NE(texture, nullptr) << c.label;
        EXPECT_GE(texture->glName, 1024) << c.label;
        EXPECT_EQ(texture->glFormat, c.format) << c.label;
        const std::vector<uint8_t> uploaded = recorder.lastUpload();
        EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), c.expected) << c.label;
        // A .tga is one level, filtered linearly.
        EXPECT_EQ(countPrefix(recorder.calls(), "TexImage2D("), 1u) << c.label;
        EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER), GL_LINEAR)),
                  1u)
            << c.label;
    }
    EXPECT_TRUE(recorder.unlockedCalls().empty());
}

// A refused .tga logs each failed check at error level and becomes the red-cross placeholder.
TEST_F(TextureLoadTest, RefusedTgaFilesBecomeThePlaceholder)
{
    const std::string pixels(12, '\x7f');
    const struct
    {
        const char* label;
        std::string file;
        std::vector<std::string> messages;
    } cases[] = {
        {"run-length with a colour map", tgaFile(2, 2, 24, pixels, "", false, 10, 1),
         {"Incorrect image type in file b.tga\n", "Incorrect color map type in file b.tga\n"}},
        {"16 bits", tgaFile(2, 2, 16, pixels), {"Incorrect pixel size in file b.tga\n"}},
        {"one byte short", tgaFile(2, 2, 24, pixels.substr(1)), {"Not enough pixel data in file b.tga\n"}},
        {"short behind its ID field", tgaFile(2, 2, 24, pixels.substr(2), "id"), {"Not enough pixel data in file b.tga\n"}},
        {"no pixels at all", tgaFile(0, 2, 24, ""), {"Not enough pixel data in file b.tga\n"}},
        {"an empty file", "", {"Incorrect image type in file b.tga\n", "Incorrect pixel size in file b.tga\n"}},
    };
    for (const auto& c : cases)
    {
        CapturedLog log;
        const std::unique_ptr<Resource> resource = load(&loadTgaTexture, "b.tga", c.file);
        const TextureResource* texture = asTexture(resource);
        ASSERT_NE(texture, nullptr) << c.label;
        EXPECT_EQ(texture->width, 16) << c.label;
        EXPECT_GE(texture->glName, 1024) << c.label;
        ASSERT_EQ(log.lines().size(), c.messages.size()) << c.label;
        for (size_t i = 0; i < c.messages.size(); ++i)
        {
            EXPECT_EQ(log.lines()[i].text, c.messages[i]) << c.label;
            EXPECT_EQ(log.lines()[i].level, LogError) << c.label;
        }
    }
}

// Mip levels by the 1-2-2-1 filter, the taps outside a level left out with their weights (worked
// out by hand): a 2 x 2 level of 0, 0, 0, 255 gives 4 x 255 x 4 / 16 = 63; a 4 x 1 row of
// 0, 0, 0, 255 gives (0, 2 x 255 x 2 / 10 = 102), then 102 x 2 x 2 / 8 = 51.
TEST(MipChainTest, FilterAndLevelSizes)
{
    std::vector<uint8_t> chain;
    const uint8_t square[4] = {0, 0, 0, 255};
    EXPECT_EQ(buildMipChain(square, 2, 2, 1, chain), 2);
    EXPECT_EQ(chain, (std::vector<uint8_t>{0, 0, 0, 255, 63}));
    const uint8_t row[4] = {0, 0, 0, 255};
    EXPECT_EQ(buildMipChain(row, 4, 1, 1, chain), 3);
    EXPECT_EQ(chain, (std::vector<uint8_t>{0, 0, 0, 255, 0, 102, 51}));
    // 4 x 1 at 24 bits: levels 4 x 1, 2 x 1, 1 x 1, so 16 + 12 + 6 + 3 bytes.
    EXPECT_EQ(rtxFileSize(4, 1, 3), 37u);
    EXPECT_EQ(mipLevelCount(256, 256), 9);
    EXPECT_EQ(mipLevelCount(16, 8), 5);
    // Header values far beyond any file do not overflow the rule.
    EXPECT_GT(rtxFileSize(0xFFFF, 0xFFFF, 0x7FFFFFFF), uint64_t{1} << 32);
}

// An .rtx loads all its levels; any file that is not exactly its size rule (or whose header no
// upload could honour) logs "Bad rtx file" and is never drawn: the texture comes from its .tga, or
// is the placeholder when there is none.
TEST_F(TextureLoadTest, RtxFilesAndTheirSizeRule)
{
    std::vector<uint8_t> chain;
    const uint8_t top[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const int32_t levels = buildMipChain(top, 4, 1, 3, chain);
    const std::string good = encodeRtx(4, 1, 3, levels, chain);
    ASSERT_EQ(good.size(), 37u);
    {
        CapturedLog log;
        const std::unique_ptr<Resource> resource = load(&loadRtxTexture, "t.rtx", good);
        EXPECT_GE(asTexture(resource)->glName, 1024);
        EXPECT_EQ(countPrefix(recorder.calls(), "TexImage2D("), 3u);
        // filteringQuality 1 for a chain.
        EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER),
                                        GL_LINEAR_MIPMAP_NEAREST)),
                  1u);
        EXPECT_TRUE(log.lines().empty());
    }
    const std::vector<uint8_t> noChain(chain.size(), 0);
    const struct
    {
        const char* label;
        std::string file;
    } bad[] = {
        {"one byte longer", good + "x"},
        {"one byte shorter", good.substr(0, 36)},
        {"no header", good.substr(0, 10)},
        {"one byte a pixel", encodeRtx(4, 1, 1, 3, std::vector<uint8_t>(7, 0))},
        {"more levels than the chain", encodeRtx(4, 1, 3, 4, chain)},
        {"no levels", encodeRtx(4, 1, 3, 0, chain)},
    };
    const std::string source = textureLoadBytesOf({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10});
    writeAsset("Textures/t.tga", tgaFile(4, 1, 24, source));
    for (const auto& c : bad)
    {
        recorder.clear();
        CapturedLog log;
        const std::unique_ptr<Resource> resource = load(&loadRtxTexture, "Textures/t.rtx", c.file);
        const TextureResource* texture = asTexture(resource);
        EXPECT_GE(texture->glName, 1024) << c.label;
        EXPECT_EQ(texture->width, 4) << c.label;
        EXPECT_EQ(log.text(), "Bad rtx file - Textures/t.rtx\n") << c.label;
        // The .tga's one level, in RGB order.
        EXPECT_EQ(countPrefix(recorder.calls(), "TexImage2D("), 1u) << c.label;
        const std::vector<uint8_t> uploaded = recorder.lastUpload();
        EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), textureLoadBytesOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}))
            << c.label;
    }
    CapturedLog log;
    const std::unique_ptr<Resource> alone = load(&loadRtxTexture, "Textures/alone.rtx", good + "x");
    EXPECT_EQ(asTexture(alone)->width, 16) << "the placeholder";
    EXPECT_GE(asTexture(alone)->glName, 1024);
    EXPECT_EQ(log.text(), "Bad rtx file - Textures/alone.rtx\nCouldn't find Textures/alone.tga\n");
}

// A cache cut at any byte (a start killed while it was written, before caches were replaced
// safely) is drawn from its .tga, and the next build makes it whole again although it is newer
// than its source.
TEST_F(TextureLoadTest, ACacheCutAtAnyByteIsBypassedAndRebuilt)
{
    const std::string pixels = textureLoadBytesOf({3, 2, 1, 255, 6, 5, 4, 128, 9, 8, 7, 0, 12, 11, 10, 64,
                                        30, 20, 10, 255, 60, 50, 40, 255, 90, 80, 70, 255, 120, 110, 100, 255});
    writeAsset("Textures/cut.tga", tgaFile(4, 2, 32, pixels));
    commands.executeLocal("buildRtxs", false);
    const std::string whole = root.read("Game/Assets/Textures/cut.rtx");
    // Levels 4 x 2, 2 x 1 and 1 x 1 at 4 bytes a pixel.
    ASSERT_EQ(whole.size(), 16u + 32u + 8u + 4u);
    std::string swapped = pixels;
    for (size_t i = 0; i < swapped.size(); i += 4)
        std::swap(swapped[i], swapped[i + 2]);
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        const std::string cut = whole.substr(0, length);
        {
            recorder.clear();
            CapturedLog log;
            const std::unique_ptr<Resource> resource = load(&loadRtxTexture, "Textures/cut.rtx", cut);
            EXPECT_EQ(asTexture(resource)->height, 2);
            EXPECT_EQ(asTexture(resource)->glFormat, GLenum(GL_RGBA));
            const std::vector<uint8_t> uploaded = recorder.lastUpload();
            EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), swapped);
            EXPECT_EQ(log.text(), "Bad rtx file - Textures/cut.rtx\n");
        }
        root.write("Game/Assets/Textures/cut.rtx", cut);
        CapturedLog log;
        commands.executeLocal("buildRtxs", false);
        EXPECT_TRUE(log.contains("Created compressed texture"));
        EXPECT_TRUE(root.read("Game/Assets/Textures/cut.rtx") == whole);
    }
    EXPECT_EQ(testing_support::leftoversBeside(root.path() + "/Game/Assets/Textures/cut.rtx"),
              std::vector<std::string>{});
}

// The three smallest levels of a square cached texture are kept as RGBA; the top level never.
TEST_F(TextureLoadTest, SmallLevelsOfSquareCacheFiles)
{
    auto rtx = [](int32_t width, int32_t height) {
        std::vector<uint8_t> top(static_cast<size_t>(width * height * 3), 200);
        std::vector<uint8_t> chain;
        const int32_t levels = buildMipChain(top.data(), width, height, 3, chain);
        return encodeRtx(width, height, 3, levels, chain);
    };
    const struct
    {
        const char* label;
        bool ctx;
        std::string file;
        bool level4, level2, level1;
    } cases[] = {
        {"64 x 64 rtx", false, rtx(64, 64), true, true, true},
        {"64 x 32 rtx", false, rtx(64, 32), false, false, false},
        {"4 x 4 rtx", false, rtx(4, 4), false, true, true},
        // 4 x 4 DXT1 at 3 bytes a pixel: three 8-byte levels, then 21 raw pixels.
        {"4 x 4 ctx", true, ctxFile(4, 4, 3, 3, "DXT1", 24 + 63), true, true, true},
    };
    for (const auto& c : cases)
    {
        const std::unique_ptr<Resource> resource =
            load(c.ctx ? &loadCtxTexture : &loadRtxTexture, c.ctx ? "s.ctx" : "s.rtx", c.file);
        const TextureResource* texture = asTexture(resource);
        EXPECT_EQ(texture->level4x4 != nullptr, c.level4) << c.label;
        EXPECT_EQ(texture->level2x2 != nullptr, c.level2) << c.label;
        EXPECT_EQ(texture->level1x1 != nullptr, c.level1) << c.label;
        if (texture->level1x1 && !c.ctx)
        {
            EXPECT_EQ(texture->level1x1[0], 200) << c.label;
            EXPECT_EQ(texture->level1x1[3], 255) << c.label;
        }
    }
}

// A ctx file uploads each level compressed, a block always covering 4 x 4 pixels; its size rule
// takes the block size from its FourCC, and an unknown FourCC is refused.
TEST_F(TextureLoadTest, CtxFilesUploadCompressedLevels)
{
    const std::unique_ptr<Resource> dxt1 = load(&loadCtxTexture, "c.ctx", ctxFile(16, 8, 3, 5, "DXT1", 104));
    EXPECT_GE(asTexture(dxt1)->glName, 1024);
    std::vector<std::string> sizes;
    for (const std::string& call : recorder.calls())
        if (call.rfind("CompressedTexImage2DARB(", 0) == 0)
            sizes.push_back(call);
    const GLenum format = GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    ASSERT_EQ(sizes.size(), 5u);
    const int expected[5][3] = {{16, 8, 64}, {8, 4, 16}, {4, 2, 8}, {2, 1, 8}, {1, 1, 8}};
    for (int level = 0; level < 5; ++level)
        EXPECT_EQ(sizes[static_cast<size_t>(level)],
                  glCall("CompressedTexImage2DARB", GLenum(GL_TEXTURE_2D), level, format, expected[level][0],
                         expected[level][1], 0, expected[level][2], static_cast<const void*>(&format)))
            << level;

    // DXT5 blocks are twice as large, whatever the source's pixel size says.
    recorder.clear();
    const std::unique_ptr<Resource> dxt5 = load(&loadCtxTexture, "d.ctx", ctxFile(16, 8, 3, 5, "DXT5", 208));
    EXPECT_EQ(asTexture(dxt5)->glFormat, GLenum(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT));
    EXPECT_EQ(countPrefix(recorder.calls(), "CompressedTexImage2DARB("), 5u);

    // A refused file is drawn from its .tga. A header whose levels no 32-bit count holds is
    // refused as well (65535 x 65344 at 4 bytes a pixel: 2^34 bytes in its top level).
    writeAsset("e.tga", tgaFile(1, 1, 24, textureLoadBytesOf({0, 0, 255})));
    for (const std::string& file : {ctxFile(16, 8, 3, 5, "ABCD", 104), ctxFile(16, 8, 3, 5, "DXT1", 105),
                                    ctxFile(16, 8, 2, 5, "DXT1", 104), ctxFile(65535, 65344, 4, 1, "DXT5", 0)})
    {
        CapturedLog log;
        recorder.clear();
        const std::unique_ptr<Resource> refused = load(&loadCtxTexture, "e.ctx", file);
        EXPECT_EQ(asTexture(refused)->width, 1);
        EXPECT_EQ(log.text(), "Bad ctx file - e.ctx\n");
        EXPECT_EQ(countPrefix(recorder.calls(), "CompressedTexImage2DARB("), 0u);
        EXPECT_EQ(recorder.lastUpload(), (std::vector<uint8_t>{255, 0, 0}));
    }
    EXPECT_EQ(compressedLevelSize(65535, 65344, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT), int64_t{65535} * 65344);
}

// With postponed uploads the loader makes no GL call; the first use on the main thread uploads
// and frees the kept file.
TEST_F(TextureLoadTest, PostponedUploadHappensAtFirstUse)
{
    set("r_postponeTextureUpload", "1");
    writeAsset("Textures/p.tga", tgaFile(2, 1, 24, textureLoadBytesOf({1, 2, 3, 4, 5, 6})));
    ResourceHandle handle;
    g_resourceSystem->request("Textures/p.rtx", handle, 0);
    recorder.clear();
    loadAll();
    EXPECT_TRUE(recorder.calls().empty());
    auto* texture = dynamic_cast<TextureResource*>(g_resourceSystem->getResource(handle));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->glName, -1);
    ASSERT_NE(texture->pendingPixels, nullptr);

    graphics->acquireGLContext();
    graphics->bindShaderTexture(handle);
    graphics->releaseGLContext();
    EXPECT_GE(texture->glName, 1024);
    EXPECT_EQ(texture->pendingPixels, nullptr);
    EXPECT_EQ(texture->data, nullptr);
    const std::vector<uint8_t> uploaded = recorder.lastUpload();
    EXPECT_EQ(std::string(uploaded.begin(), uploaded.end()), textureLoadBytesOf({3, 2, 1, 6, 5, 4}));
    EXPECT_TRUE(recorder.unlockedCalls().empty());
}

// A cache file that is missing falls back to its .tga; a missing .tga gives "Couldn't find" and
// the placeholder.
TEST_F(TextureLoadTest, MissingFilesFallBack)
{
    writeAsset("Textures/here.tga", tgaFile(1, 1, 24, textureLoadBytesOf({0, 0, 255})));
    ResourceHandle here;
    ResourceHandle gone;
    CapturedLog log;
    g_resourceSystem->request("Textures/here.rtx", here, 0);
    g_resourceSystem->request("Textures/gone.rtx", gone, 0);
    loadAll();
    EXPECT_EQ(log.text(), "Couldn't find Textures/gone.rtx\n");
    EXPECT_EQ(dynamic_cast<TextureResource*>(g_resourceSystem->getResource(here))->width, 1);
    EXPECT_EQ(dynamic_cast<TextureResource*>(g_resourceSystem->getResource(gone))->width, 16);
}

// buildRtxs writes an .rtx beside every .tga of the asset folder and names it; run again it finds
// every cache newer than its source and builds nothing. A .tga that cannot be read is reported.
TEST_F(TextureLoadTest, BuildRtxsBuildsOnce)
{
    writeAsset("Textures/row.tga", tgaFile(4, 1, 24, std::string(12, '\x40')));
    writeAsset("Textures/Sub/alpha.tga", tgaFile(2, 2, 32, std::string(16, '\x20')));
    writeAsset("Textures/Sub/broken.tga", tgaFile(2, 2, 24, "short"));
    const std::string folder = root.path() + "/Game/Assets/Textures";
    {
        CapturedLog log;
        commands.executeLocal("buildRtxs", false);
        EXPECT_TRUE(log.contains("Created compressed texture " + folder + "/row\n"));
        EXPECT_TRUE(log.contains("Created compressed texture " + folder + "/Sub/alpha\n"));
        EXPECT_TRUE(log.contains("Failed to compress/save texture " + folder + "/Sub/broken\n"));
    }
    EXPECT_EQ(root.read("Game/Assets/Textures/row.rtx").size(), 37u);
    EXPECT_EQ(root.read("Game/Assets/Textures/Sub/alpha.rtx").size(), rtxFileSize(2, 2, 4));
    EXPECT_FALSE(root.exists("Game/Assets/Textures/Sub/broken.rtx"));
    {
        CapturedLog log;
        commands.executeLocal("buildRtxs", false);
        EXPECT_FALSE(log.contains("Created compressed texture"));
    }
    // What it built is what the loader reads.
    std::string file = root.read("Game/Assets/Textures/row.rtx");
    CapturedLog log;
    const std::unique_ptr<Resource> resource = load(&loadRtxTexture, "Textures/row.rtx", file);
    EXPECT_GE(asTexture(resource)->glName, 1024);
    EXPECT_TRUE(log.lines().empty());
}

// The statistics count cached textures with their chain (x 1.33) and compressed ones at a quarter
// for 32 bits: a 1024 x 1024 DXT5 texture counts 1,394,606 bytes, its 32-bit .tga 4,194,304.
TEST_F(TextureLoadTest, TextureUsageStatistics)
{
    size_t chainBlocks = 0;
    for (int size = 1024; size >= 1; size /= 2)
        chainBlocks += static_cast<size_t>(std::max(size, 4) * std::max(size, 4));
    writeAsset("Textures/big.ctx", ctxFile(1024, 1024, 4, 11, "DXT5", chainBlocks + 21 * 4));
    writeAsset("Textures/big.tga", tgaFile(1024, 1024, 32, std::string(1024 * 1024 * 4, '\0')));
    ResourceHandle compressed;
    ResourceHandle plain;
    g_resourceSystem->request("Textures/big.ctx", compressed, 0);
    g_resourceSystem->request("Textures/big.tga", plain, 0);
    loadAll();
    set("r_textureUsage", "1");
    set("r_trisRendered", "1");
    graphics->applySettingChanges(); // the frame the textures are used in
    graphics->acquireGLContext();
    graphics->bindShaderTexture(plain);
    graphics->releaseGLContext();
    CapturedLog log;
    graphics->printTextureStatistics();
    // (1,394,606 + 4,194,304) / 2^20 = 5.33; 4,194,304 / 2^20 = 4.0.
    EXPECT_EQ(log.text(), "Texture usage: 5.3MB in memory, 4.0MB this frame\nTris: 0 - tri passes: 0\n");
}

// The ctx builder's reader stops at the first failed check and names it with its value.
TEST_F(TextureLoadTest, TgaImageReportsItsFirstProblem)
{
    const struct
    {
        std::string file;
        std::string message;
    } cases[] = {
        {tgaFile(2, 2, 24, std::string(12, '\0'), "", false, 10, 1), "incorrect image type 10"},
        {tgaFile(2, 2, 24, std::string(12, '\0'), "", false, 2, 1), "incorrect color map type 1"},
        {tgaFile(2, 2, 8, std::string(4, '\0')), "incorrect pixel size 8"},
        {tgaFile(2, 2, 24, std::string(11, '\0')), "not enough pixel data"},
    };
    for (const auto& c : cases)
    {
        root.write("image.tga", c.file);
        CapturedLog log;
        TgaImage image;
        EXPECT_FALSE(image.load(root.path() + "/image"));
        EXPECT_EQ(log.text(), "Couldn't load tga " + root.path() + "/image.tga, " + c.message + "\n");
    }
    root.write("image.tga", tgaFile(1, 2, 24, textureLoadBytesOf({1, 2, 3, 4, 5, 6}), "", true));
    TgaImage image;
    ASSERT_TRUE(image.load(root.path() + "/image.tga"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.pixels()), 6), textureLoadBytesOf({4, 5, 6, 1, 2, 3}));
}

// Decoded pixels become an .rtx through the file system: red and blue swapped back, the chain
// built from the top level.
TEST_F(TextureLoadTest, TextureRtxWritesThroughTheFileSystem)
{
    uint8_t top[12] = {30, 20, 10, 30, 20, 10, 30, 20, 10, 30, 20, 10};
    TextureRtx texture;
    texture.name = "Textures/decoded";
    texture.width = 2;
    texture.height = 2;
    texture.bytesPerPixel = 3;
    texture.topLevel = top;
    texture.swapRedBlue();
    texture.buildMipChain();
    EXPECT_EQ(texture.mipCount, 2);
    ASSERT_TRUE(texture.write(DirUserAssets, ""));
    const std::string file = root.read("Local/TolvEnvoy/Assets/Textures/decoded.rtx");
    ASSERT_EQ(file.size(), rtxFileSize(2, 2, 3));
    const std::unique_ptr<Resource> resource = load(&loadRtxTexture, "Textures/decoded.rtx", file);
    EXPECT_GE(asTexture(resource)->glName, 1024);
    const std::vector<uint8_t> uploaded = recorder.lastUpload();
    ASSERT_EQ(uploaded.size(), 3u); // the last level: 1 x 1
    EXPECT_EQ(uploaded, (std::vector<uint8_t>{10, 20, 30}));
}

// A texture short of levels must never be sampled through a mipmap filter (GL would draw it white):
// GL is told to sample only the levels given, the upload filters only a chain that reaches 1 x 1
// through the mipmaps, and a mipmapped stage draws the others with GL_LINEAR: a .tga, whose file
// holds one level, and an .rtx whose header holds fewer levels than its size.
TEST_F(TextureLoadTest, TexturesShortOfLevelsAreNeverMipFiltered)
{
    std::vector<uint8_t> chain;
    const uint8_t top[12] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const int32_t levels = buildMipChain(top, 2, 2, 3, chain);
    writeAsset("Textures/chain.rtx", encodeRtx(2, 2, 3, levels, chain));
    writeAsset("Textures/short.rtx", encodeRtx(2, 2, 3, 1, chain));
    writeAsset("Textures/single.tga", tgaFile(2, 2, 24, std::string(12, '\x40')));
    set("filteringQuality", "1");
    const struct
    {
        const char* name;
        GLint maxLevel;
        GLint minification;
    } cases[] = {{"Textures/single.tga", 0, GL_LINEAR},
                 {"Textures/short.rtx", 0, GL_LINEAR},
                 {"Textures/chain.rtx", 1, GL_LINEAR_MIPMAP_NEAREST}};
    for (const auto& c : cases)
    {
        recorder.clear();
        ResourceHandle handle;
        g_resourceSystem->request(c.name, handle, 0);
        loadAll();
        EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MAX_LEVEL),
                                        c.maxLevel)),
                  1u)
            << c.name;
        EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER),
                                        c.minification)),
                  1u)
            << c.name << " at upload";
        Shader shader;
        shader.stages.push_back(std::make_unique<ShaderStage>());
        shader.stages[0]->texture = handle;
        ASSERT_TRUE(shader.useMipMaps);
        graphics->acquireGLContext();
        recorder.clear();
        graphics->beginBatch(&shader);
        graphics->addScreenQuad({0.0f, 0.0f}, {640.0f, 480.0f}, {1.0f, 1.0f, 1.0f}, 1.0f);
        graphics->flushBatch(nullptr, false);
        graphics->releaseGLContext();
        EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER),
                                        c.minification)),
                  1u)
            << c.name << " drawn";
    }
}
