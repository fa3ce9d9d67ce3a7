#include "platform/host/HostFiles.h"

#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using testing_support::TempFolder;

namespace
{
TEST(HostFilesTest, ResolvesEveryPartWithoutCase)
{
    TempFolder root("host");
    root.write("Data/Sub Folder/File.TXT", "x");
    const std::string base = root.path();
    EXPECT_EQ(hostResolveNoCase(base + "/data/SUB FOLDER/file.txt"),
              base + "/Data/Sub Folder/File.TXT");
    // Parts that match nothing keep their spelling, below the folders that do match.
    EXPECT_EQ(hostResolveNoCase(base + "/DATA/new/Name.txt"), base + "/Data/new/Name.txt");
    EXPECT_EQ(hostResolveNoCase(base + "/Data/Sub Folder/File.TXT"),
              base + "/Data/Sub Folder/File.TXT");
    // A name added right after the folder was indexed is found at once.
    root.write("Data/Later.txt", "y");
    EXPECT_EQ(hostResolveNoCase(base + "/data/later.TXT"), base + "/Data/Later.txt");
}

// A miss is answered from where the last miss in the same folder stopped; every answer must still
// be the one a walk over every part gives, and a folder or file made after a miss must be found.
TEST(HostFilesTest, MissesMatchTheWalkAndSeeLaterChanges)
{
    TempFolder root("miss");
    root.write("Data/Sub/File.txt", "x");
    const std::string base = root.path();
    struct Case
    {
        std::string path;
        std::string real;
        bool found;
    };
    const Case cases[] = {
        {base + "/Data/Sub/absent.txt", base + "/Data/Sub/absent.txt", false},
        {base + "/data/sub/absent.txt", base + "/Data/Sub/absent.txt", false},
        {base + "/Data/Sub/file.TXT", base + "/Data/Sub/File.txt", true},
        {base + "/Data/Gone/Deeper/a.txt", base + "/Data/Gone/Deeper/a.txt", false},
        {base + "/Gone/Deeper/b.txt", base + "/Gone/Deeper/b.txt", false},
        {base + "//data///Sub/absent.txt", base + "/Data/Sub/absent.txt", false},
        {base + "/data/Sub/File.txt/", base + "/Data/Sub/File.txt", true},
        {base + "/Data/Sub/File.txt/below", base + "/Data/Sub/File.txt/below", false},
    };
    // Twice: the second round starts from what the first one's misses left behind.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
        {
            std::string real;
            EXPECT_EQ(hostLocateNoCase(c.path, real), c.found) << c.path << " round " << round;
            EXPECT_EQ(real, c.real) << c.path << " round " << round;
            EXPECT_EQ(hostResolveNoCase(c.path), c.real) << c.path << " round " << round;
        }
    // What was missing appears: a folder tree in a folder already missed in, a file beside one.
    root.write("Gone/deeper/B.txt", "y");
    root.write("Data/Sub/Absent.txt", "z");
    std::string real;
    EXPECT_TRUE(hostLocateNoCase(base + "/Gone/Deeper/b.txt", real));
    EXPECT_EQ(real, base + "/Gone/deeper/B.txt");
    EXPECT_TRUE(hostLocateNoCase(base + "/data/sub/absent.txt", real));
    EXPECT_EQ(real, base + "/Data/Sub/Absent.txt");
    // And goes again: the folder the last miss stopped at is itself gone.
    std::filesystem::remove_all(base + "/Gone");
    EXPECT_FALSE(hostLocateNoCase(base + "/Gone/Deeper/b.txt", real));
    EXPECT_EQ(real, base + "/Gone/Deeper/b.txt");
}

TEST(HostFilesTest, RelativePathsResolveFromTheWorkingFolder)
{
    TempFolder root("relative");
    root.write("Data/File.txt", "x");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(root.path());
    std::string real;
    EXPECT_TRUE(hostLocateNoCase("data/file.TXT", real));
    EXPECT_EQ(real, "Data/File.txt");
    EXPECT_FALSE(hostLocateNoCase("data/none/x.txt", real));
    EXPECT_EQ(real, "Data/none/x.txt");
    EXPECT_FALSE(hostLocateNoCase("data/none/y.txt", real));
    EXPECT_EQ(real, "Data/none/y.txt");
    std::filesystem::current_path(before);
}

TEST(HostFilesTest, ListingsAreSortedByName)
{
    TempFolder root("list");
    for (const char* name : {"b.txt", "A.txt", "a.txt", "Zeta/x", "c/y"})
        root.write(name, "x");
    const auto entries = hostListFolder(root.path());
    ASSERT_EQ(entries.size(), 5u);
    const char* const names[] = {"A.txt", "Zeta", "a.txt", "b.txt", "c"};
    const bool folders[] = {false, true, false, false, true};
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].isDirectory, folders[i]) << names[i];
    }
    EXPECT_TRUE(hostListFolder(root.path() + "/missing").empty());
}

TEST(HostFilesTest, LocalDataFolderFollowsDataHomeAndIsMade)
{
    TempFolder root("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (root.path() + "/deep/share").c_str(), 1);
    EXPECT_EQ(hostLocalDataFolder(), root.path() + "/deep/share");
    EXPECT_TRUE(hostIsFolder(root.path() + "/deep/share"));
    if (old)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(hostSharedDataFolder(), "/usr/local/share");
}
}
