#include "core/FileSystem.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

using testing_support::TempFolder;
using testing_support::TestFileSystem;

namespace
{
std::vector<std::string> fileSystemLogged;

void fileSystemCaptureLog(int, const char* text)
{
    fileSystemLogged.push_back(text);
}

class FileSystemTest : public ::testing::Test
{
protected:
    FileSystemTest() : root("fs"), files(testing_support::installTestFileSystem(root)) {}
    ~FileSystemTest() override
    {
        FileSystem::uninstall();
        setLogSink(nullptr);
    }

    std::string userPath(const std::string& name) const { return "Local/TolvEnvoy/User/" + name; }
    std::string readAll(const std::string& path, int kind)
    {
        std::string bytes;
        EXPECT_TRUE(files.readWholeFile(path, kind, bytes)) << path;
        return bytes;
    }

    TempFolder root;
    TestFileSystem& files;
};

TEST_F(FileSystemTest, DirectoriesFollowTheFolders)
{
    const std::string base = root.path() + "/Game";
    EXPECT_EQ(files.getDirectory(DirBase), base);
    EXPECT_EQ(files.getDirectory(DirAssets), base + "/Assets");
    EXPECT_EQ(files.getDirectory(DirReadOnlyUser), base + "/User");
    EXPECT_EQ(files.getDirectory(DirUser), root.path() + "/Local/TolvEnvoy/User");
    EXPECT_EQ(files.getDirectory(DirUserAssets), root.path() + "/Local/TolvEnvoy/Assets");
    EXPECT_EQ(files.getDirectory(DirExpansionAssets), base + "/Expansions/Exp1/Assets");
    EXPECT_EQ(files.getDirectory(42), files.getDirectory(DirUser));
    // No shared folder exists, so the shared kinds stay unset and kind 1 falls back to kind 0.
    EXPECT_EQ(files.getDirectory(DirSharedUser), "");
    EXPECT_EQ(files.getDirectory(DirSharedAssets), base + "/Assets");
}

TEST_F(FileSystemTest, SharedFolderIsUsedOnlyWhenItExists)
{
    TempFolder other("shared");
    other.write("Shared/TolvEnvoy/Assets/readme.txt", "x");
    WinFileSystem::Folders folders{other.path() + "/Game", other.path() + "/Local",
                                   other.path() + "/Shared"};
    TestFileSystem fileSystem(folders);
    fileSystem.initDirectories("Assets");
    EXPECT_EQ(fileSystem.getDirectory(DirSharedAssets), other.path() + "/Shared/TolvEnvoy/Assets");
    EXPECT_EQ(fileSystem.getDirectory(DirSharedUser), "");
    EXPECT_FALSE(std::filesystem::exists(other.path() + "/Shared/TolvEnvoy/User"));
}

// A write into folders that do not exist makes them; the bytes read back whole.
TEST_F(FileSystemTest, WriteMakesFoldersAndReadsBack)
{
    EXPECT_TRUE(files.writeTextFile(DirUser, "Saves/World/deep.txt", "hello\nworld"));
    EXPECT_EQ(root.read(userPath("Saves/World/deep.txt")), "hello\nworld");
    EXPECT_EQ(readAll("Saves/World/deep.txt", DirUser), "hello\nworld");
    EXPECT_EQ(files.bytesWritten(), 11);
    EXPECT_EQ(files.bytesRead(), 11);
    EXPECT_EQ(files.openFileCount(), 0);

    std::string empty;
    root.write(userPath("empty.txt"), "");
    EXPECT_TRUE(files.readWholeFile("empty.txt", DirUser, empty));
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(files.readWholeFile("missing.txt", DirUser, empty));
}

// The data names files in any case: reads find them, writes replace the file already there.
TEST_F(FileSystemTest, NamesMatchWithoutCase)
{
    root.write(userPath("Saves/Game.sav"), "old");
    EXPECT_EQ(readAll("SAVES/game.SAV", DirUser), "old");
    ASSERT_TRUE(files.writeTextFile(DirUser, "saves/GAME.sav", "new"));
    EXPECT_EQ(root.read(userPath("Saves/Game.sav")), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.path() + "/" +
                                                                userPath("Saves")),
                            std::filesystem::directory_iterator()),
              1);
    // A file made after the folder was indexed is found as well.
    root.write(userPath("Saves/Later.sav"), "later");
    EXPECT_EQ(readAll("saves/later.sav", DirUser), "later");
}

