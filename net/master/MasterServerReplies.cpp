// The master-server client's side of the answers: receive and dispatch, the resends and give-ups,
// the login answer, the server list, the acknowledgement, the relayed join, login errors and the
// menu commands.
#include "net/master/MasterServerClient.h"

#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/LocalizationText.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "ui/framework/UIServices.h"

namespace
{
// Pushes the menu when it is not shown and pops it when it is, so calling this for a menu that is
// already open closes it. Callers that change screens therefore pop the waiting menu by name first
// and toggle the next one afterwards.
void toggleMenu(const char* name)
{
    if (!g_uiServices)
        return;
    if (g_uiServices->isMenuShown(name))
        g_uiServices->popMenuByName(name);
    else
        g_uiServices->pushMenuByName(name);
}

void repliesPopMenu(const char* name)
{
    if (g_uiServices)
        g_uiServices->popMenuByName(name);
}

bool isMenuShown(const char* name)
{
    return g_uiServices && g_uiServices->isMenuShown(name);
}

// One row per known refusal. Code 0 has no row because handleLoginAnswer takes it as success, and
// 4 is the client's own LoginTimedOut, sharing the numbering with the codes read from the wire.
struct LoginError
{
    int32_t code;
    const char* text;
    // Decides whether the player may try again: loginCommand starts a new login from Idle, but
    // from Failed it only shows lastError again.
    MasterSessionState after;
};
constexpr LoginError loginErrors[] = {
    {1, "$$NetworkMessageUnsupportedProtocol$$", MasterSessionState::Failed},
    {2, "$$NetworkMessageUnknownGame$$", MasterSessionState::Failed},
    {3, "$$NetworkMessageAlreadyLoggedIn$$", MasterSessionState::Idle},
    {4, "$$NetworkMessageMasterServerTimeOut$$", MasterSessionState::Idle},
};
}

void MasterServerClient::registerCommands()
{
    if (g_userVarSystem)
    {
        g_userVarSystem->findOrCreate("zone", "0", true);
        g_userVarSystem->findOrCreate("SearchServerName", "", true);
        g_userVarSystem->findOrCreate("MasterServerPublicKey", "", true);
        g_userVarSystem->findOrCreate("MasterServerHost", "localhost", true);
    }
    if (g_commandSystem)
    {
        struct Row
        {
            const char* name;
            const char* help;
            void (MasterServerClient::*run)();
        };
        const Row rows[] = {
            {"MasterServerLogin", "Logins into the master server", &MasterServerClient::loginCommand},
            {"cancelWaitingForMasterServer", "Cancels waiting for the master server to respond",
             &MasterServerClient::cancelWaitingCommand},
        };
        // The member pointer is copied into the lambda because rows is gone once this function
        // returns. The lambda also holds this, so the client must outlive the registered commands.
        for (const Row& row : rows)
            g_commandSystem->registerCommand([this, run = row.run](const CommandArguments&) { (this->*run)(); }, "",
                                             row.name, "", row.help);
        g_commandSystem->registerCommand([this](const CommandArguments&) { requestServerList(false); }, "",
                                         "getInternetServers", "", "Gets some internet servers from master server");
        g_commandSystem->registerCommand([this](const CommandArguments&) { searchServer(false); }, "",
                                         "searchForServer", "", "Searches for a named server from master server");
        // The rows are built at each call, so a list replaced by saveZoneList shows up without
        // registering again. The value is the index that the variable zone holds: with only the
        // default zone, the single row is "$$Zone_Default$$" with value "0".
        g_commandSystem->registerListFunction("getAvailableZones", [this](std::vector<InfoRow>& list) {
            for (int32_t zone = 0; zone < getZoneCount(); ++zone)
            {
                InfoRow row;
                row.text = "$$" + zoneNames[static_cast<size_t>(zone)] + "$$";
                row.value = formatString("%d", zone);
                list.push_back(row);
            }
        });
    }
    // Comes after the variables above: with no zones configured, loadZoneList takes the default
    // zone's host from MasterServerHost.
    loadZoneList();
}

