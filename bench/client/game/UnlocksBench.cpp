// The frame's unlock slice (six of 50 unlocks, each asking the global statistics for a best record,
// a total or a flag match) over a store of 1,000 records timed beside the same slice over 100
// records: every query walks the records once, so the ratio should stay near 10; the goal is 11 at
// most (linear in the store). None of the unlocks is earned, so every frame does the same work.
// Then the HTML page of a fully equipped character (a full hold, every equipment place filled),
// timed on its own.
#include "bench/client/FullHold.h"
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/game/CharacterExport.h"
#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"
#include "core/StringUtil.h"
#include "net/ClientSystem.h"

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

namespace
{
// 50 unlocks of the four global query kinds, none within reach of the stores below.
void addUnlocks(Database& database)
{
    static bool added = false;
    if (added)
        return;
    added = true;
    std::string text;
    const char* const kinds[] = {
        "StatName Level\nStatNormal 1\nStatValue 1000000\nStatCompareFunction >=",
        "StatName Kills\nStatTotal 1\nStatValue 2000000000\nStatCompareFunction >=",
        "StatName EquipmentWorth\nStatOther 1\nStatValue 2000000000\nStatCompareFunction >=\nCheckFlag 3",
        "CheckFlag 82\nCheckFlag 81",
        "StatName TimePlayedMilliSeconds\nStatValue 2000000000\nStatCompareFunction >=",
    };
    for (int32_t i = 0; i < 50; ++i)
        text += formatString("BenchUnlock%02d\n{\n\tType Unlock\n\tUnlockName \"Bench%02d\"\n%s\n}\n", i, i,
                             kinds[i % 5]);
    database.loadSubDatabaseText("benchUnlocks.gdb", text, -1, DatabaseEntryType::None, -1);
}

// A store of count characters with mixed levels, kills and flags (flag 82 never set).
void fill(GlobalStatistics& store, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        StatisticsRecord& record = store.findOrAddRecord(formatString("Captain%04d", i), "Rim");
        record.stats.set(CharacterStat::Level, 1 + i % 40);
        record.stats.set(CharacterStat::Xp, i * 37 % 1000);
        record.funStats.set(CharacterFunStat::Kills, i % 500);
        record.funStats.set(CharacterFunStat::TimePlayedDays, i % 3);
        record.funStats.set(CharacterFunStat::TimePlayedMilliSeconds, i * 1000);
        record.otherStats.set(StatOtherIndex::EquipmentWorth, i * 100);
        record.playerFlags.assign(PlayerFlag::Count, false);
        record.playerFlags[3] = i % 2 == 0;
        record.playerFlags[81] = i % 3 == 0;
    }
}

void UnlockSlice1000Beside100Records(benchmark::State& state)
{
    auto& bundled = bench_support::bundledDatabase();
    addUnlocks(bundled.database);
    GameClient game;
    GameClient* savedGame = g_gameClient;
    GlobalStatistics* savedStore = g_globalStatistics;
    g_gameClient = &game;
    game.createUnlocks();
    // Only the bench's own: the bundled achievements are within reach of these stores.
    std::erase_if(game.unlocks, [](const auto& unlock) { return unlock->unlockName.rfind("Bench", 0) != 0; });
    if (game.unlocks.size() != 50)
        throw std::runtime_error("the bench unlocks are missing");
    GlobalStatistics large;
    GlobalStatistics small;
    fill(large, 1000);
    fill(small, 100);
    const auto slice = [&game](GlobalStatistics& store) {
        g_globalStatistics = &store;
        game.checkUnlocks(false);
    };
    bench::runPaired(state, [&] { slice(large); }, [&] { slice(small); });
    if (!large.unlockNames.empty() || !small.unlockNames.empty())
        throw std::runtime_error("an unlock was earned; the frames differ");
    g_globalStatistics = savedStore;
    g_gameClient = savedGame;
}
BENCHMARK(UnlockSlice1000Beside100Records)->Unit(benchmark::kMicrosecond);

void CharacterHtmlFullyEquipped(benchmark::State& state)
{
    auto& bundled = bench_support::bundledDatabase();
    (void)bundled;
    GameClient game;
    ClientSystem client;
    PlayerClient player;
    GameClient* savedGame = g_gameClient;
    ClientSystem* savedClient = g_clientSystem;
    g_gameClient = &game;
    g_clientSystem = &client;
    player.setName("Ann");
    player.entityNumber = 7;
    player.stats.set(CharacterStat::Class, 0);
    player.stats.set(CharacterStat::Money, 1234567);
    bench_support::fillHold(player);
    auto mirror = std::make_unique<EntityClient>();
    mirror->entityNumber = 7;
    game.entities[7] = std::move(mirror);
    client.localPlayer = &player;
    std::string page;
    CharacterExport::writeCharacterHtml(page, true);
    if (page.find("$$Equipment$$") == std::string::npos)
        throw std::runtime_error("the character page is empty");
    size_t bytes = 0;
    for (auto _ : state)
    {
        page.clear();
        CharacterExport::writeCharacterHtml(page, true);
        bytes += page.size();
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["page_bytes"] = static_cast<double>(page.size());
    client.localPlayer = nullptr;
    g_clientSystem = savedClient;
    g_gameClient = savedGame;
}
BENCHMARK(CharacterHtmlFullyEquipped)->Unit(benchmark::kMicrosecond);
}
