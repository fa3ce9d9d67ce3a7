// Opponents and hate, the aggression range, the stat rules of monsters and their movement, on the
// monsters' small world with a scripted path finder and attitudes the tests set.
#include "server/behaviors/BehaviorCombat.h"
#include "server/behaviors/BehaviorIdle.h"
#include "core/VectorMath.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using testing_support::ActorFixture;
using testing_support::TestEntity;
using testing_support::TestFactions;

// Runs single actors through targeting, aggression, stat and movement code and compares the
// results with numbers that can be worked out by hand. The fixture replaces the global faction
// system, path finder and level grid with ones the tests control, and its destructor puts the old
// ones back. Most opponents are plain entities made by foe(), attitudes come from a table the test
// fills, and every path search gets the scripted answer. Time advances by the steps a test passes
// in or stores in lastFrameTime, so a test has to set the step before it calls the movement code.
const char* const opponentDefinitions = R"(
ClassMonsterArmored	{ Type Class Name "$$ClassMonsterArmored$$" HealthPerVit 1 }
MonsterAttributesMonsterArmored	{ BaseArmor 10 ArmorPerLevel 3 BaseVitality 10 }
ArchetypeHater
{
	Type			MonsterArchetype
	Base			ArchetypeBrute
	Class			ClassMonsterArmored
	BaseAggressionRange	600
	HealingHateMult		2
	ArmorMult		1.5
	ChaseTime		3
	ChaseGiveUpSound	"Sounds/giveup.wav"
	CanBeAttacked		1
	AccelerationMult	1
	TurnSpeedMult		1
}
ArchetypeStubborn	{ Type MonsterArchetype Base ArchetypeHater NeverChangeEnemies 1 }
ArchetypeTownGuard	{ Type MonsterArchetype Base ArchetypeHater Npc 1 NpcType Normal }
MonsterHater		{ Type MonsterType Archetype ArchetypeHater Name "$$MonsterHater$$" MinLevel 1 MaxLevel 40 }
MonsterStubborn		{ Type MonsterType Archetype ArchetypeStubborn Name "$$MonsterStubborn$$" MinLevel 1 MaxLevel 40 }
MonsterTownGuard	{ Type MonsterType Archetype ArchetypeTownGuard Name "$$MonsterTownGuard$$" MinLevel 1 MaxLevel 40 }
)";

// A path finder that answers from a script and counts its searches.
class ScriptedPathFinder : public PathFinder
{
public:
    ScriptedPathFinder() : PathFinder(16) {}
    // Start, goal and flags are ignored, so every search gets the same answer until the test
    // changes the script. The buffer holds the number of steps, then a 0, then the steps: {2, 2,
    // 2} is written as 3, 0, 2, 2, 2.
    bool findPath(const EntityBase*, const WorldPosition&, const WorldPosition&, const EntityBase*, uint32_t,
                  PathBuffer* path, WorldPosition*) override
    {
        // Counted first, so searches that fail or bring no buffer count as well.
        ++searches;
        if (path)
        {
            (*path)[0] = static_cast<int32_t>(steps.size());
            (*path)[1] = 0;
            for (size_t i = 0; i < steps.size(); ++i)
                (*path)[2 + i] = steps[i];
        }
        // The steps are written even when found is false, so only the return value tells whether
        // there is a way.
        return found;
    }
    // Direction codes, copied unchanged into the path; 2 is one tile east.
    std::vector<int32_t> steps;
    bool found = true;
    int32_t searches = 0;
};

// Counts the movement events it hears while it runs.
class EventCounter : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase&) override {}
    int32_t getType() const override { return ActorBehavior::UseSkill; }
    bool wantsToStart() override { return true; }
    // It never gives way by itself, so it can stay the current behaviour for a whole test.
    bool wantsToContinue() override { return true; }
    void update(float) override {}
    // The event number is used directly as the index, so only events 0 to 7 may reach this
    // behaviour.
    void onEvent(int32_t simpleEvent, int32_t) override { ++heard[simpleEvent]; }
    int32_t heard[8] = {};
};

