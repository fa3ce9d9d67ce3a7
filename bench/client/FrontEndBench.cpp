// The saved captains' list as the front end builds it each time its menu asks ("getAvailableCharacters":
// every chars/*.chr read in summary form into throw-away client objects), for a user folder of 100
// saved captains timed beside the same list for a folder of 10. The list reads every file once, so
// the ratio should stay near 10; the goal is 11 at most (linear in the files).
#include "bench/core/PairedTiming.h"
#include "bench/model/BundledDatabase.h"
#include "client/game/FrontEnd.h"
#include "client/game/GameClient.h"
#include "client/objects/CharacterFile.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/ClientSystem.h"
#include "platform/win/WinFileSystem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace
{
// A per-user folder of its own holding count saved captains of mixed levels and modes.
struct SavedCaptains
{
    explicit SavedCaptains(int32_t count)
        : folder(std::filesystem::temp_directory_path() /
                 ("te_bench_frontend_" + std::to_string(getpid()) + "_" + std::to_string(count))),
          files(WinFileSystem::Folders{TE_SOURCE_DIR, folder.string(), "/nonexistent"})
    {
        files.initDirectories("Assets");
        FileSystem* saved = g_fileSystem;
        g_fileSystem = &files;
        for (int32_t i = 0; i < count; ++i)
        {
            PlayerClient player;
            player.setName(formatString("Captain%03d", i));
            player.maxHealth = 200;
            player.health = i % 7 == 0 ? 0 : 150;
            player.stats.set(CharacterStat::Class, i % 3);
            player.stats.set(CharacterStat::Level, 1 + i % 40);
            player.stats.set(CharacterStat::XpNeeded, 1000);
            player.stats.set(CharacterStat::SkillTree1, -1);
            player.stats.set(CharacterStat::SkillTree2, -1);
            player.stats.set(CharacterStat::Hull, -1);
            player.playerFlags.set(PlayerFlag::Hardcore, i % 2 == 0);
            player.playerFlags.set(PlayerFlag::Poverty, i % 5 == 0);
            BitStream stream;
            CharacterFile::write(stream, player, nullptr);
            if (!files.saveFileSafely(CharacterFile::fileName(player.getName()),
                                      std::string_view(reinterpret_cast<const char*>(stream.data()),
                                                       static_cast<size_t>(stream.size()))))
                throw std::runtime_error("a saved captain could not be written");
        }
        g_fileSystem = saved;
    }
    ~SavedCaptains() { std::filesystem::remove_all(folder); }

    size_t list(CommandSystem& commands)
    {
        g_fileSystem = &files;
        rows.clear();
        commands.fillList(rows, "getAvailableCharacters");
        return rows.size();
    }

    std::filesystem::path folder;
    WinFileSystem files;
    FrontEnd::List rows;
};

void CharacterList100Beside10Files(benchmark::State& state)
{
    bench_support::bundledDatabase();
    CommandSystem commands;
    UserVarSystem vars;
    GameClient game;
    ClientSystem client;
    g_commandSystem = &commands;
    g_userVarSystem = &vars;
    g_gameClient = &game;
    g_clientSystem = &client;
    GameClient::registerCommandSet();
    FileSystem* saved = g_fileSystem;
    SavedCaptains large(100);
    SavedCaptains small(10);
    // A user folder changed in the last two seconds is listed again at every name that misses
    // (the case-blind look-up cannot yet trust its index); a user opens the list long after the
    // last save, so the folders settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    if (large.list(commands) != 100 || small.list(commands) != 10)
        throw std::runtime_error("the lists do not hold every saved captain");
    size_t rows = 0;
    bench::runPaired(state, [&] { rows += large.list(commands); }, [&] { rows += small.list(commands); });
    benchmark::DoNotOptimize(rows);
    g_fileSystem = saved;
    g_gameClient = nullptr;
    g_clientSystem = nullptr;
    g_commandSystem = nullptr;
    g_userVarSystem = nullptr;
}
BENCHMARK(CharacterList100Beside10Files)->Unit(benchmark::kMillisecond);
}
