// Render surfaces: sort keys, the pools, model instances and the sorted walk into batches.
#include "graphics/render/GraphicsSystem.h"

#include "client/objects/RenderedEntity.h"
#include "graphics/render/ModelLoaders.h"
#include "graphics/render/RenderModel.h"
#include "graphics/render/Shader.h"
#include "tests/graphics/render/RendererFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// A model of two mesh surfaces whose skin gives each the shader handle the test put there.
class FakeSkin : public RenderSkin
{
public:
    bool findSurface(int32_t surface, const ResourceHandle*& shader, bool& highlight) const override
    {
        if (surface < 0 || surface >= static_cast<int32_t>(shaders.size()))
            return false;
        shader = &shaders[static_cast<size_t>(surface)];
        highlight = false;
        return true;
    }
    std::vector<ResourceHandle> shaders;
};

class FakeModel : public Resource, public RenderModel
{
public:
    FakeModel() { keepsBuffer = false; }
    bool hasSkeletonAndMesh() const override { return true; }
    int32_t meshSurfaceCount() const override { return static_cast<int32_t>(skin.shaders.size()); }
    float zOffset() const override { return 2.0f; }
    const RenderSkin* defaultSkin() const override { return &skin; }
    FakeSkin skin;
};

// A surface that records its part of the walk and appends one triangle.
class RecordingSurface final : public RenderSurface
{
public:
    RecordingSurface(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    void applyTransform() override { log.push_back("apply " + name); }
    bool isCulled() override { return culled; }
    void addGeometry(bool, Shader*) override
    {
        log.push_back("geometry " + name);
        RenderBatch& batch = g_graphicsSystem->getBatch();
        const uint32_t first = static_cast<uint32_t>(batch.positions.size());
        for (int i = 0; i < 3; ++i)
        {
            batch.positions.push_back({static_cast<float>(i), 0.0f, 0.0f});
            batch.texCoords.push_back({});
            batch.indices.push_back(first + static_cast<uint32_t>(i));
        }
    }
    RenderedEntity* getEntity() override { return entity; }

    std::string name;
    std::vector<std::string>& log;
    bool culled = false;
    RenderedEntity* entity = nullptr;
};

class SurfaceTest : public RendererFixture
{
protected:
    SurfaceTest()
    {
        writeAsset("Shaders/test.sdr", "Alpha\n{\n\t{\n\t\ttexture Textures/a.tga\n\t}\n}\n"
                                       "Beta\n{\n\tsort Transparent\n\t{\n\t\ttexture Textures/b.tga\n\t}\n}\n"
                                       "Timed\n{\n\tuseShaderTime 1\n\t{\n\t\ttexture Textures/c.tga\n\t}\n}\n");
        g_shaderSystem->loadShaderFiles();
        g_resourceSystem->registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) { return std::make_unique<FakeModel>(); }, nullptr,
            "fake", MemoryGraphics, false, "", false);
        startRenderer();
        assignShader("Alpha", alpha, 0);
        assignShader("Beta", beta, 0);
        assignShader("Timed", timed, 0);
        g_resourceSystem->request("ship.fake", model, 0);
        CapturedLog quiet;
        loadAll();
        auto* fake = dynamic_cast<FakeModel*>(g_resourceSystem->getResource(model));
        fake->skin.shaders = {alpha, beta};
        recorder.clear();
    }

    Shader* shaderOf(const ResourceHandle& handle) { return getShader(handle); }
    void addParticle(const ResourceHandle& shader)
    {
        graphics->addParticle(WorldPosition3D(), 0.0f, 1.0f, 1.0f, {1, 1, 1}, 1.0f, 0.0f, 0, nullptr, shader);
    }

    ResourceHandle alpha;
    ResourceHandle beta;
    ResourceHandle timed;
    ResourceHandle model;
};
}

// Opaque keys group by shader, then instance; translucent ones by instance, pass, then shader.
TEST(SortKeyTest, Layouts)
{
    const struct
    {
        int32_t index, shader, sortClass;
        float alpha;
        int32_t flag;
        uint32_t key;
        int32_t keptClass;
    } cases[] = {
        {7, 0x123, 5, 1.0f, 0, 0x50123007u, 5},
        {7, 0x123, 5, 0.5f, 2, 0x90078123u, 9},
        {-1, 0x123, 5, 1.0f, 0, 0x50123FFFu, 5},
        // Only 12 bits of the instance and 14 of the shader count; other classes stay.
        {4096 + 7, 0x4123, 8, 0.5f, 1, 0x80074123u, 8},
        {3, 0x10, 10, 0.999f, 3, 0xA003C010u, 10},
    };
    for (const auto& c : cases)
    {
        ParticleRenderSurface surface;
        surface.setSortKey(c.index, c.shader, c.sortClass, c.alpha, c.flag);
        EXPECT_EQ(surface.sortKey, c.key) << std::hex << c.key;
        EXPECT_EQ(surface.sortClass, c.keptClass) << std::hex << c.key;
    }
}

