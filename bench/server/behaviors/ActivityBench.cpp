// A town NPC's choice of a pastime (BehaviorActivity::start: the activity by weight, then a
// partner and a third NPC weighed by money, regard and closeness over the whole town) in a town of
// 30 and of 60 NPCs. The goal: the 60's time at most 2.2 times the 30's. Both towns are the same
// 30 NPCs, the larger with a copy of each beside it (a Game is one per process, so the two sizes
// run one after the other), and the choosing NPC starts from the same stream state each time.
#include "bench/server/game/GameBenchScene.h"
#include "definitions/Activity.h"
#include "definitions/SettingsEnumerations.h"
#include "server/behaviors/BehaviorActivity.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
constexpr int32_t SmallTown = 30;
constexpr int32_t LargeTown = 60;
constexpr uint32_t ChoiceSeed = 20261213u;

class TownWorld : public WorldServices
{
public:
    int32_t getLevelCount() const override { return 1; }
    WorldPosition getNpcPosition(int32_t slot) const override
    {
        WorldPosition p;
        p.zone = slot >= 0 && slot < LargeTown ? 0 : -1;
        p.x = 4.0f + 2.0f * static_cast<float>(slot % SmallTown);
        p.y = 20.0f + 40.0f * static_cast<float>(slot / SmallTown);
        return p;
    }
};

std::string townRules(int32_t slots)
{
    std::string text = "GameSystem\n{\n\tType Info\n";
    for (int32_t i = 0; i < slots; ++i)
        text += "\tNpcType Normal\n";
    text += "}\n"
            "Townsfolk\n{\n\tType MonsterArchetype\n\tLightType Normal\n\tLootRarity Normal\n\tNpc 1\n"
            "\tNpcType Normal\n}\n"
            "Settler\n{\n\tType MonsterType\n\tArchetype Townsfolk\n\tRarity Normal\n\tMinLevel 1\n"
            "\tMaxLevel 50\n\tDifficultyLevel -1\n\tSpawnChance 1\n\tName \"Settler\"\n}\n"
            "ActivityChat\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n\tMaxMoneyMult 1000\n"
            "\tUseWeight 1\n\tNeedNpcType None\n\tPickTargetMultGoodReputation 1\n\tPickTargetMultMoreMoney 1\n"
            "\tPickTargetMultCloseDistance 1\n\tPickThirdPartyMultBadReputation 1\n\tPickThirdPartyMultMoreMoney 1\n}\n"
            "ActivityStroll\n{\n\tType Activity\n\tMinHappiness -100\n\tMaxHappiness 100\n\tMaxMoneyMult 1000\n"
            "\tUseWeight 2\n\tNeedNpcType None\n\tPickTargetMultBadReputation 1\n}\n";
    return text;
}

// A town of that many NPCs with money and regard of their own: the chooser knows every other.
class Town : public GameBenchScene<TownWorld>
{
public:
    explicit Town(int32_t slots) : GameBenchScene(3), text(townRules(slots))
    {
        fillSettingsEnumerations();
        loadRules("town.gdb", text.c_str());
        settings.buildMonsterRegistries();
        settings.buildActivityRegistry();
        settings.levelTileWidth = 64;
        settings.tileSize = 2.0f;
        settings.defaultNpcReputation = 50.0f;
        settings.minMoneyBase = settings.maxMoneyBase = 40.0f;
        settings.moneyChance = 1.0f;
        startGame(true);
        for (int32_t slot = 0; slot < slots; ++slot)
            if (Actor* npc = game->spawnTownNpc(slot, nullptr))
            {
                npc->maxHealth = npc->health = 10;
                npc->setStat(CharacterStat::Money, 20 + 7 * (slot % SmallTown));
            }
        chooser = game->getTownNpc(0);
        for (int32_t slot = 1; slot < slots; ++slot)
            chooser->findReputationRecord(game->getTownNpc(slot), true)->value =
                static_cast<float>(20 + 3 * (slot % SmallTown));
        behaviour.owner = chooser;
    }

    // One choice from the fixed stream state; true when a partner was found.
    bool choose()
    {
        random.setState(0, ChoiceSeed);
        behaviour.finished = false;
        behaviour.start();
        return behaviour.target.get() != nullptr;
    }

    std::string text;
    Actor* chooser = nullptr;
    BehaviorActivity behaviour;
};

void activityChoice(benchmark::State& state)
{
    Town town(static_cast<int32_t>(state.range(0)));
    if (!town.choose())
    {
        state.SkipWithError("no partner chosen");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(town.choose());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(activityChoice)->Arg(SmallTown)->Arg(LargeTown);
} // namespace
