// The screenshot writers and the splash reader: row order (buffers bottom row first, files top
// down), the PNG's header and sBIT chunk, RGB output from grayscale JPEGs, and damaged or oversized
// files refused without ending the program. Files the reader is tested on are made with libjpeg
// itself, and PNGs are read back with libpng's own reader.
#include "graphics/render/ImageFiles.h"

#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <jpeglib.h>
#include <png.h>

#include <cstdlib>

namespace
{
// A JPEG made by libjpeg from top-down rows of components (3 RGB or 1 grayscale) per pixel.
std::string libjpegFile(int width, int height, int components, const std::vector<uint8_t>& topDown)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int row = 0; row < height; ++row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(topDown.data() + row * width * components);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return file;
}

// A PNG read by libpng as top-down RGB rows; empty when it does not read.
std::vector<uint8_t> readPng(const std::string& file, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

const std::vector<uint8_t> redBottomLeft = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
}

// A 2 x 2 buffer whose first pixel (the bottom-left one) is red: the PNG's last row starts red,
// its header says 8-bit RGB without interlacing, and an sBIT chunk of 8, 8, 8 precedes the data.
TEST(ImageFilesTest, PngRowsHeaderAndSignificantBits)
{
    std::string file;
    ASSERT_TRUE(encodePng(redBottomLeft.data(), 2, 2, file));
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> topDown = readPng(file, width, height);
    ASSERT_EQ(topDown.size(), 12u);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    // Top row: the buffer's second row (blue, white); bottom row: red, green.
    EXPECT_EQ(topDown, (std::vector<uint8_t>{0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0}));
    // IHDR: width, height, bit depth 8, colour type 2, compression, filter, interlace 0.
    EXPECT_EQ(file.substr(12, 17), std::string("IHDR\0\0\0\x02\0\0\0\x02\x08\x02\0\0\0", 17));
    const size_t sbit = file.find("sBIT");
    ASSERT_NE(sbit, std::string::npos);
    EXPECT_EQ(file.substr(sbit - 4, 11), std::string("\0\0\0\x03sBIT\x08\x08\x08", 11));
    EXPECT_LT(sbit, file.find("IDAT"));
}

// The JPEG writer stores the buffer's first row at the bottom and the reader gives it back first
// (a JPEG from our writer read again, within its loss); a file libjpeg made itself (3 x 2, white
// on top of black) reads with its bottom row first, three bytes a pixel even from a grayscale file.
TEST(ImageFilesTest, JpegRowOrderAndRgbOutput)
{
    // 16 x 16, the lower half red and the upper half blue (flat 8 x 8 blocks, whatever the chroma
    // subsampling).
    std::vector<uint8_t> halves;
    for (int i = 0; i < 256; ++i)
        halves.insert(halves.end(), {static_cast<uint8_t>(i < 128 ? 255 : 0), 0, static_cast<uint8_t>(i < 128 ? 0 : 255)});
    std::string file;
    ASSERT_TRUE(encodeJpeg(16, halves.data(), 16, 100, file));
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodeJpeg(reinterpret_cast<const uint8_t*>(file.data()), file.size(), width, height, pixels));
    ASSERT_EQ(pixels.size(), halves.size());
    // Away from the edge, which the chroma's upsampling blurs.
    for (size_t i = 0; i < pixels.size(); ++i)
        if (i / 48 < 4 || i / 48 >= 12)
        {
            EXPECT_NEAR(pixels[i], halves[i], 8) << i;
        }

    const struct
    {
        const char* label;
        int components;
    } cases[] = {{"colour", 3}, {"grayscale", 1}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> topDown(static_cast<size_t>(3 * c.components), 255);
        topDown.resize(static_cast<size_t>(6 * c.components), 0);
        const std::string made = libjpegFile(3, 2, c.components, topDown);
        ASSERT_TRUE(decodeJpeg(reinterpret_cast<const uint8_t*>(made.data()), made.size(), width, height, pixels))
            << c.label;
        EXPECT_EQ(width, 3) << c.label;
        EXPECT_EQ(height, 2) << c.label;
        ASSERT_EQ(pixels.size(), 18u) << c.label;
        for (size_t i = 0; i < 9; ++i)
        {
            EXPECT_LT(pixels[i], 30) << c.label << " bottom row, byte " << i;
            EXPECT_GT(pixels[9 + i], 225) << c.label << " top row, byte " << i;
        }
    }
}

// Damage ends the call, not the program: a file cut short of its header, bytes that are no JPEG,
// and a header larger than any splash give false and no pixels.
TEST(ImageFilesTest, DamagedJpegsAreRefused)
{
    const std::string good = libjpegFile(3, 2, 3, std::vector<uint8_t>(18, 128));
    std::string huge = good;
    // The frame header (SOF0): height and width after its length and precision.
    const size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge.replace(frame + 5, 4, std::string("\x23\x28\x23\x28", 4)); // 9000 x 9000
    const struct
    {
        const char* label;
        std::string file;
    } cases[] = {
        {"cut in the header", good.substr(0, 40)},
        {"not a JPEG", std::string(64, 'x')},
        {"larger than any splash", huge},
    };
    for (const auto& c : cases)
    {
        int width = -1;
        int height = -1;
        std::vector<uint8_t> pixels(5, 1);
        EXPECT_FALSE(decodeJpeg(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), width, height, pixels))
            << c.label;
        EXPECT_TRUE(pixels.empty()) << c.label;
    }
}

// The file versions: the writers write into the user folder (false when the file cannot be made),
// the reader reads from the base folder.
TEST(ImageFilesTest, FilesThroughTheFileSystem)
{
    testing_support::TempFolder root("images");
    testing_support::installTestFileSystem(root);
    EXPECT_TRUE(writePng(redBottomLeft.data(), 2, 2, "Screenshots/a.png"));
    EXPECT_TRUE(writeJpeg(2, redBottomLeft.data(), 2, "Screenshots/a.jpg", 75));
    EXPECT_TRUE(root.exists("Local/TolvEnvoy/User/Screenshots/a.png"));
    EXPECT_TRUE(root.exists("Local/TolvEnvoy/User/Screenshots/a.jpg"));
    // A file where the folder should be.
    root.write("Local/TolvEnvoy/User/Blocked", "x");
    EXPECT_FALSE(writePng(redBottomLeft.data(), 2, 2, "Blocked/b.png"));
    EXPECT_FALSE(writeJpeg(2, redBottomLeft.data(), 2, "Blocked/b.jpg", 75));

    root.write("Game/branding/splash1.jpg", libjpegFile(3, 2, 3, std::vector<uint8_t>(18, 128)));
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(readJpeg("branding/splash1.jpg", height, pixels, width));
    EXPECT_EQ(pixels.size(), 18u);
    EXPECT_FALSE(readJpeg("branding/splash2.jpg", height, pixels, width));
    FileSystem::uninstall();
}
