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

// The real name in folder that matches name ignoring case, or "".
std::string findInFolder(const std::string& folder, const std::string& name)
{
    struct stat info{};
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::string();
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
    if (path.empty() || exists(path))
        return path;
    // Walk the parts from the start; after the first part that matches nothing the rest is kept
    // as given. "" stands for the root folder, "." for the working folder.
    const bool absolute = path[0] == '/';
    std::string resolved = absolute ? "" : ".";
    bool matching = true;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty())
            continue;
        const std::string exact = resolved + "/" + part;
        if (matching && !exists(exact))
        {
            const std::string real = findInFolder(resolved, part);
            if (real.empty())
                matching = false;
            else
                part = real;
        }
        resolved += "/" + part;
    }
    return absolute ? resolved : resolved.substr(2);
}

void hostForgetFolderIndex()
{
    std::lock_guard<std::mutex> guard(indexLock);
    folderIndexes.clear();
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
