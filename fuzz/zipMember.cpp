// Treats arbitrary bytes as a zip archive of the asset folder and reads every member it lists
// through the file system, whole and in small pieces.
#include "core/FileSystem.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "platform/win/WinFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The process id in the name keeps fuzzers running side by side from overwriting each other's
// archive. The folders are made on the first call only.
const std::string& gameFolder()
{
    static const std::string folder = [] {
        const std::string made = std::filesystem::temp_directory_path().string() +
                                 "/te_fuzz_zip_" + std::to_string(getpid());
        std::filesystem::create_directories(made + "/Game/Assets");
        return made;
    }();
    return folder;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string root = gameFolder();
    // Mode "wb" empties the file first, so no bytes of a longer earlier input remain. It is closed
    // before openArchives so that the buffered bytes are on disk.
    if (std::FILE* file = std::fopen((root + "/Game/Assets/pack.zip").c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    WinFileSystem::Folders folders{root + "/Game", root + "/Local", root + "/Shared"};
    // A new file system for each input, so no archive listing carries over from the one before.
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    g_fileSystem->openArchives();

    std::vector<std::string> names;
    g_fileSystem->listFiles("", "*", names, DirAssets, true, true, true, false);
    std::string bytes;
    char piece[7];
    for (const auto& name : names)
    {
        g_fileSystem->readWholeFile(name, DirAssets, bytes);
        if (FileHandle* handle = g_fileSystem->openFile(name, FileRead, false, DirAssets))
        {
            // Seven bytes at a time makes reads start and end in the middle of a member's data,
            // which the whole read above does not. The loop ends when readBytes returns zero.
            while (g_fileSystem->readBytes(handle, sizeof piece, piece))
            {
            }
            g_fileSystem->closeFile(handle);
        }
        g_fileSystem->getFileTime(name, DirAssets);
    }
    FileSystem::uninstall();
    setLogSink(nullptr);
    return 0;
}
