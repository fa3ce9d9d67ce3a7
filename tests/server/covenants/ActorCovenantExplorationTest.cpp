// What a computer covenant knows of the sector and where it sends its ships: the scout search over
// a three-level fixture (levels linked both ways are searched once), explored blocks, a planet
// seen after its owner fell becoming a colony target, the food freighter's home test, and which
// goals another ship of the mission already takes, for each search its own mission only.
#include "server/covenants/ActorCovenant.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
const char* const worldDefinitions = R"(
Korr
{
	Type			Covenant
	Name			Korr
}
)";

// Three levels of 64 x 64 in a row, each cut into 2 x 2 blocks of 32, linked 0 - 1 - 2 both ways:
// a level's east link at (60, 40) arrives at the next level's west link at (4, 40).
class Sector : public testing_support::SmallWorld
{
public:
    int32_t getLevelCount() const override { return 3; }
    int32_t blockCellOfPosition(const WorldPosition& p) const override
    {
        if (p.zone < 0 || p.x < 0.0f || p.y < 0.0f || p.x >= 64.0f || p.y >= 64.0f)
            return -1;
        return static_cast<int32_t>(p.y / 32.0f) * 2 + static_cast<int32_t>(p.x / 32.0f);
    }
    WorldPosition blockCellCenter(int32_t block, int32_t level) const override
    {
        WorldPosition p;
        p.zone = level;
        p.x = static_cast<float>(block % 2) * 32.0f + 16.0f;
        p.y = static_cast<float>(block / 2) * 32.0f + 16.0f;
        return p;
    }
    int32_t getLevelLinkCount(int32_t level) const override { return level == 1 ? 2 : 1; }
    bool getLevelLink(int32_t level, int32_t index, LevelLinkView& out) const override
    {
        const bool east = (level == 0) || (level == 1 && index == 0);
        out.target = east ? level + 1 : level - 1;
        out.position = point(level, east ? 60.0f : 4.0f);
        out.farEnd = point(out.target, east ? 4.0f : 60.0f);
        ++linksRead;
        return level >= 0 && level < 3;
    }
    static WorldPosition point(int32_t level, float x)
    {
        WorldPosition p;
        p.zone = level;
        p.x = x;
        p.y = 40.0f;
        return p;
    }
    mutable int32_t linksRead = 0;
};

class ActorCovenantExplorationTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantExplorationTest() : FleetFixture(worldDefinitions)
    {
        settings.blocksAcross = 2;
        settings.blocksDown = 2;
        settings.blockCount = 4;
        settings.blockWidth = 32.0f;
        settings.blockHeight = 32.0f;
        settings.foodPerFreighter = 10;
        g_worldServices = &sector;
        game->addCovenant(korr);
        korr->setDefinitionByName("Korr");
    }

    // Every block of the level explored.
    void exploreLevel(int32_t level)
    {
        for (int32_t block = 0; block < 4; ++block)
            korr->exploreAround(sector.blockCellCenter(block, level));
    }

    Sector sector;
    ActorCovenant* korr = new ActorCovenant();
};
}

TEST_F(ActorCovenantExplorationTest, TheScoutSearchGoesOutwardThroughTheLinksAndNeverLoops)
{
    // Level 0: the nearest unexplored block of the start's own level comes first.
    const WorldPosition start = Sector::point(0, 10.0f); // (10, 40) in block 2
    korr->exploreAround(start);
    WorldPosition goal = korr->scoutGoal(nullptr, start);
    EXPECT_EQ(goal.zone, 0);
    EXPECT_FLOAT_EQ(goal.x, 16.0f) << "block 0 at (16, 16) is 24.7 away, block 3 at (48, 48) 38.8";
    EXPECT_FLOAT_EQ(goal.y, 16.0f);

    // Levels 0 and 1 known: the search crosses level 1 to level 2 and takes the block nearest
    // to where the link arrives, (4, 40): block 2.
    exploreLevel(0);
    exploreLevel(1);
    goal = korr->scoutGoal(nullptr, start);
    EXPECT_EQ(goal.zone, 2);
    EXPECT_FLOAT_EQ(goal.x, 16.0f);
    EXPECT_FLOAT_EQ(goal.y, 48.0f);

    // Everything known: each level is searched once however the links run back, and without a
    // record of a planet there is nothing left to scout.
    exploreLevel(2);
    sector.linksRead = 0;
    goal = korr->scoutGoal(nullptr, start);
    EXPECT_EQ(goal.zone, -1);
    EXPECT_LE(sector.linksRead, 4) << "one look at each link of the three levels";
    EXPECT_TRUE(korr->fullyExploredZones[0] && korr->fullyExploredZones[1] && korr->fullyExploredZones[2]);
}

TEST_F(ActorCovenantExplorationTest, APlanetSeenAfterItsOwnerFellBecomesAColonyTarget)
{
    auto* other = new ActorCovenant();
    game->addCovenant(other);
    Actor* planet = planetOf(other, 20.0f, 20.0f);

    korr->notePlanet(planet, false);
    ASSERT_NE(korr->findKnownPlanet(planet), nullptr);
    EXPECT_EQ(korr->findKnownPlanet(planet)->kind, other->covenantIndex);
    EXPECT_TRUE(korr->knowsCovenant(other->covenantIndex)) << "first contact through the planet";
    EXPECT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, -1) << "owned";

    korr->notePlanet(planet, true);
    EXPECT_EQ(korr->explorationTargets.size(), 1u) << "the same record, refreshed";
    EXPECT_EQ(korr->findKnownPlanet(planet)->kind, -1);
    const WorldPosition goal = korr->colonizeGoal(nullptr, nullptr);
    EXPECT_EQ(goal.zone, planet->position.zone);
    EXPECT_FLOAT_EQ(goal.x, planet->position.x);

    korr->forgetPlanet(planet->position);
    EXPECT_FALSE(korr->knowsPlanet(planet));
}

