#include "platform/host/HostFiles.h"

#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
