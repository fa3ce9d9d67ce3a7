// What the computer-controlled creatures' special behaviours cost as their lists grow. The skill
// use's choice (the skill list rated, then the best skill's use check) among twelve skills against
// six ("ratio", at most 2.2), and the formation places of 32 followers against 16 ("ratio", at
// most 2.2), both on the bundled settings. The baseline of each pair is the same work on half the
// list, so the ratio shows the growth per item: linear growth gives 2.
#include "bench/core/PairedTiming.h"
#include "bench/server/creatures/CreatureArena.h"
#include "core/Database.h"
#include "definitions/Formation.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/BehaviorUseSkill.h"
#include "server/creatures/SkillList.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Bundled skills a monster may be taught: direct damage, buffs, situational and simple ones.
const char* const taughtSkills[] = {
    "SkillMonsterSpit",   "SkillMonsterFrenzy", "SkillRam",        "SkillBroadside",
    "SkillHardenPlating", "SkillShieldHarmonics", "SkillLastStand", "SkillReinforcedHull",
    "SkillFlakBurst",     "SkillRapidFire",     "SkillTractorPull", "SkillRepulsor",
};

class Arena : public bench_support::CreatureArena
{
public:
    Arena() { game->loadSettings(); }

    // A pirate of level 5 with exactly the first `count` taught skills, facing an enemy.
    std::unique_ptr<Actor> caster(int32_t count, Actor& enemy)
    {
        auto actor = std::make_unique<Actor>();
        actor->initFromDefinition(g_gameSettings->findMonsterType("MonsterPirateRaider"), 5, false);
        actor->getSkills().rebuild(actor.get(), nullptr);
        for (int32_t i = 0; i < count; ++i)
            actor->addSkillByName(taughtSkills[i], 1);
        actor->position.zone = 0;
        actor->position.x = 100.0f;
        actor->position.y = 100.0f;
        actor->setTarget(&enemy);
        return actor;
    }
};

void useSkillChoiceGrowsLinearly(benchmark::State& state)
{
    Arena arena;
    Actor enemy;
    enemy.initFromDefinition(g_gameSettings->findMonsterType("MonsterPirateRaider"), 5, false);
    enemy.position.zone = 0;
    enemy.position.x = 140.0f;
    enemy.position.y = 100.0f;
    auto twelve = arena.caster(12, enemy);
    auto six = arena.caster(6, enemy);
    BehaviorUseSkill large;
    large.owner = twelve.get();
    BehaviorUseSkill small;
    small.owner = six.get();
    bench::runPaired(
        state, [&] { benchmark::DoNotOptimize(large.wantsToStart()); },
        [&] { benchmark::DoNotOptimize(small.wantsToStart()); }, 16);
    state.counters["skills_large"] = static_cast<double>(twelve->getSkills().getSkills().size());
    state.counters["skills_small"] = static_cast<double>(six->getSkills().getSkills().size());
}
BENCHMARK(useSkillChoiceGrowsLinearly)->Unit(benchmark::kMicrosecond);

// A formation of 32 slots, read from an entry of its own.
std::unique_ptr<Formation> wideFormation(Database& database)
{
    std::string text = "FormationBench\n{\n\tType Formation\n\tOutOfFormationRange 200\n";
    for (int32_t i = 0; i < 32; ++i)
        text += "\tFormationOffset \"" + std::to_string((i % 8 - 4) * 30) + " " + std::to_string(-(i / 8 + 1) * 30) +
                "\"\n";
    text += "}\n";
    database.loadSubDatabaseText("bench.gdb", text, 7, DatabaseEntryType::None, -1);
    auto formation = std::make_unique<Formation>();
    formation->initFromDatabase(database.findEntry("FormationBench"));
    return formation;
}

void formationSlotsGrowLinearly(benchmark::State& state)
{
    Arena arena;
    Database database;
    const std::unique_ptr<Formation> formation = wideFormation(database);
    WorldPosition leader;
    leader.zone = 0;
    leader.x = 2000.0f;
    leader.y = 2000.0f;
    float sum = 0.0f;
    auto places = [&](int32_t count) {
        for (int32_t slot = 0; slot < count; ++slot)
        {
            const WorldPosition place = formation->slotPosition(leader, 35.0f, 12.0f, 1.0f / 60.0f, slot, false);
            sum += place.x;
        }
        benchmark::DoNotOptimize(sum);
    };
    bench::runPaired(state, [&] { places(32); }, [&] { places(16); }, 64);
    state.counters["offsets"] = static_cast<double>(formation->getOffsets().size());
}
BENCHMARK(formationSlotsGrowLinearly)->Unit(benchmark::kMicrosecond);
}
