// The server's client records: their slots and look-ups, the send path to one record, the
// keep-alive and time-out of each frame, the end of a client, and the paths by which the Game
// reaches its players' clients (command lines, sounds, forgotten entities, the roster) and runs
// their command lines.
#include "net/server/ServerSystem.h"

#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "graphics/sound/SoundServices.h"
#include "model/EntityBase.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// Numbers a taken client name may get appended.
constexpr int32_t FirstNameNumber = 2;
constexpr int32_t LastNameNumber = 99;
}

// ---------------------------------------------------------------------------------------------
// Slots and look-ups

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
    if (found == clients.end() || !client)
        return;
    delete *found;
    *found = nullptr;
}

ServerClient* ServerSystem::findClientByAddress(const NetAddress& address) const
{
    for (ServerClient* client : clients)
        if (client && client->address == address)
            return client;
    return nullptr;
}

ServerClient* ServerSystem::findClientByName(std::string_view name) const
{
    for (ServerClient* client : clients)
        if (client && equalsNoCase(client->name, name))
            return client;
    return nullptr;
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

int32_t ServerSystem::countClients() const
{
    return static_cast<int32_t>(std::count_if(clients.begin(), clients.end(), [](const ServerClient* c) { return c; }));
}

int32_t ServerSystem::getMaxPlayers()
{
    const int32_t configured = maxPlayersVar.isReady(false) ? maxPlayersVar.getInt() : 1;
    if (configured >= 1)
        return configured;
    // A limit below one would let nobody in (or, answered once, a Join past it): one it is.
    if (maxPlayersVar.isReady(false))
        maxPlayersVar.setString("1");
    return 1;
}

std::string ServerSystem::getClientName(const EntityBase* player) const
{
    const ServerClient* client = findClientOfPlayer(player);
    return client ? client->name : std::string();
}

int32_t ServerSystem::getLocalPlayerIndex() const
{
    for (const ServerClient* client : clients)
        if (client && client->isLocal())
            return client->player ? client->player->entityNumber : -1;
    return -1;
}

std::string ServerSystem::makeUniqueClientName(const std::string& requested) const
{
    if (!findClientByName(requested))
        return requested;
    for (int32_t number = FirstNameNumber; number <= LastNameNumber; ++number)
    {
        std::string candidate = requested + std::to_string(number);
        if (!findClientByName(candidate))
            return candidate;
    }
    return requested;
}

int32_t ServerSystem::getServerMaxDataRate() const
{
    return maxDataRateVar.isReady(false) ? maxDataRateVar.getInt() : 0;
}

// ---------------------------------------------------------------------------------------------
// Sending

bool ServerSystem::sendToClient(BitStream& stream, ServerClient& client)
{
    client.keepAliveTimer = ServerClient::KeepAliveSeconds;
    return g_networkSystem && g_networkSystem->sendMessage(stream, socket, client.address, client.clientId);
}

void ServerSystem::sendSimpleMessage(ServerClient* client, NetMessageId id)
{
    if (!client)
        return;
    BitStream stream;
    writeClientIdMessage(stream, id, client->clientId);
    sendToClient(stream, *client);
}

void ServerSystem::updateClientTimers(float frameTime)
{
    // By slot: a record dropped here empties its slot, the others stay where they are.
    for (size_t slot = 0; slot < clients.size(); ++slot)
    {
        ServerClient* client = clients[slot];
        if (!client)
            continue;
        client->keepAliveTimer -= frameTime;
        if (client->keepAliveTimer < 0.0f)
        {
            sendSimpleMessage(client, NetMessageId::Alive);
            if (g_networkSystem)
                g_networkSystem->printMessageName("SS - Alive", client->address);
        }
        if (client->isOverflowed())
        {
            logPrint(LogWarning, "Client %s dropped: too many unacknowledged messages\n", client->name.c_str());
            dropClient(client);
            continue;
        }
        if (client->isLocal())
            continue;
        client->timeout -= frameTime;
        if (client->timeout < 0.0f)
            dropClient(client);
    }
}

void ServerSystem::dropClient(ServerClient* client)
{
    if (!client)
        return;
    dropPlayer(*client);
    removeClient(client);
}

// ---------------------------------------------------------------------------------------------
// What the Game sends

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
    // The clients are told the file: a bank the data names without its extension is its .snd.
    const std::string file = soundFileName(name);
    // The server holds each sound it played for as long as it lives, so that the index the
    // clients were told keeps naming the sound (a released one would come back under another).
    const auto held = soundHandles.find(file);
    const int32_t sound = held != soundHandles.end() ? held->second.index()
                                                     : registerSoundName(file, soundHandles[file]);
    for (ServerClient* client : clients)
    {
        if (!client || !client->player)
            continue;
        const bool isOwner = client->player->entityNumber == owner;
        if (ownerOnly && !isOwner)
            continue;
        if (!isOwner && !(range > WorldPosition::difference(client->player->position, position).length()))
            continue;
        client->soundEvents.push_back({file, sound, owner, position, startParameter});
    }
}

void ServerSystem::forgetEntity(int32_t entityNumber)
{
    for (ServerClient* client : clients)
        if (client && client->removeReference(NetObjectKind::Entity, entityNumber))
            client->addRemovalNotice(entityNumber);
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
    if (!handle.isSet())
        return -1;
    // A name new at its index is announced to every client in its next message.
    std::string& published = publishedNames[handle.index()];
    if (published != name)
    {
        published = name;
        queueCommandForAll(soundNameLine(handle.index(), name));
    }
    return handle.index();
}

void ServerSystem::runClientCommands(ServerClient& client, Player* player, const std::vector<QueuedCommand>& lines,
                                     int32_t sequence)
{
    // Lines queued in one client frame share a number: each one of the block runs, and the
    // message's sequence becomes the mark once the block ran.
    for (const QueuedCommand& command : lines)
    {
        if (command.number <= client.lastRunMark)
            continue;
        if (!g_commandSystem || !g_commandSystem->executeFromPeer(command.line, &client, player))
            logPrint(LogNormal, "Unknown server command - %s\n", command.line.c_str());
    }
    client.lastRunMark = std::max(client.lastRunMark, sequence);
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
