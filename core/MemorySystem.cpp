#include "core/MemorySystem.h"

#include "core/CommandSystem.h"
#include "core/MemoryStats.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// The header in front of every block is 16 bytes, so that the caller's address keeps the 16-byte
// alignment of the C heap that operator new must give on x86-64. Its second word, the tag, right
// before the caller's address, holds the counted size; the size is a multiple of 4, which leaves
// its two low bits to say whether the block is a plain General one (0) or not (1). Only blocks of
// the second kind (other categories, over-aligned blocks) use the first word: their category and,
// above it, the distance from the C heap's block to the caller's address. A General block thus
// costs one store when it is made and one load when it is released.
constexpr size_t headerBytes = 16;
constexpr uint64_t tagSpecial = 1;
constexpr int placeShift = 8;

uint64_t& tagOf(void* user)
{
    return static_cast<uint64_t*>(user)[-1];
}

uint64_t& placeOf(void* user)
{
    return static_cast<uint64_t*>(user)[-2];
}

uint32_t validCategory(MemoryCategory category)
{
    return category > MemoryTotal && category < MemoryCategoryCount ? uint32_t(category) : uint32_t(MemoryGeneral);
}

[[noreturn]] void outOfMemory(size_t size)
{
    // Nothing that allocates may run here: the log would ask for memory again.
    std::fprintf(stderr, "Out of memory allocating %zu bytes\n", size);
    std::abort();
}

template <bool dieWhenRefused>
void* refused(size_t size)
{
    if (dieWhenRefused)
        outOfMemory(size);
    return nullptr;
}

// The counting that the inline path leaves (a thread's first count, a possible peak), out of line.
// It hands back the caller's address, so that the allocation ends in a jump to it.
[[gnu::noinline]] void* countAllocationSlowly(void* user, uint32_t category, int64_t counted)
{
    MemoryStats::countAllocation(category, counted);
    return user;
}

// A General block: the C heap's call, the tag and the calling thread's own counters. The global
// operators come down to this.
template <bool dieWhenRefused>
inline void* allocateGeneral(size_t size)
{
    size_t whole;
    if (__builtin_add_overflow(size, headerBytes, &whole)) [[unlikely]]
        return refused<dieWhenRefused>(size);
    char* start = static_cast<char*>(std::malloc(whole));
    if (!start) [[unlikely]]
        return refused<dieWhenRefused>(size);
    void* user = start + headerBytes;
    const uint64_t counted = MemorySystem::countedSize(size);
    tagOf(user) = counted;
    if (!MemoryStats::countGeneralAllocationQuickly(int64_t(counted))) [[unlikely]]
        return countAllocationSlowly(user, MemoryGeneral, int64_t(counted));
    return user;
}

// Any category, any alignment that is a power of two below 2^31.
void* allocateCounted(size_t size, size_t alignment, MemoryCategory category)
{
    if ((alignment & (alignment - 1)) != 0 || alignment > UINT32_MAX / 2 ||
        size > SIZE_MAX - headerBytes - alignment)
        return nullptr;
    const uint32_t counted = validCategory(category);
    if (counted == MemoryGeneral && alignment <= headerBytes)
        return allocateGeneral<false>(size);
    // Room for the header and, when over-aligned, for moving the caller's address up.
    const size_t shift = alignment > headerBytes ? alignment : 0;
    char* start = static_cast<char*>(std::malloc(size + headerBytes + shift));
    if (!start)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) + headerBytes;
    void* user = reinterpret_cast<void*>(shift ? (first + alignment - 1) & ~uintptr_t(alignment - 1) : first);
    placeOf(user) = uint64_t(static_cast<char*>(user) - start) << placeShift | counted;
    tagOf(user) = MemorySystem::countedSize(size) | tagSpecial;
    return countAllocationSlowly(user, counted, int64_t(MemorySystem::countedSize(size)));
}

[[gnu::noinline]] void releaseSlowly(void* user, uint64_t tag)
{
    const uint64_t place = (tag & tagSpecial) != 0 ? placeOf(user) : headerBytes << placeShift | MemoryGeneral;
    MemoryStats::countRelease(uint32_t(place & ((1u << placeShift) - 1)), int64_t(tag & ~uint64_t(3)));
    std::free(static_cast<char*>(user) - (place >> placeShift));
}

// The common release hands the C heap an address worked out from the pointer alone, so that no
// load of the header lies on the path from one allocation to the next (the C heap's free list
// gives the released block straight back).
inline void releaseBlock(void* user)
{
    if (!user)
        return;
    const uint64_t tag = tagOf(user);
    if ((tag & tagSpecial) != 0 || !MemoryStats::countGeneralReleaseQuickly(int64_t(tag))) [[unlikely]]
        return releaseSlowly(user, tag);
    std::free(static_cast<char*>(user) - headerBytes);
}

void* allocateAlignedOrDie(size_t size, std::align_val_t alignment)
{
    void* block = MemorySystem::allocateAligned(size, size_t(alignment), MemoryGeneral);
    if (!block)
        outOfMemory(size);
    return block;
}
}

void* MemorySystem::allocate(size_t size, MemoryCategory category)
{
    return allocateCounted(size, headerBytes, category);
}

void* MemorySystem::allocateAligned(size_t size, size_t alignment, MemoryCategory category)
{
    return allocateCounted(size, alignment, category);
}

void MemorySystem::free(void* pointer)
{
    releaseBlock(pointer);
}

void* (*const g_memorySystemAnchor)(size_t, MemoryCategory) = &MemorySystem::allocate;

MemorySystem::Stats MemorySystem::stats(MemoryCategory category)
{
    return MemoryStats::get(category);
}

void MemorySystem::printStats()
{
    MemoryStats::print();
}

void MemorySystem::registerCommands()
{
    if (g_commandSystem)
        g_commandSystem->registerCommand([](const CommandArguments&) { printStats(); }, "", "printmem", "",
                                         "Prints out all memory stats");
}

// The global allocation and release operators, every form of them. They live in this file, which
// the rest of the program reaches through MemorySystem, so the linker always takes them from the
// core library. The throwing forms never throw: a refused request ends the program with a message.
void* operator new(size_t size) { return allocateGeneral<true>(size); }
void* operator new[](size_t size) { return allocateGeneral<true>(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateGeneral<false>(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateGeneral<false>(size); }
void* operator new(size_t size, std::align_val_t alignment) { return allocateAlignedOrDie(size, alignment); }
void* operator new[](size_t size, std::align_val_t alignment) { return allocateAlignedOrDie(size, alignment); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return MemorySystem::allocateAligned(size, size_t(alignment), MemoryGeneral);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return MemorySystem::allocateAligned(size, size_t(alignment), MemoryGeneral);
}

void operator delete(void* pointer) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, size_t) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, size_t) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, std::align_val_t) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, std::align_val_t) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, size_t, std::align_val_t) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept { releaseBlock(pointer); }
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { releaseBlock(pointer); }
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { releaseBlock(pointer); }
