// Test support for the renderer with a real window: the frame in its back buffer, copied out for
// the test to compare. Read inside the frame, before the swap (after it the contents are undefined),
// on the thread that holds the GL context.
#pragma once

#include "graphics/render/GLApi.h"
#include "graphics/render/GraphicsSystem.h"

#include <cstdint>
#include <vector>

namespace testing_support
{
struct FrameCopy
{
    // The program renderer's whole back buffer.
    void read()
    {
        width = g_graphicsSystem->getScreenWidth();
        height = g_graphicsSystem->getScreenHeight();
        pixels.assign(static_cast<size_t>(width * height * 3), 0);
        g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_gl.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }

    std::vector<uint8_t> pixels; // RGB, the bottom row first
    int width = 0;
    int height = 0;
};
}
