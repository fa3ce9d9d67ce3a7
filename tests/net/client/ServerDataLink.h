// The server's side and the client's side of one playing session in one process, for the tests
// that read real ServerData: the server's record of the client, the baselines handed over at the
// join, and one ServerData written for the record and read by the client from its address.
// Main thread only.
#pragma once

#include "client/game/GameClient.h"
#include "core/BitStream.h"
#include "net/server/ServerClient.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

namespace testing_support
{
// A playing client of the player, local (the word form) or from a LAN address (delta-coded).
inline ServerClient* addPlayingClient(ServerSystem& server, Player* player, bool local)
{
    auto* record = new ServerClient();
    record->player = player;
    record->state = ServerClientPlaying;
    if (local)
        record->address.family = NetFamilyLocal;
    else
        record->address = NetAddress::fromOctets(192, 168, 1, 20, 26513);
    server.addClient(record);
    return record;
}

// The Game's baselines, read by the client game as at the join.
inline bool handOverBaselines(Game& game, GameClient& gameClient)
{
    game.buildBaselines();
    BitStream baselines;
    baselines.setBitPacked(true);
    game.writeBaselines(baselines);
    baselines.rewind();
    return gameClient.readBaselines(baselines);
}

// The server's next ServerData for the record, read by the client (a ClientSystem that exposes
// readServerData) from the record's address; the bits the read left over.
template <class Reader>
int32_t deliverServerData(ServerSystem& server, ServerClient& record, Player& player, Reader& client)
{
    BitStream out;
    server.writeServerData(record, player, out);
    ++record.sequence;
    BitStream in;
    in.setBitPacked(true);
    for (int32_t i = 0; i < out.size(); ++i)
        in.writeUInt(8, out.data()[i]);
    in.rewind();
    in.readUInt(8); // the id
    client.readServerData(in, record.address);
    EXPECT_FALSE(in.hasFailed());
    return in.remainingBits();
}
}
