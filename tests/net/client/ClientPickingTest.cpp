// Picking and projection on the flat view (the renderer's default camera: 640 x 480, tilt 1,
// zoom 1): the screen centre is the view position, a point 100 units right of the centre is a
// world offset turned by 45 degrees, and the entity under a point is chosen by priority, then by
// the distance to its rectangle's centre.
#include "tests/net/client/ClientFixture.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/PlayerClient.h"

#include <cmath>

using namespace client_testing;

namespace
{
class PickEntity : public EntityClient
{
public:
    bool getPickBounds(float& width, float& length, float& bottom, float& top) const override
    {
        width = size;
        length = size;
        bottom = low;
        top = high;
        return true;
    }
    WorldPosition3D getModelPosition() const override { return {0, x, y, 0.0f, true}; }
    int32_t getInteractionType(bool, bool) const override { return 2; }
    bool isItemEntity() const override { return item; }
    float x = 100.0f;
    float y = 100.0f;
    float size = 20.0f;
    float low = 0.0f;
    float high = 0.0f;
    bool item = false;
};

class TableGame : public GameClient
{
public:
    EntityClient* getEntityClient(int32_t number) const override
    {
        return number >= 0 && number < static_cast<int32_t>(table.size()) ? table[static_cast<size_t>(number)] : nullptr;
    }
    std::vector<EntityClient*> table;
};

class PickingFixture : public ClientFixture
{
protected:
    PickingFixture()
    {
        g_gameClient = &game;
        player.position = {0, 100.0f, 100.0f, true};
        client.localPlayer = &player;
        client.inGame = true;
    }
    ~PickingFixture() override
    {
        client.localPlayer = nullptr;
        g_gameClient = nullptr;
    }
    TableGame game;
    PlayerClient player;
};
}

TEST_F(PickingFixture, FlatViewMapsBothWays)
{
    const Vector2 centre = client.getPickRay(320.0f, 240.0f, false);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    const Vector2 back = client.worldToScreen(client.getViewPosition());
    EXPECT_FLOAT_EQ(back.x, 320.0f);
    EXPECT_FLOAT_EQ(back.y, 240.0f);

    // 100 units along the screen's x axis: length 100 at 45 degrees, 100 / sqrt(2) each way.
    const Vector2 offset = client.getPickRay(420.0f, 240.0f, false);
    EXPECT_NEAR(offset.x, 70.71f, 0.01f);
    EXPECT_NEAR(offset.y, 70.71f, 0.01f);
    const WorldPosition there = client.screenToWorld(420.0f, 240.0f, false);
    EXPECT_NEAR(there.x, 170.71f, 0.01f);
    const Vector2 projected = client.worldToScreen(there);
    EXPECT_NEAR(projected.x, 420.0f, 0.01f);
    EXPECT_NEAR(projected.y, 240.0f, 0.01f);
    // A point 10 units up is drawn 10 units higher on the flat view (tilt 1).
    const Vector2 raised = client.projectPosition({0, there.x, there.y, 10.0f, true});
    EXPECT_NEAR(raised.y, 230.0f, 0.01f);
}

// A monster over an item wins whatever the distances; two items compete by distance; an entity
// without a pick box, or outside its rectangle, is never picked; with no game every pick is none.
TEST_F(PickingFixture, PickByPriorityThenDistance)
{
    PickEntity monster;
    PickEntity item;
    item.item = true;
    item.x = 103.0f;
    item.size = 10.0f;
    game.table = {&monster, &item};
    const Vector2 onItem = client.worldToScreen({0, 103.0f, 100.0f, true});
    EXPECT_EQ(client.pickEntityAt(onItem.x, onItem.y, nullptr, false), &monster);

    PickEntity otherItem;
    otherItem.item = true;
    otherItem.size = 20.0f;
    game.table = {&otherItem, &item};
    EXPECT_EQ(client.pickEntityAt(onItem.x, onItem.y, nullptr, false), &item) << "the nearer centre";
    EXPECT_EQ(client.pickEntityAt(onItem.x, onItem.y, &item, false), &otherItem) << "the excluded one";
    EXPECT_EQ(client.pickEntityAt(600.0f, 40.0f, nullptr, false), nullptr);
    EXPECT_EQ(client.findNearestAttackableAt(0.0f, 480.0f, false), &otherItem) << "no need to lie inside";

    EntityClient boxless;
    game.table = {&boxless};
    EXPECT_EQ(client.pickEntityAt(320.0f, 240.0f, nullptr, false), nullptr);

    client.inGame = false;
    game.table = {&monster};
    EXPECT_EQ(client.pickEntityAt(320.0f, 240.0f, nullptr, false), nullptr);
    EXPECT_EQ(client.findNearestAttackableAt(320.0f, 240.0f, false), nullptr);
    EXPECT_EQ(client.getViewPosition().zone, -1);
}

// A body lying below the plane of the ships (a planet: its box from 60 below the plane to the
// plane) is picked where it is drawn, below its ground point on the flat view, and not above it.
TEST_F(PickingFixture, ABodyBelowThePlaneIsPickedWhereItIsDrawn)
{
    PickEntity planet;
    planet.size = 10.0f;
    planet.low = -60.0f;
    game.table = {&planet};
    const Vector2 ground = client.worldToScreen({0, planet.x, planet.y, true});
    EXPECT_EQ(client.pickEntityAt(ground.x, ground.y + 50.0f, nullptr, false), &planet);
    EXPECT_EQ(client.pickEntityAt(ground.x, ground.y - 20.0f, nullptr, false), nullptr);

    planet.low = 0.0f;
    planet.high = 60.0f;
    EXPECT_EQ(client.pickEntityAt(ground.x, ground.y - 50.0f, nullptr, false), &planet) << "standing on it";
    EXPECT_EQ(client.pickEntityAt(ground.x, ground.y + 20.0f, nullptr, false), nullptr);
}
