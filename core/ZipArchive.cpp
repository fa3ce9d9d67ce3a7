/*
 * Indexes the members of one zip file by a case-blind hash of their full path and lends out
 * minizip readers for them. index fills the table through the main reader, which stays open and is
 * lent later; findMember then looks paths up, and the stored position lets a reader jump to the
 * member.
 */
#include "core/ZipArchive.h"

#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <cstring>

ZipArchive::ZipArchive(std::string path) : path_(std::move(path))
{
}

ZipArchive::~ZipArchive()
{
    if (mainReader_)
        unzClose(mainReader_);
    if (loaderReader_)
        unzClose(loaderReader_);
}

bool ZipArchive::index(const std::string& assetDirectory)
{
    // Destroys the members of an earlier run, so pointers from findMember end here.
    members_.clear();
    if (!mainReader_)
        mainReader_ = unzOpen(path_.c_str());
    if (!mainReader_)
        return false;
    unz_global_info global{};
    if (unzGetGlobalInfo(mainReader_, &global) != UNZ_OK)
        return false;
    declaredMembers_ = static_cast<uint32_t>(global.number_entry);
    // An archive without members has no first one to go to, which counts as success.
    if (unzGoToFirstFile(mainReader_) != UNZ_OK)
        return declaredMembers_ == 0;

    uint32_t taken = 0;
    char name[513];
    while (taken < declaredMembers_)
    {
        auto member = std::make_unique<ZipMember>();
        std::memset(name, 0, sizeof name);
        // One byte less than the cleared buffer is offered, so a name of 512 bytes or more is
        // still terminated.
        if (unzGetCurrentFileInfo(mainReader_, &member->fileInfo, name, 512, nullptr, 0, nullptr,
                                  0) != UNZ_OK ||
            unzGetFilePos(mainReader_, &member->readerPosition) != UNZ_OK)
            break;
        ++taken;
        member->path = assetDirectory + "/" + name;
        member->archive = this;
        member->isDirectory =
            findExtensionStart(name, 0) < 0 && member->fileInfo.compressed_size == 0;
        member->directory = directoryOf(member->path);
        // A directory entry's path ends in "/", so the first cut only reaches the entry itself.
        if (member->isDirectory)
            member->directory = directoryOf(member->directory);
        member->directory += "/";
        member->directoryHash = hashNoCase(member->directory);
        const int32_t hash = hashNoCase(member->path);
        members_.emplace(hash, std::move(member));
        if (unzGoToNextFile(mainReader_) != UNZ_OK)
            break;
    }
    // A central directory that ends before the count it declares is damaged.
    return taken == declaredMembers_;
}

const ZipMember* ZipArchive::findMember(std::string_view fullPath) const
{
    const auto [first, last] = members_.equal_range(hashNoCase(fullPath));
    // Different paths can share a hash, so the text decides.
    for (auto it = first; it != last; ++it)
        if (equalsNoCase(it->second->path, fullPath))
            return it->second.get();
    return nullptr;
}

unzFile ZipArchive::acquireSharedReader(bool loaderThread)
{
    unzFile& reader = loaderThread ? loaderReader_ : mainReader_;
    bool& lent = loaderThread ? loaderReaderLent_ : mainReaderLent_;
    if (lent)
        return nullptr;
    if (!reader)
        reader = unzOpen(path_.c_str());
    if (reader)
        lent = true;
    return reader;
}

void ZipArchive::releaseSharedReader(unzFile reader)
{
    // The reader stays open for the next loan; a private reader matches neither and is ignored.
    if (reader && reader == mainReader_)
        mainReaderLent_ = false;
    else if (reader && reader == loaderReader_)
        loaderReaderLent_ = false;
}

unzFile ZipArchive::openPrivateReader() const
{
    return unzOpen(path_.c_str());
}