TEST_F(FileSystemTest, RefusesPathsThatLeaveTheirDirectory)
{
    root.write("Local/TolvEnvoy/secret.txt", "secret");
    root.write(userPath("ok.txt"), "ok");
    const char* const refused[] = {"../secret.txt", "a/../../secret.txt", "..\\secret.txt",
                                   "/etc/passwd", "\\etc\\passwd", "C:/x.txt", "", "..", "a/.."};
    for (const char* path : refused)
    {
        EXPECT_FALSE(FileSystem::isSafeRelativePath(path)) << path;
        EXPECT_EQ(files.openFile(path, FileRead, false, DirUser), nullptr) << path;
        EXPECT_EQ(files.openFile(path, FileWrite, false, DirUser), nullptr) << path;
    }
    EXPECT_FALSE(files.saveFileSafely("../escape.txt", "x"));
    EXPECT_FALSE(root.exists("Local/TolvEnvoy/escape.txt"));
    for (const char* path : {"ok.txt", "a..b/c.txt", "..hidden", "dir/.../x"})
        EXPECT_TRUE(FileSystem::isSafeRelativePath(path)) << path;
}

namespace
{
std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Writes past a few bytes fail while it lives, as on a full disk (root writes to any folder, so a
// folder without write rights would not stop it).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
}

TEST_F(FileSystemTest, SaveFileSafelyReplacesWholeFiles)
{
    EXPECT_TRUE(files.saveFileSafely("profile.dat", "first"));
    EXPECT_TRUE(files.saveFileSafely("profile.dat", "second version"));
    EXPECT_EQ(root.read(userPath("profile.dat")), "second version");
    const std::string folder = root.path() + "/" + userPath("");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"profile.dat"});

    // The temporary cannot be written whole: the old file stays, and nothing beside it.
    {
        const FileSizeLimit fullDisk(4);
        EXPECT_FALSE(files.saveFileSafely("profile.dat", "third"));
    }
    EXPECT_EQ(root.read(userPath("profile.dat")), "second version");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"profile.dat"});
}

// Files the game builds among the assets (texture caches, area files) replace the old one through
// a temporary too: a new folder is made, nothing but the file is left beside it, and a temporary
// that cannot be written whole keeps the old file.
TEST_F(FileSystemTest, ReplaceDiskFileKeepsTheOldFileUntilTheNewIsWhole)
{
    const std::string folder = root.path() + "/Game/Assets/Textures/New";
    const std::string path = folder + "/cache.rtx";
    EXPECT_TRUE(replaceDiskFile(path, "first"));
    EXPECT_TRUE(replaceDiskFile(path, "second"));
    EXPECT_EQ(root.read("Game/Assets/Textures/New/cache.rtx"), "second");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"cache.rtx"});
    {
        const FileSizeLimit fullDisk(4);
        EXPECT_FALSE(replaceDiskFile(path, "third"));
    }
    EXPECT_EQ(root.read("Game/Assets/Textures/New/cache.rtx"), "second");
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"cache.rtx"});

    EXPECT_TRUE(files.saveFileSafelyIn(DirAssets, "Levels/made.ara", "0\n"));
    EXPECT_EQ(root.read("Game/Assets/Levels/made.ara"), "0\n");
    EXPECT_FALSE(files.saveFileSafelyIn(DirAssets, "../made.ara", "0\n"));
}

