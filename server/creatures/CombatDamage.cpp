// The damage pipeline: what one entry of a damage list becomes on its way from the roll to the
// target's own damage handling. Each step rounds as the rules say: the roll at random, the global
// multipliers to the nearest, resistance and armour by a random cut, the layers to the nearest,
// the direct and lasting parts at random.
#include "server/creatures/CombatSystem.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The Enemy form of a combat event's EntityState (EnemyBlock for Block ...).
constexpr int32_t EnemyStateOffset = EntityState::EnemyBlock - EntityState::Block;

int32_t damageRoundRandomly(float x)
{
    return g_randomSystem ? g_randomSystem->roundRandomly(x) : truncateToInt(x);
}

// What a resistance or armour fraction cuts from the amount: a random rounding, never more than
// the amount and never a gain.
int32_t cutBy(float fraction, int32_t amount)
{
    // A fraction of 0.25 on 10 gives 2.5, so the cut is 2 or 3 and 8 or 7 remains. The amount must
    // not be negative, or the clamp's lower bound would exceed its upper one; the callers check
    // this first.
    const int32_t cut = damageRoundRandomly(fraction * static_cast<float>(amount));
    return amount - std::clamp(cut, 0, amount);
}

// A layer factor of the type; a type outside the six has none.
float layerFactor(const std::array<float, DamageType::Count>& factors, int32_t damageType)
{
    return damageType >= 0 && damageType < DamageType::Count ? factors[static_cast<size_t>(damageType)] : 0.0f;
}
}

void CombatSystem::recordPair(Entity* target, Entity* attacker, int32_t state)
{
    // Each side gets its own form of the event with the other's number. Adding one fixed offset
    // works only while the enemy forms stand in the same order as the plain ones, so a new state
    // has to be added to both.
    if (!target)
        return;
    target->recordCombatEvent(state, attacker ? attacker->entityNumber : -1);
    if (attacker)
        attacker->recordCombatEvent(state + EnemyStateOffset, target->entityNumber);
}

int32_t CombatSystem::damageEntry(Entity* attacker, Entity* target, const DamageList& damage, int32_t index,
                                  const SpecialHits& hits, const PipelineOptions& options)
{
    const DamageList::Roll roll = damage.rollEntry(index);
    int32_t amount = roll.damage;
    const int32_t type = roll.damageType;
    if (hits.crushing)
    {
        // The top of the range replaces the roll before the critical doubling. For a range of 4 to
        // 10 and a roll of 6, crushing gives 10, and both together give 20.
        amount = damage.getEntryRange(index).max;
        recordPair(target, attacker, EntityState::CrushingBlow);
    }
    if (hits.critical)
    {
        recordPair(target, attacker, EntityState::CriticalHit);
        // Doubled in 64 bits and then clamped, so a huge amount stops at the limit and does not
        // wrap to a negative one.
        amount = clampToInt(int64_t(amount) * 2);
    }
    // A negative amount skips the multipliers, resistance, armour and layers. The test is repeated
    // at each step because the status effects in between can turn the sign.
    if (amount >= 0)
        amount = applyGlobalMultipliers(attacker, target, amount);
    amount = truncateToInt(target->adjustByStatusEffects(type, static_cast<float>(amount), attacker));
    if (amount >= 0)
        amount = applyResistance(target, attacker, type, amount);
    if (options.armor && type == DamageType::Physical && amount >= 0)
        amount = applyArmor(target, attacker, amount);
    if (amount >= 0)
        amount = applyDefenseLayers(target, type, amount);
    const int32_t final = options.basicEffect ? applyBasicEffect(type, target, attacker, amount) : amount;
    // The target hears of the damage type even when the result is 0, whereas applyDamage ignores a
    // 0.
    target->onDamageType(attacker, final, type);
    applyDamage(target, final, attacker, hits, options.overTime, options.reactive, true);
    return final;
}

int32_t CombatSystem::applyGlobalMultipliers(Entity* attacker, Entity* target, int32_t amount)
{
    if (!target || (target->flags & EntityFlags::TakeNoDamage))
        return 0;
    const GameSettings& s = currentSettings();
    float x = static_cast<float>(amount);
    const Covenant* attackerCovenant = attacker ? attacker->getCovenant() : nullptr;
    const Covenant* targetCovenant = target->getCovenant();
    // The multiplier between covenants spares the target covenant's lifestone, which takes the
    // unscaled amount.
    if (attackerCovenant && targetCovenant && targetCovenant->lifestone.get() != target)
        x = x * s.pvpDamageMult;
    const bool attackerPlayerSide = g_game && g_game->isPlayerSide(attacker);
    const bool targetPlayerSide = g_game && g_game->isPlayerSide(target);
    // Applies only when neither side belongs to the players: the attacker has no covenant and the
    // target is in one.
    if (!attackerCovenant && !attackerPlayerSide && targetCovenant && !targetPlayerSide)
        x = x * s.monsterToNonPlayerCovenantDamageMult;
    if (const auto* planet = dynamic_cast<const Actor*>(target); planet && planet->isPlanet())
        x = x * (planet->isDefended() ? s.guardedPlanetDamageMult : s.unguardedPlanetDamageMult);
    return floorToInt(x + 0.5f);
}

