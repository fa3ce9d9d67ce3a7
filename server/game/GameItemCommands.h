// The handlers of the item, character, ordering and hiring commands that the players' clients
// send (moveItem, useItem, useSkill, OrderBomb, WarpConfirm ...). Each turns its argument strings
// into numbers, entities and positions and calls one operation of the issuing player, or of the
// creature it is; the rules live in those operations. Main thread only.
#pragma once

#include "server/game/Game.h"

#include <string_view>

// The handler of the command of that name (any letter case); null for a command these handlers
// do not answer. The Game's command table registers them, to run with an issuing player only.
Game::PlayerCommandFunction findItemCommand(std::string_view name);
