/*
 * Checks how the Game answers spatial questions: which entities flags and radii pick, who is
 * nearest, where an entity can stand and what blocks a line. The tests place entities by level, x
 * and y, ask the Game and compare the answer with expected pointers or one-letter names. Level 1
 * begins where level 0 ends, at x 64, and a wall on level 0 covers x 30 to 32; many distances are
 * chosen around those edges. Some tests change an entity or a setting between two questions, so
 * the order of their lines matters.
 */
#include "core/MemoryStats.h"
#include "server/covenants/Covenant.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;
using testing_support::TestEntity;
using testing_support::TestFactions;
using namespace EntityQueryFlags;

class GameQueryTest : public GameFixture
{
protected:
    GameQueryTest()
    {
        // The old system is deleted before the global is overwritten. The new one is handed over
        // through the global, so the fixture must not delete it.
        delete g_factionSystem;
        factions = new TestFactions();
        g_factionSystem = factions;
    }

    // Sorted, so a case compares which entities came back and not in which order; E, H and D read
    // "DEH".
    std::string namesOf(const std::vector<Entity*>& found) const
    {
        std::vector<std::string> list;
        for (const Entity* entity : found)
            list.push_back(entity->name);
        std::sort(list.begin(), list.end());
        std::string joined;
        for (const std::string& name : list)
            joined += name;
        return joined;
    }

    // The health argument picks one of three states: 10 is alive, 0 is dead with a maxHealth of
    // 10, and a negative value sets both to 0, which counts as neither Alive nor Dead. P, C and T
    // below are made that way.
    TestEntity* named(const char* name, float x, float y, int32_t health = 10)
    {
        TestEntity* entity = spawn(0, x, y);
        entity->name = name;
        entity->maxHealth = health < 0 ? 0 : 10;
        entity->health = health < 0 ? 0 : health;
        return entity;
    }

    TestFactions* factions = nullptr; // owned by the game rules' shutdown
};

// One scene around a source S on level 0, and what each combination of flags picks from it:
// A ally, E enemy (targetable, attackable), D dead enemy, P projectile, C chest, T torch,
// U untargetable, Q pet, H hated by S's faction, L liked by S, N in a covenant.
TEST_F(GameQueryTest, QueryFlagsPickTheirCandidates)
{
    TestEntity* s = named("S", 20.0f, 20.0f);
    TestEntity* a = named("A", 21.0f, 20.0f);
    TestEntity* e = named("E", 22.0f, 20.0f);
    TestEntity* d = named("D", 23.0f, 20.0f, 0);
    TestEntity* p = named("P", 20.0f, 21.0f, -1);
    TestEntity* c = named("C", 20.0f, 22.0f, -1);
    TestEntity* t = named("T", 20.0f, 23.0f, -1);
    TestEntity* u = named("U", 19.0f, 20.0f);
    TestEntity* q = named("Q", 18.0f, 20.0f);
    TestEntity* h = named("H", 17.0f, 20.0f);
    TestEntity* l = named("L", 20.0f, 19.0f);
    TestEntity* n = named("N", 20.0f, 18.0f);
    s->allies = {a};
    s->enemies = {e, d};
    s->attackable = {e};
    e->targetable = true;
    p->kind = NetObjectKind::Projectile;
    c->kind = NetObjectKind::Chest;
    t->kind = NetObjectKind::Torch;
    u->untargetable = true;
    q->pet = true;
    factions->attitudes[{s, h}] = Attitude::Hate;
    factions->attitudes[{s, l}] = Attitude::Like;
    game->addCovenant(new Covenant());
    n->covenantIndex = 0;

    struct Case
    {
        uint32_t flags;
        bool withSource;
        const char* expected;
    };
    // Flags such as Allies, Enemies and Liked pick candidates and add up: Enemies gives D and E
    // from the list and H through Hate, and with Liked L joins them. Flags such as Alive,
    // Attackable or NoCovenant only narrow what was picked, so Dead | Alive ends with nobody.
    const Case cases[] = {
        {Any, true, "ACDEHLNPQSTU"},
        {Any | NotSource, true, "ACDEHLNPQTU"},
        {Allies, true, "A"},
        {Enemies, true, "DEH"},
        {Liked, true, "L"},
        {Dead, true, "D"},
        {Any | Alive, true, "AEHLNQSU"},
        {Dead | Alive, true, ""},
        {Projectiles, true, "P"},
        {Chests, true, "C"},
        {Torches, true, "T"},
        {Untargetable, true, "U"},
        {Any | Attackable, true, "E"},
        {Any | Targetable, true, "E"},
        {Any | NotSource | NotAlly, true, "CDEHLNPQTU"},
        {Any | NoCovenant, true, "ACDEHLPQSTU"},
        {Any | NotLiked, true, "ACDEHNPQSTU"},
        {Any | Pets, true, "Q"},
        {NeutralOrBetter, true, "ACDELNPQSTU"},
        {Enemies | Liked, true, "DEHL"},
        // Without a source: not-ally and line of sight pass, attack fails, allies and enemies are
        // nobody, and attitudes are asked with no source.
        {Any, false, "ACDEHLNPQSTU"},
        {Any | NotAlly | LineOfSight, false, "ACDEHLNPQSTU"},
        {Any | Attackable, false, ""},
        {Allies | Enemies, false, ""},
        {Liked, false, ""},
        {NeutralOrBetter, false, "ACDEHLNPQSTU"},
    };
    std::vector<Entity*> found;
    for (const Case& testCase : cases)
    {
        // The centre stays at S with or without a source, and all twelve entities stand within 3
        // units of it, so the radius of 10 drops nobody and the flags alone decide.
        game->findEntities(testCase.withSource ? s : nullptr, 10.0f, testCase.flags, s->position, false, found);
        EXPECT_EQ(namesOf(found), testCase.expected) << std::hex << testCase.flags << " source " << testCase.withSource;
    }
}

