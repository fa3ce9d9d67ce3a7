// Projectiles in flight: constant-damage ring pulses, the ring's damage falling with distance,
// missiles whose target dies, stacked mines, beam chains, the children of a shot-down projectile,
// a health-less missile that must end on its hit, and the network part.
#include "core/BitStream.h"
#include "server/objects/Projectile.h"
#include "tests/server/objects/ProjectileFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using testing_support::ProjectileFixture;
using testing_support::TestEntity;

// Each test launches projectiles from these definitions, moves them by calling update by hand,
// mostly in ticks of 0.125 s, and then reads the blows kept by the recording combat system and the
// delete events waiting in the game. A projectile that ends stays in memory with its delete event
// pending, so it can still be inspected until the delayed events are run. The victims' enemy and
// attackable sets have to be filled on the owner before the ticks that should hit them. Speeds and
// distances are chosen so that the positions after each tick can be worked out by hand.
const char* const projectileDefinitions = R"(
ProjPulseRing
{
	Type			Projectile
	ProjectileType		Ring
	Speed			10
	Life			2
	ConstantDamage		1
	DamageTime		0.5
	DamagePause		1
	MaxRangeDamageMult	1
}
ProjFallingRing
{
	Type			Projectile
	ProjectileType		Ring
	Speed			10
	Life			2
	StartDistance		25
	FullDamageRange		5
}
ProjMissile
{
	Type			Projectile
	ProjectileType		Normal
	Speed			10
}
ProjSeeker
{
	Type			Projectile
	ProjectileType		Normal
	Speed			10
	RemoveIfNoEnemy		1
}
ProjMine
{
	Type			Projectile
	ProjectileType		Ring
	MaxStack		3
}
ProjChain
{
	Type			Projectile
	ProjectileType		Beam
	MaxChains		3
	ChainTime		0.125
	ChainDistance		30
}
ProjSplitter
{
	Type			Projectile
	ProjectileType		Normal
	Speed			10
	HealthBase		5
	OnDeathSpawnProj	ProjShard
	OnDeathSpawnMinCount	3
	OnDeathSpawnMaxCount	3
	TouchDistance		2
}
ProjShard
{
	Type			Projectile
	ProjectileType		Lob
	Speed			10
}
ProjRail
{
	Type			Projectile
	ProjectileType		Straight
	Speed			40
	TouchDistance		4
}
ProjSlug
{
	Type			Projectile
	ProjectileType		Normal
	Speed			100
	DestroyIfVictimNotDestroyed	1
}
)";

class ProjectileTest : public ProjectileFixture
{
protected:
    // The definitions must be known before a test launches anything, since a launch refers to them
    // by name.
    ProjectileTest() { define(projectileDefinitions); }

    // Target and target point are separate: rings and straight shots are given a point and no
    // target, while missiles and beams are also given the entity. The damage list gets one
    // physical entry even for 0 to 0, and that first entry is the one the recorded blows copy.
    Projectile* launch(const char* name, Entity* owner, Entity* target, const WorldPosition& point,
                       int32_t minDamage = 0, int32_t maxDamage = 0)
    {
        ProjectileLaunch record;
        record.definitionName = name;
        record.owner = owner;
        record.target = target;
        record.targetPoint = point;
        record.damage.add(DamageType::Physical, minDamage, maxDamage);
        return Entity::spawnProjectile(record);
    }
    // The result is a snapshot of the entity table. A caller can update the projectiles in it
    // while new ones are being spawned; those appear only in the next call. A projectile whose
    // delete event is merely pending can still be in it.
    std::vector<Projectile*> liveProjectiles() const
    {
        std::vector<Projectile*> found;
        for (int32_t i = 0; i < 4000; ++i)
            if (auto* projectile = dynamic_cast<Projectile*>(game->getEntity(i)))
                if (!projectile->isBeingRemoved())
                    found.push_back(projectile);
        return found;
    }
};
}

