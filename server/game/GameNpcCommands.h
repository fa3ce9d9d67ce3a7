// The handlers of the commands with which a player deals with NPCs and companions (recruit,
// rescue, escort, switch places, chat ...), with quests (accept, decline, skip, solve, complete,
// answer), travels (gates, town gates, covenant homes), runs raids and asks for a covenant's
// relation causes or a planet's status. Most turn their arguments into numbers and entities and
// call one operation of the issuing player, its covenant or the Game; the few with rules of their
// own are here. Main thread only.
#pragma once

#include "server/game/Game.h"

#include <string_view>

// The handler of the command of that name (any letter case); null for a command these handlers
// do not answer. The Game's command table registers them, to run with an issuing player only.
Game::PlayerCommandFunction findNpcCommand(std::string_view name);
