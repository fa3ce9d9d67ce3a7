// The application's own console commands: starting, resuming, saving and leaving games, the
// servers, and quitting. Registered once at the end of start-up; run on the main thread.
#pragma once

#include <string>
#include <vector>

// The world behind the main menu. Its generation names it in WorldName, where it stands for no
// choice of the player's.
inline constexpr const char* OpeningScreenWorld = "WorldOpeningScreen";

// Registers "quit", "start", "startFakeGame", "resumeGame", "saveAndExit", "startServer",
// "startInternetServer", "disconnect", "leaveGame" and "tryAutoStart", in that order.
void registerApplicationCommands();

// The name of a new world when none was given: "World", or "World" and a shape name
// ("random" in any case draws one of the first 14 shapes from random stream 0).
std::string newWorldName(const std::string& worldShapeName);
