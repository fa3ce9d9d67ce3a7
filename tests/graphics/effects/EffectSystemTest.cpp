// The effect system: instance keys, the requests it ignores, the weather on the local player's
// mirror, stopping and dying entities, pause and the longest step, recycling through pools that
// never shrink, and the frame's surfaces in the order of the lists.
#include "graphics/effects/EffectSystem.h"

#include "definitions/Enumerations.h"
#include "tests/graphics/effects/EffectFixture.h"
#include "tests/support/TestPaths.h"
#include "ui/framework/UIServices.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
class EffectSystemTest : public EffectFixture
{
protected:
    EffectSystemTest()
    {
        entity.addTag("muzzle", 3, {0, 110.0f, 100.0f, 0.0f, true});
        entity.addTag("engine", 5, {0, 90.0f, 100.0f, 0.0f, true});
        writeEffect("spark.eff", "texture spark.tga\nspawnRate 20\nmaxAge 0.5\n");
    }
    size_t liveCount() const { return effects->getLiveEffects().size(); }

    TestEntity entity;
};

// A menu that shows a model keeps the effects running while the game is paused.
class ModelMenu : public UIServices
{
public:
    bool isAnyModelWidgetShown() override { return true; }
};
}

TEST_F(EffectSystemTest, InstancesAreFoundByEntityTagAndExactName)
{
    effects->startEffect(&entity, "spark.eff", "muzzle", 1.0f);
    effects->startEffect(&entity, "spark.eff", "muzzle", 2.5f);
    ASSERT_EQ(liveCount(), 1u);
    EXPECT_EQ(onlyEffect()->strength, 2.5f);
    EXPECT_TRUE(onlyEffect()->active);
    EXPECT_EQ(onlyEffect()->tagIndex, 3);

    effects->startEffect(&entity, "spark.eff", "engine", 1.0f);
    EXPECT_EQ(liveCount(), 2u);
    // Names are compared exactly: the same file in other letters is another instance.
    effects->startEffect(&entity, "SPARK.eff", "muzzle", 1.0f);
    EXPECT_EQ(liveCount(), 3u);
    // A tag the model lacks is the entity's own position.
    effects->startEffect(&entity, "spark.eff", "nowhere", 1.0f);
    EXPECT_EQ(effects->findEffect(&entity, "spark.eff", -1)->tagIndex, -1);

    TestEntity other;
    EXPECT_EQ(effects->findEffect(&other, "spark.eff", 3), nullptr);
    EXPECT_EQ(effects->findEffect(nullptr, "spark.eff", 3), nullptr);
}

// The local player's entity-table entry takes no effects, but the weather runs on its
// PlayerClient, which is another object: rain.eff of the bundled effects shows there.
TEST_F(EffectSystemTest, WeatherShowsOnTheLocalPlayerButNotOnItsTableEntry)
{
    TestEntity localEntry;
    localEntry.shared.entityNumber = 7;
    client.localEntry = &localEntry;
    effects->startEffect(&localEntry, "spark.eff", "", 1.0f);
    effects->startBeam(&localEntry, "beam.bem", "");
    effects->startSwipe(&localEntry, "trail.swp", "a", "b", "");
    effects->startEffect(nullptr, "spark.eff", "", 1.0f);
    EXPECT_EQ(liveCount(), 0u);
    EXPECT_TRUE(effects->getLiveBeams().empty());
    EXPECT_TRUE(effects->getLiveSwipes().empty());

    std::ifstream file(testing_support::sourceDir() + "/Assets/Effects/rain.eff");
    std::stringstream rain;
    rain << file.rdbuf();
    ASSERT_FALSE(rain.str().empty());
    writeEffect("rain.eff", rain.str());
    PlayerClient player;
    game.weatherScale = 1.0f;
    game.weatherIntensity = 1.0f;
    game.dayOfYear = 200;
    effects->startEffect(&player, "rain.eff", "", 1.0f);
    ASSERT_EQ(liveCount(), 1u);
    steps(10);
    EXPECT_FALSE(onlyEffect()->getParticles().empty());
}

