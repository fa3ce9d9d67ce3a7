#include "core/PrivateFile.h"

#include "core/FileSystem.h"
#include "core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool savePrivateFile(const std::string& name, std::string_view bytes)
{
    if (!g_fileSystem)
        return false;
    // A user who made the file read-only keeps it as it is: the replace would go around the mode.
    struct stat existing{};
    if (::stat(g_fileSystem->fullPath(name, DirUser).c_str(), &existing) == 0 && (existing.st_mode & S_IWUSR) == 0)
    {
        logPrint(LogWarning, "%s is read-only: not written\n", name.c_str());
        return false;
    }
    // The safe replace writes name.tmp and renames it into place; a file that exists keeps its
    // permissions when it is opened for writing, so making the temporary owner-only first means
    // the secret bytes are never readable by others, not even for a moment.
    const std::string temporary = g_fileSystem->fullPath(name + ".tmp", DirUser);
    makeDirectory(directoryOf(temporary), true);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool privateMode = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    if (!privateMode)
        return false;
    return g_fileSystem->saveFileSafely(name, bytes);
}
