#include "graphics/render/GraphicsSystem.h"

#include <gtest/gtest.h>

// The cap sleeps for what is left of the frame's share of a second, counting the time slept last
// frame as part of this frame's length, and sleeps not at all for a frame that ran over.
TEST(GraphicsSystemTest, FrameRateCapSleep)
{
    GraphicsSystem graphics;
    EXPECT_EQ(graphics.frameRateCapSleep(3), 0u); // no cap
    graphics.setFrameRateCap(50);                 // 20 ms a frame
    EXPECT_EQ(graphics.frameRateCapSleep(5), 15u);
    EXPECT_EQ(graphics.frameRateCapSleep(20), 15u); // 20 - 15 slept = 5 worked
    EXPECT_EQ(graphics.frameRateCapSleep(60), 0u);  // ran over
    EXPECT_EQ(graphics.frameRateCapSleep(12), 8u);
}
