/*
 * Checks how zip archives in the asset folder take part in file access: lookup, shadowing,
 * listings, dates, reading from two threads and damage. The fixture copies a file tree into a
 * temporary folder, installs a test file system on it and opens the archives, after which tests
 * read through the installed file system. Tests that change an archive on disk uninstall that
 * system, rewrite the file, then install and open again, so the archive is indexed anew. The last
 * test indexes a ZipArchive directly, without a file system.
 */
#include "core/ZipArchive.h"

#include "core/FileSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using testing_support::TempFolder;
using testing_support::TestFileSystem;

namespace
{
class ArchiveTest : public ::testing::Test
{
protected:
    ArchiveTest() : root("zip")
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // copy is only recorded. The copy must come before openArchives, which looks for the
        // archives on disk.
        EXPECT_TRUE(testing_support::copyFileFixtures(root));
        files = &testing_support::installTestFileSystem(root);
        files->openArchives();
    }
    // The body runs before the members are destroyed, so the file system is gone before the
    // temporary folder is.
    ~ArchiveTest() override { FileSystem::uninstall(); }

    std::string read(const std::string& path, int kind = DirAssets)
    {
        std::string bytes;
        EXPECT_TRUE(files->readWholeFile(path, kind, bytes)) << path;
        return bytes;
    }

    // Flips one byte of the member text inside the zip file on disk and reopens the archives.
    void damageArchive(const std::string& text)
    {
        FileSystem::uninstall();
        std::string bytes = root.read("Game/Assets/pack.zip");
        // The text can only be found if the member was stored without compression, so callers must
        // build the archive that way first.
        const size_t at = bytes.find(text);
        ASSERT_NE(at, std::string::npos);
        // Changes one bit and no length: the "a" of "archive only" becomes "A". Sizes and offsets
        // in the zip stay valid, and only the checksum can reveal the change.
        bytes[at] ^= 0x20;
        root.write("Game/Assets/pack.zip", bytes);
        files = &testing_support::installTestFileSystem(root);
        files->openArchives();
    }

    TempFolder root;
    TestFileSystem* files = nullptr;
};

TEST_F(ArchiveTest, MembersReadLikeLooseFilesOfTheAssets)
{
    ASSERT_EQ(files->archiveCount(), 1);
    EXPECT_EQ(read("Textures/packed.txt"), "archive only\n");
    // Neither the folder nor the file name matches the member's case, so lookup must ignore it.
    EXPECT_EQ(read("textures/STONE/Granite.TXT"), "granite from the archive\n");
    EXPECT_EQ(files->virtualFilesOpened(), 2);
    // A loose file shadows the member of the same path; the expansion shadows both.
    EXPECT_EQ(read("Textures/shadowed.txt"), "loose copy\n");
    files->expansion = true;
    EXPECT_EQ(read("Textures/shadowed.txt"), "expansion copy\n");
    // Other kinds never look into archives.
    std::string bytes;
    EXPECT_FALSE(files->readWholeFile("Textures/packed.txt", DirUser, bytes));
    EXPECT_FALSE(files->readWholeFile("Textures/packed.txt", DirBase, bytes));
    // Whole-file reads must close their handle on success and on failure alike.
    EXPECT_EQ(files->openFileCount(), 0);
}

// Two members of one archive open at once on one thread do not move each other's reader.
TEST_F(ArchiveTest, InterleavedMembersKeepTheirOwnPlace)
{
    FileHandle* first = files->openFile("Textures/packed.txt", FileRead, false, DirAssets);
    FileHandle* second = files->openFile("Textures/Stone/granite.txt", FileRead, false, DirAssets);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(files->fileSize(first), 13);
    char a[8] = {}, b[8] = {}, c[6] = {};
    EXPECT_TRUE(files->readBytes(first, 7, a));
    EXPECT_TRUE(files->readBytes(second, 7, b));
    // The file is 13 bytes long. The first 7 were read before the other member was touched, so
    // these 6 must continue at the space and end exactly at the last byte.
    EXPECT_TRUE(files->readBytes(first, 6, c));
    EXPECT_EQ(std::string(a, 7), "archive");
    EXPECT_EQ(std::string(b, 7), "granite");
    EXPECT_EQ(std::string(c, 6), " only\n");
    EXPECT_FALSE(files->readBytes(first, 1, c)); // past the end
    EXPECT_TRUE(files->closeFile(first));
    EXPECT_TRUE(files->closeFile(second));

    // The last argument asks for a private reader, which the handle then owns. The handles in the
    // threaded test below share a kept one instead.
    FileHandle* own = files->openFile("Textures/packed.txt", FileRead, false, DirAssets, true);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->ownsReader);
    EXPECT_TRUE(files->closeFile(own));
}

