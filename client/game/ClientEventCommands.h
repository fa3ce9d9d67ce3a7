// The handlers of the client commands the server's lines and the NPC menus run for events outside
// the state messages: damage texts, kills and deaths, timed bars, skill and item reuse, item
// installs and timers, warps, and the party commands; and the message lines ("msg", "dipRes").
// Registered by the client game's command table; main thread only. Every handler does nothing
// when what it needs (the local player, the entity, the target, the item) is missing.
#pragma once

#include "core/CommandRecord.h"

namespace ClientEventCommands
{
// GameClientEvents.cpp
void selectPlayer(const CommandArguments& arguments);
void dmg(const CommandArguments& arguments);
void kill(const CommandArguments& arguments);
void death(const CommandArguments& arguments);
void timer(const CommandArguments& arguments);
void npcRecruit(const CommandArguments& arguments);
void npcDirectInvite(const CommandArguments& arguments);
void npcRemove(const CommandArguments& arguments);
void clientForceFood(const CommandArguments& arguments);
void clientForcePotion(const CommandArguments& arguments);
void npcDirectRemove(const CommandArguments& arguments);
void npcDirectKick(const CommandArguments& arguments);
void npcEquipment(const CommandArguments& arguments);
void warp(const CommandArguments& arguments);
void warpDir(const CommandArguments& arguments);
void usedSkill(const CommandArguments& arguments);
void usedItem(const CommandArguments& arguments);
void itemReuseTime(const CommandArguments& arguments);
void installItem(const CommandArguments& arguments);
void itemTimer(const CommandArguments& arguments);
// GameClientMessages.cpp
void msg(const CommandArguments& arguments);
void dipRes(const CommandArguments& arguments);
// GameClientUpdate.cpp
void wonGameText(const CommandArguments& arguments);
void shake(const CommandArguments& arguments);
}
