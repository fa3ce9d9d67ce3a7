#include "core/ResourceSystem.h"

#include "core/TextResource.h"
#include "platform/win/WinPlatformSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using testing_support::TempFolder;

namespace
{
// A resource that counts the loads and deletions of its kind.
int binLoads = 0;
int binDeletes = 0;
class CountedResource : public Resource
{
public:
    ~CountedResource() override { ++binDeletes; }
    int getKind() const override { return 7; }
};

std::unique_ptr<Resource> loadCounted(const std::string&, const char*, int32_t, int32_t)
{
    ++binLoads;
    return std::make_unique<CountedResource>();
}

// The manager without its thread: the tests play the loader thread by calling its steps.
class ResourceSystemTest : public ::testing::Test
{
protected:
    ResourceSystemTest() : root("res")
    {
        testing_support::installTestFileSystem(root);
        binLoads = binDeletes = 0;
        g_resourceSystem = new ResourceSystem();
        g_resourceSystem->registerExtension(TextResource::load, TextResource::onMissing, "txt", MemoryGeneral, true,
                                            "", true);
        // "bin" has no stand-in for a missing file and may not be reloaded without force.
        g_resourceSystem->registerExtension(loadCounted, nullptr, "bin", MemoryGeneral, true, "", false);
        writeAsset("Texts/greeting.txt", "Hello, envoy");
        writeAsset("Data/hull.bin", "\x01\x02\x03");
    }
    ~ResourceSystemTest() override
    {
        delete g_resourceSystem;
        g_resourceSystem = nullptr;
        FileSystem::uninstall();
    }

    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    // Runs the loader's load step until the queue is empty.
    void loadAll()
    {
        while (g_resourceSystem->loadNext())
        {
        }
    }
    std::string textOf(const ResourceHandle& handle)
    {
        auto* text = dynamic_cast<TextResource*>(g_resourceSystem->getResource(handle));
        return text ? std::string(text->text()) : std::string("<none>");
    }

    TempFolder root;
};
}

// One entry serves every spelling of a name; a released resource stays cached and a new request
// revives it without another load.
TEST_F(ResourceSystemTest, OneEntryPerNameAndRevivalFromTheCache)
{
    ResourceHandle first;
    ResourceHandle second;
    g_resourceSystem->request("Data/hull.bin", first);
    g_resourceSystem->request("DATA/Hull.BIN", second);
    ASSERT_NE(first.index(), -1);
    EXPECT_EQ(first.index(), second.index());
    EXPECT_EQ(g_resourceSystem->referenceCount(first.index()), 2);
    EXPECT_EQ(g_resourceSystem->entryCount(), 1);
    EXPECT_EQ(first.getName(), "Data/hull.bin");

    loadAll();
    EXPECT_EQ(binLoads, 1);
    Resource* loaded = g_resourceSystem->getResource(first);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size, 3) << "the read buffer is kept as the resource's data";
    EXPECT_EQ(loaded->getName(), "Data/hull.bin");

    const int32_t index = first.index();
    first.release();
    second.release();
    EXPECT_EQ(first.index(), -1);
    EXPECT_EQ(g_resourceSystem->referenceCount(index), 0);
    EXPECT_FALSE(g_resourceSystem->deleteNext()) << "without a memory limit released resources stay cached";
    EXPECT_TRUE(g_resourceSystem->isLoaded(index));

    ResourceHandle again;
    g_resourceSystem->request("data/HULL.bin", again);
    EXPECT_EQ(again.index(), index);
    EXPECT_FALSE(g_resourceSystem->loadNext()) << "nothing was queued for a revived entry";
    EXPECT_EQ(g_resourceSystem->getResource(again), loaded);
    EXPECT_EQ(binLoads, 1);

    // A copy counts, and an empty name releases the handle.
    ResourceHandle copy = again;
    EXPECT_EQ(g_resourceSystem->referenceCount(index), 2);
    g_resourceSystem->request("", copy);
    EXPECT_EQ(copy.index(), -1);
    EXPECT_EQ(g_resourceSystem->referenceCount(index), 1);
}

