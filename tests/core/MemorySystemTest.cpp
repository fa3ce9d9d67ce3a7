/*
 * Checks the accounting of the allocator behind both the global operator new and the explicit
 * category calls. Counters belong to the whole process and other code moves them too, so tests
 * take a snapshot of MemorySystem::stats first and compare differences against it. Byte counts are
 * those of countedSize, not of the request. Later tests move allocations and releases between
 * threads, including threads that have ended, and two tests capture the printed report through the
 * log sink.
 */
#include "core/MemorySystem.h"

#include "core/CommandSystem.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The sink is a plain function without a context argument, so the captured text has to live at
// namespace scope. Tests clear it before they install the sink.
std::string memorySystemLogged;
void memorySystemCaptureSink(int level, const char* text)
{
    if (level == LogDeveloper)
        memorySystemLogged += text;
}

// An alignment of 64 is above what plain new provides, so the compiler picks the operator new and
// delete forms that take an alignment.
struct alignas(64) WideBlock
{
    char bytes[64];
};
}

TEST(MemorySystemTest, CountedSizeAddsHeaderAndRoundsToFour)
{
    // The size is the request plus 8, rounded up to a multiple of 4: 101 + 8 = 109 becomes 112,
    // and an empty request still counts 8.
    const std::pair<size_t, size_t> cases[] = {{0, 8}, {1, 12}, {4, 12}, {5, 16}, {100, 108}, {101, 112}};
    for (const auto& [request, counted] : cases)
        EXPECT_EQ(MemorySystem::countedSize(request), counted) << request;
}

// The replaced operator new is the one every executable uses: a plain new and a container's
// storage both show up in the General and Total counters.
TEST(MemorySystemTest, GlobalNewAndDeleteAreCounted)
{
    const auto general = MemorySystem::stats(MemoryGeneral);
    const auto total = MemorySystem::stats(MemoryTotal);
    auto* value = new int(5);
    auto afterNew = MemorySystem::stats(MemoryGeneral);
    EXPECT_EQ(afterNew.allocations, general.allocations + 1);
    EXPECT_EQ(afterNew.blocks, general.blocks + 1);
    // An int of 4 bytes counts as 4 + 8 = 12.
    EXPECT_EQ(afterNew.bytes, general.bytes + 12);
    EXPECT_EQ(MemorySystem::stats(MemoryTotal).bytes, total.bytes + 12);
    delete value;
    {
        // The inner scope frees the storage before the final snapshot. 1000 + 8 is already a
        // multiple of 4, hence 1008.
        std::vector<char> storage(1000);
        EXPECT_EQ(MemorySystem::stats(MemoryGeneral).bytes, general.bytes + 1008);
    }
    const auto after = MemorySystem::stats(MemoryGeneral);
    EXPECT_EQ(after.blocks, general.blocks);
    EXPECT_EQ(after.bytes, general.bytes);
    EXPECT_EQ(after.deallocations, general.deallocations + 2);
}

// Addresses keep the alignment the language promises: 16 bytes for plain new, the type's own for
// over-aligned types; both forms are counted and released.
TEST(MemorySystemTest, BlocksKeepTheirAlignment)
{
    // The blocks stay alive through the loop, so a later size cannot simply be given the address
    // of an earlier one.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (size_t size : {1, 3, 8, 13, 24, 100})
    {
        blocks.emplace_back(new char[size]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks.back().get()) % 16, 0u) << size;
    }
    // Taken after the loop, so that the growth of the vector's own storage does not mix with the
    // three blocks counted below.
    const auto before = MemorySystem::stats(MemoryGeneral);
    auto* wide = new WideBlock;
    auto* wideArray = new WideBlock[3];
    // The nothrow form is a separate overload of operator new, yet an ordinary delete releases its
    // block, so the two must agree on how a block is laid out.
    auto* quiet = new (std::nothrow) WideBlock;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wideArray) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(quiet) % 64, 0u);
    // The array of three elements is one block, so the three new expressions add three.
    EXPECT_EQ(MemorySystem::stats(MemoryGeneral).blocks, before.blocks + 3);
    delete wide;
    delete[] wideArray;
    delete quiet;
    EXPECT_EQ(MemorySystem::stats(MemoryGeneral).blocks, before.blocks);
    EXPECT_EQ(MemorySystem::stats(MemoryGeneral).bytes, before.bytes);
}

