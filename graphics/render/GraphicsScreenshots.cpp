// Screenshots: the frame's back buffer read before the swap and written into the user folder as
// Screenshots/ssNNNN in the file type r_screenshotType selects.
#include "graphics/render/GraphicsSystem.h"

#include "core/FileSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "graphics/render/ImageFiles.h"
#include "graphics/render/TgaWriter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Copies the viewport's pixels out of OpenGL and saves them as an image, then tells the player and
// the log how it went. The viewport rectangle is rounded and trimmed first, and nothing is read if
// less than one pixel remains or there is no file system. The table row picked by the setting
// supplies the file extension, the writer and the JPEG quality.
enum class ScreenshotWriter
{
    Jpeg,
    Png,
    Tga
};

// The file types of r_screenshotType by value; any other value is the last row.
struct ScreenshotType
{
    const char* extension;
    ScreenshotWriter writer;
    int32_t jpegQuality;
};
constexpr ScreenshotType screenshotTypes[] = {
    {"jpg", ScreenshotWriter::Jpeg, 75},
    {"png", ScreenshotWriter::Png, 0},
    {"tga", ScreenshotWriter::Tga, 0},
    {"jpg", ScreenshotWriter::Jpeg, 25},
    {"jpg", ScreenshotWriter::Jpeg, 100},
};

// Halves go up: 2.5 becomes 3 and -0.5 becomes 0. A plain cast would cut towards zero instead.
int32_t roundToPixel(float value)
{
    return static_cast<int32_t>(std::floor(value + 0.5f));
}
}

void GraphicsSystem::takeScreenshot()
{
    const int32_t x = roundToPixel(viewportX);
    const int32_t y = roundToPixel(viewportY);
    int32_t shotWidth = roundToPixel(viewportWidth);
    int32_t shotHeight = roundToPixel(viewportHeight);
    if (fullscreen)
    {
        shotWidth = std::min(shotWidth, width);
        shotHeight = std::min(shotHeight, height);
    }
    else if (!var(RenderVar::BorderlessWindow).getBool())
    {
        shotWidth -= 2;
        shotHeight -= 2;
    }
    if (shotWidth < 1 || shotHeight < 1 || !g_fileSystem)
        return;

    std::vector<uint8_t> pixels(static_cast<size_t>(shotWidth) * static_cast<size_t>(shotHeight) * 3);
    acquireGLContext();
    // Rows must be packed without padding to fit the buffer of three bytes a pixel. Under OpenGL's
    // default alignment of 4, a row 1366 pixels wide takes 4100 bytes instead of 4098, and the
    // read would run past the end.
    g_gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_gl.ReadPixels(x, y, shotWidth, shotHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    releaseGLContext();

    const UserVarRef& typeVar = var(RenderVar::ScreenshotType);
    // A setting that is not ready counts as 0, which gives JPEG at quality 75.
    const int32_t value = typeVar.isReady(false) ? typeVar.getInt() : 0;
    const ScreenshotType& type = screenshotTypes[value >= 0 && value < 4 ? value : 4];
    const std::string name = g_fileSystem->findFreeFileName("Screenshots/ss", type.extension);
    bool saved = false;
    switch (type.writer)
    {
    case ScreenshotWriter::Jpeg:
        saved = writeJpeg(shotWidth, pixels.data(), shotHeight, name, type.jpegQuality);
        break;
    case ScreenshotWriter::Png:
        saved = writePng(pixels.data(), shotWidth, shotHeight, name);
        break;
    case ScreenshotWriter::Tga:
        saved = writeTga(shotHeight, 3, pixels.data(), shotWidth, name, DirUser);
        break;
    }

    // The full path serves only the two messages; the writers get the relative name.
    const std::string path = g_fileSystem->getDirectory(DirUser) + "/" + name;
    if (saved)
    {
        addCenterText(makeLocKey("ScreenshotSaved", "%s", path.c_str()));
        logPrint(LogNormal, "Screenshot saved at %s\n", path.c_str());
    }
    else
    {
        addCenterText(makeLocKey("ScreenshotNotSaved", "%s", path.c_str()));
        logPrint(LogError, "Screenshot could not be saved at %s\n", path.c_str());
    }
}
