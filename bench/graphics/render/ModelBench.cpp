// Models on the CPU (GL calls only counted): skinning a dense posed model against a plain loop of
// the same weighted sums; a frame of 400 animated bundled models against one of 200; reading
// 2,000 bundled model files against 1,000. Each pair is timed in turn in one loop ("ratio").
#include "bench/core/PairedTiming.h"
#include "bench/graphics/render/BenchGraphics.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/model/Skin.h"
#include "graphics/render/ModelLoaders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <deque>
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
    std::deque<ResourceHandle> handles; // the handles stay in place as more are made
};

// Little-endian fields of the binary model files, for the dense mesh below.
class FileBytes
{
public:
    void int32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            text.push_back(static_cast<char>((static_cast<uint32_t>(value) >> shift) & 0xFFu));
    }
    void number(float value)
    {
        uint32_t word;
        std::memcpy(&word, &value, sizeof word);
        int32(static_cast<int32_t>(word));
    }
    std::string text;
};

// A dense model made in memory: three bones in a chain, one surface of a 64 x 64 grid of vertices
// (4,096), each hanging on two bones, and a walk of 8 frames in which every bone turns. Its files
// come from loaders of their own that read no file (the animation's takes the place of the mda
// loader for this benchmark's own resource manager).
void registerDenseModel()
{
    constexpr int32_t side = 64;
    constexpr int32_t vertices = side * side;
    FileBytes skeleton;
    for (int32_t field : {0, 1, 3, -1, 36, 0, 41, 1, 46})
        skeleton.int32(field);
    skeleton.text += std::string("root\0body\0head\0", 15);

    FileBytes mesh;
    const int32_t triangles = (side - 1) * (side - 1) * 2;
    const int32_t table = 40;
    const int32_t triangleArray = table + 24;
    const int32_t vertexArray = triangleArray + triangles * 12;
    const int32_t weightArray = vertexArray + vertices * 28;
    const int32_t collapseArray = weightArray + vertices * 2 * 20;
    for (int32_t field : {0, 3, 1, triangles, vertices, table, triangleArray, vertexArray, weightArray, collapseArray})
        mesh.int32(field);
    for (int32_t field : {0, vertices, triangles, vertexArray, triangleArray, collapseArray})
        mesh.int32(field);
    for (int32_t y = 0; y + 1 < side; ++y)
        for (int32_t x = 0; x + 1 < side; ++x)
        {
            const int32_t corner = y * side + x;
            for (int32_t index : {corner, corner + 1, corner + side + 1, corner, corner + side + 1, corner + side})
                mesh.int32(index);
        }
    for (int32_t v = 0; v < vertices; ++v)
    {
        for (float value : {0.0f, 0.0f, 0.0f, 0.0f, 1.0f})
            mesh.number(value);
        mesh.int32(2);
        mesh.int32(2 * v);
    }
    for (int32_t v = 0; v < vertices; ++v)
        for (int32_t w = 0; w < 2; ++w)
        {
            mesh.int32((v + w) % 3);
            mesh.number(static_cast<float>(v % side) * 0.25f);
            mesh.number(static_cast<float>(v / side) * 0.25f);
            mesh.number(static_cast<float>(w));
            mesh.number(w == 0 ? 0.75f : 0.25f);
        }
    for (int32_t v = 0; v < vertices; ++v)
        mesh.int32(v > 0 ? v - 1 : 0);

    FileBytes walk;
    const int32_t frames = 8;
    for (int32_t field : {0, 2, frames, 3, 28, 28 + frames * 3 * 28, 28 + frames * 3 * 28 + frames * 12})
        walk.int32(field);
    for (int32_t f = 0; f < frames; ++f)
        for (int32_t b = 0; b < 3; ++b)
        {
            const float half = 0.05f * static_cast<float>(f + b);
            for (float value : {0.0f, 0.0f, std::sin(half), std::cos(half), 0.0f, 0.0f, b == 0 ? 0.0f : 4.0f})
                walk.number(value);
        }
    for (int32_t f = 0; f < frames; ++f)
        for (float value : {1.0f, 0.0f, 0.0f})
            walk.number(value);
    for (int32_t f = 0; f < frames; ++f)
        for (float value : {-20.0f, -20.0f, 0.0f, 20.0f, 20.0f, 20.0f, 30.0f})
            walk.number(value);

    const struct
    {
        const char* extension;
        std::string bytes;
    } files[] = {{"densemds", skeleton.text}, {"densemdm", mesh.text}, {"mda", walk.text},
                 {"denseskn", "surface 0 Textures/Models/hullGrey\n"},
                 {"densemdl", "skeleton dense.densemds\nmesh dense.densemdm\nskin dense.denseskn\n"
                              "animations\n{\n walk denseWalk\n{\n}\n}\n"}};
    for (const auto& file : files)
    {
        const std::string bytes = file.bytes;
        const std::string extension = file.extension;
        g_resourceSystem->registerExtension(
            [bytes, extension](const std::string& name, const char*, int32_t, int32_t) -> std::unique_ptr<Resource> {
                const int32_t size = static_cast<int32_t>(bytes.size());
                if (extension == "densemds")
                    return SkeletonResource::load(name, bytes.data(), size);
                if (extension == "densemdm")
                    return MeshResource::load(name, bytes.data(), size);
                if (extension == "mda")
                    return AnimationResource::load(name, bytes.data(), size);
                if (extension == "denseskn")
                    return Skin::load(name, bytes.data(), size);
                return ModelResource::load(name, bytes.data(), size);
            },
            nullptr, extension, MemoryGraphics, false, "", false);
    }
}

