#include "platform/win/WinPlatformSystem.h"

#include "platform/host/HostInstanceLock.h"
#include "platform/win/WinCriticalSection.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace
{

struct ThreadProbe
{
    std::atomic<uint32_t> id{0};
    std::atomic<bool> loaderSeen{false};
    std::atomic<bool> afterEnd{false};
    std::atomic<bool> done{false};
};

void loaderLikeThread(void* argument)
{
    auto* probe = static_cast<ThreadProbe*>(argument);
    probe->id = g_platform->currentThreadId();
    g_platform->setLoaderThreadId(probe->id);
    probe->loaderSeen = g_platform->isLoaderThread();
    probe->done = true;
    g_platform->endThread();
    probe->afterEnd = true; // never reached
}

bool waitFor(const std::atomic<bool>& flag)
{
    for (int i = 0; i < 500 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return flag;
}
}

TEST(WinPlatformSystemTest, InstallMakesPlatformAndItsLocks)
{
    installHostPlatform(PlatformDialogs::Suppress);
    ASSERT_NE(g_platform, nullptr);
    EXPECT_TRUE(g_platform->isLinux());
    EXPECT_FALSE(g_platform->isWindows());
    auto section = CriticalSection::create();
    EXPECT_NE(dynamic_cast<WinCriticalSection*>(section.get()), nullptr);
    section->lock();
    section->lock(); // re-entrant for its owner
    section->unlock();
    section->unlock();
    uninstallHostPlatform();
    EXPECT_EQ(g_platform, nullptr);
    section = CriticalSection::create();
    EXPECT_EQ(dynamic_cast<WinCriticalSection*>(section.get()), nullptr);
}

TEST(WinPlatformSystemTest, StartedThreadHasItsOwnIdAndEndsItself)
{
    installHostPlatform(PlatformDialogs::Suppress);
    EXPECT_FALSE(g_platform->isLoaderThread());
    ThreadProbe probe;
    const PlatformSystem::ThreadHandle thread = g_platform->startThread(&loaderLikeThread, 0, &probe);
    ASSERT_NE(thread, 0u);
    ASSERT_TRUE(waitFor(probe.done));
    EXPECT_TRUE(probe.loaderSeen);
    EXPECT_NE(probe.id.load(), 0u);
    EXPECT_NE(probe.id.load(), g_platform->currentThreadId());
    EXPECT_FALSE(g_platform->isLoaderThread()); // still the main thread
    // Once joined the thread is gone, endThread and all: nothing after it ran.
    EXPECT_TRUE(g_platform->joinThread(thread));
    EXPECT_FALSE(probe.afterEnd);
    EXPECT_FALSE(g_platform->joinThread(0));
    uninstallHostPlatform();
}

// The lock file keeps a second copy from claiming the user folder; the claim ends with its holder.
TEST(WinPlatformSystemTest, InstanceLockExcludesSecondHolder)
{
    const testing_support::TempFolder temp("lock");
    const std::string folder = temp.path() + "/lock";
    HostInstanceLock first;
    HostInstanceLock second;
    using Claim = HostInstanceLock::Claim;
    EXPECT_EQ(first.acquire(folder + "/nested", "TolvEnvoyOnlyOnce"), Claim::Taken); // folders are made
    EXPECT_EQ(second.acquire(folder + "/nested", "TolvEnvoyOnlyOnce"), Claim::HeldElsewhere);
    first.release();
    EXPECT_EQ(second.acquire(folder + "/nested", "TolvEnvoyOnlyOnce"), Claim::Taken);
}

// Without anyone to answer the box, the prompt goes to standard error and the program goes on.
TEST(WinPlatformSystemTest, SecondCopyIsWarnedOnStandardErrorWithoutDisplay)
{
    const testing_support::TempFolder temp("instance");
    const std::string folder = temp.path() + "/instance";
    WinPlatformSystem first(PlatformDialogs::Suppress);
    WinPlatformSystem second(PlatformDialogs::Suppress);
    first.setInstanceLockFolder(folder);
    second.setInstanceLockFolder(folder);

    testing::internal::CaptureStderr();
    first.checkSingleInstance();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    testing::internal::CaptureStderr();
    second.checkSingleInstance();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Tolv Envoy might already have a copy running, continue?\n");
}

// A user folder that cannot be made (XDG_DATA_HOME naming a file) is named before the question,
// which alone would make the user look for another copy of the game.
TEST(WinPlatformSystemTest, UnwritableUserFolderIsNamedBeforeTheQuestion)
{
    const testing_support::TempFolder temp("unwritable");
    const std::string base = temp.path() + "/unwritable";
    std::filesystem::create_directories(base);
    { std::ofstream(base + "/data") << "a file, not a folder"; }
    const std::string folder = base + "/data/TolvEnvoy/User";
    WinPlatformSystem platform(PlatformDialogs::Suppress);
    platform.setInstanceLockFolder(folder);
    CapturedLog log;
    testing::internal::CaptureStderr();
    platform.checkSingleInstance();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Can't write to " + folder + "\nTolv Envoy might already have a copy running, continue?\n");
    EXPECT_TRUE(log.contains("Can't write to " + folder + "\n"));
    std::filesystem::remove_all(base);
}

TEST(WinPlatformSystemTest, DefaultLockFolderFollowsDataHome)
{
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_DATA_HOME", "/tmp/te-data", 1);
    EXPECT_EQ(HostInstanceLock::defaultFolder(), "/tmp/te-data/TolvEnvoy/User");
    setenv("XDG_DATA_HOME", "relative/ignored", 1); // not absolute: the default applies
    setenv("HOME", "/home/tester", 1);
    EXPECT_EQ(HostInstanceLock::defaultFolder(), "/home/tester/.local/share/TolvEnvoy/User");
    setenv("HOME", savedHome.c_str(), 1);
    if (saved)
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

TEST(WinPlatformSystemDeathTest, FatalErrorPrintsAndExitsWithOne)
{
    EXPECT_EXIT(
        {
            WinPlatformSystem platform(PlatformDialogs::Suppress);
            platform.fatalError("Critical file x.tga not found!");
        },
        testing::ExitedWithCode(1), "Critical Error: Critical file x.tga not found!");
}

// Before the graphics system starts SDL there is no event queue and no clipboard: the pump reports
// no quit and the clipboard fails quietly. SDL's video stays up for the rest of a process once a
// graphics test of this program has started it, so the checks run in a fresh process of their own.
TEST(WinPlatformSystemDeathTest, ServicesWithoutWindowDoNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            WinPlatformSystem platform(PlatformDialogs::Suppress);
            EXPECT_TRUE(platform.pumpMessages());
            EXPECT_FALSE(platform.copyToClipboard(nullptr, "text", false));
            std::string pasted = "kept";
            platform.pasteFromClipboard(nullptr, pasted);
            EXPECT_EQ(pasted, "kept");
            std::string value = "old";
            EXPECT_NE(platform.readRegistryString(PlatformSystem::RegistryRoot::CurrentUser, "a", "b", value), 0);
            EXPECT_EQ(value, "");
            const auto before = std::chrono::steady_clock::now();
            platform.sleep(20);
            EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}

// Once the "quit" command has run, the frame that follows reaches its sleep and goes on to
// shutdown at once instead of idling.
TEST(WinPlatformSystemTest, SleepsAfterAQuitDoNotWait)
{
    WinPlatformSystem platform(PlatformDialogs::Suppress);
    platform.afterQuit();
    const auto before = std::chrono::steady_clock::now();
    platform.sleep(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
}
