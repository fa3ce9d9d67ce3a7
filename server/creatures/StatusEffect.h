// StatusEffect is a status effect live on a creature: the shared StatusEffectBase (a definition at a
// level, with its timers and the values it read) plus what the server asks of it while it is
// attached. So far it answers the holder's stat computation from the values of its definition: the
// flat "StatChange" and the "StatMult" percentages, the dynamic stats, the damage it adds and the
// entity states, pet and blinding flags it gives. Its start, ticks, stacking, absorption and its
// reactions to events arrive with the status-effect rules; until then an attached effect neither
// ticks nor reacts. Owned by its holder's list of effects; main thread only.
#pragma once

#include "model/StatusEffectBase.h"

#include <cstdint>

class DamageList;
class Entity;
class Event;
class Sentient;

class StatusEffect : public StatusEffectBase
{
public:
    // ---- The holder's stat computation. An ended effect adds nothing.
    // The flat bonus of a stat in a pass: its "StatChange" for the attributes (Strength to
    // Captain) in pass 0 and for the other stats in pass 1; "CantMove" makes Movement 0.
    void getFlatBonus(int32_t stat, int32_t pass, double& value) const;
    // Its "StatMult" of the stat, kept in thousandths, as a fraction (100 is +10 %).
    float getPercentBonus(int32_t stat) const;
    // Damage phase 1: Physical damage from its "StatChange" of MinDamage and MaxDamage.
    void addDamageBonuses(int32_t phase, DamageList& damage) const;
    // The phase-2 percentage of a damage type: its "DamageMult" of the type, and for Physical also
    // its MaxDamage percentage.
    float getDamagePercent(int32_t damageType) const;
    // Dynamic stats: the flat value and the percentage, and their defending forms.
    float getDynamicFlatBonus(int32_t stat) const;
    float getDynamicPercentBonus(int32_t stat) const;
    float getDefensiveFlatBonus(int32_t stat) const;
    float getDefensivePercentBonus(int32_t stat) const;
    // The EntityState bits it puts on its holder.
    uint32_t getEntityStateBits() const { return ended ? 0u : entityState; }

    // ---- Its life on the holder: the status-effect rules fill these in.
    // One tick; true when the effect is to be removed.
    bool update(Sentient& /*holder*/, float /*seconds*/) { return false; }
    void onSimpleEvent(int32_t /*kind*/, Entity* /*other*/) {}
    void onEvent(Event& /*event*/) {}
};
