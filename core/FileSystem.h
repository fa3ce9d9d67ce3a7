// FileSystem is the one way the program reaches files: it opens, reads and writes files by
// directory kind, finds members of the asset zip archives as if they were loose files, lists
// folders, saves files safely through ".tmp" and ".bak" and counts what it did. The platform
// derives from it and supplies the directories and the disk listing; the one instance is global
// (g_fileSystem), made first and deleted last. The main thread and the resource loader thread may
// both open, read and close files; opening, reading and closing run under the file-system lock.
#pragma once

#include "core/ZipArchive.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitStream;
class CriticalSection;
struct ReplaceOptions;

// The number every operation takes to choose a directory.
enum DirectoryKind
{
    DirAssets = 0,          // read: expansion, per-user, shared writable, itself, then archives
    DirSharedAssets = 1,    // shared writable asset directory (kind 0 when unset)
    DirUserAssets = 2,      // per-user writable asset directory (kind 1 when unset)
    DirReadOnlyUser = 3,    // read-only user directory beside the program
    DirUser = 4,            // writable user directory: saves, log, configuration
    DirBase = 5,            // the program's base directory
    DirReserved6 = 6,       // nothing sets it
    DirReserved7 = 7,       // nothing sets it
    DirSharedUser = 8,      // shared user directory
    DirExpansionAssets = 9, // the expansion's asset directory
    DirKindCount = 10
};

enum FileMode
{
    FileRead = 0,
    FileWrite = 1,
    FileAppend = 2
};

// The steps of the safe replace, in their order; a test may stop a save before one of them.
enum class SafeSaveStep
{
    WriteTemporary, // the writer's temporary gets the bytes (stopped here, it holds half of them)
    SyncTemporary,  // the temporary and the folder reach the disk
    DropOldBackup,  // an older name.bak goes, while name itself is the good copy
    KeepBackup,     // name becomes name.bak
    Replace,        // the temporary becomes name
    DropBackup      // name.bak goes, once the folder holds the new name
};

// A file date in local time; month 0 to 11, year - 1900.
struct FileTime
{
    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
};

// One open file: a disk file or a zip member. Made by FileSystem::openFile, freed by closeFile.
struct FileHandle
{
    std::FILE* file = nullptr;          // the disk file, or null
    bool readOnly = false;              // opened for reading (nothing of it waits to be written)
    const ZipMember* member = nullptr;  // the archive member, or null
    unzFile reader = nullptr;           // the zip reader positioned on the member
    bool ownsReader = false;            // the reader was opened for this handle alone
    std::string path;                   // the relative path as given
    uint32_t memberCrc = 0;             // running CRC of the member bytes read so far
    uint32_t memberRead = 0;            // member bytes read so far
    bool damageReported = false;        // the member's damage has been logged once
};

class FileSystem
{
public:
    // Fills the "$$lang$$" token of a full path; the localisation installs it when it exists.
    using PathTranslator = std::string (*)(const std::string& path);

    virtual ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // Listings of a kind's folder: the expansion's first for kind 0, then the disk (sorted by
    // name, through the platform's disk part), then the archives (each name added once).
    void listDirectories(const std::string& path, std::vector<std::string>& out, int kind,
                         bool noExpansion);
    void listFiles(const std::string& subDir, const std::string& extension,
                   std::vector<std::string>& out, int kind, bool recursive, bool withPath,
                   bool makeRelative, bool noExpansion);
    // The platform sets the directories of kinds 0 to 5 and 8.
    virtual void initDirectories(const std::string& baseName) = 0;

    // Set-up and report.
    // Deletes the global file system if any, makes this one global (it owns it from now on), sets
    // the directories for baseName ("Assets" at start-up) and the expansion's directory.
    static void install(std::unique_ptr<FileSystem> fileSystem, const std::string& baseName);
    // Deletes the global file system; the last step of shutdown.
    static void uninstall();
    static void setPathTranslator(PathTranslator translator);
    void openArchives();
    void printDirectories() const;
    void printStatistics() const;
    std::string getDirectory(int kind) const;
    std::string fullPath(const std::string& name, int kind) const;
    // Whether the expansion's folder takes part in kind 0: the platform's expansion flag.
    virtual bool expansionPresent() const;
    // The number of handles not yet closed.
    int openFileCount() const { return static_cast<int>(openFiles_.size()); }

