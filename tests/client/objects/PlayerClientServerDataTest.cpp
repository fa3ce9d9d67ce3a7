// The player's own block of ServerData from the server's Player to the local player, in both
// stream forms: what arrives where, and the reactions to what changed (help topics, the trade
// delay, the escape-pod save, the shared-stash guard).
#include "model/PlayerServerRecord.h"
#include "tests/client/objects/PlayerClientFixture.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace player_client_testing;

namespace
{
// Each test runs once per stream form, false for words and true for bit-packed. The hero is the
// sending side and local the receiving one; a test changes the hero, calls send, and then looks at
// local.
class PlayerServerDataTest : public PlayerClientFixture, public testing::WithParamInterface<bool>
{
protected:
    PlayerServerDataTest()
    {
        hero = player();
        hero->name = "Vel";
    }

    // The server's next block read by the local player; false when the reader refused it.
    bool send()
    {
        // A fresh stream for each block, with its form chosen before writing, since writer and
        // reader share it and must agree on how fields are laid out.
        BitStream stream;
        stream.setBitPacked(GetParam());
        hero->writeServerData(stream);
        stream.rewind();
        const bool read = local.readPlayerData(stream);
        // A bit-packed block may end inside a byte, so up to 7 padding bits can remain. A whole
        // byte or more left over would mean that writer and reader disagree about the fields.
        EXPECT_LT(stream.remainingBits(), 8) << "the block is read to its end";
        return read;
    }

    // Topics pile up in local over successive blocks, so a count covers everything since the list
    // was last cleared.
    int32_t topicCount(const std::string& topic) const
    {
        return static_cast<int32_t>(std::count(local.topics.begin(), local.topics.end(), topic));
    }

    player_testing::TestPlayer* hero = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Forms, PlayerServerDataTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "BitPacked" : "Words"; });

TEST_P(PlayerServerDataTest, EveryFieldArrivesWhereTheClientKeepsIt)
{
    hero->setStat(CharacterStat::Level, 3);
    hero->setStat(CharacterStat::Money, 250);
    hero->setStat(CharacterStat::Skill5, 2);
    hero->setStat(CharacterStat::Hunger, 40);
    hero->funStats.set(CharacterFunStat::Kills, 7);
    hero->funStats.set(CharacterFunStat::Deaths, 2);
    hero->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 12345);
    hero->setFlag(PlayerFlag::Unlucky, true);
    hero->tradeSequence = 4;
    hero->petStance = 2;
    hero->boundLevel = 5;
    hero->levelBits = {true, false, true};
    ASSERT_TRUE(send());

    EXPECT_EQ(local.entityNumber, hero->entityNumber);
    EXPECT_EQ(local.getName(), "Vel");
    // Compares each stat of the record's table on both sides and names the stat on failure. Equal
    // defaults would pass too, which is why the values set above are checked by number afterwards.
    for (int32_t i = 0; i < PlayerServerRecord::SheetStoredStats; ++i)
    {
        const int32_t stat = PlayerServerRecord::sheetStats[static_cast<size_t>(i)];
        EXPECT_EQ(local.getStat(stat), hero->getStat(stat)) << characterStatNames[stat];
    }
    EXPECT_EQ(local.getStat(CharacterStat::Level), 3);
    EXPECT_EQ(local.getStat(CharacterStat::Money), 250);
    EXPECT_EQ(local.getStat(CharacterStat::Skill5), 2);
    EXPECT_EQ(local.getFunStat(CharacterFunStat::TimePlayedMilliSeconds), 12000) << "whole seconds";
    // The ratio is a whole number: 3.5 is cut to 3, not rounded to 4.
    EXPECT_EQ(local.getFunStat(CharacterFunStat::KillsPerDeath), 3) << "7 kills / 2 deaths";
    EXPECT_TRUE(local.isUnluckyMode());
    EXPECT_FALSE(local.isHardcoreMode());
    EXPECT_EQ(local.tradeStateNumber, 4);
    // The trade sequence has changed to 4, which starts the confirm delay at its full two seconds.
    EXPECT_FLOAT_EQ(local.tradeConfirmDelay, 2.0f);
    EXPECT_EQ(local.requestingPlayer, -1);
    EXPECT_EQ(local.tradePartner, -1);
    EXPECT_EQ(local.partnerFinalizeMark, -1);
    EXPECT_EQ(local.petMode, 2);
    EXPECT_EQ(local.boundLevel, 5);
    EXPECT_EQ(local.discoveredLevels, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(local.storedPositions[0].zone, -1) << "no player gate";
    EXPECT_EQ(gameClient.musicEntryId, -1);

    // Without deaths the ratio is the kill count.
    hero->funStats.set(CharacterFunStat::Deaths, 0);
    // A second block with zero deaths shows that the ratio is worked out anew each time and does
    // not divide by zero.
    ASSERT_TRUE(send());
    EXPECT_EQ(local.getFunStat(CharacterFunStat::KillsPerDeath), 7);
}

// The Hull stat names the ship's hull in the settings' list; an index outside it is no hull.
TEST_P(PlayerServerDataTest, TheHullStatPicksTheHullOfTheSettings)
{
    ASSERT_TRUE(database.loadSubDatabaseText("hulls.gdb", "HullCutter { Type Hull }\nHullBarge { Type Hull }\n", -1,
                                             DatabaseEntryType::None, -1));
    // The registry is built from the loaded entries, so this must come after the database text is
    // read.
    settings.buildHullRegistry();
    // Stops the test if the hull is absent; otherwise the comparisons below could pass with null
    // on both sides.
    ASSERT_NE(settings.getHull(1), nullptr);
    hero->setStat(CharacterStat::Hull, 1);
    ASSERT_TRUE(send());
    EXPECT_EQ(local.getHull(), settings.getHull(1));
    EXPECT_EQ(clientSystem.getHullOf(&local), settings.getHull(1));
    // An index beyond the list clears the hull; the one picked by the previous block must not
    // linger.
    hero->setStat(CharacterStat::Hull, 7);
    ASSERT_TRUE(send());
    EXPECT_EQ(local.getHull(), nullptr);
}