class ActorOpponentsTest : public ActorFixture
{
protected:
    // The old faction system is saved in the initialiser list, before the body overwrites the
    // global.
    ActorOpponentsTest() : ActorFixture(opponentDefinitions), previousFactions(g_factionSystem)
    {
        g_factionSystem = &factions;
        previousFinder = g_pathFinder;
        g_pathFinder = &finder;
        // Reach tests and moves now go through the scripted finder; tests that want straight lines
        // switch this off again.
        settings.usePathfinding = true;
        savedGrid = levelGridConstants;
        // Tiles are 2 units wide, which the grid walk relies on: three steps cover 6 units.
        setLevelGridConstants(2.0f, 0.0f);
        settings.guardHateMult = 7.0f;
        settings.healHateMult = 0.5f;
    }
    // The globals are put back while factions and finder still exist. Members are destroyed after
    // this body and the base fixture after them, so neither step leaves a global pointing at a
    // dead object.
    ~ActorOpponentsTest() override
    {
        levelGridConstants = savedGrid;
        g_pathFinder = previousFinder;
        g_factionSystem = previousFactions;
    }

    // The health is set because a creature with 0 health is passed over as an opponent. The level
    // matters only where the aggression range is tested.
    TestEntity* foe(float x, float y, int32_t level = 1)
    {
        TestEntity* made = spawn(2, x, y);
        made->maxHealth = 50;
        made->health = 50;
        made->setStat(CharacterStat::Level, level);
        return made;
    }

    // Attitudes are stored one way: the entry {a, b} is how a regards b.
    TestFactions factions;
    FactionSystem* previousFactions;
    ScriptedPathFinder finder;
    PathFinder* previousFinder = nullptr;
    LevelGridConstants savedGrid;
};

// ---- Hate and the target

TEST_F(ActorOpponentsTest, TheTargetIsTheValidReachableOpponentHatedMostTheNearerOfEquals)
{
    Actor* hater = monster("MonsterHater", 5, 10.0f, 10.0f);
    TestEntity* near = foe(12.0f, 10.0f);
    TestEntity* far = foe(40.0f, 10.0f);
    // The far one goes in first, so the order of the list cannot be what makes the nearer one win.
    hater->addHate(far, 10.0f, HateKind::Damage);
    hater->addHate(near, 10.0f, HateKind::Damage);
    ASSERT_EQ(hater->opponents.size(), 2u);
    EXPECT_EQ(hater->opponents[0].entity.get(), far) << "insertion order";
    EXPECT_TRUE(far->getAttackers().size() == 1) << "the opponent counts the actor as its attacker";
    hater->updateOpponents(0.1f);
    EXPECT_EQ(hater->getTarget(), near) << "equal hate: the nearer";

    // Healing its enemy: 20 healed x HealHateMult 0.5 x HealingHateMult 2.
    TestEntity* healer = foe(60.0f, 10.0f);
    // The call passes 20 x 0.5 = 10, and the archetype's factor of 2 is applied inside for the
    // Healing kind. The resulting 20 beats the 10 of the other two.
    hater->addHate(healer, 20.0f * settings.healHateMult, HateKind::Healing);
    EXPECT_FLOAT_EQ(hater->findOpponent(healer)->hate, 20.0f);
    hater->updateOpponents(0.1f);
    EXPECT_EQ(hater->getTarget(), healer);

    // A hidden opponent cannot be chosen (-1) and starts again at 0 once visible.
    healer->flags |= EntityFlags::Hidden;
    hater->updateOpponents(0.1f);
    EXPECT_FLOAT_EQ(hater->findOpponent(healer)->hate, -1.0f);
    EXPECT_EQ(hater->getTarget(), near);
    healer->flags &= ~static_cast<uint32_t>(EntityFlags::Hidden);
    // The healer is a candidate again, but the 20 it had before it hid is not given back.
    hater->updateOpponents(0.1f);
    EXPECT_FLOAT_EQ(hater->findOpponent(healer)->hate, 0.0f);

    // Killed: the opponent leaves the list and stops counting the actor.
    hater->removeOpponent(near);
    EXPECT_EQ(hater->findOpponent(near), nullptr);
    EXPECT_TRUE(near->getAttackers().empty());
}

