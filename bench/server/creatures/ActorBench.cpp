// The actor's tick on the bundled monsters. The tick grows with the number of actors ("ratio" of
// 1,000 awake pirates against 500, at most 2.2), and an actor asleep (no player within its
// activation distance) stops after the activity test: a level full of sleeping monsters against the
// same level full of awake ones ("ratio", at most 0.5).
//
// Each side of that pair is a Game of its own, its monsters placed by the spawn system as the game
// places them: the table holds 4,000 entities, so one Game cannot hold both sides. They are gun
// drones (a pirate brings a turret, a second entity, so only half as many pirates would fit), 3,840
// of them on a grid far enough apart for every spot to be free (their radius is 24), and 135
// players stand among them so that each has one within its activation distance (the archetype's
// "IdleDistance" of 200): on the awake side on the drones' level, on the sleeping side at the same
// places of a level far away. Ten seconds of ticks go before the timing. "asleep_active" shows that
// none of the sleeping ones woke; on the awake side "awake_active" counts the active ones,
// "awake_behaving" those running a behaviour (Idle: factions answer Neutral, so nobody has a target
// yet) and "awake_moved" those away from their home spot (none: a drone does not wander when idle).
#include "bench/core/PairedTiming.h"
#include "bench/server/creatures/CreatureArena.h"
#include "definitions/GameSettings.h"
#include "server/player/Player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr float Tick = 1.0f / 60.0f;

// The bundled settings, with the Game's behaviour stacks, and no player anywhere.
class Pack : public bench_support::CreatureArena
{
public:
    Pack() { game->loadSettings(); }

    // Pirates of level 5 in a row, outside the Game's table, that may never sleep. The crowd goes
    // before the pack.
    static std::vector<std::unique_ptr<Actor>> crowd(int32_t count)
    {
        const MonsterType* type = g_gameSettings->findMonsterType("MonsterPirateRaider");
        std::vector<std::unique_ptr<Actor>> made;
        for (int32_t i = 0; i < count; ++i)
        {
            auto actor = std::make_unique<Actor>();
            actor->initFromDefinition(type, 5, false);
            actor->position.zone = 0;
            actor->position.x = static_cast<float>(i % 64) * 30.0f;
            actor->position.y = static_cast<float>(i / 64) * 30.0f;
            actor->sleepAllowed = false;
            actor->active = true;
            actor->update(0.0f);
            made.push_back(std::move(actor));
        }
        // Every actor has had its activity test.
        for (int32_t step = 0; step < 80; ++step)
            tick(made);
        return made;
    }

    static void tick(const std::vector<std::unique_ptr<Actor>>& actors)
    {
        for (const std::unique_ptr<Actor>& actor : actors)
            actor->update(Tick);
    }
};

void actorTickGrowsLinearly(benchmark::State& state)
{
    Pack pack;
    const auto large = Pack::crowd(1000);
    const auto small = Pack::crowd(500);
    bench::runPaired(state, [&] { Pack::tick(large); }, [&] { Pack::tick(small); });
}
BENCHMARK(actorTickGrowsLinearly)->Unit(benchmark::kMicrosecond);

// A level of drones as the game makes them, in a Game of its own, with the players among them
// (awake) or at the same places of the level far away (asleep). The Game is made current while it
// builds, ticks and goes, and its frame time is the tick's, as the Game's own frame sets it.
class MonsterLevel
{
public:
    static constexpr float Spacing = 50.0f;
    static constexpr int32_t Columns = 80;
    static constexpr int32_t Rows = 48;
    // Every grid spot lies within 191 (half the diagonal of a square of 270) of a player.
    static constexpr float PlayerPitch = 270.0f;
    static constexpr int32_t PlayerColumns = 15;
    static constexpr int32_t PlayerRows = 9;
    static_assert(Columns * Rows + PlayerColumns * PlayerRows <= Game::EntityTableSize);
    static_assert(PlayerPitch * PlayerColumns >= Spacing * (Columns - 1));
    static_assert(PlayerPitch * PlayerRows >= Spacing * (Rows - 1));
    static_assert(Spacing * Columns <= bench_support::CreatureArena::LevelSize);

