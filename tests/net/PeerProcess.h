// The network tests' second process: the peer program (tools/netpeer) started with arguments,
// ended by its id if the test stops before it has. Main thread only.
#pragma once

#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace net_testing
{
class PeerProcess
{
public:
    explicit PeerProcess(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all{TE_NET_PEER};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, TE_NET_PEER, nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
    }
    ~PeerProcess()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    bool started() const { return pid > 0; }
    // Ends the peer at once, as a crash or a pulled cable would: it says nothing more.
    void kill()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    // The peer's exit code once it has ended; -1 when it did not end normally.
    int wait()
    {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, 0);
        pid = -1;
        return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid = -1;
};
}
