// Where an entity goes and what it sees: teleports to free spots, line of sight, the direction of
// another, the length of its animations, what it answers of its stats, and the small questions
// the server asks before sending it.
#include "core/VectorMath.h"
#include "server/covenants/Covenant.h"
#include "tests/core/CapturedLog.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::EntityFixture;
using testing_support::FixtureModels;

// An entity whose stats the test sets (attack and skill speeds in milliseconds).
class TimedEntity : public Entity
{
public:
    TimedEntity() { model.adopt(FixtureModels::ModelIndex); }
    ~TimedEntity() override { model.detach(); }
    int32_t getStat(int32_t stat) const override
    {
        if (stat == CharacterStat::AttackSpeed)
            return attackSpeed;
        return stat == CharacterStat::SkillSpeed ? skillSpeed : 0;
    }
    int32_t attackSpeed = 0;
    int32_t skillSpeed = 0;
};

class EntityPlacementTest : public EntityFixture
{
protected:
    EntityPlacementTest()
    {
        define("ObjectRock\n{\n\tType Object\n\tDontRespawn 1\n}\nObjectPebble\n{\n\tType Object\n}\n");
        settings.levelTileWidth = 32; // 32 tiles of 2 units over a grid of 1: rings up to 64
    }
};
}

// On a built level a teleport takes the first free cell of the rings around the target; the
// wall of level 0 (x 30 to 32) blocks cells, so a warp into it lands on ring 1's first cell, one
// tile to the west and one row to the north. A level without a map takes the target as it is.
TEST_F(EntityPlacementTest, WarpsTakeTheFirstFreeCellAroundTheTarget)
{
    Entity* ship = place(nullptr, 0, 10.0f, 10.0f);
    ship->warp(at(0, 31.0f, 10.0f), 1);
    EXPECT_EQ(ship->position.zone, 0);
    EXPECT_EQ(ship->position.x, 29.0f);
    EXPECT_EQ(ship->position.y, 12.0f);
    EXPECT_EQ(ship->destination.zone, 0);

    ship->warp(at(0, 20.0f, 20.0f), 1);
    EXPECT_EQ(ship->position.x, 20.0f) << "a free target is taken as it is";

    ship->warpNear(at(3, 31.0f, 10.0f));
    EXPECT_EQ(ship->position.zone, 3);
    EXPECT_EQ(ship->position.x, 31.0f) << "level 3 has no map: exactly there";
    EXPECT_EQ(ship->position.y, 10.0f);

    ship->warpNear(at(0, 31.0f, 10.0f));
    EXPECT_EQ(ship->position.x, 29.0f);
    EXPECT_EQ(ship->position.y, 12.0f);
}

// Touching entities see each other through a wall; farther apart, the wall blocks unless the
// settings let everyone on a level see everything on it.
TEST_F(EntityPlacementTest, LineOfSightThroughWallsOnlyWhenTouching)
{
    Entity* west = place(nullptr, 0, 29.0f, 10.0f);
    Entity* east = place(nullptr, 0, 32.5f, 10.0f);
    west->radius = 1.0f;
    east->radius = 1.0f;
    Entity* farEast = place(nullptr, 0, 40.0f, 10.0f);
    EXPECT_TRUE(Entity::hasLineOfSight(west, east)) << "3.5 apart less both radii is 1.5, below 2 grid cells";
    EXPECT_FALSE(Entity::hasLineOfSight(west, farEast));
    EXPECT_TRUE(Entity::hasLineOfSight(west, west));
    EXPECT_FALSE(Entity::hasLineOfSight(nullptr, west));
    settings.canAlwaysSeeInSameLevel = true;
    EXPECT_TRUE(Entity::hasLineOfSight(west, farEast));
}

TEST_F(EntityPlacementTest, DirectionsAreTakenFromTheFacing)
{
    Entity* ship = place(nullptr, 0, 10.0f, 10.0f);
    Entity* north = place(nullptr, 0, 10.0f, 20.0f);
    Entity* east = place(nullptr, 0, 20.0f, 10.0f);
    EXPECT_EQ(ship->getRelativeDirection(*north), static_cast<int32_t>(CompassDirection::North));
    EXPECT_EQ(ship->getRelativeDirection(*east), static_cast<int32_t>(CompassDirection::East));
    ship->facing = 90.0f; // facing north, the one to the east is on its right
    EXPECT_EQ(ship->getRelativeDirection(*north), static_cast<int32_t>(CompassDirection::East));
    EXPECT_EQ(ship->getRelativeDirection(*east), static_cast<int32_t>(CompassDirection::South));
}

// Frames over frames per second; attacks and skills last the user's attack or skill time.
TEST_F(EntityPlacementTest, AnimationsLastTheirFramesOrTheUsersTime)
{
    TimedEntity ship;
    ship.attackSpeed = 750;
    ship.skillSpeed = 0;
    EXPECT_FLOAT_EQ(ship.getAnimationDuration("idle"), 1.0f);
    EXPECT_FLOAT_EQ(ship.getAnimationDuration("attack"), 0.75f);
    EXPECT_FLOAT_EQ(ship.getAnimationDuration("cast"), 0.0f) << "no skill time, no rate";
    EXPECT_FLOAT_EQ(ship.getAnimationDuration("dance"), 0.0f);
    Entity modelless;
    EXPECT_FLOAT_EQ(modelless.getAnimationDuration("idle"), 0.0f);
}

