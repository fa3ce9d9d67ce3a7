#include "tests/support/FileSystemFixture.h"

#include "tests/support/TestPaths.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testing_support
{
namespace
{
// Every temporary folder of a test program lives under one root folder, removed when the program
// ends. Death tests end their child process without destructors: a forked child keeps the root
// it inherited, and a child started again by GoogleTest finds it through the environment; either
// way the parent, which owns the root, removes what the child left.
class TemporaryRoot
{
public:
    TemporaryRoot()
    {
        if (const char* inherited = std::getenv(variable))
        {
            path = inherited;
            return;
        }
        owner = getpid();
        path = (fs::temp_directory_path() / ("te_tests_" + std::to_string(owner))).string();
        setenv(variable, path.c_str(), 1);
    }
    ~TemporaryRoot()
    {
        if (owner != getpid())
            return;
        std::error_code error;
        fs::remove_all(path, error);
    }

    std::string path;

private:
    static constexpr const char* variable = "TE_TEST_TEMP_ROOT";
    pid_t owner = 0; // the process that made the root; 0 when it was inherited
};

// Made while the program starts, before any test can fork a child.
TemporaryRoot temporaryRoot;
}

TempFolder::TempFolder(const std::string& tag)
{
    static int counter = 0;
    // The process id keeps a death test's child clear of its parent's folders.
    const fs::path folder = fs::path(temporaryRoot.path) /
                            ("files_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" + tag);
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

std::vector<std::string> leftoversBeside(const std::string& path)
{
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".";
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(file.parent_path(), error))
    {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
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
