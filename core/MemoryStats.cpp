#include "core/MemoryStats.h"

#include "core/Log.h"

#include <atomic>

namespace
{
// The counters an allocation must touch, kept few because each is an atomic read-modify-write
// (the resource loader thread allocates beside the main thread): the category's bytes and its
// count of allocations or releases. Blocks are allocations minus releases, and the bytes and
// counts of "Total" are the sums of the categories'; only its peak is kept in its own row. Each
// row has its own cache line so that counters of different categories do not contend.
struct alignas(64) Counters
{
    std::atomic<int64_t> bytes{0};
    std::atomic<int64_t> maxBytes{0};
    std::atomic<int64_t> allocations{0};
    std::atomic<int64_t> deallocations{0};
};

// Constant-initialised, so the table is ready before any constructor of any library allocates and
// stays valid after every destructor has run: no allocation ever meets an unset table.
constinit Counters table[MemoryCategoryCount];

constexpr const char* names[MemoryCategoryCount] = {"Total", "General", "Sound", "Graphics", "Music"};

void raisePeak(Counters& counters, int64_t now)
{
    int64_t peak = counters.maxBytes.load(std::memory_order_relaxed);
    while (now > peak && !counters.maxBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

uint32_t countedCategory(uint32_t category)
{
    return category > MemoryTotal && category < MemoryCategoryCount ? category : uint32_t(MemoryGeneral);
}
}

void MemoryStats::countAllocation(uint32_t category, int64_t size)
{
    const uint32_t ownIndex = countedCategory(category);
    Counters& own = table[ownIndex];
    const int64_t ownBytes = own.bytes.fetch_add(size, std::memory_order_relaxed) + size;
    own.allocations.fetch_add(1, std::memory_order_relaxed);
    raisePeak(own, ownBytes);
    // The bytes of "Total" are the sum of the categories': plain loads of the others cost far less
    // than one more shared read-modify-write per allocation.
    int64_t totalBytes = ownBytes;
    for (uint32_t other = MemoryGeneral; other < MemoryCategoryCount; ++other)
        if (other != ownIndex)
            totalBytes += table[other].bytes.load(std::memory_order_relaxed);
    raisePeak(table[MemoryTotal], totalBytes);
}

void MemoryStats::countRelease(uint32_t category, int64_t size)
{
    Counters& own = table[countedCategory(category)];
    own.bytes.fetch_sub(size, std::memory_order_relaxed);
    own.deallocations.fetch_add(1, std::memory_order_relaxed);
}

MemoryStats::Entry MemoryStats::get(MemoryCategory category)
{
    const int index = category >= MemoryTotal && category < MemoryCategoryCount ? category : MemoryTotal;
    Entry entry{names[index], 0, 0, 0, 0, 0};
    entry.maxBytes = table[index].maxBytes.load(std::memory_order_relaxed);
    for (int own = MemoryGeneral; own < MemoryCategoryCount; ++own)
    {
        if (index != MemoryTotal && own != index)
            continue;
        entry.bytes += table[own].bytes.load(std::memory_order_relaxed);
        entry.allocations += table[own].allocations.load(std::memory_order_relaxed);
        entry.deallocations += table[own].deallocations.load(std::memory_order_relaxed);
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
