// A crew member on the client: its upload record reads back on the server's side as sent, the
// server's record of a stored recruit reads into it, and its name follows its body's level.
#include "client/objects/RecruitClient.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "server/covenants/Recruit.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class RecruitClientTest : public player_testing::PlayerFixture
{
protected:
    RecruitClientTest() : savedGameClient(g_gameClient) { g_gameClient = &gameClient; }
    // The game client is a member, so the global must be restored before it is destroyed.
    ~RecruitClientTest() override { g_gameClient = savedGameClient; }

    // A network record as the server's player covenant sends it, with a body of that number.
    static void writeRecord(BitStream& stream, int32_t entity)
    {
        // The fields carry no tags, so they must be written in the order readNetworkState takes
        // them; the body's number comes after the inventory.
        stream.writeInt(32, 17);
        IntArray(CharacterStat::Num).writeValues(stream);
        InventoryClient().writeAll(stream, false);
        stream.writeInt(32, entity);
        stream.writeInt(32, 0);
        stream.writeUInt(32, 2);
        stream.writeInt(32, 0);
    }

    GameClient* savedGameClient;
    GameClient gameClient;
};

TEST_F(RecruitClientTest, TheUploadReadsBackOnTheServer)
{
    RecruitClient crew;
    // The values differ from field to field, so two fields swapped between the writer and the
    // reader would show up in the comparisons.
    crew.definitionId = 9;
    crew.stats.set(CharacterStat::Level, 12);
    crew.enhancements = {3, -1};
    crew.nameIndex = 5;
    crew.skills = {7, 8, 11};
    crew.entityNumber = 40;
    crew.name = "Ensign Rho";
    BitStream stream;
    crew.writeConnectRecord(stream);
    stream.rewind();

    Recruit server;
    ASSERT_TRUE(server.readConnect(stream));
    // Nothing left over means both sides agree on the record's length. Equal fields alone would
    // not reveal extra data at its end, which would shift whatever is read next.
    EXPECT_EQ(stream.remainingBits(), 0);
    EXPECT_EQ(server.definitionId, 9);
    EXPECT_EQ(server.stats.get(CharacterStat::Level), 12);
    EXPECT_EQ(server.enhancements, crew.enhancements);
    EXPECT_EQ(server.nameIndex, 5u);
    EXPECT_EQ(server.skills, crew.skills);
}

TEST_F(RecruitClientTest, AStoredRecruitOfTheServerHasNoBody)
{
    Recruit server;
    server.definitionId = 21;
    BitStream stream;
    server.writeNetwork(stream);
    stream.rewind();
    RecruitClient crew;
    // A body number is set beforehand so that the -1 below must come from the record and not from
    // a default.
    crew.entityNumber = 3;
    ASSERT_TRUE(crew.readNetworkState(stream));
    EXPECT_EQ(crew.definitionId, 21);
    EXPECT_EQ(crew.entityNumber, -1);
    EXPECT_TRUE(crew.name.empty());
}

TEST_F(RecruitClientTest, TheNameFollowsTheBodysLevel)
{
    // Leaves index 7 inside the table but empty, which is the case of a body the client does not
    // have.
    gameClient.entities.resize(8);
    gameClient.entities[6] = std::make_unique<EntityClient>();
    EntityClient& body = *gameClient.entities[6];
    body.level = 4;

    RecruitClient crew;
    // Every read goes into the same crew member, so the name and its level carry over from one
    // record to the next.
    const auto read = [&](int32_t entity) {
        BitStream stream;
        writeRecord(stream, entity);
        stream.rewind();
        ASSERT_TRUE(crew.readNetworkState(stream));
    };
    read(6);
    EXPECT_EQ(crew.nameLevel, 4);
    // A marker no tooltip would produce: if it survives a read, the name was not built again.
    crew.name = "kept";
    read(6);
    EXPECT_EQ(crew.name, "kept") << "same level: the name stays";
    read(7);
    EXPECT_EQ(crew.name, "kept") << "a body not in the table keeps the name";
    // Level 5 differs from the 4 the name was built for, so this read replaces the marker with the
    // body's current tooltip text.
    body.level = 5;
    read(6);
    EXPECT_EQ(crew.nameLevel, 5);
    EXPECT_EQ(crew.name, body.getTooltipText(true, true, true, false));
}
}
