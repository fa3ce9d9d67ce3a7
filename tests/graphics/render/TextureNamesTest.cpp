#include "graphics/render/GraphicsSystem.h"

#include "graphics/render/TextureResource.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

#include <thread>

using testing_support::glCall;

// Names start at 1024; freed names come back last-freed first.
TEST_F(RendererFixture, TextureNamesAreReusedLastFreedFirst)
{
    startRenderer();
    graphics->acquireGLContext();
    EXPECT_EQ(graphics->allocateTextureName(), 1024);
    EXPECT_EQ(graphics->allocateTextureName(), 1025);
    EXPECT_EQ(graphics->allocateTextureName(), 1026);
    graphics->releaseGLContext();
    for (int32_t name : {1024, 1025, 1026})
        graphics->deleteTextureName(name);
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"DeleteTextures(1, [1024])", "DeleteTextures(1, [1025])",
                                                          "DeleteTextures(1, [1026])"}));
    graphics->acquireGLContext();
    EXPECT_EQ(graphics->allocateTextureName(), 1026);
    EXPECT_EQ(graphics->allocateTextureName(), 1025);
    EXPECT_EQ(graphics->allocateTextureName(), 1024);
    EXPECT_EQ(graphics->allocateTextureName(), 1027);
    graphics->releaseGLContext();
    EXPECT_TRUE(recorder.unlockedCalls().empty());
}

// GL binds texture 0 in place of a deleted bound texture; the bind cache follows, so the next
// texture given the same name is bound before its pixels go up.
TEST_F(RendererFixture, DeletingTheBoundTextureEmptiesTheBindCache)
{
    startRenderer();
    graphics->acquireGLContext();
    const int32_t name = graphics->allocateTextureName();
    graphics->bindTexture(name);
    graphics->deleteTextureName(name);
    recorder.clear();
    EXPECT_EQ(graphics->allocateTextureName(), name);
    graphics->bindTexture(name);
    // A texture without a name binds texture 0, never a name GL would make up.
    graphics->bindTexture(-1);
    graphics->releaseGLContext();
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{glCall("BindTexture", GLenum(GL_TEXTURE_2D), GLuint(name)),
                                                          glCall("BindTexture", GLenum(GL_TEXTURE_2D), 0u)}));
}

// Deletions asked for on any thread wait for the main thread's flush, first in, first out; names
// below 1 are ignored.
TEST_F(RendererFixture, QueuedDeletionsWaitForTheFlush)
{
    startRenderer();
    std::thread other([this] {
        graphics->queueTextureDeletion(1100);
        graphics->queueTextureDeletion(0);
        graphics->queueTextureDeletion(-1);
        graphics->queueTextureDeletion(1101);
    });
    other.join();
    EXPECT_TRUE(recorder.calls().empty());
    graphics->flushTextureDeletions();
    EXPECT_EQ(recorder.calls(), (std::vector<std::string>{"DeleteTextures(1, [1100])", "DeleteTextures(1, [1101])"}));
    graphics->flushTextureDeletions();
    EXPECT_EQ(recorder.calls().size(), 2u);
}

// With postponed uploads a destroyed texture keeps its name until the client's flush; then that
// name is the next one handed out.
TEST_F(RendererFixture, PostponedTexturesGiveTheirNameBackAtTheFlush)
{
    startRenderer();
    set("r_postponeTextureUpload", "1");
    std::unique_ptr<Resource> texture = graphics->createMissingTexture("a.tga");
    const int32_t name = static_cast<TextureResource*>(texture.get())->glName;
    texture.reset();
    graphics->acquireGLContext();
    EXPECT_NE(graphics->allocateTextureName(), name);
    graphics->releaseGLContext();
    graphics->flushTextureDeletions();
    graphics->acquireGLContext();
    EXPECT_EQ(graphics->allocateTextureName(), name);
    graphics->releaseGLContext();
}

// A texture that outlives the window gives its name back without calling GL.
TEST_F(RendererFixture, TexturesOutlivingTheWindowMakeNoGLCall)
{
    startRenderer();
    std::unique_ptr<Resource> texture = graphics->createMissingTexture("a.tga");
    graphics->closeWindow();
    recorder.clear();
    texture.reset();
    EXPECT_TRUE(recorder.calls().empty());
}

