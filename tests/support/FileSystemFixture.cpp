#include "tests/support/FileSystemFixture.h"

#include "tests/support/TestPaths.h"

#include <minizip/zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support
{
TempFolder::TempFolder(const std::string& tag)
{
    static int counter = 0;
    const fs::path folder = fs::temp_directory_path() /
                            ("te_files_" + std::to_string(getpid()) + "_" +
                             std::to_string(counter++) + "_" + tag);
    fs::remove_all(folder);
    fs::create_directories(folder);
    path_ = folder.string();
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::remove_all(path_, error);
}

void TempFolder::write(const std::string& relative, const std::string& bytes) const
{
    const fs::path file = fs::path(path_) / relative;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

std::string TempFolder::read(const std::string& relative) const
{
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::exists(const std::string& relative) const
{
    return fs::exists(fs::path(path_) / relative);
}

TestFileSystem& installTestFileSystem(const TempFolder& root)
{
    WinFileSystem::Folders folders;
    folders.base = root.path() + "/Game";
    folders.localData = root.path() + "/Local";
    folders.sharedData = root.path() + "/Shared";
    fs::create_directories(folders.base + "/Assets");
    auto fileSystem = std::make_unique<TestFileSystem>(folders);
    TestFileSystem& result = *fileSystem;
    FileSystem::install(std::move(fileSystem), "Assets");
    return result;
}

bool buildZip(const std::string& zipPath, const std::string& sourceFolder, bool deflate)
{
    std::vector<fs::path> entries;
    for (const auto& entry : fs::recursive_directory_iterator(sourceFolder))
        entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());

    zipFile zip = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& entry : entries)
    {
        std::string name = fs::relative(entry, sourceFolder).generic_string();
        std::string bytes;
        const bool folder = fs::is_directory(entry);
        if (folder)
            name += "/";
        else
        {
            std::ifstream in(entry, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        zip_fileinfo info{};
        info.tmz_date = {0, 30, 12, 15, 5, 2024}; // 15 June 2024, 12:30:00
        ok = ok && zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       (folder || !deflate) ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        if (ok && !bytes.empty())
            ok = zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                 ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool copyFileFixtures(const TempFolder& root)
{
    const std::string source = fixtureDir() + "/files";
    std::error_code error;
    fs::copy(source + "/Game", root.path() + "/Game", fs::copy_options::recursive, error);
    return !error && buildZip(root.path() + "/Game/Assets/pack.zip", source + "/pack");
}
}
