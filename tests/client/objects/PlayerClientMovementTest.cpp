// The local ship flies itself: a new player stands at the start facing -45 degrees with nothing
// selected; in thruster mode it turns at most its turn rate per (capped) step, the thruster keys
// steer it, staying still, death and crafting stop it; in path mode it walks the path finder's
// steps and stops where a step is blocked.
#include "core/VectorMath.h"
#include "core/VirtualKeySystem.h"
#include "core/input/InputSystem.h"
#include "core/Tokenizer.h"
#include "tests/client/objects/PlayerClientFixture.h"
#include "ui/framework/UIServices.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>

namespace
{
using player_client_testing::PlayerClientFixture;

// Pad buttons the test holds stand for the keys bound to them.
class HeldInput : public InputSystem
{
public:
    bool isJoystickButtonDown(int button, bool) override { return held.count(button) != 0; }
    std::set<int> held;
};

// A path finder that answers with the steps the test gives, from wherever it is asked.
class ScriptedPathFinder : public PathFinder
{
public:
    ScriptedPathFinder() : PathFinder(8) {}
    bool findPath(const EntityBase*, const WorldPosition&, const WorldPosition&, const EntityBase*, uint32_t mask,
                  PathBuffer* out, WorldPosition* closest) override
    {
        ++searches;
        masks.insert(mask);
        if (closest)
            closest->zone = -1;
        if (steps.empty() || !out)
            return false;
        (*out)[0] = static_cast<int32_t>(steps.size());
        (*out)[1] = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            (*out)[2 + i] = steps[i];
        return true;
    }
    std::vector<int32_t> steps;
    std::set<uint32_t> masks;
    int32_t searches = 0;
};

class PlayerClientMovementTest : public PlayerClientFixture
{
protected:
    PlayerClientMovementTest() : savedInput(g_inputSystem), savedKeys(g_virtualKeySystem), savedFinder(g_pathFinder)
    {
        g_inputSystem = &input;
        g_virtualKeySystem = &keys;
        g_pathFinder = &finder;
        bind("VirtualThrusterLeft", 5);
        bind("VirtualThrusterRight", 6);
        settings.usePathfinding = false;
        settings.thrustMaxSpeedMult = 1.0f;
        settings.maxSpeedAccelMult = 1.0f;
        settings.maxSpeedDecelMult = 1.0f;
        settings.maxSpeedTurnMult = 100.0f; // 100 x the top speed of 10, capped at 120
        settings.maxTurnSpeed = 120.0f;
        settings.maxSpeed = 12.0f;
        local.stats.set(CharacterStat::Movement, 10);
        local.position = {0, 10.0f, 10.0f, true};
        local.destination = local.position;
        local.facing = 0.0f;
        gameClient.entities.resize(8);
    }
    ~PlayerClientMovementTest() override
    {
        gameClient.entities.clear();
        g_pathFinder = savedFinder;
        g_virtualKeySystem = savedKeys;
        g_inputSystem = savedInput;
    }

    void bind(const std::string& action, int padButton)
    {
        const std::string text = action + " \"\" " + std::to_string(padButton) + "\n";
        Tokenizer line(text); // reads the text in place
        keys.parseLine(line);
    }
    EntityClient* mirrorAt(int32_t number, float x, float y, int32_t zone = 0)
    {
        gameClient.entities[static_cast<size_t>(number)] = std::make_unique<EntityClient>();
        EntityClient* made = gameClient.entities[static_cast<size_t>(number)].get();
        made->entityNumber = number;
        made->position = {zone, x, y, true};
        made->destination = made->position;
        return made;
    }

