#include "core/PrivateFile.h"

#include "core/FileSystem.h"
#include "core/Log.h"

#include <sys/stat.h>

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
    // The temporary the new bytes go to is made owner-only, so the secret bytes are never
    // readable by others, not even for a moment.
    return g_fileSystem->saveOwnerOnlyFileSafely(name, bytes);
}