// Over the memory limit released resources are deleted and their places reused; one that was
// released before it was ever loaded gives its place back at once.
TEST_F(ResourceSystemTest, DeletionAboveTheLimitAndPlacesOfUnloadedEntries)
{
    ResourceHandle handle;
    g_resourceSystem->request("Data/hull.bin", handle);
    loadAll();
    const int32_t index = handle.index();
    handle.release();
    g_resourceSystem->setMemoryLimit(1);
    EXPECT_TRUE(g_resourceSystem->deleteNext());
    EXPECT_EQ(binDeletes, 1);
    EXPECT_FALSE(g_resourceSystem->isLoaded(index));
    g_resourceSystem->request("Texts/greeting.txt", handle);
    EXPECT_EQ(handle.index(), index) << "the freed place is reused";
    g_resourceSystem->setMemoryLimit(0);

    // Requested and dropped before the loader came to it.
    ResourceHandle early;
    g_resourceSystem->request("Data/other.bin", early);
    const int32_t earlyIndex = early.index();
    early.release();
    loadAll();
    EXPECT_EQ(binLoads, 1) << "nobody wanted it any more";
    ResourceHandle later;
    g_resourceSystem->request("Data/third.bin", later);
    EXPECT_EQ(later.index(), earlyIndex) << "its place was freed, not leaked";
    EXPECT_EQ(g_resourceSystem->entryCount(), 2);
    EXPECT_EQ(g_resourceSystem->getName(earlyIndex), "Data/third.bin");
}

// A missing text stands in as an empty text; an extension under its alternative is read by the
// alternative's loader with the requested name; an unknown extension is missing.
TEST_F(ResourceSystemTest, MissingFilesAndAlternativeExtensions)
{
    std::string loadedAs;
    g_resourceSystem->registerExtension(
        [&loadedAs](const std::string& name, const char* bytes, int32_t size, int32_t parameter) {
            loadedAs = name + ":" + std::string(bytes, static_cast<size_t>(size)) + ":" + std::to_string(parameter);
            return std::make_unique<Resource>();
        },
        nullptr, "tga", MemoryGraphics, true, "", false);
    g_resourceSystem->registerExtension(loadCounted, nullptr, "dds", MemoryGraphics, true, "tga", false);
    writeAsset("Textures/hull.tga", "TGA");

    CapturedLog log;
    ResourceHandle missing;
    ResourceHandle texture;
    ResourceHandle unknown;
    g_resourceSystem->request("Texts/none.txt", missing);
    g_resourceSystem->request("Textures/hull.dds", texture, 5);
    g_resourceSystem->request("Data/thing.xyz", unknown);
    bool failed = true;
    EXPECT_FALSE(g_resourceSystem->isSettled(texture.index(), failed)) << "still queued";
    EXPECT_FALSE(failed);
    loadAll();
    // Settled whether or not the load produced something; only the missing file without a
    // stand-in failed (waiting for it would be fatal).
    EXPECT_TRUE(g_resourceSystem->isSettled(missing.index(), failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(g_resourceSystem->isSettled(texture.index(), failed));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(g_resourceSystem->isSettled(unknown.index(), failed));
    EXPECT_TRUE(failed);
    EXPECT_FALSE(g_resourceSystem->isSettled(-1, failed));

    EXPECT_EQ(textOf(missing), "") << "an empty text stands in";
    EXPECT_TRUE(log.contains("Couldn't find Texts/none.txt\n"));
    EXPECT_EQ(loadedAs, "Textures/hull.dds:TGA:5");
    EXPECT_EQ(binLoads, 0);
    EXPECT_TRUE(log.contains("Couldn't find Data/thing.xyz\n"));
    EXPECT_TRUE(g_resourceSystem->isLoadedWithExtension(texture.index(), "DDS"));
    EXPECT_FALSE(g_resourceSystem->isLoadedWithExtension(texture.index(), "tga"));
}

// Waiting for a file that is missing with nothing standing in ends the program.
TEST_F(ResourceSystemTest, WaitingForAMissingCriticalFileIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            g_platform = new WinPlatformSystem(PlatformDialogs::Suppress);
            ResourceHandle handle;
            g_resourceSystem->request("Data/absent.bin", handle);
            loadAll();
            g_resourceSystem->getResource(handle);
        },
        ::testing::ExitedWithCode(1), "Critical file Data/absent.bin not found!");
}

