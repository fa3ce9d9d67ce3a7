// The character part of Connect from the local player to the server's Player: a saved character
// coming back to its world or going to another, a new character with its choices and challenge
// modes under both settings of "UseNewCharSkillBonuses", and the character options text.
#include "client/game/UserProfile.h"
#include "tests/client/objects/PlayerClientFixture.h"

#include <gtest/gtest.h>

using namespace player_client_testing;

namespace
{
// Each test fills the local player, either as a saved character or through setUpNewCharacter, and
// sends it through a bit stream into a PlayerConnectUpload, so the client's writing and the
// server's reading are checked against each other. The saved character's checks then turn on
// whether the world asked for matches the one it last played. The new character's tests go one
// step further and apply the upload to a server player, to see which flags and inventory groups
// arrive. The last test needs no stream and compares option texts only.
constexpr int32_t SizeId = 4;
constexpr uint32_t Seed = 1111;
constexpr uint32_t SecondSeed = 2222;

class PlayerClientConnectTest : public PlayerClientFixture
{
protected:
    // A character of a saved file that last played the world (SizeId, Seed, SecondSeed).
    void makeSaved()
    {
        settings.maxMoney = 100000;
        local.setName("Vel");
        local.markLoadedFromFile(true);
        local.maxHealth = 120;
        local.health = 90;
        local.stats.set(CharacterStat::Level, 5);
        local.stats.set(CharacterStat::Money, 100);
        local.stats.set(CharacterStat::Class, 1);
        local.stats.set(CharacterStat::SkillTree1, -1);
        local.stats.set(CharacterStat::SkillTree2, -1);
        local.stats.set(CharacterStat::Hull, -1);
        local.funStats.set(CharacterFunStat::Kills, 12);
        local.playerFlags.set(PlayerFlag::Loner);
        // Stored in zone 2, away from the character's own position in zone 0, so a gate read with
        // zone 2 can only have come from here.
        local.storedPositions[0] = WorldPosition{2, 5.0f, 6.0f, true};
        local.discoveredLevels = {true, true};
        local.partyRecruitIndices = {1};
        local.position = WorldPosition{0, 12.0f, 13.0f, true};
        // The identity holds its seeds signed while writeConnectData takes them unsigned, hence
        // the casts. All three numbers must equal those given to upload for the character to count
        // as back in its world.
        local.worldIdentity = {SizeId, static_cast<int32_t>(Seed), static_cast<int32_t>(SecondSeed)};
        local.wayPoints.push_back({WorldPosition{0, 1.0f, 1.0f, true}, "Dock", 0, -1});
    }