namespace
{
// Two forked writers each replace path with their own copy, count times, while this process
// reads it. Returns what went wrong: a failed write, or a look that found neither copy whole.
// Forked writers share the count of writes they started with; only the process tells their
// temporaries apart. Both wait at the start until the other exists, so that their writes overlap.
void expectTwoWritersNeverTear(const std::string& path, const std::string (&copies)[2], int count,
                               bool (*write)(const std::string& path, const std::string& bytes))
{
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w)
    {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0)
        {
            ::close(start[1]);
            char go = 0;
            const bool started = ::read(start[0], &go, 1) == 0;
            int failed = started ? 0 : 1;
            for (int i = 0; i < count; ++i)
                failed += write(path, copies[w]) ? 0 : 1;
            ::_exit(std::min(failed, 100));
        }
    }
    ::close(start[0]);
    ::close(start[1]);
    int looks = 0;
    std::vector<size_t> tornSizes;
    int failures[2] = {-1, -1};
    for (int running = 2; running > 0;)
    {
        std::ifstream file(path, std::ios::binary);
        if (file)
        {
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ++looks;
            if (bytes != copies[0] && bytes != copies[1])
                tornSizes.push_back(bytes.size());
        }
        for (int w = 0; w < 2; ++w)
        {
            int status = 0;
            if (failures[w] < 0 && ::waitpid(writers[w], &status, WNOHANG) == writers[w])
            {
                failures[w] = WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
                --running;
            }
        }
    }
    EXPECT_EQ(failures[0], 0);
    EXPECT_EQ(failures[1], 0);
    EXPECT_GT(looks, 0);
    EXPECT_EQ(tornSizes, std::vector<size_t>());
    std::string last;
    ASSERT_TRUE(readDiskFile(path, last));
    EXPECT_TRUE(last == copies[0] || last == copies[1]) << last.size() << " bytes";
    EXPECT_EQ(filesIn(directoryOf(path)), std::vector<std::string>{stripDirectory(path)});
}
}

// Two programs started together from one folder build the same texture cache at once. Each
// writes a temporary of its own and renames a whole file into place: neither write fails, every
// look at the cache meanwhile finds one writer's whole bytes, and nothing else is left beside it.
TEST_F(FileSystemTest, TwoWritersOfOneCacheAtOnceNeverTearIt)
{
    const std::string path = root.path() + "/Game/Assets/Textures/shared.rtx";
    const std::string copies[2] = {std::string(1 << 16, 'a') + "end of a", std::string(1 << 16, 'b') + "end of b"};
    ASSERT_TRUE(replaceDiskFile(path, copies[0]));
    expectTwoWritersNeverTear(path, copies, 1000,
                              [](const std::string& file, const std::string& bytes) { return replaceDiskFile(file, bytes); });
}

// The host and the guest of one machine share their user folder and save user.cfg (and the like)
// at once: the same holds for the safe save of the user folder, which keeps its backup as well.
TEST_F(FileSystemTest, TwoGamesSavingOneUserFileAtOnceNeverTearIt)
{
    const std::string copies[2] = {std::string(1 << 15, 'h') + "host's settings", std::string(1 << 15, 'g') + "guest's"};
    ASSERT_TRUE(files.saveFileSafely("user.cfg", copies[0]));
    expectTwoWritersNeverTear(root.path() + "/" + userPath("user.cfg"), copies, 200,
                              [](const std::string&, const std::string& bytes) {
                                  return g_fileSystem->saveFileSafely("user.cfg", bytes);
                              });
}

namespace
{
SafeSaveStep stopStep = SafeSaveStep::WriteTemporary;
bool stopping = false;
bool stopSave(SafeSaveStep step)
{
    return stopping && step == stopStep;
}
}

