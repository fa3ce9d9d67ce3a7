// The server's game as the application spine sees it: set-up and tear-down of the game rules,
// the start of play, saving the world and the players' level range. The running Game is reached
// through g_game (null while no game exists). Main thread only.
#pragma once

#include <string>

// The world parameters a new game starts with.
struct AdventureParams
{
    bool multiplayer = false;
    bool loadedCharacter = false;
    int covenantStartingLevel = 0;
    int covenantDifficulty = 0;
    int worldDifficulty = 0;
    int covenantCount = 0;
    std::string worldName;
    // The persistent world's name for a new world, the local player's name for a loaded character.
    std::string secondName;
    int monsterStartingLevel = 0;
    // No random quests, no world save, no victory checks.
    bool adventureMode = false;
};

class Game
{
public:
    Game() = default;
    virtual ~Game() = default;

    // Start-up: creates the game rules' companion systems and registers the client-to-server
    // game commands. Shutdown: deletes the Game and its companions.
    static void setUpGameRules();
    static void tearDown();

    // Starts play with the given world parameters.
    virtual void startAdventure(const AdventureParams& params);
    // Writes the world save file of the running game under the player's name.
    virtual void saveWorld(const std::string& playerName);
    virtual bool isAdventureMode() const { return adventureMode; }
    // Minimum, rounded average and maximum Level of the players, leaving out one player record.
    virtual void getPlayerLevelRange(int& minimum, int& average, int& maximum, const void* excludedPlayer) const;

protected:
    bool adventureMode = false; // set by the last start: the world is never saved
};

extern Game* g_game;
