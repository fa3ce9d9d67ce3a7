#include "graphics/render/TgaWriter.h"

#include "core/FileSystem.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

// A 2 x 1 RGB image: the 18-byte header (type 2, width 2, height 1, 24 bits, bottom row first),
// then each pixel with its first and third bytes swapped.
TEST(TgaWriterTest, WritesTheHeaderAndSwappedPixels)
{
    testing_support::TempFolder root("tga");
    testing_support::installTestFileSystem(root);
    const uint8_t rgb[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(writeTga(1, 3, rgb, 2, "Screenshots/tiny.tga", DirUser));
    const std::string expected{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 3, 2, 1, 6, 5, 4};
    EXPECT_EQ(root.read("Local/TolvEnvoy/User/Screenshots/tiny.tga"), expected);
    FileSystem::uninstall();

    const uint8_t rgba[] = {10, 20, 30, 40};
    const std::string bytes = encodeTga(1, 4, rgba, 1);
    ASSERT_EQ(bytes.size(), 22u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[16]), 32);
    EXPECT_EQ(bytes.substr(18), (std::string{30, 20, 10, 40}));

    // Sizes a header cannot hold and depths other than 3 and 4 bytes are refused.
    EXPECT_TRUE(encodeTga(1, 2, rgb, 1).empty());
    EXPECT_TRUE(encodeTga(70000, 3, rgb, 1).empty());
}
