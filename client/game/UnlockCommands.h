// The console commands of the unlocks and of the character's exports, registered by the client's
// command set. Main thread only.
#pragma once

#include "core/CommandRecord.h"

namespace UnlockCommands
{
// "unlock" (server or program): the profile gains the name, or without one the local player's
// bestiary gains the entry of that name. "cheat_lock": the profile loses it. "checkUnlocks":
// every unlock evaluated at once.
void unlock(const CommandArguments& arguments);
void cheatLock(const CommandArguments& arguments);
void checkUnlocks(const CommandArguments& arguments);
}

namespace ExportCommands
{
// "exportHtml" (Character, Covenant or GlobalStats), "emailCharHtml" and "exportForumMarkup".
void exportHtml(const CommandArguments& arguments);
void emailCharHtml(const CommandArguments& arguments);
void exportForumMarkup(const CommandArguments& arguments);
}
