// SkillList is a creature's set of skills on the server: the shared SkillListBase (three trees of
// twenty places, rebuilt from the character class) making server Skills. It counts its rebuilds, so
// that a reference to one of its skills taken before a rebuild (a pending skill use) reads as none
// after it. It answers the bonus sums the stat computation asks of the skills, each over the
// skills that count (their required item equipped and their stat requirement met) at their own
// levels, and picks the best-rated skill for a monster. The flat and percent stat sums visit only
// the skills whose definitions give the stat something, from an index made again after every
// change of the list. Owned by its creature; main thread only.
#pragma once

#include "model/SkillListBase.h"

#include <cstdint>
#include <utility>
#include <vector>

class DamageList;
class Entity;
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

    // ---- The bonus sums.
    // "StatChange" of the stat in passes 0 and 1, from skills that neither apply their stats on
    // a level rise nor on use.
    void addStatBonus(int32_t stat, int32_t pass, double& value) const;
    // "StatMult" of the stat.
    float getStatPercent(int32_t stat) const;
    // "DynamicStatChange" (pass 0 only) and "DynamicStatMult" of the passive skills that enhance
    // the context skill and the status-effect key.
    float getDynamicFlatBonus(int32_t stat, const Skill* context, int32_t key, int32_t pass) const;
    float getDynamicPercentBonus(int32_t stat, const Skill* context, int32_t key) const;
    // "DefendingDynamicStatChange" (pass 0 only) and "DefendingDynamicStatMult".
    float getDefensiveFlatBonus(int32_t stat, int32_t pass) const;
    float getDefensivePercentBonus(int32_t stat) const;
    // Some counting skill lists the ItemRequirement under "ItemRequirement".
    bool grantsItemRequirement(int32_t requirement) const;
    // Damage phase 1: the passive skills' MinDamage and MaxDamage "StatChange" as Physical damage.
    void addDamageBonuses(int32_t phase, DamageList& damage) const;
    // The passive skills' "StatMult" of MaxDamage, for Physical damage.
    float getDamagePercent(int32_t damageType) const;

    // Each counting passive skill that enhances the creature's monster type lays its
    // "MonsterStatusEffect" on a creature the owner raised or summoned, at the skill's level.
    void applyRaisedCreatureEffects(Entity* creature, Entity* raiser) const;

    // ---- Monsters' choice: every skill is rated for the owner; the first strictly better than
    // all before it (and above 0) is bestSkill.
    void pickBestSkill(Entity* owner);
    Skill* bestSkill = nullptr;

protected:
    std::unique_ptr<SkillBase> createSkill() override;
    void layoutTrees() override;

private:
    // Calls visit for every skill that counts, in list order.
    template <typename Visit>
    void forEachCounting(Visit visit) const;
    // The same for the skills of the index entries of one stat, in list order.
    template <typename Visit>
    void forEachCountingOf(const std::vector<std::pair<int32_t, const Skill*>>& entries, int32_t stat,
                           Visit visit) const;

    // The skills whose definition or its per-level skill has a "StatChange" (changes) or a
    // "StatMult" (multipliers) of a stat other than 0, as (stat, skill) sorted by stat and within
    // a stat in list order. A skill outside it adds exactly 0 to that stat's sum, so leaving it
    // out keeps every sum to the bit. Made on first use after the list changed.
    struct StatBonusIndex
    {
        std::vector<std::pair<int32_t, const Skill*>> changes;
        std::vector<std::pair<int32_t, const Skill*>> multipliers;
        size_t skillCount = 0; // the list's length it was made for
        bool valid = false;
    };
    const StatBonusIndex& statBonusIndex() const;

    int32_t generation = 0;                // rebuilds so far
    mutable StatBonusIndex bonusIndex;     // see StatBonusIndex
};
