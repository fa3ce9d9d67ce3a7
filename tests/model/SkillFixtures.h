// Test support for skills: skill definitions written in the test and loaded into a settings object,
// and an entity double that plays user or target with the stats, equipment and answers a test
// chooses. Main thread only.
#pragma once

#include "core/IntArray.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"
#include "tests/definitions/LoadedDefinitions.h"

#include <map>
#include <string>
#include <utility>

namespace skill_testing
{
// Every enumerated key named once, so that the skills of a test log nothing.
inline const char* const skillDefaults = R"(
Defaults { Type Skill BaseOnly 1 SkillType DirectDamage DamageType Physical ProjDamageType Physical
           RequiredEnemyStatus Normal EnemyEvent None MaxUserRarity Boss StatReq None UpgradeItemType Other }
)";

// The skills of the text (with the defaults) loaded into the registry.
class LoadedSkills : public LoadedDefinitions
{
public:
    explicit LoadedSkills(const std::string& text) : LoadedDefinitions(std::string(skillDefaults) + text)
    {
        settings.buildSkillRegistry();
    }

    const SkillDefinition& skill(const char* name)
    {
        const SkillDefinition* found = settings.findSkillDefinition(name);
        EXPECT_NE(found, nullptr) << name;
        static const SkillDefinition none;
        return found ? *found : none;
    }
};

// A creature in zone 0: stats by CharacterStat, equipment by place, and the answers of the
// questions the skill rules ask.
class Creature : public EntityBase
{
public:
    explicit Creature(float x = 0.0f, float y = 0.0f)
    {
        position.zone = 0;
        position.x = x;
        position.y = y;
        maxHealth = 100;
        health = 100;
    }

    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override { return stat >= 0 && stat < stats.size() ? stats.get(stat) : 0; }
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        const auto found = equipment.find({group, place});
        return found == equipment.end() ? nullptr : found->second;
    }
    bool isActor() const override { return actor; }
    bool canAttack(const EntityBase* /*target*/) const override { return attackable; }
    bool canTurn() const override { return turns; }
    bool isInanimate() const override { return inanimate; }
    bool isLockable() const override { return lockable; }
    bool isActive() const override { return active; }
    float getAttackTime() const override { return attackTime; }

    IntArray stats{CharacterStat::Num};
    std::map<std::pair<int32_t, int32_t>, ItemBase*> equipment; // by (group, place)
    bool actor = false;
    bool attackable = true;
    bool turns = true;
    bool inanimate = false;
    bool lockable = false;
    bool active = true;
    float attackTime = 1.5f;
};
}
