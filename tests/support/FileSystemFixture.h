// Test support for the file system and its users: a fresh folder tree that is removed afterwards,
// a file system installed over it (with a switch for the expansion), and a zip builder that packs
// a folder of text sources, so that no test depends on a binary it cannot remake.
#pragma once

#include "platform/win/WinFileSystem.h"

#include <string>
#include <vector>

namespace testing_support
{
// A file system whose expansion flag the test sets, and in which a thread may play the resource
// loader thread.
class TestFileSystem : public WinFileSystem
{
public:
    using WinFileSystem::WinFileSystem;
    bool expansionPresent() const override { return expansion; }
    bool isLoaderThread() const override { return actingAsLoader; }
    bool expansion = false;
    static inline thread_local bool actingAsLoader = false;
};

// A fresh folder under the temporary folder; removed with everything in it at destruction.
class TempFolder
{
public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // Writes a file below the folder, making its folders.
    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;

private:
    std::string path_;
};

// The names in the folder of the file at path that begin with the file's own name and a dot,
// sorted: what a replace of the file left beside it (its temporaries "<name>.<process>-<count>.tmp",
// an old "<name>.tmp", its "<name>.bak"). Empty when the replace cleaned up after itself.
std::vector<std::string> leftoversBeside(const std::string& path);

// Installs a TestFileSystem as g_fileSystem: base folder <root>/Game (assets in Game/Assets,
// expansion in Game/Expansions/Exp1/Assets), per-user data in <root>/Local, shared data in
// <root>/Shared. The caller uninstalls it (FileSystem::uninstall).
TestFileSystem& installTestFileSystem(const TempFolder& root);

// Packs every file below sourceFolder into a new zip at zipPath, members named by their path
// relative to sourceFolder, with an entry for every folder; files are deflated, or stored when
// deflate is false. False when anything fails.
bool buildZip(const std::string& zipPath, const std::string& sourceFolder, bool deflate = true);

// Copies tests/fixtures/files/Game into root/Game and packs tests/fixtures/files/pack into
// root/Game/Assets/pack.zip.
bool copyFileFixtures(const TempFolder& root);
}