TEST_F(GameQueryTest, LineOfSightStopsAtWallsUnlessTouchingOrTheLevelIsOpen)
{
    TestEntity* s = named("S", 28.0f, 20.0f);
    s->radius = 1.0f;
    TestEntity* near = named("N", 24.0f, 20.0f);
    TestEntity* behind = named("B", 36.0f, 20.0f);
    behind->radius = 1.0f;
    TestEntity* touching = named("T", 33.0f, 20.0f);
    // The centres are 5 apart and the radii 1 + 4 make 5, so exact contact already counts as
    // touching.
    touching->radius = 4.0f; // beyond the wall, but touching S
    std::vector<Entity*> found;
    game->findEntities(s, 10.0f, Any | NotSource | LineOfSight, s->position, false, found);
    EXPECT_EQ(namesOf(found), "NT");
    EXPECT_TRUE(Entity::hasLineOfSight(s, s));
    EXPECT_FALSE(Entity::hasLineOfSight(nullptr, s));
    (void)near;

    settings.canAlwaysSeeInSameLevel = true;
    game->findEntities(s, 10.0f, Any | NotSource | LineOfSight, s->position, false, found);
    EXPECT_EQ(namesOf(found), "BNT");
}

TEST_F(GameQueryTest, RadiusQueriesReachIntoNeighbourLevelsOnly)
{
    TestEntity* east = spawn(1, 2.0f, 10.0f);  // level 1 lies east of level 0
    TestEntity* apart = spawn(2, 2.0f, 10.0f); // level 2 neighbours nobody
    TestEntity* edge = spawn(0, 57.0f, 10.0f);
    edge->radius = 4.0f;
    std::vector<Entity*> found;

    game->findEntitiesInRadius(at(0, 62.0f, 10.0f), 5.0f, false, found);
    // The comparison includes the order: the level asked about comes first and its neighbour after
    // it, even though edge is 5 away and east only 4. Asked from level 1, the same two come back
    // the other way round.
    EXPECT_EQ(found, (std::vector<Entity*>{edge, east})) << "5 units west and 4 units east across the border";
    game->findEntitiesInRadius(at(0, 62.0f, 10.0f), 3.9f, false, found);
    EXPECT_TRUE(found.empty());
    game->findEntitiesInRadius(at(0, 62.0f, 10.0f), 1.0f, true, found);
    EXPECT_EQ(found, (std::vector<Entity*>{edge})) << "radii subtracted: 5 - 4 is within 1";
    // x 1 of level 1 is x 65 counted from level 0, and 65 - 57 = 8, just on the radius: the limit
    // is inclusive.
    game->findEntitiesInRadius(at(1, 1.0f, 10.0f), 8.0f, false, found);
    EXPECT_EQ(found, (std::vector<Entity*>{east, edge})) << "asked from the other side";
    game->findEntitiesInRadius(at(-1, 2.0f, 10.0f), 100.0f, false, found);
    EXPECT_TRUE(found.empty()) << "no level, no answer";
    game->findEntitiesInRadius(at(7, 2.0f, 10.0f), 100.0f, false, found);
    EXPECT_TRUE(found.empty()) << "not a level of the world";
    (void)apart;
}