// A save stopped before any of its steps, as a kill would stop it, leaves the last good copy for
// the next start; a further save stopped before its own file is in place still loses nothing.
TEST_F(FileSystemTest, SaveStoppedAtAnyStepKeepsTheLastGoodCopy)
{
    struct Case
    {
        SafeSaveStep step;
        const char* afterStop; // what the next start reads
        bool fromBackup;       // ... and whether from name.bak
    };
    const Case cases[] = {
        {SafeSaveStep::WriteTemporary, "good", false}, {SafeSaveStep::SyncTemporary, "good", false},
        {SafeSaveStep::DropOldBackup, "good", false},  {SafeSaveStep::KeepBackup, "good", false},
        {SafeSaveStep::Replace, "good", true},         {SafeSaveStep::DropBackup, "new", false},
    };
    files.setSaveInterruption(&stopSave);
    for (const Case& c : cases)
    {
        const int step = static_cast<int>(c.step);
        for (const char* leftover : {"user.cfg", "user.cfg.tmp", "user.cfg.bak"})
            std::remove((root.path() + "/" + userPath(leftover)).c_str());
        stopping = false;
        ASSERT_TRUE(files.saveFileSafely("user.cfg", "older"));
        ASSERT_TRUE(files.saveFileSafely("user.cfg", "good"));

        stopping = true;
        stopStep = c.step;
        EXPECT_EQ(files.saveFileSafely("user.cfg", "new"), c.step == SafeSaveStep::DropBackup) << step;
        std::string read;
        bool fromBackup = false;
        ASSERT_TRUE(files.readWholeFileOrBackup("user.cfg", read, fromBackup)) << step;
        EXPECT_EQ(read, c.afterStop) << step;
        EXPECT_EQ(fromBackup, c.fromBackup) << step;

        stopStep = SafeSaveStep::Replace;
        EXPECT_FALSE(files.saveFileSafely("user.cfg", "newer")) << step;
        ASSERT_TRUE(files.readWholeFileOrBackup("user.cfg", read, fromBackup)) << step;
        EXPECT_EQ(read, c.afterStop) << step << ": the last good copy went before the new one was in place";

        stopping = false;
        ASSERT_TRUE(files.saveFileSafely("user.cfg", "newest")) << step;
        ASSERT_TRUE(files.readWholeFileOrBackup("user.cfg", read, fromBackup)) << step;
        EXPECT_EQ(read, "newest") << step;
        EXPECT_FALSE(fromBackup) << step;
        // The temporaries of the stopped saves went with the next save.
        EXPECT_EQ(filesIn(root.path() + "/" + userPath("")), std::vector<std::string>{"user.cfg"}) << step;
    }
    files.setSaveInterruption(nullptr);
}

