// The single, read-only rules object as the application spine sees it: built once at start-up
// after the database, reached through g_gameSettings. Main thread (read-only afterwards).
#pragma once

#include <string>

class DatabaseEntry;

class GameSettings
{
public:
    // Fills the program-wide enumerations of the rules.
    GameSettings();
    virtual ~GameSettings() = default;

    // Creates the settings, checks the data version and builds every definition list.
    static void build();

    const std::string& getVersion() const { return version; }
    float getGridSize() const { return gridSize; }
    float getGridOffset() const { return gridOffset; }
    bool usesSaveGames() const { return usesSaveGamesFlag; }
    bool useUserDifficulty() const { return useUserDifficultyFlag; }

protected:
    // Reads the tunables of the "GameSystem" entry.
    virtual void readGameSystem(const DatabaseEntry& entry);

    std::string version;             // "Version" of the "GameSystem" entry
    float gridSize = 0.0f;           // "GridSize": the grid cell's width and height
    float gridOffset = 0.0f;         // "GridOffset"
    bool usesSaveGamesFlag = false;  // "UsesSaveGames": games are saved
    bool useUserDifficultyFlag = false; // "UseUserDifficulty": the persistent world's difficulty
};

extern GameSettings* g_gameSettings;
