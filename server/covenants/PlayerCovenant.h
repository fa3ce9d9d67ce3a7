// PlayerCovenant is the player's side in diplomacy: the covenant a player's ship belongs to, with
// its party of companions and its raids. Owned by the Game's covenant list; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "server/covenants/Covenant.h"

class Player;

class PlayerCovenant : public Covenant
{
public:
    bool isPlayerCovenant() const override { return true; }

    // The party follows who has joined and left; the party rules arrive with the player's side.
    virtual void updateParty() {}
    // The member of that entity number leaves the covenant, at the player's word.
    virtual void kickOut(int32_t /*entityNumber*/, Player* /*player*/) {}
    virtual void stopRaid(Player* /*player*/) {}
    // Where its players arrive at its base: the base's gate; zone -1 while it has no base.
    virtual WorldPosition getGatePosition() const { return gatePosition; }
    // A new world is made around the players: the side's own rules start it afresh there.
    virtual void resetForNewWorld() {}
    // A covenant's offer to the side goes to the player it is addressed to, who answers it with
    // "acceptOffer" or "rejectOffer"; nothing without a player.
    void receiveOffer(Covenant* from, const TradeOffer& offer, Player* player) override;

    WorldPosition gatePosition;
    SafePointer player; // the Player who leads the side; none while it is between worlds
};