void MasterServerClient::receive()
{
    if (!socketReady || !g_networkSystem)
        return;
    g_networkSystem->receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) {
        if (!stream.empty())
            dispatchMessage(stream, sender);
    });
}

void MasterServerClient::dispatchMessage(BitStream& stream, const NetAddress& sender)
{
    // Only the master server of the session speaks on this socket.
    if (sender != masterAddress)
        return;
    // The type takes four bits, so bit packing must be on before the first read; each handler then
    // reads on from the fifth bit.
    stream.setBitPacked(true);
    stream.rewind();
    const auto type = static_cast<MasterMessageType>(stream.readUInt(4));
    if (stream.hasFailed())
        return;
    switch (type)
    {
    case MasterMessageType::LoginAnswer:
        handleLoginAnswer(stream);
        break;
    case MasterMessageType::NotLoggedIn:
        relogin(stream);
        break;
    case MasterMessageType::ServerList:
        handleServerList(stream);
        break;
    case MasterMessageType::Acknowledge:
        handleAcknowledge(stream);
        break;
    // Types that the client itself sends, such as 4 or 10, are ignored when they arrive here.
    default:
        break;
    }
}

void MasterServerClient::resendPending(float frameTime)
{
    if (pending == -1)
        return;
    resendTimer -= frameTime;
    if (resendTimer < 0.0f)
    {
        // A login is repeated with the quiet flag it started with, so a background login does not
        // begin to move menus on its second try.
        if (pending == 0)
            login(true, quiet);
        else
            sendRequestAgain(pending);
    }
    giveUpTimer -= frameTime;
    // Only a login reports its time-out. A list request or search ends silently, which makes
    // isListPending false and lets the player ask again once the cool-down is over.
    if (giveUpTimer < 0.0f)
    {
        if (pending == 0)
            showLoginError(LoginTimedOut);
        pending = -1;
    }
}

void MasterServerClient::handleLoginAnswer(BitStream& stream)
{
    const int32_t result = stream.readInt(32);
    if (stream.hasFailed())
        return;
    // A refusal is read in plain, outside the encrypted body, so it counts only while a login is
    // waited for and only if it echoes that login's nonce. A late refusal of an earlier attempt
    // changes nothing.
    if (result != 0)
    {
        const uint32_t echoed = stream.readUInt(32);
        if (!stream.hasFailed() && state == MasterSessionState::WaitingForLogin && echoed == loginNonce)
            showLoginError(result);
        return;
    }
    BitStream body;
    if (!decryptBody(stream, body))
        return;
    const int32_t id = body.readInt(32);
    if (body.hasFailed())
        return;
    sessionId = id;
    // The result is not needed: an absent or refused zone list leaves the old one in place, and
    // the login still succeeds.
    saveZoneList(body);
    if (pending == 0)
    {
        pending = -1;
        if (!quiet)
        {
            repliesPopMenu("WaitingForMasterServer");
            toggleMenu("MultInternet");
        }
    }
    state = MasterSessionState::LoggedIn;
    // Taken and cleared before the call, so the request is repeated once only. It goes out last
    // because hasSessionId needs both the new id and LoggedIn. With nothing to repeat, -1 falls
    // through sendRequestAgain's default.
    const int32_t repeat = repeatAfterLogin;
    repeatAfterLogin = -1;
    sendRequestAgain(repeat);
}

void MasterServerClient::sendRequestAgain(int32_t type)
{
    switch (type)
    {
    case 2:
        registerGameServer();
        break;
    case 4:
        requestServerList(true);
        break;
    case 8:
        requestZones(true);
        break;
    case 10:
        searchServer(true);
        break;
    default:
        break;
    }
}

