/*
 * Turns the configured or machine folders into the base class's directory kinds and answers its
 * disk queries through the host layer. initDirectories builds the paths and registers them with
 * setDirectory; the lookups and listings work on the full path they are given and do not consult
 * folders_. Listings append bare names to the caller's vector and keep what it already holds.
 */
#include "platform/win/WinFileSystem.h"

#include "platform/host/HostFiles.h"

#include <algorithm>

namespace
{
std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// folder + "/" (left out when it already ends with one) + "TolvEnvoy" + "/" + leaf.
std::string gameFolder(const std::string& folder, const char* leaf)
{
    // The folder "/data" with the leaf "User" gives "/data/TolvEnvoy/User".
    return slashes(ensureTrailingSlash(folder) + "TolvEnvoy/" + leaf);
}

// "*." + extension, ignoring case; "*" matches every name.
bool matchesExtension(const std::string& name, const std::string& extension)
{
    if (extension == "*")
        return true;
    // The name needs room for the dot, or the unsigned subtraction below would wrap around.
    // "a.TGA" against "tga" gives dot = 5 - 3 - 1 = 1 and matches; ".tga" matches too, with dot =
    // 0.
    if (name.size() <= extension.size())
        return false;
    const size_t dot = name.size() - extension.size() - 1;
    if (name[dot] != '.')
        return false;
    // Folds ASCII letters only, whatever the locale; other bytes, such as those of UTF-8
    // sequences, must be equal.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < extension.size(); ++i)
        if (lower(name[dot + 1 + i]) != lower(extension[i]))
            return false;
    return true;
}
}

void WinFileSystem::initDirectories(const std::string& baseName)
{
    const std::string base = slashes(folders_.base.empty() ? currentDirectory() : folders_.base);
    setDirectory(DirBase, base);
    setDirectory(DirAssets, base + "/" + baseName);
    setDirectory(DirReadOnlyUser, base + "/User");

    const std::string local =
        folders_.localData.empty() ? hostLocalDataFolder() : folders_.localData;
    setDirectory(DirUser, gameFolder(local, "User"));
    setDirectory(DirUserAssets, gameFolder(local, "Assets"));

    // The system-wide folders are only read, and only when an administrator made them: a folder
    // every user could write must never override the game's assets.
    const std::string shared =
        folders_.sharedData.empty() ? hostSharedDataFolder() : folders_.sharedData;
    const std::string sharedUser = gameFolder(shared, "User");
    const std::string sharedAssets = gameFolder(shared, "Assets");
    // The check is made at this moment: a shared folder created later goes unnoticed here until
    // initDirectories runs again.
    setDirectory(DirSharedUser, hostIsFolder(sharedUser) ? sharedUser : std::string());
    setDirectory(DirSharedAssets, hostIsFolder(sharedAssets) ? sharedAssets : std::string());
}

std::string WinFileSystem::findOnDisk(const std::string& fullPath) const
{
    return hostResolveNoCase(fullPath);
}

bool WinFileSystem::locateOnDisk(const std::string& fullPath, std::string& diskPath) const
{
    return hostLocateNoCase(fullPath, diskPath);
}

void WinFileSystem::listDiskFiles(const std::string& folder, const std::string& extension,
                                  std::vector<std::string>& names) const
{
    // Names keep the order in which the host returns them; nothing is sorted here.
    for (const auto& entry : hostListFolder(folder))
        if (!entry.isDirectory && matchesExtension(entry.name, extension))
            names.push_back(entry.name);
}

void WinFileSystem::listDiskDirectories(const std::string& folder,
                                        std::vector<std::string>& names) const
{
    for (const auto& entry : hostListFolder(folder))
        if (entry.isDirectory)
            names.push_back(entry.name);
}
