// A creature's power and regeneration: power gained from hits, kills and damage taken (with the
// chance of an extra gain), the rise and fall of power for classes with a power direction, and
// the regeneration tick of health, shields, armour plating and power.
#include "server/creatures/Sentient.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "server/creatures/EquippedItems.h"
#include "server/creatures/SkillList.h"
#include "server/objects/Item.h"

#include <algorithm>
#include <array>

namespace
{
int32_t powerRoundRandomly(float x)
{
    // Stats hold whole numbers, so every fractional gain passes through here. Without a random
    // system the fraction is simply cut off, 2.9 giving 2.
    return g_randomSystem ? g_randomSystem->roundRandomly(x) : truncateToInt(x);
}
}

// ---------------------------------------------------------------------------------------------
// Power gains

void Sentient::gainPower(float amount)
{
    // A zero or negative amount leaves everything alone, including the timer that keeps power
    // rising.
    if (amount <= 0.0f)
        return;
    float gain = amount * getDynamicStatValue(DynamicCharacterStat::PowerGainMult, nullptr, 0);
    // Without a random system the draw is 100, so a chance of up to 100 percent does not trigger
    // the extra gain.
    const float draw = (g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f) * 100.0f;
    if (draw < getDynamicStatValue(DynamicCharacterStat::ExtraPowerGainChance, nullptr, 0))
        gain += amount;
    // The extra gain is the plain amount, not the multiplied one: an amount of 10 with a
    // multiplier of 1.5 gives 15, or 25 with the extra. MaxPower caps the result.
    stats.addClamped(CharacterStat::Power, powerRoundRandomly(gain), getStat(CharacterStat::MaxPower));
    holdPowerRising();
}

void Sentient::holdPowerRising()
{
    // A gain keeps power rising for the class's "PowerTimer" seconds.
    if (characterClass && characterClass->getValues().powerDirection)
        restartPowerTimer();
    stats.set(CharacterStat::PowerRising, 1);
}

// Unlike gainPower this applies no multiplier or extra chance and does not touch PowerRising or
// its timer, so regeneration cannot hold off the fall of power. A negative amount is accepted;
// regenerate applies the floor of 0 itself.
void Sentient::addPower(int32_t amount)
{
    stats.addClamped(CharacterStat::Power, amount, getStat(CharacterStat::MaxPower));
}

// Only works out the amount and changes no power. The kinds of hit add up: with 5 for a hit and 3
// for a critical, a critical hit gives 8 from the class, before skills and equipment.
float Sentient::powerGainOnDealtHit(bool hit, bool critical, bool crushing, bool deepWounds, bool noPowerGain) const
{
    // The flag silences skills and equipment as well as the class.
    if (noPowerGain)
        return 0.0f;
    float gain = 0.0f;
    if (characterClass)
    {
        const CharacterClassValues& c = characterClass->getValues();
        const std::pair<bool, float> terms[] = {{hit, c.powerGainOnHit},
                                                {critical, c.powerGainOnCriticalHit},
                                                {crushing, c.powerGainOnCrushingBlow},
                                                {deepWounds, c.powerGainOnDeepWounds}};
        for (const auto& [when, value] : terms)
            if (when && value > 0.0f)
                gain += value;
    }
    gain += skills->sumPowerGainOnHit(this, hit, critical, crushing, deepWounds);
    EquippedItems equipped;
    // Only the first count entries of the array are filled, so the loop must not run over its
    // whole size.
    const int32_t count = equippedItems(*inventory, equipped);
    for (int32_t i = 0; i < count; ++i)
        gain += equipped[static_cast<size_t>(i)]->getPowerGainOnHit(hit, critical, crushing, deepWounds);
    return gain;
}

float Sentient::powerGainOnDamageTaken() const
{
    float gain = characterClass ? characterClass->getValues().powerGainOnDamage : 0.0f;
    gain += skills->sumPowerGainWhenHit(this);
    EquippedItems equipped;
    const int32_t count = equippedItems(*inventory, equipped);
    for (int32_t i = 0; i < count; ++i)
        gain += equipped[static_cast<size_t>(i)]->getPowerGainWhenHit();
    return gain;
}

float Sentient::powerGainOnKill() const
{
    float gain = characterClass ? characterClass->getValues().powerGainOnKill : 0.0f;
    gain += skills->sumPowerGainOnKill(this);
    EquippedItems equipped;
    const int32_t count = equippedItems(*inventory, equipped);
    for (int32_t i = 0; i < count; ++i)
        gain += equipped[static_cast<size_t>(i)]->getPowerGainOnKill();
    return gain;
}

void Sentient::updatePowerDirection()
{
    if (!characterClass || !characterClass->getValues().powerDirection)
        return;
    // A timer that was never started counts as run out, so power falls until the first gain.
    if (powerTimer.active && !powerTimer.isExpired())
        return;
    // No gain for the whole timer: power starts to fall.
    stats.set(CharacterStat::PowerRising, 0);
    // PowerRising stays 0 through further expiries; only holdPowerRising sets it back to 1.
    restartPowerTimer();
}

