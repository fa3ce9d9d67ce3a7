// Model files: their keys, the collision footprint, the random pick among animations, attach
// points across bones and tags, the poses of bones and attach points, and the answers the server
// reads through the renderer's GraphicsServices.
#include "graphics/model/ModelResource.h"

#include "graphics/model/SkeletonResource.h"
#include "graphics/model/TagsResource.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/model/ModelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using namespace testing_support;

namespace
{
using ModelResourceTest = ModelFixture;

constexpr float half = 0.70710677f; // cos 45 degrees

void expectNear(const Vector3& actual, const Vector3& expected, const std::string& label)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << label;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << label;
}

// The same rotation: equal quaternions up to their sign.
void expectSameTurn(const Quaternion& actual, const Quaternion& expected, const std::string& label)
{
    const float sign = actual.dot(expected) < 0.0f ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x * sign, expected.x, 1e-5f) << label;
    EXPECT_NEAR(actual.y * sign, expected.y, 1e-5f) << label;
    EXPECT_NEAR(actual.z * sign, expected.z, 1e-5f) << label;
    EXPECT_NEAR(actual.w * sign, expected.w, 1e-5f) << label;
}
}

// One row per key: the text of a file and what the model holds after it.
TEST_F(ModelResourceTest, ModelFileKeys)
{
    const struct
    {
        const char* text;
        std::function<void(const ModelResource&)> check;
    } rows[] = {
        {"", [](const ModelResource& m) {
             EXPECT_EQ(m.type, 1);
             EXPECT_EQ(m.animationCount, 0);
             EXPECT_FALSE(m.hasFootprint());
             EXPECT_TRUE(m.cull);
             EXPECT_EQ(m.inWayAlphaType, 1);
             EXPECT_FLOAT_EQ(m.inWayMinFade, 0.4f);
         }},
        {"dir Models\\Ship\nmesh hull.mdm\nskin hull.skn", [](const ModelResource& m) {
             EXPECT_EQ(m.mesh.getName(), "Models/Ship/hull.mdm");
             EXPECT_EQ(m.skin.getName(), "Models/Ship/hull.skn");
         }},
        {"mesh hull.mdm\ndir Models/Ship\ntags hull.tag",
         [](const ModelResource& m) {
             EXPECT_EQ(m.mesh.getName(), "hull.mdm") << "dir applies to later keys only";
             EXPECT_EQ(m.tagsPath, "Models/Ship/hull.tag");
         }},
        {"TYPE 2d\nSCALE 2.5\nzoffset 3", [](const ModelResource& m) {
             EXPECT_EQ(m.type, 0);
             EXPECT_EQ(m.scale, 2.5f);
             EXPECT_EQ(m.zOffsetValue, 3.0f);
         }},
        {"offset 3 5", [](const ModelResource& m) {
             EXPECT_EQ(m.offset.x, 2.0f) << "less half a tile";
             EXPECT_EQ(m.offset.y, 4.0f);
             EXPECT_TRUE(m.offsetGiven);
         }},
        {"bogus scale 3 words here\nCull 0", [](const ModelResource& m) {
             EXPECT_EQ(m.scale, 3.0f) << "an unknown word is skipped and the next read as a key";
             EXPECT_FALSE(m.cull);
         }},
        {"lightColor \"0.5 0.25 1\" lightIntensity 2", [](const ModelResource& m) {
             EXPECT_EQ(m.lightColor.r, 0.5f);
             EXPECT_EQ(m.lightColor.b, 1.0f);
             EXPECT_EQ(m.lightIntensity, 2.0f) << "lightColor takes one word; the next is a key";
         }},
        {"InWayAlphaType south\nInWayMinFade 0.25\nInWayScale 1.5 2\nInWayMinOffset -1 -2\nInWayMaxOffset 3 4",
         [](const ModelResource& m) {
             EXPECT_EQ(m.inWayAlphaType, 2);
             EXPECT_EQ(m.inWayMinFade, 0.25f);
             EXPECT_EQ(m.inWayScale.y, 2.0f);
             EXPECT_EQ(m.inWayMinOffset.y, -2.0f);
             EXPECT_EQ(m.inWayMaxOffset.x, 3.0f);
         }},
        {"ObjectType Door\ncollisionGridOffset 1 -2\nrandomScale 0.8 1.2\nrandomRotation 1\nBlocksSight 1",
         [](const ModelResource& m) {
             EXPECT_EQ(m.objectType, "Door");
             EXPECT_EQ(m.collisionGridOffsetY, -2);
             EXPECT_EQ(m.randomScale.x, 0.8f);
             EXPECT_FALSE(m.randomScaleEnabled) << "no key sets it";
             EXPECT_TRUE(m.randomRotation);
             EXPECT_TRUE(m.blocksSight);
         }},
        {"DetailModel 1\nMinModelDetail 0.3\nMaxModelDetail 0.8\nAllowShadows 0\nAllowAdvancedShadows 0\n"
         "useDefaultMapShader 0\nmapShader Textures/Map/ship",
         [](const ModelResource& m) {
             EXPECT_TRUE(m.detailModel);
             EXPECT_EQ(m.minModelDetail, 0.3f);
             EXPECT_EQ(m.maxModelDetail, 0.8f);
             EXPECT_FALSE(m.allowShadows);
             EXPECT_FALSE(m.allowAdvancedShadows);
             EXPECT_FALSE(m.useDefaultMapShader);
             EXPECT_EQ(m.mapShader.getName(), "Textures/Map/ship.sdr");
         }},
    };
    int file = 0;
    for (const auto& row : rows)
    {
        const std::string name = "Models/keys" + std::to_string(file++) + ".mdl";
        const ModelResource* model = load(name, std::string(row.text) + "\n");
        ASSERT_NE(model, nullptr) << row.text;
        SCOPED_TRACE(row.text);
        row.check(*model);
    }

    CapturedLog log;
    EXPECT_EQ(load("Models/badType.mdl", "type 4d\n")->type, 1);
    EXPECT_TRUE(log.contains("Unknown ModelType name 4d"));
}