TEST_F(GameQueryTest, MovingEntitiesFollowTheirPositionAcrossLevels)
{
    TestEntity* mover = spawn(0, 10.0f, 10.0f);
    std::vector<Entity*> found;
    mover->setPosition(at(0, 50.0f, 50.0f));
    game->findEntitiesInRadius(at(0, 10.0f, 10.0f), 2.0f, false, found);
    EXPECT_TRUE(found.empty());
    game->findEntitiesInRadius(at(0, 50.0f, 50.0f), 2.0f, false, found);
    EXPECT_EQ(found, (std::vector<Entity*>{mover}));

    mover->setPosition(at(2, 5.0f, 5.0f));
    std::vector<int32_t> filed;
    game->collectLevelEntities(0, filed);
    EXPECT_TRUE(filed.empty());
    game->collectLevelEntities(2, filed);
    EXPECT_EQ(filed, (std::vector<int32_t>{mover->entityNumber}));

    mover->setPosition(at(-1, 5.0f, 5.0f));
    // filed still holds the mover's number from the call before, so an empty list also shows that
    // collectLevelEntities() clears what it is given.
    game->collectLevelEntities(2, filed);
    EXPECT_TRUE(filed.empty()) << "off every level";
    mover->setPosition(at(3, 5.0f, 5.0f));
    game->findEntitiesInRadius(at(3, 5.0f, 5.0f), 1.0f, false, found);
    EXPECT_EQ(found, (std::vector<Entity*>{mover})) << "back onto a level from none";
}

TEST_F(GameQueryTest, NearestEntityAndNearestPlayers)
{
    TestEntity* far = named("F", 30.0f, 10.0f);
    TestEntity* close = named("C", 14.0f, 10.0f);
    // C at 14 and Z at 6 are both 4 away from x 10. The first one found stays, so a later one has
    // to be strictly nearer to replace it.
    named("Z", 6.0f, 10.0f); // as close as C, found later
    EXPECT_EQ(game->findNearestEntity(Any, nullptr, at(0, 10.0f, 10.0f), 30.0f), close);
    EXPECT_EQ(game->findNearestEntity(Dead, nullptr, at(0, 10.0f, 10.0f), 30.0f), nullptr);
    (void)far;

    EXPECT_EQ(game->distanceToNearestPlayer(at(0, 0.0f, 0.0f)), Game::NoPlayerDistance);
    EXPECT_EQ(game->findNearestPlayerByJumps(0), nullptr);
    Player* dead = connectPlayer("Dead", 1, 10.0f, 10.0f);
    dead->health = 0;
    Player* alive = connectPlayer("Alive", 2, 10.0f, 10.0f);
    EXPECT_EQ(game->findNearestPlayer(at(1, 10.0f, 11.0f), false), dead);
    EXPECT_EQ(game->findNearestPlayer(at(1, 10.0f, 11.0f), true), alive);
    // The dead player is the one 3 units away: this distance counts the dead, and so does
    // isPlayerOnLevel(1) below, where nobody else stands.
    EXPECT_FLOAT_EQ(game->distanceToNearestPlayer(at(1, 10.0f, 13.0f)), 3.0f);
    EXPECT_EQ(game->findNearestPlayerTo(at(2, 10.0f, 15.0f)), alive);
    EXPECT_EQ(game->findNearestPlayerByJumps(0), alive) << "the dead player's level is nearer";
    EXPECT_TRUE(game->isPlayerOnLevel(1));
    EXPECT_FALSE(game->isPlayerOnLevel(0));
}

// A filter that runs a query of its own, as the line-of-sight test does.
class CuriousEntity : public TestEntity
{
public:
    // The inner query asks for Any without Targetable, so it does not call isTargetable() again
    // and the nesting stops there. The entity finds at least itself, which makes the answer true.
    bool isTargetable() const override
    {
        static std::vector<Entity*> seen; // the caller's own list, kept warm
        g_game->findEntities(nullptr, 100.0f, EntityQueryFlags::Any, position, false, seen);
        return !seen.empty();
    }
};

