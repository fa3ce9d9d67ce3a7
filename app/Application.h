// The application spine: start-up in its fixed order, one frame of the main loop, shutdown, and
// the game-level operations the application commands share (saving, returning to the main
// screen, the opening screen). Process-wide state lives here; everything runs on the main thread.
#pragma once

#include <cstdint>
#include <string>

// The frame loop runs while this is set; "quit", a quit message and a fatal start-up error clear it.
extern bool applicationRunning;
// Milliseconds between the starts of the last two frames.
extern uint32_t frameElapsedMs;

// The entry point's body: start-up, frames while running, shutdown with save; returns 0.
int runApplication(void* instance, int showMode);

void initApplication(void* instance, int showMode);
void runFrame();
void shutdownApplication(bool save);

// Saves the running game; the flag is passed on to the client's file saving.
void saveCurrentGame(bool flag);
// Stops the client and the server game, clears the world and shows the main menus.
void returnToMainScreen();
// Starts the background world behind the main menu.
void showOpeningScreen();

// True when the front end offers a world of this name (compared case-insensitively).
bool isAvailableWorld(const std::string& name);
// The WorldShape value name at index; "" for a negative or too large index.
std::string getWorldShapeName(int index);

// The opening screen's level from the best recorded level: 1..min(best, 100), never below 1.
int openingScreenLevel(int bestRecordedLevel);
// The world difficulty tier of an opening-screen level.
int openingScreenTier(int level);
