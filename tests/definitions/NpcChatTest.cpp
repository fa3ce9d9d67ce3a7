/*
 * Builds chat definitions from text and checks which requests a chat accepts, how heavily it
 * weighs and how it draws a line. Each test makes its own LoadedDefinitions from the shared chats
 * text and binds one chat per entry through loadChat. A request names a dialogue kind twice, as
 * text and as hash, followed by the any-normal flag, the level and the reputation.
 */
#include "definitions/NpcChat.h"

#include "core/NumericUtil.h"
#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
const char* const chats = R"(
Ordinary { Type NpcChat DialogType normal MinLevel 5 MaxLevel 10 MinReputationLevel -5 MaxReputationLevel 5
           ChanceEachChat 0.25 ChatText "one" ChatText "two" ChatText "three" ChatText "four" }
Vendor { Type NpcChat DialogType Vendor MaxLevel 100 ChatText "buy" }
Silent { Type NpcChat DialogType Normal }
)";

NpcChat loadChat(LoadedDefinitions& loaded, const char* name)
{
    NpcChat chat;
    chat.setEntry(loaded.entry(name));
    return chat;
}
}

TEST(NpcChatTest, MatchesLevelsInclusively)
{
    LoadedDefinitions loaded(chats);
    const NpcChat chat = loadChat(loaded, "Ordinary");
    EXPECT_TRUE(chat.isNormal());
    // The entry writes "normal" and the request "Normal"; hashNoCase gives both the same value.
    const int32_t hash = hashNoCase("Normal");
    struct Case
    {
        int32_t level;
        int32_t reputation;
        bool expected;
    };
    // Each group varies one value and keeps the other inside its range, so one bound alone
    // decides: levels 5 and 10 pass, 4 and 11 fail.
    const Case cases[] = {{5, 0, true}, {10, 0, true}, {4, 0, false}, {11, 0, false},
                          {7, -5, true}, {7, 5, true}, {7, -6, false}, {7, 6, false}};
    for (const Case& c : cases)
        EXPECT_EQ(chat.matches("Normal", hash, false, c.level, c.reputation), c.expected)
            << c.level << " " << c.reputation;
}

TEST(NpcChatTest, DialogueKindOrAnyNormal)
{
    LoadedDefinitions loaded(chats);
    const NpcChat vendor = loadChat(loaded, "Vendor");
    const NpcChat ordinary = loadChat(loaded, "Ordinary");
    EXPECT_FALSE(vendor.isNormal());
    EXPECT_TRUE(vendor.matches("vendor", hashNoCase("vendor"), false, 50, 0));
    EXPECT_FALSE(vendor.matches("Vendor", hashNoCase("Rescue"), false, 50, 0)); // hash decides first
    EXPECT_FALSE(vendor.matches("Vendor", hashNoCase("Vendor"), true, 50, 0));  // not a normal chat
    // anyNormal looks at neither the kind nor its hash.
    EXPECT_TRUE(ordinary.matches("Rescue", 0, true, 6, 0));
    // Without "MaxReputationLevel" only reputation 0 and below fit.
    EXPECT_TRUE(vendor.matches("Vendor", hashNoCase("Vendor"), false, 50, 0));
    EXPECT_FALSE(vendor.matches("Vendor", hashNoCase("Vendor"), false, 50, 1));
}

TEST(NpcChatTest, WeightAndLines)
{
    LoadedDefinitions loaded(chats);
    const NpcChat ordinary = loadChat(loaded, "Ordinary");
    const NpcChat silent = loadChat(loaded, "Silent");
    // Four texts at 0.25 each weigh 4 x 0.25 = 1; a chat without texts weighs 0.
    EXPECT_FLOAT_EQ(ordinary.chatWeight(), 1.0f);
    EXPECT_EQ(silent.chatWeight(), 0.0f);

    const uint32_t before = loaded.random.getState(0);
    EXPECT_EQ(silent.randomLine(), "");
    // A chat without lines must not use up a random number.
    EXPECT_EQ(loaded.random.getState(0), before);

    // Seed 1 is overwritten by the saved state, so replay repeats the draw of one index out of
    // four.
    RandomSystem replay(1u);
    replay.setState(0, before);
    const int32_t expected = replay.randomInt(4, 0);
    EXPECT_EQ(ordinary.randomLine(), ordinary.getChatText()[static_cast<size_t>(expected)]);
    EXPECT_EQ(loaded.random.getState(0), replay.getState(0));
}