TEST_F(ActorOpponentsTest, NeverChangeEnemiesKeepsAValidTargetAndADeletedOpponentIsDropped)
{
    Actor* stubborn = monster("MonsterStubborn", 5, 10.0f, 10.0f);
    TestEntity* first = foe(12.0f, 10.0f);
    TestEntity* second = foe(14.0f, 10.0f);
    stubborn->addHate(first, 1.0f, HateKind::Damage);
    stubborn->updateOpponents(0.1f);
    ASSERT_EQ(stubborn->getTarget(), first);
    // A hundred times the hate of the first opponent, which would win the target for an ordinary
    // hater.
    stubborn->addHate(second, 100.0f, HateKind::Damage);
    stubborn->updateOpponents(0.1f);
    EXPECT_EQ(stubborn->getTarget(), first);

    // The pointer first must not be used after this; the actor's record notices the deletion
    // because its reference then reads null.
    game->deleteEntity(first, true);
    stubborn->updateOpponents(0.1f);
    EXPECT_EQ(stubborn->getTarget(), second) << "the deleted opponent's record reads null and is never chosen";
    EXPECT_EQ(stubborn->opponents.size(), 1u) << "and leaves the list at the walk";
}

TEST_F(ActorOpponentsTest, ReachTestsRunOncePerReachTimerAndAFailureIsKept)
{
    Actor* hater = monster("MonsterHater", 5, 10.0f, 10.0f);
    TestEntity* far = foe(40.0f, 10.0f);
    finder.found = false;
    hater->addOpponent(far);
    // The timer is run out by hand so that the very next update makes a reach test.
    hater->opponents[0].reachTimer.remaining = 0.0f;
    hater->updateOpponents(0.05f);
    EXPECT_EQ(finder.searches, 1);
    EXPECT_EQ(hater->getTarget(), nullptr);
    EXPECT_TRUE(hater->hasUnreachableOpponent());
    // Ten steps of 0.05 s add up to 0.5 s, which stays inside the 0.9 s for which the answer is
    // kept.
    for (int32_t tick = 0; tick < 10; ++tick)
        hater->updateOpponents(0.05f);
    EXPECT_EQ(finder.searches, 1) << "within 0.9 s the failure is answered from the record";
    settings.usePathfinding = false;
    // Thirty steps are 1.5 s, enough for the kept failure to expire. The new answer needs no
    // search, so the count stays at 1.
    for (int32_t tick = 0; tick < 30; ++tick)
        hater->updateOpponents(0.05f);
    EXPECT_EQ(hater->getTarget(), far) << "without path finding every opponent is reachable";
    EXPECT_EQ(finder.searches, 1);
}

TEST_F(ActorOpponentsTest, KilledWithPlayersAmongItsOpponentsTheActorLeavesTheirAttackerLists)
{
    Actor* hater = monster("MonsterHater", 5, 10.0f, 10.0f);
    Player* player = connectPlayer("Ann", 2, 20.0f, 10.0f);
    hater->addOpponent(player);
    ASSERT_EQ(player->getAttackers().size(), 1u);
    // Health is written directly, so no damage code runs and the clean-up has to come from
    // update() itself.
    hater->health = 0;
    hater->update(0.1f);
    EXPECT_TRUE(hater->opponents.empty());
    EXPECT_TRUE(player->getAttackers().empty());
}

// ---- Aggression

TEST_F(ActorOpponentsTest, AggressionRangeFollowsTheLevelDifferenceCovenantsAndHate)
{
    Actor* hater = monster("MonsterHater", 12, 10.0f, 10.0f);
    TestEntity* weak = foe(20.0f, 10.0f, 7);
    TestEntity* strong = foe(20.0f, 10.0f, 30);
    TestEntity* equal = foe(20.0f, 10.0f, 12);
    // The base range of 600 is multiplied by the level factor: 600 x 1.5 = 900.
    EXPECT_FLOAT_EQ(hater->aggressionRange(weak), 900.0f) << "(12 - 7) / 10 + 1 = 1.5";
    EXPECT_FLOAT_EQ(hater->aggressionRange(strong), 150.0f) << "-0.8 clamped to 0.25";
    EXPECT_FLOAT_EQ(hater->aggressionRange(equal), 600.0f);
    factions.attitudes[{hater, weak}] = Attitude::Hate;
    // Hate multiplies the range by a further 1.25: 900 x 1.25 = 1125.
    EXPECT_FLOAT_EQ(hater->aggressionRange(weak), 1125.0f);
    hater->setCovenantIndex(3);
    strong->setCovenantIndex(4);
    // The whole factor is now 1.25 where it was 0.25, so the opponent's much higher level no
    // longer shrinks the range: 600 x 1.25 = 750.
    EXPECT_FLOAT_EQ(hater->aggressionRange(strong), 750.0f) << "two covenant members: 1.25";
}

