// The server's side of finding, joining, connecting and leaving: the answers to FindServer, Join,
// ReadyToConnect, Connect and ReadyToPlay, the making of the client's Player and player covenant
// from its upload, and the end of a client (leave, kick) and of a world (newWorld).
#include "net/server/ServerSystem.h"

#include "core/BitStream.h"
#include "core/EnumTable.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "net/master/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "net/transport/GameMessages.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <sys/random.h>

namespace
{
// The entity flags an adventure gives a joining player: HideModel, TakeNoDamage and Unnoticed.
constexpr uint32_t AdventurePlayerFlags = 0x13;

// The exact number a Join must carry. The expansion bit is part of it, so a client and a server
// that differ only in having the expansion count as different versions. Without a platform object
// the plain version is expected.
int32_t expectedVersion()
{
    const bool expansion = g_platform && g_platform->expansionPresent();
    return expansion ? ProtocolVersion | ExpansionProtocolBit : ProtocolVersion;
}

// A client id nobody can foresee; the draw of stream 0 still happens, so that every later draw of
// the stream is the one it would have been.
uint32_t drawClientId()
{
    uint32_t id = g_randomSystem ? g_randomSystem->nextSeed(0, true) : 0;
    uint32_t secret = 0;
    // The system's bytes replace the stream's draw only when all four arrive. On an error or a
    // short read the drawn value stays, or 0 when there is no random system.
    if (getrandom(&secret, sizeof secret, 0) == static_cast<ssize_t>(sizeof secret))
        id = secret;
    return id;
}
}

// The snapshot that ReadyToConnectResponse, ConnectResponse and NewWorld carry. The size comes
// from the Game and everything else from the World; whichever of them is absent leaves its fields
// at their defaults.
WorldSettings ServerSystem::currentWorldSettings() const
{
    WorldSettings settings;
    if (g_game)
        settings.worldSizeId = g_game->getWorldSizeId();
    if (g_world)
    {
        settings.firstSeed = g_world->getSeed();
        settings.secondSeed = g_world->getSecondSeed();
        settings.worldName = g_world->getName();
        settings.monsterStartLevel = g_world->monsterStartLevel();
        settings.thirdSeed = g_world->getSecretSeed();
        settings.difficulty = g_world->getDifficulty();
    }
    return settings;
}

// The asker needs no record and gets none, so the answer goes straight to its address through the
// network instead of sendToClient. A question that is malformed or has the wrong magic gets no
// answer.
void ServerSystem::answerFindServer(BitStream& stream, const NetAddress& sender)
{
    FindServerMessage question;
    if (!readMessage(stream, question) || question.magic != FindServerMagic || !g_networkSystem)
        return;
    // An adventure game stays silent, so searching clients do not find it this way.
    if (g_game && g_game->isAdventureMode())
        return;
    FindServerResponseMessage answer;
    answer.serverName = serverNameVar.isReady(false) ? serverNameVar.getString() : std::string();
    answer.clientCount = countClients();
    answer.maxPlayers = getMaxPlayers();
    // Tells only whether a password is needed; the text itself is not sent.
    answer.passwordSet = !serverPassword().empty();
    answer.firstLevel = MasterServerClient::getServerLevel();
    BitStream out;
    writeMessage(out, answer);
    g_networkSystem->send(out, socket, sender);
    g_networkSystem->printMessageName("SS - FindServerResponse", sender);
}

std::string ServerSystem::serverPassword() const
{
    return serverPasswordVar.isReady(false) ? serverPasswordVar.getString() : std::string();
}

// With no password set, whatever the client sends is accepted, even a non-empty one. Otherwise the
// two must match exactly, including case.
bool ServerSystem::checkPassword(const std::string& password) const
{
    const std::string expected = serverPassword();
    return expected.empty() || expected == password;
}

