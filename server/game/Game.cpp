#include "server/game/Game.h"

Game* g_game = nullptr;

// The rules' companion systems and network commands arrive with the game rules themselves;
// until then there is no Game, and every caller tests g_game.
void Game::setUpGameRules() {}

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