TEST_F(GameQueryTest, QueriesInsideQueriesKeepTheirListsAndWarmQueriesAllocateNothing)
{
    std::vector<Entity*> expected;
    for (int i = 0; i < 6; ++i)
        expected.push_back(spawn<CuriousEntity>(0, 10.0f + static_cast<float>(i), 10.0f));
    const auto query = [&](std::vector<Entity*>& found) {
        game->findEntities(nullptr, 20.0f, Any | Targetable | LineOfSight, at(0, 12.0f, 10.0f), false, found);
    };
    std::vector<Entity*> found;
    // This first run lets the lists grow to the size they need, and findNearestEntity() gets its
    // own warm-up below. Both have to happen before the allocation counter is read.
    query(found);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(game->findNearestEntity(Any | Targetable, nullptr, at(0, 10.2f, 10.0f), 20.0f), expected[0]);

    const int64_t before = MemoryStats::get(MemoryTotal).allocations;
    query(found);
    game->findNearestEntity(Any | Targetable, nullptr, at(0, 10.2f, 10.0f), 20.0f);
    EXPECT_EQ(MemoryStats::get(MemoryTotal).allocations, before);
}

TEST_F(GameQueryTest, FreeSpotsAvoidWallsAndSolidEntities)
{
    TestEntity* mover = spawn(0, 10.0f, 10.0f);
    mover->radius = 0.5f;
    mover->collisionMask = CollisionMask::Normal;
    TestEntity* rock = spawn(0, 20.0f, 20.0f);
    rock->radius = 1.0f;
    TestEntity* gate = spawn(0, 24.0f, 20.0f);
    gate->radius = 1.0f;
    gate->solidType = SolidType::Gate; // a Normal mask is not stopped by gates

    EXPECT_TRUE(game->isSpotFree(at(0, 10.0f, 14.0f), mover, 0, false));
    EXPECT_FALSE(game->isSpotFree(at(0, 30.2f, 14.0f), mover, 0, false)) << "inside the wall";
    EXPECT_TRUE(game->isSpotFree(at(0, 30.2f, 14.0f), mover, 0, true)) << "the walk test skipped";
    EXPECT_FALSE(game->isSpotFree(at(0, 21.0f, 20.0f), mover, 0, false)) << "touching the rock";
    EXPECT_TRUE(game->isSpotFree(at(0, 24.0f, 20.0f), mover, 0, false)) << "gates do not stop this mask";
    // A mask of 0 leaves the mover's own Normal mask in force. Teleport given in its place is
    // stopped by the gate, and so is a question with neither mover nor mask.
    EXPECT_FALSE(game->isSpotFree(at(0, 24.0f, 20.0f), mover, CollisionMask::Teleport, false));
    EXPECT_FALSE(game->isSpotFree(at(0, 24.0f, 20.0f), nullptr, 0, false));
    mover->flags |= EntityFlags::IgnoresCollision;
    EXPECT_TRUE(game->isSpotFree(at(0, 30.2f, 14.0f), mover, 0, false));
    // The ring searches below need a mover that collides again; with the flag left on, ring 0
    // would accept the rock's own spot.
    mover->flags &= ~static_cast<uint32_t>(EntityFlags::IgnoresCollision);

    // Rings around the rock: ring 0 is the rock itself, ring 1 starts at the top-left corner.
    WorldPosition spot;
    EXPECT_FALSE(game->findFreeSpot(at(0, 20.0f, 20.0f), spot, 0, mover, false, false, false, 0));
    ASSERT_TRUE(game->findFreeSpot(at(0, 20.0f, 20.0f), spot, 1, mover, false, false, false, 0));
    EXPECT_EQ(spot.zone, 0);
    // Ring 1 lies 2 units out, so its corner is 20 - 2 = 18 and 20 + 2 = 22. That is about 2.8
    // from the rock's centre, clear of the 1.5 that the two radii need.
    EXPECT_EQ(spot.x, 18.0f);
    EXPECT_EQ(spot.y, 22.0f);
    // The seventh argument turns the failed search into a success with the start itself, so a true
    // result does not promise a free spot.
    ASSERT_TRUE(game->findFreeSpot(at(0, 20.0f, 20.0f), spot, 0, mover, false, false, true, 0));
    EXPECT_EQ(spot.x, 20.0f) << "falls back to the start";
    EXPECT_FALSE(game->findFreeSpot(at(3, 5.0f, 5.0f), spot, 3, mover, false, false, false, 0)) << "no map";
    ASSERT_TRUE(game->findFreeSpot(at(3, 5.0f, 5.0f), spot, 3, mover, false, false, true, 0));
    EXPECT_EQ(spot.zone, 3);

    // A ring reaching over the west border of level 1 into level 0 only when allowed.
    ASSERT_TRUE(game->findFreeSpotOnRing(at(1, 1.0f, 10.0f), 1, spot, mover, false, true, 0));
    EXPECT_EQ(spot.zone, 0);
    // 1 - 2 = -1 on level 1 is one unit west of the border, which is x 63 of level 0.
    EXPECT_EQ(spot.x, 63.0f);
    EXPECT_EQ(spot.y, 12.0f);
    ASSERT_TRUE(game->findFreeSpotOnRing(at(1, 1.0f, 10.0f), 1, spot, mover, false, false, 0));
    EXPECT_EQ(spot.zone, 1);
    // With the crossing off, the corner at x -1 is skipped and the next point 2 units along the
    // ring, x 1, is taken.
    EXPECT_EQ(spot.x, 1.0f);

    // The clear test: no wall, no chest or item on the ground.
    TestEntity* chest = spawn(0, 40.0f, 40.0f);
    chest->kind = NetObjectKind::Chest;
    EXPECT_FALSE(game->isSpotClear(at(0, 40.0f, 40.0f)));
    EXPECT_TRUE(game->isSpotClear(at(0, 40.0f, 42.0f)));
    EXPECT_FALSE(game->isSpotClear(at(0, 31.0f, 42.0f)));
}

