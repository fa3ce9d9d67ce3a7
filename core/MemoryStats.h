// The per-category statistics of the allocator (MemorySystem): blocks, bytes, peak and counts of
// allocations and releases for "Total" and each category, and their report. The counters are
// ready before any code of the program allocates and stay valid to the end; any thread.
//
// Every thread counts into counters of its own, in its thread-local storage, which only it writes:
// an allocation then touches no memory another thread writes, and the allocator scales with the
// threads as the C heap does. A thread's counters join a registry at its first count; when the
// thread ends, they are added to the sums of the threads that ended and leave the registry. A
// report sums the registry and those sums, so the blocks, bytes and counts it shows are exact.
// A peak is recorded from a fresh reading of every thread's bytes, so it is never above a total
// the program had. A thread looks again only when its own bytes pass a limit worked out from its
// last reading of the others, at most 64 KiB above its bytes then: the peak is exact unless
// another thread's bytes grew in between (reading them more often would make every thread wait on
// the others' cache lines, which is what the per-thread counters are there to avoid).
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

// One thread's counters. The first cache line holds all that a General allocation and release
// touch (the limit, the registered flag and the General row); the peaks and the owner's view of
// the others follow. Index 0 of the per-category arrays stands for "Total" where a row needs it.
struct alignas(64) MemoryThreadCounters
{
    // This thread's General bytes beyond which the total of "Total" or of "General" could pass
    // the highest peak known: one number for the common case, so that an allocation tests a
    // single limit. Past it, the slow path looks at the others and the peaks again. The lowest
    // value until the thread has joined the registry, so that its first allocation joins it.
    int64_t generalLimit = INT64_MIN;
    bool registered = false; // in the registry: counts here reach the reports
    bool ended = false;      // the thread's end has added these counts to the sums of ended threads
    // One category's counts. Only the owner writes them, through memory_detail's stores, which
    // readers see whole; others read them with bytes() and read(). Bytes are the bytes now
    // allocated: the allocation adds, the release takes away.
    struct Row
    {
        int64_t bytes = 0;
        int64_t allocations = 0;
        int64_t deallocations = 0;
    };
    Row rows[MemoryCategoryCount]; // [0] is unused: Total is the sum
    static int64_t read(const int64_t& counter) { return __atomic_load_n(&counter, __ATOMIC_RELAXED); }
    int64_t bytes(int category) const { return read(rows[category].bytes); }
    // Written by the owner only in its slow path: kept off the line it writes on every allocation.
    alignas(64) std::atomic<int64_t> peak[MemoryCategoryCount]{}; // highest total this thread saw; [0] Total

    int64_t othersBytes[MemoryCategoryCount]{}; // the others' bytes as last read; [0] Total
    int64_t othersPeak[MemoryCategoryCount]{};  // the others' highest peaks as last read
    MemoryThreadCounters* next = nullptr;       // the registry's list
};

// The calling thread's counters.
extern constinit thread_local MemoryThreadCounters memoryThreadCounters;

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
    // The allocator's common case, a General block on a thread in the registry, counted inline.
    // False (with nothing counted) when there is more to do: a thread not in the registry, or an
    // allocation that may make a peak or is due to read the others; countAllocation or
    // countRelease then does it all.
    static bool countGeneralAllocationQuickly(int64_t size);
    static bool countGeneralReleaseQuickly(int64_t size);

    // A category's counters; an index out of range reads "Total".
    static Entry get(MemoryCategory category);
    // The report of every category, at the developer level.
    static void print();

private:
    // The calling thread's counters, put in the registry at their first use; null once the
    // thread's end has been counted (anything it does after that goes to the sums of ended
    // threads).
    static MemoryThreadCounters* own();
    // Reads the other threads' bytes, records a new peak if this allocation made one and works
    // out the General limit again.
    static void notePeak(MemoryThreadCounters& counters, uint32_t category);
    // A thread reads the others again at the latest when its own General bytes have grown this
    // much since its last reading.
    static constexpr int64_t bytesBetweenReadings = 64 * 1024;
    static uint32_t countedCategory(uint32_t category)
    {
        return category > MemoryTotal && category < MemoryCategoryCount ? category : uint32_t(MemoryGeneral);
    }
};

// ---- the allocator's hot path: one thread's own counters, no shared write

namespace memory_detail
{
// Stores, adds to and takes from a counter that only the calling thread writes and other threads
// read. None needs a read-modify-write on the bus: on x86-64 each is one instruction on memory,
// whose store a reader sees whole, addressed straight off the thread pointer. Elsewhere they are
// relaxed atomic stores.
inline void storeOwn(int64_t& counter, int64_t value)
{
#if defined(__x86_64__) && defined(__GNUC__)
    asm("movq %1, %0" : "=m"(counter) : "er"(value));
#else
    __atomic_store_n(&counter, value, __ATOMIC_RELAXED);
#endif
}

inline void addOwn(int64_t& counter, int64_t amount)
{
#if defined(__x86_64__) && defined(__GNUC__)
    asm("addq %1, %0" : "+m"(counter) : "er"(amount));
#else
    __atomic_store_n(&counter, counter + amount, __ATOMIC_RELAXED);
#endif
}

inline void subtractOwn(int64_t& counter, int64_t amount)
{
#if defined(__x86_64__) && defined(__GNUC__)
    asm("subq %1, %0" : "+m"(counter) : "er"(amount));
#else
    __atomic_store_n(&counter, counter - amount, __ATOMIC_RELAXED);
#endif
}
}

inline bool MemoryStats::countGeneralAllocationQuickly(int64_t size)
{
    MemoryThreadCounters::Row& row = memoryThreadCounters.rows[MemoryGeneral];
    // The owner reads its own counters plainly: no other thread writes them.
    const int64_t bytes = row.bytes + size;
    // A thread not in the registry has the lowest limit.
    if (bytes > memoryThreadCounters.generalLimit)
        return false;
    memory_detail::storeOwn(row.bytes, bytes);
    memory_detail::addOwn(row.allocations, 1);
    return true;
}

inline bool MemoryStats::countGeneralReleaseQuickly(int64_t size)
{
    if (!memoryThreadCounters.registered)
        return false;
    memory_detail::subtractOwn(memoryThreadCounters.rows[MemoryGeneral].bytes, size);
    memory_detail::addOwn(memoryThreadCounters.rows[MemoryGeneral].deallocations, 1);
    return true;
}
