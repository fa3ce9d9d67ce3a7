// The client's mirror of the game as the application spine sees it: its creation with its
// commands, the HUD message list and the opening-screen flag. One object while the client game
// exists (g_gameClient). Main thread only.
#pragma once

#include <string>

class GameClient
{
public:
    GameClient() = default;
    virtual ~GameClient() = default;

    // Start-up: creates the client game and registers its commands, lists and verify functions.
    static void registerCommands();
    // Program shutdown: tears the client game down and deletes it.
    static void shutdown();

    // Adds a line to the HUD's message list (with the message sound unless silent).
    virtual void addMessageLine(const std::string& text, bool silent);

    // Set while the opening screen's world runs behind the main menu.
    bool openingScreen = false;
    // Set while a game runs on the client: the renderer draws the 3-D scene only then.
    bool gameRunning = false;
};

extern GameClient* g_gameClient;
