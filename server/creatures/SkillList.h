// SkillList is a creature's set of skills on the server: the shared SkillListBase (three trees of
// twenty places, rebuilt from the character class) making server Skills. It counts its rebuilds, so
// that a reference to one of its skills taken before a rebuild (a pending skill use) reads as none
// after it. The bonus sums that the stat computation asks of the passive skills (per stat and
// pass, percentages, dynamic stats, damage phases) belong to the skill rules and add nothing yet.
// Owned by its creature; main thread only.
#pragma once

#include "model/SkillListBase.h"

#include <cstdint>

class DamageList;
class Skill;
class SkillDefinition;

class SkillList final : public SkillListBase
{
public:
    SkillList() = default;
    ~SkillList() = default;

    // Grows at every rebuild.
    int32_t getGeneration() const { return generation; }
    Skill* findSkill(int32_t tree, int32_t place) const;
    // The list's skill of the definition, else a new one appended; either way set afresh to the
    // definition with its timers reset and initialised.
    Skill* addSkill(const SkillDefinition* definition);

    // ---- The passive skills' bonuses to the holder's stats: nothing until the skill rules.
    void addStatBonus(int32_t /*stat*/, int32_t /*pass*/, double& /*value*/) const {}
    float getStatPercent(int32_t /*stat*/) const { return 0.0f; }
    float getDynamicFlatBonus(int32_t /*stat*/, const Skill* /*context*/, int32_t /*key*/, int32_t /*pass*/) const
    {
        return 0.0f;
    }
    float getDynamicPercentBonus(int32_t /*stat*/, const Skill* /*context*/, int32_t /*key*/) const { return 0.0f; }
    float getDefensiveFlatBonus(int32_t /*stat*/, int32_t /*pass*/) const { return 0.0f; }
    float getDefensivePercentBonus(int32_t /*stat*/) const { return 0.0f; }
    void addDamageBonuses(int32_t /*phase*/, DamageList& /*damage*/) const {}
    float getDamagePercent(int32_t /*damageType*/) const { return 0.0f; }

protected:
    std::unique_ptr<SkillBase> createSkill() override;
    void layoutTrees() override { ++generation; }

private:
    int32_t generation = 0; // rebuilds so far
};
