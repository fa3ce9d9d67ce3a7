// Swipes: the file's keys, the trail of a moving pair of tags and how long its points live, trails
// of equipped and attached models and of particles, and what a swipe draws.
#include "graphics/effects/SwipeEffect.h"

#include "graphics/effects/SwipeDefinition.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/effects/EffectFixture.h"

#include <gtest/gtest.h>

namespace
{
class SwipeEffectTest : public EffectFixture
{
protected:
    SwipeEffectTest()
    {
        entity.addTag("hilt", 1, {0, 100.0f, 100.0f, 0.0f, true});
        entity.addTag("tip", 2, {0, 110.0f, 100.0f, 0.0f, true});
        writeEffect("trail.swp", "texture swipe.tga\nupdateTime 0.1\nmaxAge 0.5\n");
    }
    SwipeEffect* only() const
    {
        return effects->getLiveSwipes().size() == 1 ? effects->getLiveSwipes()[0] : nullptr;
    }
    // The swipes queued by a frame.
    size_t queued() { return EffectFixture::queued<SwipeRenderSurface>().size(); }
    // Swings the blade a little about its hilt.
    void swing(float y)
    {
        entity.moveTag(2, {0, 110.0f, 100.0f + y, 0.0f, true});
    }

    TestEntity entity;
};
}

