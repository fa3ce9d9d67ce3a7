// Runs arbitrary lines, from every origin, against a registry with a few commands of each kind.
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Builds the command registry on the first call only, through the initialiser of a function-local
// static, and returns the same object afterwards. It is never deleted, so registrations happen
// once per process and whatever state the commands keep carries over from one input to the next.
CommandSystem& registry()
{
    static CommandSystem* commands = [] {
        auto* made = new CommandSystem;
        const auto ignore = [](const CommandArguments&) {};
        const auto ignorePeer = [](const CommandArguments&, ServerClient*, Player*) {};
        made->registerCommand(ignore, "ss", "setUserVar", "varName varValue", "Sets a user var");
        made->registerCommand(ignore, "sIiF", "start", "name level count scale", "Starts a game");
        made->registerCommand(ignore, "", "privateDump", "", "", true);
        made->registerCommand(ignore, "sS", "msg", "text colour", "", false, CommandFromServer | CommandDeferred);
        made->registerCommand(ignore, "db", "raw", "number flag", "", false, CommandNoArgumentCheck);
        made->registerNetworkCommand(ignorePeer, "i", "declareWar", "covenant", "", true);
        made->registerNetworkCommand(ignorePeer, "s", "say", "text", "", false, false, CommandHostOnly);
        made->registerCommands();
        made->setServerQueue([](const std::string&) {});
        // Gives each variable its own name doubled as text, so "ab" becomes "abab" and no variable
        // has to exist.
        made->setVariableText([](const std::string& name) { return name + name; });
        // A null client counts as the host, which is what executeFromPeer receives below.
        made->setHostClientTest([](const ServerClient* client) { return client == nullptr; });
        return made;
    }();
    return *commands;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    CommandSystem& commands = registry();
    // The explicit length keeps embedded zero bytes and needs no terminator.
    const std::string line(reinterpret_cast<const char*>(data), size);
    // Parity of the length picks the flag: 3 bytes pass true, 4 pass false.
    commands.executeLocal(line, (size & 1) != 0);
    commands.executeFromServer(line);
    commands.executeFromPeer(line, nullptr, nullptr);
    commands.isDeferred(line);
    commands.completeCommand(line, "msg");
    commands.printHelp(line);
    return 0;
}
