#include "net/ClientSystem.h"

#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/PeerText.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "core/input/InputSystem.h"
#include "graphics/effects/EffectServices.h"
#include "graphics/movie/MovieServices.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"

ClientSystem* g_clientSystem = nullptr;

namespace
{
bool argumentFlag(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() && toInt(arguments[index]) != 0;
}

int argumentInt(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

using enum NetMessageId;

// The ids the client takes in a state of its session, and from which state on it takes others.
constexpr uint32_t acceptedInState[] = {
    /* Idle */ netMessageMask({FindServerResponse}),
    /* Joining */ netMessageMask({JoinResponse, JoinInvite}),
    /* Joined */ 0,
    /* ReadyToConnectSent */ netMessageMask({ReadyToConnectResponse}),
    /* Connecting */ netMessageMask({ConnectResponse}),
    /* Connected */ netMessageMask({ServerData}),
    /* Playing */ netMessageMask({ServerData}),
};
struct AcceptedFrom
{
    NetMessageId id;
    int firstState;
};
constexpr AcceptedFrom acceptedFromState[] = {
    {Disconnect, ClientJoined},
    {Alive, ClientJoined},
    {OutOfGameServerData, ClientJoined},
    {LeaveGame, ClientReadyToConnectSent},
    {NewWorld, ClientConnecting},
};
// Taken from any sender.
constexpr uint32_t acceptedFromAnyone = netMessageMask({Fragment, NotLoggedIntoMasterServer});

// The received messages whose names the client traces.
constexpr uint32_t tracedIds = netMessageMask({FindServerResponse, JoinResponse, ReadyToConnectResponse,
                                               ConnectResponse, NewWorld, Disconnect, LeaveGame,
                                               OutOfGameServerData, JoinInvite, NotLoggedIntoMasterServer});

struct InputCommandRow
{
    CommandHandler handler;
    const char* types;
    const char* name;
    const char* argumentNames;
    const char* help;
};
}

void ClientSystem::registerCommands()
{
    if (!g_commandSystem)
        return;
    const InputCommandRow rows[] = {
        {[this](const CommandArguments& a) { routeKey(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2)); },
         "ibb", "keyPress", "key down repeat", "Tells the client about a key press event"},
        {[this](const CommandArguments& a) {
             routeButton(argumentInt(a, 0), argumentFlag(a, 1), argumentInt(a, 2), argumentInt(a, 3));
         },
         "ibii", "buttonPress", "button down posX posY", "Tells the client about a mouse button press event"},
        {[this](const CommandArguments& a) {
             routeJoystickButton(argumentInt(a, 0), argumentFlag(a, 1), argumentFlag(a, 2));
         },
         "ibb", "joystickButtonPress", "button down repeat", "Tells the client about a joystick button press event"},
        {[this](const CommandArguments&) { routeScroll(1); }, "", "mouseScrollUp", "", "Mouse scroll up command"},
        {[this](const CommandArguments&) { routeScroll(-1); }, "", "mouseScrollDown", "", "Mouse scroll up command"},
    };
    for (const InputCommandRow& row : rows)
        g_commandSystem->registerCommand(row.handler, row.types, row.name, row.argumentNames, row.help, true);
}

bool ClientSystem::routeKey(int key, bool down, bool repeat)
{
    // The desktop's own chords (Alt+Tab, Alt+Return for full screen, Ctrl+Escape) are no keys of
    // the game's.
    struct Chord
    {
        int key, left, right;
    };
    constexpr Chord desktopChords[] = {{15, 56, 184}, {28, 56, 184}, {1, 29, 157}};
    if (g_inputSystem)
        for (const Chord& chord : desktopChords)
            if (key == chord.key &&
                (g_inputSystem->isKeyDown(chord.left, false) || g_inputSystem->isKeyDown(chord.right, false)))
                return true;
    if (keyCapture && keyCapture(key, down, repeat))
        return true;
    if (g_movieServices && g_movieServices->handleSkipKey(down))
        return true;
    return g_uiServices && g_uiServices->handleKey(key, down, repeat);
}

