// This program reaches the allocator only through the platform files, as the game does: the
// replaced global operators must still be the ones in use.
#include "core/MemoryStats.h"
#include "platform/win/WinPlatformSystem.h"

#include <gtest/gtest.h>

#include <memory>

TEST(AllocatorLinkTest, GlobalNewIsCountedInThisProgram)
{
    const auto before = MemoryStats::get(MemoryGeneral);
    auto block = std::make_unique<char[]>(100);
    const auto during = MemoryStats::get(MemoryGeneral);
    EXPECT_EQ(during.allocations, before.allocations + 1);
    EXPECT_EQ(during.bytes, before.bytes + 108);
    block.reset();
    EXPECT_EQ(MemoryStats::get(MemoryGeneral).bytes, before.bytes);
}
