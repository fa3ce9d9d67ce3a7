// Animation entries of model files: skeletal entries with their events, sprite entries with their
// textures, and the timings derived from them.
#include "graphics/model/ModelAnimation.h"

#include "graphics/model/AnimationResource.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/model/ModelFixture.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Fixture that pairs a binary animation asset with the model text naming it. A test writes its
// .mda files first, then loads a model whose block refers to them by name relative to
// Models/Anims.
class ModelAnimationTest : public ModelFixture
{
protected:
    // A model of the given type and animations block.
    ModelResource* model(const std::string& type, const std::string& block)
    {
        // Stays in scope until load has returned. Its text is not compared, so a block may name an
        // animation that was not written.
        CapturedLog missingFiles;
        // The block must end in a newline, because the closing brace is appended directly to it
        // and would otherwise join its last line.
        return load("Models/anim.mdl", "type " + type + "\ndir Models/Anims\nanimations\n{\n" + block + "}\n");
    }

    // An animation file of n frames of one bone, each moving forward by `step`.
    void writeAnimation(const std::string& name, int frames, float step)
    {
        std::vector<TestFrame> list(static_cast<size_t>(frames));
        for (TestFrame& frame : list)
        {
            // animationFile takes the bones per frame from the first frame alone, so each frame
            // gets the same single bone, here with the identity rotation.
            frame.bones = {{{0.0f, 0.0f, 0.0f, 1.0f}, {}}};
            frame.rootMotionX = step;
        }
        writeAsset(name, animationFile(2, list));
    }
};
}

// The event lines of a skeletal entry, one table row per line form.
TEST_F(ModelAnimationTest, SkeletalEntriesAndTheirEvents)
{
    writeAnimation("Models/Anims/attack.mda", 10, 0.0f);
    // Besides the plain forms, the entry holds an unknown option (bogus), an upper-case ENTRY and
    // an event line starting with neither a number nor a known word. None of them may stop the
    // load. One file is named without its extension and one with it.
    ModelResource* resource = model("3d", "attack attack MatchAttackSpeed fps 15 bogus\n"
                                          "{\n"
                                          "  client\n  {\n"
                                          "    12 sound hit.wav\n"
                                          "    every\n"
                                          "    ENTRY startEffect flash.eff tag_gun 2\n"
                                          "    last endEffect\n"
                                          "    first\n"
                                          "    exit stopEffect flash.eff tag_gun\n"
                                          "    nonsense blip\n"
                                          "  }\n"
                                          "  server\n  {\n    4 attackMarker\n    last done\n    entry begun\n  }\n"
                                          "}\n"
                                          "idle idle.mda\n{\n}\n");
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->animationCount, 2);
    const ModelAnimation& attack = *resource->getAnimation(0);
    EXPECT_TRUE(attack.skeletal);
    EXPECT_TRUE(attack.matchAttackSpeed);
    EXPECT_FALSE(attack.matchMoveSpeed);
    EXPECT_EQ(attack.fps, 15.0f);
    EXPECT_EQ(attack.animation.getName(), "Models/Anims/attack.mda");
    EXPECT_EQ(resource->getAnimation(1)->animation.getName(), "Models/Anims/idle.mda") << "no second extension";
    // No fps option is given here, so this is the default rate.
    EXPECT_EQ(resource->getAnimation(1)->fps, 20.0f);

    // Kinds without a number carry frame -1, while the unrecognised word "nonsense" becomes a
    // Frame event at 0 and keeps the name after it.
    const struct
    {
        AnimationEventKind kind;
        int32_t frame;
        const char* name;
        std::vector<std::string> parameters;
    } expected[] = {
        {AnimationEventKind::Frame, 12, "sound", {"hit.wav"}},
        {AnimationEventKind::Every, -1, "", {}},
        {AnimationEventKind::Entry, -1, "startEffect", {"flash.eff", "tag_gun", "2"}},
        {AnimationEventKind::Last, -1, "endEffect", {}},
        {AnimationEventKind::First, -1, "", {}},
        {AnimationEventKind::Exit, -1, "stopEffect", {"flash.eff", "tag_gun"}},
        {AnimationEventKind::Frame, 0, "blip", {}},
    };
    // Must stop the test on a mismatch, since the loop below indexes both lists by the same i.
    ASSERT_EQ(attack.clientEvents.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        const AnimationEvent& event = *attack.clientEvents[i];
        EXPECT_EQ(event.kind, expected[i].kind) << i;
        EXPECT_EQ(event.frame, expected[i].frame) << i;
        EXPECT_EQ(event.name, expected[i].name) << i;
        EXPECT_EQ(event.parameters, expected[i].parameters) << i;
    }

    // Matching a frame reached, a start and a stop, walking from -1 through the matches.
    const auto matches = [&](int32_t query, int32_t frame) {
        std::vector<int32_t> found;
        // findEvent resumes after the index it is given and returns a negative value when nothing
        // is left, so -1 starts the walk and each match feeds the next call.
        for (int32_t at = attack.findEvent(-1, query, frame); at >= 0; at = attack.findEvent(at, query, frame))
            found.push_back(at);
        return found;
    };
    // Every (1), First (4) and the event that fell back to frame 0 (6).
    EXPECT_EQ(matches(ModelAnimation::QueryFrame, 0), (std::vector<int32_t>{1, 4, 6}));
    EXPECT_EQ(matches(ModelAnimation::QueryFrame, 9), (std::vector<int32_t>{1, 3})) << "the last of 10 frames";
    // A numbered event is compared with the queried frame as it stands, even though the file has
    // only 10 frames.
    EXPECT_EQ(matches(ModelAnimation::QueryFrame, 12), (std::vector<int32_t>{0, 1}));
    // Every answers frame queries only, so it is absent here and for the exit.
    EXPECT_EQ(matches(ModelAnimation::QueryEntry, -1), (std::vector<int32_t>{2}));
    EXPECT_EQ(matches(ModelAnimation::QueryExit, -1), (std::vector<int32_t>{5}));
    EXPECT_EQ(matches(7, 0), (std::vector<int32_t>{}));

    // Server events by name: a frame, the frame count for Last, -1 for the start, 0 for none.
    EXPECT_EQ(attack.getEventFrame("ATTACKMARKER"), 4);
    // One more than frame 9, where the frame query matches a Last event.
    EXPECT_EQ(attack.getEventFrame("done"), 10);
    EXPECT_EQ(attack.getEventFrame("begun"), -1);
    // The same result as an event on frame 0, so a caller cannot tell the two apart.
    EXPECT_EQ(attack.getEventFrame("missing"), 0);
    // Frame 4 at 8 frames per second is 0.5 seconds; a rate of 0 selects the entry's own 15.
    EXPECT_FLOAT_EQ(attack.getEventTime("attackMarker", 8.0f), 0.5f);
    EXPECT_FLOAT_EQ(attack.getEventTime("attackMarker", 0.0f), 4.0f / 15.0f) << "its own rate";
}

