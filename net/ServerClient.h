// ServerClient is the server's record of one connected client: its name, its Player in the Game,
// the command lines queued for it, the sounds and entity removals to send with the next state
// message, and how far its own command lines have run. Owned by the ServerSystem's client slots;
// main thread only.
#pragma once

#include "core/WorldPosition.h"

#include <cstdint>
#include <string>
#include <vector>

class Player;

// A command line and the number of the first message to carry it.
struct QueuedCommand
{
    int32_t number = 0;
    std::string line;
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

    std::string name;                   // the name the client gave when it connected
    Player* player = nullptr;           // the client's Player in the Game; none before it connects
    bool local = false;                 // the client of this process
    int32_t sequence = 0;               // number of the next sequenced message to the client
    int32_t lastRunMark = -1;           // number of the last of its own lines that ran
    std::vector<QueuedCommand> commands; // lines not yet acknowledged
    std::vector<SoundEvent> soundEvents; // sounds for the next state message
    std::vector<int32_t> removedEntities; // entity numbers the client must forget
};
