// How long the game takes to start and to stop, as a player sees it: from starting the process to
// "Done initializing" in log.txt on the bundled content, beside a program that does only the
// platform's part of that start (bench/startup-baseline: the same shared libraries, a window with
// the game's kind of GL context and the sound device; started the same way in the same iteration;
// "ratio" is the game's time over its), and from Ctrl+C (SIGINT) in the idle main menu to the end
// of the process. Each run of the benchmark uses a user folder of its own under /tmp, made by an
// unmeasured first start; the game opens its window on the display the benchmark runs on (a
// virtual one under scripts/bench.sh and bench/ratios.sh when there is none) and plays sound on
// OpenAL's null output. The user folder's user.cfg sets logfile to 2, so that log.txt is flushed at
// every line (otherwise lines after start-up wait in the file buffer and "Done initializing" could
// not be seen).
//
// What a stop holds, in order: the rest of the frame the signal finds running; one whole frame
// more, since the frame whose message pump takes the quit runs to its end, its drawing included;
// the shutdown (saves, the loader thread, sound and input, the systems' deletion, the window's
// closing); and the process's exit with the libraries' exit handlers. On a virtual display the
// drawing is the software renderer's: 350 ms after start-up the opening screen's world is drawn
// behind the menu, and with the renderer on one busy core a frame took 150 to 500 ms, so the two
// frames outweigh the rest (the shutdown some 30 to 40 ms, the exit 50 to 120 ms).
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include <chrono>

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Starts program in the source folder (where Assets/ and User/ lie) with the user folder under
// userHome and up to two arguments; standard output goes to outputFd, or nowhere when it is -1.
pid_t launch(const char* program, const char* argument, const char* option, const std::string& userHome,
             int outputFd)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    if (chdir(TE_SOURCE_DIR) != 0)
        _exit(127);
    setenv("XDG_DATA_HOME", userHome.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(outputFd >= 0 ? outputFd : nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    execl(program, program, argument, option, static_cast<char*>(nullptr));
    _exit(127);
}

bool logHolds(const std::filesystem::path& log, const char* line)
{
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    return text.str().find(line) != std::string::npos;
}

struct GameRun
{
    double startMs = 0.0; // process start to "Done initializing" (the baseline's "ready")
    double stopMs = 0.0;  // SIGINT to the end of the process
    bool ok = false;
};

// The baseline's time to its "ready" line, and from Ctrl+C after a while to its end.
GameRun runBaseline(const std::string& userHome)
{
    GameRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return run;
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(TE_STARTUP_BASELINE, TE_GAME_PROGRAM, "--until-interrupted", userHome, pipeFds[1]);
    close(pipeFds[1]);
    char buffer[64];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer); // returns once the line is written
    const Clock::time_point ready = Clock::now();
    close(pipeFds[0]);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const Clock::time_point interrupted = Clock::now();
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    run.stopMs = millisecondsBetween(interrupted, Clock::now());
    run.startMs = millisecondsBetween(start, ready);
    run.ok = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

GameRun runGame(const std::string& userHome)
{
    GameRun run;
    const std::filesystem::path log = std::filesystem::path(userHome) / "TolvEnvoy" / "User" / "log.txt";
    std::filesystem::remove(log);
    std::filesystem::create_directories(log.parent_path());
    // Written before the first start only: the game keeps the line when it rewrites the file, and
    // a start that finds a user.cfg of its own writes nothing (a first start writes it out).
    if (!std::filesystem::exists(log.parent_path() / "user.cfg"))
        std::ofstream(log.parent_path() / "user.cfg") << "logfile \"2\"\n";
    const Clock::time_point start = Clock::now();
    const pid_t pid = launch(TE_GAME_PROGRAM, nullptr, nullptr, userHome, -1);
    // The log is flushed line by line until start-up is done; look at it every 0.2 ms.
    const Clock::time_point giveUp = start + std::chrono::seconds(30);
    while (!logHolds(log, "Done initializing\n"))
    {
        if (Clock::now() > giveUp || waitpid(pid, nullptr, WNOHANG) == pid)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return run;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    run.startMs = millisecondsBetween(start, Clock::now());
    // A few idle frames of the main menu, then Ctrl+C.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    const Clock::time_point interrupted = Clock::now();
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    run.stopMs = millisecondsBetween(interrupted, Clock::now());
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void BM_StartAndStop(benchmark::State& state)
{
    // One folder per run of the benchmark, so that runs at the same time keep apart.
    const std::string userHome =
        (std::filesystem::temp_directory_path() / ("te_bench_startstop_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(userHome);
    // The first start makes the user folder and its user.cfg; the runs measured are ordinary starts.
    runGame(userHome);
    double game = 0.0;
    double baseline = 0.0;
    double stop = 0.0;
    double worstStop = 0.0;
    double baselineStop = 0.0;
    double baselineWorstStop = 0.0;
    for (auto _ : state)
    {
        const GameRun floor = runBaseline(userHome);
        const GameRun run = runGame(userHome);
        if (!run.ok || !floor.ok)
        {
            state.SkipWithError(run.ok ? "the baseline did not start and stop cleanly"
                                       : "the game did not start and stop cleanly");
            break;
        }
        baseline += floor.startMs;
        baselineStop += floor.stopMs;
        baselineWorstStop = std::max(baselineWorstStop, floor.stopMs);
        game += run.startMs;
        stop += run.stopMs;
        worstStop = std::max(worstStop, run.stopMs);
        state.SetIterationTime((run.startMs + run.stopMs) / 1000.0);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_ms"] = game / runs;
    state.counters["baseline_ms"] = baseline / runs;
    state.counters["ratio"] = baseline > 0.0 ? game / baseline : 0.0;
    state.counters["stop_ms"] = stop / runs;
    state.counters["worst_stop_ms"] = worstStop;
    // The platform's part of a stop alone (the baseline's), for telling the game's part apart.
    state.counters["baseline_stop_ms"] = baselineStop / runs;
    state.counters["baseline_worst_stop_ms"] = baselineWorstStop;
    std::filesystem::remove_all(userHome);
}
BENCHMARK(BM_StartAndStop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
}
