// The game protocol's message ids: the first byte of every datagram between a game client and a
// game server, with each message's name, who sends it and whether its bytes after the id travel
// scrambled to a remote peer. One row per message, read by one loop. Constant data, any thread.
#pragma once

#include <cstdint>
#include <initializer_list>

enum class NetMessageId : uint8_t
{
    FindServer = 0,
    ClientInput = 1,
    FindServerResponse = 2,
    ServerData = 3,
    Join = 4,
    JoinResponse = 5,
    ReadyToConnect = 6,
    ReadyToConnectResponse = 7,
    Connect = 8,
    ConnectResponse = 9,
    NewWorld = 10,
    Disconnect = 11,
    Alive = 12,
    LeaveGame = 13,
    OutOfGameClientData = 14,
    OutOfGameServerData = 15,
    Fragment = 16,
    AssistedJoin = 17,
    JoinInvite = 18,
    NotLoggedIntoMasterServer = 19,
    ReadyToPlay = 20
};

constexpr int32_t NetMessageIdCount = 21;

enum class NetMessageDirection
{
    ClientToServer,
    ServerToClient,
    Both,
    MasterToServer,  // from the master server to a registered game server
    FromMasterServer // from the master server to a game server or a client
};

struct NetMessageRow
{
    NetMessageId id;
    const char* name;
    NetMessageDirection direction;
    bool scrambled; // the bytes after the id are scrambled on their way to a remote peer
};

// The row of an id; null for an id the protocol does not have.
const NetMessageRow* findNetMessage(int32_t id);
// The name of an id ("Join"); "Unknown" for an id the protocol does not have.
const char* netMessageName(int32_t id);
// Whether the id travels scrambled to a remote peer; an id the protocol does not have does.
bool isScrambledNetMessage(int32_t id);

// A set of ids as a bit mask (bit n for id n), for the sessions' acceptance tables.
constexpr uint32_t netMessageMask(std::initializer_list<NetMessageId> ids)
{
    uint32_t mask = 0;
    for (NetMessageId id : ids)
        mask |= 1u << static_cast<uint32_t>(id);
    return mask;
}
constexpr bool inNetMessageMask(uint32_t mask, int32_t id)
{
    return id >= 0 && id < NetMessageIdCount && (mask >> id & 1u) != 0;
}
