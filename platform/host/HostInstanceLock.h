// The host's claim that one copy of the program runs: an exclusive flock on a file in the user's
// folder, released when the object dies or the process ends (also by a crash). Main thread only.
#pragma once

#include <string>

class HostInstanceLock
{
public:
    HostInstanceLock() = default;
    ~HostInstanceLock();

    HostInstanceLock(const HostInstanceLock&) = delete;
    HostInstanceLock& operator=(const HostInstanceLock&) = delete;

    // What a claim found.
    enum class Claim
    {
        Taken,         // this object holds the lock now
        HeldElsewhere, // another holder has it (another copy of the program)
        CannotWrite    // the folder cannot be made or the lock file not created there
    };
    // Creates folder when missing and takes the lock on folder + "/" + name.
    Claim acquire(const std::string& folder, const std::string& name);
    void release();

    // $XDG_DATA_HOME/TolvEnvoy/User, or ~/.local/share/TolvEnvoy/User when XDG_DATA_HOME is unset or
    // not an absolute path; "" when neither it nor HOME is known.
    static std::string defaultFolder();

private:
    int m_descriptor = -1; // the locked file, or -1
};
