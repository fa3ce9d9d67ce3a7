// The creatures' benchmarks' world: the bundled settings, one built level of its own (level 0,
// 2048 units square), the creature event types, a combat system and a Game. One per benchmark,
// made at its start and gone at its end with everything it set. Main thread only.
#pragma once

#include "bench/model/BundledDatabase.h"
#include "core/EventSystem.h"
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
    static constexpr float LevelSize = 2048.0f;

    class OpenWorld : public WorldServices
    {
    public:
        int32_t getLevelCount() const override { return 1; }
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
        setZoneGeometry(LevelSize, LevelSize, true);
        game = std::make_unique<Game>();
        g_game = game.get();
    }
    ~CreatureArena()
    {
        game.reset();
        g_game = nullptr;
        g_combatSystem = nullptr;
        g_eventSystem = nullptr;
        g_worldServices = nullptr;
    }
    CreatureArena(const CreatureArena&) = delete;
    CreatureArena& operator=(const CreatureArena&) = delete;

    OpenWorld world;
    EventSystem events;
    CombatSystem combat;
    std::unique_ptr<Game> game;
};
}