    // What the server reads of the local player's upload to a world.
    void upload(PlayerConnectUpload& read, int32_t sizeId, uint32_t seed, uint32_t secondSeed)
    {
        // Write, afterConnectWrite, rewind and read go in this order: without the rewind the read
        // would start at the end of what was written. The tests look at the local player after
        // both client calls, so changes made by either of them, such as dropped way points, are
        // seen.
        BitStream stream;
        stream.setBitPacked(true);
        local.writeConnectData(stream, sizeId, seed, secondSeed);
        local.afterConnectWrite();
        stream.rewind();
        EXPECT_TRUE(Player::readConnectBlock(stream, read));
        // Bits are packed, so the last byte may be partly filled: up to 7 bits may remain as
        // padding. 8 or more would mean that the writer sent a field which the reader did not
        // take.
        EXPECT_LT(stream.remainingBits(), 8) << "the part is read to its end";
    }
};

TEST_F(PlayerClientConnectTest, ASavedCharacterBackInItsWorldBringsEverything)
{
    makeSaved();
    PlayerConnectUpload read;
    upload(read, SizeId, Seed, SecondSeed);
    // The checks in upload don't stop the test when they fail, so it is stopped here before fields
    // of a broken read are compared one by one.
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(read.hasState);
    EXPECT_EQ(read.name, "Vel");
    EXPECT_EQ(read.maxHealth, 120);
    EXPECT_EQ(read.health, 90);
    EXPECT_EQ(read.classIndex, 1);
    EXPECT_EQ(read.stats.get(CharacterStat::Level), 5);
    EXPECT_EQ(read.funStats.get(CharacterFunStat::Kills), 12);
    EXPECT_TRUE(read.flags[PlayerFlag::Loner]);
    EXPECT_TRUE(read.gatesPresent);
    EXPECT_EQ(read.playerGate.zone, 2);
    EXPECT_EQ(read.levelBits, (std::vector<bool>{true, true}));
    EXPECT_TRUE(read.sameWorld);
    EXPECT_EQ(read.recruits, std::vector<int32_t>{1});
    EXPECT_TRUE(read.positionPresent);
    EXPECT_FLOAT_EQ(read.position.y, 13.0f);
    EXPECT_EQ(read.worldSizeId, SizeId);
    EXPECT_EQ(read.secondSeed, SecondSeed);
    EXPECT_EQ(local.wayPoints.size(), 1u) << "its way points stay in its world";
}

TEST_F(PlayerClientConnectTest, ASavedCharacterGoingToAnotherWorldKeepsOnlyWhatIsItsOwn)
{
    makeSaved();
    local.quests[0]->level = 3; // a quest of the old world
    PlayerConnectUpload read;
    // Only the second seed differs, 2223 against the saved 2222; size and first seed still match.
    // One differing number is enough to make it another world.
    upload(read, SizeId, Seed, SecondSeed + 1);
    ASSERT_FALSE(HasFailure());
    EXPECT_TRUE(read.hasState);
    EXPECT_EQ(read.stats.get(CharacterStat::Level), 5);
    EXPECT_TRUE(read.flags[PlayerFlag::Loner]);
    for (const auto& quest : read.quests)
        EXPECT_EQ(quest->level, -1) << "ten empty quests";
    EXPECT_FALSE(read.gatesPresent);
    EXPECT_FALSE(read.sameWorld);
    EXPECT_TRUE(read.recruits.empty());
    EXPECT_FALSE(read.positionPresent);
    // What is sent is the character's saved identity and not the world asked for: 2222 is read,
    // though 2223 was passed to the write.
    EXPECT_EQ(read.secondSeed, SecondSeed) << "the world it last played";
    EXPECT_TRUE(local.wayPoints.empty()) << "its way points were of the old world";
}

TEST_F(PlayerClientConnectTest, APositionAtTheZoneOriginIsNoPosition)
{
    makeSaved();
    // The position is still marked valid and the world is the same one, so the zero coordinates
    // alone must keep it from being sent.
    local.position = WorldPosition{0, 0.0f, 0.0f, true};
    PlayerConnectUpload read;
    upload(read, SizeId, Seed, SecondSeed);
    EXPECT_FALSE(read.positionPresent);
}

TEST_F(PlayerClientConnectTest, ANewCharacterSendsItsChoicesAndChallengeModes)
{
    vars.setString("PlayerName", "Nova");
    vars.setString("PlayerClass", "ClassOther");
    vars.setInt("PlayerHardcore", 1);
    vars.setInt("PlayerHunger", 1);
    gameClient.profile = std::make_unique<UserProfile>();
    // The profile holds the bonus in both rounds, so the empty list of the first round comes from
    // the setting and not from a lack of bonuses.
    gameClient.profile->userStats.set(CharacterStat::Skill5, 2);
    for (bool bonuses : {false, true})
    {
        SCOPED_TRACE(bonuses);
        settings.useNewCharSkillBonuses = bonuses;
        // Both rounds share one local player, so it is set up anew after the setting changes and
        // before the upload is written.
        local.setUpNewCharacter("Nova");
        PlayerConnectUpload read;
        // A new character has no world behind it; zeros are passed for size and seeds.
        upload(read, 0, 0, 0);
        EXPECT_FALSE(read.hasState);
        EXPECT_EQ(read.name, "Nova");
        EXPECT_EQ(read.classIndex, 1);
        EXPECT_EQ(read.skillTree1, -1);
        if (bonuses)
            EXPECT_EQ(read.bonuses, (std::vector<std::pair<int32_t, int32_t>>{{CharacterStat::Skill5, 2}}));
        else
            EXPECT_TRUE(read.bonuses.empty());

        player_testing::TestPlayer* joined = player();
        joined->applyConnectData(read);
        // The loop runs from Hardcore to the end of the flags, so it also catches a mode that was
        // switched on without being chosen. Flags below Hardcore are not looked at.
        for (int32_t flag = PlayerFlag::Hardcore; flag < PlayerFlag::Count; ++flag)
            EXPECT_EQ(joined->hasFlag(flag), flag == PlayerFlag::Hardcore || flag == PlayerFlag::Hunger) << flag;
    }
}

// The server sizes its new player's groups by the upload it reads: a new character's upload keeps
// a player's groups (Main of the settings' size, the 35 equipment places), so that its starting
// items have their places.
TEST_F(PlayerClientConnectTest, ANewCharacterKeepsAPlayersInventoryGroups)
{
    vars.setString("PlayerName", "Nova");
    vars.setString("PlayerClass", "ClassOther");
    local.setUpNewCharacter("Nova");
    PlayerConnectUpload read;
    upload(read, 0, 0, 0);
    ASSERT_FALSE(read.hasState);
    player_testing::TestPlayer* joined = player();
    joined->applyConnectData(read);
    const InventoryBase& items = joined->getItems();
    EXPECT_EQ(items.getGroupSize(InventoryGroupIndex::Main), 12);
    EXPECT_EQ(items.getGroupSize(InventoryGroupIndex::Equipment), EquipedLocation::Count);
    EXPECT_EQ(items.getGroupSize(InventoryGroupIndex::Bookshelf), 4);
    EXPECT_EQ(items.getGroupSize(InventoryGroupIndex::Stash), 8);
}

TEST_F(PlayerClientConnectTest, TheCharacterOptionsListTheModesInTheirOrder)
{
    // The text starts out filled to show that the method appends and leaves what is there alone,
    // even when no mode is set.
    std::string text = "x";
    local.appendCharacterOptions(text, true);
    EXPECT_EQ(text, "x") << "no mode, no text";
    // Hunger is set before Hardcore, yet Hardcore must be listed first: the order is the method's
    // own and not that of setting the flags.
    local.playerFlags.set(PlayerFlag::Hunger);
    local.playerFlags.set(PlayerFlag::Hardcore);
    text.clear();
    local.appendCharacterOptions(text, true);
    EXPECT_EQ(text, "$$CharacterOptions$$:\n$$HardcoreMode$$\n$$HungerMode$$\n");
    // The mode added last must land between the other two. With false the text is a single line of
    // abbreviations parted by spaces, with no line break at its end, and getChallengeModesText
    // gives this same form.
    local.playerFlags.set(PlayerFlag::SemiHardcore);
    text.clear();
    local.appendCharacterOptions(text, false);
    EXPECT_EQ(text, "$$CharacterOptions$$ - $$HardcoreModeAbbrev$$ $$SemiHardcoreModeAbbrev$$ $$HungerModeAbbrev$$");
    EXPECT_EQ(local.getChallengeModesText(), text);
}
}
