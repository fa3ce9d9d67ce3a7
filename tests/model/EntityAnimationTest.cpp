// The model and animation state of entities, against a model double that the renderer's seam
// answers for: which animation plays by priority, the clock, and the order of its events.
#include "model/EntityBase.h"

#include "core/Resource.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "graphics/render/GraphicsServices.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace
{
// Animation indices of the ship model.
constexpr int32_t idle = 0;
constexpr int32_t attack = 1;
constexpr int32_t walk = 2;
constexpr int32_t fire = 3;
constexpr int32_t empty = 4;
constexpr int32_t shipModel = 0;
constexpr int32_t otherModel = 7;

// Models as the renderer would describe them: the ship has idle, attack, a walk timed by the
// mover's speed, a fire timed by the attack rate and an animation without frames.
class ModelDouble : public GraphicsServices
{
public:
    ModelDouble() : previous(g_graphicsServices)
    {
        g_graphicsServices = this;
        models[shipModel] = {
            {"idle", 10.0f, 10, 0.0f, false, false, false},
            {"attack", 10.0f, 5, 0.0f, false, false, false},
            {"walk", 8.0f, 8, 40.0f, true, false, false},
            {"fire", 10.0f, 4, 0.0f, false, true, false},
            {"empty", 10.0f, 0, 0.0f, false, false, false},
        };
        models[otherModel] = {{"Idle", 5.0f, 6, 0.0f, false, false, false}};
    }
    ~ModelDouble() override { g_graphicsServices = previous; }
    ModelDouble(const ModelDouble&) = delete;
    ModelDouble& operator=(const ModelDouble&) = delete;

    int32_t getAnimationCount(int32_t model) const override
    {
        const auto found = models.find(model);
        return found == models.end() ? 0 : static_cast<int32_t>(found->second.size());
    }
    bool getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const override
    {
        if (index < 0 || index >= getAnimationCount(model))
            return false;
        out = models.at(model)[static_cast<size_t>(index)];
        return true;
    }
    int32_t pickAnimation(int32_t model, std::string_view name) const override
    {
        for (int32_t i = 0; i < getAnimationCount(model); ++i)
            if (equalsNoCase(models.at(model)[static_cast<size_t>(i)].name, name))
                return i;
        return -1;
    }
    int32_t findBoneOrTag(int32_t model, std::string_view name) const override
    {
        return model == shipModel && name == "turret" ? 3 : -1;
    }

    std::map<int32_t, std::vector<ModelAnimationFacts>> models;

private:
    GraphicsServices* previous;
};

using AnimationEventRecord = std::tuple<int32_t, int32_t, int32_t>; // animation, kind, frame

// An entity that records its animation events; its speed, attack rate and clock switch are set
// by the test. Its models load through the resource manager when there is one.
class AnimatedEntity : public EntityBase
{
public:
    void onAnimationEvent(int32_t animationIndex, int32_t kind, int32_t frame) override
    {
        events.emplace_back(animationIndex, kind, frame);
    }
    int32_t getStat(int32_t stat) const override { return stat == CharacterStat::AttackSpeed ? attackSpeed : 0; }
    float getMoveSpeed() const override { return moveSpeed; }
    bool isAnimating() const override { return animating; }
    void loadModel(const std::string& path, ResourceHandle& handle) override
    {
        loadedPaths.push_back(path);
        if (g_resourceSystem)
            g_resourceSystem->request(path, handle);
    }

    // Uses a model of the double without the resource manager.
    void useModel(int32_t index)
    {
        ResourceHandle handle;
        handle.adopt(index);
        setModelHandle(handle);
    }

    std::vector<AnimationEventRecord> events;
    std::vector<std::string> loadedPaths;
    int32_t attackSpeed = 0;
    float moveSpeed = 0.0f;
    bool animating = true;
};

constexpr int32_t frameEvent = EntityBase::AnimationFrame;
constexpr int32_t entryEvent = EntityBase::AnimationEntry;
constexpr int32_t exitEvent = EntityBase::AnimationExit;

class EntityAnimationTest : public ::testing::Test
{
protected:
    EntityAnimationTest()
    {
        entity.useModel(shipModel);
        entity.playIdleAnimation(0);
        entity.advanceAnimation(0.0f);
        entity.events.clear();
    }

    ModelDouble models;
    AnimatedEntity entity;
};
}

// A play-once animation that passes its end stops inside the step: none of the frames it crossed
// are raised, only its exit, idle's entry and idle's first frame.
TEST_F(EntityAnimationTest, APlayOnceAnimationHandsOverToIdleAtItsEnd)
{
    ASSERT_TRUE(entity.playAnimation("attack", 9, EntityBase::PlayOnce, false));
    entity.advanceAnimation(0.3f);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{idle, exitEvent, -1},
                                                 {attack, entryEvent, -1},
                                                 {attack, frameEvent, 0},
                                                 {attack, frameEvent, 1},
                                                 {attack, frameEvent, 2},
                                                 {attack, frameEvent, 3}}));
    entity.events.clear();

    entity.advanceAnimation(0.3f);
    EXPECT_EQ(entity.events,
              (std::vector<AnimationEventRecord>{{attack, exitEvent, -1}, {idle, entryEvent, -1}, {idle, frameEvent, 0}}));
    EXPECT_TRUE(entity.animationFinished);
    EXPECT_EQ(entity.animation, idle);
    EXPECT_EQ(entity.animationPriority, EntityBase::IdlePriority);
    EXPECT_EQ(entity.loopMode, EntityBase::Loop);
    EXPECT_EQ(entity.getBlendAnimation(), attack);

    entity.events.clear();
    entity.advanceAnimation(0.1f);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{idle, frameEvent, 1}}));
    EXPECT_FALSE(entity.animationFinished) << "finished holds for one step only";
}