// The collision block: rows of one width make the footprint; anything else is reported and
// leaves none.
TEST_F(ModelResourceTest, CollisionBlocks)
{
    const struct
    {
        const char* block;
        int32_t width;
        int32_t height;
        bool reported;
    } rows[] = {
        {"{\n 1 0 1\n 0 1 0\n}", 3, 2, false},
        {"{\n\n 1 1\n\n 0 0\n}", 2, 2, false},
        {"{\n 1 0 1\n 1 1\n}", 0, 0, true},
        {"{\n 1 1\n 1 1 1\n 0 0 0\n}", 0, 0, true},
        {"{\n}", 0, 0, false},
    };
    int file = 0;
    for (const auto& row : rows)
    {
        CapturedLog log;
        const std::string name = "Models/collision" + std::to_string(file++) + ".mdl";
        const ModelResource* model = load(name, std::string("collision ") + row.block + "\nscale 2\n");
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->collisionWidth, row.width) << row.block;
        EXPECT_EQ(model->collisionHeight, row.height) << row.block;
        EXPECT_EQ(model->scale, 2.0f) << "keys go on after the block";
        EXPECT_EQ(log.text(), row.reported ? "Collision data inconsistent in model " + name + "\n" : "") << row.block;
    }
}

// A 3 x 2 footprint turned to each facing: which footprint cell the object's cell (0, 0) reads.
TEST_F(ModelResourceTest, FootprintTurnsWithTheFacing)
{
    const struct
    {
        int32_t facing;
        int32_t column;
        int32_t row;
    } rows[] = {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {4, 2, 1}, {6, 0, 1}};
    int file = 0;
    for (const auto& row : rows)
    {
        std::string cells;
        for (int32_t r = 0; r < 2; ++r)
        {
            for (int32_t c = 0; c < 3; ++c)
                cells += c == row.column && r == row.row ? " 1" : " 0";
            cells += "\n";
        }
        const ModelResource* model =
            load("Models/footprint" + std::to_string(file++) + ".mdl", "collision\n{\n" + cells + "}\n");
        EXPECT_TRUE(model->isCollisionCellBlocked(row.facing, 0, 0)) << "facing " << row.facing;
        EXPECT_FALSE(model->isCollisionCellBlocked(row.facing, 1, 1)) << "facing " << row.facing;
        EXPECT_FALSE(model->isCollisionCellBlocked(row.facing, 5, 0)) << "outside the footprint";
    }
    // Without a footprint only the tile's last cell of 4 x 4 blocks.
    const ModelResource* plain = load("Models/plain.mdl", "scale 1\n");
    EXPECT_TRUE(plain->isCollisionCellBlocked(0, 3, 3));
    EXPECT_FALSE(plain->isCollisionCellBlocked(0, 0, 0));
}