int32_t CombatSystem::applyResistance(Entity* target, Entity* attacker, int32_t damageType, int32_t amount)
{
    const GameSettings& s = currentSettings();
    if (damageType == DamageType::Poison && target->isInanimate() && s.inanimatePoisonImmune)
        return 0;
    const int32_t resistance = target->getStat(resistanceStatOfDamageType(damageType));
    // Resistance below 1 changes nothing, so a negative value does not add damage.
    if (resistance < 1)
        return amount;
    const int32_t level = attacker ? attacker->getStat(CharacterStat::Level) : 0;
    return cutBy(s.resistancePercent(resistance, level), amount);
}

int32_t CombatSystem::applyArmor(Entity* target, Entity* attacker, int32_t amount)
{
    const int32_t piercing = attacker ? attacker->getStat(CharacterStat::ArmorPiercing) : 0;
    // The difference is taken in 64 bits, as a negative piercing could overflow 32. Piercing
    // beyond the armour leaves the amount whole but does not raise it.
    const int64_t effective = int64_t(target->getStat(CharacterStat::Armor)) - piercing;
    if (effective < 0)
        return amount;
    const int32_t level = attacker ? attacker->getStat(CharacterStat::Level) : 0;
    return cutBy(currentSettings().armorPercent(clampToInt(effective), level), amount);
}

int32_t CombatSystem::applyDefenseLayers(Entity* target, int32_t damageType, int32_t amount)
{
    const GameSettings& s = currentSettings();
    float x = static_cast<float>(amount);
    // x is the damage not yet absorbed, and taken is what the layers lose. Take 25 damage against
    // shields 10 at factor 2, plating 6 at factor 0.5 and structure at factor 1. The shields use
    // up 5, leaving 20 with taken at 10; the plating uses up 12, leaving 8 with taken at 16; the
    // structure brings the result to 24. The layers are only read here, not reduced.
    float taken = 0.0f;
    if (target->getStat(CharacterStat::MaxShields) >= 1 && target->getStat(CharacterStat::Shields) >= 1)
    {
        const float shields = static_cast<float>(target->getStat(CharacterStat::Shields));
        const float factor = layerFactor(s.damageAgainstShields, damageType);
        // Shields that a type cannot touch swallow it whole.
        if (factor <= 0.0f)
            return 0;
        if (factor * x <= shields)
            return roundToInt(factor * x);
        taken = shields;
        x = x - shields / factor;
    }
    if (x > 0.0f)
    {
        if (target->getStat(CharacterStat::MaxArmorPlating) >= 1 && target->getStat(CharacterStat::ArmorPlating) >= 1)
        {
            const float plating = static_cast<float>(target->getStat(CharacterStat::ArmorPlating));
            const float factor = layerFactor(s.damageAgainstArmorPlating, damageType);
            // Plating that the type cannot touch stops the rest, so only the part taken by the
            // shields counts. Returning here also avoids the division by 0 below.
            if (factor <= 0.0f)
                return roundToInt(taken);
            if (x * factor <= plating)
                return roundToInt(x * factor + taken);
            taken = taken + plating;
            x = x - plating / factor;
        }
        if (x > 0.0f)
            taken = taken + x * layerFactor(s.damageAgainstStructure, damageType);
    }
    return floorToInt(taken + 0.5f);
}

int32_t CombatSystem::applyBasicEffect(int32_t damageType, Entity* target, Entity* attacker, int32_t amount)
{
    const GameSettings& s = currentSettings();
    const float x = static_cast<float>(amount);
    // The two parts are rounded separately, so their sum can miss the amount by a little: with 0.5
    // each on 5, both parts are 2 or 3 and the total lies between 4 and 6.
    const int32_t direct = damageRoundRandomly(layerFactor(s.directDamagePercent, damageType) * x);
    const int32_t lasting = damageRoundRandomly(x * layerFactor(s.damageOverTimePercent, damageType));
    // The lasting part becomes the strength of a status effect and is not in the returned amount.
    // The range test also guards the lookup of the type's name.
    if (lasting >= 1 && damageType >= 0 && damageType < DamageType::Count)
        target->addStatusEffectByName(std::string("StatusEffectBasic") + damageTypeNames[damageType], attacker,
                                      lasting, 0);
    return direct;
}

void CombatSystem::applyDamage(Entity* target, int32_t amount, Entity* attacker, const SpecialHits& hits,
                               bool overTime, bool reactive, bool hitsComponents)
{
    // A negative amount is passed on to the target; only 0 is dropped.
    if ((g_game && g_game->gameLost) || !target || target->isDead() || amount == 0)
        return;
    target->applyDamage(amount, attacker, overTime, reactive, hits.critical, hits.crushing, hits.stunning,
                        hits.deepWound, hitsComponents, false);
}
