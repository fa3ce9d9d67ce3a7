// One registered console command: its handlers, argument description, help text and the rules
// about who may run it. Records are owned by the CommandSystem and never removed; main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The server's record of a connected client and the server's player. The registry only passes
// them from the network code to the game's handlers and never looks inside.
class ServerClient;
class Player;

using CommandArguments = std::vector<std::string>;
using CommandHandler = std::function<void(const CommandArguments& arguments)>;
using PeerCommandHandler =
    std::function<void(const CommandArguments& arguments, ServerClient* client, Player* player)>;

// Bits of a command's flag word.
enum CommandFlag : uint32_t
{
    CommandNoArgumentCheck = 1u << 0, // the handler checks its own arguments
    CommandDeferred = 1u << 1,        // a client runs it only after the whole server message is read
    CommandFromServer = 1u << 2,      // a server may send this line to a client
    CommandHostOnly = 1u << 3,        // from the network, only the host's own client may run it
};

struct CommandRecord
{
    std::string name;               // as registered; lookups ignore case
    CommandHandler handler;         // plain handler, or empty for a network command
    PeerCommandHandler peerHandler; // network handler run on the server, or empty
    std::string argumentTypes;      // one letter per argument: i f s d b; upper-case I F S optional
    std::string argumentNames;      // blank-separated, only for the usage line
    std::string help;               // one-line help text
    bool internal = false;          // the debug console and key bindings may not run it
    bool needsPlayer = false;       // a network call runs only when it carries a player
    uint32_t flags = 0;             // CommandFlag bits
};
