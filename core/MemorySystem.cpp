#include "core/MemorySystem.h"

#include "core/CommandSystem.h"
#include "core/MemoryStats.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace
{
// The header in front of every block. It is 16 bytes so that the caller's address keeps the
// 16-byte alignment of the C heap that operator new must give on x86-64.
struct BlockHeader
{
    uint64_t countedSize; // the size the statistics counted for this block
    uint32_t category;    // category the block was counted in
    uint32_t offset;      // bytes from the C heap's block to this header (over-aligned blocks)
};
static_assert(sizeof(BlockHeader) == 16);
constexpr size_t headerBytes = sizeof(BlockHeader);

uint32_t validCategory(MemoryCategory category)
{
    return category > MemoryTotal && category < MemoryCategoryCount ? uint32_t(category) : uint32_t(MemoryGeneral);
}

// Places the header right before the caller's address and counts the block.
inline void* finishBlock(void* start, void* user, size_t size, MemoryCategory category)
{
    auto* header = static_cast<BlockHeader*>(user) - 1;
    const uint32_t counted = validCategory(category);
    header->countedSize = MemorySystem::countedSize(size);
    header->category = counted;
    header->offset = uint32_t(reinterpret_cast<char*>(header) - static_cast<char*>(start));
    MemoryStats::countAllocation(counted, int64_t(MemorySystem::countedSize(size)));
    return user;
}

// The whole of an allocation, inline here so that the global operators, whose category is known,
// come down to the C heap's call, the header and a few counters of the calling thread.
inline void* allocateBlock(size_t size, MemoryCategory category)
{
    if (size > SIZE_MAX - headerBytes)
        return nullptr;
    void* start = std::malloc(size + headerBytes);
    if (!start)
        return nullptr;
    return finishBlock(start, static_cast<char*>(start) + headerBytes, size, category);
}

inline void releaseBlock(void* pointer)
{
    if (!pointer)
        return;
    auto* header = static_cast<BlockHeader*>(pointer) - 1;
    MemoryStats::countRelease(header->category, int64_t(header->countedSize));
    std::free(reinterpret_cast<char*>(header) - header->offset);
}

[[noreturn]] void outOfMemory(size_t size)
{
    // Nothing that allocates may run here: the log would ask for memory again.
    std::fprintf(stderr, "Out of memory allocating %zu bytes\n", size);
    std::abort();
}

void* allocateOrDie(size_t size)
{
    void* block = allocateBlock(size, MemoryGeneral);
    if (!block)
        outOfMemory(size);
    return block;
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
    return allocateBlock(size, category);
}

void* MemorySystem::allocateAligned(size_t size, size_t alignment, MemoryCategory category)
{
    if (alignment <= headerBytes)
        return allocate(size, category);
    if ((alignment & (alignment - 1)) != 0 || alignment > UINT32_MAX / 2 ||
        size > SIZE_MAX - headerBytes - alignment)
        return nullptr;
    // Room for the header and for moving the caller's address up to the alignment.
    void* start = std::malloc(size + headerBytes + alignment);
    if (!start)
        return nullptr;
    const uintptr_t first = reinterpret_cast<uintptr_t>(start) + headerBytes;
    const uintptr_t aligned = (first + alignment - 1) & ~uintptr_t(alignment - 1);
    return finishBlock(start, reinterpret_cast<void*>(aligned), size, category);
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
void* operator new(size_t size) { return allocateOrDie(size); }
void* operator new[](size_t size) { return allocateOrDie(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocateBlock(size, MemoryGeneral); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocateBlock(size, MemoryGeneral); }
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
