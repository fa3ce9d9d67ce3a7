// The player's side of travel by gate: what a jump gate asks of it before it lets the player
// through. The jump itself arrives with the player's travel rules.
#include "server/player/Player.h"

#include "definitions/SettingsEnumerations.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"

void Player::useGate(int32_t gateNumber)
{
    mayPassGate(gateNumber);
}

bool Player::mayPassGate(int32_t level)
{
    const Gate* gate = g_game ? g_game->findLevelGate(level) : nullptr;
    if (!gate || gate->gateType != GateType::JumpGate)
        return true;
    // Refused before the fare is asked, so a gate it may not use costs nothing.
    return g_game->canUseJumpGate(this, level) && g_game->payForJumpGate(this, level);
}
