// The particle simulation: emission by rate and burst with their conditions, the birth of a
// particle from the random stream (replayed), its motion, bounces, fades and spin step by step
// against hand-worked values, model particles on fake entities and the sprites it queues.
#include "graphics/effects/ParticleEffect.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
class ParticleEffectTest : public EffectFixture
{
protected:
    ParticleEffectTest() { client.table[1] = &entity; }

    // One burst of the effect on the entity; its particles.
    ParticleEffect* burst(const std::string& name, const std::string& text)
    {
        writeEffect(name, text);
        effects->spawnEffect(&entity, name, "", 1.0f);
        return effects->findEffect(&entity, name, -1);
    }
    Particle& first(ParticleEffect* effect) { return *effect->getParticles().at(0); }

    TestEntity entity;
};
}

// Steps of 1/16 s against spawnRate 8: an accumulator exactly at the interval waits, one above it
// spawns and keeps the rest; r_effectsDetail 0.5 doubles the interval; a long pause emits no more
// than maxAge's worth.
TEST_F(ParticleEffectTest, ContinuousEmissionFollowsTheRate)
{
    writeEffect("rate.eff", "spawnRate 8\nmaxAge 4\n");
    effects->startEffect(&entity, "rate.eff", "", 1.0f);
    ParticleEffect* effect = onlyEffect();
    ASSERT_NE(effect, nullptr);
    const size_t expected[] = {0, 0, 1, 1, 2, 2, 3};
    for (size_t step = 0; step < std::size(expected); ++step)
    {
        steps(1, 0.0625f);
        EXPECT_EQ(effect->getParticles().size(), expected[step]) << "step " << step;
    }

    set("r_effectsDetail", "0.5");
    writeEffect("slow.eff", "spawnRate 8\nmaxAge 4\n");
    effects->startEffect(&entity, "slow.eff", "", 1.0f);
    ParticleEffect* slow = effects->findEffect(&entity, "slow.eff", -1);
    steps(4, 0.0625f);
    EXPECT_TRUE(slow->getParticles().empty()); // 0.25 s is not above the 0.25 s interval
    steps(1, 0.0625f);
    EXPECT_EQ(slow->getParticles().size(), 1u);
    set("r_effectsDetail", "1");

    // spawnRate 16 (0.0625 s) with maxAge 0.125: a step of 0.25 s spawns one, not three.
    writeEffect("capped.eff", "spawnRate 16\nmaxAge 0.125\n");
    effects->startEffect(&entity, "capped.eff", "", 1.0f);
    steps(1, 0.25f);
    EXPECT_EQ(effects->findEffect(&entity, "capped.eff", -1)->getParticles().size(), 1u);
}

// Bursts: spawnCount scaled by r_effectsDetail and rounded up; with spawnChancePerSec 2 a frame of
// 100 ms bursts with chance 0.2, drawn from stream 0.
TEST_F(ParticleEffectTest, BurstsScaleWithDetailAndTheirChance)
{
    const struct
    {
        const char* name;
        const char* detail;
        size_t particles;
    } cases[] = {{"whole", "1", 5}, {"half", "0.5", 3}, {"none", "0", 0}};
    for (const auto& c : cases)
    {
        set("r_effectsDetail", c.detail);
        const std::string name = std::string(c.name) + ".eff";
        EXPECT_EQ(burst(name, "spawnCount 5\nmaxAge 9\n")->getParticles().size(), c.particles) << c.detail;
    }

    set("r_effectsDetail", "1");
    timer.frame(100);
    writeEffect("chance.eff", "spawnCount 3\nspawnChancePerSec 2\nmaxAge 99\n");
    RandomSystem stream = replay();
    size_t expected = 0;
    for (int i = 0; i < 30; ++i)
    {
        effects->spawnEffect(&entity, "chance.eff", "", 1.0f);
        if (stream.chance(0.2f, 0))
            expected += 3;
    }
    EXPECT_EQ(effects->findEffect(&entity, "chance.eff", -1)->getParticles().size(), expected);
    EXPECT_GT(expected, 0u);
    EXPECT_LT(expected, 90u);
}

