// scripts/play.sh without a display starts the game under a virtual one; a Ctrl+C (SIGINT to the
// script's process group, as a terminal sends it) or a termination request reaches the game alone,
// and the script then exits with the game's own status, so that a caller can tell a clean quit
// from a failure. A stand-in named like the game takes the game's place (TE_GAME).
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace
{
// Ends with the status it is given once asked to terminate; writes "started" first.
const char* const standIn = "#!/bin/bash\n"
                            "trap 'exit $STAND_IN_STATUS' TERM\n"
                            "echo started > \"$STAND_IN_LOG\"\n"
                            "while :; do sleep 0.05; done\n";

// Runs the script with the stand-in, signals the script's process group once the stand-in runs,
// and returns the script's exit status (-1 when it did not end by exiting).
int playAndSignal(const testing_support::TempFolder& folder, int signal, int gameStatus)
{
    const std::string log = folder.path() + "/started";
    std::remove(log.c_str());
    const pid_t child = fork();
    if (child == 0)
    {
        setpgid(0, 0);
        unsetenv("DISPLAY");
        setenv("TE_GAME", (folder.path() + "/tolvenvoy").c_str(), 1);
        setenv("STAND_IN_LOG", log.c_str(), 1);
        setenv("STAND_IN_STATUS", std::to_string(gameStatus).c_str(), 1);
        const std::string script = std::string(TE_SOURCE_DIR) + "/scripts/play.sh";
        execl("/bin/bash", "bash", script.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 600 && !folder.exists("started"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(folder.exists("started")) << "the stand-in never started";
    kill(-child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}

TEST(PlayScriptTest, AnInterruptedRunExitsWithTheGamesStatus)
{
    testing_support::TempFolder folder("play");
    folder.write("tolvenvoy", standIn);
    chmod((folder.path() + "/tolvenvoy").c_str(), 0755);
    const struct
    {
        int signal;
        int gameStatus;
    } cases[] = {{SIGINT, 0}, {SIGTERM, 0}, {SIGINT, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(playAndSignal(folder, c.signal, c.gameStatus), c.gameStatus)
            << "signal " << c.signal << ", game status " << c.gameStatus;
}
