// The per-category statistics of the allocator (MemorySystem): blocks, bytes, peak and counts of
// allocations and releases for "Total" and each category, and their report. The table is ready
// before any code of the program allocates and stays valid to the end; any thread.
#pragma once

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
};
