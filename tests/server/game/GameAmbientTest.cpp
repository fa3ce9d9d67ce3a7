// Ambient projectiles: a group flies across a random player's position, the gate quiet zone, and
// which levels let the world modifiers change the table's chance.
#include "core/WorldPosition.h"
#include "server/objects/Gate.h"
#include "server/objects/Projectile.h"
#include "tests/server/objects/ProjectileFixture.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace testing_support;

namespace
{
// One object that always rolls: damage 10 (varied by a tenth), 300 to 600 units away, four at once.
const char* const definitions = R"(
ProjStray
{
	Type			Projectile
	ProjectileType		Straight
	Speed			100
	TouchDistance		4
}
AreaStrays
{
	Type			Area
	RandomLevelGenerator	Normal
	CanSpawnAmbientObjects	1
	AmbientObject		ProjStray
	AmbientObjectChance	1
	AmbientObjectDamageBase	10
	AmbientObjectDamagePerLevel	0
	AmbientObjectMinDist	300
	AmbientObjectMaxDist	600
	AmbientObjectMinCount	4
	AmbientObjectMaxCount	4
	AmbientObjectScaleRangePercent	0.5
}
ModNoAmbient
{
	Type			WorldModifier
	ModifiedNumberChangeAmbientObjectChance	-1
}
)";

// The fixture puts its own small world behind g_world, so each test chooses a level by number,
// connects a player there and calls spawnAmbientProjectiles directly. The area's chance of 1 and
// its fixed count of four mean that a launch gives exactly four projectiles, and anything else
// comes from the rule under test.
class AmbientTest : public ProjectileFixture
{
protected:
    AmbientTest() : savedWorld(g_world)
    {
        define(definitions);
        setZoneGeometry(4000.0f, 4000.0f, false);
        area.load(entry("AreaStrays"));
        // All four levels, 0 to 3, share one area, so a difference between levels cannot come from
        // their ambient tables.
        for (int i = 0; i < 4; ++i)
            world.appendLevel(std::make_unique<Level>())->area = &area;
        g_world = &world;
    }
    ~AmbientTest() override
    {
        // The game is reset while g_world still points at the test's world, which is destroyed
        // only after this body has run.
        game->reset();
        g_world = savedWorld;
    }

    // The level's entity list also holds players and gates, so the cast keeps only the
    // projectiles.
    std::vector<Projectile*> projectilesOn(int32_t level) const
    {
        std::vector<int32_t> numbers;
        game->collectLevelEntities(level, numbers);
        std::vector<Projectile*> found;
        for (int32_t number : numbers)
            if (auto* projectile = dynamic_cast<Projectile*>(game->getEntity(number)))
                found.push_back(projectile);
        return found;
    }

    // The levels keep a plain pointer to this area. Members are destroyed in reverse order, so
    // declaring it before the world makes it outlive them.
    AreaDefinition area;
    World world;
    World* savedWorld;
};

float distance(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}
}

TEST_F(AmbientTest, AGroupFliesAcrossThePlayersPositionAroundTheFirstOne)
{
    Player* player = connectPlayer("Ada", 1, 2000.0f, 2000.0f);
    game->spawnAmbientProjectiles();
    const std::vector<Projectile*> group = projectilesOn(1);
    ASSERT_EQ(group.size(), 4u);
    Projectile* first = group.front();
    const WorldPosition start = first->position;
    const WorldPosition target = first->currentTargetPoint();
    // 300..600 away, each end scattered by up to 100; the target 1000 on, through the player.
    EXPECT_GE(distance(start, player->position), 200.0f);
    // The bounds are the rolled distance with the scatter added: 300 - 100 = 200 and 600 + 100 =
    // 700.
    EXPECT_LE(distance(start, player->position), 700.0f);
    EXPECT_GE(distance(start, target), 800.0f);
    // Both ends may scatter, so the length of 1000 can change by 2 x 100 either way.
    EXPECT_LE(distance(start, target), 1200.0f);
    EXPECT_LE(WorldPosition::distanceToSegment(start, target, player->position), 200.0f);
    for (Projectile* member : group)
    {
        EXPECT_EQ(member->getOwnerEntity(), player);
        // Every member within 5 x TouchDistance of the first pair, never of the previous member.
        EXPECT_LE(distance(member->position, start), 20.01f);
        EXPECT_LE(distance(member->currentTargetPoint(), target), 20.01f);
        EXPECT_GE(member->getScale(), 0.5f);
        // A scale range of 0.5 lets the size vary from 1 - 0.5 to 1 + 0.5.
        EXPECT_LE(member->getScale(), 1.5f);
    }
}

TEST_F(AmbientTest, NothingFliesNearAJumpGateSomebodyIsBoundTo)
{
    Player* player = connectPlayer("Ada", 2, 2000.0f, 2000.0f);
    Gate* gate = place<Gate>(nullptr, 2, 2100.0f, 2000.0f);
    gate->gateType = GateType::JumpGate;
    player->boundLevel = 2;
    game->spawnAmbientProjectiles();
    EXPECT_TRUE(projectilesOn(2).empty()) << "100 from the gate, within the rolled maximum";

    // Only the binding changes; gate and player stay where they are. The first call launched
    // nothing, so all four projectiles come from the second.
    player->boundLevel = 3;
    game->spawnAmbientProjectiles();
    EXPECT_EQ(projectilesOn(2).size(), 4u) << "nobody bound to it";
}

TEST_F(AmbientTest, WithTheTownFirstOnlyTheTownsChancePassesThroughTheModifiers)
{
    struct Case
    {
        bool townIsFirst;
        int32_t level;
        size_t launched;
    };
    // The modifier's -1 takes the chance of 1 down to nothing wherever it applies. With the town
    // first, level 3 keeps its chance and launches four, while level 0, the town, launches none.
    // Without that setting level 3 is modified too.
    for (const Case& c : {Case{true, 3, 4u}, Case{true, 0, 0u}, Case{false, 3, 0u}})
    {
        // Two rows use level 3, so the reset keeps projectiles of an earlier row out of the count.
        game->reset();
        ASSERT_NE(game->addWorldModifier("ModNoAmbient"), nullptr);
        settings.townIsFirstLevel = c.townIsFirst;
        connectPlayer("Ada", c.level, 2000.0f, 2000.0f);
        game->spawnAmbientProjectiles();
        EXPECT_EQ(projectilesOn(c.level).size(), c.launched) << c.townIsFirst << " level " << c.level;
    }
}

TEST_F(AmbientTest, NoPlayerOrNoLevelRecordLaunchesNothing)
{
    game->spawnAmbientProjectiles();
    // The world has levels 0 to 3 only, so this player stands on a level without a record.
    connectPlayer("Ada", 7, 10.0f, 10.0f);
    game->spawnAmbientProjectiles();
    EXPECT_TRUE(projectilesOn(7).empty());
}