// The pick among entries of one name follows random stream 0: k = trunc(draw x count).
TEST_F(ModelResourceTest, PickAnimationDrawsAmongTheEntriesOfItsName)
{
    CapturedLog missingFiles;
    const ModelResource* model = load("Models/pick.mdl", "animations\n{\n walk a\n{\n}\n idle b\n{\n}\n"
                                                         " Walk c\n{\n}\n WALK d\n{\n}\n}\n");
    ASSERT_EQ(model->animationCount, 4);
    RandomSystem replay(random.getState(0));
    replay.setState(0, random.getState(0));
    const int32_t walks[] = {0, 2, 3};
    std::set<int32_t> seen;
    for (int i = 0; i < 60; ++i)
    {
        const int32_t k = std::min(static_cast<int32_t>(replay.nextFloat(0) * 3.0f), 2);
        const int32_t picked = model->pickAnimation("walk");
        EXPECT_EQ(picked, walks[k]);
        seen.insert(picked);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 2, 3}));
    EXPECT_EQ(model->pickAnimation("jump"), -1);
    EXPECT_EQ(model->pickAnimation("IDLE"), 1);
}

// Attach points number the bones, then the tags; a tag on a bone that does not exist keeps its
// place, offset and rotation but lies on no bone.
TEST_F(ModelResourceTest, AttachPointsAcrossBonesAndTags)
{
    writeAsset("Models/Parts/ship.mds", skeletonFile({{-1, "root"}, {0, "arm"}}));
    writeAsset("Models/Parts/ship.tag", "tag_top arm 1 2 3 1 0 0 0\ntag_lost nobody 4 5 6 0 0 0 1\n");
    const ModelResource* model = load("Models/Parts/ship.mdl", "dir Models/Parts\nskeleton ship.mds\ntags ship.tag\n");
    EXPECT_EQ(model->findBoneOrTag("ARM"), 1);
    EXPECT_EQ(model->findBoneOrTag("tag_top"), 2);
    EXPECT_EQ(model->findBoneOrTag("tag_lost"), 3);
    EXPECT_EQ(model->findBoneOrTag("nothing"), -1);
    EXPECT_EQ(model->getBoneCount(), 2);
    EXPECT_EQ(model->getAttachPointCount(), 4);
    EXPECT_EQ(model->getAttachPointName(3), "tag_lost");
    EXPECT_EQ(model->getBoneName(1), "arm");
    int32_t bone = 0;
    Vector3 offset;
    Quaternion rotation;
    model->getAttachPoint(3, 2.0f, bone, offset, rotation);
    EXPECT_EQ(bone, -1);
    EXPECT_EQ(offset, (Vector3{8.0f, 10.0f, 12.0f}));
    EXPECT_EQ(rotation.z, 1.0f);
    model->getAttachPoint(1, 2.0f, bone, offset, rotation);
    EXPECT_EQ(bone, 1);
    EXPECT_EQ(offset, Vector3{});

    // Without a tags file the bone count is -1, the attach points the bones alone.
    const ModelResource* bare = load("Models/Parts/bare.mdl", "skeleton Models/Parts/ship.mds\n");
    EXPECT_EQ(bare->getBoneCount(), -1);
    EXPECT_EQ(bare->getAttachPointCount(), 2);
    EXPECT_EQ(bare->findBoneOrTag("root"), 0);

    // The editor's edits go by attach point and are written back to the tags file.
    ModelResource* edited = load("Models/Parts/ship.mdl");
    edited->renameTag(2, "tag_gun");
    edited->setTagBone(3, "root");
    edited->deleteTag(1); // a bone: nothing happens
    edited->addTag();
    EXPECT_EQ(edited->getAttachPointCount(), 5);
    ASSERT_TRUE(edited->saveTags());
    EXPECT_EQ(root.read("Game/Assets/Models/Parts/ship.tag"),
              "tag_gun arm 1.000000 2.000000 3.000000 1.000000 0.000000 0.000000 0.000000\n"
              "tag_lost root 4.000000 5.000000 6.000000 0.000000 0.000000 0.000000 1.000000\n"
              "NewTag root 0.000000 0.000000 0.000000 1.000000 0.000000 0.000000 0.000000\n");
}

