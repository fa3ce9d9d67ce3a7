// The per-category statistics of the allocator (MemorySystem): blocks, bytes, peak and counts of
// allocations and releases for "Total" and each category, and their report. The counters are
// ready before any code of the program allocates and stay valid to the end; any thread.
//
// Every thread counts into a block of counters of its own, which only it writes: an allocation
// then touches no memory another thread writes, and the allocator scales with the threads as the
// C heap does. A report sums the blocks, so the blocks, bytes and counts it shows are exact.
// A peak is recorded from a fresh reading of every thread's bytes, so it is never above a total
// the program had. A thread looks again only when its own bytes pass a limit worked out from its
// last reading of the others, and at least every 1,024 of its allocations: the peak is exact
// unless another thread's bytes grew in between (reading them more often would make every thread
// wait on the others' cache lines, which is what the per-thread counters are there to avoid).
#pragma once

#include <atomic>
#include <cstdint>

// Categories of allocations; "Total" counts every block as well.
enum MemoryCategory
{
    MemoryTotal = 0,
    MemoryGeneral = 1,
    MemorySound = 2,
    MemoryGraphics = 3,
    MemoryMusic = 4,
    MemoryCategoryCount = 5
};

// One thread's counters. The first row (written by the owner, read by reports) holds what is
// summed; the second (the owner's alone) holds what the peak needs. Index 0 of the per-category
// arrays stands for "Total" where a row needs it.
struct alignas(64) MemoryThreadCounters
{
    // One category's counts, together on one cache line for General. Bytes taken and bytes given
    // back are kept apart: an allocation and the release after it then update different words,
    // so neither waits for the other's store.
    struct Row
    {
        std::atomic<int64_t> allocatedBytes{0};
        std::atomic<int64_t> releasedBytes{0};
        std::atomic<int64_t> allocations{0};
        std::atomic<int64_t> deallocations{0};
    };
    Row rows[MemoryCategoryCount]; // [0] is unused: Total is the sum
    int64_t bytes(int category) const
    {
        return rows[category].allocatedBytes.load(std::memory_order_relaxed) -
               rows[category].releasedBytes.load(std::memory_order_relaxed);
    }
    // Written by the owner only in its slow path: kept off the lines it writes on every allocation.
    alignas(64) std::atomic<int64_t> peak[MemoryCategoryCount]{}; // highest total this thread saw; [0] Total

    // This thread's General bytes beyond which the total of "Total" or of "General" could pass
    // the highest peak known: one number for the common case, so that an allocation tests a
    // single limit. Past it, the slow path looks at the others and the peaks again.
    alignas(64) int64_t generalLimit = -1;
    int64_t othersBytes[MemoryCategoryCount]{};                // the others' bytes as last read; [0] Total
    int64_t othersPeak[MemoryCategoryCount]{};                 // the others' highest peaks as last read
    std::atomic<bool> inUse{false};                            // owned by a running thread
    MemoryThreadCounters* next = nullptr;                      // the registry's list, set once
};

// The calling thread's counters; null until its first allocation or release.
extern constinit thread_local MemoryThreadCounters* memoryThreadCounters;

class MemoryStats
{
public:
    // One category's counters at one moment.
    struct Entry
    {
        const char* name;
        int64_t blocks;        // blocks currently allocated
        int64_t bytes;         // bytes currently allocated (counted block sizes)
        int64_t maxBytes;      // the highest value bytes has reached
        int64_t allocations;   // allocations so far
        int64_t deallocations; // releases so far
    };

    // Counts a block in "Total" and in its category (General..Music).
    static void countAllocation(uint32_t category, int64_t size);
    static void countRelease(uint32_t category, int64_t size);

    // A category's counters; an index out of range reads "Total".
    static Entry get(MemoryCategory category);
    // The report of every category, at the developer level.
    static void print();

private:
    static MemoryThreadCounters& own();
    // A new block of counters for the calling thread, or one a finished thread left.
    static MemoryThreadCounters* claim();
    // Reads the other threads' bytes, records a new peak if this allocation made one and works
    // out the General limit again.
    static void notePeak(MemoryThreadCounters& counters, uint32_t category);
    static void countOtherAllocation(MemoryThreadCounters& counters, uint32_t category, int64_t size);
    static void countOtherRelease(MemoryThreadCounters& counters, uint32_t category, int64_t size);
    // The others are read again at least every this many allocations of a thread (a power of 2).
    static constexpr int64_t allocationsBetweenReadings = 1024;
    static uint32_t countedCategory(uint32_t category)
    {
        return category > MemoryTotal && category < MemoryCategoryCount ? category : uint32_t(MemoryGeneral);
    }
};

// ---- the allocator's hot path: one thread's own counters, no shared write

inline MemoryThreadCounters& MemoryStats::own()
{
    MemoryThreadCounters* counters = memoryThreadCounters;
    return counters ? *counters : *claim();
}

inline void MemoryStats::countAllocation(uint32_t category, int64_t size)
{
    MemoryThreadCounters& c = own();
    if (category != MemoryGeneral)
    {
        countOtherAllocation(c, countedCategory(category), size);
        return;
    }
    // Only this thread writes these: a load and a store, no read-modify-write on the bus.
    const int64_t allocated = c.rows[MemoryGeneral].allocatedBytes.load(std::memory_order_relaxed) + size;
    c.rows[MemoryGeneral].allocatedBytes.store(allocated, std::memory_order_relaxed);
    const int64_t bytes = allocated - c.rows[MemoryGeneral].releasedBytes.load(std::memory_order_relaxed);
    const int64_t allocations = c.rows[MemoryGeneral].allocations.load(std::memory_order_relaxed) + 1;
    c.rows[MemoryGeneral].allocations.store(allocations, std::memory_order_relaxed);
    // Every 1,024th allocation reads the others again, whatever the limit says.
    if (bytes > c.generalLimit || (allocations & (allocationsBetweenReadings - 1)) == 0)
        notePeak(c, MemoryGeneral);
}

inline void MemoryStats::countRelease(uint32_t category, int64_t size)
{
    MemoryThreadCounters& c = own();
    if (category != MemoryGeneral)
    {
        countOtherRelease(c, countedCategory(category), size);
        return;
    }
    c.rows[MemoryGeneral].releasedBytes.store(c.rows[MemoryGeneral].releasedBytes.load(std::memory_order_relaxed) + size,
                                         std::memory_order_relaxed);
    c.rows[MemoryGeneral].deallocations.store(c.rows[MemoryGeneral].deallocations.load(std::memory_order_relaxed) + 1,
                                         std::memory_order_relaxed);
}
