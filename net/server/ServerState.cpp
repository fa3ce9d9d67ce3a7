// The server's state messages to its playing clients (ServerData, with the entities in each
// client's view and the sounds it is to hear) and its reading of what they send back (ClientInput
// with their motion and command lines, OutOfGameClientData).
#include "net/server/ServerSystem.h"

#include "core/BitStream.h"
#include "core/ResourceHandle.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The Player of the record while it still stands in the Game's table as a Player.
Player* playerInGame(const ServerClient& client)
{
    Player* player = client.player;
    // The number is checked before the table lookup. The record's pointer is dereferenced for
    // this, so it must be cleared before the Player is destroyed, as dropPlayer does.
    if (!player || !g_game || player->entityNumber < 0 || player->entityNumber > 3999)
        return nullptr;
    return g_game->getEntity(player->entityNumber) == player ? player : nullptr;
}

// Degrees into (-180, 180].
float normaliseFacing(float degrees)
{
    // The remainder keeps the sign and lies strictly between -360 and 360, so a single correction
    // is enough: 270 gives -90, 540 gives 180, and -180 becomes 180.
    float angle = std::fmod(degrees, 360.0f);
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle <= -180.0f)
        angle += 360.0f;
    return angle;
}
}

// ---------------------------------------------------------------------------------------------
// Sound names

std::string ServerSystem::soundNameLine(int32_t index, const std::string& name)
{
    // Only a space calls for quotes: index 12 with the name door open gives hnd 12 "door open",
    // while door alone gives hnd 12 door.
    const bool quoted = name.find(' ') != std::string::npos;
    return formatString(quoted ? "hnd %d \"%s\"" : "hnd %d %s", index, name.c_str());
}

// ServerData names a sound only by its index, so a client that connects late must first learn
// every name published so far. The lines go through the command queue and are therefore repeated
// until acknowledged.
void ServerSystem::sendSoundNamesTo(ServerClient& client)
{
    for (const auto& [index, name] : publishedNames)
        if (!name.empty())
            client.queueCommand(soundNameLine(index, name));
}

// ---------------------------------------------------------------------------------------------
// ServerData

void ServerSystem::sendServerDataToAll(float frameTime)
{
    for (size_t slot = 0; slot < clients.size(); ++slot)
    {
        ServerClient* client = clients[slot];
        if (!client)
            continue;
        // A client without a Player in the table is passed over entirely; its send timer does not
        // run down either.
        if (Player* player = playerInGame(*client))
            sendServerData(*client, *player, frameTime);
    }
}

// Ownership is decided first: an entity owned by someone other than this Player stays hidden,
// however near it is. After that, lying in the send rectangle is enough, and the relevance tests
// can still admit something farther away.
bool ServerSystem::isEntityInView(const Entity& entity, const ServerClient& client, const Player& player) const
{
    const Entity* owner = entity.getOwner();
    if (owner && owner != &player)
        return false;
    // Without settings both halves are 0, and since the comparisons are strict the rectangle then
    // admits nothing. With a half width of 20, an offset of 19.9 is inside and 20 is outside.
    const float halfWidth = g_gameSettings ? g_gameSettings->entitySendDistX : 0.0f;
    const float halfHeight = g_gameSettings ? g_gameSettings->entitySendDistY : 0.0f;
    const Vector2 offset = WorldPosition::difference(player.position, entity.position);
    if (offset.x > -halfWidth && offset.x < halfWidth && offset.y > -halfHeight && offset.y < halfHeight)
        return true;
    return player.isAlwaysRelevant(&entity) || entity.isRelevantTo(&client, &player);
}

bool ServerSystem::isInView(const ServerClient& client, const EntityBase& entity) const
{
    const auto* object = dynamic_cast<const Entity*>(&entity);
    const Player* player = client.player;
    return object && player && isEntityInView(*object, client, *player);
}

// Fills the list in table order, with related entities placed right after the one that named them.
// These need not be in view themselves, and they are taken one level deep. No entity is listed
// twice, so each gets one block in the message.
void ServerSystem::buildEntityList(std::vector<Entity*>& list, const ServerClient& client, const Player& player) const
{
    list.clear();
    if (!g_game)
        return;
    std::vector<Entity*> related;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        Entity* entity = g_game->getEntity(number);
        if (!entity || !isEntityInView(*entity, client, player))
            continue;
        if (std::find(list.begin(), list.end(), entity) != list.end())
            continue;
        list.push_back(entity);
        related.clear();
        entity->addRelatedEntities(related);
        for (Entity* other : related)
            if (other && std::find(list.begin(), list.end(), other) == list.end())
                list.push_back(other);
    }
}

