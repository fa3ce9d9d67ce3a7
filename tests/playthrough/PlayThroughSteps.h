// The steps the play-through and the two-player run share: the user.cfg a driven game starts
// with, the front end's way to a new captain and world, and the regions of the window that show
// whether the menus, the HUD and the ship are drawn (in the menus' 640 x 480 layout).
#pragma once

#include "tests/playthrough/GameDriver.h"

#include <string>
#include <vector>

namespace playthrough
{
// The console enabled and the log written through at once (the game's own settings).
std::vector<std::string> playerConfig();
// Every log line that reports a warning or an error.
std::vector<std::string> complaints(const std::string& log);

bool titleShown(const Picture& picture);
// The HUD: the status panel at the top left, the minimap at the top right, the use slots below.
bool hudShown(const Picture& picture);
bool shipNearCentre(const Picture& picture);
// Share of the pixels of the scene (the window less the HUD's edges) that differ clearly.
double sceneDifference(const Picture& before, const Picture& after);

// From the opening menu: New game, New captain, the name typed into its field, the Vanguard
// class, the covenant's name and the smallest world size through the console, Next and Start.
void createCaptainAndWorld(GameDriver& game, const std::string& name, const std::string& covenant);
// The same up to the world's menu (after Next), where a multiplayer game starts or joins.
void createCaptain(GameDriver& game, const std::string& name, const std::string& covenant);
// Waits while the new sector settles, past the moment a victory held from the start would ask
// to end the game.
void letTheSectorSettle(GameDriver& game);
}

// ---- The two-player run: the multiplayer screen and a captain made from the captains' list
// (TwoPlayersTest).
namespace playthrough
{
// From the opening menu to the multiplayer screen (its key, until its panel shows).
void openMultiplayer(GameDriver& game);
// With the captains' list shown: New captain, the name, the Vanguard class and the covenant's
// name, then Next to the new sector's screen.
void newCaptainFromTheList(GameDriver& game, const std::string& name, const std::string& covenant);
}