    InputSystem* savedInput;
    VirtualKeySystem* savedKeys;
    PathFinder* savedFinder;
    HeldInput input;
    VirtualKeySystem keys;
    ScriptedPathFinder finder;
};

TEST_F(PlayerClientMovementTest, NewPlayerStandsAtTheStartWithNothingSelected)
{
    PlayerClient fresh;
    EXPECT_EQ(fresh.actionCode, 0);
    EXPECT_FLOAT_EQ(fresh.facing, -45.0f);
    EXPECT_TRUE(fresh.reachedWaypoint);
    EXPECT_FALSE(fresh.isMoving);
    for (int32_t slot = 0; slot < PlayerClient::QuestSlotCount; ++slot)
        EXPECT_EQ(fresh.getQuestIndexInSlot(slot), -1);
    EXPECT_EQ(fresh.getTarget(), nullptr);
    EXPECT_EQ(fresh.serverTargetEntity, -1);
    EXPECT_EQ(fresh.tradePartner, -1);
    EXPECT_EQ(fresh.pendingSkill, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(fresh.storedPositions[0].zone, -1);
}

// Health follows the table's mirror once the number names one, and the character's own value
// when the entry is gone.
TEST_F(PlayerClientMovementTest, HealthFollowsTheMirrorWhileItExists)
{
    local.health = 70;
    local.maxHealth = 90;
    EntityClient* mirror = mirrorAt(5, 10.0f, 10.0f);
    mirror->maxHealth = 80;
    mirror->health = 40;
    local.setEntityNumber(5);
    EXPECT_EQ(local.getHealth(), 40);
    EXPECT_EQ(local.getMaxHealth(), 80);
    gameClient.entities[5].reset();
    EXPECT_EQ(local.getHealth(), 70);
    EXPECT_EQ(local.getMaxHealth(), 90);
    EXPECT_FALSE(local.entityMirror) << "the safe pointer let go of the deleted mirror";
}

// Thruster mode at a turn rate of 120 a second: a ship heading 0 ordered north turns 30 per
// quarter-second step, reaches 90 after three steps, and then heads for the point from where the
// turn carried it (a little east of its start) without swinging past it; a one-second stall turns
// it no farther than a quarter second would.
TEST_F(PlayerClientMovementTest, ThrusterTurnIsLimitedAndNeverOvershoots)
{
    const WorldPosition point{0, 10.0f, 60.0f, true};
    ASSERT_TRUE(local.setMoveDestination(point));
    for (float yaw : {30.0f, 60.0f, 90.0f})
    {
        local.move(0.25f);
        EXPECT_NEAR(local.facing, yaw, 1e-4f);
    }
    for (int step = 0; step < 2; ++step)
    {
        local.move(0.25f);
        const float bearing = radiansToDegrees(std::atan2(point.y - local.position.y, point.x - local.position.x));
        EXPECT_GT(local.position.x, 10.0f);
        EXPECT_GT(local.facing, 90.0f);
        EXPECT_LE(local.facing, bearing + 0.1f);
    }

    local.facing = 0.0f;
    local.setMoveDestination({0, 10.0f, 60.0f, true});
    local.move(1.0f);
    EXPECT_NEAR(local.facing, 30.0f, 1e-4f) << "the step is capped at 0.25 s";
}

// The thruster keys turn the ship by the turn rate; both held cancel out, and manual steering
// ends a point-and-click order.
TEST_F(PlayerClientMovementTest, ThrusterKeysSteerAndBothCancel)
{
    struct Case
    {
        const char* name;
        std::set<int> held;
        float yaw;
    };
    const Case cases[] = {{"left", {5}, 30.0f}, {"right", {6}, -30.0f}, {"both", {5, 6}, 0.0f}};
    for (const Case& c : cases)
    {
        local.facing = 0.0f;
        local.setMoveDestination({0, 60.0f, 60.0f, true});
        input.held = c.held;
        local.move(0.25f);
        EXPECT_NEAR(local.facing, c.yaw, 1e-4f) << c.name;
        EXPECT_FALSE(local.isMoving) << c.name << ": manual steering ends the order";
    }
}

// What stops a move order: staying still refuses it and drops the action, a dead mirror ends it.
TEST_F(PlayerClientMovementTest, StayingStillAndDeathStopTheShip)
{
    vars.setInt("ui_useStayStillToggle", 1);
    local.stayStillToggle = true;
    local.actionCode = 4;
    EXPECT_FALSE(local.setMoveDestination({0, 10.0f, 60.0f, true}));
    local.move(0.25f);
    EXPECT_EQ(local.actionCode, 0);
    EXPECT_FALSE(local.isMoving);

    local.stayStillToggle = false;
    ASSERT_TRUE(local.setMoveDestination({0, 10.0f, 60.0f, true}));
    EntityClient* mirror = mirrorAt(3, 10.0f, 10.0f);
    mirror->maxHealth = 10;
    mirror->health = 0;
    local.setEntityNumber(3);
    EXPECT_FALSE(local.move(0.25f));
    EXPECT_FALSE(local.isMoving);
    EXPECT_FLOAT_EQ(local.position.y, 10.0f);
}

// The stay-still keys hold the ship only while nothing types: a Shift held for a capital letter in
// the console or a text field neither refuses a move order nor ends the action, nor flips the
// toggle.
TEST_F(PlayerClientMovementTest, StayStillKeysCountOnlyWhileNothingTypes)
{
    struct TypingUi : UIServices
    {
        bool wantsKeyboard() override { return typing; }
        bool typing = false;
    } ui;
    UIServices* savedUi = g_uiServices;
    g_uiServices = &ui;
    bind("VirtualStayStill1", 7);
    EntityClient* mirror = mirrorAt(3, 10.0f, 10.0f);
    mirror->maxHealth = 10;
    mirror->health = 10;
    local.setEntityNumber(3);

    struct Case
    {
        const char* name;
        bool typing;
        bool stays;
    };
    for (const Case c : {Case{"flying", false, true}, Case{"typing", true, false}})
    {
        ui.typing = c.typing;
        vars.setInt("ui_useStayStillToggle", 0);
        input.held = {};
        local.stayStillToggle = false;
        local.actionCode = 4;
        ASSERT_TRUE(local.setMoveDestination({0, 10.0f, 60.0f, true})) << c.name;
        input.held = {7};
        EXPECT_EQ(local.isStayingStill(), c.stays) << c.name;
        EXPECT_EQ(local.setMoveDestination({0, 10.0f, 70.0f, true}), !c.stays) << c.name;
        local.move(0.25f);
        EXPECT_EQ(local.actionCode, c.stays ? 0 : 4) << c.name;
        local.update(0.05f);
        EXPECT_EQ(local.isMoving, !c.stays) << c.name << ": the step drops the order";

        vars.setInt("ui_useStayStillToggle", 1);
        local.update(0.05f);
        EXPECT_EQ(local.stayStillToggle, c.stays) << c.name << ": a press flips the toggle";
    }
    g_uiServices = savedUi;
}

// Path mode walks the finder's steps (2-unit grid, east then north twice) at the move speed and
// ends on the last one; a step onto a solid mirror is not taken.
TEST_F(PlayerClientMovementTest, PathModeWalksTheStepsAndStopsAtABlockedOne)
{
    const LevelGridConstants savedGrid = levelGridConstants;
    setLevelGridConstants(2.0f, 0.0f);
    settings.usePathfinding = true;
    finder.steps = {static_cast<int32_t>(CompassDirection::East), static_cast<int32_t>(CompassDirection::North),
                    static_cast<int32_t>(CompassDirection::North)};
    ASSERT_TRUE(local.setMoveDestination({0, 12.0f, 14.0f, true}));
    for (int i = 0; i < 10; ++i)
        local.move(0.25f);
    EXPECT_FLOAT_EQ(local.position.x, 12.0f);
    EXPECT_FLOAT_EQ(local.position.y, 14.0f);
    EXPECT_FALSE(local.isMoving);
    EXPECT_EQ(finder.masks, (std::set<uint32_t>{21u}));

    local.position = {0, 10.0f, 10.0f, true};
    local.destination = local.position;
    EntityClient* rock = mirrorAt(2, 12.0f, 12.0f);
    rock->radius = 0.5f;
    ASSERT_TRUE(local.setMoveDestination({0, 12.0f, 14.0f, true}));
    for (int i = 0; i < 10; ++i)
        local.move(0.25f);
    EXPECT_FLOAT_EQ(local.position.x, 12.0f) << "the first step was free";
    EXPECT_FLOAT_EQ(local.position.y, 10.0f) << "the second ends on the rock";
    EXPECT_FALSE(local.isMoving);
    levelGridConstants = savedGrid;
}

// canMoveTo asks the mirrors near the point (level 2, which stands alone); its answer is the rule's over the whole table: a
// solid mirror whose solid type is in the mask and whose destination, less both radii, reaches
// the point blocks it (a large one from afar, a non-solid one or one of another type never), and
// a mirror that is deleted stops blocking.
TEST_F(PlayerClientMovementTest, CanMoveToAnswersTheRuleOverTheTable)
{
    struct Placed
    {
        float x, y, radius;
        int32_t solidType;
        bool solid;
    };
    const Placed placed[] = {{20.0f, 20.0f, 1.0f, 0, true},
                             {34.0f, 34.0f, 12.0f, 2, true},
                             {40.0f, 20.0f, 1.0f, 1, true},
                             {20.0f, 40.0f, 2.0f, 0, false}};
    for (size_t i = 0; i < std::size(placed); ++i)
    {
        EntityClient* made = mirrorAt(static_cast<int32_t>(i + 1), placed[i].x, placed[i].y, 2);
        made->radius = placed[i].radius;
        made->solidType = placed[i].solidType;
        made->solid = placed[i].solid;
    }
    local.radius = 1.0f;
    const auto expected = [&](float x, float y, bool withFirst) {
        for (size_t i = 0; i < std::size(placed); ++i)
        {
            const Placed& p = placed[i];
            const bool inMask = p.solidType == 0 || p.solidType == 2 || p.solidType == 4;
            const float gap = std::hypot(p.x - x, p.y - y) - p.radius - 1.0f;
            if ((i != 0 || withFirst) && p.solid && inMask && gap <= 0.0f)
                return false;
        }
        return true;
    };
    int32_t blocked = 0;
    for (float y = 1.0f; y < 63.0f; y += 1.5f)
        for (float x = 1.0f; x < 63.0f; x += 1.5f)
        {
            const bool free = local.canMoveTo({2, x, y, true}, 21);
            blocked += free ? 0 : 1;
            ASSERT_EQ(free, expected(x, y, true)) << x << ", " << y;
        }
    EXPECT_GT(blocked, 100) << "the large mirror blocks a wide disc";

    gameClient.entities[1].reset();
    EXPECT_TRUE(local.canMoveTo({2, 20.0f, 20.0f, true}, 21)) << "the deleted mirror no longer blocks";
    EXPECT_EQ(local.canMoveTo({2, 34.0f, 30.0f, true}, 21), expected(34.0f, 30.0f, false));
}
}
