/*
 * Connects the client to the console and the user variables, and takes the session down at program
 * end. Registration turns table rows into commands whose handlers convert the text arguments and
 * pass them to the routing, socket, queue and handle methods. Further rows create the user
 * variables and bind some of them to members, after which the memory limit can be applied.
 * Shutdown ends the session while the socket is still open, then closes it and empties the
 * session's containers.
 */
#include "net/ClientSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/CommandSystem.h"
#include "core/PlatformSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/NetworkSystem.h"

#include <algorithm>

ClientSystem* g_clientSystem = nullptr;

namespace
{
// A missing argument counts as false and any non-zero number as true, so handlers can read
// optional trailing arguments without checking the count.
bool argumentFlag(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() && toInt(arguments[index]) != 0;
}

int argumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

std::string argumentText(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? arguments[index] : std::string();
}

struct CommandRow
{
    const char* name;
    const char* types;
    const char* argumentNames;
    const char* help;
    CommandHandler handler;
};

struct VariableRow
{
    const char* name;
    const char* defaultValue;
    // A pointer to member lets one loop fill different UserVarRef fields of the object.
    UserVarRef ClientSystem::* reference; // null for a variable the client only registers
};

// The largest resource memory threshold in megabytes.
constexpr int32_t MaxMemoryThreshold = 2000;
}

// The lambda looks up g_gameClient on each call, so this object can be built before the game
// client exists; until then there is no baseline.
ClientSystem::ClientSystem()
    : references([](int32_t kind) { return g_gameClient ? g_gameClient->getBaseline(kind) : nullptr; })
{
}

// Defaulted here because the header only forward-declares PlayerClient and PlayerCovenantClient,
// and the unique_ptr members need the complete types to delete them.
ClientSystem::~ClientSystem() = default;

// Registers the commands first, then the variables, then the server list and front end commands.
// Without a command system it returns at once, so no variables are bound either.
void ClientSystem::registerCommands()
{
    if (!g_commandSystem)
        return;
    // The handlers capture this, so the object must outlive any use of these commands.
    const CommandRow rows[] = {
        {"keyPress", "ibb", "key down repeat", "Tells the client about a key press event",
         [this](const CommandArguments& a) { routeKey(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2)); }},
        {"buttonPress", "ibii", "button down posX posY", "Tells the client about a mouse button press event",
         [this](const CommandArguments& a) {
             routeButton(argumentInt(a, 0), argumentFlag(a, 1), argumentInt(a, 2), argumentInt(a, 3));
         }},
        {"joystickButtonPress", "ibb", "button down repeat", "Tells the client about a joystick button press event",
         [this](const CommandArguments& a) {
             routeJoystickButton(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2));
         }},
        {"serverCommand", "sSSSSSSSS", "commandName parm1 parm2 parm3 parm4 parm5 parm6 parm7 parm8",
         "Server command so just forward it along",
         [this](const CommandArguments& a) {
             // Rejoins the words with single spaces: "a", "b", "2" become "a b 2". A call without
             // words queues nothing.
             std::string line;
             for (const std::string& word : a)
                 line += (line.empty() ? "" : " ") + word;
             if (!line.empty())
                 queueServerCommand(line);
         }},
        {"mouseScrollUp", "", "", "Mouse scroll up command", [this](const CommandArguments&) { routeScroll(1); }},
        {"mouseScrollDown", "", "", "Mouse scroll up command", [this](const CommandArguments&) { routeScroll(-1); }},
        {"cancelWaitingForServer", "", "", "Cancels waiting for the server to respond",
         [this](const CommandArguments&) { cancelWaitingForServer(); }},
        {"startClient", "b", "multiplayer", "Starts the client",
         [this](const CommandArguments& a) { setUpSocket(argumentFlag(a, 0)); }},
        {"hnd", "ds", "index name", "Server/client shared handle",
         [this](const CommandArguments& a) { setSharedHandle(argumentInt(a, 0), argumentText(a, 1)); }},
    };
    // The table ends with this function, but its text pointers refer to string literals, which
    // last for the whole program.
    for (const CommandRow& row : rows)
        g_commandSystem->registerCommand(row.handler, row.types, row.name, row.argumentNames, row.help, true);
    // A game command typed into the console or run by a menu goes to the server like the
    // client's own actions, with the next input.
    g_commandSystem->setServerQueue([](const std::string& line) {
        // Goes through the global rather than a captured this, so a line that arrives while no
        // client system is set is dropped.
        if (g_clientSystem)
            g_clientSystem->queueServerCommand(line);
    });

    const VariableRow variables[] = {
        {"showEntnums", "0", nullptr},
        {"showPlayerPosition", "0", nullptr},
        {"showMousePosition", "0", nullptr},
        {"pausedAuto", "0", &ClientSystem::pausedAutoVar},
        {"paused", "0", &ClientSystem::pausedVar},
        {"pauseWhenInactive", "1", &ClientSystem::pauseWhenInactiveVar},
        {"n_clientSendFrameRate", "20", &ClientSystem::sendFrameRateVar},
        {"n_clientRecvDataRate", "6000", &ClientSystem::recvDataRateVar},
        {"n_clientLowBandwidth", "0", &ClientSystem::lowBandwidthVar},
        {"m_maxThreshold", "128", &ClientSystem::maxThresholdVar},
    };
    for (const VariableRow& row : variables)
    {
        // Without a user variable system the pointer is null, and the bound members then wrap
        // null.
        UserVar* variable = g_userVarSystem ? g_userVarSystem->findOrCreate(row.name, row.defaultValue, true) : nullptr;
        // The three show rows have no member, and applying a null member pointer would be
        // undefined behaviour.
        if (row.reference)
            this->*row.reference = UserVarRef(variable);
    }
    // Has to follow the loop, which binds maxThresholdVar.
    applyMemoryThreshold();
    registerServerListCommands();
    registerFrontEndCommands();
}

