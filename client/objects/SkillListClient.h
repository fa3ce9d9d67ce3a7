// The client's skills of the local player: SkillClient is a skill instance on the client (of the
// skill trees, or an item's use skill) with its place on the skill-tree screen; SkillListClient is
// the player's skill list, whose rebuild lays each tree out for that screen. Owned by the player's
// mirror; main thread only.
#pragma once

#include "model/SkillBase.h"
#include "model/SkillListBase.h"

#include <memory>

class SkillClient : public SkillBase
{
public:
    // The power a use costs at the skill's level, with its source item's factor.
    int32_t getPower() const;
    // 1 for a BasicSkill, else "MaxSkillLevel" (0: no maximum).
    int32_t getMaxLevel() const;
    // Whether the user can use the skill, as a SkillUseResult: the shared use check, then
    // InViewOfEnemies for a "NoAttackers" skill while the flags carry the enemies-in-view bit.
    SkillUseResult checkUse(const EntityBase* user, const IntArray& stats, const EntityBase* target,
                            uint32_t flags) const;
    // The state bit of the flags that says enemies are in view.
    static constexpr uint32_t EnemiesInViewBit = 1u << 26;

    // The skill's place on its tree's screen, both in (0, 1); 0 until the list lays it out.
    float column = 0.0f;
    float row = 0.0f;
    // A use was sent and the server has not confirmed it yet.
    bool pending = false;
};

class SkillListClient : public SkillListBase
{
public:
    SkillListClient() = default;
    ~SkillListClient() = default;

protected:
    std::unique_ptr<SkillBase> createSkill() override { return std::make_unique<SkillClient>(); }
    // Each tree's skills in rows by their definition's "BaseCost": a row's skills spread evenly
    // across in list order, the non-empty rows evenly down.
    void layoutTrees() override;
};