// The main thread and the loader thread each read through their own kept reader, at once.
TEST_F(ArchiveTest, LoaderThreadReadsBesideTheMainThread)
{
    // Stays open and unread while both threads work. Its first bytes are checked at the end, so
    // any reader mix-up in between would show.
    FileHandle* main = files->openFile("Textures/packed.txt", FileRead, false, DirAssets);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->ownsReader);
    std::thread loader([&] {
        TestFileSystem::actingAsLoader = true;
        FileHandle* own = files->openFile("Textures/Stone/granite.txt", FileRead, false, DirAssets);
        // Inside the lambda this returns from the thread function only; the main thread still goes
        // on to the join.
        ASSERT_NE(own, nullptr);
        EXPECT_FALSE(own->ownsReader);
        // Neither handle owns its reader, yet they must differ, as one shared reader would let the
        // threads move each other's place.
        EXPECT_NE(own->reader, main->reader);
        files->closeFile(own);
        for (int i = 0; i < 200; ++i)
        {
            std::string bytes;
            EXPECT_TRUE(files->readWholeFile("Textures/Stone/granite.txt", DirAssets, bytes));
            EXPECT_EQ(bytes, "granite from the archive\n");
        }
    });
    for (int i = 0; i < 200; ++i)
    {
        std::string bytes;
        EXPECT_TRUE(files->readWholeFile("Database/packed.gdb", DirAssets, bytes));
        EXPECT_EQ(bytes.substr(0, 12), "Packed entry");
    }
    // The loader looks at main->reader, so the handle may be closed only after the join.
    loader.join();
    // One byte more than is read, left at zero, ends the string for the comparison.
    char text[13] = {};
    EXPECT_TRUE(files->readBytes(main, 12, text));
    EXPECT_STREQ(text, "archive only");
    EXPECT_TRUE(files->closeFile(main));
}

TEST_F(ArchiveTest, ListingsJoinTheDiskAndTheArchives)
{
    std::vector<std::string> names;
    files->listFiles("Textures", "txt", names, DirAssets, false, false, false, false);
    // Disk files come first, members after them. shadowed.txt exists in both places but is listed
    // once, since the plain names are equal.
    EXPECT_EQ(names, (std::vector<std::string>{"loose.txt", "shadowed.txt", "packed.txt"}));

    names.clear();
    files->listFiles("Textures", "txt", names, DirAssets, true, false, false, false);
    EXPECT_EQ(names,
              (std::vector<std::string>{"loose.txt", "shadowed.txt", "packed.txt", "granite.txt"}));

    // With paths: disk files relative to the kind's folder, members by their full path.
    const std::string assets = files->getDirectory(DirAssets);
    names.clear();
    files->listFiles("Textures", "txt", names, DirAssets, true, true, false, false);
    // With paths the two copies of shadowed.txt have different strings, one relative and one full,
    // so both appear.
    EXPECT_EQ(names, (std::vector<std::string>{"Textures/loose.txt", "Textures/shadowed.txt",
                                               assets + "/Textures/packed.txt",
                                               assets + "/Textures/shadowed.txt",
                                               assets + "/Textures/Stone/granite.txt"}));

    // Folders from the disk come without, folders from archives with a trailing "/".
    std::vector<std::string> folders;
    files->listDirectories("", folders, DirAssets, false);
    // The trailing "/" likewise makes "Textures" and "Textures/" two entries for the same folder.
    EXPECT_EQ(folders, (std::vector<std::string>{"Textures", "Database/", "Textures/"}));
}

TEST_F(ArchiveTest, MemberDateComesFromTheArchive)
{
    // This path exists in the archive alone, so no loose file can supply the date.
    const FileTime time = files->getFileTime("Textures/packed.txt", DirAssets);
    EXPECT_EQ(time.year, 124);
    EXPECT_EQ(time.month, 5);
    EXPECT_EQ(time.day, 15);
    EXPECT_EQ(time.hour, 12);
    EXPECT_EQ(time.minute, 30);
}

