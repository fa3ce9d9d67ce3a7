// Reads arbitrary bytes as a texture file: the first byte picks the loader (tga, rtx or ctx), the
// rest is the file. The GL table reads every byte each upload is given, so an upload promised
// more than the file holds shows as a read beyond the buffer.
#include "core/Log.h"
#include "core/UserVarSystem.h"
#include "fuzz/FuzzGraphics.h"
#include "graphics/render/TextureResource.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
volatile uint8_t sink = 0;

void touch(const void* bytes, size_t count)
{
    const auto* p = static_cast<const uint8_t*>(bytes);
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum = static_cast<uint8_t>(sum + p[i]);
    sink = sum;
}

GLApi readingApi()
{
    GLApi api = makeStubGLApi();
    api.TexImage2D = [](GLenum, GLint, GLint, GLsizei width, GLsizei height, GLint, GLenum format, GLenum,
                        const void* pixels) {
        touch(pixels, static_cast<size_t>(width) * static_cast<size_t>(height) * (format == GL_RGBA ? 4u : 3u));
    };
    api.CompressedTexImage2DARB = [](GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei size, const void* data) {
        touch(data, static_cast<size_t>(size));
    };
    return api;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        installFuzzGraphics();
        g_gl = readingApi();
        return true;
    }();
    (void)ready;
    if (size < 1)
        return 0;
    // The loaders work on a buffer of their own, exactly the file's size.
    std::vector<char> file(data + 1, data + size);
    char* bytes = file.empty() ? nullptr : file.data();
    const int32_t length = static_cast<int32_t>(file.size());
    std::unique_ptr<Resource> texture;
    switch (data[0] % 3)
    {
    case 0:
        texture = loadTgaTexture("fuzz.tga", bytes, length, data[0] / 3 % 9);
        break;
    case 1:
        texture = loadRtxTexture("fuzz.rtx", bytes, length, 0);
        break;
    default:
        texture = loadCtxTexture("fuzz.ctx", bytes, length, 0);
        break;
    }
    // Whatever the file, a texture comes back (the placeholder at worst).
    if (!texture)
        __builtin_trap();
    return 0;
}