    explicit MonsterLevel(bool awake)
    {
        Current current(*this);
        game->lastFrameTime = Tick;
        // Both sides draw the same skills and rolls.
        g_randomSystem->setState(0, 1u);
        const MonsterType* type = g_gameSettings->findMonsterType("MonsterGunDrone");
        for (int32_t row = 0; row < Rows; ++row)
            for (int32_t column = 0; column < Columns; ++column)
            {
                WorldPosition spot;
                spot.zone = 0;
                spot.x = static_cast<float>(column) * Spacing;
                spot.y = static_cast<float>(row) * Spacing;
                if (Actor* actor =
                        g_spawnSystem->spawnMonster(type, spot, 5, MonsterRarity::Normal, MonsterRarity::Normal))
                    actors.push_back(actor);
            }
        for (int32_t row = 0; row < PlayerRows; ++row)
            for (int32_t column = 0; column < PlayerColumns; ++column)
            {
                WorldPosition spot;
                spot.zone = awake ? 0 : 1;
                spot.x = (static_cast<float>(column) + 0.5f) * PlayerPitch;
                spot.y = (static_cast<float>(row) + 0.5f) * PlayerPitch;
                auto* player = new Player();
                player->setPosition(spot);
                player->setDestination(spot);
                player->maxHealth = player->health = 100;
                if (game->addEntity(player, 0, false) < 0)
                    delete player;
            }
        // Ten seconds: every drone has had its activity test, and the awake ones have chosen what
        // to do and thought about it (Idle thinks every 3 to 8 seconds).
        for (int32_t step = 0; step < 600; ++step)
            tickAll();
    }
    ~MonsterLevel()
    {
        Current current(*this);
        game.reset();
    }
    MonsterLevel(const MonsterLevel&) = delete;
    MonsterLevel& operator=(const MonsterLevel&) = delete;

    void tick()
    {
        Current current(*this);
        tickAll();
    }

    int32_t countPlaced() const { return static_cast<int32_t>(actors.size()); }
    int32_t countPlayers() const { return game->countPlayers(); }
    // Those with a player within their activation distance.
    int32_t countNearPlayer() const
    {
        Current current(*this);
        return static_cast<int32_t>(std::count_if(actors.begin(), actors.end(), [](const Actor* a) {
            return a->isNearestPlayerWithin(a->activationDistance);
        }));
    }
    int32_t countActive() const
    {
        return static_cast<int32_t>(
            std::count_if(actors.begin(), actors.end(), [](const Actor* a) { return a->active; }));
    }
    int32_t countBehaving() const
    {
        return static_cast<int32_t>(std::count_if(actors.begin(), actors.end(), [](const Actor* a) {
            return a->currentBehavior && a->currentBehavior->getType() != ActorBehavior::Sleep;
        }));
    }
    int32_t countMoved() const
    {
        return static_cast<int32_t>(std::count_if(actors.begin(), actors.end(), [](const Actor* a) {
            WorldPosition home;
            a->getHomePosition(home);
            return !WorldPosition::equals(home, a->position);
        }));
    }

private:
    class Current
    {
    public:
        explicit Current(const MonsterLevel& level) : saved(g_game) { g_game = level.game.get(); }
        ~Current() { g_game = saved; }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        Game* saved;
    };

    void tickAll()
    {
        for (Actor* actor : actors)
            actor->update(Tick);
    }

    std::unique_ptr<Game> game = std::make_unique<Game>();
    std::vector<Actor*> actors; // the Game's
};

void sleepingActorsAgainstAwakeOnes(benchmark::State& state)
{
    bench_support::CreatureArena arena;
    MonsterLevel asleep(false);
    MonsterLevel awake(true);
    const int32_t players = MonsterLevel::PlayerColumns * MonsterLevel::PlayerRows;
    if (asleep.countPlaced() != MonsterLevel::Columns * MonsterLevel::Rows ||
        awake.countPlaced() != asleep.countPlaced() || asleep.countPlayers() != players ||
        awake.countPlayers() != players)
    {
        state.SkipWithError("a drone or a player was not placed");
        return;
    }
    bench::runPaired(state, [&] { asleep.tick(); }, [&] { awake.tick(); });
    state.counters["drones"] = asleep.countPlaced();
    state.counters["players"] = players;
    state.counters["asleep_near_player"] = asleep.countNearPlayer();
    state.counters["awake_near_player"] = awake.countNearPlayer();
    state.counters["asleep_active"] = asleep.countActive();
    state.counters["awake_active"] = awake.countActive();
    state.counters["awake_behaving"] = awake.countBehaving();
    state.counters["awake_moved"] = awake.countMoved();
}
BENCHMARK(sleepingActorsAgainstAwakeOnes)->Unit(benchmark::kMicrosecond);
} // namespace