// A particle born with x velocity crand 10 (one draw u), z 20 and falling by 10 per second: its
// path step by step (velocity first, then position), not moved in the step of its birth.
TEST_F(ParticleEffectTest, ASeededParticleFollowsItsPath)
{
    RandomSystem stream = replay();
    ParticleEffect* effect = burst("path.eff", "spawnCount 1\nvelocity crand 10 0 20\naccel 0 0 -10\nmaxAge 5\n");
    const float u = stream.nextFloat(0);
    Particle& particle = first(effect);
    float vx = -10.0f + 20.0f * u;
    float vz = 20.0f;
    float x = 100.0f;
    float z = 0.0f;
    steps(1);
    EXPECT_EQ(particle.age, 0.0f);
    EXPECT_EQ(particle.position.x, 100.0f);
    for (int step = 0; step < 3; ++step)
    {
        steps(1);
        vz += -10.0f * 0.05f;
        x += vx * 0.05f;
        z += vz * 0.05f;
        EXPECT_NEAR(particle.position.x, x, 1e-4f) << step;
        EXPECT_NEAR(particle.position.y, 100.0f, 1e-4f);
        EXPECT_NEAR(particle.position.z, z, 1e-4f) << step;
    }
    EXPECT_NEAR(particle.velocity.x, vx, 1e-5f);
    EXPECT_FLOAT_EQ(particle.age, 0.15f);
    EXPECT_FLOAT_EQ(particle.width, 1.0f);
}

TEST_F(ParticleEffectTest, BouncesDeathsFadesAndSpin)
{
    // bounceHeight 2, bounceFactor 0.5: at z = 1 after the motion, z = 2.5, velocity z reversed and
    // all three halved.
    Particle& bouncing =
        first(burst("bounce.eff", "spawnCount 1\noffset 0 0 2\nvelocity 4 2 -20\nbounce\nbounceHeight 2\n"
                                  "bounceFactor 0.5\nmaxAge 9\n"));
    steps(2);
    EXPECT_FLOAT_EQ(bouncing.position.z, 2.5f);
    EXPECT_FLOAT_EQ(bouncing.velocity.x, 2.0f);
    EXPECT_FLOAT_EQ(bouncing.velocity.y, 1.0f);
    EXPECT_FLOAT_EQ(bouncing.velocity.z, 10.0f);
    EXPECT_EQ(bouncing.bounces, 1);

    // Falling through the ground with dieTouch: gone at the end of that step.
    ParticleEffect* touching = burst("touch.eff", "spawnCount 1\noffset 0 0 0.2\nvelocity 0 0 -10\ndieTouch\nmaxAge 9\n");
    steps(2);
    EXPECT_TRUE(touching->getParticles().empty());

    // maxBounces 2: the third bounce ends the particle.
    ParticleEffect* limited = burst("limited.eff", "spawnCount 1\noffset 0 0 1\nvelocity 0 0 -40\naccel 0 0 -3200\n"
                                                   "bounce\nbounceFactor 1\nmaxBounces 2\nmaxAge 9\n");
    int lastBounces = 0;
    for (int step = 0; step < 40 && !limited->getParticles().empty(); ++step)
    {
        lastBounces = first(limited).bounces;
        steps(1);
    }
    EXPECT_TRUE(limited->getParticles().empty());
    EXPECT_EQ(lastBounces, 2);

    // fadeIn with maxAge 4 and no fadeTime: half the alpha at age 1; with fade and maxAge 2 the
    // alpha falls over the last second. spin 0.25 turns 90 degrees a second.
    Particle& fadingIn = first(burst("fadein.eff", "spawnCount 1\nfadeIn\nmaxAge 4\nalpha 0.8\nspin 0.25\n"));
    Particle& fading = first(burst("fade.eff", "spawnCount 1\nfade\nmaxAge 2\n"));
    steps(1, 0.25f);
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(fading.alpha, 0.5f); // age 0.5 of a fade-in over 1 s
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(fadingIn.alpha, 0.4f);
    EXPECT_FLOAT_EQ(fadingIn.rotation, 90.0f);
    steps(2, 0.25f);
    EXPECT_FLOAT_EQ(fading.alpha, 0.5f); // age 1.5: half way down
}