TEST_F(ActorOpponentsTest, TheScanTakesHatedOrDislikedCreaturesInRangeOnly)
{
    Actor* hater = monster("MonsterHater", 12, 10.0f, 10.0f);
    TestEntity* hated = foe(40.0f, 10.0f, 12);
    // It gets no entry in the attitude table, and without one it is not an enemy.
    TestEntity* neutral = foe(42.0f, 10.0f, 12);
    TestEntity* unnoticed = foe(44.0f, 10.0f, 12);
    TestEntity* dead = foe(46.0f, 10.0f, 12);
    dead->health = 0;
    unnoticed->flags |= EntityFlags::Unnoticed;
    // The unnoticed and the dead one are disliked as well, so only their state can keep them out
    // of the list.
    for (TestEntity* entity : {hated, unnoticed, dead})
        factions.attitudes[{hater, entity}] = Attitude::Dislike;
    hater->scanForEnemies();
    ASSERT_EQ(hater->opponents.size(), 1u);
    EXPECT_EQ(hater->opponents[0].entity.get(), hated);
    EXPECT_FALSE(hater->isEnemy(neutral));
    EXPECT_TRUE(hater->isEnemy(hated));
}

// ---- Stat rules

TEST_F(ActorOpponentsTest, ArmourFollowsTheAttributeTableTheArchetypeAndTheDifficulty)
{
    // At level 5 the table gives 10 + 4 x 3 = 22, and 22 x 1.5 = 33. With difficulty 1.2 that is
    // 39.6, cut to 39. The town guard has the same table but is an NPC, and it keeps 33 because
    // the difficulty does not apply to it.
    struct Case
    {
        const char* type;
        int32_t level;
        float difficultyMult;
        int32_t armour;
    };
    // value = 10 + (L - 1) x 3, times ArmorMult 1.5, times the difficulty's multiplier, truncated.
    const Case cases[] = {{"MonsterHater", 1, 1.0f, 15},  {"MonsterHater", 5, 1.0f, 33},
                          {"MonsterHater", 5, 1.2f, 39},  {"MonsterTownGuard", 5, 1.2f, 33}};
    for (const Case& c : cases)
    {
        // Set before the monster is made, so both its setup and calcArmor see the same multiplier.
        settings.difficultyArmorMult[0] = c.difficultyMult;
        Actor* made = monster(c.type, c.level);
        EXPECT_EQ(made->calcArmor(), c.armour) << c.type << " level " << c.level << " x" << c.difficultyMult;
    }
}

TEST_F(ActorOpponentsTest, SprintingTakesTheFasterOfSprintAndBaseSpeed)
{
    Actor* hater = monster("MonsterHater", 5);
    // Both speeds are written after the actor was set up, so the expected values are these plain
    // numbers, without the fixture's move speed factor of 1.5.
    hater->baseMovement = 10;
    hater->sprintSpeed = 6;
    setSprinting(*hater, true);
    EXPECT_EQ(hater->getStat(CharacterStat::Movement), 10);
    hater->sprintSpeed = 14;
    // The new sprint speed was written straight into the field, so the stats are worked out again
    // before Movement is read.
    hater->updateStats(false);
    EXPECT_EQ(hater->getStat(CharacterStat::Movement), 14);
    setSprinting(*hater, false);
    EXPECT_EQ(hater->getStat(CharacterStat::Movement), 10);
}

// ---- Movement

