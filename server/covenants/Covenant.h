// Covenant is the server's covenant: a race or faction with its relations, planets and members,
// held in the Game's covenant list at its index. Computer covenants are ActorCovenants, a
// player's side is a PlayerCovenant. Owned by the Game; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "definitions/InfluenceTally.h"
#include "model/CovenantBase.h"

#include <array>
#include <cstdint>

class Actor;
class DatabaseEntry;
class Quest;

class Covenant : public CovenantBase
{
public:
    // The covenant's own turn of the server frame; nothing until its strategy arrives.
    virtual void update(float /*dt*/) {}
    // The covenant's taxes and income of one tax period.
    virtual void collectTaxesAndIncome() {}
    // A quest about one of its members or planets was handed out.
    virtual void onQuestAdded(Quest* /*quest*/) {}

    // ---- Planets and the covenant's factors, as the strategy rules will answer them: a covenant
    // without planets, factors of 1, planets worth nothing, ships always affordable.
    // One of its planets drawn at random, not the excluded one; none without planets.
    virtual Actor* getRandomPlanet(const Actor* /*excluded*/) const { return nullptr; }
    // Its CovenantMultiplier value.
    virtual float getFactor(int32_t /*multiplier*/) const { return 1.0f; }
    virtual float ratePlanet(const Actor* /*planet*/) const { return 0.0f; }
    // Seconds until it can afford its next ship at the planet; 0 when it can now.
    virtual float getShipTime(const Actor* /*planet*/) const { return 0.0f; }

    // Members joining and leaving keep the shared member counter.
    void addMember() { ++memberCounter; }
    void removeMember() { --memberCounter; }
    // The covenant is destroyed, by the covenant of that definition entry (null for none); it stays
    // in the Game's list so that indices hold.
    void markDestroyed(const DatabaseEntry* destroyer);

    // The sum of the four influence sources, held to the 32-bit range.
    int32_t getInfluence() const override;
    // A route earns the settings' trade-route value of its size for the time it has run, on the
    // smaller of the two partners' taxes; nothing with an index that names no covenant.
    int32_t getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                const TimeSpan* start) const override;

    // The covenant's influence by source.
    InfluenceTally influence;
    // The covenant's life stone, whose defence, armour and resistances come from the covenant's
    // own life-stone values; none until the covenant places one.
    SafePointer lifeStone;
    int32_t lifeStoneDefense = 0;
    int32_t lifeStoneArmor = 0;
    std::array<int32_t, 6> lifeStoneResistances{}; // physical, fire, cold, poison, lightning, magic
};
