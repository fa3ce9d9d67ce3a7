// What the Game tells its players: command lines for one client, for every player or for those
// near a place, sounds, the "msg" line that carries every displayed message, and chat.
#include "server/game/Game.h"

#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"

namespace
{
// Announcements are held back while the settings send only chat.
bool isHeldBack(int32_t messageType)
{
    // Without settings nothing is held back; every other message type passes whatever the settings
    // say.
    return messageType == MessageType::Announcement && g_gameSettings && g_gameSettings->sendOnlyChatMessages;
}
}

// The line is dropped silently when there is no server system or the entity has no client, so
// callers get no sign of whether it was queued.
void Game::sendToClientOf(const Entity* entity, const std::string& line)
{
    if (!g_serverSystem)
        return;
    if (ServerClient* client = g_serverSystem->findClientOfPlayer(entity))
        client->queueCommand(line);
}

void Game::sendToAllPlayers(const std::string& line)
{
    for (const Player* player : players)
        if (player)
            sendToClientOf(player, line);
}

// The extra player is matched by pointer and gets the line at any distance, but only if it is in
// the player list. Null adds nobody, since empty entries are skipped first.
void Game::sendToPlayersInRange(const std::string& line, const WorldPosition& position, float range,
                                const Entity* alsoThisPlayer)
{
    for (const Player* player : players)
    {
        if (!player)
            continue;
        // The bound is exclusive: with a range of 50, a player exactly 50 away gets nothing, and a
        // range of 0 reaches only the extra player.
        if (player == alsoThisPlayer || WorldPosition::difference(player->position, position).length() < range)
            sendToClientOf(player, line);
    }
}

void Game::playSoundForAllPlayers(const std::string& soundName, float range, float volume)
{
    if (!g_serverSystem)
        return;
    // Each player's sound is placed at that player's own position, so distance from a common
    // source plays no part.
    for (const Player* player : players)
        if (player)
            g_serverSystem->playSoundAt(soundName, player->entityNumber, player->position, range, volume, true);
}

// The text goes between the quotes as given, so escaping is the caller's task, as chatCommand
// does. Type 3 with text Hi, 1, 0, -1, -1 gives: msg 3 "Hi" 1 0 -1 -1
std::string Game::buildMessageLine(int32_t messageType, const std::string& text, int32_t logMessage,
                                   int32_t messageSpecificType, int32_t covenantIndex1, int32_t covenantIndex2)
{
    return formatString("msg %d \"%s\" %d %d %d %d", messageType, text.c_str(), logMessage, messageSpecificType,
                        covenantIndex1, covenantIndex2);
}

// False means held back; true does not prove that a client received the line.
bool Game::sendMessage(int32_t messageType, const std::string& text, int32_t logMessage, int32_t messageSpecificType,
                       int32_t covenantIndex1, int32_t covenantIndex2)
{
    if (isHeldBack(messageType))
        return false;
    const std::string line =
        buildMessageLine(messageType, text, logMessage, messageSpecificType, covenantIndex1, covenantIndex2);
    // System messages go through the server system's own queue for all and do not depend on the
    // player list.
    if (messageType == MessageType::System)
    {
        if (g_serverSystem)
            g_serverSystem->queueCommandForAll(line);
    }
    else
        sendToAllPlayers(line);
    return true;
}

bool Game::sendMessageInRange(int32_t messageType, const std::string& text, const WorldPosition& position,
                              float range, int32_t messageSpecificType)
{
    if (isHeldBack(messageType))
        return false;
    sendToPlayersInRange(buildMessageLine(messageType, text, 1, messageSpecificType, -1, -1), position, range,
                         nullptr);
    return true;
}

bool Game::sendMessageTo(const std::string& text, int32_t messageType, const Entity* player, int32_t logMessage)
{
    if (isHeldBack(messageType))
        return false;
    sendToClientOf(player, buildMessageLine(messageType, text, logMessage, 0, -1, -1));
    return true;
}

// The news types are judged from the view of player 0's covenant, yet the resulting message goes
// to all players. Without that player or covenant nothing is sent.
bool Game::sendCovenantMessage(const Covenant* covenant, int32_t messageType, const std::string& text,
                               int32_t messageSpecificType)
{
    const Player* first = getPlayer(0);
    Covenant* own = first ? first->getCovenant() : nullptr;
    if (!own)
        return false;
    const bool isOwn = covenant == own;
    switch (messageType)
    {
    case MessageType::CovenantNews:
        messageType = isOwn ? MessageType::Personal : MessageType::Announcement;
        break;
    case MessageType::CovenantAllyNews:
    {
        // A null covenant counts as an unknown treaty and so ends up as an announcement.
        const int32_t treaty = covenant ? own->getTreaty(covenant->covenantIndex) : CovenantTreaty::Unknown;
        const bool protects = treaty == CovenantTreaty::MutualProtectionPact || treaty == CovenantTreaty::Alliance;
        messageType = isOwn || protects ? MessageType::Personal : MessageType::Announcement;
        break;
    }
    case MessageType::CovenantKnownNews:
        // A null covenant skips this test and is announced with index -1.
        if (!isOwn && covenant && !own->knowsCovenant(covenant->covenantIndex))
            return false;
        messageType = MessageType::Announcement;
        break;
    default: break;
    }
    // The replaced type is passed on, so news turned into an announcement can still be held back
    // here and return false.
    return sendMessage(messageType, text, 1, messageSpecificType, covenant ? covenant->covenantIndex : -1, -1);
}

void Game::chatCommand(const CommandArguments& arguments, ServerClient* client, Player*)
{
    const std::string text = arguments.empty() ? std::string() : escapePeerText(arguments[0]);
    // Tested after escaping, so a missing argument and text that escapes to nothing both end here.
    if (text.empty())
        return;
    const std::string name = client ? escapePeerText(client->name) : std::string();
    // The System type is not held back, so chat still passes when only chat is sent. Without a
    // client the name is empty and the text starts with ": ".
    sendMessage(MessageType::System, name + ": " + text, 1, 0, -1, -1);
}
