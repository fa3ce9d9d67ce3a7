// A mirror between two of the server's updates: it glides to the server's position over the time
// between two world states, jumps when the server moved it farther than a tile, fades in, and
// keeps the death timer's bar past death.
#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "tests/server/player/PlayerFixture.h"

#include <gtest/gtest.h>

namespace
{
class EntityClientMotionTest : public player_testing::PlayerFixture
{
protected:
    EntityClientMotionTest() : savedGameClient(g_gameClient)
    {
        g_gameClient = &gameClient;
        gameClient.clockStep = 0.5f; // two world states a second
    }
    ~EntityClientMotionTest() override { g_gameClient = savedGameClient; }

    GameClient* savedGameClient;
    GameClient gameClient;
    EntityClient mirror;
};

// The first position sets both ends (no slide in from the origin); the next one 0.5 away is
// reached in one state interval (1 unit a second): halfway after 0.25 s, on it after 0.5 s.
TEST_F(EntityClientMotionTest, GlidesToTheServersPositionOverOneStateInterval)
{
    mirror.setPosition({0, 10.0f, 10.0f, true});
    mirror.setNetworkTarget({0, 10.0f, 10.0f, true});
    mirror.update(0.1f);
    EXPECT_FLOAT_EQ(mirror.position.x, 10.0f);
    EXPECT_FALSE(mirror.moving);

    mirror.setNetworkTarget({0, 10.5f, 10.0f, true});
    EXPECT_FLOAT_EQ(mirror.moveSpeed, 1.0f);
    mirror.update(0.25f);
    EXPECT_NEAR(mirror.position.x, 10.25f, 1e-5f);
    EXPECT_TRUE(mirror.moving);
    mirror.update(0.25f);
    EXPECT_FLOAT_EQ(mirror.position.x, 10.5f);
    EXPECT_FALSE(mirror.moving) << "arrived";
}

// A gate or a warp: 3 units is beyond the 2-unit tile, so the mirror is placed at once.
TEST_F(EntityClientMotionTest, JumpBeyondATileIsTakenAtOnce)
{
    mirror.setPosition({0, 10.0f, 10.0f, true});
    mirror.setNetworkTarget({0, 10.0f, 10.0f, true});
    mirror.setNetworkTarget({0, 13.0f, 10.0f, true});
    EXPECT_FLOAT_EQ(mirror.position.x, 13.0f);
    EXPECT_FALSE(mirror.moving);
}

// A fade-in rises 2 a second up to the network alpha and no further; the light comes up over
// half a second.
TEST_F(EntityClientMotionTest, FadeInRisesToTheNetworkAlpha)
{
    mirror.alpha = 0.8f;
    mirror.fadingIn = true;
    mirror.fadeAlpha = 0.0f;
    mirror.update(0.25f);
    EXPECT_FLOAT_EQ(mirror.getAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(mirror.lightFade, 0.5f);
    mirror.update(0.25f);
    EXPECT_FLOAT_EQ(mirror.getAlpha(), 0.8f);
    EXPECT_FALSE(mirror.fadingIn);
    EXPECT_FLOAT_EQ(mirror.lightFade, 1.0f);
}

// The death timer (kind 8) outlives its bearer; any other bar ends with it.
TEST_F(EntityClientMotionTest, OnlyTheDeathTimerSurvivesDeath)
{
    struct Case
    {
        int32_t kind;
        bool survives;
    };
    for (const Case& c : {Case{8, true}, Case{3, false}})
    {
        EntityClient bearer;
        bearer.maxHealth = 10;
        bearer.health = 0;
        bearer.progressKind = c.kind;
        bearer.progressDuration = 5.0f;
        bearer.update(0.1f);
        EXPECT_EQ(bearer.progressDuration > 0.0f, c.survives) << "kind " << c.kind;
    }
}

// The facing turns at the rate that covers the change in one state interval, the short way
// round: 170 to -170 is 20 degrees.
TEST_F(EntityClientMotionTest, TurnRateCoversTheShortWayInOneInterval)
{
    mirror.facing = 170.0f;
    mirror.setNetworkFacing(-170.0f);
    EXPECT_FLOAT_EQ(mirror.turnRate, 40.0f);
    EXPECT_FLOAT_EQ(mirror.facing, -170.0f);
}
}
