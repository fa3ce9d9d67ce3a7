#include "core/FileSystem.h"

#include "core/BitStream.h"
#include "core/CriticalSection.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>

FileSystem* g_fileSystem = nullptr;

namespace
{
std::unique_ptr<FileSystem> installedFileSystem; // owns g_fileSystem
FileSystem::PathTranslator pathTranslator = nullptr;

// Members are read in pieces of this size, so that a member that claims a huge size costs memory
// only for the bytes it really holds.
constexpr int32_t readChunk = 1 << 16;

bool fileSystemStartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string slashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// dir + "/" + sub, or dir alone for an empty sub.
std::string joinPath(const std::string& dir, const std::string& sub)
{
    return sub.empty() ? dir : dir + "/" + sub;
}

// Makes the folder's entries (a new or renamed file) durable where the file system allows it.
void syncFolder(const std::string& folder)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// A folder opens for reading like a file; it is told by the open stream, without a second look
// up of its path.
bool isOpenDirectory(std::FILE* file)
{
    struct stat info{};
    return ::fstat(::fileno(file), &info) == 0 && S_ISDIR(info.st_mode);
}

// Lets go of a handle's disk file and zip reader; false when closing the disk file failed.
bool releaseStreams(FileHandle& handle)
{
    bool closed = true;
    if (handle.file)
        closed = std::fclose(handle.file) == 0;
    if (handle.member && handle.reader)
    {
        unzCloseCurrentFile(handle.reader);
        if (handle.ownsReader)
            unzClose(handle.reader);
        else
            handle.member->archive->releaseSharedReader(handle.reader);
    }
    return closed;
}
}

// ---------------------------------------------------------------------------------------------
// Construction and set-up

FileSystem::FileSystem() : lock_(CriticalSection::create())
{
}

FileSystem::~FileSystem()
{
    // Handles still open are listed by the statistics; their streams are released here so that
    // nothing outlives the file system.
    for (auto& handle : openFiles_)
        releaseStreams(*handle);
    openFiles_.clear();
    archives_.clear();
}

void FileSystem::install(std::unique_ptr<FileSystem> fileSystem, const std::string& baseName)
{
    uninstall();
    installedFileSystem = std::move(fileSystem);
    g_fileSystem = installedFileSystem.get();
    if (!g_fileSystem)
        return;
    g_fileSystem->initDirectories(baseName);
    g_fileSystem->setDirectory(DirExpansionAssets,
                               g_fileSystem->getDirectory(DirBase) + "/Expansions/Exp1/Assets");
}

void FileSystem::uninstall()
{
    g_fileSystem = nullptr;
    installedFileSystem.reset();
}

void FileSystem::setPathTranslator(PathTranslator translator)
{
    pathTranslator = translator;
}

void FileSystem::setDirectory(int kind, const std::string& path)
{
    if (kind >= 0 && kind < DirKindCount)
        directories_[static_cast<size_t>(kind)] = path;
}

const std::string& FileSystem::ownDirectory(int kind) const
{
    if (kind < 0 || kind >= DirKindCount)
        kind = DirUser;
    return directories_[static_cast<size_t>(kind)];
}

std::string FileSystem::getDirectory(int kind) const
{
    if (kind == DirUserAssets && directories_[DirUserAssets].empty())
        kind = DirSharedAssets;
    if (kind == DirSharedAssets && directories_[DirSharedAssets].empty())
        kind = DirAssets;
    return ownDirectory(kind);
}

std::string FileSystem::fullPath(const std::string& name, int kind) const
{
    return getDirectory(kind) + separator_ + name;
}

bool FileSystem::expansionPresent() const
{
    return g_platform && g_platform->expansionPresent();
}

bool FileSystem::isLoaderThread() const
{
    return g_platform && g_platform->isLoaderThread();
}

std::string FileSystem::findOnDisk(const std::string& fullPath) const
{
    return fullPath;
}

bool FileSystem::locateOnDisk(const std::string& fullPath, std::string& diskPath) const
{
    diskPath = findOnDisk(fullPath);
    return true;
}

void FileSystem::printDirectories() const
{
    // Kinds 0 to 4, each with its label.
    static const char* const labels[] = {
        "Asset dir - %s\n",       "Asset writable dir - %s\n", "Asset user writable dir - %s\n",
        "Readonly user dir - %s\n", "Writable user dir - %s\n",
    };
    for (int kind = 0; kind < 5; ++kind)
        logPrint(LogDeveloper, labels[kind], getDirectory(kind).c_str());
}