void ServerSystem::sendServerData(ServerClient& client, Player& player, float frameTime)
{
    NetworkSystem* network = g_networkSystem;
    // Runs down even while the client is not yet playing. A timer at or below zero stays due until
    // updateSendInterval sets it, so a client that has just begun to play need not wait.
    client.sendTimer -= frameTime;
    if (client.sendTimer > 0.0f || client.state != ServerClientPlaying || !network)
        return;

    // The first ServerData goes again, the same bytes under the same numbers, until it arrived.
    if (client.kept && client.keptId == static_cast<int32_t>(NetMessageId::ServerData) &&
        client.lastAck < client.firstServerDataSequence)
    {
        // No new state is built while the first one is outstanding, and the sequence stands still.
        // If the first ServerData was number 4, an acknowledgement of 3 leads here again and one
        // of 4 lets new states flow.
        BitStream copy;
        ServerClient::copyMessage(*client.kept, copy);
        const int32_t length = copy.size();
        network->setFragmentOverride(client.keptFragmentNumber);
        sendToClient(copy, client);
        network->setFragmentOverride(-1);
        network->printMessageName(formatString("SS - ServerData (%d - %d)", length, client.keptFragmentNumber),
                                  client.address);
        client.updateSendInterval(length);
        return;
    }

    BitStream out;
    writeServerData(client, player, out);
    const int32_t length = out.size();
    if (client.firstServerDataSequence == -1)
    {
        client.keepMessage(NetMessageId::ServerData, out);
        // Must be noted before the sequence advances below, since it is compared with the client's
        // acknowledgements.
        client.firstServerDataSequence = client.sequence;
    }
    const int32_t fragmentNumber = network->getFragmentCounter();
    sendToClient(out, client);
    ++client.sequence;
    // Larger messages push the next one further off. For a remote client held to 5000 bytes per
    // second, 972 bytes plus 28 of headers make 1000, so the next state is due in 0.2 seconds.
    client.updateSendInterval(length);
    client.keptFragmentNumber = network->getFragmentCounter() != fragmentNumber ? fragmentNumber : -1;
}

// Mostly collects numbers, lists and writer functions; the blocks themselves are written when
// writeMessage runs the functions at the end. The Player, entities and covenant must therefore
// stay alive until then. The caller advances the sequence.
void ServerSystem::writeServerData(ServerClient& client, Player& player, BitStream& out)
{
    ServerDataMessage message;
    message.wordForm = client.isLocal();
    message.acknowledgement = client.lastReceived;
    message.sequence = client.sequence;
    message.peerAcknowledgement = client.lastAck;
    message.commands = client.commands;
    message.session.write = [this, &player](BitStream& block) { writeClientRoster(block, &player); };
    message.world.write = [&player](BitStream& block) {
        if (g_game)
            g_game->writeWorldState(block, &player);
    };
    buildEntityList(entityList, client, player);
    // Has to come after the list is built and before the notices are copied: entities that have
    // just left the view get their notices here, and these then go out in this same message.
    client.dropStaleReferences(entityList);
    // The notices stay in the record after being copied, so later messages repeat them until one
    // is acknowledged.
    for (const RemovedEntityNotice& notice : client.removals)
        message.removedEntities.push_back(notice.entity);
    message.entities.reserve(entityList.size());
    for (Entity* entity : entityList)
        message.entities.push_back({entity->entityNumber, entity->getKind(), [entity, &player](BitStream& block) {
                                        entity->writeNetworkState(block, false, &player);
                                        entity->writeKindState(block, &player);
                                    }});
    if (PlayerCovenant* covenant = client.playerCovenant)
    {
        message.hasPlayerCovenant = true;
        message.playerCovenant.write = [covenant](BitStream& block) { covenant->writeServerData(block); };
    }
    message.player.write = [&player](BitStream& block) { player.writeServerData(block); };
    for (const SoundEvent& event : client.soundEvents)
        message.soundEvents.push_back({event.sound, event.owner, event.position.zone, event.position.x,
                                       event.position.y, event.startParameter});
    // Sounds go into one message only. Unlike command lines and removal notices, they are not
    // repeated in later states.
    client.soundEvents.clear();

    writeMessage(out, message, &client.getReferences());
}