// Poses, worked out by hand. Bone 0 (root) stands at (1, 0, 0) with the quaternion of 90 degrees
// about z, (0, 0, h, h); bone 1 (child) at (2, 0, 0) from it with 90 degrees about x, (h, 0, 0, h).
// Points are rows turned as p x R, R = toMatrix(q) (whose row 0 for the root is (0, -1, 0)), so the
// root takes (1, 0, 0) to (0, -1, 0) and the child sits at (1, 0, 0) + (0, -2, 0) = (1, -2, 0). Its
// world turn is the Hamilton product local x parent: w = h h = 0.5, vector h (0, 0, h) + h (h, 0, 0)
// + (h, 0, 0) x (0, 0, h) = (0.5, -0.5, 0.5), whose matrix takes x to -y and y to -z.
TEST_F(ModelResourceTest, BonePosesComposeDownTheChain)
{
    writeAsset("Models/pose.mds", skeletonFile({{-1, "root"}, {0, "child"}}));
    TestFrame frame0;
    frame0.bones = {{{0.0f, 0.0f, half, half}, {1.0f, 0.0f, 0.0f}}, {{half, 0.0f, 0.0f, half}, {2.0f, 0.0f, 0.0f}}};
    TestFrame frame1;
    frame1.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 0.0f, 0.0f}}};
    writeAsset("Models/pose.mda", animationFile(2, {frame0, frame1}));
    TestFrame other;
    other.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {5.0f, 0.0f, 0.0f}}, {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}};
    writeAsset("Models/other.mda", animationFile(2, {other}));
    writeAsset("Models/pose.tag", "tip child 0 0 1 1 0 0 0\n");
    const ModelResource* model =
        load("Models/pose.mdl", "skeleton Models/pose.mds\ntags Models/pose.tag\nanimations\n{\n"
                                "move Models/pose\n{\n}\nrest Models/other\n{\n}\n}\n");
    const AnimationResource* move = model->poseableAnimation(0);
    const AnimationResource* rest = model->poseableAnimation(1);
    ASSERT_NE(move, nullptr);
    ASSERT_NE(rest, nullptr);

    Vector3 position;
    Quaternion rotation;
    Matrix3 matrix;
    model->computeBoneTransform(*move, 0, 1, position, rotation, matrix);
    expectNear(position, {1.0f, -2.0f, 0.0f}, "child position");
    expectSameTurn(rotation, {0.5f, -0.5f, 0.5f, 0.5f}, "child turn");
    expectNear(Matrix3::transformTransposed({1.0f, 0.0f, 0.0f}, matrix), {0.0f, -1.0f, 0.0f}, "child x axis");
    expectNear(Matrix3::transformTransposed({0.0f, 1.0f, 0.0f}, matrix), {0.0f, 0.0f, -1.0f}, "child y axis");

    // Which frames a fractional frame blends.
    const struct
    {
        float c;
        const AnimationResource* previous;
        const AnimationResource* source;
        int32_t sourceFrame;
        int32_t targetFrame;
        float t;
    } rows[] = {
        {1.5f, rest, move, 0, 1, 0.5f},  // between frames 0 and 1
        {0.25f, rest, rest, 0, 0, 0.25f}, // from the previous animation into frame 0
        {0.25f, nullptr, move, 0, 0, 0.25f}, // from frame 0 itself
        {1.99f, nullptr, move, 0, 1, 0.99f},
        {7.0f, nullptr, move, 0, 1, 0.0f}, // held inside the frames
    };
    for (const auto& row : rows)
    {
        const PoseFrames frames = ModelResource::selectPoseFrames(*move, row.c, row.previous, 3.0f);
        EXPECT_EQ(frames.target, move) << row.c;
        EXPECT_EQ(frames.targetFrame, row.targetFrame) << row.c;
        EXPECT_EQ(frames.source, row.source) << row.c;
        EXPECT_EQ(frames.sourceFrame, row.sourceFrame) << row.c;
        EXPECT_NEAR(frames.t, row.t, 1e-6f) << row.c;
    }

    // Halfway between frames 0 and 1: the root at (2, 0, 0) turned 45 degrees about z.
    const BonePose middle = ModelResource::blendLocalPose(ModelResource::selectPoseFrames(*move, 1.5f, nullptr, 0.0f), 0);
    expectNear(middle.position, {2.0f, 0.0f, 0.0f}, "blended position");
    expectSameTurn(middle.rotation, {0.0f, 0.0f, std::sin(3.14159265f / 8.0f), std::cos(3.14159265f / 8.0f)},
                   "blended turn");
    // A quarter of the way from the previous animation's pose into frame 0.
    const BonePose early = ModelResource::blendLocalPose(ModelResource::selectPoseFrames(*move, 0.25f, rest, 0.0f), 0);
    expectNear(early.position, {4.0f, 0.0f, 0.0f}, "0.25 x 1 + 0.75 x 5");

    // The tag one unit along the child's z, which the child's turn takes to x: (2, -2, 0) in the
    // model. The instance's yaw of 90 degrees has rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), so at
    // (10, 20, 0) with scale 2 the tag lands at (10, 20, 0) + 2 x (2, 2, 0); its x axis, -y in the
    // model, becomes (1, 0, 0).
    WorldPosition3D at{0, 10.0f, 20.0f, 0.0f, false};
    const Matrix3 instance = Matrix3::fromYaw(90.0f);
    WorldPosition3D placed;
    Matrix3 turned;
    ASSERT_TRUE(model->computeAttachPointTransform(at, instance, 2, 0, 0.0f, 2.0f, -1, 0.0f, placed, turned));
    expectNear({placed.x, placed.y, placed.z}, {14.0f, 24.0f, 0.0f}, "attach point");
    expectNear(turned.row(0), {1.0f, 0.0f, 0.0f}, "attach x axis");
    EXPECT_FALSE(model->computeAttachPointTransform(at, instance, 9, 0, 0.0f, 1.0f, -1, 0.0f, placed, turned));
    EXPECT_FALSE(model->computeAttachPointTransform(at, instance, 2, 5, 0.0f, 1.0f, -1, 0.0f, placed, turned));
}

