// Runs arbitrary client lines through the Game's command table as a remote client's own, with and
// without a player, and checks every line the Game sends back: it must split into the seven
// arguments of a "msg" line whose text carries no translation token of the client's making.
#include "core/CommandSystem.h"
#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/Tokenizer.h"
#include "definitions/GameSettings.h"
#include "fuzz/FuzzLog.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
struct Server
{
    Server()
    {
        g_gameSettings = new GameSettings();
        g_randomSystem = new RandomSystem(3);
        g_eventSystem = new EventSystem();
        g_commandSystem = new CommandSystem();
        g_serverSystem = new ServerSystem();
        Game::setUpGameRules();
        player = new Player();
        g_game->addEntity(player, 0, false);
        speaker = new ServerClient();
        speaker->name = "Speaker \"$$Name$$\" ^c001";
        speaker->player = player;
        g_serverSystem->addClient(speaker);
        listener = new ServerClient();
        g_serverSystem->addClient(listener);
    }
    Player* player;
    ServerClient* speaker;  // owned by the server system
    ServerClient* listener; // owned by the server system
};

void checkSentLines(ServerClient& client)
{
    for (const QueuedCommand& command : client.commands)
    {
        Tokenizer tokenizer(command.line);
        std::string token;
        int count = 0;
        std::string text;
        while (tokenizer.nextToken(token, false))
        {
            if (count == 2)
                text = token;
            ++count;
        }
        if (count != 7 || command.line.compare(0, 4, "msg ") != 0 || text.find("$$") != std::string::npos)
            __builtin_trap();
    }
    client.commands.clear();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    static Server server;
    const std::string line(reinterpret_cast<const char*>(data), size);
    g_commandSystem->executeFromPeer(line, server.speaker, (size & 1) ? server.player : nullptr);
    checkSentLines(*server.listener);
    checkSentLines(*server.speaker);
    return 0;
}
