// The player's side of deals: the offers covenants put to it, the negotiation of a trade with
// another player (request, start, confirm, leave) and its teleport stone. The exchange itself and
// the announcements are the Game's.
#include "server/player/Player.h"

#include "core/StringUtil.h"
#include "net/server/ServerSystem.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>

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
    // Each covenant has one slot, so a new offer replaces one still unanswered. An index outside
    // the list is ignored.
    if (!isIndex(covenantIndex, offersFromCovenants.size()))
        return;
    PendingOffer& slot = offersFromCovenants[static_cast<size_t>(covenantIndex)];
    slot.pending = true;
    slot.offer = offer;
}

// Hands the offer over once: the slot is emptied, and a second call returns false. On false, out
// is left untouched.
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

void Player::endTrade(bool tellPartner)
{
    Player* partner = getTradePartner();
    if (!partner)
        return;
    // The partner is told with false, so the call does not come back here. It is told only if it
    // still names this player, since it may be trading with someone else by now.
    if (tellPartner && partner->getTradePartner() == this)
        partner->endTrade(false);
    tradePartner.assign(nullptr);
    tradeItems.clear();
}

void Player::requestTrade()
{
    Player* other = actionTarget.getAs<Player>();
    if (!other || other == this)
        return;
    // A later request overwrites this link, while the earlier requester still points at the same
    // player.
    other->tradeRequestFrom = this;
    tradeRequestTo = other;
}

void Player::cancelTradeRequest()
{
    // The other side is cleared only if it still names this player; otherwise cancelling an old
    // request would wipe out a newer one from someone else.
    if (Player* other = tradeRequestTo.getAs<Player>())
        if (other->tradeRequestFrom.getAs<Player>() == this)
            other->tradeRequestFrom.assign(nullptr);
    tradeRequestTo.assign(nullptr);
}

void Player::startTrade()
{
    // Called on the player who was asked. Nothing starts if either side is already trading.
    Player* requester = tradeRequestFrom.getAs<Player>();
    if (!requester || requester == this || getTradePartner() || requester->getTradePartner())
        return;
    tradePartner = requester;
    requester->tradePartner = this;
    for (Player* side : {this, requester})
    {
        side->tradeOffer = TradeOffer();
        side->tradeItems.clear();
        // -1 stands for "not confirmed yet"; finalizeTrade compares this value with the sequence
        // number.
        side->tradeState = -1;
    }
    // Both sides continue from the higher number: 4 and 7 both become 8. A confirmation left over
    // from an earlier trade is lower and cannot match.
    const int32_t next = std::max(tradeSequence, requester->tradeSequence) + 1;
    tradeSequence = next;
    requester->tradeSequence = next;
    cancelTradeRequest();
    requester->cancelTradeRequest();
}

void Player::editTradeOffer(TradeOffer& working)
{
    Player* partner = getTradePartner();
    if (!partner)
        return;
    // In each player's copy of the offer, side 0 is its own and side 1 the partner's.
    tradeOffer.removeSide(0);
    working.copySideTo(tradeOffer, 0);
    // Each item entry is held by the item lying at its place now, not by the place alone.
    tradeItems.clear();
    // The amount packs the group into the low 16 bits and the place into the high 16: group 2,
    // place 5 is 5 * 65536 + 2 = 327682. Other kinds of entry get no pointer, so tradeItems
    // follows the item entries alone.
    for (const TradeOfferItem& item : tradeOffer.getItems())
        if (item.side == 0 && item.kind == TradeOfferKind::Item)
            tradeItems.emplace_back(getInventoryItem(item.amount & 0xFFFF, (item.amount >> 16) & 0xFFFF));
    ++tradeSequence;
    // The partner sees the deal the other way round, so the sides are swapped in the caller's own
    // object before it is passed on. Its updateTradeOffer raises its number too, which keeps both
    // in step.
    working.swapSides();
    partner->updateTradeOffer(working, 1);
}

void Player::updateTradeOffer(const TradeOffer& working, int32_t side)
{
    tradeOffer.removeSide(side);
    working.copySideTo(tradeOffer, side);
    // The client receives the whole side as pairs of kind and amount; an emptied side is sent as
    // the bare word.
    std::string line = "updateTrade";
    for (const TradeOfferItem& item : working.getItems())
        if (item.side == side)
            line += formatString(" %d %d", item.kind, item.amount);
    if (g_game)
        g_game->sendToClientOf(this, line);
    ++tradeSequence;
}

bool Player::checkTradeItems()
{
    Player* partner = getTradePartner();
    if (!partner)
        return false;
    bool changed = false;
    size_t next = 0;
    for (const TradeOfferItem& item : tradeOffer.getItems())
    {
        if (item.side != 0 || item.kind != TradeOfferKind::Item)
            continue;
        const ItemBase* lying = getInventoryItem(item.amount & 0xFFFF, (item.amount >> 16) & 0xFFFF);
        if (next >= tradeItems.size())
            tradeItems.emplace_back();
        // The n-th pointer belongs to the n-th item entry of side 0, the order in which
        // editTradeOffer stored them.
        SafePointer& held = tradeItems[next++];
        if (held.get() != lying)
        {
            changed = true;
            held.assign(const_cast<ItemBase*>(lying));
        }
    }
    if (changed)
    {
        // Both numbers rise, so confirmations already given by either player become outdated.
        ++tradeSequence;
        ++partner->tradeSequence;
    }
    return changed;
}

void Player::finalizeTrade(int32_t sequence)
{
    Player* partner = getTradePartner();
    if (!partner)
        return;
    // An item swapped or moved since the last look moves both numbers on first, so that this
    // confirmation and the partner's no longer match it.
    checkTradeItems();
    partner->checkTradeItems();
    // With both numbers at 8, the first confirmation of 8 is stored and waits, and the partner's 8
    // completes the deal. An edit in between moves both to 9, and the stored 8 no longer counts.
    tradeState = sequence;
    // Only a confirmation of the offer as it stands now, by both, trades; an earlier one waits.
    if (sequence != tradeSequence || partner->tradeState != partner->tradeSequence)
        return;
    // The exchange is run from this player's view, with its own goods on side 0. If it is refused,
    // both are told, and the trade ends either way.
    if (g_game && !g_game->executePlayerTrade(tradeOffer, this, partner))
    {
        const std::string line = Game::buildMessageLine(MessageType::Refusal, "$$BadTrade$$", 1, 0, -1, -1);
        g_game->sendToClientOf(this, line);
        g_game->sendToClientOf(partner, line);
    }
    endTrade(true);
}

void Player::useTeleportStone()
{
    // A dead player cannot use the stone. Health of 0 counts as dead only when the maximum is at
    // least 1.
    if (!hasFlag(TeleportStoneFlag) || (maxHealth >= 1 && health <= 0))
        return;
    if (g_worldServices)
        warp(g_worldServices->getTownCenterPosition(), 0);
    if (g_serverSystem)
        g_serverSystem->playSoundAt("Sounds/Objects/teleport.wav", entityNumber, position, TeleportSoundValue, 0.0f,
                                    false);
    Entity::createTimedAttachment("Models/Effects/teleport.mdl", "origin", this, TeleportEffectSeconds);
    // The flag is the stone's single use: once it is cleared, the next call stops at the check
    // above.
    setFlag(TeleportStoneFlag, false);
    if (g_game)
        g_game->announceTeleportStone(this);
}

void Player::bindToJumpGate()
{
    if (g_game)
        g_game->bindPlayerToJumpGate(this);
}