TEST_F(GameQueryTest, LinesStopAtWallsAndAtSolidEntitiesAcrossThem)
{
    Entity* hit = nullptr;
    EXPECT_TRUE(game->isLineBlocked(at(0, 20.0f, 10.0f), at(0, 40.0f, 10.0f), CollisionMask::Sight, nullptr, nullptr, &hit));
    EXPECT_FALSE(game->isLineBlocked(at(0, 20.0f, 10.0f), at(0, 28.0f, 30.0f), CollisionMask::Sight, nullptr,
                                     nullptr, &hit));
    EXPECT_TRUE(game->isLineBlocked(at(0, 20.0f, 10.0f), at(0, 40.0f, 10.0f), CollisionMask::Normal, nullptr, nullptr,
                                    nullptr));
    // From level 1 back over the border to level 0, short of the wall.
    EXPECT_FALSE(game->isLineBlocked(at(1, 5.0f, 10.0f), at(0, 40.0f, 10.0f), CollisionMask::Normal, nullptr,
                                     nullptr, nullptr));

    TestEntity* source = spawn(2, 10.0f, 10.0f);
    TestEntity* target = spawn(2, 20.0f, 10.0f);
    // The line runs along y 10 and the pillar's centre is 0.5 off it, within its radius of 1.
    // Source and target are passed along so that the entities at the ends do not block their own
    // line.
    TestEntity* pillar = spawn(2, 15.0f, 10.5f);
    pillar->radius = 1.0f;
    EXPECT_TRUE(game->isLineBlocked(source->position, target->position, CollisionMask::Normal, source, target, &hit));
    EXPECT_EQ(hit, pillar);
    EXPECT_FALSE(game->isLineBlocked(source->position, target->position, CollisionMask::Sight, source, target, &hit))
        << "the pillar does not block sight";
    // hit held the pillar from the earlier call; an open line sets it back to null.
    EXPECT_EQ(hit, nullptr);
    pillar->blocksSight = true;
    EXPECT_TRUE(game->isLineBlocked(source->position, target->position, CollisionMask::Sight, source, target, &hit));
    EXPECT_FALSE(game->isLineBlocked(source->position, target->position, CollisionMask::Normal, source, pillar, &hit))
        << "the ignored entity";
    pillar->solid = false;
    EXPECT_FALSE(game->isLineBlocked(source->position, target->position, CollisionMask::Normal, source, target, &hit));

    // Two points in one cell walk one step; a point from outside far away counts as blocked.
    EXPECT_FALSE(game->isLineBlocked(at(2, 3.1f, 3.1f), at(2, 3.4f, 3.2f), CollisionMask::Normal, nullptr, nullptr,
                                     nullptr));
    // 3.0e30 is far beyond any 32-bit cell index, so the answer cannot come from stepping there
    // cell by cell.
    EXPECT_TRUE(game->isLineBlocked(at(2, 3.0f, 3.0f), at(2, 3.0e30f, 3.0f), CollisionMask::Normal, nullptr, nullptr,
                                    nullptr));
    settings.canAlwaysSeeInSameLevel = true;
    EXPECT_FALSE(game->isLineBlocked(at(0, 20.0f, 10.0f), at(0, 40.0f, 10.0f), CollisionMask::Sight, nullptr, nullptr,
                                     nullptr));
}
} // namespace
