// The creatures' benchmarks' world: the bundled settings, one built level of its own (level 0,
// 4096 units square) and one nobody has built (level 1, far from level 0), the creature event
// types, a combat system, the loaded spawn system and a Game. One per benchmark, made at its start
// and gone at its end with everything it set. Main thread only.
#pragma once

#include "bench/model/BundledDatabase.h"
#include "core/EventSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/CombatSystem.h"
#include "server/creatures/Sentient.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <memory>

namespace bench_support
{
class CreatureArena
{
public:
    static constexpr float LevelSize = 4096.0f;

    class OpenWorld : public WorldServices
    {
    public:
        int32_t getLevelCount() const override { return 2; }
        bool isLevelLoaded(int32_t level) const override { return level == 0; }
    };

    CreatureArena()
    {
        bundledDatabase();
        g_worldServices = &world;
        g_eventSystem = &events;
        Sentient::defineEvents();
        Actor::defineEvents();
        g_combatSystem = &combat;
        spawner.load();
        g_spawnSystem = &spawner;
        setZoneGeometry(LevelSize, LevelSize, true);
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~CreatureArena()
    {
        game.reset();
        g_game = nullptr;
        g_spawnSystem = nullptr;
        g_combatSystem = nullptr;
        g_eventSystem = nullptr;
        g_worldServices = nullptr;
    }
    CreatureArena(const CreatureArena&) = delete;
    CreatureArena& operator=(const CreatureArena&) = delete;

    OpenWorld world;
    EventSystem events;
    CombatSystem combat;
    SpawnSystem spawner;
    std::unique_ptr<Game> game;
};
}
