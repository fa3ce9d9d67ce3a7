// The client's server list: the LAN search (FindServer and its answers), the lines the master
// server's list adds, and the menus' commands that pick a server, take a typed address and join.
#include "net/ClientSystem.h"

#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/Enumerations.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"

#include <charconv>

namespace
{
// The whole text as a decimal number; false for anything else.
bool parseInt(std::string_view text, int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// An entry's identity key beside its line: the address, port and family of its second address.
uint64_t addressKey(const NetAddress& address)
{
    return static_cast<uint64_t>(address.address) << 32 | static_cast<uint64_t>(address.port) << 16 |
           static_cast<uint64_t>(static_cast<uint16_t>(address.family));
}

// A join from the menus first leaves the game the client plays, saved, as leaving does. The
// front end joins while its background game runs on this machine's server: left running, that
// game's state messages (always taken from this process) would move the new session to Playing,
// so that the new server's JoinResponse is refused; its ClientInput would go to the new server
// before the new game started; and its session-started flag would take the opening screen's
// ship into the new server's sector at once.
void leavePlayedGame(ClientSystem& client)
{
    if (!client.isInGame())
        return;
    if (client.saveRunningGame)
        client.saveRunningGame();
    client.dropLocalPlayer();
}

std::string serverListVariableText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->getString(name) : std::string();
}

// The chosen line's index, or -1 when ServerSelectedIndex is not a number of the list.
int32_t selectedIndex(size_t count)
{
    const std::string text = serverListVariableText("ServerSelectedIndex");
    int32_t index = -1;
    if (!parseInt(text, index) || index < 0 || static_cast<size_t>(index) >= count)
        return -1;
    return index;
}
}

void ClientSystem::registerServerListCommands()
{
    if (g_userVarSystem)
        for (const char* name : {"ServerSelectedIndex", "ServerIPAddress", "LastError", "FindServerAddress"})
            g_userVarSystem->findOrCreate(name, "", true);
    if (!g_commandSystem)
        return;
    struct Row
    {
        const char* name;
        const char* help;
        void (ClientSystem::*run)();
    };
    const Row rows[] = {
        {"findLocalServers", "Searches the local network for servers", &ClientSystem::findLocalServers},
        {"setServerAddressFromList", "Sets the server address from the chosen server list line",
         &ClientSystem::setServerAddressFromList},
        {"setServerAddressFromIPAddress", "Sets the server address from ServerIPAddress",
         &ClientSystem::setServerAddressFromIPAddress},
        {"joinServer", "Joins the chosen server of the list", &ClientSystem::joinServer},
        {"joinServerByIP", "Joins the server at ServerIPAddress", &ClientSystem::joinServerByIP},
    };
    for (const Row& row : rows)
        g_commandSystem->registerCommand([this, run = row.run](const CommandArguments&) { (this->*run)(); }, "",
                                         row.name, "", row.help);
    g_commandSystem->registerListFunction("getAvailableServers", [this](std::vector<InfoRow>& list) {
        for (size_t index = 0; index < serverList.size(); ++index)
        {
            InfoRow row;
            row.text = serverList[index].line;
            row.value = formatString("%d", static_cast<int32_t>(index));
            row.helpText = "$$ServerInfoHelp$$";
            list.push_back(row);
        }
    });
    g_commandSystem->registerVerifyFunction("verifyIpAddress", [this] { return verifyIpAddress(); });
}

const ListedServer* ClientSystem::findListedServer(const NetAddress& address) const
{
    for (const ListedServer& entry : serverList)
        if (entry.firstAddress == address || entry.secondAddress == address)
            return &entry;
    return nullptr;
}

int32_t ClientSystem::getServerListMasterId(const NetAddress& address) const
{
    const ListedServer* entry = findListedServer(address);
    return entry ? entry->masterServerId : -1;
}

NetAddress ClientSystem::getServerListFirstAddress(const NetAddress& address) const
{
    const ListedServer* entry = findListedServer(address);
    return entry ? entry->firstAddress : address;
}

NetAddress ClientSystem::getServerListSecondAddress(const NetAddress& address) const
{
    const ListedServer* entry = findListedServer(address);
    return entry ? entry->secondAddress : address;
}

void ClientSystem::clearServerList()
{
    serverList.clear();
    serverListIndex.clear();
}

