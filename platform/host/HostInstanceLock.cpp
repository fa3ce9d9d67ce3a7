/*
 * Takes an exclusive advisory lock on a file in a folder that it creates first, and turns a second
 * holder away at once instead of waiting. acquire gives up any earlier lock, opens the file and
 * keeps its descriptor, which release and the destructor hand back. defaultFolder only works out a
 * path and creates nothing.
 */
#include "platform/host/HostInstanceLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace
{
// mkdir -p; missing levels are private to the user, as the user folder holds saves and settings.
bool makeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    // Makes each level in turn, parents first: "/a/b" gives "/a", then "/a/b". Starting at 1 skips
    // the leading slash, which would otherwise yield an empty name.
    for (size_t at = 1; at <= folder.size(); ++at)
    {
        if (at != folder.size() && folder[at] != '/')
            continue;
        const std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}
}

HostInstanceLock::~HostInstanceLock()
{
    release();
}

HostInstanceLock::Claim HostInstanceLock::acquire(const std::string& folder, const std::string& name)
{
    release();
    if (!makeFolders(folder))
        return Claim::CannotWrite;
    const std::string path = folder + "/" + name;
    // The lock belongs to the open file, so a program started from here that inherited the
    // descriptor could keep it held after this process ended; O_CLOEXEC prevents that.
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return Claim::CannotWrite;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0)
    {
        close(descriptor);
        return Claim::HeldElsewhere;
    }
    m_descriptor = descriptor;
    return Claim::Taken;
}

void HostInstanceLock::release()
{
    if (m_descriptor < 0)
        return;
    flock(m_descriptor, LOCK_UN);
    close(m_descriptor);
    m_descriptor = -1;
}

std::string HostInstanceLock::defaultFolder()
{
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    std::string base;
    if (dataHome && dataHome[0] == '/')
        base = dataHome;
    else
    {
        const char* home = std::getenv("HOME");
        if (home && home[0] == '/')
            base = home;
        else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
            base = entry->pw_dir;
        if (base.empty())
            return {};
        base += "/.local/share";
    }
    return base + "/TolvEnvoy/User";
}