TEST_F(EntityAnimationTest, ALoopWrapsAndRaisesTheFramesAcrossItsEnd)
{
    entity.animationTime = 8.5f;
    entity.lastAnimationTime = 8.5f;
    entity.advanceAnimation(0.2f);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{idle, frameEvent, 9}, {idle, frameEvent, 0}}));
    EXPECT_FLOAT_EQ(entity.animationTime, 0.5f);
    EXPECT_TRUE(entity.animationFinished);
    EXPECT_EQ(entity.animation, idle);
}

TEST_F(EntityAnimationTest, AHoldAnimationStaysOnItsLastFrame)
{
    ASSERT_TRUE(entity.playAnimation("attack", 9, EntityBase::Hold, false));
    entity.advanceAnimation(0.7f);
    EXPECT_TRUE(entity.animationHeld);
    EXPECT_FLOAT_EQ(entity.animationTime, 4.99f);
    entity.events.clear();
    entity.advanceAnimation(0.5f);
    EXPECT_TRUE(entity.events.empty());
    EXPECT_EQ(entity.animation, attack);
}

// Which request replaces a playing animation, and what a refused one leaves behind.
TEST_F(EntityAnimationTest, PrioritiesDecideWhatReplacesThePlayingAnimation)
{
    struct Case
    {
        int32_t playingPriority;
        int32_t requestPriority;
        bool force;
        bool interruptible;
        bool starts;
    };
    const Case cases[] = {
        {9, 9, false, false, false}, // equal: refused
        {9, 8, false, false, false},
        {9, 10, false, false, true}, // higher
        {9, 9, true, false, true},   // forced
        {9, 1, false, false, true},  // the override
        {14, 3, false, false, true}, // anything replaces a server-controlled animation
        {9, 5, false, true, true},   // interruptible forces ...
        {7, 5, false, true, false},  // ... unless the client's own animation (6 to 8) plays
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(entity.startAnimationIndex(attack, c.playingPriority, EntityBase::Loop, true, false));
        const int32_t starts = entity.animationStartCount;
        EXPECT_EQ(entity.startAnimationIndex(walk, c.requestPriority, EntityBase::PlayOnce, c.force, c.interruptible),
                  c.starts)
            << c.playingPriority << " " << c.requestPriority;
        EXPECT_EQ(entity.animation, c.starts ? walk : attack);
        EXPECT_EQ(entity.animationPriority, c.starts ? c.requestPriority : c.playingPriority);
        EXPECT_EQ(entity.animationStartCount, starts + (c.starts ? 1 : 0));
    }

    // What the model cannot play is refused and changes nothing.
    ASSERT_TRUE(entity.playAnimation("attack", 9, EntityBase::Loop, true));
    EXPECT_FALSE(entity.playAnimation("dance", 12, EntityBase::Loop, false));
    EXPECT_FALSE(entity.playAnimation("empty", 12, EntityBase::Loop, false));
    EXPECT_FALSE(entity.startAnimationIndex(9, 12, EntityBase::Loop, false, false));
    EXPECT_EQ(entity.animation, attack);
    EXPECT_EQ(entity.animationPriority, 9);
}

TEST_F(EntityAnimationTest, AskingForThePlayingAnimationRaisesItsPriorityButDoesNotRestartIt)
{
    ASSERT_TRUE(entity.playAnimation("attack", 5, EntityBase::PlayOnce, false));
    entity.advanceAnimation(0.2f);
    const int32_t starts = entity.animationStartCount;

    EXPECT_FALSE(entity.playAnimation("ATTACK", 8, EntityBase::Loop, false));
    EXPECT_EQ(entity.animationPriority, 8);
    EXPECT_EQ(entity.loopMode, EntityBase::Loop);
    EXPECT_FALSE(entity.startAnimationIndex(attack, 1, EntityBase::Hold, false, false));
    EXPECT_EQ(entity.animationPriority, 8) << "never lowered to the override";
    EXPECT_EQ(entity.loopMode, EntityBase::Hold);
    EXPECT_EQ(entity.animationStartCount, starts);
    EXPECT_FLOAT_EQ(entity.animationTime, 2.0f);
    EXPECT_TRUE(entity.isPlayingAnimation("Attack"));
}