// The placeholder: 16 x 16 RGB, white with both diagonals red (pixel (i, j) with j = i or j = 16 - i),
// uploaded as one level and filtered linearly.
TEST_F(RendererFixture, MissingTexturePlaceholder)
{
    startRenderer();
    std::unique_ptr<Resource> resource = graphics->createMissingTexture("Textures/none.tga");
    const auto* texture = static_cast<TextureResource*>(resource.get());
    EXPECT_EQ(texture->width, 16);
    EXPECT_EQ(texture->height, 16);
    EXPECT_EQ(texture->bitsPerPixel, 24);
    EXPECT_EQ(texture->glName, 1024);
    EXPECT_EQ(recorder.count(glCall("TexImage2D", GLenum(GL_TEXTURE_2D), 0, GL_RGBA8, 16, 16, 0, GLenum(GL_RGB),
                                    GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(texture))),
              1u);
    EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER), GL_LINEAR)),
              1u);
    const std::vector<uint8_t> pixels = recorder.lastUpload();
    ASSERT_EQ(pixels.size(), 16u * 16u * 3u);
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column)
        {
            const bool red = column == row || column == 16 - row;
            const uint8_t* pixel = &pixels[static_cast<size_t>((row * 16 + column) * 3)];
            EXPECT_EQ(pixel[0], 255) << row << "," << column;
            EXPECT_EQ(pixel[1], red ? 0 : 255) << row << "," << column;
            EXPECT_EQ(pixel[2], red ? 0 : 255) << row << "," << column;
        }
    EXPECT_TRUE(recorder.unlockedCalls().empty());
}

// Anisotropy moves between none and the driver's maximum with r_anisotropicValue, clamped.
TEST_F(RendererFixture, Anisotropy)
{
    recorder.maxAnisotropy = 16.0f;
    const struct
    {
        const char* value;
        float anisotropy;
    } cases[] = {{"0", 1.0f}, {"0.5", 8.5f}, {"1", 16.0f}, {"2", 16.0f}, {"-1", 1.0f}};
    startRenderer();
    for (const auto& c : cases)
    {
        set("r_anisotropicValue", c.value);
        graphics->updateAnisotropy();
        EXPECT_FLOAT_EQ(graphics->getAnisotropy(), c.anisotropy) << c.value;
    }
}

// A mip chain drops its textureQuality largest levels, except for interface kinds; a chain is
// filtered by filteringQuality, a single level linearly.
TEST_F(RendererFixture, UploadedLevels)
{
    startRenderer();
    std::vector<uint8_t> chain(256 * 256 * 4 * 2, 7);
    set("textureQuality", "2");
    graphics->uploadTexture(chain.data(), 256, 256, GL_RGBA, 9, 0);
    std::vector<std::string> calls = recorder.calls();
    EXPECT_EQ(recorder.count(glCall("TexImage2D", GLenum(GL_TEXTURE_2D), 0, GL_RGBA8, 64, 64, 0, GLenum(GL_RGBA),
                                    GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(chain.data()))),
              1u);
    EXPECT_EQ(recorder.count(glCall("TexParameteri", GLenum(GL_TEXTURE_2D), GLenum(GL_TEXTURE_MIN_FILTER),
                                    GL_LINEAR_MIPMAP_NEAREST)),
              1u);
    size_t levels = 0;
    for (const std::string& call : calls)
        levels += call.rfind("TexImage2D", 0) == 0 ? 1 : 0;
    EXPECT_EQ(levels, 7u);

    recorder.clear();
    graphics->uploadTexture(chain.data(), 256, 256, GL_RGBA, 9, 6);
    EXPECT_EQ(recorder.count(glCall("TexImage2D", GLenum(GL_TEXTURE_2D), 0, GL_RGBA8, 256, 256, 0, GLenum(GL_RGBA),
                                    GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(chain.data()))),
              1u);
    recorder.clear();
    set("textureQuality", "20");
    graphics->uploadTexture(chain.data(), 256, 256, GL_RGBA, 9, 0);
    EXPECT_EQ(recorder.count(glCall("TexImage2D", GLenum(GL_TEXTURE_2D), 0, GL_RGBA8, 1, 1, 0, GLenum(GL_RGBA),
                                    GLenum(GL_UNSIGNED_BYTE), static_cast<const void*>(chain.data()))),
              1u);
}
