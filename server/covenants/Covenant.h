// Covenant is the server's covenant: a race or faction with its relations, planets and members,
// held in the Game's covenant list at its index. Computer covenants are ActorCovenants, a
// player's side is a PlayerCovenant. Owned by the Game; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "model/CovenantBase.h"

#include <array>
#include <cstdint>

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

    // The covenant's life stone, whose defence, armour and resistances come from the covenant's
    // own life-stone values; none until the covenant places one.
    SafePointer lifeStone;
    int32_t lifeStoneDefense = 0;
    int32_t lifeStoneArmor = 0;
    std::array<int32_t, 6> lifeStoneResistances{}; // physical, fire, cold, poison, lightning, magic
};
