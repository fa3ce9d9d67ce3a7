// The player's own state block of ServerData, read back through the record its client reads it
// with.
#include "model/KnownGateTable.h"
#include "model/PlayerServerRecord.h"
#include "server/objects/Inventory.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

using namespace player_testing;

namespace
{
// What a test looks at in the block.
struct ServerDataBlock
{
    int32_t entityNumber = 0;
    int32_t animationPriority = 0;
    std::string name;
    std::vector<int32_t> funStats;
    // The first test expects -1 here, so the starting 0 cannot pass for a value that was read. The
    // trade fields and the music number work the same way.
    int32_t autoTarget = 0;
    int32_t tradeRequestFrom = 0;
    int32_t tradePartner = 0;
    int32_t tradeSequence = 0;
    int32_t partnerState = 0;
    int32_t music = 0;
    float musicVolume = -1.0f;
    int32_t petStance = 0;
    int32_t boundLevel = 0;
    // True only if the record read the whole block and less than a byte was left over.
    bool endedWhole = false;
};

// Read through the record the client reads with.
ServerDataBlock readBlock(BitStream& stream)
{
    // The record only points at these locals, so they must outlive the read. The block returned
    // holds plain copies and none of those pointers.
    Inventory items;
    std::array<Quest, 10> quests;
    KnownGateTable gates;
    PlayerServerRecord record;
    record.inventory = &items;
    for (size_t slot = 0; slot < quests.size(); ++slot)
        record.quests[slot] = &quests[slot];
    record.knownGates = &gates;
    ServerDataBlock block;
    // The fields below are copied whatever this returns; a failed read reaches the test only
    // through endedWhole.
    const bool read = record.read(stream);
    block.entityNumber = record.entityNumber;
    block.animationPriority = record.animationPriority;
    block.name = record.name;
    block.funStats.assign(record.funStats.begin(), record.funStats.end());
    block.autoTarget = record.serverTarget;
    block.tradeRequestFrom = record.tradeRequester;
    block.tradePartner = record.tradePartner;
    block.tradeSequence = record.tradeRevision;
    block.partnerState = record.partnerFinalizedRevision;
    block.music = record.musicId;
    block.musicVolume = record.musicIntensity;
    block.petStance = record.petStance;
    block.boundLevel = record.boundLevel;
    // Up to 7 leftover bits can be the padding of the last byte. With 8 or more, the player wrote
    // something the record did not read.
    block.endedWhole = read && stream.remainingBits() < 8;
    return block;
}
}

class PlayerServerDataTest : public PlayerFixture
{
protected:
    // Takes the player non-const because writing the block can change it: an animation priority of
    // 1 is 0 afterwards.
    ServerDataBlock written(Player& player)
    {
        BitStream stream;
        // Set before anything is written, so that writing and reading both use packed bits.
        stream.setBitPacked(true);
        player.writeServerData(stream);
        stream.rewind();
        return readBlock(stream);
    }
};

TEST_F(PlayerServerDataTest, TheBlockCarriesTheTimePlayedInWholeSecondsAndNoTradeWithoutAPartner)
{
    TestPlayer* player = this->player();
    player->name = "Ann";
    // 12345 ms is 12 whole seconds and a rest of 345 ms; the rest is dropped, so the client reads
    // 12000.
    player->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 12345);
    player->funStats.set(CharacterFunStat::Kills, 3);
    player->tradeSequence = 6;
    player->petStance = 2;
    player->boundLevel = 4;
    const ServerDataBlock block = written(*player);
    // Stops the test here on a failed read, before funStats is indexed.
    ASSERT_TRUE(block.endedWhole);
    EXPECT_EQ(block.entityNumber, player->entityNumber);
    EXPECT_EQ(block.name, "Ann");
    EXPECT_EQ(block.funStats[CharacterFunStat::TimePlayedMilliSeconds], 12000);
    EXPECT_EQ(block.funStats[CharacterFunStat::Kills], 3);
    EXPECT_EQ(block.autoTarget, -1);
    EXPECT_EQ(block.tradeRequestFrom, -1);
    EXPECT_EQ(block.tradePartner, -1);
    EXPECT_EQ(block.tradeSequence, 6);
    EXPECT_EQ(block.partnerState, -1);
    // No music entry is current: no music, the volume all the same.
    EXPECT_EQ(block.music, -1);
    EXPECT_FLOAT_EQ(block.musicVolume, 0.0f);
    EXPECT_EQ(block.petStance, 2);
    EXPECT_EQ(block.boundLevel, 4);
}

TEST_F(PlayerServerDataTest, APriorityOneAnimationIsAnnouncedOnce)
{
    TestPlayer* player = this->player();
    player->animationPriority = 1;
    EXPECT_EQ(written(*player).animationPriority, 1);
    EXPECT_EQ(player->animationPriority, 0);
    // The first write sent the 1 and cleared it, so the second sends 0.
    EXPECT_EQ(written(*player).animationPriority, 0);
    // Only the priority of 1 is used up by a write; 15 is still there afterwards.
    player->animationPriority = 15;
    written(*player);
    EXPECT_EQ(player->animationPriority, 15);
}