// Stopped, an effect keeps its entity and lets its particles live out; started again it is the
// same instance with its particles. When its entity dies it goes once its particles are gone, and
// the next effect reuses its object.
TEST_F(EffectSystemTest, StoppedAndOrphanedEffects)
{
    effects->startEffect(&entity, "spark.eff", "muzzle", 1.0f);
    ParticleEffect* effect = onlyEffect();
    steps(6);
    const size_t emitted = effect->getParticles().size();
    ASSERT_GT(emitted, 0u);
    effects->stopEffect(&entity, "spark.eff", "muzzle");
    EXPECT_FALSE(effect->active);
    steps(1);
    EXPECT_EQ(effect->getParticles().size(), emitted);
    effects->startEffect(&entity, "spark.eff", "muzzle", 1.0f);
    EXPECT_EQ(onlyEffect(), effect);
    EXPECT_EQ(effect->getParticles().size(), emitted);
    effects->stopEffect(&entity, "spark.eff", "muzzle");
    steps(20);
    EXPECT_TRUE(effect->getParticles().empty());
    EXPECT_EQ(onlyEffect(), effect); // still with its entity

    {
        TestEntity brief;
        effects->startEffect(&brief, "spark.eff", "", 1.0f);
        steps(6);
    }
    EXPECT_EQ(liveCount(), 2u);
    EXPECT_GT(effects->getLiveParticleCount(), 0);
    steps(20);
    EXPECT_EQ(liveCount(), 1u);
    EXPECT_EQ(effects->getLiveParticleCount(), 0);
    const auto pools = effects->getPoolSizes();
    TestEntity later;
    effects->startEffect(&later, "spark.eff", "", 1.0f);
    steps(6);
    EXPECT_EQ(effects->getPoolSizes(), pools);
}

// A step of 1 s counts as 0.25 s; paused, nothing moves or is born unless a menu shows a model.
TEST_F(EffectSystemTest, PauseAndTheLongestStep)
{
    writeEffect("slow.eff", "texture spark.tga\nspawnRate 8\nmaxAge 9\n");
    effects->startEffect(&entity, "slow.eff", "", 1.0f);
    ParticleEffect* effect = onlyEffect();
    effects->update(1.0f);
    EXPECT_EQ(effect->getParticles().size(), 1u);
    EXPECT_EQ(effect->spawnAccumulator, 0.125f);

    client.paused = true;
    steps(10);
    EXPECT_EQ(effect->getParticles()[0]->age, 0.0f);
    EXPECT_EQ(effect->getParticles().size(), 1u);
    const float age = effect->getParticles()[0]->age;

    ModelMenu menu;
    UIServices* previous = g_uiServices;
    g_uiServices = &menu;
    steps(1);
    EXPECT_FLOAT_EQ(effect->getParticles()[0]->age, age + 0.05f);
    g_uiServices = previous;
}

// spawnEffect and the beam and swipe starts are ignored under an invisible owner; startEffect is not.
TEST_F(EffectSystemTest, AnInvisibleOwnerHoldsBackBurstsBeamsAndSwipes)
{
    TestEntity owner;
    owner.shared.alpha = 0.0f;
    entity.owner = &owner;
    writeEffect("puff.eff", "spawnCount 3\n");
    writeEffect("beam.bem", "texture beam.tga\n");
    writeEffect("trail.swp", "texture trail.tga\n");
    effects->spawnEffect(&entity, "puff.eff", "", 1.0f);
    effects->startBeam(&entity, "beam.bem", "muzzle");
    effects->startSwipe(&entity, "trail.swp", "muzzle", "engine", "");
    EXPECT_EQ(liveCount(), 0u);
    EXPECT_TRUE(effects->getLiveBeams().empty());
    EXPECT_TRUE(effects->getLiveSwipes().empty());
    effects->startEffect(&entity, "spark.eff", "", 1.0f);
    EXPECT_EQ(liveCount(), 1u);

    owner.shared.alpha = 1.0f;
    effects->spawnEffect(&entity, "puff.eff", "", 1.0f);
    effects->startBeam(&entity, "beam.bem", "muzzle");
    effects->startSwipe(&entity, "trail.swp", "muzzle", "engine", "");
    EXPECT_EQ(liveCount(), 2u);
    EXPECT_EQ(effects->getLiveBeams().size(), 1u);
    EXPECT_EQ(effects->getLiveSwipes().size(), 1u);
}