TEST_F(EntityAnimationTest, ClocksTimedByMovementAndAttackRate)
{
    entity.moveSpeed = 80.0f;
    ASSERT_TRUE(entity.playAnimation("walk", 9, EntityBase::Loop, false));
    entity.advanceAnimation(0.25f);
    EXPECT_FLOAT_EQ(entity.animationTime, 4.0f) << "twice the walk's own speed: 2 x 8 fps x 0.25 s";

    entity.attackSpeed = 2000;
    ASSERT_TRUE(entity.playAnimation("fire", 10, EntityBase::Loop, false));
    EXPECT_FLOAT_EQ(entity.animationFps, 2.0f) << "4 frames over 2 s";

    // A clock step of many lengths at once (a mover far faster than its walk) wraps by the
    // remainder instead of subtracting the length for ever.
    ASSERT_TRUE(entity.playAnimation("walk", 11, EntityBase::Loop, false));
    entity.moveSpeed = 1e30f;
    entity.advanceAnimation(1.0f);
    EXPECT_GE(entity.animationTime, 0.0f);
    EXPECT_LT(entity.animationTime, 8.0f);
}

TEST_F(EntityAnimationTest, AModelChangeEndsTheLastAnimationAndTheNextOneOnlyEnters)
{
    entity.advanceAnimation(0.25f);
    entity.events.clear();
    entity.useModel(otherModel);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{idle, exitEvent, -1}}));
    EXPECT_EQ(entity.animation, -1);
    EXPECT_EQ(entity.lastAnimation, -1);
    EXPECT_EQ(entity.modelScreenWidth, 64.0f);
    EXPECT_EQ(entity.findAttachPoint("turret"), -1);

    entity.events.clear();
    entity.playIdleAnimation(0);
    entity.advanceAnimation(0.5f);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{0, entryEvent, -1}}));
}

TEST_F(EntityAnimationTest, PausedOrFrozenClocksStandStill)
{
    entity.advanceAnimation(0.25f);
    entity.events.clear();
    entity.animationPaused = true;
    entity.advanceAnimation(0.5f);
    EXPECT_TRUE(entity.events.empty());
    EXPECT_FLOAT_EQ(entity.animationTime, 2.5f);
    EXPECT_EQ(entity.getBlendAnimation(), idle);

    entity.animationPaused = false;
    entity.animating = false;
    entity.advanceAnimation(0.5f);
    EXPECT_TRUE(entity.events.empty());
    EXPECT_FLOAT_EQ(entity.animationTime, 2.5f);
}

namespace
{
int modelLoads = 0;
int modelsMissing = 0;

class EntityAnimationModelResource : public Resource
{
};

// The resource manager without its thread and a file system over a fresh folder, with one ship
// model among the assets and one file beside them that no asset name may reach.
class EntityModelFileTest : public ::testing::Test
{
protected:
    EntityModelFileTest() : root("models")
    {
        testing_support::installTestFileSystem(root);
        modelLoads = modelsMissing = 0;
        g_resourceSystem = new ResourceSystem();
        g_resourceSystem->registerExtension(
            [](const std::string&, const char*, int32_t, int32_t) {
                ++modelLoads;
                return std::make_unique<EntityAnimationModelResource>();
            },
            [](const std::string&) {
                ++modelsMissing;
                return std::unique_ptr<Resource>();
            },
            "mdl", MemoryGeneral, true, "", false);
        root.write("Game/Assets/Models/ship.mdl", "ship");
        root.write("Game/secret.mdl", "not an asset");
    }
    ~EntityModelFileTest() override
    {
        entity.releaseModelHandle();
        delete g_resourceSystem;
        g_resourceSystem = nullptr;
        FileSystem::uninstall();
    }

    void loadAll()
    {
        while (g_resourceSystem->loadNext())
        {
        }
    }

    testing_support::TempFolder root;
    ModelDouble models;
    AnimatedEntity entity;
};
}

TEST_F(EntityModelFileTest, AModelIsNamedUnderModelsAndIdleStartsOnceItHasLoaded)
{
    entity.setModel("ship.mdl");
    ASSERT_TRUE(entity.model.isSet());
    EXPECT_EQ(entity.modelName, "Models/ship.mdl");
    models.models[entity.model.index()] = models.models[shipModel];
    entity.setModel("MODELS/Ship.MDL");
    EXPECT_EQ(entity.loadedPaths, (std::vector<std::string>{"Models/ship.mdl"})) << "the same model in any case";

    entity.update(0.1f);
    EXPECT_EQ(entity.animation, -1) << "not loaded yet";
    loadAll();
    EXPECT_EQ(modelLoads, 1);
    entity.update(0.1f);
    EXPECT_EQ(entity.animation, idle);
    EXPECT_EQ(entity.events, (std::vector<AnimationEventRecord>{{idle, entryEvent, -1}}));
}

// A model name from a server is only ever a name inside the asset folders.
TEST_F(EntityModelFileTest, AHostileModelNameReachesNoFileOutsideTheAssets)
{
    CapturedLog log;
    entity.setModel("../../secret.mdl");
    EXPECT_EQ(entity.modelName, "Models/../../secret.mdl");
    loadAll();
    EXPECT_EQ(modelLoads, 0) << "the file beside the assets was read";
    EXPECT_EQ(modelsMissing, 1);
}
