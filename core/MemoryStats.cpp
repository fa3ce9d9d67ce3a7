#include "core/MemoryStats.h"

#include "core/Log.h"

#include <atomic>

namespace
{
struct Counters
{
    const char* name;
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> bytes{0};
    std::atomic<int64_t> maxBytes{0};
    std::atomic<int64_t> allocations{0};
    std::atomic<int64_t> deallocations{0};
};

// Constant-initialised, so the table is ready before any constructor of any library allocates and
// stays valid after every destructor has run: no allocation ever meets an unset table. The
// counters are atomic because the resource loader thread allocates beside the main thread.
constinit Counters table[MemoryCategoryCount] = {
    {"Total"}, {"General"}, {"Sound"}, {"Graphics"}, {"Music"},
};

void add(Counters& counters, int64_t size)
{
    counters.blocks.fetch_add(1, std::memory_order_relaxed);
    counters.allocations.fetch_add(1, std::memory_order_relaxed);
    const int64_t now = counters.bytes.fetch_add(size, std::memory_order_relaxed) + size;
    int64_t peak = counters.maxBytes.load(std::memory_order_relaxed);
    while (now > peak && !counters.maxBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

void remove(Counters& counters, int64_t size)
{
    counters.blocks.fetch_sub(1, std::memory_order_relaxed);
    counters.bytes.fetch_sub(size, std::memory_order_relaxed);
    counters.deallocations.fetch_add(1, std::memory_order_relaxed);
}

Counters& categoryCounters(uint32_t category)
{
    return table[category > MemoryTotal && category < MemoryCategoryCount ? category : uint32_t(MemoryGeneral)];
}
}

void MemoryStats::countAllocation(uint32_t category, int64_t size)
{
    add(table[MemoryTotal], size);
    add(categoryCounters(category), size);
}

void MemoryStats::countRelease(uint32_t category, int64_t size)
{
    remove(table[MemoryTotal], size);
    remove(categoryCounters(category), size);
}

MemoryStats::Entry MemoryStats::get(MemoryCategory category)
{
    const int index = category >= MemoryTotal && category < MemoryCategoryCount ? category : MemoryTotal;
    const Counters& counters = table[index];
    return {counters.name,
            counters.blocks.load(std::memory_order_relaxed),
            counters.bytes.load(std::memory_order_relaxed),
            counters.maxBytes.load(std::memory_order_relaxed),
            counters.allocations.load(std::memory_order_relaxed),
            counters.deallocations.load(std::memory_order_relaxed)};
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
