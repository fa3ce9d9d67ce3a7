// The program's allocator front: every dynamic allocation (the global new and delete operators
// are replaced by it, so the standard containers count too) carries a small header and is counted
// per category. There is no object: the counters live from program load to exit and any thread may
// allocate (the resource loader does), so each thread counts in counters of its own (MemoryStats).
#pragma once

#include "core/MemoryStats.h"

#include <cstddef>
#include <cstdint>

class MemorySystem
{
public:
    using Stats = MemoryStats::Entry;

    // The block after its header, aligned for any fundamental type (16 bytes); null when the heap
    // refuses. The category must lie in General..Music (else General is used).
    static void* allocate(size_t size, MemoryCategory category);
    // The same with a larger alignment (a power of two) for over-aligned types.
    static void* allocateAligned(size_t size, size_t alignment, MemoryCategory category);
    // Counts the release and returns the block to the C heap; null is ignored.
    static void free(void* pointer);

    // The size the statistics count for a request: the request plus 8 bytes of bookkeeping, rounded
    // up to 4. The real header is 16 bytes (for alignment); the reports keep their usual sizes.
    static size_t countedSize(size_t size) { return (size + 11) & ~size_t(3); }

    static Stats stats(MemoryCategory category);
    // Logs the report of every category at the developer level ("printmem" and shutdown).
    static void printStats();
    // "printmem" on the global command registry.
    static void registerCommands();
};

// Programs take the replaced global operators from the core library only when something pulls
// this file in (a sanitizer's run-time library also defines them). Core files that every program
// uses (the lock, the platform base) hold this reference for that reason.
extern void* (*const g_memorySystemAnchor)(size_t, MemoryCategory);
