// The handlers of the commands with which a player deals: offers to covenants and the answers to
// theirs, treaties and trade routes cancelled, war declared, covert operations started, searches
// paid for, trades with other players and the teleport stone. Numbers are read as
// GameCommandArguments.h says; every handler runs only with an issuing player. Main thread only.
#pragma once

#include "server/game/Game.h"

#include <string_view>

// The handler of the command of that name (any letter case); null for one these do not answer.
Game::PlayerCommandFunction findDealCommand(std::string_view name);
