// The session roster: read from the session block the server writes (also as the baseline of the
// join response), counted, asked by slot and by entity, and turned into the player-list text.
#include "tests/net/client/ClientFixture.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "world/WorldServices.h"

using namespace client_testing;

namespace
{
struct Slot
{
    int32_t entity;
    const char* name;
    int32_t zone;
    float x;
    float y;
    int32_t level;
};

// A session block as the server writes it, in the word form.
BitStream sessionBlock(const std::vector<Slot>& slots)
{
    BitStream stream;
    stream.setBitPacked(false);
    stream.writeString("Kerr Sector");
    stream.writeInt(32, static_cast<int32_t>(slots.size()));
    for (const Slot& slot : slots)
    {
        stream.writeInt(32, slot.entity);
        stream.writeString(slot.name);
        stream.writeInt(32, slot.zone);
        stream.writeFloat(slot.x);
        stream.writeFloat(slot.y);
        stream.writeInt(32, slot.entity == -1 ? 0 : 80);
        stream.writeInt(32, slot.entity == -1 ? 0 : 100);
        stream.writeInt(32, slot.level);
        stream.writeInt(32, 0);
        stream.writeInt(32, 0);
    }
    stream.rewind();
    return stream;
}

class ZoneNames : public WorldServices
{
public:
    std::string getLevelDisplayName(int32_t level) const override { return "Zone" + std::to_string(level); }
};

class ClientRosterTableGame : public GameClient
{
public:
    EntityClient* getEntityClient(int32_t number) const override
    {
        return number == own.entityNumber ? const_cast<EntityClient*>(&own) : nullptr;
    }
    EntityClient own;
};

class RosterFixture : public ClientFixture
{
protected:
    RosterFixture()
    {
        g_worldServices = &zones;
        g_gameClient = &game;
        game.own.entityNumber = 12;
        player.entityNumber = 12;
        player.position = {5, 1.0f, 2.0f, true};
        client.localPlayer = &player;
        client.inGame = true;
        client.state = ClientPlaying;
    }
    ~RosterFixture() override
    {
        client.localPlayer = nullptr;
        g_gameClient = nullptr;
        g_worldServices = nullptr;
    }
    ZoneNames zones;
    ClientRosterTableGame game;
    PlayerClient player;
};
}

// Four slots with one other player: four slots, two counted players (with the local one), empty
// names for the empty slots; the local player's slot reports the view position, not its zone -1.
TEST_F(RosterFixture, SlotsAndTheirQueries)
{
    BitStream block = sessionBlock({{12, "Ann", -1, 0, 0, 3}, {-1, "", -1, 0, 0, 0}, {30, "Bo", 7, 50, 60, 9}, {-1, "", -1, 0, 0, 0}});
    ASSERT_TRUE(client.readSessionBlock(block));
    EXPECT_EQ(client.getSessionText(), "Kerr Sector");
    EXPECT_EQ(client.getSessionSlotCount(), 4);
    EXPECT_EQ(client.getSessionPlayerCount(), 2);
    EXPECT_EQ(client.getPlayerName(1), "");
    EXPECT_EQ(client.getPlayerName(2), "Bo");
    EXPECT_EQ(client.getSessionPlayerLevel(2), 9);
    EXPECT_EQ(client.getSessionPlayerMaxHealth(2), 100);
    EXPECT_EQ(client.getSessionPlayerHealth(7), 0);
    EXPECT_EQ(client.getPlayerPosition(0).zone, 5) << "the local player's slot is the view";
    EXPECT_EQ(client.getPlayerPosition(2).zone, 7);
    EXPECT_FLOAT_EQ(client.getPlayerPosition(2).y, 60.0f);
    EXPECT_EQ(client.getPlayerPosition(9).zone, -1);
    EXPECT_EQ(client.getSessionPlayerZoneName(2), "Zone7");
    EXPECT_EQ(client.getSessionPlayerNameByEntity(30), "Bo");
    EXPECT_EQ(client.getSessionPlayerNameByEntity(-1), "");

    std::string text;
    client.appendServerPlayersText(text);
    EXPECT_EQ(text, "\n\n$$ServerPlayers$$:\n  Ann\n  \n  Bo (Zone7)\n  \n");
    EXPECT_EQ(client.findPlayerSlot(&game.own), 0);

    client.multiplayer = false;
    EXPECT_EQ(client.findPlayerSlot(&game.own), -1) << "outside a multiplayer session, whatever is held";

    // A damaged block (more slots than a server has) leaves the roster as it was.
    BitStream cut;
    cut.setBitPacked(false);
    cut.writeString("Cut");
    cut.writeInt(32, 65);
    cut.rewind();
    EXPECT_FALSE(client.readSessionBlock(cut));
    EXPECT_EQ(client.getSessionSlotCount(), 4);
}

// The player-list text of an empty roster is the two line breaks alone.
TEST_F(RosterFixture, EmptyRosterText)
{
    std::string text;
    client.appendServerPlayersText(text);
    EXPECT_EQ(text, "\n\n");
}

// The session baseline of a join response: the server's record (a whole message without a
// reference, bit-packed) is read through the roster's reader and kept as the kind's baseline.
TEST_F(RosterFixture, SessionBaselineOfTheJoin)
{
    BitStream record;
    record.setBitPacked(true);
    record.beginMessage(nullptr);
    record.writeString("Kerr Sector", true);
    record.getMessage()->beginElement(1);
    record.writeInt(32, 44, true);
    record.writeString("Cy", true);
    record.writeInt(32, 3, true);
    record.writeFloat(0.0f, true);
    record.writeFloat(0.0f, true);
    record.writeInt(32, 5, true);
    record.writeInt(32, 6, true);
    record.writeInt(32, 7, true);
    record.writeInt(32, 0, true);
    record.writeInt(32, 0, true);
    record.getMessage()->endChild();
    record.setMessageMode(false);
    record.getMessage()->writeEntries();

    BitStream joined;
    joined.setBitPacked(true);
    for (int kind = 0; kind < 17; ++kind)
    {
        joined.writeInt(32, kind == 16 ? record.getBitCount() : 0);
        if (kind == 16)
            record.copyBytesTo(joined, 0, -1);
    }
    joined.rewind();
    ASSERT_TRUE(game.readBaselines(joined));
    EXPECT_NE(game.getBaseline(16), nullptr);
    EXPECT_EQ(game.getBaseline(0), nullptr);
    EXPECT_EQ(client.getSessionText(), "Kerr Sector");
    EXPECT_EQ(client.getPlayerName(0), "Cy");
    EXPECT_EQ(client.getSessionPlayerLevel(0), 7);
}
