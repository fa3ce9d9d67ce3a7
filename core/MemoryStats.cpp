#include "core/MemoryStats.h"

#include "core/Log.h"

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <new>

constinit thread_local MemoryThreadCounters* memoryThreadCounters = nullptr;

namespace
{
constexpr const char* names[MemoryCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

// Every block ever made, newest first. Blocks are never freed: a finished thread's block keeps
// its counts (they still belong in the sums) and goes to the next thread that starts.
constinit std::atomic<MemoryThreadCounters*> registry{nullptr};

pthread_key_t threadEndKey;
pthread_once_t threadEndKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread that counted ends: its block becomes free for the next thread.
extern "C" void releaseThreadCounters(void* block)
{
    auto* counters = static_cast<MemoryThreadCounters*>(block);
    if (memoryThreadCounters == counters)
        memoryThreadCounters = nullptr;
    counters->inUse.store(false, std::memory_order_release);
}

extern "C" void makeThreadEndKey()
{
    pthread_key_create(&threadEndKey, releaseThreadCounters);
}

// The others' bytes and highest peaks as this thread sees them now.
void readOthers(MemoryThreadCounters& self)
{
    int64_t others[MemoryCategoryCount] = {};
    int64_t peaks[MemoryCategoryCount] = {};
    for (MemoryThreadCounters* block = registry.load(std::memory_order_acquire); block; block = block->next)
    {
        if (block == &self)
            continue;
        for (int category = MemoryTotal; category < MemoryCategoryCount; ++category)
        {
            peaks[category] = std::max(peaks[category], block->peak[category].load(std::memory_order_relaxed));
            if (category == MemoryTotal)
                continue;
            const int64_t bytes = block->bytes(category);
            others[category] += bytes;
            others[MemoryTotal] += bytes;
        }
    }
    std::copy(std::begin(others), std::end(others), std::begin(self.othersBytes));
    std::copy(std::begin(peaks), std::end(peaks), std::begin(self.othersPeak));
}

int64_t ownTotal(const MemoryThreadCounters& counters)
{
    int64_t total = 0;
    for (int category = MemoryGeneral; category < MemoryCategoryCount; ++category)
        total += counters.bytes(category);
    return total;
}

void raise(std::atomic<int64_t>& peak, int64_t now)
{
    if (now > peak.load(std::memory_order_relaxed))
        peak.store(now, std::memory_order_relaxed);
}
}

MemoryThreadCounters* MemoryStats::claim()
{
    MemoryThreadCounters* found = nullptr;
    for (MemoryThreadCounters* block = registry.load(std::memory_order_acquire); block && !found; block = block->next)
    {
        bool expected = false;
        if (block->inUse.compare_exchange_strong(expected, true, std::memory_order_acquire))
            found = block;
    }
    if (!found)
    {
        // From the C heap: the allocator cannot count the block that does its counting.
        void* memory = std::aligned_alloc(alignof(MemoryThreadCounters), sizeof(MemoryThreadCounters));
        if (!memory)
            std::abort();
        found = new (memory) MemoryThreadCounters();
        found->inUse.store(true, std::memory_order_relaxed);
        MemoryThreadCounters* head = registry.load(std::memory_order_relaxed);
        do
            found->next = head;
        while (!registry.compare_exchange_weak(head, found, std::memory_order_release, std::memory_order_relaxed));
    }
    found->generalLimit = -1; // read the others at the first allocation
    memoryThreadCounters = found;
    pthread_once(&threadEndKeyOnce, makeThreadEndKey);
    pthread_setspecific(threadEndKey, found);
    return found;
}

void MemoryStats::notePeak(MemoryThreadCounters& c, uint32_t category)
{
    // A peak is only ever recorded from a fresh reading of the others: a stale one could make it
    // higher than any total the program had.
    readOthers(c);
    const int64_t total = ownTotal(c) + c.othersBytes[MemoryTotal];
    raise(c.peak[MemoryTotal], total);
    raise(c.peak[category], c.bytes(int(category)) + c.othersBytes[category]);
    // The room left before General or Total could pass the highest peak any thread recorded, as
    // a limit on this thread's General bytes. Releases only widen the real room, so the limit
    // stays safe until the next time it is worked out.
    const int64_t ownGeneral = c.bytes(MemoryGeneral);
    const int64_t general = ownGeneral + c.othersBytes[MemoryGeneral];
    const int64_t totalPeak = std::max(c.peak[MemoryTotal].load(std::memory_order_relaxed), c.othersPeak[MemoryTotal]);
    const int64_t generalPeak =
        std::max(c.peak[MemoryGeneral].load(std::memory_order_relaxed), c.othersPeak[MemoryGeneral]);
    c.generalLimit = ownGeneral + std::min(totalPeak - total, generalPeak - general);
}

void MemoryStats::countOtherAllocation(MemoryThreadCounters& c, uint32_t category, int64_t size)
{
    c.rows[category].allocatedBytes.store(c.rows[category].allocatedBytes.load(std::memory_order_relaxed) + size,
                                     std::memory_order_relaxed);
    c.rows[category].allocations.store(c.rows[category].allocations.load(std::memory_order_relaxed) + 1,
                                  std::memory_order_relaxed);
    // Total grew without General: the limit has to be worked out again anyway.
    notePeak(c, category);
}

void MemoryStats::countOtherRelease(MemoryThreadCounters& c, uint32_t category, int64_t size)
{
    c.rows[category].releasedBytes.store(c.rows[category].releasedBytes.load(std::memory_order_relaxed) + size,
                                    std::memory_order_relaxed);
    c.rows[category].deallocations.store(c.rows[category].deallocations.load(std::memory_order_relaxed) + 1,
                                    std::memory_order_relaxed);
    // Total dropped but General did not: the General limit stays on the safe side as it is.
}

MemoryStats::Entry MemoryStats::get(MemoryCategory category)
{
    const int index = category >= MemoryTotal && category < MemoryCategoryCount ? category : MemoryTotal;
    Entry entry{names[index], 0, 0, 0, 0, 0};
    for (MemoryThreadCounters* block = registry.load(std::memory_order_acquire); block; block = block->next)
    {
        entry.maxBytes = std::max(entry.maxBytes, block->peak[index].load(std::memory_order_relaxed));
        for (int own = MemoryGeneral; own < MemoryCategoryCount; ++own)
        {
            if (index != MemoryTotal && own != index)
                continue;
            entry.bytes += block->bytes(own);
            entry.allocations += block->rows[own].allocations.load(std::memory_order_relaxed);
            entry.deallocations += block->rows[own].deallocations.load(std::memory_order_relaxed);
        }
    }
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