void FileSystem::printStatistics() const
{
    logPrint(LogDeveloper, "\nFile System Stats\n");
    logPrint(LogDeveloper, "-----------------\n");
    logPrint(LogDeveloper, "Total Files opened   : %d\n", filesOpened_);
    logPrint(LogDeveloper, "Real Files opened    : %d\n", realFilesOpened_);
    logPrint(LogDeveloper, "Virtual Files opened : %d\n", virtualFilesOpened_);
    logPrint(LogDeveloper, "Bytes read    : %d\n", bytesRead_);
    logPrint(LogDeveloper, "Bytes written : %d\n", bytesWritten());
    if (openFiles_.empty())
        logPrint(LogDeveloper, "No files are open\n");
    for (const auto& handle : openFiles_)
        logPrint(LogDeveloper, "File %s still open\n", handle->path.c_str());
    logPrint(LogDeveloper, "-----------------\n");
}

// ---------------------------------------------------------------------------------------------
// Archives

void FileSystem::openArchives()
{
    std::vector<std::string> paths;
    auto collect = [&](int kind, bool noExpansion) {
        std::vector<std::string> names;
        listFiles("", "zip", names, kind, false, false, true, noExpansion);
        std::vector<std::string> full;
        for (const auto& name : names)
            full.push_back(fullPath(name, kind));
        std::sort(full.begin(), full.end());
        full.erase(std::unique(full.begin(), full.end()), full.end());
        paths.insert(paths.end(), full.begin(), full.end());
    };
    if (expansionPresent())
        collect(DirExpansionAssets, false);
    collect(DirAssets, true);
    for (const auto& path : paths)
        addArchive(path);
}

void FileSystem::addArchive(const std::string& path)
{
    auto archive = std::make_unique<ZipArchive>(findOnDisk(path));
    // A damaged archive keeps the members read before the damage; the rest are skipped.
    if (!archive->index(getDirectory(DirAssets)))
        logPrint(LogError, "Zip archive %s is damaged\n", path.c_str());
    archives_.push_back(std::move(archive));
}

FileSystem::ReportingHold::ReportingHold(FileSystem& fileSystem) : fileSystem(fileSystem)
{
    if (fileSystem.lock_)
        fileSystem.lock_->lock();
    ++fileSystem.holdDepth_;
}

FileSystem::ReportingHold::~ReportingHold()
{
    std::vector<std::string> reports;
    if (--fileSystem.holdDepth_ == 0)
        reports.swap(fileSystem.pendingReports_);
    if (fileSystem.lock_)
        fileSystem.lock_->unlock();
    for (const std::string& report : reports)
        logPrint(LogError, "%s", report.c_str());
}

void FileSystem::reportLater(std::string text)
{
    pendingReports_.push_back(std::move(text));
}

const ZipMember* FileSystem::findArchiveMember(const std::string& fullPath) const
{
    for (const auto& archive : archives_)
        if (const ZipMember* member = archive->findMember(fullPath))
            return member;
    return nullptr;
}

void FileSystem::listArchiveFiles(const std::string& directory, const std::string& extension,
                                  std::vector<std::string>& out, bool withPath) const
{
    const std::string folder = ensureTrailingSlash(directory);
    const int32_t folderHash = hashNoCase(folder);
    for (const auto& archive : archives_)
        archive->forEachMember([&](const ZipMember& member) {
            if (member.isDirectory || member.directoryHash != folderHash ||
                !equalsNoCase(member.directory, folder) || !hasExtension(member.path, extension))
                return;
            addUniqueString(withPath ? member.path : stripDirectory(member.path), out);
        });
}

void FileSystem::listArchiveDirectories(const std::string& directory,
                                        std::vector<std::string>& out) const
{
    const std::string folder = ensureTrailingSlash(directory);
    for (const auto& archive : archives_)
        archive->forEachMember([&](const ZipMember& member) {
            if (member.isDirectory && equalsNoCase(member.directory, folder))
                addUniqueString(stripDirectory(directoryOf(member.path)) + "/", out);
        });
}

// ---------------------------------------------------------------------------------------------
// Listings