// Skinning the dense model half way between two frames of its walk: the instance's pose and the
// weighted sums of every vertex, against a plain loop of the same sums over the same pose.
void BM_SkinningAgainstPlainLoop(benchmark::State& state)
{
    ModelBenchSystems systems;
    registerDenseModel();
    GraphicsSystem& graphics = *systems.graphics;
    const ResourceHandle& handle = systems.model("dense.densemdl");
    const auto* model = dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(handle));
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    if (!mesh || !model->poseableAnimation(0))
    {
        state.SkipWithError("the dense model did not load");
        return;
    }
    ModelDrawRequest request;
    request.model = &handle;
    request.animationIndex = 0;
    request.animationFrame = 3.5f;
    graphics.acquireGLContext();
    graphics.beginSurfaceFrame();
    graphics.addModel(request, true);
    RenderSurface* surface = graphics.getFrameSurfaces().at(0);

    // Ours: the instance posed anew (its pose forgotten first) and its surface skinned.
    auto ours = [&] {
        graphics.beginSurfaceFrame();
        graphics.addModel(request, true);
        graphics.beginBatch(surface->shader);
        surface->addGeometry(false, surface->shader);
    };
    ours();
    const std::vector<Vector3> skinned = graphics.getBatch().positions;
    const std::vector<PosedBone> pose = graphics.getBonePool();
    std::vector<Vector3> plain(skinned.size());
    auto baseline = [&] {
        const std::vector<MeshWeight>& weights = mesh->getWeights();
        const MeshSurface& meshSurface = mesh->getSurface(0);
        for (size_t v = 0; v < meshSurface.vertices.size(); ++v)
        {
            const MeshVertex& vertex = meshSurface.vertices[v];
            Vector3 position;
            for (int32_t w = 0; w < vertex.weightCount; ++w)
            {
                const MeshWeight& weight = weights[static_cast<size_t>(vertex.firstWeight + w)];
                const PosedBone& bone = pose[static_cast<size_t>(weight.bone)];
                position = position + (Matrix3::transformTransposed(weight.offset, bone.matrix) + bone.position) * weight.bias;
            }
            plain[v] = position;
        }
        benchmark::DoNotOptimize(plain.data());
    };
    baseline();
    if (plain.size() != skinned.size() || std::memcmp(plain.data(), skinned.data(), plain.size() * sizeof(Vector3)) != 0)
    {
        state.SkipWithError("the baseline's positions differ");
        graphics.releaseGLContext();
        return;
    }
    bench::runPaired(state, ours, baseline);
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
