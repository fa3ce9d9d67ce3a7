// A small master server for tests and LAN parties: it keeps sessions (each with the key its login
// block brought), the game servers registered through them, and answers the game's
// MasterServerClient on the master server's wire: login (with the zone list when the client's is
// older), server list and search, zone change, registration, unregistration, logout and the join
// relay (an AssistedJoin to the listed game server). An unknown session gets "not logged in".
// Each event is written as one line to the optional event file, which the tests read. One thread.
#pragma once

#include "net/master/MasterCipher.h"
#include "net/transport/NetAddress.h"
#include "net/transport/NetSocket.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class BitStream;
class NetworkSystem;

class MasterServer
{
public:
    struct Zone
    {
        std::string name;
        std::string host;
    };
    struct Options
    {
        std::string privateKey;        // PKCS #8 bytes
        std::vector<Zone> zones;       // sent to clients whose list is older than zoneListVersion
        int32_t zoneListVersion = 1;
        bool forgetAtFirstList = false; // forgets the session of the first list request
        std::string eventFile;
    };

    MasterServer(NetworkSystem& network, const NetSocket& socket, Options options);
    ~MasterServer();
    // Answers every datagram waiting.
    void poll();

private:
    struct Session
    {
        MasterCipher cipher{MasterCipher::Side::Master};
        NetAddress address;        // the client's master-server socket
        bool listed = false;       // its server is registered
        NetAddress gameAddress;    // where its registration came from
        NetAddress ownAddress;     // the address the registration names
        std::string name;
        int32_t clients = 0;
        int32_t maxPlayers = 0;
        bool password = false;
        int32_t level = -1;
    };

    void handle(BitStream& stream, const NetAddress& sender);
    void handleLogin(BitStream& stream, const NetAddress& sender, int32_t nonce);
    void sendListAnswer(Session& session, const std::string* search);
    void sendSealed(Session& session, uint32_t type, const BitStream& body, const NetAddress& to);
    void sendNotLoggedIn(int32_t sessionId, const NetAddress& to);
    void event(const char* format, ...) __attribute__((format(printf, 2, 3)));

    NetworkSystem& network;
    NetSocket socket;
    Options options;
    std::map<int32_t, std::unique_ptr<Session>> sessions;
    int32_t nextSessionId = 100;
    bool forgotten = false; // the first list request's session was forgotten
    FILE* events = nullptr;
};