void FileSystem::listFiles(const std::string& subDir, const std::string& extension,
                           std::vector<std::string>& out, int kind, bool recursive, bool withPath,
                           bool makeRelative, bool noExpansion)
{
    const bool withExpansion = kind == DirAssets && !noExpansion && expansionPresent();
    if (withExpansion)
        listFiles(subDir, extension, out, DirExpansionAssets, recursive, withPath, false, false);

    const std::string directory = getDirectory(kind);
    if (!directory.empty())
    {
        std::vector<std::string> names;
        listDiskFiles(findOnDisk(joinPath(directory, subDir)), extension, names);
        for (const auto& name : names)
            out.push_back(withPath ? joinPath(subDir, name) : name);
    }
    listArchiveFiles(directory + "/" + subDir, extension, out, withPath);

    if (recursive)
    {
        // The expansion's pass above already went down its own folders, so the sub-folders are
        // walked without it; otherwise every file of an expansion sub-folder came twice.
        std::vector<std::string> children;
        listDirectories(subDir, children, kind, withExpansion || noExpansion);
        for (const auto& name : children)
        {
            std::string child;
            if (subDir.empty())
                child = name;
            else if (subDir.back() == '/')
                child = subDir + name;
            else
                child = subDir + "/" + name;
            listFiles(child, extension, out, kind, recursive, withPath, false,
                      withExpansion || noExpansion);
        }
    }

    if (makeRelative)
    {
        const std::string prefix = directory + "/" + subDir;
        for (auto& text : out)
            text = stripPrefix(text, prefix);
    }
}

void FileSystem::listDirectories(const std::string& path, std::vector<std::string>& out, int kind,
                                 bool noExpansion)
{
    if (kind == DirAssets && !noExpansion && expansionPresent())
        listDirectories(path, out, DirExpansionAssets, false);

    const std::string directory = getDirectory(kind);
    if (!directory.empty())
    {
        std::vector<std::string> names;
        listDiskDirectories(findOnDisk(joinPath(directory, path)), names);
        for (const auto& name : names)
            addUniqueString(name, out);
    }
    listArchiveDirectories(joinPath(directory, path), out);
}

// ---------------------------------------------------------------------------------------------
// Opening, reading, closing

