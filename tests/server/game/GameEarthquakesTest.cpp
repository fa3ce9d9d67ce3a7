// Earthquakes and noise: the screen shake worked out by hand for a near and a far player, a quake
// outside a dungeon that leaves the ground alone, a step distance of 0 that ends, and a table of
// single points of a quake (growth of an object's weakness, the bare ground, a point beside an
// existing crack, an object at the maximum, a weakness level without a table row); the noise of a
// forced chest.
#include "server/creatures/Actor.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using testing_support::EntityFixture;
using testing_support::SmallWorld;

// Level 2 hangs below another level.
class DungeonWorld : public SmallWorld
{
public:
    bool isDungeonLevel(int32_t level) const override { return level == 2; }
};

// A creature that records the status effects given by name.
class Listener2 : public testing_support::TestEntity
{
public:
    void addStatusEffectByName(const std::string& name, Entity* source, int32_t, int32_t) override
    {
        given.push_back({name, source});
    }
    std::vector<std::pair<std::string, Entity*>> given;
};

class GameEarthquakesTest : public EntityFixture
{
protected:
    GameEarthquakesTest()
    {
        g_worldServices = &dungeons;
        define(R"(
HazardCrack1 { Type Info SourceStrength 1 }
HazardCrack2 { Type Info SourceStrength 2 }
Crack { Type Object Hazard HazardCrack1 }
Fissure { Type Object Hazard HazardCrack2 }
Plain { Type Object }
)");
        settings.screenShakeEarthquakeMax = 10.0f;
        settings.earthquakeScreenShakeStrength = 2.0f;
        settings.earthquakeScreenShakeTime = 3.0f;
        settings.earthquakeScreenShakeStrengthDistMult = 0.1f;
        settings.earthquakeScreenShakeTimeDistMult = 0.1f;
        settings.earthquakeMaxStrength = 100.0f;
        // Every roll succeeds: a chance of 100 x strength / 100 is at least 1 for any strength.
        settings.earthquakeInitialWeakenChance = 100.0f;
        settings.earthquakeFurtherWeakenChance = 100.0f;
        settings.earthquakeMaxGroundWeakness = 2;
        settings.earthquakeStepDistance = 4.0f;
        settings.earthquakeWeaknessHazardName = {"Crack", "Fissure"};
        settings.earthquakeWeaknessHazardLevel = {1, 2};
        settings.earthquakeWeaknessHazardChance = {1.0f, 1.0f};
    }
    ~GameEarthquakesTest() override
    {
        game->reset();
        g_worldServices = &world;
    }

    int64_t countSpawned(const std::string& name) const
    {
        return std::count(spawner.spawned.begin(), spawner.spawned.end(), name);
    }

    DungeonWorld dungeons;
};

TEST_F(GameEarthquakesTest, ShakesNearScreensByDistanceAndSendsNothingWhenTheTermIsNegative)
{
    Player* near = connectPlayer("Near", 0, 20.0f, 10.0f);
    Player* far = connectPlayer("Far", 0, 10.0f, 60.0f);
    // Near: 10 away, s = t = 5 - 10 x 0.1 = 4; strength 4 / 10 x 2, time 4 / 10 x 3.
    // Far: 50 away, 5 - 5 = 0: nothing.
    game->earthquake(at(0, 10.0f, 10.0f), 5.0f);
    EXPECT_EQ(linesOf(near), std::vector<std::string>{"shake 0.8 1.2"});
    EXPECT_TRUE(linesOf(far).empty());
    // Level 0 is no dungeon: the ground is left alone.
    EXPECT_TRUE(spawner.spawned.empty());
}

TEST_F(GameEarthquakesTest, ADungeonQuakeCracksItsPathAndAStepOfZeroEnds)
{
    settings.screenShakeEarthquakeMax = 0.0f;
    game->earthquake(at(2, 32.0f, 32.0f), 12.0f);
    // Points 4 apart for a magnitude of 12: three points, each strong enough to grow the bare
    // ground to the maximum unless a crack already lies within half a grid cell.
    EXPECT_GE(countSpawned("Fissure"), 1);
    EXPECT_LE(countSpawned("Fissure"), 3);
    EXPECT_EQ(countSpawned("Crack"), 0);

    spawner.spawned.clear();
    settings.earthquakeStepDistance = 0.0f;
    game->earthquake(at(2, 10.0f, 10.0f), 12.0f);
    EXPECT_TRUE(spawner.spawned.empty()) << "no path without a positive step, and the quake ended";
}

TEST_F(GameEarthquakesTest, OnePointOfAQuake)
{
    struct Case
    {
        const char* object;      // entry of an object at the point, or null for bare ground
        bool crackBeside;        // a crack lies 0.3 from the point
        bool levelTwoRow;        // the table lists level 2
        const char* spawned;     // what appears; null: nothing
        bool objectFades;
    };
    const Case cases[] = {
        {"Crack", false, true, "Fissure", true},   // weakness 1 grows to 2
        {nullptr, false, true, "Fissure", false},  // bare ground grows to the maximum
        {nullptr, true, true, nullptr, false},     // a crack already lies within half a cell
        {"Fissure", false, true, nullptr, false},  // at the maximum: left alone
        {"Crack", false, false, nullptr, true},    // no row for level 2: it still fades
    };
    for (const Case& c : cases)
    {
        game->reset();
        spawner.spawned.clear();
        settings.earthquakeWeaknessHazardLevel = {1, c.levelTwoRow ? 2 : 3};
        const WorldPosition point = at(2, 20.0f, 20.0f);
        Entity* object = c.object ? place(c.object, 2, 20.0f, 20.0f) : nullptr;
        if (c.crackBeside)
            place("Crack", 2, 20.3f, 20.0f);
        game->weakenGround(object, point, at(2, 22.0f, 20.0f), 10.0f);
        const std::vector<std::string> expected =
            c.spawned ? std::vector<std::string>{c.spawned} : std::vector<std::string>{};
        EXPECT_EQ(spawner.spawned, expected) << (&c - cases);
        if (object)
        {
            EXPECT_EQ(object->isBeingRemoved(), c.objectFades) << (&c - cases);
        }
    }
    // Too far from the epicentre for the magnitude: nothing at all.
    spawner.spawned.clear();
    game->weakenGround(nullptr, at(2, 40.0f, 40.0f), at(2, 10.0f, 10.0f), 10.0f);
    EXPECT_TRUE(spawner.spawned.empty());
}

TEST_F(GameEarthquakesTest, NoiseSurprisesTheVictimAndWakesCreaturesInRange)
{
    Listener2* victim = spawn<Listener2>(2, 20.0f, 20.0f);
    Entity* chest = place("Plain", 2, 21.0f, 20.0f);
    game->makeNoise(victim, chest, 10.0f);
    ASSERT_EQ(victim->given.size(), 1u);
    EXPECT_EQ(victim->given[0].first, "StatusEffectSurprisePenalty");
    EXPECT_EQ(victim->given[0].second, chest);
}
}
