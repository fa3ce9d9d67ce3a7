// The player's own state block of ServerData, read back field by field in the order its client
// reads it.
#include "model/KnownGateTable.h"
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
    int32_t autoTarget = 0;
    int32_t tradeRequestFrom = 0;
    int32_t tradePartner = 0;
    int32_t tradeSequence = 0;
    int32_t partnerState = 0;
    int32_t music = 0;
    float musicVolume = -1.0f;
    int32_t petStance = 0;
    int32_t boundLevel = 0;
    bool endedWhole = false;
};

ServerDataBlock readBlock(BitStream& stream)
{
    ServerDataBlock block;
    const auto skipInts = [&](int32_t count) {
        for (int32_t i = 0; i < count; ++i)
            stream.readInt(32);
    };
    block.entityNumber = stream.readInt(32);
    stream.readString(); // model
    stream.readInt(32);  // animation
    block.animationPriority = stream.readInt(32);
    stream.readInt(32); // loop mode
    skipInts(12 + 1 + 56 + 7 + 4);
    for (int32_t gate = 0; gate < 2; ++gate)
    {
        stream.readInt(32);
        stream.readFloat();
        stream.readFloat();
    }
    skipInts(60);
    stream.readUInt(32); // entity flags
    Inventory().readAll(stream, true, false, 0);
    block.name = stream.readString();
    std::vector<int32_t> followers;
    stream.readIntList(followers);
    for (int32_t i = 0; i < CharacterFunStat::Count; ++i)
        block.funStats.push_back(stream.readInt(32));
    stream.readUInt(32); // states
    for (int32_t slot = 0; slot < 10; ++slot)
        Quest().read(stream, false, false, 0);
    KnownGateTable().readActivated(stream);
    block.autoTarget = stream.readInt(32);
    block.tradeRequestFrom = stream.readInt(32);
    block.tradePartner = stream.readInt(32);
    block.tradeSequence = stream.readInt(32);
    block.partnerState = stream.readInt(32);
    std::vector<bool> bits;
    stream.readBoolList(bits, true); // levels
    stream.readBoolList(bits, true); // flags
    block.music = stream.readInt(32);
    block.musicVolume = stream.readFloat();
    block.petStance = stream.readInt(32);
    block.boundLevel = stream.readInt(32);
    block.endedWhole = !stream.hasFailed() && stream.remainingBits() < 8;
    return block;
}
}

class PlayerServerDataTest : public PlayerFixture
{
protected:
    ServerDataBlock written(Player& player)
    {
        BitStream stream;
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
    player->funStats.set(CharacterFunStat::TimePlayedMilliSeconds, 12345);
    player->funStats.set(CharacterFunStat::Kills, 3);
    player->tradeSequence = 6;
    player->petStance = 2;
    player->boundLevel = 4;
    const ServerDataBlock block = written(*player);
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
    EXPECT_EQ(written(*player).animationPriority, 0);
    player->animationPriority = 15;
    written(*player);
    EXPECT_EQ(player->animationPriority, 15);
}