bool FileSystem::isSafeRelativePath(std::string_view path)
{
    if (path.empty() || path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false; // a drive letter
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

FileHandle* FileSystem::openFile(const std::string& path, int mode, bool text, int kind,
                                 bool privateReader)
{
    ReportingHold guard(*this);
    return openFileLocked(path, mode, text, kind, privateReader);
}

FileHandle* FileSystem::openFileLocked(const std::string& path, int mode, bool text, int kind,
                                       bool privateReader)
{
    ++filesOpened_;
    // A path from data or from outside must stay inside its directory; an unset directory would
    // put the file at the root of the disk.
    if (mode < FileRead || mode > FileAppend || !isSafeRelativePath(path) ||
        getDirectory(kind).empty())
        return nullptr;

    std::string full = fullPath(path, kind);
    if (pathTranslator)
        full = pathTranslator(full);

    if (mode == FileRead && kind == DirAssets)
    {
        FileHandle* found = nullptr;
        if (expansionPresent())
            found = openFileLocked(path, mode, text, DirExpansionAssets, privateReader);
        if (!found && !ownDirectory(DirUserAssets).empty())
            found = openFileLocked(path, mode, text, DirUserAssets, privateReader);
        if (!found && !ownDirectory(DirSharedAssets).empty())
            found = openFileLocked(path, mode, text, DirSharedAssets, privateReader);
        if (found)
            return found;
    }

    // Text and binary are the same on this platform; the C library gets binary modes.
    static const char* const cModes[] = {"rb", "wb", "ab"};
    // A read of a name that matches nothing on disk goes straight to the archives: most reads of
    // kind 0 look in the expansion's and the user's folders first, where the file seldom is.
    std::string diskPath;
    bool onDisk = true;
    if (mode == FileRead)
        onDisk = locateOnDisk(full, diskPath);
    else
        diskPath = findOnDisk(full);
    std::FILE* file = onDisk ? openDiskFile(diskPath, cModes[mode]) : nullptr;
    if (!file && mode == FileWrite)
    {
        makeDirectory(directoryOf(diskPath), true);
        file = openDiskFile(diskPath, cModes[mode]);
    }
    if (file && mode == FileRead && isOpenDirectory(file))
    {
        std::fclose(file);
        file = nullptr;
    }
    if (file)
        ++realFilesOpened_;

    const ZipMember* member = nullptr;
    unzFile reader = nullptr;
    bool ownsReader = false;
    if (!file && mode == FileRead && kind == DirAssets)
    {
        member = findArchiveMember(full);
        if (member)
        {
            // A thread's kept reader serves one open member at a time; a second member opened
            // while the first is still open gets a reader of its own, so neither moves the other.
            if (!privateReader)
                reader = member->archive->acquireSharedReader(isLoaderThread());
            if (!reader)
            {
                reader = member->archive->openPrivateReader();
                ownsReader = reader != nullptr;
            }
            unz_file_pos position = member->readerPosition;
            if (reader && (unzGoToFilePos(reader, &position) != UNZ_OK ||
                           unzOpenCurrentFile(reader) != UNZ_OK))
            {
                reportLater(formatString("Zip member %s of %s is damaged\n", path.c_str(),
                                         member->archive->path().c_str()));
                if (ownsReader)
                    unzClose(reader);
                else
                    member->archive->releaseSharedReader(reader);
                reader = nullptr;
            }
            if (reader)
                ++virtualFilesOpened_;
            else
                member = nullptr;
        }
    }
    (void)text;

    if (!file && !member)
        return nullptr;
    auto handle = std::make_unique<FileHandle>();
    handle->file = file;
    handle->readOnly = mode == FileRead;
    handle->member = member;
    handle->reader = reader;
    handle->ownsReader = ownsReader;
    handle->path = path;
    openFiles_.push_back(std::move(handle));
    return openFiles_.back().get();
}

bool FileSystem::closeFile(FileHandle* handle)
{
    if (!handle)
        return false;
    CriticalSectionLock guard(lock_.get());
    auto it = std::find_if(openFiles_.begin(), openFiles_.end(),
                           [&](const auto& open) { return open.get() == handle; });
    if (it == openFiles_.end())
        return false;
    const bool result = releaseStreams(*handle);
    openFiles_.erase(it);
    return result;
}

int32_t FileSystem::fileSize(FileHandle* handle) const
{
    if (!handle)
        return 0;
    if (handle->file)
    {
        // A file opened for reading has nothing buffered to write, so its size on disk is its end;
        // a stream being written is measured by seeking, which flushes it first.
        struct stat info{};
        if (handle->readOnly && ::fstat(::fileno(handle->file), &info) == 0 && S_ISREG(info.st_mode))
            return static_cast<int32_t>(std::min<off_t>(info.st_size, INT32_MAX));
        const long at = std::ftell(handle->file);
        if (std::fseek(handle->file, 0, SEEK_END) != 0)
            return 0;
        const long size = std::ftell(handle->file);
        std::fseek(handle->file, at, SEEK_SET);
        return size < 0 ? 0 : static_cast<int32_t>(std::min<long>(size, INT32_MAX));
    }
    if (handle->member)
        return static_cast<int32_t>(
            std::min<uLong>(handle->member->fileInfo.uncompressed_size, INT32_MAX));
    return 0;
}

bool FileSystem::readMember(FileHandle* handle, int32_t count, void* buffer)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    int32_t got = 0;
    bool damaged = false;
    while (got < count)
    {
        const int n = unzReadCurrentFile(handle->reader, bytes + got,
                                         static_cast<unsigned>(count - got));
        // An inflate or read error, or an end before the size the archive stored.
        damaged = n < 0 || (n == 0 && handle->memberRead + static_cast<uint32_t>(got) <
                                          handle->member->fileInfo.uncompressed_size);
        if (n <= 0)
            break;
        got += n;
    }
    handle->memberCrc = static_cast<uint32_t>(
        crc32(handle->memberCrc, bytes, static_cast<uInt>(got)));
    handle->memberRead += static_cast<uint32_t>(got);
    // The whole member has come: its bytes must match the CRC the archive stored for them.
    if (got == count && handle->memberRead == handle->member->fileInfo.uncompressed_size &&
        handle->memberCrc != handle->member->fileInfo.crc)
        damaged = true;
    if (damaged && !handle->damageReported)
    {
        handle->damageReported = true;
        reportLater(formatString("Zip member %s of %s is damaged\n", handle->path.c_str(),
                                 handle->member->archive->path().c_str()));
    }
    return got == count && !damaged;
}

bool FileSystem::readBytes(FileHandle* handle, int32_t count, void* buffer)
{
    if (!handle || count < 0 || (count > 0 && !buffer))
        return false;
    ReportingHold guard(*this);
    bytesRead_ += count;
    if (count == 0)
        return true;
    if (handle->file)
        return std::fread(buffer, 1, static_cast<size_t>(count), handle->file) ==
               static_cast<size_t>(count);
    if (handle->member && handle->reader)
        return readMember(handle, count, buffer);
    return false;
}

bool FileSystem::readWholeFile(const std::string& path, int kind, std::string& out)
{
    out.clear();
    ReportingHold guard(*this);
    FileHandle* handle = openFile(path, FileRead, false, kind);
    if (!handle)
        return false;
    const bool ok = readAll(handle, out);
    closeFile(handle);
    return ok;
}

bool FileSystem::readAll(FileHandle* handle, std::string& out)
{
    out.clear();
    const int32_t size = fileSize(handle);
    bool ok = true;
    while (ok && static_cast<int32_t>(out.size()) < size)
    {
        const int32_t piece = std::min(readChunk, size - static_cast<int32_t>(out.size()));
        const size_t at = out.size();
        out.resize(at + static_cast<size_t>(piece));
        ok = readBytes(handle, piece, out.data() + at);
    }
    if (!ok)
        out.clear();
    return ok;
}

bool FileSystem::readFileIntoStream(FileHandle* handle, BitStream& stream)
{
    if (!handle)
        return false;
    std::string bytes;
    if (!readAll(handle, bytes))
        return false;
    for (char byte : bytes)
        stream.writeChar(static_cast<int8_t>(byte));
    return true;
}

bool FileSystem::loadFileToStream(const std::string& name, BitStream& stream)
{
    FileHandle* handle = openFile(name, FileRead, false, DirUser);
    if (!handle)
        return false;
    const bool ok = readFileIntoStream(handle, stream);
    closeFile(handle);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Writing and file management

bool FileSystem::writeString(FileHandle* handle, std::string_view text)
{
    return writeBytes(text, handle);
}

bool FileSystem::writeBytes(std::string_view bytes, FileHandle* handle)
{
    if (!handle || !handle->file)
        return false;
    bytesWritten_.fetch_add(static_cast<int32_t>(bytes.size()), std::memory_order_relaxed);
    if (bytes.empty())
        return true;
    return std::fwrite(bytes.data(), 1, bytes.size(), handle->file) == bytes.size();
}

bool FileSystem::writeTextFile(int kind, const std::string& name, std::string_view text)
{
    FileHandle* handle = openFile(name, FileWrite, true, kind, true);
    if (!handle)
        return false;
    const bool written = writeString(handle, text);
    const bool closed = closeFile(handle);
    return written && closed;
}

bool FileSystem::saveFileSafely(const std::string& name, std::string_view bytes)
{
    return replaceIn(DirUser, name, bytes, {true, false, saveInterruption_});
}

bool FileSystem::saveOwnerOnlyFileSafely(const std::string& name, std::string_view bytes)
{
    return replaceIn(DirUser, name, bytes, {true, true, saveInterruption_});
}

bool FileSystem::readWholeFileOrBackup(const std::string& name, std::string& out, bool& fromBackup)
{
    fromBackup = false;
    if (readWholeFile(name, DirUser, out))
        return true;
    if (fileExists(DirUser, name) || !readWholeFile(name + ".bak", DirUser, out))
        return false;
    fromBackup = true;
    return true;
}

bool FileSystem::saveFileSafelyIn(int kind, const std::string& name, std::string_view bytes)
{
    return replaceIn(kind, name, bytes, {});
}

bool FileSystem::replaceIn(int kind, const std::string& name, std::string_view bytes,
                           const ReplaceOptions& options)
{
    if (!isSafeRelativePath(name) || getDirectory(kind).empty())
        return false;
    // The disk path of the name, as openFile finds it.
    std::string full = fullPath(name, kind);
    if (pathTranslator)
        full = pathTranslator(full);
    if (!replaceDiskFile(findOnDisk(full), bytes, options))
        return false;
    bytesWritten_.fetch_add(static_cast<int32_t>(bytes.size()), std::memory_order_relaxed);
    return true;
}

bool FileSystem::deleteFile(const std::string& name)
{
    if (!isSafeRelativePath(name))
        return false;
    return std::remove(findOnDisk(fullPath(name, DirUser)).c_str()) == 0;
}

bool FileSystem::renameFile(const std::string& oldName, const std::string& newName)
{
    if (!isSafeRelativePath(oldName) || !isSafeRelativePath(newName))
        return false;
    const std::string from = findOnDisk(fullPath(oldName, DirUser));
    const std::string to = findOnDisk(fullPath(newName, DirUser));
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileSystem::fileExists(int kind, const std::string& name)
{
    FileHandle* handle = openFile(name, FileRead, false, kind);
    if (!handle)
        return false;
    closeFile(handle);
    return true;
}

std::string FileSystem::findFreeFileName(const std::string& prefix, const std::string& extension)
{
    std::string name;
    for (int number = 0; number <= 9999; ++number)
    {
        // Room for any int: the optimiser cannot tell that the loop stays within four digits.
        char digits[12];
        std::snprintf(digits, sizeof digits, "%04d", number);
        name = prefix + digits + "." + extension;
        if (!fileExists(DirUser, name))
            break;
    }
    return name;
}

FileTime FileSystem::getFileTime(const std::string& name, int kind)
{
    FileTime time;
    if (!isSafeRelativePath(name))
        return time;
    auto onDisk = [&](int fromKind) {
        std::string diskPath;
        return !getDirectory(fromKind).empty() && locateOnDisk(fullPath(name, fromKind), diskPath) &&
               getDiskFileTime(diskPath, time);
    };
    if (kind == DirAssets)
    {
        if (!ownDirectory(DirUserAssets).empty() && onDisk(DirUserAssets))
            return time;
        if (!ownDirectory(DirSharedAssets).empty() && onDisk(DirSharedAssets))
            return time;
    }
    if (onDisk(kind))
        return time;
    CriticalSectionLock guard(lock_.get());
    if (const ZipMember* member = findArchiveMember(fullPath(name, kind)))
    {
        const tm_unz& date = member->fileInfo.tmu_date;
        time.second = static_cast<int32_t>(date.tm_sec);
        time.minute = static_cast<int32_t>(date.tm_min);
        time.hour = static_cast<int32_t>(date.tm_hour);
        time.day = static_cast<int32_t>(date.tm_mday);
        time.month = static_cast<int32_t>(date.tm_mon);
        time.year = static_cast<int32_t>(date.tm_year) - 1900;
    }
    return time;
}

bool FileSystem::isNewer(const std::string& a, const std::string& b, int kind)
{
    if (!fileExists(kind, a))
        return false;
    if (!fileExists(kind, b))
        return true;
    return isLaterTime(getFileTime(b, kind), getFileTime(a, kind));
}

std::string FileSystem::prependDirectory(const std::string& dir, const std::string& path)
{
    const std::string clean = slashes(path);
    const std::string front = dir + "/";
    return fileSystemStartsWithNoCase(clean, front) ? clean : front + clean;
}

std::string FileSystem::buildSafeFileName(const std::string& dir, const std::string& name,
                                          const std::string& extension)
{
    static constexpr std::string_view removed = ".\\/?*<>:\"|";
    std::string result = ensureTrailingSlash(dir);
    for (char c : name)
        if (removed.find(c) == std::string_view::npos)
            result += c;
    return result + "." + extension;
}

// ---------------------------------------------------------------------------------------------
// Path helpers

std::string stripDirectory(const std::string& path)
{
    const std::string clean = slashes(path);
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? clean : clean.substr(slash + 1);
}

std::string stripPrefix(const std::string& path, const std::string& prefix)
{
    const std::string clean = slashes(path);
    const std::string front = ensureTrailingSlash(slashes(prefix));
    return fileSystemStartsWithNoCase(clean, front) ? clean.substr(front.size()) : clean;
}

std::string ensureTrailingSlash(const std::string& path)
{
    return (!path.empty() && path.back() == '/') ? path : path + "/";
}

std::string directoryOf(const std::string& path)
{
    const std::string clean = slashes(path);
    const size_t slash = clean.rfind('/');
    return slash == std::string::npos ? std::string() : clean.substr(0, slash);
}

int findExtensionStart(const std::string& path, int offset)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t from = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find('.', from);
    return dot == std::string::npos ? -1 : static_cast<int>(dot) + offset;
}

std::string stripExtension(const std::string& path)
{
    const int start = findExtensionStart(path, 0);
    return start < 0 ? path : path.substr(0, static_cast<size_t>(start));
}

std::string ensureExtension(const std::string& path, const std::string& extension)
{
    const int start = findExtensionStart(path, 1);
    if (start >= 0 && equalsNoCase(std::string_view(path).substr(static_cast<size_t>(start)),
                                   extension))
        return path;
    return path + "." + extension;
}

std::string replaceExtension(const std::string& path, const std::string& extension)
{
    return stripExtension(path) + "." + extension;
}

bool hasExtension(const std::string& path, const std::string& extension)
{
    const int start = findExtensionStart(path, 1);
    return start >= 0 &&
           equalsNoCase(std::string_view(path).substr(static_cast<size_t>(start)), extension);
}

std::string currentDirectory()
{
    std::error_code error;
    std::string path = std::filesystem::current_path(error).string();
    if (path.size() > 1023)
        path.resize(1023);
    return path;
}

bool makeDirectory(const std::string& path, bool withParents)
{
    if (path.empty())
        return false;
    std::error_code error;
    if (std::filesystem::create_directory(path, error))
        return true;
    if (!withParents)
        return false;
    std::string parent = path;
    if (toParentDirectory(parent) && !parent.empty())
        makeDirectory(parent, true);
    return std::filesystem::create_directory(path, error);
}

bool toParentDirectory(std::string& path)
{
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return false;
    path.resize(slash);
    return true;
}

bool readDiskFile(const std::string& path, std::string& out)
{
    out.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    char buffer[readChunk];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (!ok)
        out.clear();
    return ok && !out.empty();
}

std::FILE* openDiskFile(const std::string& path, const char* mode)
{
    return std::fopen(path.c_str(), mode);
}

// The temporaries of path: path.<process id>-<count>.tmp, a name of each writer's own. Two programs
// started together from one folder (host and guest of one machine share their user folder) or two
// threads of one may replace the same file at once, and a shared temporary would take both their
// bytes in turn and tear the file that is renamed into place. A writer killed mid-write leaves its
// temporary behind; the next writer of the path removes those whose process has ended.
namespace
{
std::atomic<uint32_t> temporaryWrites{0};

// The counts of this process's temporaries being written now, so that a writer never removes
// another thread's temporary, and one this process gave up (a stopped save) counts as left behind.
std::mutex temporariesInFlightLock;
std::set<uint32_t> temporariesInFlight;

class WriterTemporary
{
public:
    explicit WriterTemporary(const std::string& path)
        : count_(temporaryWrites.fetch_add(1, std::memory_order_relaxed)),
          path_(path + "." + std::to_string(static_cast<long>(::getpid())) + "-" + std::to_string(count_) +
                ".tmp")
    {
        const std::lock_guard<std::mutex> guard(temporariesInFlightLock);
        temporariesInFlight.insert(count_);
    }
    ~WriterTemporary()
    {
        const std::lock_guard<std::mutex> guard(temporariesInFlightLock);
        temporariesInFlight.erase(count_);
    }
    WriterTemporary(const WriterTemporary&) = delete;
    WriterTemporary& operator=(const WriterTemporary&) = delete;

    const std::string& path() const { return path_; }

private:
    uint32_t count_;
    std::string path_;
};

// A run of decimal digits as a number; false for an empty run, other characters or overflow.
bool parseDigits(std::string_view text, uint64_t limit, uint64_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value <= limit;
}

// Whether a temporary of the file named base (the name alone) was left behind: the shared
// base.tmp of earlier versions, which no writer makes any more, or base.<pid>-<count>.tmp of a
// process that no longer exists, or of this one when none of its writes is writing it.
bool isLeftTemporary(std::string_view entry, std::string_view base)
{
    constexpr std::string_view suffix = ".tmp";
    if (entry.size() < base.size() + suffix.size() || entry.substr(0, base.size()) != base ||
        entry.substr(entry.size() - suffix.size()) != suffix)
        return false;
    std::string_view middle = entry.substr(base.size(), entry.size() - base.size() - suffix.size());
    if (middle.empty())
        return true;
    if (middle[0] != '.')
        return false;
    middle.remove_prefix(1);
    const size_t dash = middle.find('-');
    uint64_t pid = 0;
    uint64_t count = 0;
    if (dash == std::string_view::npos || !parseDigits(middle.substr(0, dash), 0x7fffffff, pid) ||
        pid == 0 || !parseDigits(middle.substr(dash + 1), 0xffffffff, count))
        return false;
    if (static_cast<pid_t>(pid) == ::getpid())
    {
        const std::lock_guard<std::mutex> guard(temporariesInFlightLock);
        return temporariesInFlight.count(static_cast<uint32_t>(count)) == 0;
    }
    // A process that exists, ours or another user's, may still be writing.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void removeLeftTemporaries(const std::string& path)
{
    const std::string folder = directoryOf(path);
    const std::string base = stripDirectory(path);
    std::error_code error;
    const std::string listed = !folder.empty() ? folder : path.rfind('/', 0) == 0 ? "/" : ".";
    std::filesystem::directory_iterator entries(listed, error);
    if (error)
        return;
    std::vector<std::string> left;
    for (auto it = entries; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        const std::string name = it->path().filename().string();
        if (isLeftTemporary(name, base) && !it->is_directory(error))
            left.push_back(it->path().string());
    }
    for (const std::string& temporary : left)
        std::remove(temporary.c_str());
}

// A file other than a folder is at path.
bool isFileOnDisk(const std::string& path)
{
    struct stat status{};
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool writeWhole(int descriptor, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}
}

bool replaceDiskFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options)
{
    auto stopsBefore = [&options](SafeSaveStep step) { return options.stop && options.stop(step); };
    removeLeftTemporaries(path);

    const WriterTemporary writer(path);
    const std::string& temporary = writer.path();
    // A new file of this writer's own: never one that is there already, nor a link planted in its
    // place. An owner-only file is so from its first byte on.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const mode_t mode = options.ownerOnly ? 0600 : 0666;
    int descriptor = ::open(temporary.c_str(), flags, mode);
    if (descriptor < 0 && errno == ENOENT)
    {
        makeDirectory(directoryOf(temporary), true);
        descriptor = ::open(temporary.c_str(), flags, mode);
    }
    if (descriptor < 0)
        return false;
    if (stopsBefore(SafeSaveStep::WriteTemporary))
    {
        writeWhole(descriptor, bytes.substr(0, bytes.size() / 2));
        ::close(descriptor);
        return false;
    }
    bool written = writeWhole(descriptor, bytes);
    if (stopsBefore(SafeSaveStep::SyncTemporary))
    {
        ::close(descriptor);
        return false;
    }
    // A durable file's new bytes must be on the disk before any rename makes them the file:
    // otherwise a power cut could leave a renamed but empty file. A file system that cannot sync
    // (it answers EINVAL or ENOTSUP) counts as synced.
    if (written && options.durable)
        written = ::fsync(descriptor) == 0 || errno == EINVAL || errno == ENOTSUP;
    const bool closed = ::close(descriptor) == 0;
    if (!written || !closed)
    {
        std::remove(temporary.c_str());
        return false;
    }
    const std::string folder = directoryOf(path);
    if (options.durable)
        syncFolder(folder);

    // While path exists it is the last good copy and an older backup may go; when it is missing,
    // an earlier replace was cut off between the renames and path.bak is the last good copy.
    const std::string backup = path + ".bak";
    if (isFileOnDisk(path))
    {
        if (stopsBefore(SafeSaveStep::DropOldBackup))
            return false;
        std::remove(backup.c_str());
        if (stopsBefore(SafeSaveStep::KeepBackup))
            return false;
        // Another writer of the same file may have moved the old one aside a moment ago: no old
        // file is left here to keep, and this writer's whole file takes the name.
        if (std::rename(path.c_str(), backup.c_str()) != 0 && errno != ENOENT)
        {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (stopsBefore(SafeSaveStep::Replace))
        return false;
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        std::remove(temporary.c_str());
        if (!isFileOnDisk(path))
            std::rename(backup.c_str(), path.c_str());
        return false;
    }
    if (options.durable)
        syncFolder(folder);
    if (stopsBefore(SafeSaveStep::DropBackup))
        return true;
    std::remove(backup.c_str());
    return true;
}

bool getDiskFileTime(const std::string& path, FileTime& time)
{
    time = FileTime();
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // Whole seconds toward zero, as the clock's conversion of the modification time gives them.
    std::time_t seconds = info.st_mtim.tv_sec;
    if (seconds < 0 && info.st_mtim.tv_nsec > 0)
        ++seconds;
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return false;
    time.second = local.tm_sec;
    time.minute = local.tm_min;
    time.hour = local.tm_hour;
    time.day = local.tm_mday;
    time.month = local.tm_mon;
    time.year = local.tm_year;
    return true;
}

bool isLaterTime(const FileTime& a, const FileTime& b)
{
    const int32_t left[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
    const int32_t right[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
    return std::lexicographical_compare(std::begin(left), std::end(left), std::begin(right),
                                        std::end(right));
}

bool addUniqueString(const std::string& text, std::vector<std::string>& list)
{
    if (indexOfString(text, list) >= 0)
        return false;
    list.push_back(text);
    return true;
}

int indexOfString(const std::string& text, const std::vector<std::string>& list)
{
    const auto it = std::find(list.begin(), list.end(), text);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
