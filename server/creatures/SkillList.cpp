#include "server/creatures/SkillList.h"

#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/creatures/Skill.h"
#include "core/Database.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"

Skill* SkillList::findSkill(int32_t tree, int32_t place) const
{
    return static_cast<Skill*>(findByTreeAndIndex(tree, place));
}

std::unique_ptr<SkillBase> SkillList::createSkill()
{
    auto skill = std::make_unique<Skill>();
    skill->tree = -1;
    skill->place = -1;
    return skill;
}

void SkillList::layoutTrees()
{
    // The skills were made anew: the best of the old ones is gone.
    bestSkill = nullptr;
    ++generation;
}

template <typename Visit>
void SkillList::forEachCounting(Visit visit) const
{
    for (const auto& base : getSkills())
    {
        const auto* skill = static_cast<const Skill*>(base.get());
        if (skill->definition && skill->hasRequiredItem(skill->owner) && skill->meetsStatRequirement(skill->owner))
            visit(*skill, skill->definition->getValues());
    }
}

void SkillList::addStatBonus(int32_t stat, int32_t pass, double& value) const
{
    float sum = 0.0f;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues&) {
        skill.addStatContribution(stat, pass, nullptr, sum);
    });
    value += sum;
}

float SkillList::getStatPercent(int32_t stat) const
{
    float sum = 0.0f;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues&) {
        sum += skill.getPercentContribution(stat, nullptr);
    });
    return sum;
}

float SkillList::getDynamicFlatBonus(int32_t stat, const Skill* context, int32_t key, int32_t pass) const
{
    float sum = 0.0f;
    if (pass != 0)
        return sum;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (values.passive && skill.enhancesContext(context, key))
            sum += skill.getDynamicFlatValue(stat, context);
    });
    return sum;
}

float SkillList::getDynamicPercentBonus(int32_t stat, const Skill* context, int32_t key) const
{
    float sum = 0.0f;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (values.passive && skill.enhancesContext(context, key))
            sum += skill.getDynamicPercentValue(stat);
    });
    return sum;
}

float SkillList::getDefensiveFlatBonus(int32_t stat, int32_t pass) const
{
    float sum = 0.0f;
    if (pass != 0)
        return sum;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues&) {
        sum += skill.definition->getDefendingDynamicStatChange(skill.getLevel(), stat);
    });
    return sum;
}

float SkillList::getDefensivePercentBonus(int32_t stat) const
{
    float sum = 0.0f;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues&) {
        sum += skill.definition->getDefendingDynamicStatMult(skill.getLevel(), stat);
    });
    return sum;
}

bool SkillList::grantsItemRequirement(int32_t requirement) const
{
    bool granted = false;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues&) {
        granted = granted || skill.definition->grantsItemRequirement(requirement);
    });
    return granted;
}

void SkillList::addDamageBonuses(int32_t phase, DamageList& damage) const
{
    if (phase != 1)
        return;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (!values.passive)
            return;
        const int32_t level = skill.getLevel();
        damage.add(DamageType::Physical, skillStatGainAtLevel(CharacterStat::MinDamage, *skill.definition, level),
                   skillStatGainAtLevel(CharacterStat::MaxDamage, *skill.definition, level));
    });
}

float SkillList::getDamagePercent(int32_t damageType) const
{
    float sum = 0.0f;
    if (damageType != DamageType::Physical)
        return sum;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (values.passive)
            sum += skill.getPercentContribution(CharacterStat::MaxDamage, nullptr);
    });
    return sum;
}

void SkillList::pickBestSkill(Entity* owner)
{
    bestSkill = nullptr;
    float best = 0.0f;
    for (const auto& base : getSkills())
    {
        auto* skill = static_cast<Skill*>(base.get());
        skill->rate(owner);
        if (skill->priority > best)
        {
            best = skill->priority;
            bestSkill = skill;
        }
    }
}

Skill* SkillList::addSkill(const SkillDefinition* definition)
{
    auto* skill = static_cast<Skill*>(findByDefinition(definition));
    if (!skill)
        skill = static_cast<Skill*>(appendSkill(createSkill()));
    skill->definition = definition;
    skill->cooldown = RandomTimer();
    skill->initialise();
    return skill;
}

void SkillList::applyRaisedCreatureEffects(Entity* creature, Entity* raiser) const
{
    const auto* actor = dynamic_cast<const Actor*>(creature);
    const DatabaseEntry* type = actor && actor->monsterType ? actor->monsterType->getEntry() : nullptr;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (!values.passive || !skill.definition->enhances(nullptr, type, false) || !skill.definition->getEntry())
            return;
        if (const std::string effect = skill.definition->getEntry()->getString("MonsterStatusEffect"); !effect.empty())
            creature->addStatusEffectByName(effect, raiser, skill.getLevel(), 0);
    });
}
