#include "net/ServerSystem.h"

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/BitStream.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "model/EntityBase.h"
#include "net/NetworkSystem.h"
#include "net/transport/NetMessageId.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

ServerSystem* g_serverSystem = nullptr;

namespace
{
using enum NetMessageId;

// The ids a client record lets through by its state: always, and also while a game runs.
struct StateAcceptance
{
    uint32_t always;
    uint32_t whileGameRuns;
};
constexpr StateAcceptance acceptanceByState[] = {
    /* New */ {netMessageMask({Disconnect, Alive, OutOfGameClientData}), 0},
    /* Joined */ {netMessageMask({Join, Disconnect, Alive, OutOfGameClientData}), netMessageMask({ReadyToConnect})},
    /* ReadyToConnect */
    {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({ReadyToConnect, Connect})},
    /* Connected */
    {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({Connect, ReadyToPlay})},
    /* Playing */ {netMessageMask({Disconnect, Alive, LeaveGame, OutOfGameClientData}), netMessageMask({ClientInput})},
};
// Taken from any sender, with or without a record.
constexpr uint32_t acceptedFromAnyone = netMessageMask({FindServer, Fragment, AssistedJoin, NotLoggedIntoMasterServer});

// The received messages whose names the server traces.
constexpr uint32_t tracedIds = netMessageMask({FindServer, Join, ReadyToConnect, Connect, Disconnect, LeaveGame,
                                               OutOfGameClientData, AssistedJoin, NotLoggedIntoMasterServer,
                                               ReadyToPlay});
}

ServerSystem::~ServerSystem()
{
    for (ServerClient* client : clients)
        delete client;
}

void ServerSystem::registerCommands() {}

void ServerSystem::shutdown()
{
    if (g_networkSystem && socket.open)
        g_networkSystem->closeSocket(socket);
    socketOpen = false;
    active = false;
}

bool ServerSystem::openSocket(bool multiplayerMode)
{
    if (socketOpen && multiplayer == multiplayerMode)
        return true;
    multiplayer = multiplayerMode;
    NetworkSystem* network = g_networkSystem;
    if (network)
    {
        network->setLocalOnly(!multiplayer);
        network->init();
        // An open socket keeps the address it is bound to.
        if (!socket.open)
            network->makeAddress(socket.bound, network->getPort(NetworkSystem::Port::Server), false, true);
        if (!network->openSocket(socket, true) && g_platform)
            g_platform->fatalError("Failed to setup networking socket!");
        network->drainSocket(socket);
    }
    socketOpen = true;
    return true;
}

void ServerSystem::startGame(const AdventureParams& params)
{
    if (!socketOpen || multiplayer != params.multiplayer)
        openSocket(params.multiplayer);
    if (g_game)
        g_game->startAdventure(params);
    active = true;
}

void ServerSystem::endGame()
{
    active = false;
    if (g_game)
        g_game->reset();
}

void ServerSystem::disconnectAll() {}

void ServerSystem::accumulateTime(unsigned, bool)
{
    if (socketOpen)
        receive();
}

void ServerSystem::receive()
{
    if (g_networkSystem)
        g_networkSystem->receiveAll(socket, [this](const NetAddress& sender, BitStream& stream) {
            dispatchMessage(sender, stream);
        });
}

void ServerSystem::dispatchMessage(const NetAddress& sender, BitStream& stream)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    ServerClient* record = findClientByAddress(sender);
    stream.setBitPacked(true);
    stream.rewind();
    const int32_t id = static_cast<int32_t>(stream.readUInt(8));
    if (stream.hasFailed())
        return;
    if (!isMessageAcceptable(id, sender))
    {
        network->printMessageName(formatString("SR - Unacceptable message %d", id), sender);
        return;
    }
    if (record && network->isScrambledId(id, sender))
        stream.scramble(record->clientId);

    if (id == static_cast<int32_t>(Fragment))
    {
        BitStream whole;
        if (record && record->assembly.addFragment(stream) >= 0 && record->assembly.takeMessage(whole))
            dispatchMessage(sender, whole);
        return;
    }
    if (inNetMessageMask(tracedIds, id))
        network->printMessageName(formatString("SR - %s", netMessageName(id)), sender);
    // A message between the fragments of another discards the half-built one.
    if (record && id != static_cast<int32_t>(Disconnect) && id != static_cast<int32_t>(LeaveGame))
        record->assembly.reset();
}

bool ServerSystem::isMessageAcceptable(int32_t id, const NetAddress& sender) const
{
    if (!g_networkSystem || g_networkSystem->isLocalPeer(sender) || inNetMessageMask(acceptedFromAnyone, id))
        return true;
    const ServerClient* record = findClientByAddress(sender);
    if (!record)
        return id == static_cast<int32_t>(Join);
    if (record->state < 0 || record->state >= static_cast<int32_t>(std::size(acceptanceByState)))
        return false;
    const StateAcceptance& row = acceptanceByState[record->state];
    return inNetMessageMask(row.always, id) || (active && inNetMessageMask(row.whileGameRuns, id));
}

