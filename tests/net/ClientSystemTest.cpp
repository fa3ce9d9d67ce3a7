// The client's update: the frame cut into steps of at most 0.05 s, each step that is not paused
// emptying the light list, every step advancing the effects; and world positions projected
// through the renderer.
#include "net/ClientSystem.h"

#include "graphics/effects/EffectServices.h"
#include "graphics/render/RendererServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CountingRenderer : public RendererServices
{
public:
    void clearLights() override { ++clears; }
    void advanceTime(float seconds) override { advanced += seconds; }
    Vector2 projectPosition(const WorldPosition3D& position) const override { return {position.x, position.z}; }
    int clears = 0;
    float advanced = 0.0f;
};

class SteppedEffects : public EffectServices
{
public:
    void update(float step) override { steps.push_back(step); }
    std::vector<float> steps;
};

class PausingClient : public ClientSystem
{
public:
    bool isPaused() const override { return paused; }
    bool paused = false;
};
}

TEST(ClientSystemTest, UpdateStepsEmptyTheLightsAndAdvanceTheEffects)
{
    CountingRenderer renderer;
    SteppedEffects effects;
    RendererServices* previousRenderer = g_rendererServices;
    EffectServices* previousEffects = g_effectServices;
    g_rendererServices = &renderer;
    g_effectServices = &effects;
    PausingClient client;

    client.update(0.12f);
    ASSERT_EQ(effects.steps.size(), 3u);
    EXPECT_FLOAT_EQ(effects.steps[0], 0.05f);
    EXPECT_FLOAT_EQ(effects.steps[1], 0.05f);
    EXPECT_NEAR(effects.steps[2], 0.02f, 1e-6f);
    EXPECT_EQ(renderer.clears, 3);
    EXPECT_FLOAT_EQ(renderer.advanced, 0.12f);

    // Paused, the lights of the last running step stay; the effects still get their steps (they
    // stand still themselves unless a menu shows a model).
    client.paused = true;
    effects.steps.clear();
    client.update(0.05f);
    EXPECT_EQ(effects.steps, std::vector<float>{0.05f});
    EXPECT_EQ(renderer.clears, 3);
    client.update(0.0f);
    EXPECT_EQ(effects.steps.size(), 1u);

    const Vector2 projected = client.projectPosition({0, 3.0f, 4.0f, 5.0f, true});
    EXPECT_EQ(projected.x, 3.0f);
    EXPECT_EQ(projected.y, 5.0f);

    g_rendererServices = previousRenderer;
    g_effectServices = previousEffects;
}