void ClientSystem::sendFindServer()
{
    clearServerList();
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    NetAddress destination = broadcastAddress;
    const std::string chosen = serverListVariableText("FindServerAddress");
    if (!chosen.empty())
    {
        // "address:port": the tests' search on a machine without a broadcast route.
        const size_t colon = chosen.find(':');
        int32_t port = GameServerPort;
        if (colon != std::string::npos)
            parseInt(chosen.substr(colon + 1), port);
        destination = network->addressFromText(chosen.substr(0, colon), NetworkSystem::usablePort(port, GameServerPort));
    }
    else if (!network->isLocalOnly() && network->getLocalAddressText() == "127.0.0.1\n")
    {
        // Only the loopback is up: a broadcast has no route, and no server can answer.
        static bool told = false;
        if (!told)
            logPrint(LogNormal, "No network to search for servers\n");
        told = true;
        return;
    }
    BitStream stream;
    writeMessage(stream, FindServerMessage{});
    if (socketReady)
        network->send(stream, socket, destination);
    network->printMessageName("CS - FindServer", destination);
}

void ClientSystem::handleFindServerResponse(BitStream& stream, const NetAddress& sender)
{
    FindServerResponseMessage answer;
    if (!readMessage(stream, answer))
        return;
    formatServerListLine(sender, sender, answer.serverName, answer.clientCount, answer.maxPlayers,
                         answer.passwordSet, -1, answer.firstLevel);
}

int32_t ClientSystem::getCharacterLevel() const
{
    if (localPlayer)
        return localPlayer->getStat(CharacterStat::Level);
    return g_userVarSystem ? g_userVarSystem->getInt("ParsedCharacterLevel") : 0;
}

void ClientSystem::formatServerListLine(const NetAddress& firstAddress, const NetAddress& secondAddress,
                                        const std::string& name, int32_t players, int32_t maxPlayers,
                                        bool password, int32_t masterServerId, int32_t level)
{
    std::string line = formatString("%s - %d / %d", name.c_str(), players, maxPlayers);
    line += level == -1 ? std::string(" (?)") : formatString(" (%+d)", level - getCharacterLevel());
    line += password ? " $$PasswordRequiredShort$$" : " $$NoPasswordRequiredShort$$";
    const uint64_t key = addressKey(secondAddress);
    const auto [first, last] = serverListIndex.equal_range(key);
    for (auto found = first; found != last; ++found)
        if (serverList[found->second].line == line)
            return;
    serverListIndex.emplace(key, serverList.size());
    serverList.push_back(ListedServer{firstAddress, secondAddress, std::move(line), masterServerId});
}

void ClientSystem::findLocalServers()
{
    if (!socketReady || !multiplayer)
        setUpSocket(true);
    sendFindServer();
}

void ClientSystem::setServerAddressFromList()
{
    const int32_t index = selectedIndex(serverList.size());
    if (index >= 0)
        serverAddress = serverList[static_cast<size_t>(index)].firstAddress;
}

void ClientSystem::setServerAddressFromIPAddress()
{
    if (g_networkSystem)
        serverAddress = g_networkSystem->addressFromText(serverListVariableText("ServerIPAddress"), GameServerPort);
}

void ClientSystem::joinServer()
{
    const int32_t index = selectedIndex(serverList.size());
    if (index < 0)
        return;
    leavePlayedGame(*this);
    if (!socketReady || !multiplayer)
        setUpSocket(true);
    sendJoin(serverList[static_cast<size_t>(index)].firstAddress, true);
    timeoutTimer = JoinTimeoutSeconds;
}

void ClientSystem::joinServerByIP()
{
    leavePlayedGame(*this);
    if (!socketReady || !multiplayer)
        setUpSocket(true);
    setServerAddressFromIPAddress();
    sendJoin(serverAddress, true);
    timeoutTimer = JoinTimeoutSeconds;
}

bool ClientSystem::verifyIpAddress()
{
    const NetAddress parsed =
        g_networkSystem ? g_networkSystem->addressFromText(serverListVariableText("ServerIPAddress"), GameServerPort) : NetAddress{};
    // 0.0.0.0 is what a failed parse gives; 255.255.255.255 is the old parser's failure value.
    if (parsed.address != 0 && parsed.address != 0xffffffffu)
        return true;
    if (g_userVarSystem)
        g_userVarSystem->setString("LastError", "$$ErrorBadIpAddress$$");
    return false;
}
