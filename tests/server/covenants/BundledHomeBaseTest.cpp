// The bundled home base around a new captain's start: in the charted sector, with the player's
// covenant, its home base and pedestals and the town's stashes where the bundled content puts
// them, a ship of every captain's class finds a way out from where it starts in every direction.
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "tests/support/AppHarness.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The solid types a captain's ship collides with: Normal, Transparent and Web.
constexpr uint32_t playerSolidMask = 21;

// What keeps the mover from a cell: the solid things within reach of it (their radius, the
// mover's and the path finder's margin of 0.5), for the message of a failed search.
// The captain's ship as its client plans: every solid thing of the Game's table whose solid type
// the mask holds, within the search's box around the ship, is an obstacle.
class ShipPlanner : public EntityBase
{
public:
    void collectEntitiesAlong(std::vector<EntityBase*>& out, const Vector2& halfExtents,
                              uint32_t solidMask) const override
    {
        for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        {
            Entity* other = g_game->getEntity(number);
            if (other && other != ship && other->solid && other->solidType >= 0 && other->solidType < 32 &&
                (solidMask & (1u << other->solidType)) && WorldPosition::isWithinRect(position, halfExtents, other->position))
                out.push_back(other);
        }
    }
    const Entity* ship = nullptr;
};

std::string blockersOf(const PathWindow& window, int32_t x, int32_t y, float moverRadius)
{
    std::ostringstream out;
    const WorldPosition p = window.cellPosition(x, y);
    out << "cell (" << x << ", " << y << ") at " << p.x << " " << p.y << " state "
        << static_cast<int>(window.getCellState(x, y)) << ":";
    for (const EntityBase* blocker : window.getBlockers())
    {
        const float gap = WorldPosition::difference(p, blocker->destination).length();
        if (gap <= blocker->radius + moverRadius + 0.5f + 1.0f)
            out << " " << blocker->modelName << " at "
                << blocker->destination.x << " " << blocker->destination.y << " radius " << blocker->radius;
    }
    if (g_world && g_world->isSolidAt(p))
        out << " solid ground";
    return out.str();
}
}

TEST(BundledHomeBaseTest, AShipOfEveryClassLeavesItsStartInEveryDirection)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    ASSERT_NE(g_pathFinder, nullptr);
    ASSERT_TRUE(app.startSmallWorld("AdventureCharted"));
    app.runFrames(2);
    ASSERT_TRUE(g_game->isWorldCreated());

    // The captain joins as the server joins one: its covenant and home base first, then the ship
    // at the start position (the nearest free spot to it).
    auto* player = new Player();
    ASSERT_GE(g_game->addEntity(player, -1, true), 0);
    auto* covenant = new PlayerCovenant();
    g_game->addCovenant(covenant);
    covenant->setDefinitionByName("RacePlayer");
    covenant->createHomeBase();
    player->setCovenant(covenant);
    g_world->addWatcher(player->entityNumber, player->getLevel(), true, true);
    player->warp(g_game->getStartPosition(), 1);
    app.runFrames(2);
    ASSERT_TRUE(g_world->isLevelLoaded(player->position.zone));
    const WorldPosition start = player->position;
    ShipPlanner planner;
    planner.ship = player;
    planner.position = start;
    planner.destination = start;

    for (const char* className : {"ClassVanguard", "ClassCorsair", "ClassMystic"})
    {
        const DatabaseEntry* entry = g_database->findEntry(className);
        ASSERT_NE(entry, nullptr) << className;
        planner.radius = entry->getFloat("Radius", 0.0f);
        for (int32_t way = 0; way < 8; ++way)
        {
            SCOPED_TRACE(std::string(className) + " toward " + std::to_string(way * 45) + " degrees");
            const float angle = static_cast<float>(way) * 0.7853982f;
            WorldPosition goal = start;
            goal.x += 10.0f * std::cos(angle);
            goal.y += 10.0f * std::sin(angle);
            PathBuffer path{};
            WorldPosition closest{-1, 0.0f, 0.0f, true};
            const bool found =
                g_pathFinder->findPath(&planner, start, goal, nullptr, playerSolidMask, &path, &closest);
            const float reached = found ? 10.0f : WorldPosition::difference(start, closest).length();
            if (reached >= 6.0f)
                continue;
            std::string around;
            for (int32_t d = 0; d < 8; ++d)
            {
                static constexpr int32_t steps[8][2] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
                around += "\n  " + blockersOf(g_pathFinder->getWindow(), pathWindowCentre + steps[d][0],
                                             pathWindowCentre + steps[d][1], planner.radius);
            }
            ADD_FAILURE() << "the ship at " << start.x << " " << start.y << " (radius " << planner.radius
                          << ") got no farther than " << reached << " units; around its start:" << around;
        }
    }

    g_game->reset();
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}

// Ships fly (the thruster steering): a new captain of every class, with the base thrust and its
// starting hull's weight, reaches the speed cap's share its class gives it, comes up to speed
// within two seconds and stops within two, and the sector's ships are steered by thrust rather
// than walked along the grid.
TEST(BundledHomeBaseTest, ANewCaptainsShipFliesAtItsClassShareOfTheSpeedCap)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const GameSettings& settings = *g_gameSettings;
    EXPECT_FALSE(settings.usePathfinding);
    const DatabaseEntry* system = g_database->findEntry("GameSystem");
    ASSERT_NE(system, nullptr);
    const int32_t thrust = system->getInt("BaseThrust");
    for (const char* className : {"ClassVanguard", "ClassCorsair", "ClassMystic"})
    {
        SCOPED_TRACE(className);
        const DatabaseEntry* entry = g_database->findEntry(className);
        ASSERT_NE(entry, nullptr);
        const DatabaseEntry* hull = g_database->findEntry(entry->getString("StartingHull"));
        ASSERT_NE(hull, nullptr);
        const float classSpeed = entry->getFloat("BaseSpeed", 0.0f);
        const float flown = settings.speedFromThrust(thrust, hull->getInt("Weight"), classSpeed, 100.0f, true);
        EXPECT_NEAR(flown, settings.maxSpeed * classSpeed / 100.0f, 0.01f);
        const float top = static_cast<float>(thrust) / static_cast<float>(hull->getInt("Weight")) * settings.thrustMaxSpeedMult;
        EXPECT_GE(settings.maxSpeedAccelMult * top * 2.0f, flown);
        EXPECT_GE(settings.maxSpeedDecelMult * top * 2.0f, flown);
    }
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
