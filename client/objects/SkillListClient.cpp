/*
 * Answers cost, level and use questions for one skill from its definition, and places the skills
 * of a list on three tree screens. A skill without a definition costs 0, has maximum level 0 and
 * is left out of the layout. The layout counts the skills of each base cost first, because a
 * skill's place depends on how many share its row.
 */
#include "client/objects/SkillListClient.h"

#include "definitions/SkillDefinition.h"

#include <map>

int32_t SkillClient::getPower() const
{
    return definition ? skillPowerCost(*definition, getLevel(false), sourceItem) : 0;
}

int32_t SkillClient::getMaxLevel() const
{
    if (!definition)
        return 0;
    return definition->getValues().basicSkill ? 1 : definition->getMaxSkillLevel();
}

SkillUseResult SkillClient::checkUse(const EntityBase* user, const IntArray& stats, const EntityBase* target,
                                     uint32_t flags) const
{
    const SkillUseResult result = use(user, stats, target, flags, false, sourceItem);
    // Tested after the shared check, so any other refusal reaches the caller unchanged.
    if (result == SkillUseResult::Success && definition && definition->getValues().noAttackers &&
        (flags & EnemiesInViewBit) != 0)
        return SkillUseResult::InViewOfEnemies;
    return result;
}

void SkillListClient::layoutTrees()
{
    for (int32_t tree = 0; tree < 3; ++tree)
    {
        // Skills per row (by BaseCost), and the rank of each non-empty row.
        std::map<int32_t, int32_t> count;
        // The same conditions as in the placing loop below, so no column reaches 1.
        for (const auto& skill : getSkills())
            if (skill->tree == tree && skill->definition && dynamic_cast<SkillClient*>(skill.get()))
                ++count[skill->definition->getValues().baseCost];
        if (count.empty())
            continue;
        std::map<int32_t, int32_t> rank;
        // The map runs in ascending cost: costs 2, 5 and 9 get ranks 0, 1 and 2, hence rows 0.25,
        // 0.5 and 0.75.
        for (const auto& [cost, n] : count)
            rank.emplace(cost, static_cast<int32_t>(rank.size()));
        const auto rows = static_cast<float>(count.size());
        std::map<int32_t, int32_t> placed;
        for (const auto& skill : getSkills())
        {
            auto* client = dynamic_cast<SkillClient*>(skill.get());
            if (!client || client->tree != tree || !client->definition)
                continue;
            const int32_t cost = client->definition->getValues().baseCost;
            client->column = static_cast<float>(++placed[cost]) / static_cast<float>(count[cost] + 1);
            client->row = static_cast<float>(rank[cost] + 1) / (rows + 1.0f);
        }
    }
}
