/*
 * Holds the table of connected clients and hands the game's output to it. Command lines, sounds
 * and entity removals are appended to queues in the client records, while the roster is written
 * straight into a stream. Command lines from a client go the other way, to the command system,
 * together with that client and its player. The table owns its records, and a slot emptied by a
 * removal stays in place as null until a new client takes it, so code that walks the table must
 * expect null entries.
 */
#include "net/ServerSystem.h"

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/ResourceSystem.h"
#include "core/BitStream.h"
#include "model/EntityBase.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

ServerSystem* g_serverSystem = nullptr;

ServerSystem::~ServerSystem()
{
    // Emptied slots hold null, which delete accepts, so no test is needed here.
    for (ServerClient* client : clients)
        delete client;
}

void ServerSystem::registerCommands() {}

void ServerSystem::shutdown()
{
    socketOpen = false;
    active = false;
}

bool ServerSystem::openSocket(bool multiplayerMode)
{
    socketOpen = true;
    multiplayer = multiplayerMode;
    return true;
}

void ServerSystem::startGame(const AdventureParams& params)
{
    // A socket opened for the other mode does not serve. If it was opened with multiplayer false
    // and the adventure asks for true, openSocket runs again.
    if (!socketOpen || multiplayer != params.multiplayer)
        openSocket(params.multiplayer);
    if (g_game)
        g_game->startAdventure(params);
    active = true;
}

void ServerSystem::endGame()
{
    // Cleared before the reset, so code that asks isActive() while the Game is being reset already
    // gets false. The socket flag stays as it is.
    active = false;
    if (g_game)
        g_game->reset();
}

void ServerSystem::disconnectAll() {}

void ServerSystem::accumulateTime(unsigned, bool) {}

void ServerSystem::update(float) {}

void ServerSystem::addClient(ServerClient* client)
{
    // The first emptied slot is filled before the table grows: with A, null, C the new client
    // takes slot 1, and C keeps slot 2.
    const auto empty = std::find(clients.begin(), clients.end(), nullptr);
    if (empty != clients.end())
        *empty = client;
    else
        clients.push_back(client);
}

void ServerSystem::removeClient(ServerClient* client)
{
    // The slot is set to null instead of being erased, so the clients behind it keep their
    // positions. The record is deleted here, so the caller's pointer is dead afterwards.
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
    // The first local client decides. The result is -1 both when there is none and when it has no
    // Player yet.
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
        // Without a Player there is no position to measure the distance from.
        if (!client || !client->player)
            continue;
        const bool isOwner = client->player->entityNumber == owner;
        if (ownerOnly && !isOwner)
            continue;
        // The owner hears its sound at any distance. Others must be strictly nearer than the
        // range: with range 10, a client at 9.9 gets the sound and one at 10 does not.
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
    // Released first, so the early returns with -1 do not leave the caller holding an earlier
    // sound.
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
    // The count is that of the slots, not of the players, so the loop below must write one full
    // entry even for an empty slot. It then has entity number -1, an empty name and zeros for
    // health and stats.
    Game::beginStateList(stream, static_cast<int32_t>(clients.size()));
    for (const ServerClient* client : clients)
    {
        const Player* player = client ? client->player : nullptr;
        WorldPosition destination;
        // The receiver's own entry keeps the default destination; it gets real ones only for the
        // other players.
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
