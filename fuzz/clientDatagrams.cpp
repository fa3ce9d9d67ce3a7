// Datagrams from outside handed to the client's dispatcher, as its receive loop does: the input is
// a run of datagrams, each a byte that picks the sender (the server, or another address) and the
// session's state, two bytes of length and then its bytes. The dispatcher must refuse, unscramble,
// reassemble and apply them (the handshake's answers with their baselines, ServerData with its
// lines, roster, world, entities and player block, the out-of-game data) without reading outside a datagram, and the roster never grows past its limit.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "fuzz/FuzzTransport.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
class FuzzClient : public ClientSystem
{
public:
    // The session as the datagram's first byte puts it: a state and, from Connected on, a game;
    // bit 0x40 gives the client a player covenant.
    void putInState(uint8_t selector)
    {
        if ((selector & 0x40) == 0)
            playerCovenant.reset();
        else if (!playerCovenant)
            playerCovenant = std::make_unique<PlayerCovenantClient>();
        state = static_cast<ClientSessionState>(selector % 7);
        inGame = state >= ClientConnected;
        multiplayer = true;
        socketReady = true;
        serverAddress = NetAddress::fromOctets(192, 168, 1, 10, 26504);
    }
};

const NetAddress serverAt = NetAddress::fromOctets(192, 168, 1, 10, 26504);
const NetAddress clientStrangerAt = NetAddress::fromOctets(192, 168, 1, 99, 26504);

struct ClientSystems
{
    ClientSystems()
    {
        g_commandSystem = &commands;
        g_clientSystem = &client;
        client.registerCommands();
        g_gameClient = &gameClient;
        client.localPlayer = &player;
    }
    FuzzTransport transport;
    CommandSystem commands;
    FuzzClient client;
    GameClient gameClient;
    PlayerClient player;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ClientSystems systems;
    FuzzClient& client = systems.client;
    size_t at = 0;
    while (at + 3 <= size)
    {
        const uint8_t selector = data[at];
        const NetAddress& sender = (selector & 0x80) ? clientStrangerAt : serverAt;
        const size_t length = std::min<size_t>(data[at + 1] | size_t{data[at + 2]} << 8, size - at - 3);
        at += 3;
        BitStream datagram;
        datagram.setBitPacked(true);
        datagram.assignBytes(data + at, length);
        at += length;
        if (length == 0)
            continue;
        client.putInState(selector);
        client.dispatchMessage(datagram, sender);
        if (client.getSessionSlotCount() > ClientSystem::MaxRosterSlots)
            std::abort();
    }
    return 0;
}
