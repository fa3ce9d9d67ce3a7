// Screenshots of the game's own window (an X display is needed; the test command provides a
// virtual one): the key press saves the frame that is about to be shown, in the file type of
// r_screenshotType, under the first free name, and says where. The saved image is decoded again and
// compared with the frame read back just before the swap.
#include "platform/win/WinGraphicsSystem.h"

#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "graphics/render/ImageFiles.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FrameReadingGraphics.h"
#include "tests/support/NeutralGraphics.h"

#include <gtest/gtest.h>

#include <png.h>

#include <filesystem>

namespace
{
// The game's renderer over a known picture: its overlay pass paints the screen blue-grey with a
// red lower-left quarter; the frame is read back before the swap.
class ShootingGraphics : public testing_support::FrameReadingGraphics
{
public:
    void drawOverdraw() override
    {
        g_gl.ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
        g_gl.Clear(GL_COLOR_BUFFER_BIT);
        g_gl.ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        drawRawQuad(0, -1.0f, -1.0f, 0.0f, 0.0f, {1.0f, 0.0f, 0.0f}, 1.0f, GL_CLAMP, 0.0f, 0.0f, 1.0f, 1.0f, GL_ONE,
                    GL_ZERO);
    }
    void addCenterText(const std::string& text) override { centerTexts.push_back(text); }

    std::vector<std::string> centerTexts;
};

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGB, bottom row first
};

Image decodeShot(const std::string& file, const std::string& extension)
{
    Image image;
    if (extension == "png")
    {
        png_image png{};
        png.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&png, file.data(), file.size()))
            return image;
        png.format = PNG_FORMAT_RGB;
        image.pixels.resize(PNG_IMAGE_SIZE(png));
        // A negative row stride stores the bottom row first.
        if (!png_image_finish_read(&png, nullptr, image.pixels.data(), -static_cast<png_int_32>(png.width * 3), nullptr))
            return Image();
        image.width = static_cast<int>(png.width);
        image.height = static_cast<int>(png.height);
    }
    else if (extension == "tga" && file.size() >= 18)
    {
        image.width = static_cast<uint8_t>(file[12]) | (static_cast<uint8_t>(file[13]) << 8);
        image.height = static_cast<uint8_t>(file[14]) | (static_cast<uint8_t>(file[15]) << 8);
        image.pixels.assign(file.begin() + 18, file.end());
        for (size_t i = 0; i + 2 < image.pixels.size(); i += 3)
            std::swap(image.pixels[i], image.pixels[i + 2]);
    }
    else
        decodeJpeg(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image.width, image.height,
                   image.pixels);
    return image;
}

// The first entry of the JPEG's first quantisation table: 16 in the standard luminance table,
// scaled by 5000 / quality percent below quality 50 and by 200 - 2 x quality above (at least 1).
int firstQuantizer(const std::string& file)
{
    const size_t table = file.find("\xFF\xDB");
    return table == std::string::npos || table + 5 >= file.size() ? -1 : static_cast<uint8_t>(file[table + 5]);
}
}

TEST(ScreenshotTest, TheKeySavesTheFrameAboutToBeShown)
{
    testing_support::useGraphics<ShootingGraphics>();
    testing_support::AppHarness app;
    app.writeUserFile("user.cfg", "r_width \"1024\"\nr_height \"768\"\nmonitorSync \"0\"\n");
    ASSERT_TRUE(app.start());
    auto* graphics = dynamic_cast<ShootingGraphics*>(g_graphicsSystem);
    ASSERT_NE(graphics, nullptr);
    // The window takes the focus in its first frames, and a change of focus forgets the keys.
    app.runFrames(3);
    const int key = g_virtualKeySystem->getBoundKey(g_virtualKeySystem->findAction("VirtualTakeScreenshot", true));
    const std::string folder = app.userDir() + "/Screenshots";
    std::vector<std::string> said; // the log lines expected

    const struct
    {
        const char* type;
        const char* borderless;
        const char* name;
        int quantizer; // -1 for a lossless file
        int width, height;
    } cases[] = {
        {"1", "0", "ss0000.png", -1, 1022, 766},
        {"2", "0", "ss0000.tga", -1, 1022, 766},
        {"0", "0", "ss0000.jpg", 8, 1022, 766},  // quality 75
        {"3", "0", "ss0002.jpg", 32, 1022, 766}, // quality 25, past the ss0001.jpg made below
        {"7", "0", "ss0003.jpg", 1, 1022, 766},  // any other value: quality 100
        {"1", "1", "ss0001.png", -1, 1024, 768}, // a borderless window is taken whole
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "ss0002.jpg")
            std::filesystem::copy_file(folder + "/ss0000.jpg", folder + "/ss0001.jpg");
        app.execute(std::string("r_screenshotType ") + c.type);
        app.execute(std::string("r_borderlessWindow ") + c.borderless);
        g_inputSystem->onKeyDown(key);
        g_inputSystem->onKeyUp(key);
        app.runFrames(1);
        const std::string path = folder + "/" + c.name;
        std::string file;
        ASSERT_TRUE(readDiskFile(path, file));
        said.push_back("Screenshot saved at " + path + "\n");
        ASSERT_FALSE(graphics->centerTexts.empty());
        EXPECT_NE(graphics->centerTexts.back().find("ScreenshotSaved"), std::string::npos);
        EXPECT_NE(graphics->centerTexts.back().find(path), std::string::npos);

        const std::string extension = path.substr(path.size() - 3);
        const Image image = decodeShot(file, extension);
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        ASSERT_EQ(graphics->width, 1024);
        // The frame's picture: red at the bottom-left, blue-grey at the top-right.
        EXPECT_EQ(std::vector<uint8_t>(graphics->pixels.begin(), graphics->pixels.begin() + 3),
                  (std::vector<uint8_t>{255, 0, 0}));
        EXPECT_EQ(std::vector<uint8_t>(graphics->pixels.end() - 3, graphics->pixels.end()),
                  (std::vector<uint8_t>{51, 102, 153}));
        long differences = 0;
        int largest = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width * 3; ++x)
            {
                const int shot = image.pixels[static_cast<size_t>(y * image.width * 3 + x)];
                const int shown = graphics->pixels[static_cast<size_t>(y * graphics->width * 3 + x)];
                differences += std::abs(shot - shown);
                largest = std::max(largest, std::abs(shot - shown));
            }
        if (c.quantizer < 0)
            EXPECT_EQ(largest, 0);
        else
        {
            EXPECT_EQ(firstQuantizer(file), c.quantizer);
            // Two flat colours: only the edge between them blurs.
            EXPECT_LT(static_cast<double>(differences) / static_cast<double>(image.pixels.size()), 2.0);
        }
    }

    // A file that cannot be made (its name a link into a missing folder) is reported, not claimed.
    std::filesystem::create_symlink(app.userDir() + "/missing/shot.png", folder + "/ss0002.png");
    app.execute("r_screenshotType 1");
    g_inputSystem->onKeyDown(key);
    g_inputSystem->onKeyUp(key);
    app.runFrames(1);
    const std::string failed = "Screenshot could not be saved at " + folder + "/ss0002.png\n";
    EXPECT_EQ(app.problemLines(), std::vector<std::string>{failed});
    EXPECT_NE(graphics->centerTexts.back().find("ScreenshotNotSaved"), std::string::npos);
    app.quit();
    said.push_back(failed);
    const std::string log = app.logText();
    for (const std::string& line : said)
        EXPECT_NE(log.find(line), std::string::npos) << line;
}