// ---------------------------------------------------------------------------------------------
// Client input

void ServerSystem::readClientInput(BitStream& stream, const NetAddress& sender)
{
    ServerClient* client = findClientByAddress(sender);
    NetworkSystem* network = g_networkSystem;
    if (!client || !network)
        return;
    Player* player = playerInGame(*client);
    const int32_t acknowledgement = stream.readInt(32);
    const int32_t sequence = stream.readInt(32);
    if (stream.hasFailed())
        return;
    // Handled before the checks below, so even a late or repeated input, or one from a client
    // without a Player, still releases what it acknowledges.
    client->onAck(acknowledgement);
    network->logSequenceGap(sender, sequence, client->lastReceived);
    // Only a newer number is processed: after 12, both 11 and 12 are dropped and 13 is taken.
    // Without a Player the number is not recorded, so the input is not acknowledged.
    if (sequence <= client->lastReceived || !player)
        return;

    ClientInputMessage input;
    DeltaReferences& references = client->getReferences();
    // The new motion reference is only staged while reading and takes effect once the whole
    // message has been read. A damaged input thus changes neither the references nor the received
    // number, and the two stay in step for later deltas.
    references.dropStaged();
    MessageFieldReader reader(stream, &references);
    reader.valueDelta(ClientInputKind, -1, [&](auto& g) { ClientInputMessage::motion(input, g); });
    reader.commands(input.commands);
    if (stream.hasFailed())
    {
        references.dropStaged();
        return;
    }
    references.commitStaged();
    // This number goes back to the client as the acknowledgement in the next ServerData.
    client->lastReceived = sequence;

    const auto applyMotion = [&](bool withSpeed) {
        player->setPosition(input.position);
        player->setDestination(input.destination);
        if (withSpeed)
            player->speed = input.speed;
        if (g_worldServices)
        {
            // Uses the position the Player has after the update. A negative level is ignored, so
            // the Player keeps its last valid one.
            const int32_t level = g_worldServices->updateWatcherPosition(player->entityNumber, player->position);
            if (level != player->watcherLevel && level >= 0)
                player->watcherLevel = level;
        }
    };
    // While a warp is pending, the reported position still belongs to the place being left and
    // would undo the warp. The flag is remembered now because the command lines below may complete
    // it.
    const bool warping = player->warpPending;
    if (!warping)
        applyMotion(true);
    // Facing, action, target and the flags are applied even during a warp; only position,
    // destination and speed are held back.
    player->facing = normaliseFacing(input.facing);
    player->setAction(input.action, static_cast<uint32_t>(input.target));
    player->moving = input.moving;
    player->preferBetterItem = input.preferBetterItem;

    // The lines run after the motion, so outside a warp they act on the position reported in the
    // same message.
    runClientCommands(*client, player, input.commands, sequence);
    // A warp the lines finished lets the reported position through now.
    if (warping && findClientByAddress(sender) == client && playerInGame(*client) == player && !player->warpPending)
        applyMotion(false);
    client->lastRunMark = std::max(client->lastRunMark, client->lastReceived);
}

// Input from a client outside the game: command lines but no motion. The whole message is read
// first, so a damaged one does not even count as an acknowledgement.
void ServerSystem::readOutOfGameClientData(BitStream& stream, const NetAddress& sender)
{
    ServerClient* client = findClientByAddress(sender);
    if (!client || !g_networkSystem)
        return;
    OutOfGameClientDataMessage message;
    if (!readMessage(stream, message))
        return;
    client->onAck(message.acknowledgement);
    g_networkSystem->logSequenceGap(sender, message.sequence, client->lastReceived);
    if (message.sequence <= client->lastReceived)
        return;
    // Shares its counter with ClientInput, so messages of both kinds are taken in one common order
    // and an older one of either kind is dropped.
    client->lastReceived = message.sequence;
    // No Player is passed, so the lines run without one.
    runClientCommands(*client, nullptr, message.commands, message.sequence);
    client->lastRunMark = std::max(client->lastRunMark, client->lastReceived);
}