// What the server reads of a model through the renderer's answers.
TEST_F(ModelResourceTest, GraphicsServicesAnswerFromTheModel)
{
    TestFrame frame;
    frame.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {}}};
    frame.rootMotionX = 1.0f;
    writeAsset("Models/facts.mda", animationFile(2, std::vector<TestFrame>(8, frame)));
    writeAsset("Models/facts.mds", skeletonFile({{-1, "root"}}));
    load("Models/facts.mdl", "skeleton Models/facts.mds\nObjectType Chest\nBlocksSight 1\nrandomRotation 1\n"
                             "scale 1.5\ncollision\n{\n 1 0\n 0 0\n 0 0\n}\ncollisionGridOffset 1 2\n"
                             "animations\n{\n open Models/facts matchMoveSpeed fps 4\n{\n}\n}\n");
    const GraphicsServices& facts = graphicsServices();
    const int32_t model = handles.back().index();
    ASSERT_EQ(facts.getAnimationCount(model), 1);
    ModelAnimationFacts animation;
    ASSERT_TRUE(facts.getAnimation(model, 0, animation));
    EXPECT_EQ(animation.name, "open");
    EXPECT_EQ(animation.frameCount, 8);
    EXPECT_EQ(animation.framesPerSecond, 4.0f);
    EXPECT_FLOAT_EQ(animation.moveSpeed, 4.0f);
    EXPECT_TRUE(animation.matchMoveSpeed);
    EXPECT_FALSE(facts.getAnimation(model, 1, animation));
    EXPECT_EQ(facts.pickAnimation(model, "OPEN"), 0);
    EXPECT_EQ(facts.findBoneOrTag(model, "root"), 0);
    const ModelFootprint footprint = facts.getFootprint(model);
    EXPECT_EQ(footprint.width, 2);
    EXPECT_EQ(footprint.height, 3);
    EXPECT_EQ(footprint.offsetY, 2);
    EXPECT_TRUE(facts.isCollisionCell(model, 0, 0, 0, 4));
    EXPECT_FALSE(facts.isCollisionCell(model, 0, 1, 0, 4));
    EXPECT_TRUE(facts.modelBlocksSight(model));
    EXPECT_EQ(facts.getObjectType(model), "Chest");
    const ModelPlacementFacts placement = facts.getPlacementFacts(model);
    EXPECT_TRUE(placement.randomRotation);
    EXPECT_EQ(placement.scale, 1.5f);
    EXPECT_EQ(facts.getAnimationCount(-1), 0);
}

