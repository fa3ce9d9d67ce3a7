// The player's side in diplomacy: how the offers of other covenants reach its player.
#include "server/covenants/PlayerCovenant.h"

#include "definitions/TradeOffer.h"
#include "server/game/Game.h"

void PlayerCovenant::receiveOffer(Covenant* from, const TradeOffer& offer, Player* player)
{
    if (g_game)
        g_game->sendOfferToPlayer(from, player, offer);
}