// Launched with 20..40 over a life of 2 s: each pulse deals 10..20 (the list over the life), the
// first one waits an interval, then one every 0.5 s (4 ticks of 0.125 s) until the life ends.
TEST_F(ProjectileTest, AConstantDamageRingPausesThenPulsesEveryIntervalWithItsShare)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    TestEntity* victim = creature(2, 10.5f, 10.0f, 1000);
    makeEnemies(owner, {victim});
    Projectile* ring = launch("ProjPulseRing", owner, nullptr, owner->position, 20, 40);
    ASSERT_NE(ring, nullptr);

    std::vector<int> pulseTicks;
    // Sixteen ticks of 0.125 s make exactly the 2 s of life. A tick counts as a pulse when the
    // list of blows grew during it.
    for (int tick = 1; tick <= 16; ++tick)
    {
        const size_t before = combat.blows.size();
        ring->update(0.125f);
        if (combat.blows.size() > before)
            pulseTicks.push_back(tick);
    }
    // Pulses are 4 ticks apart, so a fourth would fall on tick 17, after the life has ended.
    EXPECT_EQ(pulseTicks, (std::vector<int>{5, 9, 13})) << "nothing on the first tick although in reach";
    for (const auto& blow : combat.blows)
    {
        EXPECT_EQ(blow.victim, victim);
        EXPECT_EQ(blow.minDamage, 10.0f);
        EXPECT_EQ(blow.maxDamage, 20.0f);
        // These two flags tell the calls apart: a pulse goes through dealDamage marked as
        // constant, not through attack with its hit roll.
        EXPECT_TRUE(blow.constant);
        EXPECT_FALSE(blow.rolled);
    }
    EXPECT_TRUE(deletePending(ring)) << "the life ran out on tick 16";
}

// Reach 10 x 2 = 20, full damage up to 5, nothing at the reach (MaxRangeDamageMult 0): the factor
// is 1 - (d - 5) / 15.
TEST_F(ProjectileTest, ARingsDamageFallsFromFullRangeToNothingAtItsReach)
{
    TestEntity* owner = creature(2, 10.0f, 30.0f);
    std::map<const Entity*, float> expected;
    // With the formula above, 12.5 gives 1 - 7.5 / 15 = 0.5 and so 50 of the 100 damage, while 5
    // and 20 are the two ends of the slope.
    const std::pair<float, float> cases[] = {{5.0f, 100.0f}, {12.5f, 50.0f}, {20.0f, 0.0f}};
    for (const auto& [distance, damage] : cases)
    {
        TestEntity* victim = creature(2, 10.0f + distance, 30.0f, 1000);
        makeEnemies(owner, {victim});
        // Expected damage is looked up by victim, so the test does not depend on the order in
        // which the ring hits them.
        expected[victim] = damage;
    }
    Projectile* ring = launch("ProjFallingRing", owner, nullptr, owner->position, 100, 100);
    ring->update(0.125f);
    // StartDistance 25 lies beyond the reach of 20, and all three victims are hit in the first
    // tick. The one at the very edge is still dealt a blow, with a damage of 0.
    ASSERT_EQ(combat.blows.size(), 3u);
    for (const auto& blow : combat.blows)
        EXPECT_FLOAT_EQ(blow.maxDamage, expected[blow.victim]);
    ring->update(0.125f);
    EXPECT_EQ(combat.blows.size(), 3u) << "each victim once";
}

TEST_F(ProjectileTest, AMissileWhoseTargetDiesEndsOnlyWithRemoveIfNoEnemyOrOnceTheTargetIsGone)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    TestEntity* target = creature(2, 50.0f, 10.0f);
    makeEnemies(owner, {target});
    Projectile* seeker = launch("ProjSeeker", owner, target, target->position, 5, 5);
    Projectile* missile = launch("ProjMissile", owner, target, target->position, 5, 5);
    // The target is dead but still in the game, which separates this case from the later one where
    // the entity is gone.
    target->health = 0;

    seeker->update(0.125f);
    EXPECT_TRUE(deletePending(seeker));
    missile->update(0.125f);
    EXPECT_FALSE(deletePending(missile)) << "flies on at the dead target";
    // Speed 10 over 0.125 s moves it 1.25 from its start at 10.
    EXPECT_FLOAT_EQ(missile->position.x, 11.25f);

    // The entity is taken out of the game before it is freed, so the next tick finds the missile
    // without a target.
    game->removeEntity(target);
    delete target;
    missile->update(0.125f);
    EXPECT_TRUE(deletePending(missile)) << "a missile without a target ends";
    // Neither way of ending counts as a hit.
    EXPECT_TRUE(combat.blows.empty());
}

