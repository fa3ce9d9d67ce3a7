// Skeleton files: bones by name, and the checks on names and parents.
#include "graphics/model/SkeletonResource.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/model/ModelFileBuilder.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
std::unique_ptr<SkeletonResource> skeletonResourceRead(const std::string& bytes)
{
    return SkeletonResource::load("Models/test.mds", bytes.data(), static_cast<int32_t>(bytes.size()));
}
}

TEST(SkeletonResourceTest, BonesAreFoundByNameTheFirstOfTwinsWinning)
{
    const auto skeleton = skeletonResourceRead(skeletonFile({{-1, "root"}, {0, "Arm"}, {1, "arm"}}));
    ASSERT_NE(skeleton, nullptr);
    ASSERT_EQ(skeleton->getBoneCount(), 3);
    EXPECT_EQ(skeleton->getBone(2).parent, 1);
    EXPECT_EQ(skeleton->findBone("ARM"), 1);
    EXPECT_EQ(skeleton->findBone("leg"), -1);
}

// A parent after its child (which would make the pose recursion endless), a name that runs off
// the end and a bone count beyond the file are refused.
TEST(SkeletonResourceTest, DamagedFilesAreRefused)
{
    std::string unterminated = skeletonFile({{-1, "root"}});
    unterminated.pop_back();
    FileBytes huge;
    huge.bytes = skeletonFile({{-1, "root"}});
    huge.patch(8, 0x10000000);
    const std::string damaged[] = {skeletonFile({{1, "child"}, {-1, "root"}}), skeletonFile({{0, "self"}}),
                                   unterminated, huge.bytes, std::string(11, '\0')};
    for (const std::string& bytes : damaged)
    {
        CapturedLog log;
        EXPECT_EQ(skeletonResourceRead(bytes), nullptr);
        EXPECT_EQ(log.text(), "Bad model file - Models/test.mds\n");
    }
}
