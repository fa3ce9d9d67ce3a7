/*
 * Builds a character's skills from the trees of its class, counts them down each tick and answers
 * lookups and totals over them. update compares the given class with the one last built for and
 * calls rebuild when they differ; rebuild fills the vector through the derived class's createSkill
 * and finishes with layoutTrees. The finds walk that vector in order of creation, so the first
 * match wins. The totals go through nextUsableSkill, so a skill whose equipment or stat
 * requirement is not met adds nothing.
 */
#include "model/SkillListBase.h"

#include "definitions/CharacterClass.h"
#include "definitions/SkillDefinition.h"
#include "definitions/SkillTree.h"
#include "model/EntityBase.h"

bool SkillListBase::update(EntityBase* owner, const CharacterClass* newClass, float seconds)
{
    // A null class does not empty the list: the skills of the last class stay, with their
    // countdowns standing still.
    if (!newClass)
        return false;
    bool rebuilt = false;
    // While locked, characterClass keeps the old class, so the first update after unlocking still
    // sees the difference and rebuilds.
    if (!locked && newClass != characterClass)
    {
        rebuild(owner, newClass);
        rebuilt = true;
    }
    // A null owner counts as active. The rebuild above has already happened for an inactive owner,
    // so its result must still be reported.
    if (owner && !owner->isActive())
        return rebuilt;
    for (const auto& skill : skills)
        skill->update(seconds);
    return rebuilt;
}

void SkillListBase::rebuild(EntityBase* owner, const CharacterClass* newClass)
{
    if (newClass != characterClass)
        skills.clear();
    if (newClass)
    {
        for (int32_t t = 0; t < newClass->getSkillTreeCount(); ++t)
        {
            const SkillTree* tree = newClass->getSkillTree(t, owner);
            if (!tree)
                continue;
            // A name that found no skill leaves its place empty; the next skill keeps its own place.
            for (int32_t p = 0; p < tree->getSkillCount(); ++p)
            {
                const SkillDefinition* definition = tree->getSkills()[static_cast<size_t>(p)];
                if (!definition)
                    continue;
                std::unique_ptr<SkillBase> made = createSkill();
                SkillBase& skill = *made;
                // The move hands over only the pointer; the object stays where it is, so the
                // reference taken before remains valid while made is now null.
                skills.push_back(std::move(made));
                skill.definition = definition;
                skill.tree = t;
                skill.place = p;
                skill.initialise();
                skill.setOwner(owner);
                skill.fixedLevel = -1;
            }
        }
    }
    // This needs a second pass because a skill may link to one in a later place or tree, which
    // does not exist yet while the first loop runs. A name that matches nothing stores null.
    for (const auto& skill : skills)
        if (skill->definition && !skill->definition->getValues().linked.empty())
            skill->linkedSkill = findByName(skill->definition->getValues().linked);
    // Set before layoutTrees, so that an override asking getCharacterClass gets the new class.
    characterClass = newClass;
    layoutTrees();
}

SkillBase* SkillListBase::findByTreeAndIndex(int32_t tree, int32_t place) const
{
    for (const auto& skill : skills)
        if (skill->tree == tree && skill->place == place)
            return skill.get();
    return nullptr;
}

SkillBase* SkillListBase::findByName(std::string_view name) const
{
    for (const auto& skill : skills)
    {
        const DatabaseEntry* entry = skill->definition ? skill->definition->getEntry() : nullptr;
        if (entry && entry->name() == name)
            return skill.get();
    }
    return nullptr;
}

SkillBase* SkillListBase::findByDefinition(const SkillDefinition* definition) const
{
    for (const auto& skill : skills)
        if (skill->definition == definition)
            return skill.get();
    return nullptr;
}

SkillBase* SkillListBase::findSkillNeedingStatPoints(const IntArray& stats, int32_t stat) const
{
    for (const auto& skill : skills)
        if (skill->definition && skill->definition->getStatRequirement() == stat &&
            skillPointsStillNeeded(*skill->definition, skill->getLevel(), stats) > 0)
            return skill.get();
    return nullptr;
}

bool SkillListBase::nextUsableSkill(const EntityBase* owner, int32_t& position, SkillBase*& skill) const
{
    const int32_t count = static_cast<int32_t>(skills.size());
    // Anything below -1 starts at the front as well. When no usable skill is left, position and
    // skill keep their old values, so callers must go by the return value. The position is an
    // index and means nothing after a rebuild.
    for (int32_t i = position < -1 ? 0 : position + 1; i < count; ++i)
    {
        SkillBase* candidate = skills[static_cast<size_t>(i)].get();
        if (!candidate || !candidate->definition || !candidate->hasRequiredItem(owner) ||
            !candidate->meetsStatRequirement(owner))
            continue;
        skill = candidate;
        position = i;
        return true;
    }
    return false;
}

namespace
{
// The sum of one value over the usable skills, each at its own level.
template <typename Value>
float sumUsable(const SkillListBase& list, const EntityBase* owner, Value value)
{
    float sum = 0.0f;
    int32_t position = -1;
    SkillBase* skill = nullptr;
    // nextUsableSkill passes over skills without a definition, so the dereference needs no test of
    // its own.
    while (list.nextUsableSkill(owner, position, skill))
        sum += value(*skill->definition, skill->getLevel());
    return sum;
}
}

float SkillListBase::sumAttributeStatBonus(const EntityBase* owner, int32_t stat, int32_t attribute) const
{
    // The level is ignored: this bonus is the same at every level of the skill.
    return sumUsable(*this, owner, [stat, attribute](const SkillDefinition& definition, int32_t) {
        const bool matches = definition.getStatChangePerAttributeStat() == stat &&
                             definition.getStatChangePerAttributeAttribute() == attribute;
        return matches ? definition.getValues().statChangePerAttributeChange : 0.0f;
    });
}

float SkillListBase::sumPowerGainOnHit(const EntityBase* owner, bool onHit, bool onCritical, bool onCrushing,
                                       bool onDeepWounds) const
{
    return sumUsable(*this, owner, [=](const SkillDefinition& definition, int32_t level) {
        return definition.getPowerGainOnDealtHit(level, onHit, onCritical, onCrushing, onDeepWounds);
    });
}

float SkillListBase::sumPowerGainWhenHit(const EntityBase* owner) const
{
    return sumUsable(*this, owner, [](const SkillDefinition& definition, int32_t level) {
        return definition.getPowerGainWhenHit(level);
    });
}

float SkillListBase::sumPowerGainWhenDefending(const EntityBase* owner, int32_t kind) const
{
    if (kind != 1 && kind != 2)
        return 0.0f;
    return sumUsable(*this, owner, [kind](const SkillDefinition& definition, int32_t level) {
        return kind == 1 ? definition.getPowerGainWhenBlock(level) : definition.getPowerGainWhenParry(level);
    });
}

float SkillListBase::sumPowerGainOnKill(const EntityBase* owner) const
{
    return sumUsable(*this, owner, [](const SkillDefinition& definition, int32_t level) {
        return definition.getPowerGainOnKill(level);
    });
}
