// The game's renderer with a real window, reading the whole frame back just before the swap, and
// counting the pixels of a virtual rectangle (640 x 480 over the whole window) that pass a test.
// For tests under an X display; main thread only.
#pragma once

#include "graphics/render/GLApi.h"
#include "platform/win/WinGraphicsSystem.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support
{
class FrameReadingGraphics : public WinGraphicsSystem
{
public:
    void beforeSwap() override
    {
        width = getScreenWidth();
        height = getScreenHeight();
        pixels.assign(static_cast<size_t>(width * height * 3), 0);
        g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
        g_gl.ReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }

    // Calls visit(x, y, r, g, b) for every window pixel of the virtual rectangle, x and y in
    // window pixels from the top-left corner.
    void forEachIn(float left, float top, float right, float bottom,
                   const std::function<void(int x, int y, int r, int g, int b)>& visit) const
    {
        const int x0 = static_cast<int>(left * static_cast<float>(width) / 640.0f);
        const int x1 = static_cast<int>(right * static_cast<float>(width) / 640.0f);
        // GL's rows count from the bottom.
        const int y0 = height - static_cast<int>(bottom * static_cast<float>(height) / 480.0f);
        const int y1 = height - static_cast<int>(top * static_cast<float>(height) / 480.0f);
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            {
                const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 3)];
                visit(x, height - 1 - y, p[0], p[1], p[2]);
            }
    }

    size_t countIn(float left, float top, float right, float bottom,
                   const std::function<bool(int r, int g, int b)>& test) const
    {
        size_t count = 0;
        forEachIn(left, top, right, bottom, [&](int, int, int r, int g, int b) { count += test(r, g, b) ? 1 : 0; });
        return count;
    }

    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};
}
