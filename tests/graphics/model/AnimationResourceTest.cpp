// Animation files: poses, root motion and the bounds of each frame, with the stand-in bounds of
// files without them.
#include "graphics/model/AnimationResource.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/model/ModelFileBuilder.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Every file is loaded under the same made-up path, which the refusal message in
// DamagedFilesAreRefused repeats; change both together.
std::unique_ptr<AnimationResource> read(const std::string& bytes)
{
    return AnimationResource::load("Models/test.mda", bytes.data(), static_cast<int32_t>(bytes.size()));
}

// Two frames of one bone each. The second starts as a copy of the first, so only its rotation and
// radius tell the frames apart; root motion and both bounds points are equal in the two.
std::vector<TestFrame> twoFrames()
{
    TestFrame first;
    first.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 2.0f, 3.0f}}};
    first.rootMotionX = 2.0f;
    first.pointA = {-1.0f, -2.0f, 0.0f};
    first.pointB = {1.0f, 2.0f, 5.0f};
    first.radius = 4.0f;
    TestFrame second = first;
    second.bones[0].rotation = {0.0f, 0.0f, 1.0f, 0.0f};
    second.radius = 6.0f;
    return {first, second};
}
}

TEST(AnimationResourceTest, FramesAndBoundsByVersion)
{
    const auto withBounds = read(animationFile(2, twoFrames()));
    ASSERT_NE(withBounds, nullptr);
    EXPECT_EQ(withBounds->getFrameCount(), 2);
    EXPECT_EQ(withBounds->getBonesPerFrame(), 1);
    EXPECT_EQ(withBounds->getPose(1, 0).rotation.z, 1.0f);
    EXPECT_EQ(withBounds->getPose(0, 0).position.y, 2.0f);
    EXPECT_EQ(withBounds->getRootMotionX(1), 2.0f);
    // Frame 0 has radius 4 and frame 1 has 6, so this fails if the frame index is ignored.
    EXPECT_EQ(withBounds->getBoundsRadius(1), 6.0f);
    EXPECT_EQ(withBounds->getBoundsPointB(0), (Vector3{1.0f, 2.0f, 5.0f}));

    // Version 1 has no bounds: every frame reads A = (-20, -20, 0), B = (-20, -20, 60), radius 30.
    const auto without = read(animationFile(1, twoFrames()));
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->getBoundsPointA(0), (Vector3{-20.0f, -20.0f, 0.0f}));
    EXPECT_EQ(without->getBoundsPointB(1), (Vector3{-20.0f, -20.0f, 60.0f}));
    EXPECT_EQ(without->getBoundsRadius(1), 30.0f);

    const auto empty = AnimationResource::makeEmpty();
    EXPECT_EQ(empty->getFrameCount(), 0);
    EXPECT_EQ(empty->getBonesPerFrame(), 0);
}

TEST(AnimationResourceTest, DamagedFilesAreRefused)
{
    const std::string good = animationFile(2, twoFrames());
    FileBytes manyBones;
    manyBones.bytes = good;
    // With two frames the product is 2 x 0x40000000 = 2^31, one more than a signed 32-bit integer
    // holds.
    manyBones.patch(12, 0x40000000); // frames x bones far beyond the file
    FileBytes negative;
    negative.bytes = good;
    negative.patch(8, -1);
    // The first two are cut short, one by just its last byte; the patched two keep their full
    // length.
    const std::string damaged[] = {good.substr(0, good.size() - 1), good.substr(0, 26), manyBones.bytes, negative.bytes};
    for (const std::string& bytes : damaged)
    {
        // A fresh capture for each file, made before the load, lets the exact comparison require
        // one message per refusal.
        CapturedLog log;
        EXPECT_EQ(read(bytes), nullptr);
        EXPECT_EQ(log.text(), "Bad model file - Models/test.mda\n");
    }
}