ServerClient* ServerSystem::findClientByAddress(const NetAddress& address) const
{
    for (ServerClient* client : clients)
        if (client && client->address == address)
            return client;
    return nullptr;
}

void ServerSystem::update(float) {}

void ServerSystem::addClient(ServerClient* client)
{
    const auto empty = std::find(clients.begin(), clients.end(), nullptr);
    if (empty != clients.end())
        *empty = client;
    else
        clients.push_back(client);
}

void ServerSystem::removeClient(ServerClient* client)
{
    const auto found = std::find(clients.begin(), clients.end(), client);
    if (found == clients.end())
        return;
    delete *found;
    *found = nullptr;
}

ServerClient* ServerSystem::findClientOfPlayer(const EntityBase* player) const
{
    if (!player)
        return nullptr;
    for (ServerClient* client : clients)
        if (client && client->player && static_cast<const EntityBase*>(client->player) == player)
            return client;
    return nullptr;
}

std::string ServerSystem::getClientName(const EntityBase* player) const
{
    const ServerClient* client = findClientOfPlayer(player);
    return client ? client->name : std::string();
}

int32_t ServerSystem::getLocalPlayerIndex() const
{
    for (const ServerClient* client : clients)
        if (client && client->local)
            return client->player ? client->player->entityNumber : -1;
    return -1;
}

void ServerSystem::queueCommandForAll(const std::string& line)
{
    for (ServerClient* client : clients)
        if (client)
            client->queueCommand(line);
}

void ServerSystem::playSoundAt(const std::string& name, int32_t owner, const WorldPosition& position, float range,
                               float startParameter, bool ownerOnly)
{
    if (name.empty())
        return;
    for (ServerClient* client : clients)
    {
        if (!client || !client->player)
            continue;
        const bool isOwner = client->player->entityNumber == owner;
        if (ownerOnly && !isOwner)
            continue;
        if (!isOwner && !(range > WorldPosition::difference(client->player->position, position).length()))
            continue;
        client->soundEvents.push_back({name, owner, position, startParameter});
    }
}

void ServerSystem::forgetEntity(int32_t entityNumber)
{
    for (ServerClient* client : clients)
        if (client)
            client->removedEntities.push_back(entityNumber);
}

int32_t ServerSystem::registerSoundName(const std::string& name, ResourceHandle& handle)
{
    handle.release();
    if (name.empty() || !g_resourceSystem || !g_fileSystem)
        return -1;
    if (!g_fileSystem->fileExists(DirAssets, name))
    {
        logPrint(LogDeveloper, "No file for %s yet\n", name.c_str());
        return -1;
    }
    g_resourceSystem->request(name, handle);
    if (handle.isSet())
        publishedNames[handle.index()] = name;
    return handle.index();
}

void ServerSystem::runClientCommands(ServerClient& client, Player* player, const std::vector<QueuedCommand>& lines)
{
    for (const QueuedCommand& command : lines)
    {
        if (command.number <= client.lastRunMark)
            continue;
        client.lastRunMark = command.number;
        if (!g_commandSystem || !g_commandSystem->executeFromPeer(command.line, &client, player))
            logPrint(LogNormal, "Unknown server command - %s\n", command.line.c_str());
    }
}

void ServerSystem::writeClientRoster(BitStream& stream, const EntityBase* receiver) const
{
    constexpr bool reliable = true;
    stream.writeString(g_worldServices ? g_worldServices->getWorldName() : std::string(), reliable);
    Game::beginStateList(stream, static_cast<int32_t>(clients.size()));
    for (const ServerClient* client : clients)
    {
        const Player* player = client ? client->player : nullptr;
        WorldPosition destination;
        if (player && player != receiver)
            destination = player->destination;
        stream.writeInt(32, player ? player->entityNumber : -1, reliable);
        stream.writeString(client && player ? client->name : std::string(), reliable);
        stream.writeInt(32, destination.zone, reliable);
        stream.writeFloat(destination.x, reliable);
        stream.writeFloat(destination.y, reliable);
        stream.writeInt(32, player ? player->health : 0, reliable);
        stream.writeInt(32, player ? player->maxHealth : 0, reliable);
        stream.writeInt(32, player ? player->getStat(CharacterStat::Level) : 0, reliable);
        stream.writeInt(32, player ? player->getStat(CharacterStat::SkillTree1) : 0, reliable);
        stream.writeInt(32, player ? player->getStat(CharacterStat::SkillTree2) : 0, reliable);
    }
    Game::endStateList(stream);
}