// Passes the limit on only when the capped value differs from the last one applied.
// appliedThreshold starts at -1, so the default of 128 gets through the first time.
void ClientSystem::applyMemoryThreshold()
{
    if (!maxThresholdVar.isReady(false))
        return;
    // A setting of 5000 becomes 2000, so raising it from 2000 to 5000 changes nothing.
    const int32_t megabytes = std::min(maxThresholdVar.getInt(), MaxMemoryThreshold);
    if (megabytes == appliedThreshold)
        return;
    appliedThreshold = megabytes;
    // Widened before multiplying, so the product is computed in 64 bits: 128 gives 134217728
    // bytes.
    if (g_resourceSystem)
        g_resourceSystem->setMemoryLimit(static_cast<int64_t>(megabytes) * 1024 * 1024);
}

void ClientSystem::shutdown()
{
    // Unhooked first, so that no console line is queued for the server during the teardown.
    if (g_commandSystem)
        g_commandSystem->setServerQueue(nullptr);
    // A join still in progress counts as a session too, since every state above ClientIdle does.
    // Disconnect needs the socket, so this comes before the close; otherwise only the local player
    // is dropped.
    if (multiplayer && state > ClientIdle)
        disconnect(true, false);
    else
        dropLocalPlayer();
    if (g_platform)
        g_platform->sleep(100);
    if (g_networkSystem && socket.open)
        g_networkSystem->closeSocket(socket);
    socketReady = false;
    references.clear();
    fragments.reset();
    deferredLines.clear();
    roster = Roster();
    hoveredEntity = nullptr;
    commandQueue.clear();
    sharedHandles.clear();
}


// A null entity, or one that is not an EntityClient, makes the cast yield null, and the result is
// then null as well.
const Hull* ClientSystem::getHullOf(const EntityBase* entity) const
{
    const auto* mirror = dynamic_cast<const EntityClient*>(entity);
    return mirror ? mirror->hullDefinition : nullptr;
}