// A reload deletes and queues again what is loaded, by kind when one is given; handles stay.
TEST_F(ResourceSystemTest, ReloadingAnExtension)
{
    ResourceHandle text;
    ResourceHandle data;
    g_resourceSystem->request("Texts/greeting.txt", text);
    g_resourceSystem->request("Data/hull.bin", data);
    loadAll();
    EXPECT_EQ(textOf(text), "Hello, envoy");

    writeAsset("Texts/greeting.txt", "Welcome back");
    g_resourceSystem->reloadExtension("TXT", true, -1);
    EXPECT_FALSE(g_resourceSystem->isLoaded(text.index()));
    loadAll();
    EXPECT_EQ(textOf(text), "Welcome back");

    CapturedLog log;
    g_resourceSystem->reloadExtension("bin", false, -1);
    EXPECT_TRUE(log.contains("Can't reload extension bin through this method!\n"));
    g_resourceSystem->reloadExtension("bin", true, 3);
    EXPECT_TRUE(g_resourceSystem->isLoaded(data.index())) << "no resource of kind 3";
    g_resourceSystem->reloadExtension("bin", true, 7);
    loadAll();
    EXPECT_EQ(binLoads, 2);
    EXPECT_EQ(binDeletes, 1);

    g_resourceSystem->unloadExtension("bin");
    EXPECT_FALSE(g_resourceSystem->loadNext()) << "an unloaded entry waits until somebody asks";
    EXPECT_EQ(binDeletes, 2);
}

TEST(TextResourceTest, FromString)
{
    auto text = TextResource::fromString("abc");
    EXPECT_EQ(text->size, 4);
    EXPECT_EQ(text->data[3], '\0');
    auto empty = TextResource::fromString("");
    EXPECT_EQ(empty->size, 0);
    EXPECT_EQ(empty->data, nullptr);
}

// The real loader thread: requests are served in the background, a waiting caller gets its
// object, and a stop deletes every unreferenced resource before the thread ends.
TEST(ResourceLoaderThreadTest, LoadsInTheBackgroundAndCleansUpAtTheStop)
{
    TempFolder root("resthread");
    testing_support::installTestFileSystem(root);
    for (int i = 0; i < 20; ++i)
        root.write("Game/Assets/Texts/t" + std::to_string(i) + ".txt", "text " + std::to_string(i));
    g_platform = new WinPlatformSystem(PlatformDialogs::Suppress);
    g_resourceSystem = new ResourceSystem();
    g_resourceSystem->init();
    ASSERT_TRUE(g_resourceSystem->isLoaderRunning());

    std::vector<ResourceHandle> handles(20);
    for (int i = 0; i < 20; ++i)
        g_resourceSystem->request("Texts/t" + std::to_string(i) + ".txt", handles[static_cast<size_t>(i)]);
    // The last one is needed now: the wait moves it to the front.
    auto* last = dynamic_cast<TextResource*>(g_resourceSystem->getResource(handles.back()));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text(), "text 19");
    g_resourceSystem->waitForQueue();
    for (ResourceHandle& handle : handles)
        handle.release();

    g_resourceSystem->stopLoader();
    for (int32_t i = 0; i < g_resourceSystem->entryCount(); ++i)
        EXPECT_FALSE(g_resourceSystem->isLoaded(i)) << "entry " << i << " outlived the stop";

    delete g_resourceSystem;
    g_resourceSystem = nullptr;
    delete g_platform;
    g_platform = nullptr;
    FileSystem::uninstall();
}

namespace
{
// A platform whose threads take a while to end once they call endThread, as a loaded machine may.
class SlowEndingPlatform : public WinPlatformSystem
{
public:
    SlowEndingPlatform() : WinPlatformSystem(PlatformDialogs::Suppress) {}
    [[noreturn]] void endThread() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        threadEnded = true;
        WinPlatformSystem::endThread();
    }
    std::atomic<bool> threadEnded{false};
};
}

