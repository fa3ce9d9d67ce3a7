// Beams: the file's keys, the segment count, the end points of each kind, the jitter's seed
// replayed from stream 0, the fade with its drawn alpha held at 0, and what a stopped or orphaned
// beam does.
#include "graphics/effects/BeamEffect.h"

#include "graphics/effects/BeamDefinition.h"
#include "tests/core/CapturedLog.h"
#include "tests/graphics/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class BeamEffectTest : public EffectFixture
{
protected:
    BeamEffectTest()
    {
        entity.addTag("emitter", 2, {0, 100.0f, 100.0f, 10.0f, true});
        client.table[1] = &entity;
    }
    BeamEffect* only() const
    {
        return effects->getLiveBeams().size() == 1 ? effects->getLiveBeams()[0] : nullptr;
    }
    // The beams queued by a frame.
    std::vector<const BeamRenderSurface*> queued() { return EffectFixture::queued<BeamRenderSurface>(); }

    TestEntity entity;
};
}

TEST_F(BeamEffectTest, TheFileSetsItsFieldsAndBothEndsTakeTheSize)
{
    writeEffect("plain.bem", "");
    const BeamDefinition* plain = definitionOf<BeamDefinition>("plain.bem");
    EXPECT_EQ(plain->size, 1.0f);
    EXPECT_EQ(plain->startSize, 1.0f);
    EXPECT_EQ(plain->endSize, 1.0f);
    EXPECT_EQ(plain->length, 100.0f);
    EXPECT_FLOAT_EQ(plain->changeTime, 0.1f);
    EXPECT_FALSE(plain->shader.isSet());

    CapturedLog log;
    writeEffect("full.bem", "TEXTURE Effects/beam.tga\nsize 4\nstartSize 2\nnumSegments 3\nendPointsFromEntity 1\n"
                            "linked\nfade\nadditive\nalpha 0.5\ncolor 1 0.5\nglow 2\nmaxAge\n");
    const BeamDefinition* full = definitionOf<BeamDefinition>("full.bem");
    EXPECT_EQ(full->startSize, 2.0f);
    EXPECT_EQ(full->endSize, 4.0f);
    EXPECT_EQ(full->numSegments, 3);
    EXPECT_TRUE(full->endPointsFromEntity && full->linked && full->fade && full->additive);
    EXPECT_EQ(full->alpha, 0.5f);
    EXPECT_EQ(full->color, (Vector3{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(full->maxAge, 0.0f);
    EXPECT_EQ(full->shader.getName(), "Textures/Effects/beam.sdr");
    EXPECT_TRUE(log.contains("Unknown beam parm glow in Effects/full.bem\nUnknown beam parm 2 in Effects/full.bem\n"));
}

TEST_F(BeamEffectTest, SegmentsByCountOrLength)
{
    const struct
    {
        int32_t count;
        float segmentLength;
        float length;
        int32_t expected;
    } cases[] = {{0, 25.0f, 110.0f, 4}, {0, 25.0f, 5.0f, 1}, {0, 30.0f, 100.0f, 3}, {7, 30.0f, 100.0f, 7},
                 {0, 0.0f, 100.0f, 1},
                 // A damaged file cannot ask for billions of segments.
                 {2000000000, 0.0f, 100.0f, BeamEffect::maxSegments}, {0, 1e-30f, 100.0f, BeamEffect::maxSegments}};
    for (const auto& c : cases)
    {
        BeamDefinition definition;
        definition.numSegments = c.count;
        definition.segmentLength = c.segmentLength;
        EXPECT_EQ(BeamEffect::segmentCount(definition, c.length), c.expected) << c.length << " / " << c.segmentLength;
    }
}

// Along the tag's first axis for length; the seed is drawn when the beam is made and again each
// time the change timer reaches changeTime (once however long the step), so every frame in between
// draws the same jitter.
TEST_F(BeamEffectTest, TheJitterChangesWithItsSeedEveryChangeTime)
{
    writeEffect("ray.bem", "texture beam.tga\nlength 50\nsegmentLength 10\nchangeTime 0.1\nmaxAge 0\nminOffset 1\n"
                           "maxOffset 3\nsize 2\n");
    RandomSystem stream = replay();
    effects->startBeam(&entity, "ray.bem", "emitter");
    BeamEffect* beam = only();
    ASSERT_NE(beam, nullptr);
    uint32_t seed = stream.nextState(0);
    EXPECT_EQ(beam->seed, seed);
    for (int step = 1; step <= 4; ++step)
    {
        steps(1);
        if (step % 2 == 0)
            seed = stream.nextState(0);
        EXPECT_EQ(beam->seed, seed) << step;
        const auto drawn = queued();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0]->seed, seed);
    }
    const auto drawn = queued();
    EXPECT_EQ(drawn[0]->start.x, 100.0f);
    EXPECT_EQ(drawn[0]->end.x, 150.0f);
    EXPECT_EQ(drawn[0]->end.z, 10.0f);
    EXPECT_EQ(drawn[0]->segments, 5);
    EXPECT_EQ(drawn[0]->noiseMin, 1.0f);
    EXPECT_EQ(drawn[0]->noiseMax, 3.0f);
    EXPECT_EQ(drawn[0]->width, 2.0f);
    EXPECT_EQ(drawn[0]->vertexAlpha, 1.0f);

    steps(1, 0.25f);
    EXPECT_EQ(beam->seed, stream.nextState(0));
    EXPECT_FLOAT_EQ(beam->changeTimer, 0.15f);
}

// maxAge 1: the fade reaches 0 after a second of updates and keeps falling while the beam lives
// on, drawn at alpha 0 (below 0 it would wrap and show the beam again); stopped, it goes at once.
// maxAge 0: full while active, gone in the first update after the stop.
TEST_F(BeamEffectTest, FadingOutAndRecycling)
{
    writeEffect("fading.bem", "texture beam.tga\nmaxAge 1\nadditive\ncolor 1 1 1\n");
    effects->startBeam(&entity, "fading.bem", "emitter");
    BeamEffect* beam = only();
    steps(10);
    EXPECT_NEAR(beam->fade, 0.5f, 1e-5f);
    EXPECT_NEAR(beam->color.x, 0.5f, 1e-5f);
    steps(20);
    EXPECT_NEAR(beam->fade, -0.5f, 1e-5f);
    ASSERT_EQ(queued().size(), 1u);
    EXPECT_EQ(queued()[0]->vertexAlpha, 0.0f);
    EXPECT_EQ(only(), beam);
    effects->stopBeam(&entity, "fading.bem", "emitter");
    steps(1);
    EXPECT_TRUE(effects->getLiveBeams().empty());

    writeEffect("steady.bem", "texture beam.tga\nmaxAge 0\n");
    effects->startBeam(&entity, "steady.bem", "emitter");
    steps(40);
    EXPECT_EQ(only()->fade, 1.0f);
    effects->stopBeam(&entity, "steady.bem", "emitter");
    EXPECT_FALSE(only()->entity.get());
    steps(1);
    EXPECT_TRUE(effects->getLiveBeams().empty());
}

TEST_F(BeamEffectTest, EndPointsOfEachKind)
{
    // A random end point, drawn once per start after the seed of a new beam.
    writeEffect("spark.bem", "texture beam.tga\nrandomEndPoint 30\n");
    RandomSystem stream = replay();
    effects->startBeam(&entity, "spark.bem", "emitter");
    stream.nextState(0);
    const Vector3 offset = stream.randomUnitVector3(0) * 30.0f;
    steps(1);
    EXPECT_NEAR(only()->endPosition.x, 100.0f + offset.x, 1e-4f);
    EXPECT_NEAR(only()->endPosition.z, 10.0f + offset.z, 1e-4f);
    effects->stopBeam(&entity, "spark.bem", "emitter");
    steps(40);

    // From the entity's beam target: the target's tag, else the fallback at height 0.
    TestEntity target;
    target.addTag("hull", 3, {0, 60.0f, 40.0f, 5.0f, true});
    client.table[9] = &target;
    entity.beamTarget = {1, 2, 9, 3, {0, 20.0f, 30.0f, 7.0f, true}};
    writeEffect("tractor.bem", "texture beam.tga\nendPointsFromEntity 1\nmaxAge 0\n");
    effects->startBeam(&entity, "tractor.bem", "");
    steps(1);
    BeamEffect* beam = only();
    EXPECT_EQ(beam->startPosition.x, 100.0f);
    EXPECT_EQ(beam->endPosition.x, 60.0f);
    EXPECT_EQ(queued().size(), 1u); // drawn though its own tag is -1
    client.table.erase(9);
    steps(1);
    EXPECT_EQ(beam->endPosition.x, 20.0f);
    EXPECT_EQ(beam->endPosition.z, 0.0f);
    // Without a source the update stops there: the ends stay.
    entity.beamTarget.sourceEntity = 44;
    entity.moveTag(2, {0, 0.0f, 0.0f, 0.0f, true});
    steps(1);
    EXPECT_EQ(beam->startPosition.x, 100.0f);
}

// A beam whose entity is gone keeps its last ends and still draws while it fades.
TEST_F(BeamEffectTest, AnOrphanedBeamFadesWhereItWas)
{
    auto brief = std::make_unique<TestEntity>();
    brief->addTag("emitter", 2, {0, 10.0f, 20.0f, 0.0f, true});
    writeEffect("last.bem", "texture beam.tga\nmaxAge 1\n");
    effects->startBeam(brief.get(), "last.bem", "emitter");
    steps(2);
    brief.reset();
    steps(2);
    BeamEffect* beam = only();
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->active);
    EXPECT_EQ(beam->startPosition.x, 10.0f);
    EXPECT_EQ(beam->endPosition.x, 110.0f);
    EXPECT_EQ(queued().size(), 1u);
    steps(20);
    EXPECT_TRUE(effects->getLiveBeams().empty());
}