// Damage inside a member is a failed read, never a whole file.
TEST_F(ArchiveTest, StoredMemberWithBadCrcFails)
{
    FileSystem::uninstall();
    // The final false builds the archive without compression, which damageArchive needs to find
    // the text.
    ASSERT_TRUE(testing_support::buildZip(root.path() + "/Game/Assets/pack.zip",
                                          testing_support::fixtureDir() + "/files/pack", false));
    files = &testing_support::installTestFileSystem(root);
    files->openArchives();
    EXPECT_EQ(read("Textures/packed.txt"), "archive only\n");
    damageArchive("archive only");
    // Filled beforehand to prove that a failed read empties the buffer instead of leaving old or
    // partial content.
    std::string bytes = "left over";
    // Starts after the archives were reopened, so the one expected line comes from the read
    // itself.
    CapturedLog log;
    EXPECT_FALSE(files->readWholeFile("Textures/packed.txt", DirAssets, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(files->openFileCount(), 0);
    // One error line names the member and its archive.
    ASSERT_EQ(log.lines().size(), 1u) << log.text();
    EXPECT_EQ(log.lines()[0].level, LogError);
    EXPECT_EQ(log.lines()[0].text,
              "Zip member Textures/packed.txt of " + root.path() + "/Game/Assets/pack.zip is damaged\n");
}

TEST_F(ArchiveTest, DamagedOrForeignArchivesGiveNoMembers)
{
    FileSystem::uninstall();
    const std::string whole = root.read("Game/Assets/pack.zip");
    // A zip keeps its central directory at the end, so cutting off the second half removes the
    // list of members.
    root.write("Game/Assets/pack.zip", whole.substr(0, whole.size() / 2));
    root.write("Game/Assets/text.zip", "this is no zip at all");
    root.write("Game/Assets/empty.zip", "");
    files = &testing_support::installTestFileSystem(root);
    CapturedLog log;
    files->openArchives();
    // Unreadable archives still count as opened. They just offer no members, and loose files
    // beside them stay readable.
    EXPECT_EQ(files->archiveCount(), 3);
    // Each archive that cannot be read is named in one error line.
    const std::string folder = root.path() + "/Game/Assets/";
    ASSERT_EQ(log.lines().size(), 3u) << log.text();
    EXPECT_EQ(log.text(), "Zip archive " + folder + "empty.zip is damaged\nZip archive " + folder +
                              "pack.zip is damaged\nZip archive " + folder + "text.zip is damaged\n");
    for (const CapturedLog::Line& line : log.lines())
        EXPECT_EQ(line.level, LogError);
    std::string bytes;
    EXPECT_FALSE(files->readWholeFile("Textures/packed.txt", DirAssets, bytes));
    EXPECT_EQ(read("Textures/loose.txt"), "loose only\n");
}

TEST(ZipArchiveTest, IndexesMemberPathsUnderTheAssetFolder)
{
    TempFolder root("index");
    ASSERT_TRUE(testing_support::buildZip(root.path() + "/pack.zip",
                                          testing_support::fixtureDir() + "/files/pack"));
    ZipArchive archive(root.path() + "/pack.zip");
    // The folder given here is put in front of every member path; it need not be where the zip
    // lies.
    ASSERT_TRUE(archive.index("/game/Assets"));
    const ZipMember* member = archive.findMember("/GAME/assets/textures/stone/granite.txt");
    ASSERT_NE(member, nullptr);
    // Lookup ignores case, but the stored path keeps the spelling of the prefix and of the
    // archive.
    EXPECT_EQ(member->path, "/game/Assets/Textures/Stone/granite.txt");
    EXPECT_EQ(member->directory, "/game/Assets/Textures/Stone/");
    EXPECT_FALSE(member->isDirectory);
    const ZipMember* folder = archive.findMember("/game/Assets/Textures/Stone/");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(folder->isDirectory);
    // For a folder member the directory is its parent, not itself. Both forms end in "/", as does
    // the path used to find a folder.
    EXPECT_EQ(folder->directory, "/game/Assets/Textures/");
    EXPECT_EQ(archive.findMember("/game/Assets/Textures/none.txt"), nullptr);
}
}