// A repeated Join from an address that already has a record makes no second one: the rest of the
// message is left unread, and the client gets the accepting answer again with the same client id.
// Refusals go to the bare address.
void ServerSystem::handleJoin(BitStream& stream, const NetAddress& sender)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    JoinMessage join;
    // Read by itself because the fields after it are parsed only once the version matches; another
    // version may lay them out differently and must still get its JoinWrongVersion answer.
    join.version = stream.readInt(32);
    int32_t result = JoinAccepted;
    ServerClient* record = nullptr;
    // A message too short to hold a version also ends here. The record stays null in that case,
    // which leads to the error answer below.
    if (join.version != expectedVersion() || stream.hasFailed())
        result = JoinWrongVersion;
    else if ((record = findClientByAddress(sender)) == nullptr)
    {
        join.playerName = stream.readString();
        join.dataRate = stream.readInt(32);
        join.lowBandwidth = stream.readBool();
        join.password = stream.readString();
        // Damage after a correct version is dropped without an answer, before anything is counted
        // or made.
        if (stream.hasFailed())
            return;
        if (countClients() >= getMaxPlayers())
        {
            result = JoinServerFull;
            // The internet list learns that the game is full.
            if (g_masterServerClient)
                g_masterServerClient->noteServerFull();
        }
        // The host's own client, or any client when all traffic stays local, is spared the
        // password but not the limit on players.
        const bool local = network->isLocalOnly() || sender.isLocal();
        // Checked even when the server is full, and it overwrites that result: a client with a
        // wrong password at a full server hears about the password.
        if (!local && !checkPassword(join.password))
            result = JoinWrongPassword;
        if (result == JoinAccepted)
        {
            record = new ServerClient();
            record->address = sender;
            record->timeout = ClientTimeout;
            record->keepAliveTimer = ServerClient::KeepAliveSeconds;
            record->state = ServerClientJoined;
            record->name = makeUniqueClientName(join.playerName);
            record->dataRate = join.dataRate;
            record->lowBand = join.lowBandwidth;
            record->clientId = drawClientId();
            // From here the client slots own the record, and findClientByAddress can find it for
            // the messages that follow.
            addClient(record);
        }
    }
    JoinResponseMessage answer;
    answer.result = result;
    if (result != JoinAccepted || !record)
    {
        BitStream out;
        writeMessage(out, answer);
        network->send(out, socket, sender);
        network->printMessageName("SS - JoinResponseError", sender);
        return;
    }
    answer.clientId = record->clientId;
    // Runs inside writeMessage below, not here. The server's delta references fall back on these
    // baselines, so the client must hold the same ones before it can read a block written against
    // them.
    answer.baselines.write = [](BitStream& out) {
        if (g_game)
            g_game->writeBaselines(out);
    };
    BitStream out;
    writeMessage(out, answer);
    const int32_t length = out.size();
    sendToClient(out, *record);
    network->printMessageName("SS - JoinResponse", sender);
    record->updateSendInterval(length);
}

// Accepted in whatever state the record is, and it sets the state back. A Player already made
// stays with the record, so a later Connect answers for that Player and reads no new upload.
void ServerSystem::handleReadyToConnect(const NetAddress& sender)
{
    ServerClient* record = findClientByAddress(sender);
    if (!record || !g_networkSystem)
        return;
    // With no references left, the next state blocks are written against the Game's baselines,
    // which a client starting afresh also has.
    record->getReferences().clear();
    record->state = ServerClientReadyToConnect;
    ReadyToConnectResponseMessage answer;
    answer.world = currentWorldSettings();
    BitStream out;
    writeMessage(out, answer);
    sendToClient(out, *record);
    g_networkSystem->printMessageName("SS - ReadyToConnectResponse", sender);
}

// There are two ways to answer. A repeat while the first answer is still kept gets that answer
// again; otherwise a new answer is built, after making the Player if the record has none.
void ServerSystem::handleConnect(BitStream& stream, const NetAddress& sender)
{
    ServerClient* record = findClientByAddress(sender);
    NetworkSystem* network = g_networkSystem;
    if (!record || !network || !g_game)
        return;
    if (record->state == ServerClientConnected && record->kept &&
        record->keptId == static_cast<int32_t>(NetMessageId::ConnectResponse))
    {
        BitStream copy;
        ServerClient::copyMessage(*record->kept, copy);
        // The repeat goes out under the fragment number of the first sending, and its bytes still
        // hold the first sequence number, so the record's sequence does not advance. The override
        // must go back to -1 afterwards, or later messages would go out under the old number.
        network->setFragmentOverride(record->keptFragmentNumber);
        sendToClient(copy, *record);
        network->setFragmentOverride(-1);
        network->printMessageName(
            formatString("SS - ConnectResponse (%d - %d)", record->kept->size(), record->keptFragmentNumber), sender);
        return;
    }
    const bool firstConnect = record->state != ServerClientConnected;
    // A refused upload leaves the state as it was and sends no answer, so the client can try
    // Connect again.
    if (firstConnect && !record->player && !connectPlayer(stream, *record))
        return;
    Player* player = record->player;
    if (!player)
        return;

    ConnectResponseMessage answer;
    answer.sequence = record->sequence;
    answer.level = player->getLevel();
    answer.world = currentWorldSettings();
    // Must come before the commands are copied and before the sequence advances. The lines are
    // then numbered as first carried by this message: at sequence 0 they get 0, the answer is 0
    // and carries them, and the next message is 1.
    if (firstConnect)
        sendSoundNamesTo(*record);
    answer.commands = record->commands;
    BitStream out;
    writeMessage(out, answer);
    // Copied before sendToClient gets the stream, so that a repeat starts from the message as it
    // was written.
    record->keepMessage(NetMessageId::ConnectResponse, out);
    const int32_t length = out.size();
    const int32_t fragmentNumber = network->getFragmentCounter();
    sendToClient(out, *record);
    network->printMessageName(formatString("SS - ConnectResponse (%d)", length), sender);
    ++record->sequence;
    record->state = ServerClientConnected;
    // The counter moves only when the message was split. With 7 before and 8 after, the kept
    // number is 7; with 7 both times the message went whole and -1 is stored, which also means no
    // override when it is sent again.
    record->keptFragmentNumber = network->getFragmentCounter() != fragmentNumber ? fragmentNumber : -1;
}