namespace
{
bool killedAtSync = false;
bool killBeforeSync(SafeSaveStep step)
{
    if (killedAtSync && step == SafeSaveStep::SyncTemporary)
        ::kill(::getpid(), SIGKILL);
    return false;
}

// A process that lives until its pipe closes: a writer that is still at work.
class LiveProcess
{
public:
    LiveProcess()
    {
        if (::pipe(pipe_) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0)
        {
            ::close(pipe_[1]);
            char byte = 0;
            while (::read(pipe_[0], &byte, 1) > 0)
            {
            }
            ::_exit(0);
        }
        ::close(pipe_[0]);
    }
    ~LiveProcess()
    {
        ::close(pipe_[1]);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    pid_t pid() const { return pid_; }

private:
    int pipe_[2] = {-1, -1};
    pid_t pid_ = -1;
};
}

// A game killed while it writes its new user.cfg leaves its temporary behind; the next save of
// user.cfg removes it, and the shared temporary of earlier versions, but never the temporary of a
// writer that is still alive, nor another file's.
TEST_F(FileSystemTest, AKilledWritersTemporaryGoesWithTheNextSave)
{
    ASSERT_TRUE(files.saveFileSafely("user.cfg", "old"));
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0)
    {
        killedAtSync = true;
        files.setSaveInterruption(&killBeforeSync);
        files.saveFileSafely("user.cfg", "never whole");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const std::string folder = root.path() + "/" + userPath("");
    const std::string left = "user.cfg." + std::to_string(killed) + "-";
    const std::vector<std::string> afterKill = filesIn(folder);
    ASSERT_EQ(afterKill.size(), 2u);
    EXPECT_EQ(afterKill[1].rfind(left, 0), 0u) << afterKill[1];
    EXPECT_EQ(root.read(userPath("user.cfg")), "old");

    const LiveProcess writing;
    ASSERT_GT(writing.pid(), 0);
    const std::string live = "user.cfg." + std::to_string(writing.pid()) + "-3.tmp";
    const std::string otherFiles = "user.cfg.old." + std::to_string(killed) + "-0.tmp";
    for (const std::string& name : {live, otherFiles, std::string("user.cfg.tmp"), std::string("user.cfg.x-1.tmp")})
        root.write(userPath(name), "x");
    ASSERT_TRUE(files.saveFileSafely("user.cfg", "new"));
    EXPECT_EQ(root.read(userPath("user.cfg")), "new");
    std::vector<std::string> expected = {"user.cfg", live, otherFiles, "user.cfg.x-1.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(folder), expected);
}

// Kind 0 reads the expansion, then the per-user assets, then the assets; other kinds only
// their own folder.
TEST_F(FileSystemTest, AssetReadsPreferTheOverridingFolders)
{
    root.write("Game/Assets/a.txt", "assets");
    root.write("Game/Assets/b.txt", "assets");
    root.write("Game/Assets/c.txt", "assets");
    root.write("Local/TolvEnvoy/Assets/b.txt", "user assets");
    root.write("Local/TolvEnvoy/Assets/a.txt", "user assets");
    root.write("Game/Expansions/Exp1/Assets/a.txt", "expansion");

    EXPECT_EQ(readAll("a.txt", DirAssets), "user assets");
    files.expansion = true;
    EXPECT_EQ(readAll("a.txt", DirAssets), "expansion");
    EXPECT_EQ(readAll("b.txt", DirAssets), "user assets");
    EXPECT_EQ(readAll("c.txt", DirAssets), "assets");
    std::string bytes;
    EXPECT_FALSE(files.readWholeFile("c.txt", DirUser, bytes));
    EXPECT_FALSE(files.readWholeFile("c.txt", DirReadOnlyUser, bytes));
}

// Reads of kind 0 miss in the expansion's and the user's folders (absent at first) on the way to the
// game's assets; a file that turns up there later must win from then on, its time and size with it.
TEST_F(FileSystemTest, AFileThatAppearsAfterAMissIsFound)
{
    root.write("Game/Assets/Textures/Stone/a.txt", "assets");
    files.expansion = true;
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(readAll("Textures/Stone/a.txt", DirAssets), "assets");
        EXPECT_FALSE(files.fileExists(DirAssets, "Textures/Stone/b.txt"));
        EXPECT_EQ(files.getFileTime("Textures/Stone/b.txt", DirAssets).year, 0);
    }
    root.write("Local/TolvEnvoy/Assets/textures/stone/A.txt", "user assets");
    EXPECT_EQ(readAll("Textures/Stone/a.txt", DirAssets), "user assets");
    root.write("Game/Expansions/Exp1/Assets/Textures/Stone/B.txt", "expansion!");
    EXPECT_TRUE(files.fileExists(DirAssets, "Textures/Stone/b.txt"));
    EXPECT_GE(files.getFileTime("textures/stone/b.txt", DirExpansionAssets).year, 120);
    EXPECT_EQ(readAll("Textures/Stone/b.txt", DirAssets), "expansion!");
}

// A stream being written is measured with what it still holds in its buffer; one being read by
// the file on disk.
TEST_F(FileSystemTest, SizesOfStreamsBeingWrittenAndRead)
{
    FileHandle* written = files.openFile("sized.txt", FileWrite, false, DirUser);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(files.writeString(written, "twelve bytes"));
    EXPECT_EQ(files.fileSize(written), 12);
    EXPECT_TRUE(files.closeFile(written));
    FileHandle* read = files.openFile("SIZED.txt", FileRead, false, DirUser);
    ASSERT_NE(read, nullptr);
    char first[4];
    EXPECT_TRUE(files.readBytes(read, 4, first));
    EXPECT_EQ(files.fileSize(read), 12);
    EXPECT_TRUE(files.closeFile(read));
}

TEST_F(FileSystemTest, FolderIsNoFile)
{
    std::filesystem::create_directories(root.path() + "/" + userPath("Saves"));
    EXPECT_FALSE(files.fileExists(DirUser, "Saves"));
    EXPECT_FALSE(files.fileExists(DirUser, "nothing.txt"));
    root.write(userPath("here.txt"), "x");
    EXPECT_TRUE(files.fileExists(DirUser, "HERE.txt"));
}

TEST_F(FileSystemTest, FindFreeFileNameFillsTheFirstGap)
{
    EXPECT_EQ(files.findFreeFileName("Screenshots/ss", "png"), "Screenshots/ss0000.png");
    for (const char* name : {"ss0000.png", "ss0001.png", "ss0003.png"})
        root.write(userPath(std::string("Screenshots/") + name), "x");
    EXPECT_EQ(files.findFreeFileName("Screenshots/ss", "png"), "Screenshots/ss0002.png");
}

TEST_F(FileSystemTest, DeleteRenameAndTimes)
{
    root.write(userPath("a.txt"), "a");
    EXPECT_TRUE(files.renameFile("a.txt", "b.txt"));
    EXPECT_FALSE(files.renameFile("a.txt", "c.txt"));
    EXPECT_TRUE(files.fileExists(DirUser, "b.txt"));
    EXPECT_TRUE(files.isNewer("b.txt", "missing.txt", DirUser));
    EXPECT_FALSE(files.isNewer("missing.txt", "b.txt", DirUser));
    EXPECT_FALSE(files.isNewer("b.txt", "b.txt", DirUser));
    const FileTime time = files.getFileTime("b.txt", DirUser);
    EXPECT_GE(time.year, 120);
    EXPECT_TRUE(files.deleteFile("B.TXT"));
    EXPECT_FALSE(files.deleteFile("b.txt"));
    const FileTime none = files.getFileTime("b.txt", DirUser);
    EXPECT_EQ(none.year, 0);
}

TEST_F(FileSystemTest, ListingsAreSortedAndPutTheExpansionFirst)
{
    for (const char* name : {"Database/zeta.gdb", "Database/Alpha.GDB", "Database/beta.gdb",
                             "Database/notes.txt", "Database/Sub/inner.gdb"})
        root.write(std::string("Game/Assets/") + name, "x");
    root.write("Game/Expansions/Exp1/Assets/Database/beta.gdb", "x");
    root.write("Game/Expansions/Exp1/Assets/Database/Sub/extra.gdb", "x");

    std::vector<std::string> names;
    files.listFiles("Database", "gdb", names, DirAssets, false, false, false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha.GDB", "beta.gdb", "zeta.gdb"}));

    files.expansion = true;
    names.clear();
    files.listFiles("Database", "gdb", names, DirAssets, false, false, false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"beta.gdb", "Alpha.GDB", "beta.gdb", "zeta.gdb"}));