// Needs a character class; both callers check for one before they call.
void Sentient::restartPowerTimer()
{
    // A fixed length: the timer runs the class's "PowerTimer" without a draw.
    powerTimer.active = true;
    powerTimer.minTime = powerTimer.maxTime = characterClass->getValues().powerTimer;
    powerTimer.duration = powerTimer.remaining = powerTimer.minTime;
}

// ---------------------------------------------------------------------------------------------
// Regeneration

void Sentient::regenerate()
{
    if (isDead() || isPlanet())
        return;
    // Without a class the combat multipliers are skipped and the power part does not run at all.
    const CharacterClassValues* c = characterClass ? &characterClass->getValues() : nullptr;
    const bool inCombat = isUnderAttack(false, true, false, CombatRange, false);
    // The regeneration stats used through this count in hundredths: a HealthRegen of 250 is 2.5
    // points a tick.
    const auto perHundred = [this](int32_t stat) { return static_cast<float>(getStat(stat)) / 100.0f; };

    if (health < maxHealth)
    {
        float v = getDynamicStatValue(DynamicCharacterStat::HealthRegen, nullptr, 0) +
                  perHundred(CharacterStat::HealthRegen);
        // Only a positive value is scaled in combat, so a multiplier below 1 cannot soften a loss
        // of health.
        if (v > 0.0f && inCombat && c)
            v *= c->combatHealthRegenMultiplier;
        changeHealth(powerRoundRandomly(v), this, false);
    }
    if (getStat(CharacterStat::Shields) < getStat(CharacterStat::MaxShields))
    {
        float v = getDynamicStatValue(DynamicCharacterStat::ShieldsRegen, nullptr, 0) +
                  perHundred(CharacterStat::ShieldsRegen);
        if (v > 0.0f && inCombat && c)
            v *= c->combatShieldsRegenMultiplier;
        stats.addClamped(CharacterStat::Shields, powerRoundRandomly(v), getStat(CharacterStat::MaxShields));
    }
    if (getStat(CharacterStat::ArmorPlating) < getStat(CharacterStat::MaxArmorPlating))
        repairArmorPlating(powerRoundRandomly(getDynamicStatValue(DynamicCharacterStat::ArmorRegen, nullptr, 0) +
                                         perHundred(CharacterStat::ArmorRegen)));

    if (c && (c->canRegenPower || c->canDrainPower))
    {
        const int32_t power = getStat(CharacterStat::Power);
        const int32_t maxPower = getStat(CharacterStat::MaxPower);
        // Regeneration needs room below the maximum and draining needs at least 1 point. Outside
        // these cases the flat and out-of-combat amounts below are skipped too.
        if ((c->canRegenPower && power < maxPower) || (c->canDrainPower && power >= 1))
        {
            // The PowerRegen stat is added in whole points here, not in hundredths as for health
            // and shields.
            float v = getDynamicStatValue(DynamicCharacterStat::PowerRegen, nullptr, 0) +
                      static_cast<float>(getStat(CharacterStat::PowerRegen));
            if (v > 0.0f && inCombat)
                v *= getDynamicStatValue(DynamicCharacterStat::InCombatPowerGainMult, nullptr, 0);
            // The sign of v picks the direction and the class must allow it. A v of exactly 0 does
            // neither.
            const bool regenerates = v > 0.0f && c->canRegenPower;
            const bool drains = v < 0.0f && c->canDrainPower;
            if (regenerates)
                addPower(powerRoundRandomly(v));
            else if (drains)
            {
                // Draining stops at 0, as every other loss of power does.
                addPower(powerRoundRandomly(v));
                stats.set(CharacterStat::Power, std::max(getStat(CharacterStat::Power), 0));
            }
            // The flat amount also follows a drain and offsets part of it: power 10 drained by 3
            // with a powerRegen of 1 ends at 8.
            if (c->powerRegen > 0 && (regenerates || drains))
                addPower(c->powerRegen);
            // This does not depend on v, so it applies even when the creature neither regenerated
            // nor drained above. The combat test uses other arguments than inCombat.
            if (c->powerRegenOutsideCombat != 0.0f && !isUnderAttack(false, false, true, CombatRange, false))
            {
                if (c->powerRegenOutsideCombat > 0.0f)
                    addPower(powerRoundRandomly(c->powerRegenOutsideCombat));
                else
                    stats.subtractClamped(CharacterStat::Power, powerRoundRandomly(-c->powerRegenOutsideCombat), 0);
            }
        }
    }
    // Stands outside the block above, so the decay needs neither canRegenPower nor canDrainPower.
    // It starts once updatePowerDirection has cleared PowerRising.
    if (c && c->powerDirection && getStat(CharacterStat::PowerRising) == 0)
        stats.subtractClamped(CharacterStat::Power, powerRoundRandomly(c->powerDecay), 0);
}
