// Datagrams from outside handed to the server's dispatcher, as its receive loop does: the input
// is a run of datagrams, each a byte that picks the sender (a playing client with a record, or an
// address without one), two bytes of length and then its bytes. The dispatcher must refuse,
// unscramble, reassemble and route them without reading outside a datagram, and a client's record
// may only go by its own Disconnect.
#include "core/BitStream.h"
#include "fuzz/FuzzTransport.h"
#include "net/server/ServerSystem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
class FuzzServer : public ServerSystem
{
public:
    FuzzServer() { running = true; }
};

const NetAddress clientAt = NetAddress::fromOctets(192, 168, 1, 20, 26503);
const NetAddress serverStrangerAt = NetAddress::fromOctets(192, 168, 1, 99, 26503);
constexpr uint32_t ClientId = 0x5EEDu;

struct ServerSystems
{
    ServerSystems()
    {
        g_serverSystem = &server;
        server.registerCommands();
    }
    FuzzTransport transport;
    FuzzServer server;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ServerSystems systems;
    FuzzServer& server = systems.server;
    if (!server.findClientByAddress(clientAt))
    {
        auto* client = new ServerClient();
        client->address = clientAt;
        client->state = ServerClientPlaying;
        client->clientId = ClientId;
        server.addClient(client);
    }
    size_t at = 0;
    while (at + 3 <= size)
    {
        const NetAddress& sender = (data[at] & 1) ? serverStrangerAt : clientAt;
        const size_t length = std::min<size_t>(data[at + 1] | size_t{data[at + 2]} << 8, size - at - 3);
        at += 3;
        BitStream datagram;
        datagram.setBitPacked(true);
        datagram.assignBytes(data + at, length);
        at += length;
        if (length == 0)
            continue;
        server.dispatchMessage(sender, datagram);
        if (server.countClients() > 1)
            std::abort();
    }
    return 0;
}