    names.clear();
    files.listFiles("Database", "gdb", names, DirAssets, true, true, false, false);
    EXPECT_EQ(names, (std::vector<std::string>{"Database/beta.gdb", "Database/Sub/extra.gdb",
                                               "Database/Alpha.GDB", "Database/beta.gdb",
                                               "Database/zeta.gdb", "Database/Sub/inner.gdb"}));

    std::vector<std::string> folders;
    files.listDirectories("database", folders, DirAssets, false);
    EXPECT_EQ(folders, (std::vector<std::string>{"Sub"}));
}

TEST_F(FileSystemTest, StatisticsNameTheOpenFiles)
{
    std::vector<std::string> lines;
    fileSystemLogged.clear();
    setLogSink(fileSystemCaptureLog);
    files.printStatistics();
    EXPECT_NE(std::find(fileSystemLogged.begin(), fileSystemLogged.end(), "No files are open\n"), fileSystemLogged.end());

    root.write(userPath("open.txt"), "x");
    FileHandle* handle = files.openFile("open.txt", FileRead, true, DirUser);
    ASSERT_NE(handle, nullptr);
    fileSystemLogged.clear();
    files.printStatistics();
    EXPECT_NE(std::find(fileSystemLogged.begin(), fileSystemLogged.end(), "File open.txt still open\n"), fileSystemLogged.end());
    EXPECT_TRUE(files.closeFile(handle));
    EXPECT_FALSE(files.closeFile(nullptr));
}

