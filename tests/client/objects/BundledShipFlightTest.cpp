// A new captain's ship flies under the bundled game settings the way the README tells a player:
// W thrusts, A and D steer, and a click in space, however far, is flown to. The ship is the one a
// new captain starts with (the first hull, the base thrust, its class's base speed), moved by the
// client's own steering frame by frame while the keys are held in the input system.
#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/DatabaseEntry.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "net/ClientSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float FrameSeconds = 0.05f;

// The program starts once for the cases (its start-up takes most of their time).
class BundledShipFlightTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        app = new testing_support::AppHarness;
        started = app->start();
    }
    static void TearDownTestSuite()
    {
        if (started)
            app->quit();
        delete app;
        app = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(started);
        ASSERT_NE(g_gameSettings, nullptr);
        ASSERT_NE(g_inputSystem, nullptr);
        ASSERT_NE(g_virtualKeySystem, nullptr);
        ASSERT_NE(g_clientSystem, nullptr);
        const Hull* firstHull = g_gameSettings->getHull(0);
        ASSERT_NE(firstHull, nullptr);
        ship.stats.set(CharacterStat::Thrust, g_gameSettings->baseThrust);
        ship.stats.set(CharacterStat::Weight, firstHull->getWeight());
        ship.position = {0, 62.0f, 60.0f, true};
        ship.destination = ship.position;
        g_clientSystem->localPlayer = &ship;
        // The opening screen's game goes on behind; its ships turn at once, a captain's do not.
        if (g_gameClient)
        {
            demonstration = g_gameClient->backgroundGame;
            g_gameClient->backgroundGame = false;
        }
    }
    void TearDown() override
    {
        if (g_clientSystem)
            g_clientSystem->localPlayer = nullptr;
        if (g_gameClient)
            g_gameClient->backgroundGame = demonstration;
    }

    void fly(const char* heldAction, float seconds)
    {
        const int key = boundKey(heldAction);
        if (key >= 0)
        {
            g_inputSystem->onKeyDown(key);
            ship.handleThrusterKey(key, false);
        }
        for (float t = 0.0f; t < seconds; t += FrameSeconds)
            ship.move(FrameSeconds);
        if (key >= 0)
            g_inputSystem->onKeyUp(key);
    }
    static int boundKey(const char* action)
    {
        if (!action)
            return -1;
        const int code = g_virtualKeySystem->findAction(action, true);
        return code == -1 ? -1 : g_virtualKeySystem->getBoundKey(code);
    }
    float travelled(const WorldPosition& from) const
    {
        return std::hypot(ship.position.x - from.x, ship.position.y - from.y);
    }

    static inline testing_support::AppHarness* app = nullptr;
    static inline bool started = false;
    PlayerClient ship;
    bool demonstration = false;
};
}

// Each captain's class: W held for three seconds carries the ship well away from its start along
// its heading (a path-walking ship ignores the thruster, and one too heavy for its thrust crawls).
TEST_F(BundledShipFlightTest, TheThrusterKeyCarriesEveryCaptainsShipOffItsStart)
{
    ASSERT_GE(boundKey("VirtualThrusterOn"), 0) << "W is bound to the thruster";
    int classes = 0;
    for (const auto& characterClass : g_gameSettings->characterClasses().records())
    {
        const DatabaseEntry& entry = *characterClass->getEntry();
        if (entry.getInt("PlayerClass") == 0)
            continue;
        ++classes;
        ship.stats.set(CharacterStat::Movement, entry.getInt("BaseSpeed"));
        ship.teleport({0, 62.0f, 60.0f, true});
        ship.facing = -45.0f;
        const WorldPosition start = ship.position;
        fly("VirtualThrusterOn", 3.0f);
        EXPECT_GT(travelled(start), 15.0f) << entry.name();
        EXPECT_NEAR(ship.facing, -45.0f, 0.1f) << entry.name();
        // It coasts to a stop once the key is let go.
        fly(nullptr, 3.0f);
        EXPECT_FLOAT_EQ(ship.speed, 0.0f) << entry.name();
    }
    EXPECT_GE(classes, 6);
}

// A held for a second turns the ship by a good part of a quarter turn; W then flies the new way.
TEST_F(BundledShipFlightTest, SteeringKeysTurnTheShipBeforeItThrusts)
{
    ship.stats.set(CharacterStat::Movement, 90);
    ship.facing = -45.0f;
    fly("VirtualThrusterLeft", 1.0f);
    EXPECT_GT(ship.facing, -45.0f + 60.0f);
    const float heading = ship.facing;
    const WorldPosition start = ship.position;
    fly("VirtualThrusterOn", 2.0f);
    const float flown = std::atan2(ship.position.y - start.y, ship.position.x - start.x) * 180.0f / 3.14159265f;
    EXPECT_NEAR(flown, heading, 2.0f);
    EXPECT_GT(travelled(start), 8.0f);
}

// A click more than a hundred units off, beyond any path window, is flown to: the order ends on arrival and
// the ship coasts to a stop just past the point.
TEST_F(BundledShipFlightTest, AFarClickIsFlownToAndTheShipStopsThere)
{
    ship.stats.set(CharacterStat::Movement, 90);
    ship.teleport({0, 20.0f, 10.0f, true});
    const WorldPosition goal{0, 100.0f, 110.0f, true};
    ASSERT_TRUE(ship.setMoveDestination(goal));
    fly(nullptr, 20.0f);
    EXPECT_LT(std::hypot(ship.position.x - goal.x, ship.position.y - goal.y), 6.0f)
        << ship.position.x << ", " << ship.position.y;
    EXPECT_FALSE(ship.isMoving);
    EXPECT_FLOAT_EQ(ship.speed, 0.0f);

    // A point just behind the ship at full speed: it turns round and gets there.
    const WorldPosition behind{0, ship.position.x - 3.0f, ship.position.y - 3.0f, true};
    ship.speed = 10.0f;
    ship.facing = 45.0f;
    ASSERT_TRUE(ship.setMoveDestination(behind));
    fly(nullptr, 10.0f);
    EXPECT_LT(std::hypot(ship.position.x - behind.x, ship.position.y - behind.y), 6.0f);
    EXPECT_FALSE(ship.isMoving);
}
