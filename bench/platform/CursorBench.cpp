// The hardware cursors as start-up builds them: each of the ten bundled cursor TGAs made into its
// 32 x 32 cursor image, kept, and the normal cursor, the one shown first, handed to the system as a
// colour cursor (the others are made the first time they are shown; a cursor made again frees the
// one before, as a restart of the video does), against decoding the same ten TGAs alone into RGBA
// rows, the least any use of the files does. With a second argument of 10 every image is handed to
// the system, as when each cursor has been shown once. Both sides start from the same bytes: with
// a first argument of 1 each side reads the files from disk first, as start-up does; with 0 from
// memory. The times are wall-clock times, and most of a system cursor's is the X server's making
// it (the pixmap, the picture and the cursor it builds from each image); "ours_cpu_ns" is the time
// this process itself spends (its thread's CPU time, the server's work and the waits for it left
// out), "ratio_cpu" that against the decoding. Needs a display (the benchmark script provides a
// virtual one).
#include "bench/core/PairedTiming.h"
#include "platform/host/HostVideo.h"
#include "platform/win/WinGraphicsSystem.h"

#include <benchmark/benchmark.h>

#include <array>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* cursorNames[] = {"normal", "attack", "loot",   "use",   "grabbed",
                                       "talk",   "busy",   "repair", "throw", "payingCrew"};
constexpr size_t cursorCount = std::size(cursorNames);

std::string readCursorFile(const char* name)
{
    std::ifstream file(std::string(TE_SOURCE_DIR) + "/Assets/Textures/Cursors/" + name + "Cursor.tga",
                       std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The cursor keeps every decoded pixel that has alpha, in its colour (blue, green, red), and
// nothing else.
bool cursorMatchesDecoding(const std::vector<uint8_t>& cursor, const std::vector<uint8_t>& decoded, int width,
                           int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* from = decoded.data() + 4 * static_cast<size_t>(y * width + x);
            const uint8_t* to = cursor.data() + 4 * static_cast<size_t>(y * WinGraphicsSystem::systemCursorSize + x);
            const bool shown = from[3] != 0;
            if (to[3] != (shown ? 255 : 0) || (shown && (to[0] != from[2] || to[1] != from[1] || to[2] != from[0])))
                return false;
        }
    return true;
}
}

static void BM_BuildHardwareCursors(benchmark::State& state)
{
    std::string error;
    if (!hostStartVideo(error))
    {
        state.SkipWithError(("no display: " + error).c_str());
        return;
    }
    std::array<std::string, cursorCount> files;
    for (size_t i = 0; i < cursorCount; ++i)
        files[i] = readCursorFile(cursorNames[i]);
    std::vector<uint8_t> image;
    std::vector<uint8_t> decoded;
    int width = 0;
    int height = 0;
    for (const std::string& file : files)
        if (!WinGraphicsSystem::buildHardwareCursor(file, image) ||
            !WinGraphicsSystem::decodeTgaRgba(file, WinGraphicsSystem::systemCursorSize, decoded, width, height) ||
            !cursorMatchesDecoding(image, decoded, width, height))
        {
            state.SkipWithError("a bundled cursor does not build");
            return;
        }
    std::array<HostCursor, cursorCount> cursors;
    std::array<std::vector<uint8_t>, cursorCount> images;
    const bool fromDisk = state.range(0) != 0;
    const size_t made = static_cast<size_t>(state.range(1));
    auto bytesOf = [&](size_t i) -> std::string {
        return fromDisk ? readCursorFile(cursorNames[i]) : files[i];
    };
    auto buildAll = [&] {
        for (size_t i = 0; i < cursorCount; ++i)
            WinGraphicsSystem::buildHardwareCursor(bytesOf(i), images[i]);
        for (size_t i = 0; i < made; ++i)
            cursors[i].create(images[i].data(), WinGraphicsSystem::systemCursorSize,
                              WinGraphicsSystem::systemCursorSize, 0, 0);
        benchmark::DoNotOptimize(cursors.data());
    };
    bench::runPaired(
        state, buildAll,
        [&] {
            for (size_t i = 0; i < cursorCount; ++i)
            {
                WinGraphicsSystem::decodeTgaRgba(bytesOf(i), WinGraphicsSystem::systemCursorSize, decoded, width,
                                                 height);
                benchmark::DoNotOptimize(decoded.data());
            }
        });
    const auto threadCpuNs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    };
    constexpr int cpuRuns = 500;
    const double start = threadCpuNs();
    for (int run = 0; run < cpuRuns; ++run)
        buildAll();
    const double oursCpu = (threadCpuNs() - start) / cpuRuns;
    state.counters["ours_cpu_ns"] = oursCpu;
    const double base = state.counters["base_ns"];
    state.counters["ratio_cpu"] = base > 0.0 ? oursCpu / base : 0.0;
    for (HostCursor& cursor : cursors)
        cursor.destroy();
}
BENCHMARK(BM_BuildHardwareCursors)
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, cursorCount})
    ->Args({1, cursorCount})
    ->Unit(benchmark::kMicrosecond);
