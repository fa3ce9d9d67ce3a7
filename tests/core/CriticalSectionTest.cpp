#include "core/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
// Two threads add under the lock, each taking it twice (re-entrant) per step; a lock that does not
// exclude loses updates, one that is not re-entrant deadlocks.
void hammer(CriticalSection& section)
{
    int counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i)
        {
            CriticalSectionLock outer(section);
            CriticalSectionLock inner(section);
            counter = counter + 1;
        }
    };
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(counter, 40000);
}

int factoryCalls = 0;
std::unique_ptr<CriticalSection> countingFactory()
{
    ++factoryCalls;
    CriticalSection::setFactory(nullptr);
    auto made = CriticalSection::create();
    CriticalSection::setFactory(&countingFactory);
    return made;
}
}

TEST(CriticalSectionTest, StandardLockIsReentrantAndExclusive)
{
    auto section = CriticalSection::create();
    ASSERT_NE(section, nullptr);
    hammer(*section);
}

TEST(CriticalSectionTest, InstalledFactoryMakesTheLocks)
{
    factoryCalls = 0;
    CriticalSection::setFactory(&countingFactory);
    auto section = CriticalSection::create();
    CriticalSection::setFactory(nullptr);
    EXPECT_EQ(factoryCalls, 1);
    ASSERT_NE(section, nullptr);
}

namespace
{
// Counts what a scope does to its lock.
class CountingSection : public CriticalSection
{
public:
    void lock() override { ++locks; }
    void unlock() override { ++unlocks; }
    int locks = 0;
    int unlocks = 0;
};
}

// A scope takes its lock once and gives it back once at its end; a null lock in between is
// passed over without touching anything.
TEST(CriticalSectionTest, NullLockIsIgnoredByTheScope)
{
    CountingSection section;
    {
        CriticalSectionLock held(section);
        EXPECT_EQ(section.locks, 1);
        EXPECT_EQ(section.unlocks, 0);
        {
            CriticalSectionLock nothing(nullptr);
        }
        EXPECT_EQ(section.locks, 1);
        EXPECT_EQ(section.unlocks, 0);
    }
    EXPECT_EQ(section.locks, 1);
    EXPECT_EQ(section.unlocks, 1);
}
