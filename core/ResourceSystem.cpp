/*
 * Shares file-backed resources by name, loading and deleting them on one background thread.
 * request finds or makes a table entry, counts a reference and queues new entries; the loader
 * thread reads the file, runs the loader of its extension and marks the entry loaded, which
 * getResource waits for. An entry whose count falls to 0 joins the delete queue but keeps its
 * resource until memory passes the limit or the manager stops. Table, queues and loaders are
 * shared under one lock, which is let go while files are read and resources are built or
 * destroyed.
 */
#include "core/ResourceSystem.h"

#include "core/CommandSystem.h"
#include "core/CriticalSection.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/PlatformSystem.h"
#include "core/ResourceContextLender.h"
#include "core/StringUtil.h"
#include "core/TextResource.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <thread>
#include <utility>

ResourceSystem* g_resourceSystem = nullptr;

namespace
{
constexpr uint32_t idleSleepMs = 10;

void sleepMs(uint32_t ms)
{
    if (g_platform)
        g_platform->sleep(ms);
    else if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The text after the first dot that follows the last "/" of the name, "" without one.
std::string extensionOf(const std::string& name)
{
    const int start = findExtensionStart(name, 1);
    return start < 0 ? std::string() : name.substr(static_cast<size_t>(start));
}

void removeAll(std::deque<int32_t>& queue, int32_t index)
{
    // An index can stand in the queue twice: addReference leaves it there when it revives an
    // entry, and the next release to 0 adds it again.
    queue.erase(std::remove(queue.begin(), queue.end(), index), queue.end());
}

// Reads a whole opened file into a buffer of the category; false on a short read.
bool readIntoBuffer(FileHandle* file, MemoryCategory category, ResourceBuffer& buffer, int32_t& size)
{
    size = g_fileSystem->fileSize(file);
    // An empty file counts as read: the caller gets true with size 0 and no buffer allocated.
    if (size <= 0)
    {
        size = 0;
        return true;
    }
    buffer.reset(static_cast<char*>(MemorySystem::allocate(static_cast<size_t>(size), category)));
    if (!buffer || !g_fileSystem->readBytes(file, size, buffer.get()))
    {
        buffer.reset();
        size = 0;
        return false;
    }
    return true;
}
}

bool readAssetFile(const std::string& name, MemoryCategory category, ResourceBuffer& buffer, int32_t& size)
{
    // Cleared first, so a file that cannot be opened leaves both results empty.
    buffer.reset();
    size = 0;
    FileHandle* file = g_fileSystem ? g_fileSystem->openFile(name, FileRead, false, DirAssets) : nullptr;
    if (!file)
        return false;
    const bool read = readIntoBuffer(file, category, buffer, size);
    g_fileSystem->closeFile(file);
    return read;
}

ResourceSystem::ResourceSystem() : lock(CriticalSection::create())
{
}

ResourceSystem::~ResourceSystem()
{
    // The loader must be gone before the table is emptied, because loadNext goes back to its entry
    // by index after loading without the lock.
    if (loaderThread != 0)
        stopLoader();
    // Resources still referenced go with the manager. Their destructors may drop handles of their
    // own, so the table is emptied first and the global pointer no longer names this object.
    if (g_resourceSystem == this)
        g_resourceSystem = nullptr;
    std::vector<ResourceEntry> remaining;
    {
        CriticalSectionLock hold(lock.get());
        remaining.swap(entries);
        loadQueue.clear();
        deleteQueue.clear();
        freeIndexes.clear();
    }
    remaining.clear();
}

// ---------------------------------------------------------------------------------------------
// Start-up

void ResourceSystem::init()
{
    if (g_commandSystem)
    {
        // The command keeps a bare pointer to this manager, so it must not run after the manager
        // is destroyed.
        g_commandSystem->registerCommand(
            [this](const CommandArguments& arguments) { reloadExtension(arguments[0], false, -1); }, "s",
            "reloadExtension", "extension", "Reloads all resources with this extension");
        g_commandSystem->registerCommand(
            [this](const CommandArguments& arguments) {
                const std::string& name = arguments[0];
                FileHandle* file = g_fileSystem ? g_fileSystem->openFile(name, FileRead, false, DirAssets) : nullptr;
                if (!file)
                {
                    logPrint(LogNormal, "%s file doesn't exist\n", name.c_str());
                    return;
                }
                g_fileSystem->closeFile(file);
                // Waiting for a file no loader can make would end the program over a typed name.
                bool loadable = false;
                {
                    CriticalSectionLock hold(lock.get());
                    loadable = findLoader(name) != nullptr;
                }
                if (!loadable)
                {
                    logPrint(LogNormal, "No loader for the extension of %s\n", name.c_str());
                    return;
                }
                ResourceHandle handle;
                request(name, handle, 0);
                // This waits for the loader thread, so the command answers only once the entry is
                // loaded.
                if (Resource* resource = getResource(handle))
                    resource->printInfo();
                handle.release();
            },
            "s", "printResourceInfo", "resourceName", "Prints out the info for the named resource");
    }
    // Text files have an onMissing function, so a missing one takes whatever that returns and does
    // not count as a failed load.
    registerExtension(TextResource::load, TextResource::onMissing, "txt", MemoryGeneral, true, "", true, nullptr);
    if (g_userVarSystem)
        printFilesWaitingOn = UserVarRef(g_userVarSystem->findOrCreate("d_printFilesWaitingOn", "0", true));

    // The running flag is set before the thread exists, so shutdown never misses a thread that
    // has not yet got going; a thread that could not start leaves nothing to wait for. There is
    // only ever one loader.
    if (loaderRunning.exchange(true))
        return;
    // Kept for stopLoader, so that the thread is joined through the platform that started it,
    // whatever g_platform names by then.
    threadPlatform = g_platform;
    loaderThread = g_platform ? g_platform->startThread(&ResourceSystem::loaderThreadMain, 0, this) : 0;
    if (loaderThread == 0)
    {
        loaderRunning = false;
        logPrint(LogError, "Couldn't start the resource loader thread\n");
    }
}

void ResourceSystem::requestStop()
{
    {
        // Under the lock, so that the loader cannot miss the wake between its test and its wait.
        std::lock_guard<std::mutex> idle(idleMutex);
        stopRequested = true;
    }
    idleWake.notify_all();
}

void ResourceSystem::stopLoader()
{
    requestStop();
    while (loaderRunning)
        sleepMs(0);
    // The thread still calls the platform after it cleared its flag, so the flag alone does not
    // say it is gone: the join does.
    if (loaderThread != 0 && threadPlatform)
        threadPlatform->joinThread(loaderThread);
    loaderThread = 0;
}

void ResourceSystem::loaderThreadMain(void* argument)
{
    ResourceSystem* self = static_cast<ResourceSystem*>(argument);
    PlatformSystem* platform = g_platform;
    platform->setLoaderThreadId(platform->currentThreadId());
    for (;;)
    {
        // Read before the pass, so a stop that arrives halfway through does not make that pass the
        // final one. Destroying a resource may release handles and queue more entries, which is
        // why passes repeat until one deletes nothing.
        bool stopNoted = self->stopRequested;
        const bool loaded = self->loadNext();
        const bool deleted = self->deleteNext();
        if (deleted)
            stopNoted = false;
        // One whole pass after the stop that deleted nothing means every unreferenced entry is gone.
        if (self->stopRequested && stopNoted)
            break;
        if (self->stopRequested)
            continue;
        if (loaded || deleted)
            platform->sleep(0);
        else
        {
            std::unique_lock<std::mutex> idle(self->idleMutex);
            // requestStop ends this wait early but request does not, so new work may sit for about
            // 10 ms before the loader looks again.
            self->idleWake.wait_for(idle, std::chrono::milliseconds(idleSleepMs),
                                    [self] { return self->stopRequested.load(); });
        }
    }
    // Nothing of the manager is touched after the flag clears; shutdown joins the thread before it
    // deletes the platform.
    self->loaderRunning = false;
    platform->endThread();
}

// ---------------------------------------------------------------------------------------------
// Requests and references

bool ResourceSystem::isValidIndex(int32_t index) const
{
    // This reads the size of the table, so the caller must hold the lock. A valid index may still
    // name a freed entry, which has an empty file name.
    return index >= 0 && index < static_cast<int32_t>(entries.size());
}

void ResourceSystem::request(const std::string& name, ResourceHandle& handle, int32_t parameter)
{
    if (name.empty())
    {
        handle.release();
        return;
    }
    CriticalSectionLock hold(lock.get());
    const int32_t hash = hashNoCase(name);
    int32_t found = -1;
    for (const ResourceEntry& entry : entries)
    {
        // An entry released before it was loaded is passed over, since the loader drops such
        // entries; the name then gets a new one. Comparing the hash first spares string
        // comparisons.
        if ((entry.loaded || entry.refCount >= 1) && entry.nameHash == hash && equalsNoCase(entry.fileName, name))
        {
            found = entry.index;
            break;
        }
    }

    if (found >= 0)
    {
        ResourceEntry& entry = entries[static_cast<size_t>(found)];
        // A count going from 0 to 1 revives a cached resource without loading it again, so its
        // index has to leave the delete queue.
        if (++entry.refCount == 1)
            removeAll(deleteQueue, found);
    }
    else
    {
        if (!freeIndexes.empty())
        {
            // Freed places are filled before the table grows, so an index without a counted
            // reference may come to name another file.
            found = freeIndexes.front();
            freeIndexes.pop_front();
        }
        else
        {
            found = static_cast<int32_t>(entries.size());
            entries.emplace_back();
        }
        // Taken only after the table may have grown, since emplace_back can move the entries.
        ResourceEntry& entry = entries[static_cast<size_t>(found)];
        entry.resource.reset();
        entry.fileName = name;
        entry.nameHash = hash;
        entry.parameter = parameter;
        entry.loaded = false;
        entry.loadFailed = false;
        entry.refCount = 1;
        entry.index = found;
        loadQueue.push_back(found);
    }

    // The new reference is counted before the old one goes, so asking again for the name the
    // handle already holds never lets the entry fall into the delete queue.
    const int32_t previous = handle.index_;
    handle.index_ = found;
    // release takes the lock that is still held here, so the lock has to be re-entrant.
    release(previous);
}

void ResourceSystem::addReference(int32_t index)
{
    if (index == -1)
        return;
    CriticalSectionLock hold(lock.get());
    // A revived entry may still stand in the delete queue; deleteNext sees the count above 0 and
    // passes over it.
    if (isValidIndex(index))
        ++entries[static_cast<size_t>(index)].refCount;
}

void ResourceSystem::release(int32_t index)
{
    if (index == -1)
        return;
    CriticalSectionLock hold(lock.get());
    if (!isValidIndex(index))
        return;
    ResourceEntry& entry = entries[static_cast<size_t>(index)];
    // Nothing is destroyed here: a loaded resource stays in the table, and a later request for its
    // name can take it up again. Each counted reference must be released only once, or the entry
    // is queued for deletion while other handles still name it.
    if (--entry.refCount < 1)
        deleteQueue.push_back(index);
}

std::string ResourceSystem::getName(int32_t index)
{
    CriticalSectionLock hold(lock.get());
    return isValidIndex(index) ? entries[static_cast<size_t>(index)].fileName : std::string();
}

Resource* ResourceSystem::getResource(const ResourceHandle& handle)
{
    return getResource(handle.index_);
}

Resource* ResourceSystem::getResource(int32_t index)
{
    if (index == -1)
        return nullptr;
    {
        CriticalSectionLock hold(lock.get());
        if (!isValidIndex(index))
            return nullptr;
        const ResourceEntry& entry = entries[static_cast<size_t>(index)];
        // The pointer is good only while a reference is held, and only until a reload or unload of
        // the extension, which destroys the resource even under live handles. A failed entry goes
        // on to waitFor, which deals with the failure.
        if (entry.loaded && !entry.loadFailed)
            return entry.resource.get();
    }
    // The loader may need the graphics context for this very resource; the lock order is the
    // context first, so it is given up before the wait.
    const int lentLevels = contextLender && contextLender->callerOwnsContext() ? contextLender->lendContext() : 0;
    Resource* resource = waitFor(index);
    // The count is 0 when there is no lender or the caller did not own the context, so nothing is
    // taken back that was not lent.
    if (lentLevels > 0)
        contextLender->reclaimContext(lentLevels);
    return resource;
}

Resource* ResourceSystem::getResourceIfAvailable(const ResourceHandle& handle)
{
    const int32_t index = handle.index();
    if (index == -1)
        return nullptr;
    {
        CriticalSectionLock hold(lock.get());
        if (!isValidIndex(index))
            return nullptr;
        const ResourceEntry& entry = entries[static_cast<size_t>(index)];
        // A failed load gives null here, and that is the difference from getResource. An entry
        // that is not loaded yet is still waited for, so this call can block too.
        if (entry.loaded)
            return entry.loadFailed ? nullptr : entry.resource.get();
    }
    const int lentLevels = contextLender && contextLender->callerOwnsContext() ? contextLender->lendContext() : 0;
    Resource* resource = waitFor(index, false);
    if (lentLevels > 0)
        contextLender->reclaimContext(lentLevels);
    return resource;
}

Resource* ResourceSystem::waitFor(int32_t index, bool failureIsFatal)
{
    bool waited = false;
    Resource* resource = nullptr;
    bool failed = false;
    std::string name;
    for (;;)
    {
        {
            CriticalSectionLock hold(lock.get());
            // Looked up anew on every round, because a request may have moved the table while the
            // lock was free. The callers have checked the index, and the table does not shrink
            // before the destructor.
            const ResourceEntry& entry = entries[static_cast<size_t>(index)];
            if (entry.loaded)
            {
                resource = entry.resource.get();
                failed = entry.loadFailed;
                name = entry.fileName;
                break;
            }
            // Set again on every round, because the loader clears it when it takes the entry, and
            // another waiting thread may have put its own index here.
            urgentIndex = index;
        }
        waited = true;
        sleepMs(0);
    }

    if (failed && !failureIsFatal)
        return nullptr;
    if (failed)
    {
        const std::string text = formatString("Critical file %s not found!", name.c_str());
        if (g_platform)
            g_platform->fatalError(text.c_str());
        logPrint(LogError, "%s\n", text.c_str());
        // Reached when there is no platform or its fatalError returns. _Exit ends the process
        // without running destructors or exit handlers.
        std::_Exit(1);
    }
    // Logged only if the entry was not ready at the first look, and not for names with the
    // extension sdr.
    if (waited && printFilesWaitingOn.isReady(false) && printFilesWaitingOn.getInt() != 0 &&
        !equalsNoCase(extensionOf(name), "sdr"))
        logPrint(LogNormal, "Waited on %s\n", name.c_str());
    return resource;
}

// ---------------------------------------------------------------------------------------------
// The loader's work

const ResourceSystem::ExtensionLoader* ResourceSystem::findLoader(const std::string& name) const
{
    // The returned pointer leads into the loader table, so it may be used only while the caller
    // holds the lock; loadNext copies what it needs for longer.
    const auto found = loaders.find(extensionOf(name));
    return found == loaders.end() ? nullptr : &found->second;
}

// Chooses the next entry to load: the one a thread is waiting for, after its dependency, or else
// the oldest in the queue. Returns -1 when there is neither.
int32_t ResourceSystem::nextToLoad()
{
    CriticalSectionLock hold(lock.get());
    if (urgentIndex == -1 || !isValidIndex(urgentIndex))
    {
        urgentIndex = -1;
        if (loadQueue.empty())
            return -1;
        const int32_t next = loadQueue.front();
        loadQueue.pop_front();
        return next;
    }
    const ResourceEntry& urgent = entries[static_cast<size_t>(urgentIndex)];
    if (const ExtensionLoader* loader = findLoader(urgent.fileName); loader && loader->dependency)
    {
        // A dependency that is loaded already, or names no entry, cannot come first.
        const int32_t dependency = loader->dependency(urgent.fileName, urgent.parameter);
        // urgentIndex stays set when the dependency is returned, so a later pass comes back to the
        // entry that is being waited for.
        if (dependency != -1 && dependency != urgentIndex && isValidIndex(dependency) &&
            !entries[static_cast<size_t>(dependency)].loaded)
            return dependency;
    }
    // The entry may also stand in loadQueue; when its turn comes there, loadNext finds it loaded
    // and passes on.
    const int32_t next = urgentIndex;
    urgentIndex = -1;
    return next;
}

bool ResourceSystem::loadNext()
{
    const int32_t index = nextToLoad();
    if (index == -1)
        return false;

    std::string name;
    int32_t parameter = 0;
    {
        CriticalSectionLock hold(lock.get());
        if (!isValidIndex(index))
            return true;
        ResourceEntry& entry = entries[static_cast<size_t>(index)];
        // Returning true without loading tells the loader thread that a place in the queue was
        // used up, so it goes on without the idle wait. After a stop, pending entries are passed
        // over here.
        if (entry.fileName.empty() || entry.loaded || stopRequested)
            return true;
        if (entry.refCount < 1)
        {
            // Released before it was loaded: nothing is cached, so the place is free at once.
            entry = ResourceEntry();
            // A fresh entry does not know its own place, which request and reloadExtension read
            // from this field.
            entry.index = index;
            freeIndexes.push_back(index);
            return true;
        }
        name = entry.fileName;
        parameter = entry.parameter;
    }

    // The loaders are copied under the lock: the main thread may register one while this runs.
    std::optional<ExtensionLoader> loader;
    std::optional<ExtensionLoader> alternativeLoader;
    std::string alternative;
    {
        CriticalSectionLock hold(lock.get());
        if (const ExtensionLoader* found = findLoader(name))
        {
            loader = *found;
            if (!found->alternativeExtension.empty())
            {
                alternative = replaceExtension(name, found->alternativeExtension);
                if (const ExtensionLoader* other = findLoader(alternative))
                    alternativeLoader = *other;
            }
        }
    }
    // Opening, reading and building run without the lock, so other threads can go on making
    // requests. The entry cannot be freed meanwhile, because entries are freed only on this
    // thread.
    FileHandle* file = nullptr;
    if (loader && loader->readFile && g_fileSystem)
        file = g_fileSystem->openFile(name, FileRead, false, DirAssets);
    if (loader && loader->readFile && !file && alternativeLoader && g_fileSystem)
    {
        // The file under the alternative extension is read by that extension's own loader.
        if (alternativeLoader->readFile)
            file = g_fileSystem->openFile(alternative, FileRead, false, DirAssets);
        // An alternative loader that reads no file takes over without looking for one. If it needs
        // a file and that is missing too, the first loader stays and its onMissing is used.
        // Whichever loader runs is given the name as requested, not the one with the alternative
        // extension.
        if (file || !alternativeLoader->readFile)
            loader = alternativeLoader;
    }

    std::unique_ptr<Resource> resource;
    ResourceBuffer buffer;
    int32_t size = 0;
    bool failed = false;
    bool readOk = true;
    if (file)
    {
        readOk = readIntoBuffer(file, loader->memoryCategory, buffer, size);
        g_fileSystem->closeFile(file);
    }
    // An empty file still reaches its loader, with a null buffer and size 0.
    if (file && readOk)
        resource = loader->load(name, buffer.get(), size, parameter);
    else if (loader && !loader->readFile)
        resource = loader->load(name, nullptr, 0, parameter);
    else
    {
        // Also reached when the extension has no loader, or when a file was opened but could not
        // be read in full.
        logPrint(LogError, "Couldn't find %s\n", name.c_str());
        // onMissing can supply a resource in place of the file. The entry then counts as loaded
        // and not as failed, even if the function returns null.
        if (loader && loader->onMissing)
            resource = loader->onMissing(name);
        else
            failed = true;
    }
    if (resource && resource->keepsBuffer && buffer)
    {
        // Moving the owner leaves the bytes where they are, so pointers that load took into the
        // buffer stay good. A resource with keepsBuffer false must have copied what it needs, as
        // the buffer is freed just below.
        resource->data = std::move(buffer);
        resource->size = size;
    }
    buffer.reset();

    CriticalSectionLock hold(lock.get());
    // Found by index again, because requests may have moved the table during the load.
    ResourceEntry& entry = entries[static_cast<size_t>(index)];
    if (resource)
        resource->index = index;
    entry.resource = std::move(resource);
    // Set for failures as well, since this is the flag that waitFor polls. It changes under the
    // same lock as the resource, so a thread that sees it also sees the finished result.
    entry.loaded = true;
    entry.loadFailed = failed;
    return true;
}

// Frees the entry at the front of the delete queue, but before a stop only while memory is over
// the limit; a limit of 0 or less keeps unreferenced resources until then. After the stop the
// limit no longer counts. True means that a place in the queue was used up, even if nothing was
// destroyed.
bool ResourceSystem::deleteNext()
{
    if (!stopRequested)
    {
        // Copied once, so that both tests use the same value even if the limit is changed in
        // between.
        const int64_t limit = memoryLimit;
        if (limit <= 0 || MemorySystem::stats(MemoryTotal).bytes <= limit)
            return false;
    }
    std::unique_ptr<Resource> doomed;
    {
        CriticalSectionLock hold(lock.get());
        if (deleteQueue.empty())
            return false;
        const int32_t index = deleteQueue.front();
        deleteQueue.pop_front();
        if (!isValidIndex(index))
            return true;
        ResourceEntry& entry = entries[static_cast<size_t>(index)];
        // This place in the queue is out of date: the entry was freed already, or was taken up
        // again after its release.
        if (entry.fileName.empty() || entry.refCount > 0)
            return true;
        // An entry released before it was loaded has nothing to keep either; its place is freed too.
        doomed = std::move(entry.resource);
        // The empty name marks the place as free, so that the scans and any old index left in a
        // queue pass over it.
        entry = ResourceEntry();
        entry.index = index;
        freeIndexes.push_back(index);
    }
    deleteResourceUnlocked(std::move(doomed));
    return true;
}

void ResourceSystem::deleteResourceUnlocked(std::unique_ptr<Resource> resource)
{
    // A destructor may release handles of its own, which takes the lock again.
    resource.reset();
}

// ---------------------------------------------------------------------------------------------
// Loaders, reloads and queries

void ResourceSystem::registerExtension(LoadFunction load, MissingFunction onMissing, const std::string& extension,
                                       MemoryCategory memoryCategory, bool readFile,
                                       const std::string& alternativeExtension, bool reloadable,
                                       DependencyFunction dependency)
{
    ExtensionLoader loader;
    loader.load = std::move(load);
    loader.onMissing = std::move(onMissing);
    loader.dependency = std::move(dependency);
    loader.memoryCategory = memoryCategory;
    loader.alternativeExtension = alternativeExtension;
    loader.readFile = readFile;
    loader.reloadable = reloadable;
    CriticalSectionLock hold(lock.get());
    // Replaces an earlier loader of the same extension. A load that has already copied its loader
    // goes on with that copy.
    loaders[extension] = std::move(loader);
}

void ResourceSystem::reloadExtension(const std::string& extension, bool force, int kind)
{
    // Filled under the lock and cleared after it, so the loader may already be building the new
    // version while the old one still exists.
    std::vector<std::unique_ptr<Resource>> doomed;
    {
        CriticalSectionLock hold(lock.get());
        if (!force)
        {
            const auto found = loaders.find(extension);
            if (found == loaders.end() || !found->second.reloadable)
            {
                logPrint(LogNormal, "Can't reload extension %s through this method!\n", extension.c_str());
                return;
            }
        }
        for (ResourceEntry& entry : entries)
        {
            if (!entry.loaded || entry.fileName.empty() || !equalsNoCase(extensionOf(entry.fileName), extension))
                continue;
            // An entry without a resource, such as a failed one, has no kind to ask for, so it is
            // tried again only when kind is -1.
            if (kind != -1 && (!entry.resource || entry.resource->getKind() != kind))
                continue;
            doomed.push_back(std::move(entry.resource));
            // Handles keep their index and count, and the next getResource waits for the new
            // version. An entry without references is dropped by the loader instead of being read
            // again.
            entry.loaded = false;
            entry.loadFailed = false;
            loadQueue.push_back(entry.index);
        }
    }
    doomed.clear();
}

void ResourceSystem::unloadExtension(const std::string& extension)
{
    std::vector<std::unique_ptr<Resource>> doomed;
    {
        CriticalSectionLock hold(lock.get());
        for (ResourceEntry& entry : entries)
        {
            if (!entry.loaded || entry.fileName.empty() || !equalsNoCase(extensionOf(entry.fileName), extension))
                continue;
            doomed.push_back(std::move(entry.resource));
            // Unlike a reload, this queues nothing: a referenced entry is loaded again once a
            // thread waits for it.
            entry.loaded = false;
            entry.loadFailed = false;
        }
    }
    doomed.clear();
}

void ResourceSystem::waitForQueue()
{
    for (;;)
    {
        {
            CriticalSectionLock hold(lock.get());
            // The loader takes an index off the queue before it loads the entry, so the last one
            // may still be loading when this returns.
            if (loadQueue.empty())
                return;
        }
        sleepMs(0);
    }
}

int32_t ResourceSystem::entryCount()
{
    CriticalSectionLock hold(lock.get());
    // Freed places are counted too, so this is the bound for indexes and not the number of live
    // resources.
    return static_cast<int32_t>(entries.size());
}

bool ResourceSystem::isLoadedWithExtension(int32_t index, const std::string& extension)
{
    CriticalSectionLock hold(lock.get());
    if (!isValidIndex(index))
        return false;
    const ResourceEntry& entry = entries[static_cast<size_t>(index)];
    // A failed load counts as loaded here and in isLoaded; isSettled tells the two apart.
    return entry.loaded && equalsNoCase(extensionOf(entry.fileName), extension);
}

int32_t ResourceSystem::referenceCount(int32_t index)
{
    CriticalSectionLock hold(lock.get());
    return isValidIndex(index) ? entries[static_cast<size_t>(index)].refCount : 0;
}

bool ResourceSystem::isLoaded(int32_t index)
{
    CriticalSectionLock hold(lock.get());
    return isValidIndex(index) && entries[static_cast<size_t>(index)].loaded;
}

bool ResourceSystem::isSettled(int32_t index, bool& failed)
{
    CriticalSectionLock hold(lock.get());
    // Cleared before the test, so a false return, for a pending entry or an invalid index, leaves
    // failed false as well.
    failed = false;
    if (!isValidIndex(index) || !entries[static_cast<size_t>(index)].loaded)
        return false;
    failed = entries[static_cast<size_t>(index)].loadFailed;
    return true;
}