// On false the record has no Player and nothing stays behind in the Game. The caller must have
// checked that the Game exists, as it is dereferenced at once.
bool ServerSystem::connectPlayer(BitStream& stream, ServerClient& record)
{
    Game& game = *g_game;
    const GameSettings* settings = g_gameSettings;
    const bool usingCovenants = settings && settings->usingCovenants;
    const bool shared = settings && settings->playersShareCovenant;

    // The whole upload is read and checked before anything is made.
    PlayerCovenant* joined = nullptr;
    PlayerCovenantUpload covenantUpload;
    // Decides whether the stream is read as starting with a covenant block, so it has to be
    // settled before the character block is read. In a shared game the first player finds no
    // covenant and brings its own; later ones join that covenant and no block is read for them.
    const bool readsCovenant = usingCovenants && !(shared && (joined = dynamic_cast<PlayerCovenant*>(game.getPlayerCovenant())));
    if (readsCovenant && !PlayerCovenant::readConnectBlock(stream, covenantUpload))
    {
        logPrint(LogWarning, "Connect from %s refused: damaged covenant block\n", record.name.c_str());
        return false;
    }
    PlayerConnectUpload characterUpload;
    if (!Player::readConnectBlock(stream, characterUpload))
    {
        logPrint(LogWarning, "Connect from %s refused: damaged character block\n", record.name.c_str());
        return false;
    }

    auto* player = new Player();
    // On failure the Game has not taken the Player, so it is deleted here. Once added, it is
    // removed through a Delete event instead, as in dropPlayer.
    if (game.addEntity(player, -1, true) == -1)
    {
        delete player;
        return false;
    }
    PlayerCovenant* covenant = joined;
    if (readsCovenant)
    {
        covenant = new PlayerCovenant();
        // Asked before the new covenant is added, so that the answer describes the Game without
        // it. When such a state is pending, the introduction is skipped.
        const bool pendingState = game.hasPendingPlayerCovenant();
        game.addCovenant(covenant);
        covenant->applyConnectData(covenantUpload);
        covenant->setDefinitionByName("RacePlayer");
        if (!pendingState)
            game.introduceCovenant(covenant);
    }
    record.player = player;
    record.playerCovenant = covenant;
    if (covenant)
        player->setCovenant(covenant);
    // The watcher is registered under the entity number, so this has to follow addEntity.
    if (g_world)
        g_world->addWatcher(player->entityNumber, player->getLevel(), true, true);
    player->warp(game.getStartPosition(), 1);
    player->applyConnectData(characterUpload);
    // A client that joined from the multiplayer screen, before it had a captain or a profile,
    // gave no name; its captain's name stands for it in the announcements, chat lines and kicks.
    if (record.name.empty())
        record.name = makeUniqueClientName(player->name);
    // By now the Player has its covenant, position and uploaded character, and the record has its
    // name, so whatever the Game does on a join can use them.
    game.playerJoined(player);
    if (game.isAdventureMode())
        player->flags |= AdventurePlayerFlags;
    if (covenant)
        covenant->updateLifestoneStats();
    // Sounds gathered for this client before it had a Player are discarded, so its first
    // ServerData does not play them.
    record.clearSoundEvents();
    return true;
}

