// The geometry each surface kind appends to the open batch: tiles and blended tiles, particles,
// beams and swipes, and skinned model surfaces with their level of detail, the shared instance
// pose, the blend from the previous animation and the cache of a model standing still.
#include "graphics/render/GraphicsSystem.h"

#include "client/objects/RenderedEntity.h"
#include "core/ColorSystem.h"
#include "graphics/render/Shader.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/render/SceneFixture.h"
#include "world/Level.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace
{
class GeometryTest : public SceneFixture<>
{
protected:
    GeometryTest()
    {
        writeAsset("Shaders/geometry.sdr", "Plain\n{\n\t{\n\t\ttexture Textures/plain.tga\n\t}\n}\n"
                                           "TwoStages\n{\n\t{\n\t\ttexture Textures/a.tga\n\t}\n\t{\n\t\ttexture "
                                           "Textures/b.tga\n\t}\n}\n");
        g_shaderSystem->loadShaderFiles();
        assignShader("Plain", plain, ShaderKindPlain);
        assignShader("TwoStages", twoStages, ShaderKindPlain);
        loadAll();
        graphics->acquireGLContext();
    }
    ~GeometryTest() override { graphics->releaseGLContext(); }

    Shader* shaderOf(const ResourceHandle& handle) { return dynamic_cast<Shader*>(g_resourceSystem->getResource(handle)); }
    RenderBatch& batch() { return graphics->getBatch(); }
    // The camera looking from (0, -10, 0) at the origin of zone 0.
    void lookAlongY()
    {
        graphics->setModelView({0, 0.0f, -10.0f, 0.0f, false}, {0, 0.0f, 0.0f, 0.0f, false}, 1.0f, true);
    }

    ResourceHandle plain;
    ResourceHandle twoStages;
};

void geometryExpectNear(const Vector3& actual, const Vector3& expected, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << label;
}

void expectPositions(const std::vector<Vector3>& actual, const std::vector<Vector3>& expected, const std::string& label)
{
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i)
        geometryExpectNear(actual[i], expected[i], label + " vertex " + std::to_string(i));
}

// An entity whose shared state the model builder reads for the previous animation.
class BlendingEntity : public RenderedEntity
{
public:
    const EntityBase* getSharedEntity() const override { return &shared; }
    EntityBase shared;
};
}

// A tile slopes from its near edge (min y, at the min corner's height) to its far edge; its
// colour goes to the builder's colours, and a blended tile takes one alpha per stage and corner.
TEST_F(GeometryTest, TilesAndBlendedTiles)
{
    graphics->beginBatch(shaderOf(plain));
    TileRenderSurface tile;
    tile.minCorner = {0.0f, 0.0f, 0.0f};
    tile.maxCorner = {1.0f, 1.0f, 2.0f};
    tile.hasColor = true;
    tile.color = {1.0f, 0.0f, 0.0f};
    tile.colorAlpha = 0.5f;
    tile.addGeometry(true, shaderOf(plain));
    expectPositions(batch().positions, {{0, 1, 2}, {1, 1, 2}, {1, 0, 0}, {0, 0, 0}}, "tile");
    EXPECT_EQ(batch().indices, (std::vector<uint32_t>{0, 2, 1, 0, 3, 2}));
    EXPECT_EQ(batch().texCoords[1].u, 1.0f);
    EXPECT_EQ(batch().texCoords[1].v, 1.0f);
    EXPECT_EQ(batch().normals, std::vector<Vector3>(4, Vector3{0, 0, 1}));
    EXPECT_EQ(batch().codeColors, std::vector<uint32_t>(4, packColorRGBA({1, 0, 0}, 0.5f)));

    Shader* stages = shaderOf(twoStages);
    graphics->beginBatch(stages);
    TileBlend blend;
    blend.layers = {std::vector<uint8_t>{255, 10}, {254, 20}, {253, 30}, {252, 40}};
    BlendedTileRenderSurface blended;
    blended.minCorner = {2.0f, 0.0f, 0.0f};
    blended.maxCorner = {4.0f, 2.0f, 0.0f};
    blended.blendData = &blend;
    blended.addGeometry(false, stages);
    blended.addGeometry(false, stages);
    EXPECT_TRUE(batch().normals.empty());
    EXPECT_EQ(batch().positions[4], (Vector3{2, 2, 0}));
    EXPECT_EQ(batch().indices[6], 4u);
    EXPECT_EQ(batch().stageAlphas[0], (std::vector<uint8_t>{255, 254, 253, 252, 255, 254, 253, 252}));
    EXPECT_EQ(batch().stageAlphas[1], (std::vector<uint8_t>{10, 20, 30, 40, 10, 20, 30, 40}));
}

