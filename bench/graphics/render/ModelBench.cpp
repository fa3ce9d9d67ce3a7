// Models on the CPU (GL calls only counted), over the bundled models: skinning a posed model
// against a plain loop of the same weighted sums; a frame of 400 animated models against one of
// 200; reading 2,000 model files against 1,000. Each pair is timed in turn in one loop ("ratio").
#include "bench/core/PairedTiming.h"
#include "bench/graphics/render/BenchGraphics.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/ModelLoaders.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using bench_support::RendererBenchSystems;

// The renderer over the bundled assets with the model loaders, settings and random streams.
class ModelBenchSystems : public RendererBenchSystems
{
public:
    ModelBenchSystems()
    {
        fillSettingsEnumerations();
        settings.tileSize = 2.0f;
        settings.gridCellsPerTile = 4;
        g_gameSettings = &settings;
        g_randomSystem = &random;
        registerModelLoaders();
    }
    ~ModelBenchSystems()
    {
        handles.clear();
        g_gameSettings = nullptr;
        g_randomSystem = nullptr;
    }
    const ResourceHandle& model(const std::string& name)
    {
        ResourceHandle& handle = handles.emplace_back();
        g_resourceSystem->request(name, handle);
        loadAll();
        return handle;
    }

    GameSettings settings;
    RandomSystem random{1u};
    std::vector<ResourceHandle> handles;
};

// The largest bundled creature, walking, half way between two frames.
constexpr const char* skinnedModel = "Models/Creatures/voidBeast.mdl";

void BM_SkinningAgainstPlainLoop(benchmark::State& state)
{
    ModelBenchSystems systems;
    GraphicsSystem& graphics = *systems.graphics;
    const ResourceHandle& handle = systems.model(skinnedModel);
    const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    if (!mesh)
    {
        state.SkipWithError("no bundled model");
        return;
    }
    ModelDrawRequest request;
    request.model = &handle;
    request.animationIndex = model->pickAnimation("walk");
    request.animationFrame = 3.5f;
    graphics.acquireGLContext();

    std::vector<Vector3> skinned;
    auto ours = [&] {
        graphics.beginSurfaceFrame();
        graphics.addModel(request, true);
        skinned.clear();
        for (RenderSurface* surface : graphics.getFrameSurfaces())
        {
            graphics.beginBatch(surface->shader);
            surface->addGeometry(false, surface->shader);
            const std::vector<Vector3>& positions = graphics.getBatch().positions;
            skinned.insert(skinned.end(), positions.begin(), positions.end());
        }
    };
    ours();
    // The baseline: the same sums over the pose the renderer left in its bone pool.
    const std::vector<PosedBone> pose = graphics.getBonePool();
    std::vector<Vector3> plain;
    auto baseline = [&] {
        plain.clear();
        const std::vector<MeshWeight>& weights = mesh->getWeights();
        for (int32_t s = 0; s < mesh->getSurfaceCount(); ++s)
            for (const MeshVertex& vertex : mesh->getSurface(s).vertices)
            {
                Vector3 position;
                for (int32_t w = 0; w < vertex.weightCount; ++w)
                {
                    const MeshWeight& weight = weights[static_cast<size_t>(vertex.firstWeight + w)];
                    const PosedBone& bone = pose[static_cast<size_t>(weight.bone)];
                    position = position + (Matrix3::transformTransposed(weight.offset, bone.matrix) + bone.position) * weight.bias;
                }
                plain.push_back(position);
            }
    };
    baseline();
    if (plain.size() != skinned.size() || std::memcmp(plain.data(), skinned.data(), plain.size() * sizeof(Vector3)) != 0)
    {
        state.SkipWithError("the baseline's positions differ");
        graphics.releaseGLContext();
        return;
    }
    bench::runPaired(state, ours, baseline, 10);
    state.counters["vertices"] = static_cast<double>(plain.size());
    graphics.releaseGLContext();
}
BENCHMARK(BM_SkinningAgainstPlainLoop)->Unit(benchmark::kMicrosecond);

// A frame of animated models (each instance at its own frame of its walk), queued, sorted, posed,
// skinned and drawn into the counting GL: 400 against 200.
void BM_AnimatedModelFrame400Against200(benchmark::State& state)
{
    ModelBenchSystems systems;
    GraphicsSystem& graphics = *systems.graphics;
    const char* const names[] = {"Models/Ships/tolvCruiser.mdl", "Models/Ships/drone.mdl", "Models/Creatures/hiveMite.mdl",
                                 "Models/Ships/pirateHull.mdl"};
    std::vector<const ResourceHandle*> models;
    for (const char* name : names)
        models.push_back(&systems.model(name));
    std::vector<ModelDrawRequest> requests(400);
    for (size_t i = 0; i < requests.size(); ++i)
    {
        ModelDrawRequest& request = requests[i];
        request.model = models[i % models.size()];
        const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(*request.model));
        request.animationIndex = model->pickAnimation("walk");
        request.animationFrame = 1.0f + static_cast<float>(i % 10);
        request.position = {0, static_cast<float>(i % 20) * 8.0f, static_cast<float>(i / 20) * 8.0f, 0.0f, false};
    }
    g_userVarSystem->setString("r_CullModels", "0");
    graphics.acquireGLContext();
    auto frame = [&](size_t count) {
        graphics.beginSurfaceFrame();
        for (size_t i = 0; i < count; ++i)
            graphics.addModel(requests[i], false);
        graphics.drawSurfaceList(true);
    };
    frame(400); // the pools grow once
    bench::runPaired(state, [&] { frame(400); }, [&] { frame(200); });
    graphics.releaseGLContext();
}
BENCHMARK(BM_AnimatedModelFrame400Against200)->Unit(benchmark::kMicrosecond);

// Reading model files (the bundled model texts in turn), 2,000 against 1,000; the sub-files they
// name are not requested.
void BM_ModelFiles2000Against1000(benchmark::State& state)
{
    ModelBenchSystems systems;
    std::vector<std::string> names;
    g_fileSystem->listFiles("Models", "mdl", names, DirAssets, true, true, false, true);
    std::vector<std::string> texts;
    for (const std::string& name : names)
    {
        std::string text;
        if (g_fileSystem->readWholeFile(name, DirAssets, text))
            texts.push_back(text);
    }
    if (texts.empty())
    {
        state.SkipWithError("no bundled model files");
        return;
    }
    ResourceSystem* resources = g_resourceSystem;
    g_resourceSystem = nullptr;
    auto read = [&](size_t count) {
        for (size_t i = 0; i < count; ++i)
        {
            const std::string& text = texts[i % texts.size()];
            benchmark::DoNotOptimize(ModelResource::load("bench.mdl", text.data(), static_cast<int32_t>(text.size())));
        }
    };
    bench::runPaired(state, [&] { read(2000); }, [&] { read(1000); });
    g_resourceSystem = resources;
}
BENCHMARK(BM_ModelFiles2000Against1000)->Unit(benchmark::kMillisecond);
}