TEST_F(ModelAnimationTest, Timings)
{
    writeAnimation("Models/Anims/walk.mda", 40, 0.5f);
    ModelResource* resource = model("3d", "walk walk fps 10\n{\n}\nstill missing fps 0\n{\n}\n");
    const ModelAnimation& walk = *resource->getAnimation(0);
    EXPECT_EQ(walk.getFrameCount(), 40);
    EXPECT_FLOAT_EQ(walk.getLength(), 4.0f);
    // The argument is the wanted length in seconds: 40 frames in 4 seconds need 10, in 2 seconds
    // 20. A length of 0 gives the entry's own rate instead of a division by zero.
    EXPECT_FLOAT_EQ(walk.getFps(4.0f), 10.0f);
    EXPECT_FLOAT_EQ(walk.getFps(2.0f), 20.0f);
    EXPECT_FLOAT_EQ(walk.getFps(0.0f), 10.0f);
    // 40 frames of 0.5 cover 20 units in 4 seconds, so 5 units per second.
    EXPECT_FLOAT_EQ(walk.getMoveSpeed(), 10.0f / 40.0f * 20.0f);
    // A missing file is an animation of 0 frames.
    const ModelAnimation& still = *resource->getAnimation(1);
    EXPECT_EQ(still.getFrameCount(), 0);
    // Both the frame count and the rate are 0 here; an unguarded 0 / 0 would give NaN, which fails
    // this comparison.
    EXPECT_EQ(still.getLength(), 0.0f);
    EXPECT_EQ(still.getMoveSpeed(), 0.0f);
    EXPECT_EQ(still.getEventTime("anything", 0.0f), 0.0f);
}

// Sprite entries: the texture of each direction and frame, numbers padded to the digits the
// frame count needs; entries without a base texture or frames are dropped.
TEST_F(ModelAnimationTest, SpriteTextures)
{
    // The base texture is accepted with or without its extension. The last entry is dropped
    // because the key baseTexture is case-sensitive, unlike the event words above.
    ModelResource* resource = model("2d", "spin\n{\n baseTexture Sprites/coin.tga\n frames 9\n directions 1\n}\n"
                                          "turn\n{\n baseTexture Sprites/ship\n frames 12 fps 8 additive\n}\n"
                                          "empty\n{\n frames 3\n}\n"
                                          "none\n{\n baseTexture Sprites/x\n frames 0\n}\n"
                                          "Wrong\n{\n BaseTexture Sprites/y\n frames 1\n}\n");
    ASSERT_NE(resource, nullptr);
    ASSERT_EQ(resource->animationCount, 2) << "three entries are dropped";
    const ModelAnimation& spin = *resource->getAnimation(0);
    EXPECT_FALSE(spin.skeletal);
    ASSERT_EQ(spin.frameTextures.size(), 9u);
    // With one direction the name has no direction part, and 9 frames need a single digit.
    EXPECT_EQ(spin.frameTextures[0].getName(), "Textures/Sprites/coin1.tga");
    EXPECT_EQ(spin.frameTextures[8].getName(), "Textures/Sprites/coin9.tga");
    EXPECT_EQ(spin.getFrameCount(), 9);

    const ModelAnimation& turn = *resource->getAnimation(1);
    EXPECT_TRUE(turn.additive);
    EXPECT_EQ(turn.fps, 8.0f);
    // Without a directions line there are eight: 8 * 12 = 96.
    ASSERT_EQ(turn.frameTextures.size(), 96u);
    EXPECT_EQ(turn.frameTextures[0].getName(), "Textures/Sprites/ship_u_01.tga");
    // Textures are grouped by direction, so the index is frames * direction + frame: 12 * 3 + 11 =
    // 47 is the last frame of the fourth direction.
    EXPECT_EQ(turn.frameTextures[12 * 3 + 11].getName(), "Textures/Sprites/ship_dr_12.tga");
    EXPECT_EQ(turn.frameTextures[12 * 7].getName(), "Textures/Sprites/ship_ul_01.tga");
}
