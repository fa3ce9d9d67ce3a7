// The skill rules that run every frame: the use check of every skill of a character (the server
// for the player's and each monster's choices, the client to grey out its skill slots), the
// per-level values combat reads for each use, and rolling a damage list.
#include "bench/model/BundledDatabase.h"
#include "core/Database.h"
#include "core/IntArray.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "model/DamageList.h"
#include "model/EntityBase.h"
#include "model/SkillListBase.h"
#include "model/StatusEffectBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
bench_support::BundledDatabase& bundled()
{
    return bench_support::bundledDatabase();
}

// A ship with stats, at some distance from its target.
class Ship : public EntityBase
{
public:
    Ship(float x, float y)
    {
        position.zone = 0;
        position.x = x;
        position.y = y;
        maxHealth = 100;
        health = 100;
        radius = 10.0f;
    }
    const IntArray* getStats() const override { return &stats; }
    int32_t getStat(int32_t stat) const override { return stats.get(stat); }
    bool isInanimate() const override { return false; }

    IntArray stats{CharacterStat::Num};
};

class PlainSkillList : public SkillListBase
{
public:
    ~PlainSkillList() = default;

protected:
    std::unique_ptr<SkillBase> createSkill() override { return std::make_unique<SkillBase>(); }
    void layoutTrees() override {}
};

// A player ship of each bundled class with every tree skill at level 3, half its power and a target
// in front of it.
struct Character
{
    explicit Character(const char* className) : user(0.0f, 0.0f), target(150.0f, 20.0f)
    {
        for (int32_t stat = CharacterStat::Skill1; stat <= CharacterStat::Skill60; ++stat)
            user.stats.set(stat, 3);
        user.stats.set(CharacterStat::Intelligence, 22);
        user.stats.set(CharacterStat::Power, 30);
        user.stats.set(CharacterStat::Stamina, 50);
        list.update(&user, g_gameSettings->findCharacterClass(className), 0.0f);
    }

    Ship user;
    Ship target;
    PlainSkillList list;
};

// The use check of every skill of a character against its target, as a frame asks it.
void useCheckOfEverySkill(benchmark::State& state, const char* className)
{
    bundled();
    Character character(className);
    const uint32_t states = 1u << EntityState::Hit;
    int64_t checks = 0;
    for (auto _ : state)
    {
        for (const auto& skill : character.list.getSkills())
            benchmark::DoNotOptimize(
                skill->use(&character.user, character.user.stats, &character.target, states, false, nullptr));
        checks += static_cast<int64_t>(character.list.getSkills().size());
    }
    state.SetItemsProcessed(checks);
}
BENCHMARK_CAPTURE(useCheckOfEverySkill, vanguard, "ClassVanguard");
BENCHMARK_CAPTURE(useCheckOfEverySkill, mystic, "ClassMystic");

// What combat reads of a skill for one use: damage range, power, stamina, reuse time and the
// damage multiplier, for every bundled skill at level 5.
void perLevelValuesOfOneUse(benchmark::State& state)
{
    bundled();
    const auto& skills = g_gameSettings->skills().records();
    int64_t uses = 0;
    for (auto _ : state)
    {
        for (const auto& definition : skills)
        {
            benchmark::DoNotOptimize(definition->getMinDamage(5, nullptr));
            benchmark::DoNotOptimize(definition->getMaxDamage(5, nullptr));
            benchmark::DoNotOptimize(skillPowerCost(*definition, 5, nullptr));
            benchmark::DoNotOptimize(definition->getStamina(5));
            benchmark::DoNotOptimize(definition->getReuseTime(5, nullptr));
            benchmark::DoNotOptimize(definition->getDamageMult(5, DamageType::Fire));
        }
        uses += static_cast<int64_t>(skills.size());
    }
    state.SetItemsProcessed(uses);
}
BENCHMARK(perLevelValuesOfOneUse);

// The sums a character's stats take from its usable skills every time they are recomputed.
void powerGainSums(benchmark::State& state)
{
    bundled();
    Character character("ClassVanguard");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(character.list.sumPowerGainOnHit(&character.user, true, true, true, true));
        benchmark::DoNotOptimize(character.list.sumPowerGainOnKill(&character.user));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(powerGainSums);

// One hit's damage: the skill's damage at a distance added to a weapon's, then rolled.
void addAndRollDamage(benchmark::State& state)
{
    bundled();
    const SkillDefinition* broadside = g_gameSettings->findSkillDefinition("SkillBroadside");
    for (auto _ : state)
    {
        DamageList list;
        list.add(DamageType::Physical, 12, 20);
        list.add(DamageType::Fire, 3, 5);
        broadside->addDamage(nullptr, 4, list, 180.0f);
        list.scale(1.25f);
        benchmark::DoNotOptimize(list.roll());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(addAndRollDamage);
}