TEST_P(PlayerServerDataTest, LevelAndReputationChangesOfferTheirTopicsOnce)
{
    hero->setStat(CharacterStat::Level, 1);
    ASSERT_TRUE(send());
    EXPECT_EQ(topicCount("LevelUp"), 0) << "a new character reaching level 1";
    EXPECT_EQ(topicCount("Reputation"), 0) << "the first block without a reputation change";

    // The step from 1 to 3 only sets a new starting level. Its topics are cleared so that the
    // count below covers the rise from 3 to 4 alone.
    hero->setStat(CharacterStat::Level, 3);
    ASSERT_TRUE(send());
    local.topics.clear();
    hero->setStat(CharacterStat::Level, 4);
    ASSERT_TRUE(send());
    ASSERT_TRUE(send());
    EXPECT_EQ(topicCount("LevelUp"), 1) << "3 to 4, then unchanged";

    hero->setStat(CharacterStat::ReputationPoints, 5);
    ASSERT_TRUE(send());
    EXPECT_EQ(topicCount("Reputation"), 1);

    hero->setFlag(PlayerFlag::TutorialEnded, true);
    ASSERT_TRUE(send());
    // The flag is still set in this second block, but only its change from unset to set offers the
    // topic.
    ASSERT_TRUE(send());
    EXPECT_EQ(topicCount("TutorialFinishedHints"), 1);
}

TEST_P(PlayerServerDataTest, AnUnchangedTradeRevisionKeepsTheConfirmDelayRunning)
{
    hero->tradeSequence = 2;
    ASSERT_TRUE(send());
    // Puts the delay partway down by hand. A block with the same trade sequence must leave 0.5 as
    // it is; only the new sequence 3 puts it back to 2.
    local.tradeConfirmDelay = 0.5f;
    ASSERT_TRUE(send());
    EXPECT_FLOAT_EQ(local.tradeConfirmDelay, 0.5f);
    hero->tradeSequence = 3;
    ASSERT_TRUE(send());
    EXPECT_FLOAT_EQ(local.tradeConfirmDelay, 2.0f);
}

TEST_P(PlayerServerDataTest, TheEscapePodLaunchingOrLandingSavesTheGameOnce)
{
    // The first block sets the starting state with the flag off, and arriving for the first time
    // is no reason to save.
    ASSERT_TRUE(send());
    EXPECT_EQ(saves, 0);
    hero->setFlag(PlayerFlag::InEscapePod, true);
    ASSERT_TRUE(send());
    // The repeated block changes nothing, so two blocks with the flag set make one save; clearing
    // it afterwards makes the second.
    ASSERT_TRUE(send());
    EXPECT_EQ(saves, 1);
    hero->setFlag(PlayerFlag::InEscapePod, false);
    ASSERT_TRUE(send());
    EXPECT_EQ(saves, 2);
}

TEST_P(PlayerServerDataTest, ABlockCutShortIsRefused)
{
    BitStream whole;
    whole.setBitPacked(GetParam());
    hero->writeServerData(whole);
    BitStream cut;
    cut.assignBytes(whole.data(), static_cast<size_t>(whole.size() / 2));
    // The half block must be read in the form it was written in, so that the refusal comes from
    // the lacking bytes and not from a mismatch of forms.
    cut.setBitPacked(GetParam());
    // Calls the reader directly because send expects a block to be read to its end, which a
    // refused one need not be.
    EXPECT_FALSE(local.readPlayerData(cut));
    EXPECT_TRUE(cut.hasFailed());
}

// The stash guard stops the program only while the stash is shared and a real player's stash was
// never read.
TEST_P(PlayerServerDataTest, TheSharedStashGuardSparesTheFrontEndsPlayerAndAStashThatWasRead)
{
    // Three conditions together trip the guard: a shared stash, one not loaded, and a player that
    // isn't fake. Each send below lifts exactly one of them and must be accepted.
    settings.useSharedStash = true;
    gameClient.sharedStashLoaded = false;
    local.fake = true;
    EXPECT_TRUE(send());
    local.fake = false;
    gameClient.sharedStashLoaded = true;
    EXPECT_TRUE(send());
    settings.useSharedStash = false;
    gameClient.sharedStashLoaded = false;
    EXPECT_TRUE(send());
}

using PlayerServerDataDeathTest = PlayerServerDataTest;
// The alias gives the suite a name ending in DeathTest, which GoogleTest runs ahead of other
// suites, and it needs its own instantiation. One stream form is enough here.
INSTANTIATE_TEST_SUITE_P(Forms, PlayerServerDataDeathTest, testing::Values(false));

TEST_P(PlayerServerDataDeathTest, AStashThatWasNeverReadStopsTheProgram)
{
    settings.useSharedStash = true;
    gameClient.sharedStashLoaded = false;
    // The statement runs in a child process, so the replaced platform pointer never reaches the
    // other tests and needs no restoring. The test passes only if the child exits with code 1 and
    // its error output matches the message; a send that returns fails it.
    EXPECT_EXIT(
        {
            testing_support::ExitingPlatform exiting;
            g_platform = &exiting;
            send();
        },
        testing::ExitedWithCode(1),
        "Shared stash not loaded correctly, erroring out now to prevent shared stash corruption later!");
}
}
