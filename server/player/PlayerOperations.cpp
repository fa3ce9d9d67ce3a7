// The player's operations that reach beyond the player itself: its client's reference, and the
// tutorial's end.
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

namespace
{
// The quests that end the tutorial's slots are cleared.
void clearTutorQuests(Player& player)
{
    for (std::unique_ptr<Quest>& slot : player.questSlots)
        if (slot->definition && slot->definition->returnNpcType == NpcType::Tutor)
            slot->clear();
}
}

void Player::forgetClient()
{
    // Objects torn down after the player (a world being reset) may still reach the players of
    // the clients, for their sounds and lines: the client forgets its player first.
    if (g_serverSystem)
        if (ServerClient* client = g_serverSystem->findClientOfPlayer(this))
            client->player = nullptr;
}

void Player::endTutorial(bool skipped)
{
    sendCommand(Game::buildMessageLine(MessageType::Personal, skipped ? "$$TutorialSkipped$$" : "$$TutorialFinished$$",
                                       1, 0, -1, -1));
    if (skipped)
        clearTutorQuests(*this);
    if (g_game)
        g_game->endTutorial(skipped);
    setFlag(TutorialEndedFlag, true);
}

void Player::skipTutorial(bool announce)
{
    endTutorial(announce);
}

void Player::restartTutorial()
{
    clearTutorQuests(*this);
    if (g_game)
        g_game->endTutorial(true);
    setFlag(TutorialEndedFlag, false);
}
