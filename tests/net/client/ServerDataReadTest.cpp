// The client reads a whole ServerData as the server writes it from a Game holding an entity of
// every kind the server sends: the world block, the removals and each kind's entity record are
// read in step, so that the player block and the sound events after them are reached and the
// player block applied. Both forms: the word form of this process's client, and the delta-coded
// form of a remote one over two messages (the second coded against what the first left on both
// sides, with a removal between them).
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "net/ClientSystem.h"
#include "net/server/ServerSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Gate.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Projectile.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{

class Reader : public ClientSystem
{
public:
    using ClientSystem::inGame;
    using ClientSystem::readServerData;
};

class ServerDataReadTest : public player_testing::PlayerFixture, public testing::WithParamInterface<bool>
{
protected:
    ServerDataReadTest() : savedClient(g_clientSystem), savedGameClient(g_gameClient), savedNetwork(g_networkSystem)
    {
        // A session with another machine: its messages are bit-packed unless its client is this
        // process's own.
        network.setLocalOnly(false);
        g_networkSystem = &network;
        settings.entitySendDistX = 60.0f;
        settings.entitySendDistY = 60.0f;
        g_clientSystem = &client;
        g_gameClient = &gameClient;
        client.inGame = true;
        client.localPlayer = &localPlayer;
    }
    ~ServerDataReadTest() override
    {
        g_clientSystem = savedClient;
        g_gameClient = savedGameClient;
        g_networkSystem = savedNetwork;
    }

    // One entity of every kind in view of the player, the player's record on the server, and
    // the baselines of the join on both sides.
    void setUpGame(bool local)
    {
        hero = player(0, 10.0f, 10.0f);
        hero->name = "Ann";
        place<Actor>(nullptr, 0, 12.0f, 10.0f);
        place<Chest>(nullptr, 0, 14.0f, 10.0f);
        place<Door>(nullptr, 0, 16.0f, 10.0f);
        place<Gate>(nullptr, 0, 18.0f, 10.0f);
        place<ItemGround>(nullptr, 0, 20.0f, 10.0f);
        place<Projectile>(nullptr, 0, 22.0f, 10.0f);
        torch = place<Torch>(nullptr, 0, 24.0f, 10.0f);
        place<TrapGround>(nullptr, 0, 26.0f, 10.0f);
        place<Entity>(nullptr, 0, 28.0f, 10.0f);

        record = new ServerClient();
        record->player = hero;
        record->state = ServerClientPlaying;
        if (local)
            record->address.family = NetFamilyLocal;
        else
            record->address = NetAddress::fromOctets(192, 168, 1, 20, 26513);
        server.addClient(record);

        game->buildBaselines();
        BitStream baselines;
        baselines.setBitPacked(true);
        game->writeBaselines(baselines);
        baselines.rewind();
        ASSERT_TRUE(gameClient.readBaselines(baselines));
    }

    // The server's next ServerData, read by the client from the server's address; the bits the
    // read left over.
    int32_t sendOne()
    {
        BitStream out;
        server.writeServerData(*record, *hero, out);
        ++record->sequence;
        BitStream in;
        in.setBitPacked(true);
        for (int32_t i = 0; i < out.size(); ++i)
            in.writeUInt(8, out.data()[i]);
        in.rewind();
        in.readUInt(8); // the id
        client.readServerData(in, record->address);
        EXPECT_FALSE(in.hasFailed());
        return in.remainingBits();
    }

    ClientSystem* savedClient;
    GameClient* savedGameClient;
    NetworkSystem* savedNetwork;
    WinNetworkSystem network;
    GameClient gameClient;
    PlayerClient localPlayer;
    Reader client;
    player_testing::TestPlayer* hero = nullptr;
    Torch* torch = nullptr;
    ServerClient* record = nullptr;
};

TEST_P(ServerDataReadTest, ReadsTheWholeMessageAndAppliesThePlayerBlock)
{
    const bool local = GetParam();
    setUpGame(local);
    ASSERT_FALSE(HasFatalFailure());
    CapturedLog log;

    SoundEvent sound;
    sound.owner = hero->entityNumber;
    sound.position = hero->position;
    record->soundEvents.push_back(sound);
    EXPECT_LT(sendOne(), 8) << "the stream is read to its end";
    EXPECT_EQ(localPlayer.entityNumber, hero->entityNumber) << "the player block was applied";
    EXPECT_EQ(localPlayer.getName(), "Ann");
    EXPECT_FALSE(gameClient.isGameWon());
    EXPECT_EQ(client.getSessionPlayerCount(), 1);

    // The second message: one entity gone (a removal notice), the world and the player changed.
    game->deleteEntity(torch, true);
    game->gameWon = true;
    hero->name = "Bea";
    EXPECT_LT(sendOne(), 8);
    EXPECT_EQ(localPlayer.getName(), "Bea");
    EXPECT_TRUE(gameClient.isGameWon()) << "the world block was applied";
    EXPECT_FALSE(log.contains("Damaged")) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Forms, ServerDataReadTest, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Local" : "Remote"; });
}