// The loader clears its running flag and then still calls the platform: the stop must wait for
// the thread itself, or shutdown deletes the platform under it.
TEST(ResourceLoaderThreadTest, StopReturnsOnceTheThreadHasEnded)
{
    TempFolder root("resjoin");
    testing_support::installTestFileSystem(root);
    auto* platform = new SlowEndingPlatform();
    g_platform = platform;
    g_resourceSystem = new ResourceSystem();
    g_resourceSystem->init();
    ASSERT_TRUE(g_resourceSystem->isLoaderRunning());
    g_resourceSystem->stopLoader();
    EXPECT_TRUE(platform->threadEnded);
    EXPECT_FALSE(g_resourceSystem->isLoaderRunning());
    delete g_resourceSystem;
    g_resourceSystem = nullptr;
    delete g_platform;
    g_platform = nullptr;
    FileSystem::uninstall();
}

// The console commands in the running program.
TEST(ResourceSystemAppTest, ConsoleCommands)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    EXPECT_TRUE(g_resourceSystem->isLoaderRunning());
    app.execute("printResourceInfo Names/prefix.txt");
    app.execute("printResourceInfo Names/absent.txt");
    app.execute("printResourceInfo Loc/English/layout.loc");
    app.execute("reloadExtension xyz");
    app.execute("reloadExtension txt");
    app.runFrames(2);
    app.quit();
    const std::string log = app.logText();
    EXPECT_NE(log.find("This type doesn't support printInfo yet (ask a programmer if really needed)"), std::string::npos);
    EXPECT_NE(log.find("Names/absent.txt file doesn't exist\n"), std::string::npos);
    EXPECT_NE(log.find("No loader for the extension of Loc/English/layout.loc\n"), std::string::npos);
    EXPECT_NE(log.find("Can't reload extension xyz through this method!\n"), std::string::npos);
    EXPECT_EQ(log.find("Can't reload extension txt"), std::string::npos);
}

// A caller's wait moves its entry ahead of the queue, after the entry it depends on.
TEST(ResourceLoaderThreadTest, AWaitedEntryComesNextAfterItsDependency)
{
    TempFolder root("resurgent");
    testing_support::installTestFileSystem(root);
    g_platform = new WinPlatformSystem(PlatformDialogs::Suppress);
    g_resourceSystem = new ResourceSystem();

    std::mutex orderLock;
    std::vector<std::string> order;
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> atGate{false};
    auto record = [&](const std::string& name) {
        std::lock_guard<std::mutex> hold(orderLock);
        order.push_back(name);
    };
    // The first load waits at the gate, so that the wait below starts while the queue is full.
    g_resourceSystem->registerExtension(
        [&](const std::string& name, const char*, int32_t, int32_t) -> std::unique_ptr<Resource> {
            atGate = true;
            while (!gateOpen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            record(name);
            return std::make_unique<Resource>();
        },
        nullptr, "q", MemoryGeneral, false, "", false);
    ResourceHandle skin;
    g_resourceSystem->registerExtension(
        [&](const std::string& name, const char*, int32_t, int32_t) -> std::unique_ptr<Resource> {
            record(name);
            return std::make_unique<Resource>();
        },
        nullptr, "mdl", MemoryGeneral, false, "", false,
        [&skin](const std::string&, int32_t) { return skin.index(); });

    std::vector<ResourceHandle> queued(10);
    for (size_t i = 0; i < queued.size(); ++i)
        g_resourceSystem->request("queued" + std::to_string(i) + ".q", queued[i]);
    g_resourceSystem->request("ship.q", skin);
    ResourceHandle model;
    g_resourceSystem->request("ship.mdl", model);
    g_resourceSystem->init();
    while (!atGate)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::thread opener([&gateOpen] {
        // Long enough for the main thread to be waiting by then, even on a loaded machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        gateOpen = true;
    });
    EXPECT_NE(g_resourceSystem->getResource(model), nullptr);
    opener.join();
    {
        std::lock_guard<std::mutex> hold(orderLock);
        ASSERT_GE(order.size(), 3u);
        EXPECT_EQ(order[0], "queued0.q") << "the load under way finishes first";
        EXPECT_EQ(order[1], "ship.q");
        EXPECT_EQ(order[2], "ship.mdl");
    }

    g_resourceSystem->stopLoader();
    queued.clear();
    skin.release();
    model.release();
    delete g_resourceSystem;
    g_resourceSystem = nullptr;
    delete g_platform;
    g_platform = nullptr;
    FileSystem::uninstall();
}
