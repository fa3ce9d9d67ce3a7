// Folders of the host over POSIX: sorted folder listings, case-blind path resolution with a
// cached index of each folder (the data names files in any letter case), and the per-user and
// system-wide data folders. Free functions; any thread (the index cache has its own lock).
#pragma once

#include <string>
#include <vector>

struct HostFolderEntry
{
    std::string name;
    bool isDirectory = false;
};

// The entries of a folder except "." and "..", sorted by name (byte order); empty when the folder
// cannot be read.
std::vector<HostFolderEntry> hostListFolder(const std::string& path);

// The path of an existing file or folder whose parts match path ignoring ASCII case; parts that
// match nothing are kept as given (a file about to be made keeps its spelling, but lands in the
// existing folder of another case). An exact match is always preferred.
std::string hostResolveNoCase(const std::string& path);
// The same path in real; false when some part matched nothing, so that the path names nothing on
// disk (true does not promise that it still exists).
bool hostLocateNoCase(const std::string& path, std::string& real);

// Drops every cached folder index (tests that change folders behind our back).
void hostForgetFolderIndex();

// The per-user data folder: $XDG_DATA_HOME, or ~/.local/share, created when missing; empty when
// neither can be found.
std::string hostLocalDataFolder();

// The system-wide data folder, read only: "/usr/local/share". Never created by the game.
std::string hostSharedDataFolder();

bool hostIsFolder(const std::string& path);