TEST(MemorySystemTest, ReleasesRestoreCountsButKeepThePeak)
{
    const auto before = MemorySystem::stats(MemoryMusic);
    const auto totalBefore = MemorySystem::stats(MemoryTotal);
    void* a = MemorySystem::allocate(1000, MemoryMusic);
    void* b = MemorySystem::allocate(1000, MemoryMusic);
    // free is told no category, yet the release must be taken off the Music counters.
    MemorySystem::free(a);
    MemorySystem::free(b);
    // Releasing null does nothing and is not counted: three calls to free, but only two
    // deallocations below.
    MemorySystem::free(nullptr);
    const auto after = MemorySystem::stats(MemoryMusic);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.allocations, before.allocations + 2);
    EXPECT_EQ(after.deallocations, before.deallocations + 2);
    // Both blocks were alive together, which makes 2 * 1008 = 2016. The peak covers the whole run
    // and may already have been higher, so this is a lower bound.
    EXPECT_GE(after.maxBytes, before.bytes + 2016);
    EXPECT_STREQ(after.name, "Music");
    const auto totalAfter = MemorySystem::stats(MemoryTotal);
    EXPECT_GE(totalAfter.maxBytes, totalBefore.bytes + 2016);
    EXPECT_EQ(totalAfter.blocks, totalAfter.allocations - totalAfter.deallocations);
}

TEST(MemorySystemTest, RefusedRequestsGiveNull)
{
    const auto before = MemorySystem::stats(MemoryTotal);
    // Adding the 8 bytes of overhead to SIZE_MAX - 4 would wrap round to 3, and a tiny block would
    // pass for a huge one. The request has to be refused before that.
    EXPECT_EQ(MemorySystem::allocate(SIZE_MAX - 4, MemoryGeneral), nullptr);
    EXPECT_EQ(MemorySystem::allocateAligned(16, 48, MemoryGeneral), nullptr); // not a power of two
    // Refused requests leave no trace in the counters, and Total would show one from whichever
    // category it came.
    EXPECT_EQ(MemorySystem::stats(MemoryTotal).allocations, before.allocations);
}

// The loader thread allocates beside the main thread: no update may be lost.
TEST(MemorySystemTest, CountersStayExactUnderConcurrency)
{
    const auto before = MemorySystem::stats(MemorySound);
    auto work = [] {
        // The sizes run from 0 to 63. A request for 0 bytes must also return a real block, since a
        // null would go uncounted on release and the sums below would fall short.
        for (int i = 0; i < 20000; ++i)
            MemorySystem::free(MemorySystem::allocate(size_t(i % 64), MemorySound));
    };
    std::thread a(work), b(work), c(work);
    // The main thread does the same work beside the three others: 4 * 20000 = 80000 pairs. All
    // joins come before the final snapshot, so the numbers have settled.
    work();
    a.join();
    b.join();
    c.join();
    const auto after = MemorySystem::stats(MemorySound);
    EXPECT_EQ(after.allocations, before.allocations + 80000);
    EXPECT_EQ(after.deallocations, before.deallocations + 80000);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST(MemorySystemTest, ReportListsEveryCategory)
{
    memorySystemLogged.clear();
    setLogSink(memorySystemCaptureSink);
    MemorySystem::printStats();
    setLogSink(nullptr);
    // rfind with position 0 matches only at the very start, so the report must open with this
    // heading and with the Total section.
    EXPECT_EQ(memorySystemLogged.rfind("\nMemory System Stats\n-----------------\nType - Total\nBytes allocated : ", 0), 0u);
    for (const char* name : {"Total", "General", "Sound", "Graphics", "Music"})
        EXPECT_NE(memorySystemLogged.find(std::string("Type - ") + name + "\n"), std::string::npos) << name;
    EXPECT_NE(memorySystemLogged.find("Max bytes allocated : "), std::string::npos);
    EXPECT_NE(memorySystemLogged.find("Total deallocations : "), std::string::npos);
    EXPECT_NE(memorySystemLogged.find("# blocks : "), std::string::npos);
    EXPECT_NE(memorySystemLogged.find("\n\n-----------------\ntotal memory - "), std::string::npos);
}

TEST(MemorySystemTest, PrintmemCommandPrintsTheReport)
{
    CommandSystem registry;
    // registerCommands adds to the system that g_commandSystem points to, so the local registry is
    // put there first.
    g_commandSystem = &registry;
    MemorySystem::registerCommands();
    const CommandRecord* record = registry.findCommand("printmem");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->help, "Prints out all memory stats");
    EXPECT_FALSE(record->internal);
    memorySystemLogged.clear();
    setLogSink(memorySystemCaptureSink);
    EXPECT_TRUE(registry.executeLocal("printmem", false));
    setLogSink(nullptr);
    g_commandSystem = nullptr;
    EXPECT_NE(memorySystemLogged.find("Memory System Stats"), std::string::npos);
}