// Pools only grow: a frame reuses the surfaces of the last, and a surface without a shader is not
// queued and takes no pool entry.
TEST_F(SurfaceTest, PoolsAreReusedAndNeverShrink)
{
    for (int i = 0; i < 500; ++i)
        addParticle(alpha);
    ASSERT_EQ(graphics->getFrameSurfaces().size(), 500u);
    const std::vector<RenderSurface*> first = graphics->getFrameSurfaces();
    graphics->beginSurfaceFrame();
    for (int i = 0; i < 10; ++i)
        addParticle(alpha);
    addParticle(ResourceHandle());
    EXPECT_EQ(graphics->getPoolSizes()[2], 500u);
    const std::vector<RenderSurface*>& again = graphics->getFrameSurfaces();
    ASSERT_EQ(again.size(), 10u);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin()));
    // Tiles keep their own pool; their sort class comes from the shader.
    graphics->addTiles({0, 0, 0}, {1, 1, 1}, false, false, {}, 0.0f, beta);
    EXPECT_EQ(graphics->getPoolSizes()[0], 1u);
    EXPECT_EQ(graphics->getFrameSurfaces().back()->sortClass, 8);
}

// Particles of one shader share a batch, unless the shader keeps its own time.
TEST_F(SurfaceTest, BatchesFollowKeysAndShaderTime)
{
    const struct
    {
        const char* label;
        std::vector<const ResourceHandle*> shaders;
        int batches;
    } cases[] = {
        {"one shader", {&alpha, &alpha}, 1},
        {"two shaders", {&alpha, &beta, &alpha}, 2},
        {"shader time", {&timed, &timed}, 2},
        {"nothing", {}, 0},
    };
    for (const auto& c : cases)
    {
        graphics->beginSurfaceFrame();
        for (const ResourceHandle* shader : c.shaders)
            addParticle(*shader);
        const int before = graphics->getBatchesThisFrame();
        recorder.clear();
        graphics->acquireGLContext();
        graphics->drawSurfaceList(true);
        graphics->releaseGLContext();
        EXPECT_EQ(graphics->getBatchesThisFrame() - before, c.batches) << c.label;
        // Each batch of one-stage shaders draws its particles once.
        int draws = 0;
        for (const std::string& call : recorder.calls())
            draws += call.rfind("DrawElements(", 0) == 0 ? 1 : 0;
        EXPECT_EQ(draws, c.batches) << c.label;
    }
}

// The walk: sorted (or queue) order, a new batch (and transform) at each key change, culled
// surfaces skipped with their entity's fade reset.
TEST_F(SurfaceTest, SortedWalkAndCulling)
{
    std::vector<std::string> log;
    Shader* shader = shaderOf(alpha);
    RecordingSurface a("a", log), b("b", log), c("c", log);
    for (RecordingSurface* s : {&a, &b, &c})
        s->shader = shader;
    a.sortKey = 3;
    b.sortKey = 1;
    c.sortKey = 1;
    RenderedEntity entity;
    entity.screenFade = 0.7f;
    c.culled = true;
    c.entity = &entity;
    graphics->acquireGLContext();
    for (RecordingSurface* s : {&a, &b, &c})
        graphics->queueSurface(s);
    graphics->drawSurfaceList(false);
    EXPECT_EQ(log, (std::vector<std::string>{"apply a", "geometry a", "apply b", "geometry b"}));
    EXPECT_TRUE(entity.fadeReset);
    EXPECT_EQ(entity.screenFade, 0.0f);

    log.clear();
    recorder.clear();
    graphics->drawSurfaceList(true);
    graphics->releaseGLContext();
    // b and c (equal keys, in either order) share the first batch, a has its own.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0] == "apply b" || log[0] == "apply c") << log[0];
    EXPECT_EQ(log[1], "geometry b");
    EXPECT_EQ(log[2], "apply a");
    EXPECT_EQ(log[3], "geometry a");
    size_t draws = 0;
    for (const std::string& call : recorder.calls())
        draws += call.rfind("DrawElements(", 0) == 0 ? 1 : 0;
    EXPECT_EQ(draws, 2u);
    EXPECT_TRUE(recorder.unlockedCalls().empty());
}