// A weapon's linked, tag-oriented particles stay where they were on the weapon as it swings.
TEST_F(ParticleEffectTest, LinkedParticlesTurnWithTheirTag)
{
    entity.addTag("tip", 4, {0, 100.0f, 100.0f, 0.0f, true});
    writeEffect("edge.eff", "spawnCount 1\noffset 5 0 0\nlinked\ntagOriented\nmaxAge 9\n");
    effects->spawnEffect(&entity, "edge.eff", "tip", 1.0f);
    ParticleEffect* effect = effects->findEffect(&entity, "edge.eff", 4);
    ASSERT_NE(effect, nullptr);
    Particle& particle = first(effect);
    EXPECT_FLOAT_EQ(particle.position.x, 105.0f);
    steps(1);
    // The tag moves to (200, 100) and turns from facing +x to facing +y.
    entity.moveTag(4, {0, 200.0f, 100.0f, 0.0f, true}, Matrix3::fromYaw(90.0f));
    steps(1);
    EXPECT_NEAR(particle.position.x, 200.0f, 1e-4f);
    EXPECT_NEAR(particle.position.y, 105.0f, 1e-4f);
}

// Emission stops for the reasons of the effect's definition and its entity.
TEST_F(ParticleEffectTest, EmissionConditions)
{
    TestEntity owner;
    entity.owner = &owner;
    const struct
    {
        const char* name;
        const char* keys;
        std::function<void()> arrange;
        bool emits;
    } cases[] = {
        {"plain", "", [] {}, true},
        {"hiddenOwner", "", [&] { owner.shared.flags = EntityFlags::Hidden; }, false},
        {"hiddenAllowed", "hideWhenParentHidden 0\n", [&] { owner.shared.flags = EntityFlags::Hidden; }, true},
        {"deadOwner", "hideWhenParentDead 1\n",
         [&] {
             owner.shared.maxHealth = 10;
             owner.shared.health = 0;
         },
         false},
        {"invisibleOwner", "", [&] { owner.shared.alpha = 0.0f; }, false},
        {"commonItem", "onlyOnImportantItems 1\n", [&] { owner.itemValue = 4; }, false},
        {"uniqueItem", "onlyOnImportantItems 1\n", [&] { owner.itemValue = 6; }, true},
        {"noWeather", "spawnRateMultWeather 1\n", [] {}, false},
        {"weather", "spawnRateMultWeather 1\n", [&] { game.weatherScale = 0.5f; }, true},
        {"summerSnow", "spawnRateMultWeather 1\nonlyInFreezingWeather 1\n",
         [&] {
             game.weatherScale = 1.0f;
             game.dayOfYear = 120;
         },
         false},
        {"winterRain", "spawnRateMultWeather 1\nonlyInNonFreezingWeather 1\n",
         [&] {
             game.weatherScale = 1.0f;
             game.dayOfYear = 30;
         },
         false},
        {"alwaysHidden", "chanceToHidePerSec 1000\n", [&] { timer.frame(100); }, false},
    };
    for (const auto& c : cases)
    {
        owner.shared.flags = 0;
        owner.shared.maxHealth = 0;
        owner.shared.alpha = 1.0f;
        owner.itemValue = -1;
        game.weatherScale = 0.0f;
        game.dayOfYear = 0;
        c.arrange();
        const std::string name = std::string(c.name) + ".eff";
        writeEffect(name, std::string("spawnRate 20\nmaxAge 5\n") + c.keys);
        effects->startEffect(&entity, name, "", 1.0f);
        steps(4);
        EXPECT_EQ(!effects->findEffect(&entity, name, -1)->getParticles().empty(), c.emits) << c.name;
        effects->stopEffect(&entity, name, "");
    }
    // Weather 2 doubles the rate.
    game.weatherScale = 2.0f;
    writeEffect("storm.eff", "spawnRate 10\nmaxAge 5\nspawnRateMultWeather 1\n");
    effects->startEffect(&entity, "storm.eff", "", 1.0f);
    steps(4);
    EXPECT_EQ(effects->findEffect(&entity, "storm.eff", -1)->getParticles().size(), 3u);
}

