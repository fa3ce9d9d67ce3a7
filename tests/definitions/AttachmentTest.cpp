/*
 * Loads a small text database, builds the attachment registry from it and checks the parsed keys,
 * the links between attachments and the random pick. Each test makes its own database and builds
 * the registry before looking anything up.
 */
#include "definitions/Attachment.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
// B comes before A in the database and C after it, so A only finds B.
const char* const attachments = R"(
B { Type Attachment ModelName "Models/b" SkinName skinB TagName tag_top ItemName itemB Scale 1.5 }
A { Type Attachment RandomAttachment B RandomAttachment C RandomAttachment Nothing }
C { Type Attachment }
)";
}

TEST(AttachmentTest, ReadsKeysAndOnlyEarlierRandomAttachments)
{
    LoadedDefinitions loaded(attachments);
    loaded.settings.buildAttachmentRegistry();
    const Attachment* b = loaded.settings.findAttachment("B");
    const Attachment* a = loaded.settings.findAttachment("A");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->getModelName(), "Models/b");
    EXPECT_EQ(b->getSkinName(), "skinB");
    EXPECT_EQ(b->getTagName(), "tag_top");
    EXPECT_EQ(b->getItemName(), "itemB");
    EXPECT_EQ(b->getScale(), 1.5f);
    EXPECT_EQ(a->getScale(), 0.0f); // no "Scale" key
    // Of A's three names only B gives a link: C and Nothing are left out of the list, not kept as
    // null entries.
    ASSERT_EQ(a->getRandomAttachments().size(), 1u);
    EXPECT_EQ(a->getRandomAttachments()[0], b);
}

TEST(AttachmentTest, PickRandomDrawsFromStreamFiveOnlyWithAList)
{
    LoadedDefinitions loaded(attachments);
    loaded.settings.buildAttachmentRegistry();
    const Attachment* a = loaded.settings.findAttachment("A");
    const Attachment* b = loaded.settings.findAttachment("B");

    // B has no list, so it returns itself and stream 5 must stay where it was.
    const uint32_t before = loaded.random.getState(5);
    EXPECT_EQ(b->pickRandom(), b);
    EXPECT_EQ(loaded.random.getState(5), before);

    // With B as the sole candidate the result is certain, yet the pick still advances the stream.
    EXPECT_EQ(a->pickRandom(), b);
    EXPECT_NE(loaded.random.getState(5), before);
}
