// The player's side of deals: the offers covenants put to it, the negotiation of a trade with
// another player (request, start, confirm, leave) and its teleport stone. The exchange itself and
// the announcements are the Game's.
#include "server/player/Player.h"

#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

namespace
{
constexpr float TeleportSoundValue = 300.0f;
constexpr float TeleportEffectSeconds = 2.0f;

bool isIndex(int32_t covenantIndex, size_t count)
{
    return covenantIndex >= 0 && static_cast<size_t>(covenantIndex) < count;
}
}

void Player::rememberOfferFrom(int32_t covenantIndex, const TradeOffer& offer)
{
    if (!isIndex(covenantIndex, offersFromCovenants.size()))
        return;
    PendingOffer& slot = offersFromCovenants[static_cast<size_t>(covenantIndex)];
    slot.pending = true;
    slot.offer = offer;
}

bool Player::takeOfferFrom(int32_t covenantIndex, TradeOffer& out)
{
    if (!hasOfferFrom(covenantIndex))
        return false;
    PendingOffer& slot = offersFromCovenants[static_cast<size_t>(covenantIndex)];
    out = slot.offer;
    slot.pending = false;
    slot.offer = TradeOffer();
    return true;
}

bool Player::hasOfferFrom(int32_t covenantIndex) const
{
    return isIndex(covenantIndex, offersFromCovenants.size()) &&
           offersFromCovenants[static_cast<size_t>(covenantIndex)].pending;
}

void Player::leaveTrade()
{
    if (Player* partner = getTradePartner())
        if (partner->getTradePartner() == this)
            partner->tradePartner.assign(nullptr);
    tradePartner.assign(nullptr);
}

void Player::requestTrade()
{
    Player* other = actionTarget.getAs<Player>();
    if (!other || other == this)
        return;
    other->tradeRequestFrom = this;
    tradeRequestTo = other;
}

void Player::cancelTradeRequest()
{
    if (Player* other = tradeRequestTo.getAs<Player>())
        if (other->tradeRequestFrom.getAs<Player>() == this)
            other->tradeRequestFrom.assign(nullptr);
    tradeRequestTo.assign(nullptr);
}

void Player::startTrade()
{
    Player* requester = tradeRequestFrom.getAs<Player>();
    if (!requester || requester == this || getTradePartner() || requester->getTradePartner())
        return;
    tradePartner = requester;
    requester->tradePartner = this;
    tradeOffer = TradeOffer();
    requester->tradeOffer = TradeOffer();
    const int32_t next = (tradeRevision > requester->tradeRevision ? tradeRevision : requester->tradeRevision) + 1;
    tradeRevision = next;
    requester->tradeRevision = next;
    confirmedRevision = -1;
    requester->confirmedRevision = -1;
    cancelTradeRequest();
    requester->cancelTradeRequest();
}

void Player::finalizeTrade(int32_t revision)
{
    Player* partner = getTradePartner();
    if (!partner)
        return;
    confirmedRevision = revision;
    // Only a confirmation of the offer as it stands now, by both, trades; an earlier one waits.
    if (revision != tradeRevision || partner->confirmedRevision != partner->tradeRevision)
        return;
    if (g_game && !g_game->executePlayerTrade(tradeOffer, this, partner))
    {
        const std::string line = Game::buildMessageLine(MessageType::Refusal, "$$BadTrade$$", 1, 0, -1, -1);
        g_game->sendToClientOf(this, line);
        g_game->sendToClientOf(partner, line);
    }
    leaveTrade();
    partner->leaveTrade();
}

void Player::useTeleportStone()
{
    if (!hasFlag(TeleportStoneFlag) || (maxHealth >= 1 && health <= 0))
        return;
    if (g_worldServices)
        warp(g_worldServices->getTownCenterPosition(), 0);
    if (g_serverSystem)
        g_serverSystem->playSoundAt("Sounds/Objects/teleport.wav", entityNumber, position, TeleportSoundValue, 0.0f,
                                    false);
    Entity::createTimedAttachment("Models/Effects/teleport.mdl", "origin", this, TeleportEffectSeconds);
    setFlag(TeleportStoneFlag, false);
    if (g_game)
        g_game->announceTeleportStone(this);
}

void Player::bindToJumpGate()
{
    if (g_game)
        g_game->bindPlayerToJumpGate(this);
}
