// The small commands with which the player deals with the entities around the ship: asking the
// server to rescue, deliver to, colonise or escort the targeted entity, targeting a party member
// or another session player, the NPC's chat line, and the chat line to everyone. Main thread only.
#include "client/game/ClientDealCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"

#include <algorithm>

namespace
{
// The chat text, escapes included, is bounded well below the 1,024 characters of a command line.
constexpr size_t MaxChatCharacters = 800;
// How far an enemy "in sight" may be.
constexpr float SightDistance = 500.0f;

// A request about the target (or the entity under the pointer), named by its entity number.
void requestAbout(const char* command)
{
    EntityBase* target = g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
    if (ClientDealCommands::localPlayer() && target)
        ClientDealCommands::queue(formatString("%s %d", command, target->entityNumber));
}
}

namespace ClientDealCommands
{
void npcRescue(const CommandArguments&) { requestAbout("rescue"); }
void npcDelivery(const CommandArguments&) { requestAbout("delivery"); }
void colonizePlanet(const CommandArguments&) { requestAbout("colonize"); }
void npcEscort(const CommandArguments&) { requestAbout("escort"); }

void selectPartyMember(const CommandArguments& arguments)
{
    PlayerClient* player = localPlayer();
    EntityBase* member = g_clientSystem ? g_clientSystem->getPartyMemberEntity(intArgument(arguments, 0)) : nullptr;
    if (player && member)
        player->setTarget(member, true);
}

void selectClientEntity(const CommandArguments& arguments)
{
    if (!g_clientSystem || !g_gameClient)
        return;
    const int32_t slot = intArgument(arguments, 0);
    if (slot < 0 || slot >= g_clientSystem->getSessionSlotCount())
        return;
    const int32_t number = g_clientSystem->getSessionEntityNumber(slot);
    EntityClient* entity = number >= 0 && number < GameClient::mirroredEntityCount ? g_gameClient->getEntityClient(number)
                                                                                    : nullptr;
    if (!entity)
        return;
    if (PlayerClient* player = localPlayer())
        player->setTarget(entity, true);
    else
        g_gameClient->addMessageLine("$$NotCloseEnough$$", false);
}

// Enemies are cycled by the local player's target selection: near ones by entity number, or the
// ones in sight within 500.
void nextEnemy(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextEnemy(true, 0.0f, false);
}

void nextEnemyInSight(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextEnemy(false, SightDistance, true);
}

void prevEnemyInSight(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectPrevEnemy(false, SightDistance, true);
}

// Recruits are stepped through by their slots; the first one in the party, else the first at all.
void selectPrevRecruit(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectPrevRecruit();
}

void selectNextRecruit(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextRecruit();
}

void selectFirstRecruit(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer(); player && !player->selectFirstRecruit(true))
        player->selectFirstRecruit(false);
}

void nextAlly(const CommandArguments&)
{
    if (PlayerClient* player = localPlayer())
        player->selectNextAlly();
}

void selectLifestone(const CommandArguments& arguments)
{
    PlayerClient* player = localPlayer();
    if (!player || !g_gameClient)
        return;
    const int32_t covenant = intArgument(arguments, 0);
    // Several lifestones of the covenant leave the last one targeted.
    for (int32_t number = 0; number < GameClient::mirroredEntityCount; ++number)
    {
        EntityClient* entity = g_gameClient->getEntityClient(number);
        if (!entity || !entity->getBool("LifeStone") || entity->getCovenantIndex() != covenant)
            continue;
        player->setTarget(entity, true);
        player->chooseNpcMenu(entity->getInteractionType(false, false), false);
    }
}

void clearNpcChat(const CommandArguments&)
{
    if (g_gameClient)
        g_gameClient->npcChatText.clear();
}

void npcChat(const CommandArguments& arguments)
{
    if (g_gameClient)
        g_gameClient->npcChatText = arguments.empty() ? std::string() : arguments[0];
}

std::string chatLine(const std::string& text)
{
    std::string typed = text;
    std::replace(typed.begin(), typed.end(), '"', '\'');
    // Escaped, a trailing backslash or a line break can no longer end the argument early; the
    // text is cut until its escaped form fits (escapes may make it several times longer).
    std::string escaped = escapePeerText(typed);
    while (escaped.size() > MaxChatCharacters)
    {
        typed.resize(typed.size() * MaxChatCharacters / escaped.size());
        escaped = escapePeerText(typed);
    }
    return "chat \"" + escaped + "\"";
}

void chatClient(const CommandArguments& arguments)
{
    if (!arguments.empty())
        queue(chatLine(arguments[0]));
}
}
