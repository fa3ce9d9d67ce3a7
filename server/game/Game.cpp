#include "server/game/Game.h"

Game* g_game = nullptr;

// The rules' companion systems and their network commands arrive with the game rules themselves.
void Game::setUpGameRules()
{
    if (!g_game)
        g_game = new Game();
}

void Game::tearDown()
{
    delete g_game;
    g_game = nullptr;
}

void Game::startAdventure(const AdventureParams& params)
{
    adventureMode = params.adventureMode;
}

void Game::saveWorld(const std::string&) {}

void Game::getPlayerLevelRange(int& minimum, int& average, int& maximum, const void*) const
{
    minimum = 0;
    average = 0;
    maximum = 0;
}