// A flat particle lies in the ground plane; a billboard spans the camera's left and up axes.
TEST_F(GeometryTest, ParticlesFaceTheCameraOrLieFlat)
{
    lookAlongY();
    graphics->beginBatch(shaderOf(plain));
    ParticleRenderSurface particle;
    particle.position = {0, 10.0f, 0.0f, 0.0f, false};
    particle.width = 4.0f;
    particle.height = 2.0f;
    particle.color = {0.0f, 1.0f, 0.0f};
    particle.vertexAlpha = 0.25f;
    particle.shaderTime = 3.0f;
    particle.billboardType = 1;
    particle.addGeometry(false, nullptr);
    // Euler (0, -90, 0) has rows (0, 0, 1), (0, 1, 0), (-1, 0, 0): A = (0, 1, 0), B = (-1, 0, 0).
    expectPositions(batch().positions, {{9, 2, 0}, {9, -2, 0}, {11, -2, 0}, {11, 2, 0}}, "flat");
    EXPECT_EQ(batch().codeColors[0], packColorRGBA({0, 1, 0}, 0.25f));
    EXPECT_EQ(batch().shaderTime, 3.0f);

    graphics->beginBatch(shaderOf(plain));
    particle.billboardType = 0;
    particle.angle = 90.0f;
    particle.addGeometry(true, nullptr);
    // Looking along +y the camera's left is -x and its up +z; a roll of 90 degrees turns them to
    // up and right: A = (0, 0, 1), B = (1, 0, 0).
    expectPositions(batch().positions, {{11, 0, 2}, {11, 0, -2}, {9, 0, -2}, {9, 0, 2}}, "billboard");
    ASSERT_EQ(batch().normals.size(), 4u);
    geometryExpectNear(batch().normals[0], {0, -1, 0}, "towards the viewer");
}

// A beam of one segment runs from its start width to its end width, its ribbon side across the
// view; a jittered beam draws its jitter from stream 3 restarted at its seed.
TEST_F(GeometryTest, BeamsAndTheirJitter)
{
    lookAlongY();
    graphics->beginBatch(shaderOf(plain));
    BeamRenderSurface beam;
    beam.start = {0, 0.0f, 0.0f, 0.0f, false};
    beam.end = {0, 4.0f, 0.0f, 0.0f, false};
    beam.segments = 1;
    beam.width = 9.0f;
    beam.startWidth = 1.0f;
    beam.endWidth = 2.0f;
    beam.noiseMax = 5.0f;
    beam.addGeometry(false, nullptr);
    // side = normalise((s - eye) x (e - eye)) = normalise((0, 10, 0) x (4, 10, 0)) = (0, 0, -1).
    expectPositions(batch().positions, {{0, 0, -1}, {4, 0, -2}, {4, 0, 2}, {0, 0, 1}}, "one segment");

    graphics->beginBatch(shaderOf(plain));
    beam.segments = 2;
    beam.noiseMin = 1.0f;
    beam.noiseMax = 2.0f;
    beam.seed = 1234u;
    beam.addGeometry(false, nullptr);
    RandomSystem replay(1u);
    replay.setState(3, 1234u);
    const Vector3 direction = replay.randomUnitVector3(3);
    const Vector3 middle = Vector3{2.0f, 0.0f, 0.0f} + direction * replay.randomFloatRange(1.0f, 2.0f, 3);
    ASSERT_EQ(batch().positions.size(), 8u);
    Vector3 side = (Vector3{0, 10, 0}).cross(middle - Vector3{0, -10, 0});
    side.normalize();
    geometryExpectNear(batch().positions[1], middle + side * 9.0f, "jittered end of the first segment");
    geometryExpectNear(batch().positions[4], batch().positions[1], "the second segment starts where the first ended");
    const std::vector<Vector3> first = batch().positions;
    graphics->beginBatch(shaderOf(plain));
    beam.addGeometry(false, nullptr);
    EXPECT_EQ(batch().positions, first) << "the same jitter every frame";
}

