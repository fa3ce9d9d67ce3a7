// The server's event lines and the party commands of the NPC menus: what each changes in the
// client's mirrors and which line it sends back. The server's lines name entities by their number:
// only 0..3999 are the server's, so a line never reaches the client's own entities above them.
// Main thread only.
#include "client/game/ClientEventCommands.h"
#include "client/game/GameClient.h"

#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "model/ItemBase.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

namespace
{
// The action code of the NPC equipment menu.
constexpr int32_t NpcEquipmentMenu = 15;

// Arguments as the registry hands them over: a missing one or a non-number reads as 0.
int32_t eventsIntArgument(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? toInt(arguments[index]) : 0;
}

float floatArgument(const CommandArguments& arguments, size_t index)
{
    return index < arguments.size() ? parseFloatText(arguments[index]) : 0.0f;
}

PlayerClient* eventsLocalPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The mirror of a server entity the line names; null outside 0..3999 or for an empty slot.
EntityClient* serverEntity(int32_t number)
{
    if (!g_gameClient || number < 0 || number >= GameClient::mirroredEntityCount)
        return nullptr;
    return g_gameClient->getEntityClient(number);
}

// The player's target, or the entity under the pointer without one.
EntityBase* target()
{
    return g_clientSystem ? g_clientSystem->getTargetEntity(true) : nullptr;
}

void eventsQueue(const std::string& line)
{
    if (g_clientSystem)
        g_clientSystem->queueServerCommand(line);
}

// The reuse timer starts at its full length.
void startCooldown(SkillBase& skill, float seconds)
{
    skill.cooldown.active = true;
    skill.cooldown.duration = seconds;
    skill.cooldown.remaining = seconds;
}

// The use skill of the item in a place of the player's inventory; null for an empty place or an
// item without one.
SkillBase* itemUseSkill(const PlayerClient& player, int32_t group, int32_t place)
{
    const ItemBase* item = player.inventory ? player.inventory->getItem(group, place) : nullptr;
    return item ? item->getUseSkill() : nullptr;
}

// The answer to a use the client asked for: the wait is over, and a use that happened starts the
// skill's reuse timer at its level's cool-down.
void answerUse(SkillBase* skill, bool used)
{
    if (!skill)
        return;
    if (used)
        startCooldown(*skill, skill->getScaledCooldown());
}

// The party's n-th member, sent back by its entity number in a line of that format.
void sendForPartyMember(const CommandArguments& arguments, const char* format)
{
    if (!eventsLocalPlayer() || !g_clientSystem)
        return;
    if (const EntityBase* member = g_clientSystem->getPartyMemberEntity(eventsIntArgument(arguments, 0)))
        eventsQueue(formatString(format, member->entityNumber));
}

// The target's recruit record in the player covenant's list, sent back by its index.
void sendForTargetRecruit(const char* format)
{
    if (!eventsLocalPlayer() || !g_clientSystem || !g_clientSystem->playerCovenant || !g_gameClient)
        return;
    const EntityBase* chosen = target();
    if (!chosen)
        return;
    const int32_t record = g_gameClient->findRecruitRecordOf(chosen->entityNumber);
    if (record >= 0)
        eventsQueue(formatString(format, record));
}
}