void ServerSystem::handleReadyToPlay(const NetAddress& sender)
{
    ServerClient* record = findClientByAddress(sender);
    if (!record || record->state == ServerClientPlaying)
        return;
    // This state is what lets sendServerData start sending to the client.
    record->state = ServerClientPlaying;
    // The client could not be ready to play without the ConnectResponse, so its copy can go. The
    // id is checked because the same slot also serves the first ServerData.
    if (record->keptId == static_cast<int32_t>(NetMessageId::ConnectResponse))
        record->releaseKeptMessage();
}

// Takes the client out of the Game but keeps its record: it falls back to Joined and can connect
// again. Both pointers are cleared, so a second call finds nothing more to remove.
void ServerSystem::dropPlayer(ServerClient& client)
{
    if (Player* player = client.player)
    {
        // The Game is told while the Player still exists; the deletion is only posted after that.
        if (g_game)
            g_game->playerLeft(player);
        player->postEvent(EntityEvent::Delete, 0.0f);
        client.player = nullptr;
    }
    if (PlayerCovenant* covenant = client.playerCovenant)
    {
        // Its own covenant goes with the player; a shared one stays for the others. The Game's
        // list keeps the place so that every covenant index holds.
        const bool shared = g_gameSettings && g_gameSettings->playersShareCovenant;
        if (!shared)
            covenant->dissolve();
        client.playerCovenant = nullptr;
    }
    client.state = ServerClientJoined;
}

void ServerSystem::kickCommand(const CommandArguments& arguments, ServerClient* client, Player*)
{
    NetworkSystem* network = g_networkSystem;
    if (!network)
        return;
    // A command with no client behind it counts as the host's.
    const bool localIssuer = network->isLocalOnly() || (client && client->address.isLocal()) || !client;
    if (!localIssuer)
    {
        logPrint(LogNormal, "kick refused: only the host may kick\n");
        return;
    }
    ServerClient* target = arguments.empty() ? nullptr : findClientByName(arguments[0]);
    if (!target || target->isLocal())
        return;
    // The message must go out before dropClient, since it is sent by way of the record, and so is
    // the address for the log line.
    sendSimpleMessage(target, NetMessageId::Disconnect);
    network->printMessageName("SS - Disconnect", target->address);
    dropClient(target);
}

void ServerSystem::newWorldCommand(const CommandArguments& arguments, ServerClient* client, Player*)
{
    NetworkSystem* network = g_networkSystem;
    if (!g_game || !network)
        return;
    // Only the host's own client may replace the world under everyone.
    if (client && !client->isLocal())
    {
        logPrint(LogNormal, "newWorld refused: only the host may start a new world\n");
        return;
    }
    // Arguments go by position, and a missing one reads as empty text, so a short command needs no
    // length checks. A world name with spaces has to arrive as a single argument.
    const auto argument = [&](size_t index) { return index < arguments.size() ? arguments[index] : std::string(); };
    AdventureParams params;
    params.multiplayer = remoteAllowed;
    params.covenantStartingLevel = toInt(argument(0));
    params.covenantDifficulty = findEnumValue(covenantDifficultyLevelNames, argument(1), CovenantDifficultyLevel::Count,
                                              0, "CovenantDifficultyLevel", false);
    params.worldDifficulty = findEnumValue(worldDifficultyLevelNames, argument(2), WorldDifficultyLevel::Count, 0,
                                           "WorldDifficultyLevel", false);
    params.covenantCount = toInt(argument(3));
    params.monsterStartingLevel = toInt(argument(4));
    params.worldName = argument(5);
    // Has to come before sendNewWorld, which reads the seeds, name and difficulty from the world
    // current at that moment.
    g_game->readdPlayers(params);
    sendNewWorld();
    running = true;
}

// Every occupied slot is told, whatever its state. The settings are taken once, so all clients get
// the same world, but each has its own stream.
void ServerSystem::sendNewWorld()
{
    NewWorldMessage message;
    message.world = currentWorldSettings();
    for (ServerClient* client : clients)
    {
        if (!client)
            continue;
        BitStream out;
        writeMessage(out, message);
        sendToClient(out, *client);
        if (g_networkSystem)
            g_networkSystem->printMessageName("SS - NewWorld", client->address);
        // The references describe entities of the old world. Cleared, they make the next state
        // blocks start from the baselines again.
        client->getReferences().clear();
    }
}

// Sends an empty message straight to the address. No record is made here.
void ServerSystem::sendJoinInvite(const NetAddress& address)
{
    if (!g_networkSystem)
        return;
    BitStream out;
    writeMessage(out, JoinInviteMessage{});
    g_networkSystem->send(out, socket, address);
    g_networkSystem->printMessageName("SS - JoinInvite", address);
}