TEST_F(ProjectileTest, AMineBeyondItsStackRemovesItselfOnItsFirstTick)
{
    std::vector<Projectile*> mines;
    for (int i = 0; i < 5; ++i)
    {
        Projectile* mine = launch("ProjMine", nullptr, nullptr, at(2, 20.0f + i, 20.0f));
        ASSERT_NE(mine, nullptr);
        // These mines have no owner to start from, so each is put in its place by hand before its
        // first tick.
        mine->setPosition(at(2, 20.0f + i, 20.0f));
        // Each mine gets its first tick before the next is launched, so the mine at index i meets
        // only the i earlier ones. The fourth finds three in place and goes.
        mine->update(0.125f);
        mines.push_back(mine);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(deletePending(mines[static_cast<size_t>(i)])) << i;
    EXPECT_TRUE(deletePending(mines[3])) << "the fourth of a stack of three";
    // The fourth is still waiting for its deletion when the fifth ticks, yet the fifth ends as
    // well.
    EXPECT_TRUE(deletePending(mines[4])) << "a later one too: the removed one is not counted";
}

TEST_F(ProjectileTest, ABeamOfThreeChainsBuildsTwoLinksAndNeverHitsAnEntityTwice)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    TestEntity* first = creature(2, 20.0f, 10.0f);
    TestEntity* second = creature(2, 25.0f, 10.0f);
    TestEntity* third = creature(2, 30.0f, 10.0f);
    // A fourth enemy stands within the chain distance, so the chain stops because of MaxChains and
    // not for lack of targets.
    TestEntity* fourth = creature(2, 35.0f, 10.0f);
    makeEnemies(owner, {first, second, third, fourth});
    Projectile* root = launch("ProjChain", owner, first, first->position);
    ASSERT_NE(root, nullptr);
    // One tick is as long as ChainTime. The list is fetched anew in each pass, so a link spawned
    // in one pass gets its first tick in the next. Four passes are more than the two links need,
    // which leaves room for a surplus link to show.
    for (int pass = 0; pass < 4; ++pass)
        for (Projectile* beam : liveProjectiles())
            beam->update(0.125f);

    const std::vector<Projectile*> beams = liveProjectiles();
    // MaxChains counts the root beam too: 3 allows the root and two links.
    ASSERT_EQ(beams.size(), 3u) << "the root and two links";
    std::set<const Entity*> targets;
    for (const Projectile* beam : beams)
    {
        // The root is part of this loop, so it names itself as its chain root; a link of a link
        // names the first beam and not its direct parent.
        EXPECT_EQ(beam->getChainRoot(), root);
        targets.insert(beam->getTargetEntity());
    }
    // A set drops duplicates, so three beams with three entries means that each has a target of
    // its own.
    EXPECT_EQ(targets.size(), 3u) << "no entity twice";
    EXPECT_EQ(targets.count(first), 1u);
}

TEST_F(ProjectileTest, ThreeChildrenOfAShotDownProjectileSpreadAtFortyFiveDegrees)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    Projectile* splitter = launch("ProjSplitter", owner, nullptr, at(2, 30.0f, 10.0f));
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->getMaxHealth(), 5);
    // Death is set off by hand: the health goes to 0 and the attack notice makes the projectile
    // look at it. The children exist as soon as that call returns, without any tick.
    splitter->health = 0;
    splitter->onAttackedBy(nullptr);
    EXPECT_TRUE(deletePending(splitter));

    std::vector<float> angles;
    for (Projectile* child : liveProjectiles())
    {
        // The parent is only waiting for its deletion and can still be listed among the live
        // projectiles.
        if (child == splitter)
            continue;
        const Vector2 placed = WorldPosition::difference(splitter->position, child->position);
        EXPECT_NEAR(placed.length(), 2.0f, 1e-4f) << "TouchDistance along its direction";
        // The parent was aimed from x 10 to x 30, so its target distance is 20. Each child keeps
        // that distance measured from the parent, not from its own place 2 further out.
        const Vector2 aim = WorldPosition::difference(splitter->position, child->targetPoint);
        EXPECT_NEAR(aim.length(), 20.0f, 1e-3f) << "as far as the parent's target point";
        // Rounding to whole degrees absorbs the float error, so the angles can be compared exactly
        // once sorted.
        angles.push_back(std::round(aim.angleDegrees()));
    }
    std::sort(angles.begin(), angles.end());
    // The middle child keeps the parent's direction along x, and the other two lie 45 degrees to
    // either side.
    EXPECT_EQ(angles, (std::vector<float>{-45.0f, 0.0f, 45.0f}));
}