// Sub-files that are missing are reported by the resource manager and are absent: the model
// answers without them (its animation of 0 frames poses nothing), and nothing ends the program.
TEST_F(ModelResourceTest, MissingSubFilesAreAbsent)
{
    CapturedLog log;
    const ModelResource* model = load("Models/hollow.mdl", "skeleton Models/none.mds\nmesh Models/none.mdm\n"
                                                           "tags Models/none.tag\nskin Models/none.skn\n"
                                                           "animations\n{\n idle Models/none\n{\n}\n}\n");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->hasSkeletonAndMesh());
    EXPECT_EQ(model->getSkin(), nullptr);
    EXPECT_EQ(model->getTags(), nullptr);
    EXPECT_EQ(model->findBoneOrTag("origin"), -1);
    EXPECT_EQ(model->getAttachPointCount(), 0);
    EXPECT_EQ(model->getAnimation(0)->getFrameCount(), 0);
    EXPECT_EQ(model->poseableAnimation(0), nullptr);
    for (const char* file : {"Models/none.mds", "Models/none.mdm", "Models/none.tag", "Models/none.skn", "Models/none.mda"})
        EXPECT_TRUE(log.contains(std::string("Couldn't find ") + file + "\n")) << file;
}

// A sub-file whose name the resource manager has no loader for (a dot inside the name, an
// extension in capitals) is reported and not requested: waiting for it would end the program.
TEST_F(ModelResourceTest, SubFilesOfAnotherExtensionAreRefused)
{
    CapturedLog log;
    const ModelResource* model = load("Models/typos.mdl", "skeleton Models/hull.v2.mds\nmesh Models/hull.MDM\n"
                                                          "animations\n{\n idle Models/idle.old\n{\n}\n}\n");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->skeleton.isSet());
    EXPECT_FALSE(model->mesh.isSet());
    EXPECT_FALSE(model->getAnimation(0)->animation.isSet());
    EXPECT_EQ(model->getAnimation(0)->getFrameCount(), 0);
    EXPECT_EQ(log.text(), "Bad model file - Models/hull.v2.mds\nBad model file - Models/hull.MDM\n"
                          "Bad model file - Models/idle.old.mda\n");
}
