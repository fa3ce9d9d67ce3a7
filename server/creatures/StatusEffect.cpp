#include "server/creatures/StatusEffect.h"

#include "model/DamageList.h"

namespace
{
bool isDynamic(int32_t stat)
{
    return stat >= 0 && stat < StatusEffectBase::DynamicStatCount;
}

bool isAttribute(int32_t stat)
{
    return stat >= CharacterStat::Strength && stat <= CharacterStat::Captain;
}
}

void StatusEffect::getFlatBonus(int32_t stat, int32_t pass, double& value) const
{
    if (ended || stat < 0 || stat >= StatCount)
        return;
    if ((pass == 0 && isAttribute(stat)) || (pass == 1 && !isAttribute(stat)))
        value += statChange.get(stat);
    if (pass == 1 && stat == CharacterStat::Movement && cantMove)
        value = 0.0;
}

float StatusEffect::getPercentBonus(int32_t stat) const
{
    if (ended || stat < 0 || stat >= StatCount)
        return 0.0f;
    return static_cast<float>(statMult.get(stat)) / 1000.0f;
}

void StatusEffect::addDamageBonuses(int32_t phase, DamageList& damage) const
{
    if (ended || phase != 1)
        return;
    damage.add(DamageType::Physical, statChange.get(CharacterStat::MinDamage),
               statChange.get(CharacterStat::MaxDamage));
}

float StatusEffect::getDamagePercent(int32_t damageType) const
{
    if (ended || damageType < 0 || damageType >= DamageType::Count)
        return 0.0f;
    float percent = damageMult[static_cast<size_t>(damageType)];
    if (damageType == DamageType::Physical)
        percent += static_cast<float>(statMult.get(CharacterStat::MaxDamage)) / 1000.0f;
    return percent;
}

float StatusEffect::getDynamicFlatBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : dynamicStatChange[static_cast<size_t>(stat)];
}

float StatusEffect::getDynamicPercentBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : dynamicStatMult[static_cast<size_t>(stat)];
}

float StatusEffect::getDefensiveFlatBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : defendingDynamicStatChange[static_cast<size_t>(stat)];
}

float StatusEffect::getDefensivePercentBonus(int32_t stat) const
{
    return ended || !isDynamic(stat) ? 0.0f : defendingDynamicStatMult[static_cast<size_t>(stat)];
}