// Level 0 has a wall at x 30..32. A straight shot touches the nearest enemy within TouchDistance
// of its new position, never its owner, and ends on a wall.
TEST_F(ProjectileTest, AStraightShotTouchesTheNearestEnemyAndEndsOnAWall)
{
    TestEntity* owner = creature(0, 10.0f, 10.0f);
    TestEntity* near = creature(0, 22.0f, 11.0f, 1000);
    TestEntity* further = creature(0, 23.0f, 12.5f, 1000);
    makeEnemies(owner, {near, further});
    Projectile* rail = launch("ProjRail", owner, nullptr, at(0, 60.0f, 10.0f), 5, 5);
    // Speed 40 over 0.125 s is a step of 5. From (15, 10) the nearer enemy is still about 7.1
    // away.
    rail->update(0.125f);
    EXPECT_TRUE(combat.blows.empty()) << "(15, 10): no enemy within 4 but its owner";
    EXPECT_FLOAT_EQ(rail->position.x, 15.0f);
    rail->update(0.125f);
    ASSERT_EQ(combat.blows.size(), 1u);
    // From (20, 10) the distances are about 2.2 and 3.9, so both are in reach and only the choice
    // of the nearest leaves a single blow.
    EXPECT_EQ(combat.blows[0].victim, near) << "the nearer of the two within 4 of (20, 10)";
    EXPECT_TRUE(deletePending(rail));

    TestEntity* shooter = creature(0, 24.0f, 20.0f);
    Projectile* walled = launch("ProjRail", shooter, nullptr, at(0, 60.0f, 20.0f), 5, 5);
    walled->update(0.125f);
    EXPECT_FALSE(deletePending(walled));
    // The free step would go from x 29 to 34, and both ends are clear of the wall at 30 to 32.
    // Only a check along the way can stop the shot, which is why it must end below 30.
    walled->update(0.125f);
    EXPECT_TRUE(deletePending(walled)) << "the wall stops it";
    EXPECT_LT(walled->position.x, 30.0f);
    // The shooter has no enemies, so the count stays at the one blow of the first shot.
    EXPECT_EQ(combat.blows.size(), 1u);
}

// Such a missile has no death rules (no health): it must still end with its hit, not hit again
// on the next tick.
TEST_F(ProjectileTest, AHealthLessMissileThatDestroysOnlyItselfStillEndsOnItsHit)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    // The target is 1 away while a tick covers 12.5, so the hit falls in the first tick. With 1000
    // health it survives the 10 that a blow takes.
    TestEntity* target = creature(2, 11.0f, 10.0f, 1000);
    makeEnemies(owner, {target});
    Projectile* slug = launch("ProjSlug", owner, target, target->position, 5, 5);
    slug->update(0.125f);
    ASSERT_EQ(combat.blows.size(), 1u);
    EXPECT_TRUE(deletePending(slug));
    // Running the delayed events carries out the pending deletion, so the slug must not be used
    // after this.
    game->updateDelayedEvents(0.0f);
    EXPECT_TRUE(liveProjectiles().empty());
}

TEST_F(ProjectileTest, TheNetworkPartNamesABeamsEndsAndAMissilesPoint)
{
    TestEntity* owner = creature(2, 10.0f, 10.0f);
    TestEntity* target = creature(2, 20.0f, 12.0f);
    Projectile* beam = launch("ProjChain", owner, target, target->position);
    Projectile* missile = launch("ProjMissile", owner, nullptr, at(2, 40.0f, 8.0f));

    BitStream stream;
    // Writer and reader have to use the same packing, or the bit widths below would not line up.
    stream.setBitPacked(true);
    // Both projectiles go into one stream, so the second set of reads also proves that the first
    // consumed exactly what the beam wrote.
    beam->writeKindState(stream, nullptr);
    missile->writeKindState(stream, nullptr);
    BitStream read;
    read.setBitPacked(true);
    read.assignBytes(stream.data(), static_cast<size_t>(stream.size()));
    // The leading flag is true for the beam and false for the missile. After it come the owner and
    // target ends, each as a 13-bit entity number and a 32-bit tag, then the zone and three
    // coordinates of the point.
    EXPECT_TRUE(read.readBool());
    EXPECT_EQ(read.readInt(13), owner->entityNumber);
    EXPECT_EQ(read.readInt(32), -1) << "no model, no tag";
    EXPECT_EQ(read.readInt(13), target->entityNumber);
    EXPECT_EQ(read.readInt(32), -1);
    EXPECT_EQ(read.readInt(32), 2);
    EXPECT_EQ(read.readFloat(), 20.0f);
    EXPECT_EQ(read.readFloat(), 12.0f);
    EXPECT_EQ(read.readFloat(), 0.0f);

    EXPECT_FALSE(read.readBool());
    // The four fields of the ends are written for a missile as well, filled with -1, so both kinds
    // have the same layout. The missile's owner is not sent here although it has one.
    for (int bits : {13, 32, 13, 32})
        EXPECT_EQ(read.readInt(bits), -1);
    EXPECT_EQ(read.readInt(32), 2);
    EXPECT_EQ(read.readFloat(), 40.0f);
    EXPECT_EQ(read.readFloat(), 8.0f);
    EXPECT_EQ(read.readFloat(), 0.0f);
    // The reads did not run past the end of what was written.
    EXPECT_FALSE(read.hasFailed());
}