// Each thread counts into its own block: blocks of a thread that ended keep counting in the sums,
// a release on another thread than the allocation balances them, and a thread whose first act is
// a release is counted like any other.
TEST(MemorySystemTest, CountsOfEveryThreadAddUp)
{
    const auto before = MemorySystem::stats(MemoryGraphics);
    // The vector's storage comes from General, so its growth does not disturb the Graphics counts.
    // Only the maker touches it until the join, so no lock is needed.
    std::vector<void*> blocks;
    std::thread maker([&blocks] {
        for (int i = 0; i < 1000; ++i)
            blocks.push_back(MemorySystem::allocate(100, MemoryGraphics));
    });
    maker.join();
    auto during = MemorySystem::stats(MemoryGraphics);
    EXPECT_EQ(during.blocks, before.blocks + 1000);
    EXPECT_EQ(during.bytes, before.bytes + 1000 * 108);

    void* kept = blocks.back();
    // The last block leaves the list because the releaser thread frees it; otherwise the loop
    // below would free it a second time.
    blocks.pop_back();
    std::thread releaser([kept] { MemorySystem::free(kept); });
    releaser.join();
    for (void* block : blocks)
        MemorySystem::free(block);
    const auto after = MemorySystem::stats(MemoryGraphics);
    EXPECT_EQ(after.blocks, before.blocks);
    EXPECT_EQ(after.bytes, before.bytes);
    EXPECT_EQ(after.allocations, before.allocations + 1000);
    EXPECT_EQ(after.deallocations, before.deallocations + 1000);
}

// With one thread at work the peak is exact, whether it is made here or on a thread that ended.
TEST(MemorySystemTest, PeakIsExactOnOneThreadAtATime)
{
    const auto before = MemorySystem::stats(MemoryGraphics);
    // The distance to the old peak plus 1000 must set a new one. With a peak of 5000 and 2000 in
    // use, 4000 is requested, 4008 is counted and the peak becomes 6008.
    const size_t above = size_t(before.maxBytes - before.bytes) + 1000; // beyond any peak so far
    void* big = MemorySystem::allocate(above, MemoryGraphics);
    EXPECT_EQ(MemorySystem::stats(MemoryGraphics).maxBytes, before.bytes + int64_t(MemorySystem::countedSize(above)));
    MemorySystem::free(big);
    void* small = MemorySystem::allocate(10, MemoryGraphics);
    // A smaller block after the release must neither raise the peak nor reset it.
    EXPECT_EQ(MemorySystem::stats(MemoryGraphics).maxBytes, before.bytes + int64_t(MemorySystem::countedSize(above)));
    MemorySystem::free(small);

    const auto total = MemorySystem::stats(MemoryTotal);
    // The margin is measured on Total, whose peak the big block raised along with that of
    // Graphics, so one request can exceed both.
    const size_t higher = size_t(total.maxBytes - total.bytes) + 4096;
    std::thread other([higher] { MemorySystem::free(MemorySystem::allocate(higher, MemoryGraphics)); });
    other.join();
    // Total also takes in whatever else is allocated meanwhile, such as for starting the thread,
    // so only Graphics is checked for an exact peak.
    EXPECT_GE(MemorySystem::stats(MemoryTotal).maxBytes, total.bytes + int64_t(MemorySystem::countedSize(higher)));
    EXPECT_EQ(MemorySystem::stats(MemoryGraphics).maxBytes,
              MemorySystem::stats(MemoryGraphics).bytes + int64_t(MemorySystem::countedSize(higher)));
}

// A thread's counters go when it ends. A thread whose only act of its own is a General release
// is counted, and so is what a handler that runs after the allocator's own end handler does.
TEST(MemorySystemTest, ThreadEndsKeepEveryCount)
{
    const auto general = MemorySystem::stats(MemoryGeneral);
    const auto music = MemorySystem::stats(MemoryMusic);
    pthread_key_t lateKey;
    // The handler runs while the thread is ending and uses the allocator again, once through Music
    // and once through the global new and delete.
    ASSERT_EQ(pthread_key_create(&lateKey,
                                 [](void*) {
                                     MemorySystem::free(MemorySystem::allocate(100, MemoryMusic));
                                     delete new int(2);
                                 }),
              0);
    int* made = new int(1);
    std::thread ending([made, lateKey] {
        delete made;
        // Only a value that is not null makes the handler run at thread end; the handler ignores
        // the value itself.
        pthread_setspecific(lateKey, &lateKey);
    });
    ending.join();
    // Deleting a key does not run its handler, so the key has to outlive the thread. The join
    // guarantees that.
    pthread_key_delete(lateKey);
    const auto generalAfter = MemorySystem::stats(MemoryGeneral);
    EXPECT_EQ(generalAfter.blocks, general.blocks);
    EXPECT_EQ(generalAfter.bytes, general.bytes);
    // The two releases are the int made on the main thread and the one made in the handler. The
    // thread's own bookkeeping may add more, hence a lower bound.
    EXPECT_GE(generalAfter.deallocations, general.deallocations + 2);
    const auto musicAfter = MemorySystem::stats(MemoryMusic);
    EXPECT_EQ(musicAfter.allocations, music.allocations + 1);
    EXPECT_EQ(musicAfter.deallocations, music.deallocations + 1);
    EXPECT_EQ(musicAfter.bytes, music.bytes);
    EXPECT_GE(musicAfter.maxBytes, music.bytes + 108);
}