namespace ClientEventCommands
{
void selectPlayer(const CommandArguments&)
{
    if (PlayerClient* player = eventsLocalPlayer())
        player->setTarget(g_clientSystem->getLocalPlayerEntity(), true);
}

void dmg(const CommandArguments& arguments)
{
    if (EntityClient* entity = serverEntity(eventsIntArgument(arguments, 0)))
        entity->showCombatText(arguments.size() > 1 ? arguments[1] : std::string());
}

namespace
{
void countKillOrDeath(const CommandArguments& arguments, bool death)
{
    const int32_t databaseIndex = eventsIntArgument(arguments, 0);
    if (g_gameClient && g_gameClient->getProfile())
        g_gameClient->countProfileKill(databaseIndex, death);
    if (PlayerClient* player = eventsLocalPlayer())
        player->countBestiary(databaseIndex, death);
}
}

void kill(const CommandArguments& arguments)
{
    countKillOrDeath(arguments, false);
}

void death(const CommandArguments& arguments)
{
    countKillOrDeath(arguments, true);
}

void timer(const CommandArguments& arguments)
{
    EntityClient* entity = serverEntity(eventsIntArgument(arguments, 0));
    if (!entity)
        return;
    const int32_t kind = eventsIntArgument(arguments, 2);
    const int32_t previousKind = entity->progressKind;
    entity->progressElapsed = 0.0f;
    entity->progressDuration = floatArgument(arguments, 1);
    entity->progressKind = kind;
    PlayerClient* player = eventsLocalPlayer();
    if (!player || !entity->isLocalPlayerMirror())
        return;
    if (kind == TimedAction::Resurrecting)
    {
        if (g_uiServices && g_uiServices->isMenuShown("PlayerDead"))
            g_uiServices->popMenuByName("PlayerDead");
    }
    else if (kind == TimedAction::None && previousKind != TimedAction::None)
    {
        // The use of an object ended: the object stops being the target.
        const auto* chosen = dynamic_cast<const EntityClient*>(target());
        if (chosen && chosen->getInteractionType(false, false) == 19)
            player->setTarget(nullptr, true);
    }
}

void npcRecruit(const CommandArguments& arguments)
{
    if (!eventsLocalPlayer())
        return;
    if (const EntityBase* chosen = target())
        eventsQueue(formatString("recruit %d %d", chosen->entityNumber, eventsIntArgument(arguments, 0) != 0 ? 1 : 0));
}

void npcDirectInvite(const CommandArguments&)
{
    sendForTargetRecruit("invite %d");
}

void npcDirectKick(const CommandArguments&)
{
    sendForTargetRecruit("kickout %d");
}

void npcRemove(const CommandArguments& arguments)
{
    sendForPartyMember(arguments, "removeNpc %d");
}

void clientForceFood(const CommandArguments& arguments)
{
    sendForPartyMember(arguments, "forceFood %d");
}

void clientForcePotion(const CommandArguments& arguments)
{
    sendForPartyMember(arguments, "forcePotion %d");
}

void npcDirectRemove(const CommandArguments&)
{
    if (!eventsLocalPlayer())
        return;
    if (const EntityBase* chosen = target())
        eventsQueue(formatString("removeNpc %d", chosen->entityNumber));
}

void npcEquipment(const CommandArguments&)
{
    PlayerClient* player = eventsLocalPlayer();
    const auto* chosen = dynamic_cast<const EntityClient*>(target());
    if (!player || !chosen)
        return;
    if (g_clientSystem->findPlayerSlot(chosen) != -1 || chosen->npc)
        player->actionCode = NpcEquipmentMenu;
}

void warp(const CommandArguments& arguments)
{
    PlayerClient* player = eventsLocalPlayer();
    if (!player)
        return;
    const WorldPosition where{eventsIntArgument(arguments, 0), floatArgument(arguments, 1), floatArgument(arguments, 2)};
    player->warpTo(where);
    const WorldPosition now = player->getPosition();
    eventsQueue(formatString("warpConfirm %d %.1f %.1f", now.zone, static_cast<double>(now.x), static_cast<double>(now.y)));
}

void warpDir(const CommandArguments& arguments)
{
    PlayerClient* player = eventsLocalPlayer();
    if (!player)
        return;
    player->facing = normalizeAngle180(floatArgument(arguments, 0));
    // The drawn model turns at once, without its turn animation.
    if (EntityClient* mirror = player->getEntityMirror())
        mirror->facing = player->facing;
}

void usedSkill(const CommandArguments& arguments)
{
    const PlayerClient* player = eventsLocalPlayer();
    const SkillListBase* skills = player ? player->getSkillList() : nullptr;
    if (skills)
        answerUse(skills->findByTreeAndIndex(eventsIntArgument(arguments, 0), eventsIntArgument(arguments, 1)),
                  eventsIntArgument(arguments, 2) != 0);
}

void usedItem(const CommandArguments& arguments)
{
    if (const PlayerClient* player = eventsLocalPlayer())
        answerUse(itemUseSkill(*player, eventsIntArgument(arguments, 0), eventsIntArgument(arguments, 1)),
                  eventsIntArgument(arguments, 2) != 0);
}

void itemReuseTime(const CommandArguments& arguments)
{
    const PlayerClient* player = eventsLocalPlayer();
    SkillBase* skill = player ? itemUseSkill(*player, eventsIntArgument(arguments, 0), eventsIntArgument(arguments, 1)) : nullptr;
    if (skill)
        startCooldown(*skill, floatArgument(arguments, 2));
}

void installItem(const CommandArguments& arguments)
{
    const PlayerClient* player = eventsLocalPlayer();
    ItemBase* item = player && player->inventory
                         ? player->inventory->getItem(eventsIntArgument(arguments, 0), eventsIntArgument(arguments, 1))
                         : nullptr;
    if (item)
        item->startInstall(g_clientSystem->getLocalPlayerEntity());
}

void itemTimer(const CommandArguments& arguments)
{
    if (PlayerClient* player = eventsLocalPlayer())
        player->startItemTimer(eventsIntArgument(arguments, 0), floatArgument(arguments, 1));
}
}
