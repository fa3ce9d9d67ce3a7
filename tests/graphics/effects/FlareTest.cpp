// Lens flares: the file's "flare" lines, and the sprites drawn for the lights in view, strung from
// each light toward the view axis.
#include "graphics/effects/Flare.h"

#include "tests/core/CapturedLog.h"
#include "tests/graphics/effects/EffectFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class FlareTest : public EffectFixture
{
protected:
    FlareTest()
    {
        writeEffect("star.flr", "flare Textures/Effects/flareGlow 0 30 0.8 White\n"
                                "flare dot 1 12 0.5 Yellow\n"
                                "flare ring 0.5 20 0.4 \"0.5 0.5 1\"\n");
        g_resourceSystem->request("Effects/star.flr", flare);
        client.view = {0, 100.0f, 100.0f, true};
        graphics->acquireGLContext();
        graphics->setProjection(1.0f, false, false);
    }
    ~FlareTest() override { graphics->releaseGLContext(); }

    // A light at a place with the flare, in the entity table at index.
    void place(TestEntity& entity, int32_t index, float x, float y, float radius)
    {
        entity.position = {0, x, y, 0.0f, true};
        entity.light.radius = radius;
        entity.lensFlare = flare;
        client.table[index] = &entity;
    }
    std::vector<const ParticleRenderSurface*> sprites() const { return surfacesOf<ParticleRenderSurface>(); }

    ResourceHandle flare;
};
}

TEST_F(FlareTest, EachFlareLineIsAnElement)
{
    const Flare* star = dynamic_cast<const Flare*>(g_resourceSystem->getResource(flare));
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->elements.size(), 3u);
    EXPECT_EQ(star->elements[0].shader.getName(), "Textures/Effects/flareGlow.sdr");
    EXPECT_EQ(star->elements[1].shader.getName(), "dot.sdr");
    EXPECT_EQ(star->elements[1].position, 1.0f);
    EXPECT_EQ(star->elements[1].size, 12.0f);
    EXPECT_EQ(star->elements[1].alpha, 0.5f);
    EXPECT_EQ(star->elements[1].color, (Vector3{1.0f, 1.0f, 0.0f}));
    EXPECT_EQ(star->elements[2].color, (Vector3{0.5f, 0.5f, 1.0f}));

    CapturedLog log;
    writeEffect("odd.flr", "FLARE lonely\nglare 1\n");
    const Flare* odd = definitionOf<Flare>("odd.flr");
    ASSERT_EQ(odd->elements.size(), 1u);
    EXPECT_EQ(odd->elements[0].size, 0.0f);
    EXPECT_EQ(odd->elements[0].color, (Vector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(log.contains("Unknown lensflare parm glare in Effects/odd.flr\n"
                             "Unknown lensflare parm 1 in Effects/odd.flr\n"));
}

// A light on the view axis keeps every sprite on itself; one beside it strings them toward the
// point of the axis at its own distance from the eye (position 1). Lights without a radius, or
// farther than 1 outside the view, have none.
TEST_F(FlareTest, SpritesLineUpTowardTheViewAxis)
{
    TestEntity onAxis;
    TestEntity aside;
    TestEntity dark;
    TestEntity away;
    place(onAxis, 3, 100.0f, 100.0f, 10.0f);
    place(aside, 4, 130.0f, 100.0f, 10.0f);
    place(dark, 5, 110.0f, 100.0f, 0.0f);
    place(away, 6, 100000.0f, 100.0f, 10.0f);
    effects->drawFlares();
    const auto drawn = sprites();
    ASSERT_EQ(drawn.size(), 6u);

    const Vector3 eye = graphics->cameraPosition;
    Vector3 axis = Vector3{100.0f, 100.0f, 0.0f} - eye;
    axis.normalize();
    int onSource = 0;
    for (const ParticleRenderSurface* sprite : drawn)
    {
        EXPECT_EQ(sprite->billboardType, 0);
        EXPECT_EQ(sprite->angle, 0.0f);
        const Vector3 at{sprite->position.x, sprite->position.y, sprite->position.z};
        if ((at - Vector3{100.0f, 100.0f, 0.0f}).length() < 1e-3f)
        {
            ++onSource;
            continue;
        }
        if (sprite->width == 12.0f)
        {
            // The aside light's sprite at position 1: on the axis, as far from the eye as the light.
            const Vector3 fromEye = at - eye;
            const float distance = (Vector3{130.0f, 100.0f, 0.0f} - eye).length();
            EXPECT_NEAR(fromEye.length(), distance, 1e-2f);
            EXPECT_NEAR(fromEye.cross(axis).length(), 0.0f, 1e-2f);
            EXPECT_EQ(sprite->color, (Vector3{1.0f, 1.0f, 0.0f}));
            EXPECT_EQ(sprite->vertexAlpha, 0.5f);
        }
        if (sprite->width == 30.0f)
        {
            EXPECT_EQ(at, (Vector3{130.0f, 100.0f, 0.0f}));
        }
    }
    EXPECT_EQ(onSource, 3);
}

// Without r_flares, or without a light to flare, the frame's surfaces are left as they were.
TEST_F(FlareTest, NothingToFlareTouchesNothing)
{
    graphics->beginSurfaceFrame();
    graphics->addParticle({0, 1.0f, 1.0f, 0.0f, true}, 0.0f, 1.0f, 1.0f, {1, 1, 1}, 1.0f, 0.0f, 0, nullptr,
                          dynamic_cast<const Flare*>(g_resourceSystem->getResource(flare))->elements[0].shader);
    effects->drawFlares();
    EXPECT_EQ(graphics->getFrameSurfaces().size(), 1u);

    TestEntity onAxis;
    place(onAxis, 3, 100.0f, 100.0f, 10.0f);
    set("r_flares", "0");
    effects->drawFlares();
    EXPECT_EQ(graphics->getFrameSurfaces().size(), 1u);
    set("r_flares", "1");
    effects->drawFlares();
    EXPECT_EQ(graphics->getFrameSurfaces().size(), 3u);
}