// A swipe's trail: one quad per pair of points, newest first, fading with each point's alpha.
TEST_F(GeometryTest, SwipeTrails)
{
    graphics->beginBatch(shaderOf(plain));
    std::vector<SwipePoint> points(1);
    SwipeRenderSurface swipe;
    swipe.points = &points;
    swipe.color = {1.0f, 0.5f, 0.0f};
    swipe.addGeometry(false, nullptr);
    EXPECT_TRUE(batch().positions.empty()) << "one point draws nothing";

    points = {{{0, 0, 0, 0, false}, {0, 0, 1, 0, false}, 1.0f},
              {{0, 1, 0, 0, false}, {0, 1, 1, 0, false}, 0.5f},
              {{0, 2, 0, 0, false}, {0, 2, 1, 0, false}, 0.0f}};
    swipe.addGeometry(false, nullptr);
    ASSERT_EQ(batch().positions.size(), 8u);
    expectPositions({batch().positions.begin(), batch().positions.begin() + 4}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                    "first quad");
    EXPECT_FLOAT_EQ(batch().texCoords[0].u, 1.0f);
    EXPECT_FLOAT_EQ(batch().texCoords[1].u, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(batch().texCoords[5].u, 1.0f / 3.0f);
    EXPECT_EQ(batch().texCoords[2].v, 0.0f);
    EXPECT_EQ(batch().codeColors[1], packColorRGBA({0.5f, 0.25f, 0.0f}, 0.5f));
    EXPECT_EQ(batch().indices[6], 4u);
}

// A fan of ten vertices whose collapse order merges each into the one before: at r_modelDetail
// 0.45 the surface keeps ceil(4.5) = 5 vertices of its order, so only the triangles among
// vertices 0 to 4 remain, and all ten vertices are still appended. The model's detail limits
// clamp the factor; a target of 1 vertex leaves no triangle.
TEST_F(GeometryTest, LevelOfDetailFollowsTheCollapseOrder)
{
    TestSurface fan;
    for (int32_t i = 0; i < 10; ++i)
    {
        TestVertex vertex;
        vertex.weights = {{0, {static_cast<float>(i), static_cast<float>(i * i), 0.0f}, 1.0f}};
        fan.vertices.push_back(vertex);
        fan.collapse.push_back(std::max(i - 1, 0));
    }
    for (int32_t i = 1; i < 9; ++i)
        fan.indices.insert(fan.indices.end(), {0, i, i + 1});
    TestFrame frame;
    frame.bones = {{{0, 0, 0, 1}, {}}};
    writeAsset("Models/fan.mds", skeletonFile({{-1, "root"}}));
    TestSurface unskinned = fan;
    unskinned.id = 1;
    writeAsset("Models/fan.mdm", meshFile(3, {fan, unskinned}));
    writeAsset("Models/fan.mda", animationFile(2, {frame, frame}));
    writeAsset("Models/fan.skn", "surface 0 Textures/fan\n");
    const struct
    {
        const char* keys;
        const char* detail;
        std::vector<uint32_t> indices;
    } rows[] = {
        {"", "0.45", {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"MaxModelDetail 0.25", "1.0", {0, 1, 2}},
        {"MinModelDetail 0.25", "0.0", {0, 1, 2}},
        {"", "0.05", {}},
        {"", "1.0", {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6, 0, 6, 7, 0, 7, 8, 0, 8, 9}},
    };
    int file = 0;
    for (const auto& row : rows)
    {
        const std::string name = "Models/fan" + std::to_string(file++) + ".mdl";
        writeAsset(name, std::string("skeleton Models/fan.mds\nmesh Models/fan.mdm\nskin Models/fan.skn\n") +
                             "animations\n{\n idle Models/fan\n{\n}\n}\n" + row.keys + "\n");
        set("r_modelDetail", row.detail);
        ResourceHandle& model = handles.emplace_back();
        g_resourceSystem->request(name, model);
        loadAll();
        graphics->beginSurfaceFrame();
        ModelDrawRequest request;
        request.model = &model;
        request.position = {0, 0.0f, 0.0f, 0.0f, false};
        ASSERT_EQ(graphics->addModel(request, false), 0);
        ASSERT_EQ(graphics->getFrameSurfaces().size(), 1u) << "the second surface has no skin entry";
        RenderSurface* surface = graphics->getFrameSurfaces()[0];
        graphics->beginBatch(surface->shader);
        surface->addGeometry(false, surface->shader);
        EXPECT_EQ(batch().indices, row.indices) << row.keys << " at " << row.detail;
        ASSERT_EQ(batch().positions.size(), 10u) << row.detail;
        EXPECT_EQ(batch().positions[9], (Vector3{9, 81, 0}));
    }
}

// Two bones, the child 2 units along x from the root, each carrying one vertex 1 unit along its x.
// The instance is posed once (both surfaces share it); halfway to frame 1 the root has moved
// halfway from (0, 0, 0) to (0, 0, 4) and turned halfway to 90 degrees about z. Scaled by 2.
TEST_F(GeometryTest, SkinnedVerticesAndTheSharedPose)
{
    TestSurface surface;
    for (int32_t bone = 0; bone < 2; ++bone)
    {
        TestVertex vertex;
        vertex.normal = {1.0f, 0.0f, 0.0f};
        vertex.weights = {{bone, {1.0f, 0.0f, 0.0f}, 1.0f}};
        surface.vertices.push_back(vertex);
    }
    surface.vertices.push_back(surface.vertices[0]);
    surface.indices = {0, 1, 2};
    const float h = 0.70710677f;
    TestFrame rest;
    rest.bones = {{{0, 0, 0, 1}, {0, 0, 0}}, {{0, 0, 0, 1}, {2, 0, 0}}};
    TestFrame turned;
    turned.bones = {{{0, 0, h, h}, {0, 0, 4}}, {{0, 0, 0, 1}, {2, 0, 0}}};
    writeAsset("Models/arm.mds", skeletonFile({{-1, "root"}, {0, "child"}}));
    writeAsset("Models/arm.mdm", meshFile(2, {surface, surface}));
    writeAsset("Models/arm.mda", animationFile(2, {rest, turned}));
    writeAsset("Models/arm.skn", "surface 0 Textures/arm\n");
    writeAsset("Models/arm.mdl", "skeleton Models/arm.mds\nmesh Models/arm.mdm\nskin Models/arm.skn\n"
                                 "animations\n{\n move Models/arm\n{\n}\n}\n");
    ResourceHandle& model = handles.emplace_back();
    g_resourceSystem->request("Models/arm.mdl", model);
    loadAll();

    graphics->beginSurfaceFrame();
    ModelDrawRequest request;
    request.model = &model;
    request.position = {0, 0.0f, 0.0f, 0.0f, false};
    request.animationFrame = 1.5f;
    request.scale = 2.0f;
    ASSERT_EQ(graphics->addModel(request, false), 0);
    graphics->beginBatch(graphics->getFrameSurfaces()[0]->shader);
    graphics->getFrameSurfaces()[0]->addGeometry(true, graphics->getFrameSurfaces()[0]->shader);
    // The root's turn of 45 degrees about z: p x R takes (1, 0, 0) to (c, -s, 0), c = s = cos 45.
    const float c = std::cos(3.14159265f / 4.0f);
    const Vector3 root{0, 0, 2};
    const Vector3 rootVertex = root + Vector3{c, -c, 0};
    const Vector3 child = root + Vector3{2 * c, -2 * c, 0};
    const Vector3 childVertex = child + Vector3{c, -c, 0};
    expectPositions(batch().positions, {rootVertex * 2.0f, childVertex * 2.0f, rootVertex * 2.0f}, "posed and scaled");
    geometryExpectNear(batch().normals[1], {c, -c, 0}, "normal turned by its bone");
    EXPECT_EQ(graphics->getBonePool().size(), 2u);
    EXPECT_EQ(graphics->getModelInstances()[0], 0);
    // The second surface reuses the instance's pose.
    graphics->getFrameSurfaces()[1]->addGeometry(false, graphics->getFrameSurfaces()[1]->shader);
    EXPECT_EQ(graphics->getBonePool().size(), 2u);

    // Below frame 1 the pose comes from where the entity's previous animation stood: a quarter of
    // the way from frame 1 (the previous, "move" itself at its last frame) into frame 0.
    BlendingEntity entity;
    entity.shared.blendAnimation = 0;
    entity.shared.blendTime = 1.99f;
    graphics->beginSurfaceFrame();
    request.entity = &entity;
    request.animationFrame = 0.25f;
    request.scale = 1.0f;
    graphics->addModel(request, false);
    graphics->beginBatch(graphics->getFrameSurfaces()[0]->shader);
    graphics->getFrameSurfaces()[0]->addGeometry(false, graphics->getFrameSurfaces()[0]->shader);
    EXPECT_EQ(batch().entity, &entity);
    const float s3 = std::sin(3.0f * 3.14159265f / 16.0f); // three quarters of 45 degrees
    const float c3 = std::cos(3.0f * 3.14159265f / 16.0f);
    // The root's z: 0.25 x 0 + 0.75 x 4 = 3; its turn three quarters of 90 degrees (67.5).
    const float c67 = c3 * c3 - s3 * s3;
    const float s67 = 2.0f * s3 * c3;
    geometryExpectNear(batch().positions[0], Vector3{0, 0, 3} + Vector3{c67, -s67, 0}, "blended from the previous animation");
}

// A single-surface model standing in a one-frame pose is skinned once: later draws append the
// cache, with normals for every vertex and indices moved past the vertices already in the batch.
TEST_F(GeometryTest, AStillModelIsDrawnFromItsCache)
{
    writeSquareModel("Models/square");
    ModelResource* square = load("Models/square.mdl");
    ASSERT_NE(square, nullptr);
    graphics->beginSurfaceFrame();
    ModelDrawRequest request;
    request.model = &handles.back();
    request.position = {0, 0.0f, 0.0f, 0.0f, false};
    graphics->addModel(request, false);
    graphics->addModel(request, false);
    RenderSurface* first = graphics->getFrameSurfaces()[0];
    RenderSurface* second = graphics->getFrameSurfaces()[1];
    graphics->beginBatch(first->shader);
    first->addGeometry(false, first->shader);
    EXPECT_TRUE(square->staticGeometry.filled);
    EXPECT_EQ(square->staticGeometry.normals.size(), 4u) << "the cache always holds normals";
    EXPECT_TRUE(batch().normals.empty());
    second->addGeometry(true, second->shader);
    EXPECT_EQ(graphics->getBonePool().size(), 1u) << "the second instance was not posed";
    EXPECT_EQ(batch().indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    ASSERT_EQ(batch().normals.size(), 8u);
    EXPECT_EQ(batch().normals[7], (Vector3{0, 0, 1}));
    EXPECT_EQ(batch().positions[6], (Vector3{1, 1, 0}));

    // Another scale skins again.
    graphics->beginSurfaceFrame();
    request.scale = 3.0f;
    graphics->addModel(request, false);
    graphics->beginBatch(graphics->getFrameSurfaces()[0]->shader);
    graphics->getFrameSurfaces()[0]->addGeometry(false, graphics->getFrameSurfaces()[0]->shader);
    EXPECT_EQ(batch().positions[2], (Vector3{3, 3, 0}));
    EXPECT_EQ(graphics->getBonePool().size(), 1u);
}

// A skeleton and an animation of different bone counts draw nothing, every time, and say so with
// both files' names.
TEST_F(GeometryTest, BoneCountMismatchDrawsNothing)
{
    writeSquareModel("Models/Parts/square");
    TestFrame twoBones;
    twoBones.bones = {{{0, 0, 0, 1}, {}}, {{0, 0, 0, 1}, {}}};
    writeAsset("Models/Parts/wrong.mda", animationFile(2, {twoBones}));
    writeAsset("Models/Parts/mismatch.mdl", "skeleton Models/Parts/square.mds\nmesh Models/Parts/square.mdm\n"
                                            "skin Models/Parts/square.skn\nanimations\n{\n idle Models/Parts/wrong\n{\n}\n}\n");
    load("Models/Parts/mismatch.mdl");
    graphics->beginSurfaceFrame();
    ModelDrawRequest request;
    request.model = &handles.back();
    request.position = {0, 0.0f, 0.0f, 0.0f, false};
    graphics->addModel(request, false);
    RenderSurface* surface = graphics->getFrameSurfaces()[0];
    graphics->beginBatch(surface->shader);
    CapturedLog log;
    surface->addGeometry(true, surface->shader);
    surface->addGeometry(true, surface->shader);
    EXPECT_TRUE(batch().positions.empty());
    EXPECT_TRUE(batch().indices.empty());
    EXPECT_EQ(log.text(), "Number of bones mismatch: model - square.mds, anim - wrong.mda\n"
                          "Number of bones mismatch: model - square.mds, anim - wrong.mda\n");
}
