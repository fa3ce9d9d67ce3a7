// ServerClient is the server's record of one connected client: its address, session state and
// client id, its name, its Player in the Game, the command lines queued for it, the sounds and
// entity removals to send with the next state message, how far its own command lines have run
// and the fragments of its long messages. Owned by the ServerSystem's client slots; main thread
// only.
#pragma once

#include "core/WorldPosition.h"
#include "net/transport/CommandBlock.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/NetAddress.h"

#include <cstdint>
#include <string>
#include <vector>

class Player;

// Where a client's session stands; it decides which message ids the server accepts from it.
enum ServerClientState
{
    ServerClientNew = 0,
    ServerClientJoined = 1,
    ServerClientReadyToConnect = 2,
    ServerClientConnected = 3,
    ServerClientPlaying = 4
};

// A sound to play on the client: its name, the entity that owns it, where and its start value.
struct SoundEvent
{
    std::string name;
    int32_t owner = -1;
    WorldPosition position;
    float startParameter = 0.0f;
};

class ServerClient
{
public:
    // Queues a line for the client; it travels with the next sequenced message.
    void queueCommand(const std::string& line) { commands.push_back({sequence, line}); }

    NetAddress address;                 // the client's socket (family 1: this process's client)
    int32_t state = ServerClientNew;    // a ServerClientState
    uint32_t clientId = 0;              // assigned in JoinResponse; the scrambling key
    FragmentAssembly assembly;          // the long message being put together
    std::string name;                   // the name the client gave when it connected
    Player* player = nullptr;           // the client's Player in the Game; none before it connects
    bool local = false;                 // the client of this process
    int32_t sequence = 0;               // number of the next sequenced message to the client
    int32_t lastRunMark = -1;           // number of the last of its own lines that ran
    std::vector<QueuedCommand> commands; // lines not yet acknowledged
    std::vector<SoundEvent> soundEvents; // sounds for the next state message
    std::vector<int32_t> removedEntities; // entity numbers the client must forget
};
