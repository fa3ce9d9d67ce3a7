// The client game's step over its mirrors: one step over 4,000 mirrors against one over 1,000
// ("ratio", at most 4.4: every mirror costs the same, nothing grows with the table beyond it),
// each mirror with floating texts and a running timed bar; a warm step allocates nothing
// ("allocations", counted through the memory system, 0). Then the frame's queuing of 500 mirrors'
// surfaces and overlays into a renderer that only counts what it is handed, and the same for 500
// fully equipped mirrors (a model on every place 1..34, hung on a posed tag, and a retextured
// hull) against the same 500 bodies bare ("ratio": what the equipment adds to the frame).
#include "bench/core/PairedTiming.h"
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "core/MemorySystem.h"
#include "definitions/GameSettings.h"
#include "graphics/render/GraphicsServices.h"
#include "graphics/render/RendererServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
// A client game whose first count entities are mirrors, each with two texts over it and a bar
// that never fills.
struct Mirrors
{
    explicit Mirrors(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            auto entity = std::make_unique<EntityClient>();
            entity->entityNumber = i;
            entity->position = {0, static_cast<float>(i % 64), static_cast<float>(i / 64)};
            entity->maxHealth = 100;
            entity->health = 60;
            game.entities[static_cast<size_t>(i)] = std::move(entity);
        }
        refresh();
    }

    // New texts and bars, so that every step has the same work.
    void refresh()
    {
        for (const std::unique_ptr<EntityClient>& entity : game.entities)
            if (entity)
            {
                entity->floatingTexts.assign(2, FloatingText{"25", 0.0f, CombatTextKind::Damage});
                entity->progressElapsed = 0.0f;
                entity->progressDuration = 1.0e9f;
            }
    }

    void step() { game.update(0.05f, 0.05f); }

    GameClient game;
};

void clientStepOverMirrors(benchmark::State& state)
{
    // The texts outlive the run: every step ages them all.
    GameSettings* savedSettings = g_gameSettings;
    GameSettings settings;
    settings.damageEventMaxTime = 1.0e9f;
    g_gameSettings = &settings;
    GameClient* saved = g_gameClient;
    Mirrors large(4000);
    Mirrors small(1000);
    g_gameClient = &large.game;
    large.step();
    const int64_t before = MemorySystem::stats(MemoryTotal).allocations;
    large.step();
    const int64_t allocations = MemorySystem::stats(MemoryTotal).allocations - before;
    bench::runPaired(
        state,
        [&] {
            g_gameClient = &large.game;
            large.step();
        },
        [&] {
            g_gameClient = &small.game;
            small.step();
        });
    state.counters["allocations"] = static_cast<double>(allocations);
    g_gameClient = saved;
    g_gameSettings = savedSettings;
}
BENCHMARK(clientStepOverMirrors)->Unit(benchmark::kMicrosecond);

// Counts the passes and overlay calls a frame hands the renderer.
class CountingRenderer : public RendererServices
{
public:
    void queueEntitySurface(const ClientDrawPass&) override { ++passes; }
    void drawOverlayImage(int32_t, float, float, float, float, int32_t, float) override { ++images; }
    void drawOverlayText(const std::string&, int32_t, float, float, int32_t, float) override { ++texts; }
    Vector2 measureOverlayText(const std::string&, int32_t) const override { return {20.0f, 10.0f}; }
    int64_t passes = 0;
    int64_t images = 0;
    int64_t texts = 0;
};

void queueSurfacesOf500Mirrors(benchmark::State& state)
{
    GameClient* savedGame = g_gameClient;
    RendererServices* savedRenderer = g_rendererServices;
    Mirrors mirrors(500);
    CountingRenderer renderer;
    g_gameClient = &mirrors.game;
    g_rendererServices = &renderer;
    for (auto _ : state)
        for (const std::unique_ptr<EntityClient>& entity : mirrors.game.entities)
            if (entity)
            {
                entity->draw();
                entity->drawOverlay();
            }
    state.counters["texts_per_frame"] =
        static_cast<double>(renderer.texts) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    g_gameClient = savedGame;
    g_rendererServices = savedRenderer;
}
BENCHMARK(queueSurfacesOf500Mirrors)->Unit(benchmark::kMicrosecond);