TEST_F(ActorCovenantExplorationTest, AFoodFreighterLeavesOnlyWhenHomeKeepsAtLeastWhatTheTargetHas)
{
    Actor* home = planetOf(korr, 10.0f, 10.0f);
    Actor* target = planetOf(korr, 50.0f, 50.0f);
    struct Case
    {
        int32_t homeFood, targetFood;
        bool sent;
    };
    // A load of 10: home needs 10 at least and must keep at least the target's food.
    const Case cases[] = {{25, 15, true}, {25, 16, false}, {9, 0, false}, {10, 0, true}};
    for (const Case& c : cases)
    {
        home->setStat(CharacterStat::Food, c.homeFood);
        target->setStat(CharacterStat::Food, c.targetFood);
        EXPECT_EQ(korr->foodFreighterGoal(nullptr, home).zone >= 0, c.sent) << c.homeFood << " / " << c.targetFood;
    }
}

// A goal is taken by a ship of the mission that is going there: the ship's own move destination
// decides, not the goal its mission behaviour holds, so a colony ship drawn off its course (by a
// fight) leaves its planet to the next colony ship. The asking ship never blocks itself, and a
// ship of another mission blocks nothing.
TEST_F(ActorCovenantExplorationTest, AGoalIsTakenByAnotherShipOfTheMissionGoingThere)
{
    settings.gridSize = 2.0f; // a destination within 3 of the planet goes there
    Actor* planet = planetOf(nullptr, 20.0f, 20.0f);
    korr->notePlanet(planet, false);
    Actor* ship = monster("MonsterBrute", 1, 50.0f, 50.0f);
    ship->setCovenantIndex(korr->covenantIndex);
    ship->shipMission = ShipMission::Colonize;
    ASSERT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, planet->position.zone) << "nobody goes there yet";

    ship->moveTo(planet->position);
    EXPECT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, -1) << "another colony ship is on its way";
    EXPECT_EQ(korr->colonizeGoal(ship, nullptr).zone, planet->position.zone) << "the ship asking again";

    WorldPosition nearby = planet->position;
    nearby.x += 2.5f;
    ship->moveTo(nearby);
    EXPECT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, -1);

    ship->moveTo(at(2, 50.0f, 50.0f)); // drawn off its course
    EXPECT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, planet->position.zone);

    ship->shipMission = ShipMission::AttackPlanet;
    ship->moveTo(planet->position);
    EXPECT_EQ(korr->colonizeGoal(nullptr, nullptr).zone, planet->position.zone) << "another mission";
}

// Every search leaves out the goal that another ship of its own mission heads for, and only that
// mission's: freighters of food and of minerals share their planets' list, scouts the blocks.
TEST_F(ActorCovenantExplorationTest, EachSearchLeavesOutOnlyTheGoalsOfItsOwnMission)
{
    settings.gridSize = 2.0f;
    Actor* home = planetOf(korr, 10.0f, 10.0f);
    Actor* poorest = planetOf(korr, 50.0f, 50.0f);
    Actor* poorer = planetOf(korr, 50.0f, 10.0f);
    home->setStat(CharacterStat::Food, 100);
    home->setStat(CharacterStat::Minerals, 100);
    poorer->setStat(CharacterStat::Food, 5);
    poorer->setStat(CharacterStat::Minerals, 5);
    poorest->setStat(CharacterStat::Food, 0);
    poorest->setStat(CharacterStat::Minerals, 0);
    Actor* ship = monster("MonsterBrute", 1, 30.0f, 30.0f);
    ship->setCovenantIndex(korr->covenantIndex);
    const WorldPosition start = at(2, 10.0f, 10.0f);
    struct Row
    {
        const char* search;
        int32_t mission;
        std::function<WorldPosition()> goal;
    };
    const Row rows[] = {
        {"food", ShipMission::FoodFreighter, [&] { return korr->foodFreighterGoal(nullptr, home); }},
        {"minerals", ShipMission::MineralsFreighter, [&] { return korr->mineralsFreighterGoal(nullptr, home); }},
        {"scout", ShipMission::Scout, [&] { return korr->scoutGoal(nullptr, start); }},
    };
    for (const Row& row : rows)
    {
        ship->shipMission = ShipMission::Guard;
        ship->moveTo(at(0, 1.0f, 1.0f));
        const WorldPosition first = row.goal();
        ASSERT_GE(first.zone, 0) << row.search;
        ship->moveTo(first);
        EXPECT_TRUE(WorldPosition::equals(row.goal(), first)) << row.search << ": a guard going there";
        ship->shipMission = row.mission;
        const WorldPosition next = row.goal();
        EXPECT_GE(next.zone, 0) << row.search;
        EXPECT_FALSE(WorldPosition::equals(next, first)) << row.search << ": a ship of the mission going there";
    }
}