// The client events of a model's animations become requests with their parameters in the
// model file's order; other events are not the effects' own.
TEST_F(EffectSystemTest, AnimationEventsBecomeRequests)
{
    const auto event = [this](const std::string& name, const std::vector<std::string>& parameters) {
        return effects->handleAnimationEvent(&entity, name, parameters);
    };
    EXPECT_TRUE(event("startEffect", {"spark.eff", "muzzle", "2.5"}));
    ParticleEffect* spark = effects->findEffect(&entity, "spark.eff", 3);
    ASSERT_NE(spark, nullptr);
    EXPECT_TRUE(spark->active);
    EXPECT_EQ(spark->strength, 2.5f);
    EXPECT_TRUE(event("STOPEFFECT", {"spark.eff", "muzzle"}));
    EXPECT_FALSE(spark->active);

    // A burst without a strength or a tag: strength 1 at the entity itself, not left running.
    writeEffect("puff.eff", "spawnCount 3\nmaxAge 9\n");
    EXPECT_TRUE(event("spawnEffect", {"puff.eff"}));
    ParticleEffect* puff = effects->findEffect(&entity, "puff.eff", -1);
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->getParticles().size(), 3u);
    EXPECT_EQ(puff->strength, 1.0f);
    EXPECT_FALSE(puff->active);

    writeEffect("beam.bem", "texture beam.tga\n");
    EXPECT_TRUE(event("startBeam", {"beam.bem", "muzzle"}));
    ASSERT_EQ(effects->getLiveBeams().size(), 1u);
    EXPECT_EQ(effects->getLiveBeams()[0]->tagIndex, 3);
    EXPECT_TRUE(event("stopBeam", {"beam.bem", "muzzle"}));
    EXPECT_FALSE(effects->getLiveBeams()[0]->active);

    // Swipes: on the entity's own tags, then on the model at the engine place (its place before
    // its tags), then on an entity hanging at a tag (the attachment tag before the two tags).
    writeEffect("trail.swp", "texture trail.tga\n");
    entity.equippedLocation = EquipedLocation::Engine;
    TestEntity turret;
    turret.addTag("engine", 8, {0, 40.0f, 40.0f, 0.0f, true});
    turret.addTag("muzzle", 9, {0, 50.0f, 40.0f, 0.0f, true});
    game.parent = &entity;
    game.parentTag = 5;
    game.attached = &turret;
    EXPECT_TRUE(event("startSwipe", {"trail.swp", "muzzle", "engine"}));
    EXPECT_TRUE(event("startClientModelSwipe", {"trail.swp", "Engine", "engine", "muzzle"}));
    EXPECT_TRUE(event("startAttachedSwipe", {"trail.swp", "engine", "engine", "muzzle"}));
    const auto& swipes = effects->getLiveSwipes();
    ASSERT_EQ(swipes.size(), 3u);
    const struct
    {
        int32_t first, second, location, attachment;
    } expected[] = {{3, 5, SwipeEffect::noLocation, -1},
                    {5, 3, EquipedLocation::Engine, -1},
                    {8, 9, SwipeEffect::noLocation, 5}};
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(swipes[i]->firstTagIndex, expected[i].first) << i;
        EXPECT_EQ(swipes[i]->secondTagIndex, expected[i].second) << i;
        EXPECT_EQ(swipes[i]->equipLocation, expected[i].location) << i;
        EXPECT_EQ(swipes[i]->attachmentTagIndex, expected[i].attachment) << i;
        EXPECT_TRUE(swipes[i]->active) << i;
    }
    EXPECT_TRUE(event("stopSwipe", {"trail.swp", "muzzle", "engine"}));
    EXPECT_TRUE(event("stopClientModelSwipe", {"trail.swp", "Engine", "engine", "muzzle"}));
    EXPECT_TRUE(event("stopAttachedSwipe", {"trail.swp", "engine", "engine", "muzzle"}));
    for (const SwipeEffect* swipe : swipes)
        EXPECT_FALSE(swipe->active);

    EXPECT_FALSE(event("attackMarker", {}));
    EXPECT_FALSE(event("sound", {"hit.wav"}));
    EXPECT_EQ(liveCount(), 2u);
}

// The frame queues every particle effect's sprites, then the beams, then the swipes.
TEST_F(EffectSystemTest, SurfacesAreQueuedInTheOrderOfTheLists)
{
    writeEffect("beam.bem", "texture beam.tga\n");
    writeEffect("trail.swp", "texture trail.tga\nupdateTime 0.05\n");
    effects->startSwipe(&entity, "trail.swp", "muzzle", "engine", "");
    effects->startBeam(&entity, "beam.bem", "muzzle");
    effects->startEffect(&entity, "spark.eff", "engine", 1.0f);
    steps(4);
    graphics->beginSurfaceFrame();
    effects->addSurfaces();
    std::vector<std::string> kinds;
    for (RenderSurface* surface : graphics->getFrameSurfaces())
        kinds.push_back(dynamic_cast<ParticleRenderSurface*>(surface) ? "particle"
                        : dynamic_cast<BeamRenderSurface*>(surface) ? "beam"
                        : dynamic_cast<SwipeRenderSurface*>(surface) ? "swipe"
                                                                       : "other");
    const size_t sprites = onlyEffect()->getParticles().size();
    ASSERT_GT(sprites, 0u);
    std::vector<std::string> expected(sprites, "particle");
    expected.push_back("beam");
    expected.push_back("swipe");
    EXPECT_EQ(kinds, expected);
}