bool ClientSystem::routeButton(int button, bool down, int x, int y)
{
    if (buttonCapture)
    {
        buttonCapture(button, down, x, y);
        return true;
    }
    if (SafeClass* widget = capturedWidget.get())
    {
        if (g_uiServices && g_uiServices->isCapturedWidgetShown(widget))
        {
            if (g_uiServices->handleCapturedButton(widget, button, down, x, y))
                return true;
        }
        else
            capturedWidget = nullptr; // hidden since it took the input: the click goes on
    }
    if (g_debugSystem && g_debugSystem->isOpen() && g_debugSystem->handleMouse(button, down, x, y))
        return true;
    if (g_movieServices && g_movieServices->handleSkipKey(down))
        return true;
    if (g_uiServices && g_uiServices->handleButton(button, down, x, y))
        return true;
    if (g_worldMapServices && g_worldMapServices->handleButton(button, down, x, y))
        return true;
    // Under a full-screen menu a click goes no further than the menus.
    return g_uiServices && g_uiServices->isFullScreenMenuShown();
}

bool ClientSystem::routeJoystickButton(int button, bool down, bool repeat)
{
    return g_uiServices && g_uiServices->handleJoystickButton(button, down, repeat);
}

bool ClientSystem::routeScroll(int direction)
{
    if (g_uiServices && g_uiServices->handleScroll(direction))
        return true;
    return g_worldMapServices && g_worldMapServices->handleScroll(direction);
}

bool ClientSystem::isVirtualKeyDown(const std::string& name, int mode) const
{
    return g_inputSystem && g_inputSystem->isBindingDown(name, mode == 1);
}

bool ClientSystem::isVirtualKeyIndexDown(int32_t code, int mode) const
{
    return g_inputSystem && g_inputSystem->isBindingDown(code, mode == 1);
}

void ClientSystem::requestAutoPause()
{
    if (connected && g_userVarSystem)
        g_userVarSystem->setString("pausedAuto", "1");
}
void ClientSystem::shutdown()
{
    if (g_networkSystem && socket.open)
        g_networkSystem->closeSocket(socket);
    socketOpen = false;
}

void ClientSystem::receiveFrame()
{
    // The frame's input first: its lines reach the client before the server's messages do.
    if (g_inputSystem)
        g_inputSystem->update();
    if (g_rendererServices)
        g_rendererServices->beginOverdrawMeasure();
    if (socketOpen)
        receive();
}
void ClientSystem::update(float frameTime)
{
    const bool paused = isPaused();
    for (float remaining = frameTime; remaining > 0.0f; remaining -= updateStep)
    {
        const float step = remaining < updateStep ? remaining : updateStep;
        if (!paused && g_rendererServices)
            g_rendererServices->clearLights();
        if (g_effectServices)
            g_effectServices->update(step);
    }
    if (g_rendererServices)
        g_rendererServices->advanceTime(frameTime);
}

Vector2 ClientSystem::projectPosition(const WorldPosition3D& position) const
{
    return g_rendererServices ? g_rendererServices->projectPosition(position) : Vector2{};
}

void ClientSystem::draw(float frameTime)
{
    // A movie or the branding splash draws and swaps its own frames (and steps the sound itself);
    // while it runs nothing else is drawn.
    if (g_movieServices)
        g_movieServices->update(frameTime);
    const bool movieShown = g_movieServices && g_movieServices->isActive();
    if (RendererServices* renderer = g_rendererServices)
    {
        if (renderer->isDrawable() && !movieShown)
            renderer->drawFrame(frameTime);
        // One press gives one screenshot: the frame has seen this frame's presses, keys and mouse
        // buttons alike (a movie takes them for itself).
        if (g_inputSystem && (renderer->isDrawable() || movieShown))
            g_inputSystem->clearPressedThisFrame();
        renderer->flushTextureDeletions();
    }
    if (g_soundServices && !movieShown)
        g_soundServices->update();
}

// Without the client game there are no files to read; the front end has nothing to offer yet.
bool ClientSystem::loadClientFiles(bool)
{
    return true;
}

void ClientSystem::saveClientFiles(bool) {}

void ClientSystem::openSocket(bool multiplayer)
{
    if (socketOpen && socketMultiplayer == multiplayer)
        return;
    socketMultiplayer = multiplayer;
    if (NetworkSystem* network = g_networkSystem)
    {
        network->openSessionSocket(socket, multiplayer, NetworkSystem::Port::Client);
        network->makeAddress(serverAddress, GameServerPort, false, false);
    }
    socketOpen = true;
}

