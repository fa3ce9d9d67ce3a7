// The master server program: "masterserver <private key file> <port> <seconds> [forget]
// [events <file>] [zone <name> <host>]...". It serves on 127.0.0.1 (every address with the port
// written as "any:<port>") until the seconds have run out. A new key pair is made with
// "masterserver keys <private key file> <public key file>": the private key stays with the master
// server, the public one (Base32 text) goes into the game's MasterServerPublicKey.
#include "core/UserVarSystem.h"
#include "net/master/MasterCipher.h"
#include "platform/win/WinNetworkSystem.h"
#include "tools/masterserver/MasterServer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{
// Reads in binary mode so that the key bytes arrive unchanged. Only a file that can't be opened
// gives false; an empty one succeeds with empty text.
bool readFile(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    out = bytes.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    // A failed open shows here too, as the stream is then already in its failed state.
    return static_cast<bool>(file);
}

int makeKeys(int argc, char** argv)
{
    std::string privateKey;
    std::string publicKey;
    // The order matters: argc is checked before argv[2] and argv[3] are used, and the pair is
    // generated before either file is truncated, so a failed generation leaves existing key files
    // alone.
    if (argc < 4 || !MasterCipher::generateKeyPair(privateKey, publicKey) || !writeFile(argv[2], privateKey) ||
        !writeFile(argv[3], publicKey))
    {
        std::fprintf(stderr, "masterserver: no key pair written\n");
        return 2;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    // Tested before the argument count, since this form has its own arguments.
    if (argc >= 2 && std::string(argv[1]) == "keys")
        return makeKeys(argc, argv);
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: masterserver <private key file> <port> <seconds> [forget] [events <file>] "
                             "[zone <name> <host>]...\n");
        return 2;
    }
    MasterServer::Options options;
    if (!readFile(argv[1], options.privateKey))
    {
        std::fprintf(stderr, "masterserver: no private key in %s\n", argv[1]);
        return 2;
    }
    std::string portText = argv[2];
    const bool anyAddress = portText.rfind("any:", 0) == 0;
    // "any:5000" skips four characters and gives 5000, as does plain "5000".
    const int port = std::atoi(anyAddress ? portText.c_str() + 4 : portText.c_str());
    const double seconds = std::atof(argv[3]);
    // Unknown words, and options short of their values, are skipped without a message.
    for (int i = 4; i < argc; ++i)
    {
        const std::string word = argv[i];
        if (word == "forget")
            options.forgetAtFirstList = true;
        else if (word == "events" && i + 1 < argc)
            options.eventFile = argv[++i];
        else if (word == "zone" && i + 2 < argc)
        {
            // zoneListVersion keeps its default of 1, so these zones reach clients that report
            // version 0 or lower.
            options.zones.push_back({argv[i + 1], argv[i + 2]});
            i += 2;
        }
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
    socket.bound = anyAddress ? NetAddress::fromOctets(0, 0, 0, 0, static_cast<uint16_t>(port))
                              : NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(port));
    if (!network.openSocket(socket, false))
    {
        std::fprintf(stderr, "masterserver: port %d would not open\n", port);
        return 2;
    }
    {
        // The server copies the socket, so it is built after openSocket. The block ends its life,
        // and closes its event file, before the socket is closed.
        MasterServer server(network, socket, options);
        // Fractions count: "1.5" runs for 1500 ms, and text without a number gives 0, so the loop
        // body is skipped. The steady clock keeps changes of the system time out of it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        while (std::chrono::steady_clock::now() < end)
        {
            server.poll();
            // Keeps the loop from spinning; a datagram may wait about this long for its answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    network.closeSocket(socket);
    // Both globals point at locals of main, so they are cleared while those objects still exist.
    g_networkSystem = nullptr;
    g_userVarSystem = nullptr;
    return 0;
}