    // Opening and reading. openFile refuses paths that are absolute or hold a ".." segment.
    FileHandle* openFile(const std::string& path, int mode, bool text, int kind,
                         bool privateReader = false);
    bool closeFile(FileHandle* handle);
    int32_t fileSize(FileHandle* handle) const;
    // True only when all count bytes arrived (and, at a member's end, its CRC matched).
    bool readBytes(FileHandle* handle, int32_t count, void* buffer);
    // The whole file into out. False when it does not open, or on a short read, an inflate error
    // or a CRC error (out is then empty); an empty file gives true and an empty out.
    bool readWholeFile(const std::string& path, int kind, std::string& out);
    // A freshly opened file's bytes, one by one, onto a stream (writeChar). False on a short or
    // damaged read; the stream then gets nothing.
    bool readFileIntoStream(FileHandle* handle, BitStream& stream);
    // name of kind 4 read whole onto the stream; false when it does not open or reads short.
    bool loadFileToStream(const std::string& name, BitStream& stream);

    // Writing and file management (kind 4 unless a kind is given).
    bool writeString(FileHandle* handle, std::string_view text);
    bool writeBytes(std::string_view bytes, FileHandle* handle);
    bool writeTextFile(int kind, const std::string& name, std::string_view text);
    // Replaces name through a temporary of this writer's own (replaceDiskFile), keeping the old
    // file as name.bak until the new one is in place. The temporary reaches the disk before any
    // rename, and the last good copy (name, or name.bak when an earlier save was cut off between
    // the renames) is never deleted before the new one is in place. False when a step failed;
    // name or name.bak then holds the last copy.
    bool saveFileSafely(const std::string& name, std::string_view bytes);
    // The same for a file that may hold secrets: readable by its owner alone from its first byte.
    bool saveOwnerOnlyFileSafely(const std::string& name, std::string_view bytes);
    // The same safe replace inside the directory of any kind (the level editor saves area files
    // among the assets); false for an unsafe path or a kind without a directory.
    bool saveFileSafelyIn(int kind, const std::string& name, std::string_view bytes);
    // The whole file name of kind 4, or name.bak when name is missing (a save cut off between its
    // renames); fromBackup tells which. False when neither reads.
    bool readWholeFileOrBackup(const std::string& name, std::string& out, bool& fromBackup);
    // Tests stand in a kill: while set, a save asked to stop before a step returns false there
    // and does nothing more, as a process killed at that moment would.
    using SaveInterruption = bool (*)(SafeSaveStep step);
    void setSaveInterruption(SaveInterruption stop) { saveInterruption_ = stop; }
    bool deleteFile(const std::string& name);
    bool renameFile(const std::string& oldName, const std::string& newName);
    bool fileExists(int kind, const std::string& name);
    std::string findFreeFileName(const std::string& prefix, const std::string& extension);
    FileTime getFileTime(const std::string& name, int kind);
    bool isNewer(const std::string& a, const std::string& b, int kind);

    // Path helpers that belong to the file system's rules.
    static std::string prependDirectory(const std::string& dir, const std::string& path);
    // The one way a name from outside (player, character, world) becomes a file name.
    static std::string buildSafeFileName(const std::string& dir, const std::string& name,
                                         const std::string& extension);
    // True for a relative path without ".." segments: what openFile accepts.
    static bool isSafeRelativePath(std::string_view path);

    // Archive look-ups (kind-0 full paths).
    const ZipMember* findArchiveMember(const std::string& fullPath) const;
    void listArchiveFiles(const std::string& directory, const std::string& extension,
                          std::vector<std::string>& out, bool withPath) const;
    void listArchiveDirectories(const std::string& directory, std::vector<std::string>& out) const;

    // Statistics.
    int32_t bytesRead() const { return bytesRead_; }
    int32_t bytesWritten() const { return bytesWritten_.load(std::memory_order_relaxed); }
    int32_t filesOpened() const { return filesOpened_; }
    int32_t realFilesOpened() const { return realFilesOpened_; }
    int32_t virtualFilesOpened() const { return virtualFilesOpened_; }
    int archiveCount() const { return static_cast<int>(archives_.size()); }

protected:
    FileSystem();
    void setDirectory(int kind, const std::string& path);
    // The kind's own directory, without the fallback of kinds 1 and 2.
    const std::string& ownDirectory(int kind) const;
    // The path of an existing file or folder that matches fullPath ignoring case, or fullPath
    // itself; the platform supplies it, the base takes paths literally.
    virtual std::string findOnDisk(const std::string& fullPath) const;
    // findOnDisk's answer in diskPath; false when nothing on disk can match, so that a read need
    // not try to open it. The base cannot tell and answers true.
    virtual bool locateOnDisk(const std::string& fullPath, std::string& diskPath) const;
    // The disk part of the listings: file or folder names inside a folder, sorted by name.
    virtual void listDiskFiles(const std::string& folder, const std::string& extension,
                               std::vector<std::string>& names) const = 0;
    virtual void listDiskDirectories(const std::string& folder,
                                     std::vector<std::string>& names) const = 0;
    // True when the calling thread is the resource loader thread (asks the platform).
    virtual bool isLoaderThread() const;

private:
    // Holds lock_ for one public operation. Reports queued under it are logged when the outermost
    // hold ends, outside the lock: the log writes log.txt through this file system, so logging
    // while holding it could deadlock against a thread that holds the log's lock and writes.
    class ReportingHold
    {
    public:
        explicit ReportingHold(FileSystem& fileSystem);
        ~ReportingHold();
        ReportingHold(const ReportingHold&) = delete;
        ReportingHold& operator=(const ReportingHold&) = delete;