void ClientSystem::setServerPort(int port)
{
    if (g_networkSystem)
        g_networkSystem->makeAddress(serverAddress, port, false, false);
}

void ClientSystem::sendJoin()
{
    if (!joinRemote)
        serverAddress.family = NetFamilyLocal;
    JoinMessage join;
    if (g_platform && g_platform->expansionPresent())
        join.version |= ExpansionProtocolBit;
    if (g_userVarSystem)
    {
        join.playerName = g_userVarSystem->getString("PlayerName");
        join.dataRate = g_userVarSystem->getInt("n_clientRecvDataRate");
        join.lowBandwidth = g_userVarSystem->getInt("n_clientLowBandwidth") != 0;
        join.password = g_userVarSystem->getString("ClientPassword");
    }
    BitStream stream;
    writeMessage(stream, join);
    sendMessage(stream, serverAddress);
    if (g_networkSystem)
        g_networkSystem->printMessageName("CS - Join", serverAddress);
    state = ClientJoining;
}

void ClientSystem::sendReadyToConnect()
{
    sendSimpleMessage(static_cast<int>(ReadyToConnect));
    if (g_networkSystem)
        g_networkSystem->printMessageName("CS - ReadyToConnect", serverAddress);
    state = ClientReadyToConnectSent;
}

void ClientSystem::sendSimpleMessage(int messageId)
{
    BitStream stream;
    writeClientIdMessage(stream, static_cast<NetMessageId>(messageId), clientId);
    sendMessage(stream, serverAddress);
}

void ClientSystem::sendMessage(BitStream& stream, const NetAddress& address)
{
    if (g_networkSystem && socketOpen)
        g_networkSystem->sendMessage(stream, socket, address, clientId);
}

void ClientSystem::receive()
{
    if (g_networkSystem)
        g_networkSystem->receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) {
            dispatchMessage(sender, stream);
        });
}

void ClientSystem::dispatchMessage(const NetAddress& sender, BitStream& stream)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    stream.setBitPacked(true);
    stream.rewind();
    const int32_t id = static_cast<int32_t>(stream.readUInt(8));
    if (stream.hasFailed())
        return;
    if (!isMessageAcceptable(id, sender))
    {
        network->printMessageName(formatString("CR - Unacceptable message %d", id), sender);
        return;
    }
    if (network->isScrambledId(id, sender))
        stream.scramble(clientId);
    if (id == static_cast<int32_t>(Fragment))
    {
        BitStream whole;
        if (fragments.addFragment(stream) >= 0 && fragments.takeMessage(whole))
            dispatchMessage(sender, whole);
        return;
    }
    if (inNetMessageMask(tracedIds, id))
        network->printMessageName(formatString("CR - %s", netMessageName(id)), sender);
    // A message between the fragments of another discards the half-built one.
    if (id != static_cast<int32_t>(Alive))
        fragments.reset();
}

bool ClientSystem::isMessageAcceptable(int32_t id, const NetAddress& sender) const
{
    if (!g_networkSystem || g_networkSystem->isLocalPeer(sender) || inNetMessageMask(acceptedFromAnyone, id))
        return true;
    if (id != static_cast<int32_t>(FindServerResponse) && !sender.sameHost(serverAddress))
        return false;
    if (state >= 0 && state < static_cast<int>(std::size(acceptedInState)) && inNetMessageMask(acceptedInState[state], id))
        return true;
    if (id == static_cast<int32_t>(FindServerResponse))
        return isBackgroundGame();
    for (const AcceptedFrom& row : acceptedFromState)
        if (static_cast<int32_t>(row.id) == id)
            return state >= row.firstState;
    return false;
}
void ClientSystem::connectToServer(bool, bool, bool) {}
void ClientSystem::leaveGame(bool) {}
void ClientSystem::dropMirrors() {}

bool ClientSystem::isPaused() const
{
    return false;
}

void ClientSystem::clearPause(bool) {}
void ClientSystem::rememberResumeCharacter() {}
void ClientSystem::clearResumeCharacter() {}

void ClientSystem::appendPlayerList(std::string& out) const
{
    for (int32_t place = 0; place < getSessionPlayerCount(); ++place)
    {
        out += "  ";
        out += inertPeerText(getPlayerName(place));
        const std::string location = getPlayerLocationName(place);
        if (!location.empty())
            out += " (" + location + ")";
        out += "\n";
    }
}
