// The network tests' peer: a second process that talks to a test over UDP on 127.0.0.1.
//
// The exchange: arguments the test's port, the seed, the number of messages each way and whether
// every datagram is sent twice. It sends its message i, waits for the test's message i, and so on;
// exit code 0 when everything arrived byte for byte, 1 (with the reason on standard error) when
// not, 2 for bad arguments or a socket that would not open.
//
// The sender ("netpeer send <port> <hex bytes>..."): each argument is one datagram, written as
// hexadecimal bytes, sent in order to the test's port as the bytes stand; exit code 0 when all
// went out, 2 for bad arguments or a socket that would not open.
//
// The game client ("netpeer client <server port> <own port> <name> <seconds> <packet loss>"):
// JoinClient.h.
//
// The game's own client ("netpeer session ..."): SessionClient.h.
#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "core/UserVarSystem.h"
#include "platform/win/WinNetworkSystem.h"
#include "tools/netpeer/JoinClient.h"
#include "tools/netpeer/PeerExchange.h"
#include "tools/netpeer/SessionClient.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The bytes of a hexadecimal text; false for an odd length or a character that is no digit.
bool bytesOfHex(const std::string& text, std::vector<uint8_t>& out)
{
    if (text.empty() || text.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2)
    {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        out.push_back(static_cast<uint8_t>(value));
    }
    return true;
}

int sendDatagrams(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: netpeer send <test port> <hex bytes>...\n");
        return 2;
    }
    const int port = std::atoi(argv[2]);
    std::vector<std::vector<uint8_t>> datagrams;
    for (int i = 3; i < argc; ++i)
    {
        std::vector<uint8_t> bytes;
        if (!bytesOfHex(argv[i], bytes))
        {
            std::fprintf(stderr, "netpeer: \"%s\" is no hexadecimal datagram\n", argv[i]);
            return 2;
        }
        datagrams.push_back(std::move(bytes));
    }

    UserVarSystem vars;
    g_userVarSystem = &vars;
    vars.setSetUp(true);
    WinNetworkSystem network;
    g_networkSystem = &network;
    network.registerVars();
    network.setLocalOnly(false);
    network.init();
    NetSocket socket;
    socket.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
    int result = 0;
    if (!network.openSocket(socket, false))
    {
        std::fprintf(stderr, "netpeer: the socket would not open\n");
        result = 2;
    }
    const NetAddress test = NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(port));
    for (size_t i = 0; i < datagrams.size() && result == 0; ++i)
    {
        BitStream stream;
        stream.setBitPacked(true);
        stream.assignBytes(datagrams[i].data(), datagrams[i].size());
        if (!network.send(stream, socket, test))
        {
            std::fprintf(stderr, "netpeer: datagram %zu did not go out\n", i);
            result = 2;
        }
    }
    network.closeSocket(socket);
    g_networkSystem = nullptr;
    g_userVarSystem = nullptr;
    return result;
}
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "send")
        return sendDatagrams(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "client")
        return runJoinClient(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "session")
        return runSessionClient(argc, argv);
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: netpeer <test port> <seed> <messages> <duplicate 0|1>\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const uint32_t seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const int count = std::atoi(argv[3]);
    const bool duplicated = std::string(argv[4]) != "0";

    int result = 0;
    {
        UserVarSystem vars;
        g_userVarSystem = &vars;
        vars.setSetUp(true);
        RandomSystem random(seed);
        g_randomSystem = &random;
        WinNetworkSystem network;
        g_networkSystem = &network;
        network.registerVars();
        vars.setString("n_simulateDuplicateMessages", duplicated ? "1" : "0");
        network.setLocalOnly(false);
        network.init();

        NetSocket socket;
        socket.bound = NetAddress::fromOctets(127, 0, 0, 1, 0);
        const NetAddress test = NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(port));
        if (!network.openSocket(socket, false))
        {
            std::fprintf(stderr, "netpeer: the socket would not open\n");
            result = 2;
        }
        PeerExchange exchange(network, socket, seed, duplicated);
        for (int i = 0; i < count && result == 0; ++i)
        {
            NetAddress from;
            if (!exchange.send(2 * i + 1, test) || !exchange.expect(2 * i, from))
            {
                std::fprintf(stderr, "netpeer: %s\n", exchange.failure().c_str());
                result = 1;
            }
            else if (!(from == test))
            {
                std::fprintf(stderr, "netpeer: message %d came from another address\n", 2 * i);
                result = 1;
            }
        }
        if (result == 0 && !exchange.expectNothingMore())
        {
            std::fprintf(stderr, "netpeer: %s\n", exchange.failure().c_str());
            result = 1;
        }
        network.closeSocket(socket);
        g_networkSystem = nullptr;
        g_randomSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    return result;
}
