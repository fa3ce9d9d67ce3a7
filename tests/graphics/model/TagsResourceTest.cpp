// Tag files: the words of a line, binding to a skeleton, and writing them back.
#include "graphics/model/TagsResource.h"

#include "graphics/model/SkeletonResource.h"
#include "tests/graphics/model/ModelFileBuilder.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
std::unique_ptr<TagsResource> tagsResourceRead(const std::string& text)
{
    return TagsResource::load("Models/test.tag", text.data(), static_cast<int32_t>(text.size()));
}

std::unique_ptr<SkeletonResource> skeleton()
{
    const std::string bytes = skeletonFile({{-1, "root"}, {0, "upper arm"}});
    return SkeletonResource::load("Models/test.mds", bytes.data(), static_cast<int32_t>(bytes.size()));
}
}

// A full line, a line of a name alone (no bone, no offset, and a rotation of length 0, which is
// read as no turn so that it cannot wipe out the bone's own), and a quoted name.
TEST(TagsResourceTest, LinesBindAndKeepTheirOrder)
{
    auto tags = tagsResourceRead("tag_top \"upper arm\" 1 2 3 0.5 0.5 0.5 0.5\nlonely\n\"tag two\" ROOT 4 5 6 1 0 0 0\n");
    ASSERT_EQ(tags->count(), 3);
    EXPECT_FALSE(tags->isBound());
    const auto bones = skeleton();
    EXPECT_EQ(tags->findTag(bones.get(), "TAG TWO"), 2);
    EXPECT_TRUE(tags->isBound());

    int32_t bone = 0;
    Vector3 offset;
    Quaternion rotation;
    tags->getTag(bones.get(), 0, 2.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(offset, (Vector3{2.0f, 4.0f, 6.0f})) << "scaled";
    EXPECT_EQ(rotation.w, 0.5f);
    tags->getTag(bones.get(), 1, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, -1);
    EXPECT_EQ(offset, Vector3{});
    EXPECT_EQ(rotation.w, 1.0f) << "no turn rather than a zero quaternion";
    EXPECT_EQ(rotation.x + rotation.y + rotation.z, 0.0f);
    tags->getTag(bones.get(), 3, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, -1) << "outside the list";
}

// Written and read again, every tag keeps its offset and rotation (to "%f"), w first in the file;
// the bone's name is quoted when it holds a blank, and a tag on no bone keeps the name it had.
TEST(TagsResourceTest, WrittenTagsReadBackTheSame)
{
    auto tags = tagsResourceRead("tag_top \"upper arm\" 1.25 -2 3 0.5 -0.5 0.5 0.5\nlost nothing 0 0 1 1 0 0 0\n");
    const auto bones = skeleton();
    tags->bindToSkeleton(bones.get());
    const std::string text = tags->toText(bones.get());
    EXPECT_EQ(text, "tag_top \"upper arm\" 1.250000 -2.000000 3.000000 0.500000 -0.500000 0.500000 0.500000\n"
                    "lost nothing 0.000000 0.000000 1.000000 1.000000 0.000000 0.000000 0.000000\n");
    auto again = tagsResourceRead(text);
    again->bindToSkeleton(bones.get());
    int32_t bone = 0;
    Vector3 offset;
    Quaternion rotation;
    again->getTag(bones.get(), 0, 1.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(offset, (Vector3{1.25f, -2.0f, 3.0f}));
    EXPECT_EQ(rotation.x, -0.5f);
    EXPECT_EQ(rotation.w, 0.5f);
}

TEST(TagsResourceTest, EditorEdits)
{
    auto tags = tagsResourceRead("a root 0 0 0 1 0 0 0\nb root 0 0 0 1 0 0 0\nc root 0 0 0 1 0 0 0\n");
    tags->setTagTransform(0, 1, {2.0f, 4.0f, 6.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2.0f);
    tags->deleteTag(1);
    tags->addTag();
    tags->setTagName(0, "first");
    ASSERT_EQ(tags->count(), 3);
    EXPECT_EQ(tags->getTagName(1), "c") << "later tags move down";
    EXPECT_EQ(tags->getTagName(2), "NewTag");
    EXPECT_EQ(tags->getTagName(0), "first");
    int32_t bone = 0;
    Vector3 offset;
    Quaternion rotation;
    tags->bindToSkeleton(nullptr);
    tags->setTagTransform(0, 1, {2.0f, 4.0f, 6.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, 2.0f);
    tags->getTag(nullptr, 0, 1.0f, bone, offset, rotation);
    EXPECT_EQ(offset, (Vector3{1.0f, 2.0f, 3.0f})) << "the position over the scale";
    EXPECT_EQ(bone, 1);
}