// An object has no stats, except a covenant's life stone, which answers the covenant's defence,
// armour and resistances.
TEST_F(EntityPlacementTest, ALifeStoneAnswersItsCovenantsValues)
{
    Entity* stone = place(nullptr, 0, 10.0f, 10.0f);
    auto* covenant = new Covenant();
    covenant->lifestoneDefense = 12;
    covenant->lifestoneArmor = 30;
    covenant->lifestoneResistances = {1, 2, 3, 4, 5, 6};
    game->addCovenant(covenant);
    stone->covenantIndex = covenant->covenantIndex;
    EXPECT_EQ(stone->getStat(CharacterStat::Armor), 0) << "not its life stone yet";
    covenant->lifestone.assign(stone);
    EXPECT_EQ(stone->getStat(CharacterStat::Defense), 12);
    EXPECT_EQ(stone->getStat(CharacterStat::Armor), 30);
    EXPECT_EQ(stone->getStat(CharacterStat::ResistancePhysical), 1);
    EXPECT_EQ(stone->getStat(CharacterStat::ResistanceMagic), 6);
    EXPECT_EQ(stone->getStat(CharacterStat::Level), 0);
    EXPECT_EQ(stone->getLevel(), 0);
    EXPECT_EQ(stone->getCovenant(), covenant);
    stone->covenantIndex = 40;
    EXPECT_EQ(stone->getCovenant(), nullptr);
    EXPECT_EQ(stone->getStat(CharacterStat::Armor), 0);
}

// Always-sent entities go to viewers on their level (everywhere unless the galaxy keeps them to
// their level); those always sent on their level only there.
TEST_F(EntityPlacementTest, RelevanceOutsideTheView)
{
    class KeptWorld : public testing_support::SmallWorld
    {
    public:
        bool limitsAlwaysSentToLevel() const override { return true; }
    } kept;
    class LevelBeacon : public Entity
    {
    public:
        bool isAlwaysSentOnLevel() const override { return true; }
    };
    Entity* viewer = place(nullptr, 0, 10.0f, 10.0f);
    Entity* here = place(nullptr, 0, 20.0f, 10.0f);
    Entity* away = place(nullptr, 2, 20.0f, 10.0f);
    LevelBeacon* beacon = place<LevelBeacon>(nullptr, 2, 5.0f, 5.0f);
    EXPECT_FALSE(here->isRelevantTo(nullptr, viewer));
    here->alwaysRelevant = true;
    away->alwaysRelevant = true;
    EXPECT_TRUE(here->isRelevantTo(nullptr, viewer));
    EXPECT_TRUE(away->isRelevantTo(nullptr, viewer));
    EXPECT_FALSE(beacon->isRelevantTo(nullptr, viewer));
    g_worldServices = &kept;
    EXPECT_TRUE(here->isRelevantTo(nullptr, viewer));
    EXPECT_FALSE(away->isRelevantTo(nullptr, viewer));
    viewer->setPosition(at(2, 1.0f, 1.0f));
    EXPECT_TRUE(beacon->isRelevantTo(nullptr, viewer));
    g_worldServices = &world;
}

TEST_F(EntityPlacementTest, SmallQuestionsOfTheServer)
{
    Entity* rock = place("ObjectRock", 0, 10.0f, 10.0f);
    Entity* pebble = place("ObjectPebble", 0, 11.0f, 10.0f);
    EXPECT_FALSE(rock->canRespawn());
    EXPECT_TRUE(pebble->canRespawn());
    Entity blank;
    EXPECT_TRUE(blank.canRespawn());

    // Creations chain to their root.
    Entity::setCreator(rock, pebble);
    Entity::setCreator(pebble, &blank);
    EXPECT_EQ(blank.creator.get(), rock);

    EXPECT_FLOAT_EQ(rock->getHealthFraction(), 1.0f) << "no health";
    rock->maxHealth = 40;
    rock->health = 10;
    EXPECT_FLOAT_EQ(rock->getHealthFraction(), 0.25f);

    EXPECT_TRUE(rock->canBeHurt());
    rock->flags = EntityFlags::TakeNoDamage;
    EXPECT_TRUE(rock->canBeHurt());
    rock->maxHealth = 1;
    EXPECT_FALSE(rock->canBeHurt());

    EXPECT_FALSE(rock->isReadyToSend()) << "no model loaded";
    rock->alwaysReadyToSend = true;
    EXPECT_TRUE(rock->isReadyToSend());

    WorldPosition home = at(4, 1.0f, 1.0f);
    home.wraps = false;
    rock->getHomePosition(home);
    EXPECT_EQ(home.zone, -1);
    EXPECT_TRUE(home.wraps);

    // An update counts the registered timers down and clears the bits of the last tick.
    RandomTimer timer;
    timer.active = true;
    timer.remaining = 0.25f;
    rock->timers.push_back(&timer);
    rock->statusEffectFlags = 0x30;
    rock->update(0.1f);
    EXPECT_FLOAT_EQ(timer.remaining, 0.15f);
    EXPECT_EQ(rock->statusEffectFlags, 0u);
    rock->timers.clear();

    CapturedLog log;
    rock->printDebugInfo();
    EXPECT_EQ(log.text(), "Position 0 10.000000 10.000000\nHealth 10/1\n") << "no animation plays";
    log.clear();
    TimedEntity* ship = place<TimedEntity>(nullptr, 1, 2.5f, 4.0f);
    ASSERT_TRUE(ship->playAnimation("attack", 9, 0, true));
    ship->printDebugInfo();
    EXPECT_EQ(log.text(), "Position 1 2.500000 4.000000\nHealth 0/0\nAnim name: attack\n");
}
