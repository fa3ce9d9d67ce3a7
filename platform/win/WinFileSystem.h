// The file system of this platform: sets the directory kinds up from the working folder and the
// per-user and system-wide data folders, and lists the disk through the host layer, matching
// names without regard to case. Made first among the systems and installed as g_fileSystem; the
// threads that may touch it are those of FileSystem.
#pragma once

#include "core/FileSystem.h"

class WinFileSystem : public FileSystem
{
public:
    // Where the directories come from; an empty text takes the machine's own folder (the working
    // folder, $XDG_DATA_HOME or ~/.local/share, "/usr/local/share"). Tests and tools point them
    // elsewhere.
    struct Folders
    {
        std::string base;
        std::string localData;
        std::string sharedData;
    };

    WinFileSystem() = default;
    explicit WinFileSystem(Folders folders) : folders_(std::move(folders)) {}
    ~WinFileSystem() override = default;

    void initDirectories(const std::string& baseName) override;

protected:
    std::string findOnDisk(const std::string& fullPath) const override;
    bool locateOnDisk(const std::string& fullPath, std::string& diskPath) const override;
    void listDiskFiles(const std::string& folder, const std::string& extension,
                       std::vector<std::string>& names) const override;
    void listDiskDirectories(const std::string& folder,
                             std::vector<std::string>& names) const override;

private:
    Folders folders_; // overrides of the machine's folders
};