// A model instance: one surface per visible mesh surface at full alpha, a depth pass and a colour
// pass each below it, keyed with the instance in the translucent layout.
TEST_F(SurfaceTest, ModelInstances)
{
    ModelDrawRequest request;
    request.model = &model;
    request.alpha = 1.0f;
    EXPECT_EQ(graphics->addModel(request, false), 0);
    const int32_t alphaNumber = shaderOf(alpha)->shaderNumber;
    const int32_t betaNumber = shaderOf(beta)->shaderNumber;
    std::vector<RenderSurface*> surfaces = graphics->getFrameSurfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(surfaces[0]->sortKey, makeSortKey(0, alphaNumber, 5, 1.0f, 0));
    EXPECT_EQ(surfaces[1]->sortKey, makeSortKey(0, betaNumber, 8, 1.0f, 0));
    // The model stands its zOffset above the given position.
    EXPECT_EQ(static_cast<ModelRenderSurface*>(surfaces[0])->position.z, 2.0f);

    request.alpha = 0.5f;
    EXPECT_EQ(graphics->addModel(request, false), 1);
    surfaces = graphics->getFrameSurfaces();
    ASSERT_EQ(surfaces.size(), 6u);
    const int passes[4] = {1, 2, 1, 2};
    for (size_t i = 2; i < 6; ++i)
    {
        EXPECT_EQ(surfaces[i]->pass, passes[i - 2]);
        EXPECT_EQ(surfaces[i]->sortKey >> 28, i < 4 ? 9u : 8u);
        EXPECT_EQ((surfaces[i]->sortKey >> 16) & 0xFFF, 1u);
        EXPECT_EQ((surfaces[i]->sortKey >> 14) & 3u, static_cast<uint32_t>(passes[i - 2]));
    }

    // Single pass, a mask hiding surface 0, and the invisible or unknown model.
    const uint32_t bits = 2;
    const MeshSurfaceMask mask{1, &bits};
    EXPECT_EQ(graphics->addModel(request, true, &mask), 2);
    EXPECT_EQ(graphics->getFrameSurfaces().size(), 7u);
    EXPECT_EQ(graphics->getFrameSurfaces().back()->pass, 0);
    request.alpha = 0.0f;
    EXPECT_EQ(graphics->addModel(request, false), -1);
    request.alpha = 1.0f;
    request.model = &alpha; // a shader, not a model
    EXPECT_EQ(graphics->addModel(request, false), -1);
    EXPECT_EQ(graphics->getModelInstances().size(), 3u);
}

// An entity's pass draws with its private skin when it has one; a rarity glow on the body covers
// only the mesh surfaces of the glowing skin surface; a private skin copies the base skin and
// re-points the surfaces the equipment names, leaving the base as it was.
TEST_F(SurfaceTest, EntityPassesTakeTheirSkinAndGlowSurface)
{
    FakeSkin own;
    own.shaders = {beta, beta};
    ClientDrawPass pass;
    pass.model = &model;
    pass.skinOverride = &own;
    graphics->queueEntitySurface(pass);
    std::vector<RenderSurface*> surfaces = graphics->getFrameSurfaces();
    ASSERT_EQ(surfaces.size(), 2u);
    for (RenderSurface* surface : surfaces)
        EXPECT_EQ(static_cast<ModelRenderSurface*>(surface)->shader, shaderOf(beta));

    ClientDrawPass glow;
    glow.model = &model;
    glow.kind = ClientDrawPass::Glow;
    glow.shader = &timed;
    glow.glowSurface = 1;
    graphics->queueEntitySurface(glow);
    surfaces = graphics->getFrameSurfaces();
    ASSERT_EQ(surfaces.size(), 3u);
    const auto* glowing = static_cast<ModelRenderSurface*>(surfaces.back());
    EXPECT_EQ(glowing->shader, shaderOf(timed));
    EXPECT_EQ(glowing->meshSurfaceIndex, 1);

    registerModelLoaders();
    writeAsset("Models/hull.skn", "surface 0 Alpha\nsurface 1 Beta\n");
    ResourceHandle base;
    g_resourceSystem->request("Models/hull.skn", base, 0);
    loadAll();
    std::unique_ptr<RenderSkin> skin = graphics->makeEntitySkin(&model, &base, {{1, "Timed"}});
    ASSERT_NE(skin, nullptr);
    const ResourceHandle* shader = nullptr;
    bool highlight = false;
    ASSERT_TRUE(skin->findSurface(0, shader, highlight));
    EXPECT_EQ(shaderOf(*shader), shaderOf(alpha));
    ASSERT_TRUE(skin->findSurface(1, shader, highlight));
    EXPECT_EQ(shaderOf(*shader), shaderOf(timed));
    const auto* baseSkin = dynamic_cast<const RenderSkin*>(g_resourceSystem->getResource(base));
    ASSERT_NE(baseSkin, nullptr);
    ASSERT_TRUE(baseSkin->findSurface(1, shader, highlight));
    EXPECT_EQ(shaderOf(*shader), shaderOf(beta));
    // Without a loaded base there is nothing to copy yet.
    EXPECT_EQ(graphics->makeEntitySkin(nullptr, nullptr, {}), nullptr);
}
