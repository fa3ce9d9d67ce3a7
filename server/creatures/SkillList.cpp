/*
 * Adds up what a creature's skills give to its stats, damage and defence, and picks the skill a
 * monster rates highest. Two walkers feed the sums: one goes over the whole list, the other over
 * one stat's run in a sorted index, and both pass over a skill that lacks a definition or fails
 * its item or stat requirement. The index holds plain pointers into the list and is made lazily by
 * const sums, so code that replaces skills or their definitions must clear its valid flag, as
 * layoutTrees and addSkill do.
 */
#include "server/creatures/SkillList.h"

#include "definitions/SkillDefinition.h"
#include "model/DamageList.h"
#include "server/creatures/Skill.h"
#include "core/Database.h"
#include "core/IntArray.h"
#include "definitions/MonsterType.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
using IndexEntries = std::vector<std::pair<int32_t, const Skill*>>;

// (stat, skill) for every stat whose value in the skill's table or its per-level skill's is not 0,
// in stat order.
void addStatsNotZero(IndexEntries& entries, const IntArray& own, const IntArray* perLevel, const Skill* skill)
{
    // The per-level table may be shorter than own, hence the size test before it is read. With own
    // {0, 5, 0} and per-level {0, 0, 2}, stats 1 and 2 get an entry and stat 0 gets none.
    for (int32_t stat = 0; stat < own.size(); ++stat)
        if (own.get(stat) != 0 || (perLevel && stat < perLevel->size() && perLevel->get(stat) != 0))
            entries.emplace_back(stat, skill);
}
}

Skill* SkillList::findSkill(int32_t tree, int32_t place) const
{
    // The downcast relies on createSkill making the list's elements Skills; an element of another
    // SkillBase type would make it undefined behaviour. A null result stays null through the cast.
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
    // The skill count cannot reveal a rebuild that ends with as many skills as before, and the
    // index would then keep pointers to the old ones.
    bonusIndex.valid = false;
}

const SkillList::StatBonusIndex& SkillList::statBonusIndex() const
{
    const auto& skills = getSkills();
    // The count catches a list that grew or shrank without the flag being cleared. A swap that
    // keeps the length passes unnoticed, so it needs the flag.
    if (bonusIndex.valid && bonusIndex.skillCount == skills.size())
        return bonusIndex;
    bonusIndex.changes.clear();
    bonusIndex.multipliers.clear();
    for (const auto& base : skills)
    {
        const auto* skill = static_cast<const Skill*>(base.get());
        const SkillDefinition* definition = skill->definition;
        if (!definition)
            continue;
        // A stat the per-level skill names adds from level 2 on even where the skill's own is 0.
        const SkillDefinition* perLevel = definition->getPerLevel();
        addStatsNotZero(bonusIndex.changes, definition->getStatChangeTable(),
                        perLevel ? &perLevel->getStatChangeTable() : nullptr, skill);
        addStatsNotZero(bonusIndex.multipliers, definition->getStatMultTable(),
                        perLevel ? &perLevel->getStatMultTable() : nullptr, skill);
    }
    // Stable: within a stat the skills stay in list order, the order the sums add in.
    const auto byStat = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Entries arrive skill by skill, while the lookup needs each stat's entries side by side:
    // (3,A), (7,A), (3,B) becomes (3,A), (3,B), (7,A).
    std::stable_sort(bonusIndex.changes.begin(), bonusIndex.changes.end(), byStat);
    std::stable_sort(bonusIndex.multipliers.begin(), bonusIndex.multipliers.end(), byStat);
    bonusIndex.skillCount = skills.size();
    bonusIndex.valid = true;
    return bonusIndex;
}

