// A round of simulated battles for a party of 4 or 8 away members: each member fights once, so 8
// should cost about twice 4, at most 2.2 x. Each fight's monster is a bare actor of about the
// member's level, not one of the spawn system's (its making is not the subject here).
#include "bench/server/game/GameBenchScene.h"
#include "definitions/SettingsEnumerations.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const char* const definitions = "Korr\n{\n\tType Covenant\n\tName Korr\n\tQuestChancePerBattle 0.5\n"
                                "\tChestChancePerBattle 0\n\tQuestXpMultMin 0.8\n\tQuestXpMultMax 1.2\n}\n";

// Its battles are fought against bare actors of levels 9 to 11.
class Adventurer : public ActorCovenant
{
public:
    Actor* createBattleMonster(int32_t) override
    {
        auto* monster = new Actor();
        monster->setStat(CharacterStat::Level, 9 + (made++ % 3));
        return monster;
    }
    int32_t made = 0;
};

struct Fixture : GameBenchScene<WorldServices>
{
    explicit Fixture(int32_t count) : GameBenchScene(5)
    {
        fillSettingsEnumerations();
        g_combatSystem = &combat;
        loadRules("covenants.gdb", definitions);
        settings.buildCovenantDefinitionRegistry();
        startGame(false);
        covenant = new Adventurer();
        game->addCovenant(covenant);
        covenant->setDefinitionIndex(0);
        covenant->members.resize(static_cast<size_t>(count));
        covenant->battleTimer.minTime = 100.0f;
        covenant->battleTimer.maxTime = 200.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            auto* body = new Actor();
            body->setStat(CharacterStat::Level, 10);
            game->addEntity(body, 0, false);
            covenant->addMember(body);
        }
        for (const auto& member : covenant->members)
        {
            member->away = true;
            member->levelIndex = 3;
        }
    }
    // The Game goes while the combat system it may call still stands.
    ~Fixture()
    {
        game.reset();
        g_game = nullptr;
        g_combatSystem = nullptr;
    }

    CombatSystem combat;
    Adventurer* covenant = nullptr;
};

void simulatedBattles(benchmark::State& state)
{
    Fixture fixture(static_cast<int32_t>(state.range(0)));
    for (auto _ : state)
        fixture.covenant->simulateBattles();
    state.counters["members"] = static_cast<double>(state.range(0));
}
BENCHMARK(simulatedBattles)->Arg(4)->Arg(8);
}
