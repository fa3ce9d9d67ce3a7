/*
 * Forwards both tutorial requests to the Game, differing only in the flag.
 */
#include "server/game/Game.h"
#include "server/player/Player.h"

void Player::skipTutorial(bool /*announce*/)
{
    if (g_game)
        g_game->endTutorial(false);
}

void Player::restartTutorial()
{
    if (g_game)
        g_game->endTutorial(true);
}
