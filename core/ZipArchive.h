// A ZipArchive is one zip file of the asset directories, indexed once so that its members can be
// opened like loose files of the asset directory. The file system owns its archives; the index
// is read-only after indexing, the two kept readers belong to the main and the loader thread and
// are only touched under the file-system lock.
#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ZipArchive;

// One member of an archive, addressed as if it lay in the asset directory.
struct ZipMember
{
    std::string path;          // asset directory + "/" + the name stored in the archive
    std::string directory;     // the folder that holds it, ending in "/"
    int32_t directoryHash = 0; // hashNoCase of directory
    unz_file_info fileInfo{};  // sizes, compression, date and CRC from the central directory
    unz_file_pos readerPosition{}; // returns a reader to this member without a search
    ZipArchive* archive = nullptr; // the archive that holds it
    bool isDirectory = false;
};

class ZipArchive
{
public:
    explicit ZipArchive(std::string path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Reads the central directory; member paths are placed under assetDirectory. False when the
    // file is no readable zip (the archive then has no members) or its directory breaks off
    // before the members it declares (the archive keeps those read before the break).
    bool index(const std::string& assetDirectory);

    // The member whose path equals fullPath ignoring case, or null.
    const ZipMember* findMember(std::string_view fullPath) const;

    // The kept reader of the main thread or of the loader thread, opened on first use and lent
    // to one open member at a time: null while it is lent or when the zip file cannot be opened.
    unzFile acquireSharedReader(bool loaderThread);
    void releaseSharedReader(unzFile reader);
    // A reader for one handle alone; the caller closes it with unzClose.
    unzFile openPrivateReader() const;

    const std::string& path() const { return path_; }
    int memberCount() const { return static_cast<int>(members_.size()); }
    // Every member in index order of hash; for listings.
    template <typename Visit> void forEachMember(Visit visit) const
    {
        for (const auto& [hash, member] : members_)
            visit(*member);
    }

private:
    std::string path_;                 // full disk path of the zip file
    unzFile mainReader_ = nullptr;     // reader of the main thread
    unzFile loaderReader_ = nullptr;   // reader of the resource loader thread
    bool mainReaderLent_ = false;      // an open member reads through mainReader_
    bool loaderReaderLent_ = false;    // an open member reads through loaderReader_
    uint32_t declaredMembers_ = 0;     // members the central directory claims
    std::multimap<int32_t, std::unique_ptr<ZipMember>> members_; // by hashNoCase of path
};
