/*
 * Checks how background definitions are parsed and how elements are placed from them at random.
 * The placement tests copy the state of random stream 2 into a second generator and repeat the
 * expected draws there, so both the values and their order must match exactly. The fixture sets
 * the zone geometry that the placement ranges depend on.
 */
#include "definitions/BackgroundDefinition.h"
#include "definitions/BackgroundElement.h"

#include "tests/definitions/LoadedDefinitions.h"

#include <gtest/gtest.h>

namespace
{
const char* const backgrounds = R"(
Near { Type Background Texture "Textures/near" MinSize 10 MaxSize 20 MaxUses 3 Weight 1.5 MinDist 2 MaxDist 4
       Rotation 45 MaxOffset "3 4" ZoomFactor 0.5 }
Flat { Type Background MinSize 5 MaxSize 5 RotationRandom 1 Rotation 45 MaxOffset "3" }
)";

BackgroundDefinition loadBackground(LoadedDefinitions& loaded, const char* name)
{
    BackgroundDefinition definition;
    definition.setEntry(loaded.entry(name));
    return definition;
}

// The zone geometry outlives a test, so it is set to zero again afterwards. With 100 by 60,
// positions are drawn from -50 to 150 across and -30 to 90 down, half a zone beyond each edge.
class BackgroundTest : public ::testing::Test
{
protected:
    void SetUp() override { setZoneGeometry(100.0f, 60.0f, false); }
    void TearDown() override { setZoneGeometry(0.0f, 0.0f, false); }
    LoadedDefinitions loaded{backgrounds};
};
}

TEST_F(BackgroundTest, ReadsItsKeys)
{
    const BackgroundDefinition near = loadBackground(loaded, "Near");
    EXPECT_EQ(near.getTexture(), "Textures/near");
    EXPECT_EQ(near.getMaxUses(), 3);
    EXPECT_EQ(near.getWeight(), 1.5f);
    EXPECT_FALSE(near.isRotationRandom());
    EXPECT_EQ(near.getMaxOffset(), (Vector2{3.0f, 4.0f}));
    EXPECT_EQ(near.getZoomFactor(), 0.5f);
    // A single number in MaxOffset sets x and leaves y at zero.
    EXPECT_EQ(loadBackground(loaded, "Flat").getMaxOffset(), (Vector2{3.0f, 0.0f}));
}

TEST_F(BackgroundTest, OffsetDrawsXThenYFromStreamTwo)
{
    const BackgroundDefinition near = loadBackground(loaded, "Near");
    RandomSystem replay(1u);
    // The state has to be copied before the first offset is drawn, or the two generators would be
    // out of step. The seed given above doesn't matter for this stream.
    replay.setState(2, loaded.random.getState(2));
    for (int i = 0; i < 20; ++i)
    {
        const Vector2 offset = near.randomOffset();
        EXPECT_EQ(offset.x, replay.randomFloatRange(-3.0f, 3.0f, 2));
        EXPECT_EQ(offset.y, replay.randomFloatRange(-4.0f, 4.0f, 2));
        EXPECT_LE(std::abs(offset.x), 3.0f);
        EXPECT_LE(std::abs(offset.y), 4.0f);
    }
    const Vector2 flat = loadBackground(loaded, "Flat").randomOffset();
    EXPECT_EQ(flat.y, 0.0f);
}

TEST_F(BackgroundTest, ElementDrawsInOrderAndDividesByDistance)
{
    const BackgroundDefinition near = loadBackground(loaded, "Near");
    RandomSystem replay(1u);
    replay.setState(2, loaded.random.getState(2));
    BackgroundElement element;
    // The element keeps the pointer it is given, so the definition has to outlive it.
    element.init(&near);

    const float size = replay.randomFloatRange(10.0f, 20.0f, 2);
    const float distance = replay.randomFloatRange(2.0f, 4.0f, 2);
    float x = replay.randomFloatRange(-50.0f, 150.0f, 2);
    float y = replay.randomFloatRange(-30.0f, 90.0f, 2);
    // The distance divides the drawn position but not the offset: x drawn as 150 at distance 2
    // becomes 75, then moves by at most 3 to lie between 72 and 78.
    x = x / distance + replay.randomFloatRange(-3.0f, 3.0f, 2);
    y = y / distance + replay.randomFloatRange(-4.0f, 4.0f, 2);
    EXPECT_EQ(element.getDefinition(), &near);
    EXPECT_EQ(element.getTextureHandle(), -1); // no renderer to hand out pictures
    EXPECT_EQ(element.getSize(), size);
    EXPECT_EQ(element.getDistance(), distance);
    EXPECT_EQ(element.getRotation(), 45.0f);
    EXPECT_EQ(element.getX(), x);
    EXPECT_EQ(element.getY(), y);
    // Equal states show that nothing else was drawn; the fixed rotation of 45 takes no number from
    // the stream.
    EXPECT_EQ(loaded.random.getState(2), replay.getState(2));
}

TEST_F(BackgroundTest, ElementAtDistanceZeroKeepsItsPlaceAndRandomRotation)
{
    const BackgroundDefinition flat = loadBackground(loaded, "Flat");
    for (int i = 0; i < 20; ++i)
    {
        BackgroundElement element;
        element.init(&flat);
        EXPECT_EQ(element.getDistance(), 0.0f);
        EXPECT_GE(element.getRotation(), 0.0f);
        EXPECT_LE(element.getRotation(), 360.0f);
        // At distance zero the position isn't divided, so the full range applies, widened across
        // by the x offset of 3. The y offset is zero, so the vertical limits stay exact.
        EXPECT_GE(element.getX(), -50.0f - 3.0f);
        EXPECT_LE(element.getX(), 150.0f + 3.0f);
        EXPECT_GE(element.getY(), -30.0f);
        EXPECT_LE(element.getY(), 90.0f);
    }
}