    private:
        FileSystem& fileSystem;
    };
    // Queues an error line for the end of the outermost hold; lock_ must be held.
    void reportLater(std::string text);

    FileHandle* openFileLocked(const std::string& path, int mode, bool text, int kind,
                               bool privateReader);
    bool readMember(FileHandle* handle, int32_t count, void* buffer);
    // The safe replace of name in the kind's directory, counted in the bytes written.
    bool replaceIn(int kind, const std::string& name, std::string_view bytes,
                   const ReplaceOptions& options);
    // The file's bytes in pieces, so that a member claiming a huge size costs only what it holds.
    bool readAll(FileHandle* handle, std::string& out);
    void addArchive(const std::string& path);

    std::array<std::string, DirKindCount> directories_; // indexed by kind
    std::string separator_ = "/";                       // between a directory and a name
    int32_t bytesRead_ = 0;          // bytes asked of readBytes and the whole-file reads
    // Bytes handed to the writes: log lines of the loader thread count here while the main thread
    // writes its own files, outside the file-system lock.
    std::atomic<int32_t> bytesWritten_{0};
    int32_t filesOpened_ = 0;        // calls of openFile, nested attempts included
    int32_t realFilesOpened_ = 0;    // disk files opened
    int32_t virtualFilesOpened_ = 0; // archive members opened
    std::vector<std::unique_ptr<FileHandle>> openFiles_; // handles not yet closed, in order
    std::vector<std::unique_ptr<ZipArchive>> archives_;  // in search order
    std::unique_ptr<CriticalSection> lock_; // guards opening, reading and closing
    int holdDepth_ = 0;                     // ReportingHolds in force on the holding thread
    std::vector<std::string> pendingReports_; // error lines waiting for the lock's release
    SaveInterruption saveInterruption_ = nullptr; // a test's stand-in kill of the safe replace
};

// The global file system; set by FileSystem::install.
extern FileSystem* g_fileSystem;

// Path helpers on texts; backslashes count as slashes where they say so.
std::string stripDirectory(const std::string& path);
std::string stripPrefix(const std::string& path, const std::string& prefix);
std::string ensureTrailingSlash(const std::string& path);
std::string directoryOf(const std::string& path);
int findExtensionStart(const std::string& path, int offset);
std::string stripExtension(const std::string& path);
std::string ensureExtension(const std::string& path, const std::string& extension);
std::string replaceExtension(const std::string& path, const std::string& extension);
bool hasExtension(const std::string& path, const std::string& extension);
std::string currentDirectory();
bool makeDirectory(const std::string& path, bool withParents);
bool toParentDirectory(std::string& path);
// A file by its literal path, without directories, archives or statistics.
bool readDiskFile(const std::string& path, std::string& out);
std::FILE* openDiskFile(const std::string& path, const char* mode);
// How replaceDiskFile treats its file. Caches that are rebuilt when bad need nothing more; saves
// and settings must survive a power cut.
struct ReplaceOptions
{
    bool durable = false;   // the new bytes and the folder's entries are synced to the disk
    bool ownerOnly = false; // the new file is readable by its owner alone
    FileSystem::SaveInterruption stop = nullptr; // a test's stand-in kill
};
// Replaces the file at path with bytes: a temporary of this writer's own first (path.<process
// id>-<count>.tmp), the old file kept as path.bak until the new one has taken its name, so that a
// kill at any moment leaves a whole file behind (the old, the new, or the old as path.bak), and
// two programs writing the same file at once each rename a whole file of their own into place.
// Temporaries of path that a killed writer left behind (its process has ended) go first, and so
// does the shared path.tmp of earlier versions; a live writer's never. False when a step failed;
// the old file then stays.
bool replaceDiskFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options = {});
bool getDiskFileTime(const std::string& path, FileTime& time);
bool isLaterTime(const FileTime& a, const FileTime& b);

// String lists of the listings and loaders.
bool addUniqueString(const std::string& text, std::vector<std::string>& list);
int indexOfString(const std::string& text, const std::vector<std::string>& list);