// Model particles ride on the client game's fake entities; without a free one the particle is
// dropped with an error line per attempt. A dying particle gives its fake entity back.
TEST_F(ParticleEffectTest, ModelParticlesTakeFakeEntities)
{
    game.fakeSlots = 1;
    CapturedLog log;
    ParticleEffect* effect = burst("debris.eff", "model Objects/debrisA\nspawnCount 3\nmaxAge 0.2\nscale 2\n");
    ASSERT_EQ(effect->getParticles().size(), 1u);
    EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                            [](const CapturedLog::Line& line) {
                                return line.level == 3 &&
                                       line.text == "No fake entities left for client side models - "
                                                    "Models/Objects/debrisA.mdl\n";
                            }),
              2);
    const Particle& particle = first(effect);
    ASSERT_EQ(particle.fakeEntity, GameClient::firstFakeEntity);
    const TestEntity& fake = *game.fakes[0];
    EXPECT_EQ(fake.model.getName(), "Models/Objects/debrisA.mdl");
    EXPECT_EQ(fake.scale, 2.0f);
    EXPECT_EQ(fake.position.x, 100.0f);
    graphics->beginSurfaceFrame();
    effects->addSurfaces();
    EXPECT_TRUE(graphics->getFrameSurfaces().empty());
    steps(6);
    EXPECT_TRUE(effect->getParticles().empty());
    EXPECT_EQ(game.released, 1);
    EXPECT_EQ(game.fakes[0], nullptr);
}

// Sprites are queued with the particle's place, turn, size, colour, alpha, age and the billboard.
TEST_F(ParticleEffectTest, SpritesAreQueuedAsTheParticlesStand)
{
    ParticleEffect* effect =
        burst("spark.eff", "texture spark.tga\nspawnCount 2\nsize 4\nsizeY 2\ncolor 1 0.5 0.25\nalpha 0.5\nadditive\n"
                           "decal\nmaxAge 9\n");
    steps(3);
    const auto sprites = queued<ParticleRenderSurface>();
    ASSERT_EQ(sprites.size(), 2u);
    const ParticleRenderSurface* sprite = sprites[0];
    EXPECT_EQ(sprite->width, 4.0f);
    EXPECT_EQ(sprite->height, 2.0f);
    EXPECT_EQ(sprite->vertexAlpha, 0.5f);
    // Additive: the colour fades with alpha.
    EXPECT_EQ(sprite->color, (Vector3{0.5f, 0.25f, 0.125f}));
    EXPECT_FLOAT_EQ(sprite->shaderTime, 0.1f);
    EXPECT_EQ(sprite->billboardType, 1);
    EXPECT_EQ(sprite->position.x, first(effect).position.x);
}

// A damaged file asking for a rate or a burst of billions fills the effect up to its limit and
// the step ends.
TEST_F(ParticleEffectTest, DamagedRatesAndBurstsStopAtTheLimit)
{
    writeEffect("flood.eff", "spawnRate 1e10\nmaxAge 100\n");
    effects->startEffect(&entity, "flood.eff", "", 1.0f);
    steps(2);
    EXPECT_EQ(onlyEffect()->getParticles().size(), ParticleEffect::maxParticles);
    EXPECT_EQ(burst("flash.eff", "spawnCount 2000000000\nmaxAge 100\n")->getParticles().size(),
              ParticleEffect::maxParticles);
}