template <typename Visit>
void SkillList::forEachCounting(Visit visit) const
{
    for (const auto& base : getSkills())
    {
        const auto* skill = static_cast<const Skill*>(base.get());
        // The requirements are asked on each walk and not stored. The definition is tested first,
        // which lets the visitors use it without a null check of their own.
        if (skill->definition && skill->hasRequiredItem(skill->owner) && skill->meetsStatRequirement(skill->owner))
            visit(*skill, skill->definition->getValues());
    }
}

template <typename Visit>
void SkillList::forEachCountingOf(const std::vector<std::pair<int32_t, const Skill*>>& entries, int32_t stat,
                                  Visit visit) const
{
    const auto byStat = [](const std::pair<int32_t, const Skill*>& entry, int32_t wanted) {
        return entry.first < wanted;
    };
    // The binary search needs entries sorted by stat. Among stats 3, 3, 7, a search for 3 visits
    // the first two; a search for 5 lands on 7 and the loop ends at once.
    for (auto it = std::lower_bound(entries.begin(), entries.end(), stat, byStat);
         it != entries.end() && it->first == stat; ++it)
    {
        const Skill* skill = it->second;
        if (skill->definition && skill->hasRequiredItem(skill->owner) && skill->meetsStatRequirement(skill->owner))
            visit(*skill);
    }
}

void SkillList::addStatBonus(int32_t stat, int32_t pass, double& value) const
{
    // Only passes 0 and 1 take a skill's change, and a skill without a change of the stat adds 0.
    float sum = 0.0f;
    if (pass == 0 || pass == 1)
        forEachCountingOf(statBonusIndex().changes, stat,
                          [&](const Skill& skill) { skill.addStatContribution(stat, pass, nullptr, sum); });
    // The skills are summed in float and join the double once; adding them to value one by one
    // could round differently.
    value += sum;
}

float SkillList::getStatPercent(int32_t stat) const
{
    float sum = 0.0f;
    // Percentages add up and do not compound: skills giving 10 and 15 return 25.
    forEachCountingOf(statBonusIndex().multipliers, stat,
                      [&](const Skill& skill) { sum += skill.getPercentContribution(stat, nullptr); });
    return sum;
}

float SkillList::getDynamicFlatBonus(int32_t stat, const Skill* context, int32_t key, int32_t pass) const
{
    float sum = 0.0f;
    if (pass != 0)
        return sum;
    // The index covers only the plain change and multiplier tables, so the dynamic sums walk the
    // whole list.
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
    // No passive test here or in the percent twin: active skills count towards defence too.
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
        // The walk cannot stop early, but once granted is true the short circuit spares the
        // remaining definitions the query.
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
        // Only the MaxDamage multiplier is read; one on MinDamage has no effect on this sum.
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
        // Strictly greater, so a tie keeps the earlier skill: priorities 0, 2, 5, 5 pick the
        // third. If none is above 0, bestSkill stays null. Unlike in the sums, no requirement is
        // tested here.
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
    // Needed even when an existing skill is reused: the list's length is then unchanged, and a
    // skill indexed without a definition would stay left out.
    bonusIndex.valid = false;
    // The reset comes before initialise, so that it cannot wipe timer state set up there.
    skill->cooldown = RandomTimer();
    skill->initialise();
    return skill;
}

void SkillList::applyRaisedCreatureEffects(Entity* creature, Entity* raiser) const
{
    const auto* actor = dynamic_cast<const Actor*>(creature);
    // A creature that is no Actor or has no monster type gives a null type, and the walk still
    // runs, leaving enhances to decide on null.
    const DatabaseEntry* type = actor && actor->monsterType ? actor->monsterType->getEntry() : nullptr;
    forEachCounting([&](const Skill& skill, const SkillDefinitionValues& values) {
        if (!values.passive || !skill.definition->enhances(nullptr, type, false) || !skill.definition->getEntry())
            return;
        if (const std::string effect = skill.definition->getEntry()->getString("MonsterStatusEffect"); !effect.empty())
            creature->addStatusEffectByName(effect, raiser, skill.getLevel(), 0);
    });
}
