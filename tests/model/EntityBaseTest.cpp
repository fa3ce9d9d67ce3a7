/*
 * Exercises the entity base class in separate cases: its default state, life and health, facing,
 * distance and reach, destinations, timers, damage, durability and race-specific places. The
 * helper entity answers the base's virtual questions from public fields, so a test sets a field
 * and then calls the base method that asks. Tables of cases build a new entity for each row
 * wherever state could carry over. Some code under test reads program-wide state: a guard object
 * swaps the settings pointer and puts it back, while the destination test resets the world
 * services and zone geometry itself.
 */
#include "model/EntityBase.h"

#include "core/IntArray.h"
#include "core/RandomTimer.h"
#include "definitions/GameSettings.h"
#include "model/ItemBase.h"
#include "tests/definitions/LoadedDefinitions.h"
#include "world/WorldServices.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <utility>

namespace
{
// An entity whose kind, stats, class and equipment a test chooses.
class TestEntity : public EntityBase
{
public:
    TestEntity() = default;
    // In zone 0 at (x, y).
    TestEntity(float x, float y, float entityRadius)
    {
        position.zone = 0;
        position.x = x;
        position.y = y;
        radius = entityRadius;
    }

    bool isInanimate() const override { return inanimate; }
    bool isPet() const override { return pet; }
    // Borrowed, like the class and the items below: the pointed-to objects belong to the test and
    // must outlive their use through the entity.
    const IntArray* getStats() const override { return stats; }
    const CharacterClass* getCharacterClass() const override { return characterClass; }
    ItemBase* getInventoryItem(int32_t group, int32_t place) const override
    {
        // A lookup with find leaves the map unchanged, and a place never filled reads as null,
        // just like an empty one.
        const auto found = items.find({group, place});
        return found == items.end() ? nullptr : found->second;
    }

    bool inanimate = true;
    bool pet = false;
    const IntArray* stats = nullptr;
    const CharacterClass* characterClass = nullptr;
    std::map<std::pair<int32_t, int32_t>, ItemBase*> items; // by (group, place)
};

// Settings installed as the program's for one test.
class InstalledSettings
{
public:
    // The old pointer is saved in the initialiser, before the body overwrites it. The destructor
    // puts it back even when a fatal assertion leaves the test early.
    InstalledSettings() : previous(g_gameSettings) { g_gameSettings = &settings; }
    ~InstalledSettings() { g_gameSettings = previous; }
    // A copy's destructor would also write the global pointer, possibly while the first object is
    // still meant to be installed.
    InstalledSettings(const InstalledSettings&) = delete;
    InstalledSettings& operator=(const InstalledSettings&) = delete;

    GameSettings settings;

private:
    GameSettings* previous;
};
}

// Uses the plain base rather than the helper, so the answers checked are the base's own virtual
// defaults.
TEST(EntityBaseTest, AFreshEntityIsANeutralObject)
{
    const EntityBase entity;
    EXPECT_EQ(entity.facing, 0.0f);
    EXPECT_EQ(entity.getAlpha(), 1.0f);
    EXPECT_EQ(entity.getScale(), 1.0f);
    EXPECT_EQ(entity.getCovenantIndex(), -1);
    EXPECT_EQ(entity.entityNumber, -1);
    EXPECT_FALSE(entity.model.isSet());
    // With no item to place, the base answers 34, which is also the highest place the durability
    // test below still counts.
    EXPECT_EQ(entity.findEquipSlot(nullptr), 34);
    EXPECT_EQ(entity.getAttackTime(), 1.5f);
    EXPECT_EQ(entity.position.zone, -1);
    EXPECT_TRUE(entity.position.wraps);
    EXPECT_TRUE(entity.solid);
    EXPECT_EQ(entity.attachedTo, -1);
    EXPECT_TRUE(entity.hiddenSurfaces.none());
    EXPECT_TRUE(entity.isInanimate());
    EXPECT_EQ(entity.getStats(), nullptr);
    EXPECT_EQ(entity.getInventoryItem(InventoryGroupIndex::Equipment, 0), nullptr);
    EXPECT_EQ(entity.getDamagePerSecond(), 0.0f);
    EXPECT_EQ(entity.sumEquippedDurability(), 0) << "no inventory";
    EXPECT_FALSE(entity.hasRaceSpecificEquipSlot(InventoryGroupIndex::Equipment, 3)) << "no class";
}

