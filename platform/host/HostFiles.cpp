#include "platform/host/HostFiles.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace
{
// What a folder held when it was last read; valid while the folder's change time stays the same.
// The change time is coarse (a few milliseconds), so an index read soon after a change may miss
// a name added in the same tick: such a "racy" index is read again before it reports a miss.
struct FolderIndex
{
    struct timespec changed{};
    time_t readAt = 0; // when the folder was read
    std::unordered_map<std::string, std::string> byLowerName; // lower-cased name -> real name
};
std::mutex indexLock;
std::unordered_map<std::string, FolderIndex> folderIndexes; // by the folder's real path

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool exists(const std::string& path)
{
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// For the folder of a path that was missed: how many of its leading parts existed as given. The
// next miss in the same folder starts there, with one look at that folder's index.
std::unordered_map<std::string, size_t> existingPartsOfMissedFolder;

// The real name in folder that matches name ignoring case, or "". isFolder (when given) tells
// whether folder itself is there.
std::string findInFolder(const std::string& folder, const std::string& name, bool* isFolder = nullptr)
{
    struct stat info{};
    if (isFolder)
        *isFolder = false;
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::string();
    if (isFolder)
        *isFolder = true;
    std::lock_guard<std::mutex> guard(indexLock);
    FolderIndex& index = folderIndexes[folder];
    auto read = [&] {
        index.byLowerName.clear();
        index.changed = info.st_mtim;
        index.readAt = std::time(nullptr);
        for (const auto& entry : hostListFolder(folder.empty() ? "/" : folder))
            index.byLowerName.emplace(lowerAscii(entry.name), entry.name);
    };
    if (index.changed.tv_sec != info.st_mtim.tv_sec ||
        index.changed.tv_nsec != info.st_mtim.tv_nsec || index.readAt == 0)
        read();
    const std::string lowered = lowerAscii(name);
    auto found = index.byLowerName.find(lowered);
    if (found == index.byLowerName.end() && index.readAt - index.changed.tv_sec < 2)
    {
        read();
        found = index.byLowerName.find(lowered);
    }
    return found == index.byLowerName.end() ? std::string() : found->second;
}
}

std::vector<HostFolderEntry> hostListFolder(const std::string& path)
{
    std::vector<HostFolderEntry> entries;
    DIR* folder = ::opendir(path.c_str());
    if (!folder)
        return entries;
    while (const dirent* entry = ::readdir(folder))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        HostFolderEntry item;
        item.name = name;
        if (entry->d_type == DT_DIR)
            item.isDirectory = true;
        else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            item.isDirectory = hostIsFolder(path + "/" + name);
        entries.push_back(std::move(item));
    }
    ::closedir(folder);
    std::sort(entries.begin(), entries.end(),
              [](const HostFolderEntry& a, const HostFolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::string hostResolveNoCase(const std::string& path)
{
    std::string real;
    hostLocateNoCase(path, real);
    return real;
}

bool hostLocateNoCase(const std::string& path, std::string& real)
{
    real = path;
    if (path.empty() || exists(path))
        return true;
    // The parts, empty ones (doubled or trailing slashes) left out.
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();)
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // "" stands for the root folder, "." for the working folder.
    const bool absolute = path[0] == '/';
    std::string resolved = absolute ? "" : ".";
    auto exactPrefix = [&](size_t count) {
        std::string prefix = resolved;
        for (size_t i = 0; i < count; ++i)
            prefix += "/" + parts[i];
        return prefix;
    };
    // Most misses repeat one of a few shapes: a file absent from a folder that exists, or a whole
    // folder tree absent (the user's own assets before anything is written there). When the last
    // miss in this folder ended at a folder that still has no entry of the next part's name in any
    // case, nothing below that folder exists, and the walk below would match nothing either.
    const std::string folderKey = exactPrefix(parts.empty() ? 0 : parts.size() - 1);
    size_t hint = parts.size();
    {
        std::lock_guard<std::mutex> guard(indexLock);
        const auto found = existingPartsOfMissedFolder.find(folderKey);
        if (found != existingPartsOfMissedFolder.end())
            hint = found->second;
    }
    if (hint < parts.size())
    {
        const std::string folder = exactPrefix(hint);
        bool isFolder = false;
        if (findInFolder(folder, parts[hint], &isFolder).empty() && isFolder)
        {
            resolved = folder;
            for (size_t i = hint; i < parts.size(); ++i)
                resolved += "/" + parts[i];
            real = absolute ? resolved : resolved.substr(2);
            return false;
        }
    }
    // A path exists only when the folders above it do, so the parts that exist as given are a run
    // from the start; its end is found by halving rather than by a look at every part.
    size_t exactCount = 0;                  // this many leading parts are known to exist as given
    size_t missingCount = parts.size() + 1; // and this many are known not to
    while (missingCount - exactCount > 1)
    {
        const size_t middle = exactCount + (missingCount - exactCount) / 2;
        if (exists(exactPrefix(middle)))
            exactCount = middle;
        else
            missingCount = middle;
    }
    if (exactCount < parts.size())
    {
        std::lock_guard<std::mutex> guard(indexLock);
        existingPartsOfMissedFolder[folderKey] = exactCount;
    }
    resolved = exactPrefix(exactCount);
    // The rest is walked part by part; after the first part that matches nothing it is kept as
    // given.
    bool matching = true;
    for (size_t i = exactCount; i < parts.size(); ++i)
    {
        std::string part = parts[i];
        if (matching && (i == exactCount || !exists(resolved + "/" + part)))
        {
            const std::string found = findInFolder(resolved, part);
            if (found.empty())
                matching = false;
            else
                part = found;
        }
        resolved += "/" + part;
    }
    real = absolute ? resolved : resolved.substr(2);
    return matching;
}

void hostForgetFolderIndex()
{
    std::lock_guard<std::mutex> guard(indexLock);
    folderIndexes.clear();
    existingPartsOfMissedFolder.clear();
}

std::string hostLocalDataFolder()
{
    std::string folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        folder = data;
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || !home[0])
            if (const passwd* user = ::getpwuid(::getuid()))
                home = user->pw_dir;
        if (!home || !home[0])
            return std::string();
        folder = std::string(home) + "/.local/share";
    }
    // Made with its parents, readable by the user alone when new.
    std::string partial;
    size_t start = 1;
    while (start <= folder.size())
    {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        partial = folder.substr(0, end);
        if (!partial.empty() && !hostIsFolder(partial))
            ::mkdir(partial.c_str(), 0700);
        start = end + 1;
    }
    return folder;
}

std::string hostSharedDataFolder()
{
    return "/usr/local/share";
}

bool hostIsFolder(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
