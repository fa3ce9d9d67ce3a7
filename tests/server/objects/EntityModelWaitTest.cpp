// On the server an entity's idle animation starts at its first update even while the loader thread
// is still reading the model: the idle pick draws from the play stream, so its moment may not
// depend on how fast the loader runs.
#include "core/Resource.h"
#include "core/ResourceSystem.h"
#include "graphics/render/GraphicsServices.h"
#include "server/objects/Entity.h"
#include "tests/support/QuietPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A platform whose threads are real, for the resource loader.
class ThreadingPlatform : public testing_support::QuietPlatform
{
public:
    ~ThreadingPlatform() override
    {
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    }
    void sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    ThreadHandle startThread(ThreadFunction function, uint32_t, void* argument) override
    {
        threads.emplace_back(function, argument);
        return threads.size();
    }
    bool joinThread(ThreadHandle thread) override
    {
        if (thread < 1 || thread > threads.size() || !threads[thread - 1].joinable())
            return false;
        threads[thread - 1].join();
        return true;
    }
    void endThread() override {}

    std::vector<std::thread> threads;
};

// Every model has one animation, "idle" (10 frames at 10 per second).
class IdleModels : public GraphicsServices
{
public:
    int32_t getAnimationCount(int32_t model) const override { return model >= 0 ? 1 : 0; }
    bool getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const override
    {
        if (model < 0 || index != 0)
            return false;
        out = {"idle", 10.0f, 10, 0.0f, false, false, false};
        return true;
    }
    int32_t pickAnimation(int32_t model, std::string_view name) const override
    {
        return model >= 0 && name == "idle" ? 0 : -1;
    }
};

class SlowModel : public Resource
{
};

class EntityModelWaitTest : public ::testing::Test
{
protected:
    EntityModelWaitTest()
        : previousPlatform(g_platform), previousResources(g_resourceSystem), previousGraphics(g_graphicsServices)
    {
        g_platform = &platform;
        g_graphicsServices = &models;
        g_resourceSystem = &resources;
        // The loader takes its time over every model, as a busy machine's would.
        resources.registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                return std::make_unique<SlowModel>();
            },
            nullptr, "mdl", MemoryGeneral, false, "", false);
    }
    ~EntityModelWaitTest() override
    {
        resources.stopLoader();
        g_resourceSystem = previousResources;
        g_graphicsServices = previousGraphics;
        g_platform = previousPlatform;
    }

    PlatformSystem* previousPlatform;
    ResourceSystem* previousResources;
    GraphicsServices* previousGraphics;
    ThreadingPlatform platform;
    IdleModels models;
    ResourceSystem resources;
};
}

TEST_F(EntityModelWaitTest, IdleStartsAtTheFirstUpdateWhileTheLoaderIsStillReading)
{
    resources.init();
    ASSERT_TRUE(resources.isLoaderRunning());
    Entity entity;
    ResourceHandle handle;
    resources.request("Models/ship.mdl", handle);
    entity.setModelHandle(handle);
    ASSERT_FALSE(resources.isLoaded(handle.index())) << "the loader was meant to be still reading";

    entity.update(0.1f);
    EXPECT_TRUE(resources.isLoaded(handle.index()));
    EXPECT_EQ(entity.animation, 0) << "idle waited for the loader's pace";
    entity.releaseModelHandle();
    handle.release();
}

// Without a loader thread (tools, tests driving the loader by hand) nothing waits: idle starts once
// the model is there.
TEST_F(EntityModelWaitTest, WithoutALoaderThreadTheUpdateDoesNotWait)
{
    Entity entity;
    ResourceHandle handle;
    resources.request("Models/ship.mdl", handle);
    entity.setModelHandle(handle);

    entity.update(0.1f);
    EXPECT_EQ(entity.animation, -1);
    while (resources.loadNext())
    {
    }
    entity.update(0.1f);
    EXPECT_EQ(entity.animation, 0);
    entity.releaseModelHandle();
    handle.release();
}