// Dead needs a maximum above zero and health at or below zero. Alive is not simply the opposite:
// the rows without a maximum expect both to be false. A body further requires an entity that is
// neither inanimate nor a pet.
TEST(EntityBaseTest, LifeFollowsTheHealthQuestions)
{
    struct Case
    {
        int32_t maxHealth;
        int32_t health;
        bool inanimate;
        bool pet;
        bool dead;
        bool alive;
        bool deadBody;
    };
    const Case cases[] = {
        {0, 0, false, false, false, false, false},   // no health at all is never dead
        {0, -5, false, false, false, false, false},
        {100, 0, false, false, true, false, true},
        {1, -3, false, false, true, false, true},
        {100, 0, true, false, true, false, false},   // a broken thing leaves no body
        {100, 0, false, true, true, false, false},   // nor does a pet
        {100, 1, false, false, false, true, false},
        {100, 250, false, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxHealth << " " << c.health << " " << c.inanimate << c.pet);
        TestEntity entity;
        entity.maxHealth = c.maxHealth;
        entity.health = c.health;
        // Must be set for each row, because the helper starts out inanimate and would then never
        // leave a body.
        entity.inanimate = c.inanimate;
        entity.pet = c.pet;
        EXPECT_EQ(entity.isDead(), c.dead);
        EXPECT_EQ(entity.isAlive(), c.alive);
        EXPECT_EQ(entity.isDeadBody(), c.deadBody);
    }
}

TEST(EntityBaseTest, HealthIsCappedAtTheMaximum)
{
    struct Case
    {
        int32_t health;
        int32_t maxHealth;
        int32_t amount;
        int32_t expected;
    };
    // The cap limits only what is added, so 120 of 100 is not pulled down. Nothing stops a loss at
    // zero, and the last row saturates at the low end because -10 + INT_MIN does not fit in 32
    // bits.
    const Case cases[] = {
        {90, 100, 50, 100},  {100, 100, 50, 100}, {120, 100, 5, 120}, // at or above: unchanged
        {50, 100, -20, 30},  {99, 100, INT_MAX, 100},                 // no wrap-around
        {-10, 100, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases)
    {
        EntityBase entity;
        entity.health = c.health;
        entity.maxHealth = c.maxHealth;
        entity.addHealthCapped(c.amount);
        EXPECT_EQ(entity.health, c.expected) << c.health << " + " << c.amount;
    }
}

TEST(EntityBaseTest, FacingStaysInsideTheHalfOpenRange)
{
    struct Case
    {
        float dx;
        float dy;
        bool away;
        float expected;
    };
    // Angles are in degrees, with positive y at 90. Facing away is half a turn from facing
    // towards: (10, -10) lies at -45, so away gives 135, and (-10, 0) lies at 180, so away has to
    // come round to 0.
    const Case cases[] = {
        {10, 0, false, 0},      {0, 10, false, 90},   {-10, 0, false, 180}, {0, -10, false, -90},
        {10, 0, true, 180},     {-10, 0, true, 0},    {-10, 10, false, 135}, {-10, -10, false, -135},
        {10, -10, true, 135},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy << " away " << c.away);
        TestEntity entity(100, 100, 0);
        // No row expects 33, so a call that left the facing untouched would fail.
        entity.facing = 33.0f;
        WorldPosition target = entity.position;
        target.x += c.dx;
        target.y += c.dy;
        entity.faceTowards(target, c.away);
        EXPECT_NEAR(entity.facing, c.expected, 1e-4f);
        // The range is checked without tolerance, since the comparison above would still accept a
        // value slightly over 180.
        EXPECT_GT(entity.facing, -180.0f);
        EXPECT_LE(entity.facing, 180.0f);
    }
    // Due west is exactly 180, never -180.
    TestEntity entity(100, 100, 0);
    WorldPosition west = entity.position;
    west.x -= 10;
    entity.faceTowards(west, false);
    EXPECT_EQ(entity.facing, 180.0f);
    Vector2 vector;
    // The result is written into the caller's vector and that same object is returned, hence the
    // comparison of addresses.
    EXPECT_EQ(&entity.getFacingVector(vector), &vector);
    EXPECT_NEAR(vector.x, -1.0f, 1e-6f);
    EXPECT_NEAR(vector.y, 0.0f, 1e-6f);
}

