// A creature's damage lists: the base damage every creature deals, the flat damage of its items,
// effects and skills, and the percentages of its strength, effects, skills and the skill in use.
#include "server/creatures/Sentient.h"

#include "core/NumericUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"

void Sentient::addBaseDamage(DamageList& damage)
{
    damage.add(DamageType::Physical, 1, 4);
    applyDamagePhase(1, nullptr, nullptr, damage);
}

void Sentient::addDamageBonuses(Skill* skill, Entity* target, DamageList& damage)
{
    addBaseDamage(damage);
    addExtraDamage(damage);
    const int32_t attackSpeed = getStat(CharacterStat::AttackSpeed);
    if (skill && skill->definition && currentSettings().useDpsForSkills && scalesDamageByAttackSpeed() &&
        attackSpeed > 0)
    {
        const float dps = skillDamagePerSecond(skill->sourceItem, *skill->definition, skill->getLevel());
        if (dps > 0.0f)
            damage.scale(dps * (1.0f / (static_cast<float>(attackSpeed) / 1000.0f)));
    }
    applyDamagePhase(2, skill, target, damage);
    applyDamagePhase(3, skill, target, damage);
    if (skill)
    {
        const int32_t extra = truncateToInt(getDynamicStatValue(DynamicCharacterStat::ExtraDamage, skill, 0));
        damage.add(DamageType::Physical, extra, extra);
    }
    if (flags & EntityFlags::DebugDamage)
        damage.add(DamageType::Physical, 100000, 100000);
}

void Sentient::applyDamagePhase(int32_t phase, const Skill* skill, Entity* /*target*/, DamageList& damage)
{
    if (phase != 2)
    {
        // The items add their damage in the first phase (the derived pass of their values).
        inventory->addEquipmentDamage(damage, phase);
        for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
            effect->addDamageBonuses(phase, damage);
        skills->addDamageBonuses(phase, damage);
        return;
    }
    for (int32_t type = 0; type < DamageType::Count; ++type)
    {
        float sum = type == DamageType::Physical ? getStrengthDamageFactor() : 0.0f;
        for (const std::unique_ptr<StatusEffect>& effect : statusEffects)
            sum += effect->getDamagePercent(type);
        sum += skills->getDamagePercent(type);
        if (skill && skill->definition)
            sum += skill->definition->getDamageMult(skill->getLevel(), type);
        const float factor = sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
        if (factor != 1.0f && damage.find(type))
            damage.scaleType(factor, type);
    }
}
