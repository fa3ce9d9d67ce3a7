#include "core/MemoryStats.h"

#include "core/Log.h"

#include <pthread.h>

#include <algorithm>
#include <iterator>

constinit thread_local MemoryThreadCounters memoryThreadCounters;

namespace
{
constexpr const char* names[MemoryCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

// The registry: the counters of every running thread that has counted, newest first, and the sums
// of the threads that ended. A thread's counters die with it, so a reader holds the lock while it
// reads them, and a thread's end takes it to move its counts into the sums. Nothing allocates
// under it.
pthread_mutex_t registryLock = PTHREAD_MUTEX_INITIALIZER;
MemoryThreadCounters* memoryStatsRegistry = nullptr;
constinit MemoryThreadCounters endedThreads;

class RegistryLock
{
public:
    RegistryLock() { pthread_mutex_lock(&registryLock); }
    ~RegistryLock() { pthread_mutex_unlock(&registryLock); }
    RegistryLock(const RegistryLock&) = delete;
    RegistryLock& operator=(const RegistryLock&) = delete;
};

pthread_key_t threadEndKey;
pthread_once_t threadEndKeyOnce = PTHREAD_ONCE_INIT;

// The sums of the ended threads change under the lock only.
void add(int64_t& sum, int64_t amount)
{
    memory_detail::addOwn(sum, amount);
}

void raise(std::atomic<int64_t>& peak, int64_t now)
{
    if (now > peak.load(std::memory_order_relaxed))
        peak.store(now, std::memory_order_relaxed);
}

// Runs when a thread that counted ends, before its storage goes: its counts join the sums of the
// ended threads.
extern "C" void endThreadCounters(void* block)
{
    auto* counters = static_cast<MemoryThreadCounters*>(block);
    {
        RegistryLock lock;
        for (int category = MemoryTotal; category < MemoryCategoryCount; ++category)
        {
            add(endedThreads.rows[category].bytes, counters->bytes(category));
            add(endedThreads.rows[category].allocations, counters->rows[category].allocations);
            add(endedThreads.rows[category].deallocations, counters->rows[category].deallocations);
            raise(endedThreads.peak[category], counters->peak[category].load(std::memory_order_relaxed));
        }
        for (MemoryThreadCounters** link = &memoryStatsRegistry; *link; link = &(*link)->next)
            if (*link == counters)
            {
                *link = counters->next;
                break;
            }
    }
    counters->registered = false;
    counters->ended = true;
    counters->generalLimit = INT64_MIN;
}

// A child process has only the thread that forked: the lock must not be held by another.
extern "C" void lockRegistryBeforeFork()
{
    pthread_mutex_lock(&registryLock);
}

extern "C" void unlockRegistryAfterFork()
{
    pthread_mutex_unlock(&registryLock);
}

extern "C" void prepareRegistry()
{
    pthread_key_create(&threadEndKey, endThreadCounters);
    pthread_atfork(lockRegistryBeforeFork, unlockRegistryAfterFork, unlockRegistryAfterFork);
}

// Sums of the bytes and the highest peaks of every thread but one (none: null), and of the ended
// threads. The caller holds the lock.
void sumBytesAndPeaks(const MemoryThreadCounters* skipped, int64_t (&bytes)[MemoryCategoryCount],
                      int64_t (&peaks)[MemoryCategoryCount])
{
    std::fill(std::begin(bytes), std::end(bytes), 0);
    std::fill(std::begin(peaks), std::end(peaks), 0);
    auto addBlock = [&](const MemoryThreadCounters& block) {
        for (int category = MemoryTotal; category < MemoryCategoryCount; ++category)
        {
            peaks[category] = std::max(peaks[category], block.peak[category].load(std::memory_order_relaxed));
            if (category == MemoryTotal)
                continue;
            bytes[category] += block.bytes(category);
            bytes[MemoryTotal] += block.bytes(category);
        }
    };
    for (const MemoryThreadCounters* block = memoryStatsRegistry; block; block = block->next)
        if (block != skipped)
            addBlock(*block);
    addBlock(endedThreads);
}

int64_t ownTotal(const MemoryThreadCounters& counters)
{
    int64_t total = 0;
    for (int category = MemoryGeneral; category < MemoryCategoryCount; ++category)
        total += counters.bytes(category);
    return total;
}

// What a thread does after its end was counted (a later thread-end handler that allocates or
// releases) goes straight into the sums of the ended threads.
void countAfterEnd(uint32_t category, int64_t size, bool allocation)
{
    RegistryLock lock;
    MemoryThreadCounters::Row& row = endedThreads.rows[category];
    if (!allocation)
    {
        add(row.bytes, -size);
        add(row.deallocations, 1);
        return;
    }
    add(row.bytes, size);
    add(row.allocations, 1);
    int64_t bytes[MemoryCategoryCount];
    int64_t peaks[MemoryCategoryCount];
    sumBytesAndPeaks(nullptr, bytes, peaks);
    raise(endedThreads.peak[MemoryTotal], bytes[MemoryTotal]);
    raise(endedThreads.peak[category], bytes[category]);
}
}

MemoryThreadCounters* MemoryStats::own()
{
    MemoryThreadCounters& counters = memoryThreadCounters;
    if (counters.registered)
        return &counters;
    if (counters.ended)
        return nullptr;
    pthread_once(&threadEndKeyOnce, prepareRegistry);
    {
        RegistryLock lock;
        counters.next = memoryStatsRegistry;
        memoryStatsRegistry = &counters;
    }
    pthread_setspecific(threadEndKey, &counters);
    counters.registered = true;
    return &counters;
}

void MemoryStats::notePeak(MemoryThreadCounters& c, uint32_t category)
{
    // A peak is only ever recorded from a fresh reading of the others: a stale one could make it
    // higher than any total the program had.
    {
        RegistryLock lock;
        sumBytesAndPeaks(&c, c.othersBytes, c.othersPeak);
    }
    const int64_t total = ownTotal(c) + c.othersBytes[MemoryTotal];
    raise(c.peak[MemoryTotal], total);
    raise(c.peak[category], c.bytes(int(category)) + c.othersBytes[category]);
    // The room left before General or Total could pass the highest peak any thread recorded, as
    // a limit on this thread's General bytes. Releases only widen the real room, so the limit
    // stays safe until the next time it is worked out; the others' growth meanwhile is caught
    // at the latest after a bounded growth of this thread's own.
    const int64_t ownGeneral = c.bytes(MemoryGeneral);
    const int64_t general = ownGeneral + c.othersBytes[MemoryGeneral];
    const int64_t totalPeak = std::max(c.peak[MemoryTotal].load(std::memory_order_relaxed), c.othersPeak[MemoryTotal]);
    const int64_t generalPeak =
        std::max(c.peak[MemoryGeneral].load(std::memory_order_relaxed), c.othersPeak[MemoryGeneral]);
    c.generalLimit = ownGeneral + std::min({totalPeak - total, generalPeak - general, bytesBetweenReadings});
}

void MemoryStats::countAllocation(uint32_t category, int64_t size)
{
    category = countedCategory(category);
    MemoryThreadCounters* c = own();
    if (!c)
    {
        countAfterEnd(category, size, true);
        return;
    }
    MemoryThreadCounters::Row& row = c->rows[category];
    memory_detail::addOwn(row.bytes, size);
    memory_detail::addOwn(row.allocations, 1);
    // Another category makes Total grow without General: the limit has to be worked out again.
    if (category != MemoryGeneral || row.bytes > c->generalLimit)
        notePeak(*c, category);
}

void MemoryStats::countRelease(uint32_t category, int64_t size)
{
    category = countedCategory(category);
    MemoryThreadCounters* c = own();
    if (!c)
    {
        countAfterEnd(category, size, false);
        return;
    }
    // Total dropped, and General with it or not: the General limit stays on the safe side as it is.
    memory_detail::subtractOwn(c->rows[category].bytes, size);
    memory_detail::addOwn(c->rows[category].deallocations, 1);
}

MemoryStats::Entry MemoryStats::get(MemoryCategory category)
{
    const int index = category >= MemoryTotal && category < MemoryCategoryCount ? category : MemoryTotal;
    Entry entry{names[index], 0, 0, 0, 0, 0};
    auto addBlock = [&](const MemoryThreadCounters& block) {
        entry.maxBytes = std::max(entry.maxBytes, block.peak[index].load(std::memory_order_relaxed));
        for (int own = MemoryGeneral; own < MemoryCategoryCount; ++own)
        {
            if (index != MemoryTotal && own != index)
                continue;
            entry.bytes += block.bytes(own);
            entry.allocations += MemoryThreadCounters::read(block.rows[own].allocations);
            entry.deallocations += MemoryThreadCounters::read(block.rows[own].deallocations);
        }
    };
    RegistryLock lock;
    for (const MemoryThreadCounters* block = memoryStatsRegistry; block; block = block->next)
        addBlock(*block);
    addBlock(endedThreads);
    entry.blocks = entry.allocations - entry.deallocations;
    return entry;
}

void MemoryStats::print()
{
    logPrint(LogDeveloper, "\nMemory System Stats\n");
    logPrint(LogDeveloper, "-----------------\n");
    for (int category = 0; category < MemoryCategoryCount; ++category)
    {
        const Entry entry = get(MemoryCategory(category));
        logPrint(LogDeveloper, "Type - %s\n", entry.name);
        logPrint(LogDeveloper, "Bytes allocated : %lld\n", static_cast<long long>(entry.bytes));
        logPrint(LogDeveloper, "Max bytes allocated : %lld\n", static_cast<long long>(entry.maxBytes));
        logPrint(LogDeveloper, "Total allocations : %lld\n", static_cast<long long>(entry.allocations));
        logPrint(LogDeveloper, "Total deallocations : %lld\n", static_cast<long long>(entry.deallocations));
        logPrint(LogDeveloper, "# blocks : %lld\n\n", static_cast<long long>(entry.blocks));
    }
    logPrint(LogDeveloper, "-----------------\n");
    logPrint(LogDeveloper, "total memory - %lld\n", static_cast<long long>(get(MemoryTotal).bytes));
}
