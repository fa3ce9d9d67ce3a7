// The animation clock of a full entity table: every tick each entity's base update advances its
// animation and raises the frames it crossed, on the server and again on the client.
#include "core/StringUtil.h"
#include "graphics/render/GraphicsServices.h"
#include "model/EntityBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int tableSize = 4000;

// One model with a looping idle and a walk, as the renderer describes it.
class OneModel : public GraphicsServices
{
public:
    int32_t getAnimationCount(int32_t model) const override { return model == 0 ? 2 : 0; }
    bool getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const override
    {
        if (model != 0 || index < 0 || index > 1)
            return false;
        out = index == 0 ? ModelAnimationFacts{"idle", 15.0f, 30, 0.0f, false, false, false}
                         : ModelAnimationFacts{"walk", 20.0f, 24, 60.0f, true, false, false};
        return true;
    }
    int32_t pickAnimation(int32_t model, std::string_view name) const override
    {
        if (model != 0)
            return -1;
        return equalsNoCase(name, "idle") ? 0 : (equalsNoCase(name, "walk") ? 1 : -1);
    }
};

// An entity that counts the events it is sent, moving at half its walk's speed.
class Walker : public EntityBase
{
public:
    void onAnimationEvent(int32_t, int32_t, int32_t) override { ++events; }
    float getMoveSpeed() const override { return 30.0f; }
    int64_t events = 0;
};

void advanceFullTable(benchmark::State& state)
{
    OneModel models;
    GraphicsServices* previous = g_graphicsServices;
    g_graphicsServices = &models;
    std::vector<std::unique_ptr<Walker>> entities;
    for (int i = 0; i < tableSize; ++i)
    {
        auto entity = std::make_unique<Walker>();
        ResourceHandle handle;
        handle.adopt(0);
        entity->setModelHandle(handle);
        entity->playAnimation(i % 2 == 0 ? "idle" : "walk", 5, EntityBase::Loop, false);
        entities.push_back(std::move(entity));
    }
    for (auto _ : state)
        for (const auto& entity : entities)
            entity->update(0.016f);
    state.SetItemsProcessed(state.iterations() * tableSize);
    g_graphicsServices = previous;
}
BENCHMARK(advanceFullTable);
}