void MasterServerClient::handleServerList(BitStream& stream)
{
    BitStream body;
    if (!decryptBody(stream, body))
        return;
    // A list and a search are both answered by this message, so either one ends here, before the
    // entries are read; a damaged body is not asked for again.
    if (isListPending())
        pending = -1;
    const int32_t count = body.readInt(32);
    if (body.hasFailed() || count < 0)
        return;
    if (count == 0)
        listEmpty = true;
    for (int32_t entry = 0; entry < count; ++entry)
    {
        NetAddress first;
        NetAddress second;
        if (!NetworkSystem::readAddress(body, first))
            return;
        // An entry may carry one address or two; with one, both arguments of formatServerListLine
        // are the same.
        second = first;
        if (body.readBool() && !NetworkSystem::readAddress(body, second))
            return;
        const std::string name = body.readString();
        const int32_t clients = body.readInt(32);
        const int32_t maximum = body.readInt(32);
        const bool password = body.readBool();
        const int32_t serverId = body.readInt(32);
        const int32_t level = body.readInt(32);
        // Fields have no marks to find the next entry by, so reading stops here. If the third of
        // five entries is cut off, the first two have already been passed on and the last three
        // are lost.
        if (body.hasFailed())
        {
            logPrint(LogWarning, "Master server: a damaged server list entry was skipped\n");
            return;
        }
        if (g_clientSystem)
            g_clientSystem->formatServerListLine(first, second, name, clients, maximum, password, serverId, level);
    }
}

void MasterServerClient::handleAcknowledge(BitStream& stream)
{
    BitStream body;
    if (!decryptBody(stream, body))
        return;
    const int32_t id = body.readInt(32);
    if (body.hasFailed() || id != sessionId)
        return;
    if (pending == 8)
        pending = -1;
    // The menus move only while the player is still waiting; otherwise toggleMenu could close a
    // MultInternet menu that is already open.
    if (isMenuShown("WaitingForMasterServer"))
    {
        repliesPopMenu("WaitingForMasterServer");
        toggleMenu("MultInternet");
    }
}

void MasterServerClient::handleAssistedJoin(BitStream& stream, const NetAddress& sender)
{
    // A relay from anyone but the master server would let a stranger point the game server's
    // invitations at any address.
    if (!isMasterServerAddress(sender))
        return;
    BitStream body;
    if (!decryptBody(stream, body))
        return;
    NetAddress client;
    if (!NetworkSystem::readAddress(body, client) || !g_serverSystem)
        return;
    g_serverSystem->sendJoinInvite(client);
}

void MasterServerClient::showLoginError(int32_t code)
{
    // A code without a row keeps this state: 7, for example, gives Failed and the unknown-error
    // text with the number 7.
    state = MasterSessionState::Failed;
    lastError.clear();
    for (const LoginError& row : loginErrors)
        if (row.code == code)
        {
            lastError = row.text;
            state = row.after;
        }
    if (lastError.empty())
        lastError = makeLocKey("NetworkMessageUnknownError", "%d", code);
    // State and text are set in any case, but menus and the message belong to a login still
    // pending.
    if (pending != 0)
        return;
    if (!quiet)
    {
        repliesPopMenu("WaitingForMasterServer");
        toggleMenu("Multiplayer");
        if (g_clientSystem)
            g_clientSystem->showNetworkMessage(lastError);
    }
    pending = -1;
}

void MasterServerClient::loginCommand()
{
    if (g_networkSystem)
        g_networkSystem->setLocalOnly(false);
    // isZoneChanged also resets an out-of-range zone variable to 0. A changed zone leads on to
    // login even though a session exists.
    if (state == MasterSessionState::LoggedIn && !isZoneChanged())
    {
        toggleMenu("MultInternet");
        return;
    }
    if (state == MasterSessionState::Failed)
    {
        toggleMenu("Multiplayer");
        if (g_clientSystem)
            g_clientSystem->showNetworkMessage(lastError);
        return;
    }
    toggleMenu("WaitingForMasterServer");
    login(false, false);
}

void MasterServerClient::cancelWaitingCommand()
{
    // Only a login is dropped; another pending request keeps its timers. With pending at -1 and
    // the state Idle, a late refusal is ignored, while a late success still logs in but moves no
    // menus.
    if (pending == 0)
        pending = -1;
    toggleMenu("Multiplayer");
    state = MasterSessionState::Idle;
}