TEST(EntityBaseTest, FaceEntityNeedsTheInstantTurnSettingAndTwoEntities)
{
    InstalledSettings installed;
    TestEntity turner(0, 0, 0);
    const TestEntity north(0, 50, 0);

    EntityBase::faceEntity(&north, &turner, false);
    EXPECT_EQ(turner.facing, 0.0f) << "the setting is off";

    installed.settings.canEverChangeDirectionInstantly = true;
    // The setting is on from here, so only the check for two distinct, non-null entities can
    // explain a facing that stays 0.
    EntityBase::faceEntity(&turner, &turner, false);
    EntityBase::faceEntity(nullptr, &turner, false);
    EntityBase::faceEntity(&north, nullptr, false);
    EXPECT_EQ(turner.facing, 0.0f);

    // The first argument is the one looked at, the second the one that turns. Towards would be 90,
    // so away is -90.
    EntityBase::faceEntity(&north, &turner, true);
    EXPECT_NEAR(turner.facing, -90.0f, 1e-4f);
}

TEST(EntityBaseTest, DistanceAndReach)
{
    InstalledSettings installed;
    installed.settings.gridSize = 32.0f;
    const TestEntity a(0, 0, 2);
    const TestEntity b(3, 4, 1);
    // A missing entity counts as extremely far away instead of being an error, with or without the
    // radii.
    EXPECT_EQ(EntityBase::distanceTo(nullptr, &b, false), 1e10f);
    EXPECT_EQ(EntityBase::distanceTo(&a, nullptr, true), 1e10f);
    EXPECT_EQ(EntityBase::distanceTo(&a, &b, false), 5.0f);
    // Centres are 5 apart (a 3-4-5 triangle), and 5 - (2 + 1) = 2.
    EXPECT_EQ(EntityBase::distanceTo(&a, &b, true), 2.0f);
    // Overlap is not clamped to zero: 1 - (2 + 3) = -4.
    const TestEntity overlapping(1, 0, 3);
    EXPECT_EQ(EntityBase::distanceTo(&a, &overlapping, true), -4.0f);

    // Reach is strictly below two grid cells (64) once both radii (10 + 10) are taken off.
    const TestEntity attacker(0, 0, 10);
    // 83 - 20 = 63 is within 64, whereas 84 - 20 = 64 is not, which pins down the strict
    // comparison.
    const TestEntity near(83, 0, 10);
    const TestEntity edge(84, 0, 10);
    EXPECT_TRUE(EntityBase::isTargetInReach(&attacker, nullptr, &near));
    EXPECT_FALSE(EntityBase::isTargetInReach(&attacker, nullptr, &edge));
    EXPECT_FALSE(EntityBase::isTargetInReach(&attacker, nullptr, nullptr));
    EXPECT_FALSE(EntityBase::isTargetInReach(nullptr, nullptr, &near));
}

// A destination is wrapped into the neighbouring zone only while collision is in use; a position
// is taken as given.
TEST(EntityBaseTest, DestinationsWrapWithCollision)
{
    struct EastOfZero : WorldServices
    {
        int32_t getNeighborLevel(int32_t level, int32_t direction) const override
        {
            // The only neighbour in this world is zone 1, reached from zone 0 in direction 3; -1
            // means there is none.
            return level == 0 && direction == 3 ? 1 : -1;
        }
    } world;
    // The global now points at a local object, so it has to be cleared before the test returns.
    g_worldServices = &world;
    EntityBase entity;
    WorldPosition beyond;
    beyond.zone = 0;
    // Ten past the edge of a zone 200 wide, so a wrapped x is 210 - 200 = 10; y stays inside the
    // height of 100.
    beyond.x = 210.0f;
    beyond.y = 50.0f;

    setZoneGeometry(200.0f, 100.0f, false);
    entity.setDestination(beyond);
    EXPECT_EQ(entity.destination.zone, 0);
    EXPECT_EQ(entity.destination.x, 210.0f);

    setZoneGeometry(200.0f, 100.0f, true);
    entity.setDestination(beyond);
    entity.setPosition(beyond);
    EXPECT_EQ(entity.destination.zone, 1);
    EXPECT_EQ(entity.destination.x, 10.0f);
    EXPECT_EQ(entity.position.zone, 0);
    EXPECT_EQ(entity.position.x, 210.0f);

    setZoneGeometry(0.0f, 0.0f, false);
    g_worldServices = nullptr;
}

TEST(EntityBaseTest, UpdateCountsTheRegisteredTimersDown)
{
    RandomTimer running;
    running.active = true;
    running.remaining = 2.0f;
    RandomTimer stopped;
    stopped.remaining = 2.0f;
    EntityBase entity;
    // The list holds pointers, so the countdown shows in the timers themselves. The null entry
    // must be skipped, and the inactive timer must keep its time.
    entity.timers = {&running, nullptr, &stopped};
    entity.update(0.5f);
    EXPECT_EQ(running.remaining, 1.5f);
    EXPECT_EQ(stopped.remaining, 2.0f);
}