TEST_F(ActorOpponentsTest, AGridPathOfThreeStepsEndsWithOneSuccessOnTheLastPoint)
{
    Actor* walker = monster("MonsterHater", 5, 10.0f, 10.0f);
    // Without its own stack the actor gets no orders but those of the test, and the counter is the
    // only behaviour that can hear events.
    walker->behaviors.clear();
    auto counter = std::make_unique<EventCounter>();
    // The raw pointer is taken before the unique_ptr moves into the list, which owns the counter
    // from then on.
    EventCounter* events = counter.get();
    counter->owner = walker;
    walker->behaviors.push_back(std::move(counter));
    // Movement events go to the current behaviour, so being in the list would not be enough.
    walker->currentBehavior = events;
    walker->setStat(CharacterStat::Movement, 10);
    // Speed 10 for 0.1 s makes one unit a tick, so the 6 units to the goal take six ticks.
    game->lastFrameTime = 0.1f;
    finder.steps = {2, 2, 2}; // east, one tile (2 units) each
    WorldPosition goal = at(2, 16.0f, 10.0f);
    walker->moveTo(goal);
    walker->moveTo(goal);
    walker->updateMovement();
    EXPECT_EQ(finder.searches, 1) << "the same goal twice searches once";
    for (int32_t tick = 0; tick < 5; ++tick)
        walker->updateMovement();
    EXPECT_FLOAT_EQ(walker->position.x, 16.0f) << "six ticks of one unit";
    EXPECT_EQ(events->heard[SimpleEvent::PathFindingSuccess], 0) << "budget used up on the last point";
    // The sixth tick spent its whole step on reaching the point; this seventh one finds nothing
    // left to walk and reports the success.
    walker->updateMovement();
    EXPECT_EQ(events->heard[SimpleEvent::PathFindingSuccess], 1);
    EXPECT_FALSE(walker->moving);
    // A further tick on an actor that has arrived must not report the success again.
    walker->updateMovement();
    EXPECT_EQ(events->heard[SimpleEvent::PathFindingSuccess], 1);

    WorldPosition home;
    walker->getHomePosition(home);
    EXPECT_FLOAT_EQ(home.x, 10.0f) << "the first position it took";

    finder.found = false;
    // A different goal needs a new search, which now fails; the failure is reported once and the
    // actor stops.
    walker->moveTo(at(2, 30.0f, 10.0f));
    walker->updateMovement();
    EXPECT_EQ(events->heard[SimpleEvent::PathFindingFailed], 1);
    EXPECT_FALSE(walker->moving);
}

TEST_F(ActorOpponentsTest, AShipTurningAroundSlowsToHalfTheDistanceOverTheTurnTime)
{
    settings.usePathfinding = false;
    settings.maxSpeedTurnMult = 0.9f;   // turn rate 0.9 x speed 100 = 90 degrees a second
    settings.maxSpeedAccelMult = 1.0f;
    // Braking is made so strong that it never limits the result; only the turning rule decides the
    // speed.
    settings.maxSpeedDecelMult = 1.0e6f;
    Actor* ship = monster("MonsterHater", 5, 200.0f, 10.0f);
    ship->setStat(CharacterStat::Movement, 100);
    ship->setStat(CharacterStat::Thrust, 0);
    // Facing 0 looks along growing x, while the goal lies 100 units the other way, so the ship has
    // a full 180 degrees to turn.
    ship->facing = 0.0f;
    ship->currentSpeed = 100.0f;
    ship->moving = true;
    // The move is set up by hand instead of through moveTo, so the destination must not be marked
    // as new and the waypoint is filled in below.
    ship->destinationChanged = false;
    ship->moveDestination = at(2, 100.0f, 10.0f);
    ship->nextWaypoint = ship->moveDestination;
    // The step is tiny so that almost none of the turn is made before the speed is read.
    game->lastFrameTime = 0.0001f;
    ship->updateMovement();
    // 0.5 x 100 / (180 / 90) = 25, less the sliver of the turn already made.
    EXPECT_NEAR(ship->currentSpeed, 25.0f, 0.01f);

    // Stopped, it keeps drifting along its facing while it brakes.
    settings.maxSpeedDecelMult = 0.1f;
    ship->moving = false;
    ship->currentSpeed = 20.0f;
    const float before = ship->position.x;
    game->lastFrameTime = 0.1f;
    ship->updateMovement();
    EXPECT_LT(ship->currentSpeed, 20.0f);
    EXPECT_NE(ship->position.x, before);
}