TEST_F(FileSystemTest, FilesLoadOntoStreams)
{
    const std::string bytes("\x01\x00\xff save", 8);
    ASSERT_TRUE(files.saveFileSafely("Saves/slot.sav", bytes));
    BitStream stream;
    ASSERT_TRUE(files.loadFileToStream("saves/SLOT.sav", stream));
    ASSERT_EQ(stream.size(), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream.data()), 8), bytes);
    BitStream none;
    EXPECT_FALSE(files.loadFileToStream("Saves/missing.sav", none));
    EXPECT_TRUE(none.empty());
}

// "$$lang$$" in a path names the current language's folder once the localisation fills it.
TEST_F(FileSystemTest, PathsPassThroughTheTranslator)
{
    root.write("Game/Assets/Loc/English/layout.loc", "layout");
    FileSystem::setPathTranslator([](const std::string& path) {
        std::string result = path;
        const size_t at = result.find("$$lang$$");
        if (at != std::string::npos)
            result.replace(at, 8, "Loc/English");
        return result;
    });
    std::string text;
    const bool found = files.readWholeFile("$$lang$$/layout.loc", DirAssets, text);
    FileSystem::setPathTranslator(nullptr);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, "layout");
}

TEST(FilePathTest, Helpers)
{
    EXPECT_EQ(stripDirectory("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(stripPrefix("Assets\\Database\\x.gdb", "assets"), "Database/x.gdb");
    EXPECT_EQ(stripPrefix("Other/x.gdb", "Assets/"), "Other/x.gdb");
    EXPECT_EQ(FileSystem::prependDirectory("Assets", "assets\\x"), "assets/x");
    EXPECT_EQ(FileSystem::prependDirectory("Assets", "x"), "Assets/x");
    EXPECT_EQ(directoryOf("a\\b\\c"), "a/b");
    EXPECT_EQ(directoryOf("c"), "");
    EXPECT_EQ(findExtensionStart("dir.v2/file", 0), -1);
    EXPECT_EQ(findExtensionStart("dir.v2/file.tar.gz", 0), 11);
    EXPECT_EQ(findExtensionStart("file.tar.gz", 1), 5);
    EXPECT_EQ(stripExtension("a/b.c.d"), "a/b");
    EXPECT_EQ(ensureExtension("save.SAV", "sav"), "save.SAV");
    EXPECT_EQ(ensureExtension("save", "sav"), "save.sav");
    EXPECT_EQ(replaceExtension("x.tga", "dds"), "x.dds");
    EXPECT_TRUE(hasExtension("Model.GR2", "gr2"));
    EXPECT_FALSE(hasExtension("Model", "gr2"));
    EXPECT_EQ(FileSystem::buildSafeFileName("Saves", "a.\\b/c?d*e<f>g:h\"i|j", "sav"),
              "Saves/abcdefghij.sav");
    EXPECT_EQ(FileSystem::buildSafeFileName("Saves/", "../../etc", "sav"), "Saves/etc.sav");
    std::string path = "a/b//";
    EXPECT_TRUE(toParentDirectory(path));
    EXPECT_EQ(path, "a");
    EXPECT_FALSE(toParentDirectory(path));
    FileTime early, late;
    late.year = 1;
    EXPECT_TRUE(isLaterTime(early, late));
    EXPECT_FALSE(isLaterTime(late, early));
    std::vector<std::string> list;
    EXPECT_TRUE(addUniqueString("a", list));
    EXPECT_FALSE(addUniqueString("a", list));
    EXPECT_TRUE(addUniqueString("A", list));
    EXPECT_EQ(indexOfString("A", list), 1);
    EXPECT_EQ(indexOfString("b", list), -1);
}
}
