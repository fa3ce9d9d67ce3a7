// The player's operations that reach beyond the player itself: its client's reference, and the
// tutorial's end.
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

void Player::forgetClient()
{
    // Objects torn down after the player (a world being reset) may still reach the players of
    // the clients, for their sounds and lines: the client forgets its player first.
    if (g_serverSystem)
        if (ServerClient* client = g_serverSystem->findClientOfPlayer(this))
            client->player = nullptr;
}

void Player::skipTutorial(bool announce)
{
    endTutorial(announce);
}

void Player::restartTutorial()
{
    for (std::unique_ptr<Quest>& slot : questSlots)
        if (slot->definition && slot->definition->returnNpcType == NpcType::Tutor)
            slot->clear();
    if (g_game)
        g_game->endTutorial(true);
    setFlag(TutorialEndedFlag, false);
}