// The model answers of a posed ship: its tags by name (a short list compared as the renderer's
// lookup does) and a tag placed by a turn and an offset, as the pose's last step costs.
class PosedShips : public GraphicsServices
{
public:
    int32_t findBoneOrTag(int32_t model, std::string_view name) const override
    {
        if (model != Body)
            return -1;
        for (int32_t i = 0; i < 4; ++i)
            if (name == tags[i])
                return 20 + i;
        return -1;
    }
    bool getAttachPointTransform(int32_t model, const WorldPosition3D& position, const Matrix3& rotation,
                                 int32_t point, int32_t, float, float scale, int32_t, float, WorldPosition3D& out,
                                 Matrix3& outRotation) const override
    {
        if (model != Body || point < 20)
            return false;
        const Vector3 offset{static_cast<float>(point - 20) * scale, 0.0f, 1.5f * scale};
        out = WorldPosition3D::offsetCopy(position, Matrix3::transformTransposed(offset, rotation));
        outRotation = rotation;
        return true;
    }
    static constexpr int32_t Body = 7;
    static constexpr const char* tags[4] = {"tag_turret", "tag_weapon", "tag_top", "tag_back"};
};

// A renderer that counts passes and hands out private skins, as the real one builds them once.
class SkinningRenderer : public CountingRenderer
{
public:
    std::unique_ptr<RenderSkin> makeEntitySkin(const ResourceHandle*, const ResourceHandle*,
                                               const std::map<int32_t, std::string>&) override
    {
        ++skinsBuilt;
        return std::make_unique<RenderSkin>();
    }
    const ResourceHandle* rarityGlowShader(int32_t rarity) const override { return rarity == 6 ? &glow : nullptr; }
    ResourceHandle glow;
    int64_t skinsBuilt = 0;
};

// 500 ships with a posed body; equipped ones wear a model on every place 1..34 (every fifth a
// Unique that glows) and a retextured hull surface.
struct Ships
{
    Ships(bool equipped)
    {
        for (int32_t i = 0; i < 500; ++i)
        {
            auto ship = std::make_unique<EntityClient>();
            ship->entityNumber = i;
            ship->position = {0, static_cast<float>(i % 64), static_cast<float>(i / 64)};
            ship->model.adopt(PosedShips::Body);
            ship->animation = 0;
            if (equipped)
            {
                for (int32_t place = 1; place < EntityClient::AttachmentPlaces; ++place)
                {
                    EntityClient::EquipmentAttachment& hung = ship->equipment[static_cast<size_t>(place)];
                    hung.modelHandle.adopt(100 + place);
                    hung.tagName = PosedShips::tags[place % 4];
                    hung.scale = 0.8f;
                    hung.rarityGlow = place % 5 == 0 ? 6 : 0;
                }
                ship->setSkinSurface(1, "Textures/Models/hullRed");
            }
            game.entities[static_cast<size_t>(i)] = std::move(ship);
        }
    }
    ~Ships()
    {
        // The handles are stand-ins: nothing of them is given back to a resource system.
        for (const std::unique_ptr<EntityClient>& ship : game.entities)
            if (ship)
            {
                ship->model.detach();
                for (EntityClient::EquipmentAttachment& hung : ship->equipment)
                    hung.modelHandle.detach();
            }
    }
    void drawAll()
    {
        for (const std::unique_ptr<EntityClient>& ship : game.entities)
            if (ship)
                ship->draw();
    }
    GameClient game;
};

void queueSurfacesOf500EquippedMirrors(benchmark::State& state)
{
    GameClient* savedGame = g_gameClient;
    RendererServices* savedRenderer = g_rendererServices;
    GraphicsServices* savedServices = g_graphicsServices;
    PosedShips poses;
    SkinningRenderer renderer;
    g_graphicsServices = &poses;
    g_rendererServices = &renderer;
    Ships equipped(true);
    Ships bare(false);
    g_gameClient = &equipped.game;
    equipped.drawAll();
    const int64_t passesBefore = renderer.passes;
    equipped.drawAll();
    const int64_t equippedPasses = renderer.passes - passesBefore;
    bench::runPaired(
        state,
        [&] {
            g_gameClient = &equipped.game;
            equipped.drawAll();
        },
        [&] {
            g_gameClient = &bare.game;
            bare.drawAll();
        });
    state.counters["passes_per_frame"] = static_cast<double>(equippedPasses);
    state.counters["skins_built"] = static_cast<double>(renderer.skinsBuilt);
    renderer.glow.detach();
    g_gameClient = savedGame;
    g_rendererServices = savedRenderer;
    g_graphicsServices = savedServices;
}
BENCHMARK(queueSurfacesOf500EquippedMirrors)->Unit(benchmark::kMicrosecond);
} // namespace