TEST(EntityBaseTest, DamagePerSecondComesFromTheStats)
{
    IntArray stats(CharacterStat::Num);
    stats.set(CharacterStat::MinDamage, 10);
    stats.set(CharacterStat::MaxDamage, 20);
    // Works as milliseconds per hit: 1000 / 500 = 2 hits a second, times the average (10 + 20) / 2
    // = 15.
    stats.set(CharacterStat::AttackSpeed, 500);
    TestEntity entity;
    entity.stats = &stats;
    EXPECT_EQ(entity.getDamagePerSecond(), 30.0f) << "15 a hit, two hits a second";
}

TEST(EntityBaseTest, EquippedDurabilityCountsTheEquipmentPlacesOnly)
{
    ItemBase sturdy;
    sturdy.maxDurability = 100;
    sturdy.durabilityMult = 0.5f;
    ItemBase worn;
    worn.maxDurability = 33;
    worn.durabilityMult = -0.1f; // 0.9 x 33 = 29.7, truncated
    ItemBase elsewhere;
    elsewhere.maxDurability = 1000;

    TestEntity entity;
    entity.items[{InventoryGroupIndex::Equipment, 0}] = &sturdy;
    entity.items[{InventoryGroupIndex::Equipment, 34}] = &worn;
    // One past the last counted place, and below it an item in another group; counting either
    // would add at least 1000.
    entity.items[{InventoryGroupIndex::Equipment, 35}] = &elsewhere;
    entity.items[{InventoryGroupIndex::Main, 3}] = &elsewhere;
    // The multiplier is added to one: 100 x 1.5 = 150, plus 29 from the worn item.
    EXPECT_EQ(entity.sumEquippedDurability(), 179);

    // The map holds pointers, so these changes reach the entity. The first item alone, at one and
    // a half times INT_MAX, already exceeds the range.
    sturdy.maxDurability = INT_MAX;
    worn.maxDurability = INT_MAX;
    EXPECT_EQ(entity.sumEquippedDurability(), INT_MAX) << "the sum saturates";
}

TEST(EntityBaseTest, RaceSpecificPlacesNeedAKindInTheClassTable)
{
    // Place 3 names a defined kind and is available, place 5 names a defined kind but is marked
    // unavailable, and place 6 is available but names a kind not defined here.
    LoadedDefinitions loaded{R"(
Shield { Type Item }
Engine { Type Item }
Racial { Type Class Name Racial
         RaceSpecificEquipSlotIndex 3 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Shield
         RaceSpecificEquipSlotIndex 5 RaceSpecificEquipSlotAvailable 0 RaceSpecificEquipSlotType Engine
         RaceSpecificEquipSlotIndex 6 RaceSpecificEquipSlotAvailable 1 RaceSpecificEquipSlotType Nothing }
Plain { Type Class Name Plain }
)"};
    loaded.buildCharacterRegistries();
    TestEntity entity;
    entity.characterClass = loaded.settings.findCharacterClass("Racial");
    // Fatal on purpose: without a class every answer is false, so the rows expecting false would
    // pass for the wrong reason.
    ASSERT_NE(entity.characterClass, nullptr);
    // The resolved kind decides, not the availability flag, so place 5 is true and place 6 false.
    // Place 4 has no entry, 35 and -1 lie outside the equipment, and the same number in another
    // group does not count.
    const std::pair<std::pair<int32_t, int32_t>, bool> cases[] = {
        {{InventoryGroupIndex::Equipment, 3}, true},  {{InventoryGroupIndex::Equipment, 5}, true},
        {{InventoryGroupIndex::Equipment, 6}, false}, {{InventoryGroupIndex::Equipment, 4}, false},
        {{InventoryGroupIndex::Equipment, 35}, false}, {{InventoryGroupIndex::Equipment, -1}, false},
        {{InventoryGroupIndex::Main, 3}, false},
    };
    for (const auto& [where, expected] : cases)
        EXPECT_EQ(entity.hasRaceSpecificEquipSlot(where.first, where.second), expected)
            << where.first << " " << where.second;

    entity.characterClass = loaded.settings.findCharacterClass("Plain");
    EXPECT_FALSE(entity.hasRaceSpecificEquipSlot(InventoryGroupIndex::Equipment, 3)) << "no table";
}