// ---- Going home

TEST_F(ActorOpponentsTest, TenFailedWaysHomeInARowEndReturnHomeAndTheStuckSpotIsKept)
{
    Actor* lost = monster("MonsterHater", 5, 10.0f, 10.0f);
    lost->setPosition(at(0, 10.0f, 40.0f)); // home stays where it was first placed
    lost->behaviors.clear();
    auto made = std::make_unique<BehaviorReturnHome>();
    BehaviorReturnHome* home = made.get();
    home->owner = lost;
    lost->behaviors.push_back(std::move(made));
    lost->currentBehavior = home;
    // No behaviour update runs in this test, so start(), update() and stop() are called by hand in
    // the order the actor would use.
    home->start();
    finder.found = false;
    int32_t failures = 0;
    // The limit of 20 ticks, twice the failures expected, ends the loop even if the behaviour
    // never finishes.
    for (int32_t tick = 0; tick < 20 && !home->finished; ++tick)
    {
        // The behaviour asks for the way home first; updateMovement then searches and reports the
        // failure back to it as the current behaviour. In the other order the search would come a
        // tick late.
        home->update(0.1f);
        const int32_t before = finder.searches;
        lost->updateMovement();
        // Since found is false, each search made in this tick is one failure.
        failures += finder.searches - before;
    }
    EXPECT_TRUE(home->finished);
    EXPECT_EQ(failures, BehaviorReturnHome::MaxFailures) << "a retried leg keeps counting its failures";
    home->stop();
    EXPECT_FLOAT_EQ(lost->position.y, 40.0f) << "an ordinary monster is not put home";
    EXPECT_FLOAT_EQ(home->stuckPosition.y, 40.0f);
    // The actor has not moved since, so its position still matches the stuck one and the behaviour
    // refuses to begin.
    EXPECT_FALSE(home->wantsToStart()) << "not again while it stays where it got stuck";
}

// ---- Melee gives up

TEST_F(ActorOpponentsTest, AMeleeChaseLongerThanChaseTimeGivesUpClearsTheOpponentsAndBlinds)
{
    Actor* hater = monster("MonsterHater", 5, 10.0f, 10.0f);
    TestEntity* runner = foe(20.0f, 10.0f);
    hater->addHate(runner, 5.0f, HateKind::Damage);
    hater->updateOpponents(0.0f);
    ASSERT_EQ(hater->getTarget(), runner);
    game->lastFrameTime = 0.5f;
    bool gaveUp = false;
    // Twelve ticks of 0.5 s allow 6 s, twice the ChaseTime of 3.
    for (int32_t tick = 0; tick < 12 && !gaveUp; ++tick)
    {
        hater->thinkBehaviors(0.5f);
        // The Game's clock is moved by the same half second as the behaviours, so timers that read
        // either one agree.
        game->clock = game->clock.addSeconds(0.5f);
        // The runner gains 5 units every tick, so the chase cannot end by reaching it.
        runner->setPosition(at(2, runner->position.x + 5.0f, 10.0f));
        // Melee is the first behaviour of StackMeleeIdle, hence index 0.
        auto* melee = dynamic_cast<BehaviorMelee*>(hater->behaviors[0].get());
        ASSERT_NE(melee, nullptr);
        if (melee->chase.gaveUp)
        {
            gaveUp = true;
            // Chase time grows in steps of 0.5, so the first value above 3 is 3.5; the two bounds
            // allow for that one extra step and no more.
            EXPECT_GT(melee->chase.chaseTime, 3.0f);
            EXPECT_LE(melee->chase.chaseTime, 3.5f);
        }
    }
    ASSERT_TRUE(gaveUp);
    // Giving up is only flagged in the loop; one more think lets the actor act on it before the
    // results are read.
    hater->thinkBehaviors(0.5f);
    EXPECT_TRUE(hater->opponents.empty());
    EXPECT_EQ(hater->getTarget(), nullptr);
    EXPECT_TRUE(hater->blind);
    EXPECT_TRUE(hater->isBlinded());
}
}