TEST_F(SwipeEffectTest, TheFileSetsItsFields)
{
    writeEffect("plain.swp", "");
    const SwipeDefinition* plain = definitionOf<SwipeDefinition>("plain.swp");
    EXPECT_EQ(plain->maxAge, 1.0f);
    EXPECT_EQ(plain->alpha, 1.0f);
    EXPECT_FLOAT_EQ(plain->updateTime, 0.05f);
    EXPECT_EQ(plain->color, (Vector3{1.0f, 1.0f, 1.0f}));

    CapturedLog log;
    writeEffect("full.swp", "texture Effects/swipe.tga\nadditive\nMaxAge 0.3\nalpha 0.5\ncolor 1\nwobble\n");
    const SwipeDefinition* full = definitionOf<SwipeDefinition>("full.swp");
    EXPECT_TRUE(full->additive);
    EXPECT_FLOAT_EQ(full->maxAge, 0.3f);
    EXPECT_EQ(full->alpha, 0.5f);
    EXPECT_EQ(full->color, (Vector3{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(full->shader.getName(), "Textures/Effects/swipe.sdr");
    // Swipe files report with the beam files' text.
    EXPECT_TRUE(log.contains("Unknown beam parm wobble in Effects/full.swp\n"));
}

// updateTime 0.1 and maxAge 0.5: while the blade moves the trail holds four or five points, the
// newest first, each living half a second; stopped, the trail fades out and the swipe goes.
TEST_F(SwipeEffectTest, AMovingTrailAndItsEnd)
{
    effects->startSwipe(&entity, "trail.swp", "hilt", "tip", "");
    SwipeEffect* swipe = only();
    ASSERT_NE(swipe, nullptr);
    EXPECT_EQ(swipe->firstTagIndex, 1);
    EXPECT_EQ(swipe->secondTagIndex, 2);
    for (int step = 0; step < 30; ++step)
    {
        swing(static_cast<float>(step));
        steps(1);
        if (step >= 12)
        {
            EXPECT_GE(swipe->points.size(), 4u) << step;
            EXPECT_LE(swipe->points.size(), 5u) << step;
        }
    }
    // The newest point was made in the last step, with the blade where it was then.
    EXPECT_EQ(swipe->points.front().second.y, 129.0f);
    EXPECT_EQ(swipe->points.front().first.x, 100.0f);
    EXPECT_GT(swipe->points.front().alpha, swipe->points.back().alpha);
    EXPECT_EQ(queued(), 1u);

    effects->stopSwipe(&entity, "trail.swp", "hilt", "tip", "");
    EXPECT_FALSE(swipe->active);
    int stepsToGo = 0;
    while (!effects->getLiveSwipes().empty() && stepsToGo < 40)
    {
        steps(1);
        ++stepsToGo;
    }
    EXPECT_GE(stepsToGo, 8);
    EXPECT_LE(stepsToGo, 11);
    EXPECT_TRUE(effects->getLiveSwipes().empty());
}

// Tags the model lacks: points are recorded at the entity's place, but nothing is drawn.
TEST_F(SwipeEffectTest, MissingTagsRecordButDrawNothing)
{
    effects->startSwipe(&entity, "trail.swp", "hilt", "nowhere", "");
    steps(5);
    EXPECT_FALSE(only()->points.empty());
    EXPECT_EQ(queued(), 0u);
}

// maxAge 0 gives its points no life: each goes in the update that makes it. With updateTime 0 a
// point is made even in the still steps of a pause, where 0 / 0 would leave it at an alpha that is
// no number, never below 0, and the trail would pile up.
TEST_F(SwipeEffectTest, APointWithoutALifeGoesAtOnce)
{
    writeEffect("flash.swp", "texture swipe.tga\nupdateTime 0\nmaxAge 0\n");
    effects->startSwipe(&entity, "flash.swp", "hilt", "tip", "");
    steps(3);
    ASSERT_NE(only(), nullptr);
    EXPECT_TRUE(only()->points.empty());
    client.paused = true;
    steps(3);
    EXPECT_TRUE(only()->points.empty());
    client.paused = false;
    effects->stopSwipe(&entity, "flash.swp", "hilt", "tip", "");
    steps(1);
    EXPECT_TRUE(effects->getLiveSwipes().empty());
}

// On the model equipped at a place, and on an entity attached at a tag: their own keys, and their
// tags' places.
TEST_F(SwipeEffectTest, EquippedAndAttachedModels)
{
    entity.equippedLocation = EquipedLocation::Engine;
    effects->startSwipe(&entity, "trail.swp", "hilt", "tip", "Engine");
    effects->startSwipe(&entity, "trail.swp", "hilt", "tip", "");
    ASSERT_EQ(effects->getLiveSwipes().size(), 2u);
    EXPECT_EQ(effects->getLiveSwipes()[0]->equipLocation, EquipedLocation::Engine);
    effects->stopSwipe(&entity, "trail.swp", "hilt", "tip", "Engine");
    EXPECT_FALSE(effects->getLiveSwipes()[0]->active);
    EXPECT_TRUE(effects->getLiveSwipes()[1]->active);

    TestEntity turret;
    turret.addTag("hilt", 1, {0, 40.0f, 40.0f, 0.0f, true});
    turret.addTag("tip", 2, {0, 50.0f, 40.0f, 0.0f, true});
    entity.addTag("mount", 7, {0, 40.0f, 40.0f, 0.0f, true});
    effects->startAttachedSwipe(&entity, "trail.swp", "hilt", "tip", "mount");
    EXPECT_EQ(effects->getLiveSwipes().size(), 2u); // nothing hangs on the mount yet
    game.parent = &entity;
    game.parentTag = 7;
    game.attached = &turret;
    effects->startAttachedSwipe(&entity, "trail.swp", "hilt", "tip", "mount");
    ASSERT_EQ(effects->getLiveSwipes().size(), 3u);
    SwipeEffect* attached = effects->getLiveSwipes()[2];
    EXPECT_EQ(attached->attachmentTagIndex, 7);
    steps(2);
    ASSERT_EQ(attached->points.size(), 1u);
    EXPECT_EQ(attached->points[0].second.x, 50.0f);
    effects->stopAttachedSwipe(&entity, "trail.swp", "hilt", "tip", "mount");
    EXPECT_FALSE(attached->active);
}

// A particle of a definition that names a swipe trails one across its width; the trail stops when
// the particle dies and fades out after it.
TEST_F(SwipeEffectTest, ParticlesTrailSwipes)
{
    writeEffect("ember.eff", "texture spark.tga\nspawnCount 2\nsize 4\nmaxAge 0.4\nvelocity 50 0 0\nswipe trail.swp\n");
    effects->spawnEffect(&entity, "ember.eff", "", 1.0f);
    ASSERT_EQ(effects->getLiveSwipes().size(), 2u);
    const Particle* particle = effects->getLiveEffects()[0]->getParticles()[0];
    SwipeEffect* trail = effects->getLiveSwipes()[0];
    EXPECT_EQ(trail->particle, particle);
    steps(2);
    ASSERT_EQ(trail->points.size(), 1u);
    EXPECT_FLOAT_EQ(trail->points[0].first.x, particle->position.x - 4.0f);
    EXPECT_FLOAT_EQ(trail->points[0].second.x, particle->position.x + 4.0f);
    EXPECT_EQ(queued(), 2u);
    steps(8);
    EXPECT_TRUE(effects->getLiveEffects()[0]->getParticles().empty());
    EXPECT_FALSE(trail->active);
    EXPECT_FALSE(trail->entity.get());
    steps(12);
    EXPECT_TRUE(effects->getLiveSwipes().empty());
}
