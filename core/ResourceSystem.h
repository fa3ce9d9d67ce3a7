// The resource manager: every file-backed asset (models, textures, sounds, effects, area files,
// texts ...) as shared, counted entries addressed by handles. A request returns at once; the
// loader thread reads the file and builds the object through the loader registered for its
// extension, and deletes entries nobody refers to once memory runs above the limit or the program
// stops. One object for the life of the program (g_resourceSystem). The main thread requests,
// releases, waits and reloads; the loader thread loads and deletes; the table, the queues and the
// urgent entry are guarded by one re-entrant lock.
#pragma once

#include "core/MemoryStats.h"
#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/UserVarRef.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CriticalSection;
class PlatformSystem;
class ResourceContextLender;

class ResourceSystem
{
public:
    // The functions of an extension's loader.
    using LoadFunction = std::function<std::unique_ptr<Resource>(const std::string& name, const char* bytes,
                                                                 int32_t size, int32_t parameter)>;
    using MissingFunction = std::function<std::unique_ptr<Resource>(const std::string& name)>;
    using DependencyFunction = std::function<int32_t(const std::string& name, int32_t parameter)>;

    ResourceSystem();
    virtual ~ResourceSystem();
    ResourceSystem(const ResourceSystem&) = delete;
    ResourceSystem& operator=(const ResourceSystem&) = delete;

    // Start-up: the loader thread, "reloadExtension", "printResourceInfo", the loader of "txt" and
    // "d_printFilesWaitingOn". registerCommands is the application's name for the same step.
    void init();
    virtual void registerCommands() { init(); }

    // Requests and references. request makes handle refer to the entry of name (found whatever
    // the letter case, else made and queued) and returns at once; an empty name only releases.
    void request(const std::string& name, ResourceHandle& handle, int32_t parameter = 0);
    void addReference(int32_t index);
    // One reference less; an entry whose count falls below 1 is queued for deletion.
    void release(int32_t index);
    // The loaded object, waiting for the loader when needed; null for -1 or an empty load. A
    // wait for a file that is missing with nothing standing in ends the program.
    Resource* getResource(const ResourceHandle& handle);
    Resource* getResource(int32_t index);
    // The same wait, for a checker that walks data on purpose: a failed entry (a missing file
    // with nothing standing in) gives null instead of ending the program.
    Resource* getResourceIfAvailable(const ResourceHandle& handle);
    std::string getName(int32_t index);

    // Loaders by extension (compared exactly). A loader that does not read files gets no bytes.
    void registerExtension(LoadFunction load, MissingFunction onMissing, const std::string& extension,
                           MemoryCategory memoryCategory, bool readFile, const std::string& alternativeExtension,
                           bool reloadable, DependencyFunction dependency = nullptr);
    // Deletes and queues again every loaded resource of the extension (of one kind unless kind is
    // -1). Without force only a registered, reloadable extension may be reloaded.
    void reloadExtension(const std::string& extension, bool force, int kind);
    // Deletes every loaded resource of the extension without queueing it again.
    void unloadExtension(const std::string& extension);
    // Returns once nothing waits to be loaded.
    void waitForQueue();

    // Queries.
    int32_t entryCount();
    bool isLoadedWithExtension(int32_t index, const std::string& extension);
    int32_t referenceCount(int32_t index);
    bool isLoaded(int32_t index);
    // Whether the loader is done with an entry, so that getResource returns without waiting;
    // failed tells that it produced nothing (a missing file with nothing standing in), which
    // getResource would treat as fatal. False, failed clear, for -1 and an entry still queued.
    bool isSettled(int32_t index, bool& failed);

    // Memory limit in bytes above which released resources are deleted; 0 keeps them all.
    void setMemoryLimit(int64_t bytes) { memoryLimit = bytes; }
    // The graphics system lends its context to the loader while the main thread waits.
    void setContextLender(ResourceContextLender* lender) { contextLender = lender; }

    // The loader thread's two steps, open to tests that drive the loader by hand: each returns
    // whether it took an entry.
    bool loadNext();
    bool deleteNext();

    // The stop handshake of shutdown: the loader ends soon after the stop flag is set, once
    // every unreferenced entry is deleted, and then clears its running flag.
    void requestStop();
    // Shutdown's stop: asks the loader to stop and returns once its thread has ended, endThread
    // included (the thread is joined), so nothing it uses may go before this returns.
    void stopLoader();
    bool isStopRequested() const { return stopRequested; }
    bool isLoaderRunning() const { return loaderRunning; }

protected:
    std::atomic<bool> stopRequested{false}; // set by shutdown
    std::atomic<bool> loaderRunning{false}; // set while the loader thread runs
    // The idle loader waits here, so that a stop request ends its wait at once.
    std::mutex idleMutex;
    std::condition_variable idleWake;

private:
    // One place of the table.
    struct ResourceEntry
    {
        std::unique_ptr<Resource> resource; // the loaded object, or null
        std::string fileName;               // the name as requested
        int32_t nameHash = 0;               // hashNoCase of fileName
        bool loaded = false;                // the loader processed it (with or without result)
        int32_t refCount = 0;               // handles referring to it
        int32_t index = -1;                 // its own place
        bool loadFailed = false;            // missing, and nothing stood in for it
        int32_t parameter = 0;              // the requester's load parameter
    };
    // One registered extension.
    struct ExtensionLoader
    {
        LoadFunction load;                           // builds the object
        MissingFunction onMissing;                   // stands in for a missing file, or empty
        DependencyFunction dependency;               // an entry to load first, or empty
        MemoryCategory memoryCategory = MemoryGeneral; // category of the read buffer
        std::string alternativeExtension;            // tried when the file is missing, or ""
        bool readFile = true;                        // the manager reads the file for load
        bool reloadable = false;                     // reloadExtension may reload it without force
    };

    static void loaderThreadMain(void* argument);
    // The entry to load next (under the lock), -1 for none.
    int32_t nextToLoad();
    const ExtensionLoader* findLoader(const std::string& name) const;
    // Waits for entry index to be loaded and returns its resource; fatal for a failed entry
    // unless the caller takes the failure as null.
    Resource* waitFor(int32_t index, bool failureIsFatal = true);
    bool isValidIndex(int32_t index) const;
    void deleteResourceUnlocked(std::unique_ptr<Resource> resource);

    std::map<std::string, ExtensionLoader> loaders; // by extension, compared exactly
    std::vector<ResourceEntry> entries;             // the table; handles index it
    std::deque<int32_t> loadQueue;                  // entries waiting to be loaded
    std::deque<int32_t> deleteQueue;                // entries whose count fell below 1
    std::deque<int32_t> freeIndexes;                // places free for reuse
    int32_t urgentIndex = -1;                       // the entry a caller waits for
    std::unique_ptr<CriticalSection> lock;          // guards everything above
    UserVarRef printFilesWaitingOn;                 // "d_printFilesWaitingOn"
    std::atomic<int64_t> memoryLimit{0};            // bytes; 0 keeps released resources
    ResourceContextLender* contextLender = nullptr; // not owned; null without graphics
    PlatformSystem* threadPlatform = nullptr;       // the platform that started the loader thread
    uint64_t loaderThread = 0;                      // its handle for the join; 0 when none runs
};

extern ResourceSystem* g_resourceSystem;

// Reads an asset file whole into a buffer counted in the memory category, as the loader reads the
// files it hands to the loaders (an empty file gives no buffer and size 0). False when the file
// is missing or reads short; a loader that stands in another file for a bad one reads it so.
bool readAssetFile(const std::string& name, MemoryCategory category, ResourceBuffer& buffer, int32_t& size);
