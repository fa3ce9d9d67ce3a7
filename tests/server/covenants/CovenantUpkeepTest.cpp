// A covenant's lifestone: its regeneration, the warnings on the way down and when they re-arm, its
// light, the values it takes from the members, what a member's death costs it and how long a dead
// member waits before it returns.
#include "definitions/MonsterArchetype.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/covenants/Recruit.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A computer covenant with a leader of the test's choosing.
class LedCovenant : public ActorCovenant
{
public:
    Sentient* getLeader() const override { return leader; }
    // Null until a test sets it, and not owned: the class never frees it.
    Sentient* leader = nullptr;
};

// Puts a covenant with a definition, a whole lifestone and a listening player in place before each
// test. No member is listed yet, so tests fill the places through addMember or by writing the
// records themselves.
class CovenantUpkeepTest : public testing_support::EntityFixture
{
protected:
    CovenantUpkeepTest()
    {
        // The later sums rest on these numbers: the stone gets twice its members' health as
        // maximum and half the largest of them as regeneration, and a dead recruit waits between
        // 10 and 70, a leader three times the minimum.
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tLifestoneHealthMult 2\n\tLifestoneRegenMult 0.5\n"
               "\tMinRezTime 10\n\tMaxRezTime 70\n\tHeroRezTimeMult 3\n}\n");
        // Comes after the text is defined and before the covenant looks its definition up by name.
        settings.buildCovenantDefinitionRegistry();
        settings.maxRecruits = 2;
        covenant->setDefinitionByName("Korr");
        game->addCovenant(covenant);
        // Three empty places: two recruits and one more. Tests write to members[0] and members[1]
        // directly, which needs the list to have its size already.
        covenant->members.resize(static_cast<size_t>(settings.maxRecruits) + 1);
        stone = spawn(0, 10.0f, 10.0f);
        stone->maxHealth = 1000;
        stone->health = 1000;
        covenant->lifestone.assign(stone);
        player = connectPlayer("Anna", 0, 50.0f, 50.0f);
    }

    // Gives the actor the covenant's colour but no place among its members. Several tests rely on
    // that difference: such an actor counts as a ship or a stranger until addMember or a Recruit
    // record lists it.
    Actor* member(int32_t maxHealth)
    {
        auto* actor = spawn<Actor>(0, 20.0f, 20.0f);
        actor->maxHealth = maxHealth;
        actor->health = maxHealth;
        actor->setCovenantIndex(covenant->covenantIndex);
        return actor;
    }
    // Returns what the player has been sent since the last call. The lines are copied before the
    // queue is cleared, so each check sees only its own messages.
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(player);
        server.findClientOfPlayer(player)->commands.clear();
        return lines;
    }

    // Made before the constructor's body runs, which defines and registers it.
    LedCovenant* covenant = new LedCovenant();
    testing_support::TestEntity* stone = nullptr;
    Player* player = nullptr;
};

TEST_F(CovenantUpkeepTest, TheLifestoneMendsWarnsOnceOnTheWayDownAndShinesAsItIsWhole)
{
    // 120 a minute: 2 a second at half health and above, 1 below. The warnings fire once on the
    // way down past a half and a quarter and re-arm only above 0.55 and 0.3.
    covenant->lifestoneRegen = 120;
    // The Game names the covenant in its colour (none here: 146, then back with 145).
    const std::string threatened = "msg 3 \"^c146Korr^c145 $$CovenantsLifestoneIsThreatened$$\" 1 0 -1 -1";
    const std::string danger = "msg 3 \"^c146Korr^c145 $$CovenantsLifestoneInDanger$$\" 1 0 -1 -1";
    struct Step
    {
        int32_t health; // set before the second's update
        int32_t after;
        const char* line; // the one message it sends, or none
    };
    // The rows form one sequence, since whether a warning is armed carries over from row to row.
    // After the first warning 522 is not above 0.55, so 480 passes in silence; 562 is, so 450
    // warns again. In the same way 281 leaves the danger warning spent and 311 arms it again for
    // 240. The first row also shows that mending stops at the maximum.
    const Step steps[] = {
        {1000, 1000, nullptr}, {600, 602, nullptr},  {450, 451, threatened.c_str()}, {451, 452, nullptr},
        {520, 522, nullptr},   {480, 481, nullptr},  {560, 562, nullptr},            {450, 451, threatened.c_str()},
        {200, 201, danger.c_str()}, {280, 281, nullptr}, {200, 201, nullptr},        {310, 311, nullptr},
        {240, 241, danger.c_str()}, {0, 1, nullptr},
    };
    // Drops whatever the set-up sent, so the first row is not charged with it.
    takeLines();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.health);
        stone->health = step.health;
        // One whole second, so the 120 a minute comes to 2, or to 1 below half health.
        covenant->update(1.0f);
        EXPECT_EQ(stone->health, step.after);
        std::vector<std::string> expected;
        if (step.line)
            expected.push_back(step.line);
        EXPECT_EQ(takeLines(), expected);
        // The light follows the health after mending: 451 gives 0.451 red and a falloff of 0.451 x
        // 40 + 10 = 28.04. The falloff runs from 10 for an empty stone to 50 for a whole one.
        const float fraction = static_cast<float>(step.after) / 1000.0f;
        EXPECT_FLOAT_EQ(stone->lightColor.r, fraction);
        EXPECT_FLOAT_EQ(stone->lightFalloff, fraction * 40.0f + 10.0f);
    }
}

// A covenant nobody has joined yet has a stone without a maximum: no warning at the start of a
// game, and the first member's stone warns as any other once it is struck.
TEST_F(CovenantUpkeepTest, AStoneWithoutMembersIsNotInDanger)
{
    // Zero health of a zero maximum must not be taken for a stone at its last.
    stone->maxHealth = 0;
    stone->health = 0;
    takeLines();
    covenant->update(1.0f);
    covenant->update(1.0f);
    EXPECT_TRUE(takeLines().empty());

    covenant->addMember(member(100));
    ASSERT_EQ(stone->maxHealth, 200);
    // 20 of 200 is a tenth, below both thresholds at once, yet only the graver warning is sent.
    stone->health = 20;
    covenant->update(1.0f);
    const std::vector<std::string> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("$$CovenantsLifestoneInDanger$$"), std::string::npos);
}

TEST_F(CovenantUpkeepTest, AnEliminatedCovenantsStoneNeitherMendsNorWarns)
{
    covenant->lifestoneRegen = 120;
    covenant->eliminated = true;
    // A living covenant's stone would mend by 1 here and send the danger warning, so the unchanged
    // 100 and the silence come from the elimination.
    stone->health = 100;
    takeLines();
    covenant->update(1.0f);
    EXPECT_EQ(stone->health, 100);
    EXPECT_TRUE(takeLines().empty());
    // An eliminated covenant answers -1, which differs from the 0 given for someone who is no
    // member.
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(nullptr), -1.0f);
}

TEST_F(CovenantUpkeepTest, TheStoneTakesItsValuesFromTheMembersAndGrowsWithANewOne)
{
    // The best values are split between the two members, so the stone can only match the checks by
    // taking each one's maximum separately.
    Actor* first = member(100);
    first->setStat(CharacterStat::Armor, 5);
    first->setStat(CharacterStat::Defense, 10);
    first->setStat(CharacterStat::ResistanceFire, 7);
    Actor* second = member(301);
    second->setStat(CharacterStat::Armor, 9);
    second->setStat(CharacterStat::Defense, 7);
    second->setStat(CharacterStat::ResistanceMagic, 4);

    stone->maxHealth = 0;
    stone->health = 0;
    // 2 x 100 = 200 more maximum; the stone below its maximum gains it too.
    EXPECT_EQ(covenant->addMember(first), 200);
    EXPECT_EQ(stone->health, 200);
    // Below the maximum of 200 on purpose: the growth is added to the health, 150 + 602 = 752, and
    // does not fill the stone up to 802.
    stone->health = 150;
    // 2 x (100 + 301) = 802: 602 more.
    EXPECT_EQ(covenant->addMember(second), 602);
    EXPECT_EQ(stone->maxHealth, 802);
    EXPECT_EQ(stone->health, 752);
    // 0.5 x 301 = 150.5, which becomes 151.
    EXPECT_EQ(covenant->lifestoneRegen, 151) << "half the largest maximum, rounded up";
    EXPECT_EQ(covenant->lifestoneArmor, 9);
    // 0.75 x 10 = 7.5 becomes 7, and 0.75 x 7 = 5.25 becomes 5. Armor above is taken whole.
    EXPECT_EQ(covenant->lifestoneDefense, 7) << "3/4 of 10, truncated, beats 3/4 of 7";
    EXPECT_EQ(covenant->lifestoneResistances[1], 7);
    EXPECT_EQ(covenant->lifestoneResistances[5], 4);

    // The return value is the maximum gained, 2 x 50 = 100, and -1 when no place is free.
    EXPECT_EQ(covenant->addMember(member(50)), 100);
    EXPECT_EQ(covenant->addMember(member(50)), -1) << "three places for two recruits and one more";
    EXPECT_EQ(covenant->countMembers(), 3);
    // Empties the place without moving the others up, so the indices of the remaining members stay
    // valid.
    covenant->removeMember(0);
    EXPECT_EQ(covenant->memberActorAt(0), nullptr);
    Actor* late = member(10);
    covenant->addMember(late);
    EXPECT_EQ(covenant->memberActorAt(0), late) << "the empty place is filled first";
    // An index past the three places is ignored.
    covenant->removeMember(7);
    EXPECT_EQ(covenant->countMembers(), 3);
}

// The stone loses the fallen member's maximum health, here 300, but the loss stops at a quarter of
// the stone's own maximum, 250. So 400 - 300 = 100 ends at 250. A stone already under the quarter,
// as in the last row, is neither hurt nor lifted to it.
TEST_F(CovenantUpkeepTest, AMembersDeathCostsTheStoneNeverBelowAQuarter)
{
    Actor* fallen = member(300);
    const struct
    {
        int32_t before;
        int32_t after;
    } cases[] = {{1000, 700}, {400, 250}, {260, 250}, {250, 250}, {100, 100}};
    for (const auto& c : cases)
    {
        stone->health = c.before;
        covenant->onMemberDied(fallen);
        EXPECT_EQ(stone->health, c.after) << c.before;
    }
    Actor* guard = member(300);
    // The flag alone exempts it; its health is the same 300 as the fallen member's.
    guard->covenantGuard = true;
    stone->health = 1000;
    covenant->onMemberDied(guard);
    EXPECT_EQ(stone->health, 1000) << "a guard costs it nothing";
}

// The wait grows in a straight line from the minimum with a whole stone to the maximum with an
// empty one. Only a listed recruit is subject to it; the leader's wait is fixed.
TEST_F(CovenantUpkeepTest, TheWeakerTheStoneTheLongerAMemberWaits)
{
    Actor* leader = member(100);
    Actor* recruit = member(100);
    covenant->leader = leader;
    covenant->members[0] = std::make_unique<Recruit>();
    covenant->members[0]->actor.assign(recruit);
    stone->health = 250;
    // 10 + (1 - 0.25) x (70 - 10) = 55; the leader 10 x 3 whatever the stone.
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(recruit), 55.0f);
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(leader), 30.0f);
    // An empty stone gives the full range: 10 + 1 x (70 - 10) = 70.
    stone->health = 0;
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(recruit), 70.0f);
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(leader), 30.0f);
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(member(100)), 0.0f) << "no member";
    recruit->covenantGuard = true;
    // The guard flag outweighs the place it still holds in the members list.
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(recruit), 0.0f);
}

TEST_F(CovenantUpkeepTest, AMemberComesBackNearHomeAndAnyoneElseWhereItLay)
{
    // Home is this stored position, which is set apart from the stone entity itself.
    covenant->lifestonePosition = stone->position;
    Actor* recruit = member(100);
    covenant->members[0] = std::make_unique<Recruit>();
    covenant->members[0]->actor.assign(recruit);
    // Far from home, so a result near the stone cannot be the place where it lay.
    recruit->position = at(0, 900.0f, 900.0f);
    WorldPosition back;
    ASSERT_TRUE(covenant->reviveMember(recruit, back));
    EXPECT_EQ(back.zone, 0);
    // Four rings around the home, then five around that spot, of one tile each at most.
    EXPECT_LE(positionDistance(back, stone->position), 9.0f * 1.5f * settings.tileWidth);
    EXPECT_FALSE(covenant->reviveMember(member(100), back)) << "a ship or planet of its colour is no member";
}

// Two counts are told apart: the fleet leaves out civilian missions, while the holdings take in
// every ship with a mission as well as the station. The second half asks the stone for its
// defences.
TEST_F(CovenantUpkeepTest, TheFleetIsItsShipsAndStationsAndTheStoneAnswersItsDefences)
{
    // Missions 5-9 are civilian; 0 is no ship of its launching. A station carries no mission and
    // is in the fleet; a sentinel that guards the stone is no holding at all.
    for (int32_t mission : {0, 1, 3, 5, 7, 9, 10, 11})
        member(10)->shipMission = mission;
    spawn<Actor>(0, 30.0f, 30.0f)->shipMission = 1; // of no covenant
    // A local that the station and the sentinel point to. Both are deleted further down while it
    // still exists, because the fixture and its game outlive this function.
    MonsterArchetype stationKind;
    stationKind.starbase = true;
    Actor* station = member(10);
    station->archetype = &stationKind;
    Actor* sentinel = member(10);
    sentinel->archetype = &stationKind;
    // Same archetype as the station, so this flag is what keeps it out of both counts.
    sentinel->covenantGuard = true;
    // No time passes; the call is there to bring the fleet size up to date.
    covenant->update(0.0f);
    EXPECT_EQ(covenant->fleetSize, 5) << "missions 1, 3, 10 and 11 and the station";
    // Missions 1, 3, 5, 7, 9, 10 and 11 make seven; the actor with mission 0 and the one without a
    // covenant are left out.
    EXPECT_EQ(covenant->countOtherHoldings(), 8) << "the seven ships and the station";
    std::vector<Actor*> holdings;
    covenant->collectHoldings(holdings);
    EXPECT_EQ(std::count(holdings.begin(), holdings.end(), station), 1);
    EXPECT_EQ(std::count(holdings.begin(), holdings.end(), sentinel), 0);
    game->deleteEntity(station, true);
    game->deleteEntity(sentinel, true);

    covenant->lifestoneDefense = 7;
    covenant->lifestoneArmor = 5;
    covenant->lifestoneResistances = {1, 2, 3, 4, 5, 6};
    // Shares the covenant's index but is not its assigned lifestone, so it must not pick up the
    // stone's values.
    auto* pebble = spawn<Entity>(0, 12.0f, 12.0f);
    pebble->covenantIndex = covenant->covenantIndex;
    stone->covenantIndex = covenant->covenantIndex;
    const struct
    {
        // The resistances are read by position: physical is the first of the six, cold the third
        // and magic the last. Strength is a stat the stone has no value for, so it gives 0.
        int32_t stat;
        int32_t value;
    } cases[] = {{CharacterStat::Defense, 7},          {CharacterStat::Armor, 5},
                 {CharacterStat::ResistancePhysical, 1}, {CharacterStat::ResistanceCold, 3},
                 {CharacterStat::ResistanceMagic, 6},    {CharacterStat::Strength, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(covenant->getLifestoneStat(stone, c.stat), c.value) << c.stat;
        EXPECT_EQ(pebble->getStat(c.stat), 0) << "not its lifestone";
    }
}

TEST_F(CovenantUpkeepTest, TheRecountWeighsMembersByTheirLevelsAndTheStoneByItsHealth)
{
    // (3 + 50 / 100)^2 = 12.25, and 2^2 = 4 for a member that needs no experience: 16.
    const int32_t records[][3] = {{3, 50, 100}, {2, 7, 0}};
    for (size_t i = 0; i < 2; ++i)
    {
        covenant->members[i] = std::make_unique<Recruit>();
        // The levels are read from the record's own stats; no actor is assigned to it.
        covenant->members[i]->stats.set(CharacterStat::Level, records[i][0]);
        covenant->members[i]->stats.set(CharacterStat::Xp, records[i][1]);
        // The second record needs 0 experience, so its 7 points must not be divided by that; it
        // counts as a plain level 2.
        covenant->members[i]->stats.set(CharacterStat::XpNeeded, records[i][2]);
    }
    // Under this rule the covenant's own money is its crystals, and the 40 count towards its
    // items.
    settings.useCrystalsAsGold = true;
    covenant->stats.set(CovenantStat::Money, 40);
    // The 1600 expected below matches the stone's maximum of 1000 plus this health.
    stone->health = 600;
    covenant->recountTimer.minTime = 0.9f; // its set-up's bounds
    covenant->recountTimer.maxTime = 1.1f;
    // Has to be asked before recount(), since the first recount is what makes the timer matter.
    EXPECT_TRUE(covenant->isRecountDue()) << "before its first recount the timer does not run";
    covenant->recount();
    EXPECT_EQ(covenant->stats.get(CovenantStat::People), 16);
    EXPECT_EQ(covenant->stats.get(CovenantStat::Items), 40) << "its crystals; no gear, no planets";
    EXPECT_EQ(covenant->stats.get(CovenantStat::LifeStone), 1600);
    EXPECT_EQ(covenant->stats.get(CovenantStat::House), 0);
    EXPECT_FALSE(covenant->isRecountDue()) << "a computer covenant then waits for its recount timer";
}

TEST_F(CovenantUpkeepTest, RelicsAddTheirStatsToMembersAndTheLeaderOnly)
{
    Actor* recruit = member(100);
    covenant->members[0] = std::make_unique<Recruit>();
    covenant->members[0]->actor.assign(recruit);
    covenant->leader = member(100);
    Actor* ship = member(100);
    // Two relics show that the bonuses add up: 3 + 4 = 7.
    for (int32_t bonus : {3, 4})
    {
        auto* relic = new Item();
        relic->statBonuses.set(CharacterStat::Radar, bonus);
        covenant->placeRelic(relic);
    }
    const struct
    {
        const Sentient* who;
        int32_t pass;
        double gained;
    } cases[] = {{recruit, 1, 7.0}, {covenant->leader, 0, 7.0}, {ship, 1, 0.0}, {recruit, 2, 0.0}, {nullptr, 1, 0.0}};
    // The recruit gains in pass 1 and the leader in pass 0, but even a recruit gains nothing in
    // pass 2. A ship of the same colour and a null sentient leave the value as it was.
    for (const auto& c : cases)
    {
        // Passed by reference and added to, so it starts from 10 again for every case.
        double value = 10.0;
        covenant->addMemberStatBonus(c.who, CharacterStat::Radar, c.pass, value);
        EXPECT_DOUBLE_EQ(value, 10.0 + c.gained) << c.pass;
    }
}

// A sentient that is given pays and earns from its own money. With null the covenant's purse is
// used when crystals serve as gold, and the leader's money when they do not.
TEST_F(CovenantUpkeepTest, MoneyGoesToTheSentientGivenElseByTheCrystalRule)
{
    Actor* leader = member(100);
    covenant->leader = leader;
    Actor* trader = member(100);
    // Makes the cap bite: 50 + 80 = 130 is cut to 100.
    settings.maxMoney = 100;
    for (bool crystals : {true, false})
    {
        SCOPED_TRACE(crystals);
        settings.useCrystalsAsGold = crystals;
        covenant->stats.set(CovenantStat::Money, 50);
        leader->setStat(CharacterStat::Money, 50);
        trader->setStat(CharacterStat::Money, 50);
        covenant->addMoney(trader, 80);
        EXPECT_EQ(trader->getStat(CharacterStat::Money), 100) << "capped at MaxMoney";
        // 100 - 90 = 10 would fall under the floor of 20, so 20 is left.
        covenant->spendMoney(trader, 90, 20);
        EXPECT_EQ(trader->getStat(CharacterStat::Money), 20) << "not below the floor";
        covenant->addMoney(nullptr, 30);
        covenant->spendMoney(nullptr, 5, 0);
        // 50 + 30 - 5 = 75 lands in one purse, and the other keeps its 50.
        EXPECT_EQ(covenant->stats.get(CovenantStat::Money), crystals ? 75 : 50);
        EXPECT_EQ(leader->getStat(CharacterStat::Money), crystals ? 50 : 75);
        // Reads whichever purse the rule selects, so it shows 75 in both passes.
        EXPECT_EQ(covenant->getMoneyShown(), 75);
    }
}

TEST_F(CovenantUpkeepTest, AtPeaceItsMembersStopFightingTheOthers)
{
    auto* rival = new ActorCovenant();
    game->addCovenant(rival);
    // War comes first so that the peace below is a real change, and both go through the Game, not
    // through setTreaty on one side.
    game->setCovenantRelation(covenant->covenantIndex, rival->covenantIndex, CovenantTreaty::War, true, nullptr);
    Actor* soldier = member(100);
    Entity* enemy = spawn(0, 25.0f, 25.0f);
    enemy->covenantIndex = rival->covenantIndex;
    Entity* stranger = spawn(0, 26.0f, 26.0f);
    for (Entity* target : {enemy, stranger})
    {
        // The opponents are written straight into the list, so no fight or attack has to be
        // staged.
        soldier->opponents.emplace_back();
        soldier->opponents.back().entity.assign(target);
    }
    game->setCovenantRelation(covenant->covenantIndex, rival->covenantIndex, CovenantTreaty::Peace, true, nullptr);
    EXPECT_EQ(soldier->findOpponent(enemy), nullptr);
    // Peace removes opponents of the other covenant only; the stranger belongs to none and is
    // still fought.
    EXPECT_NE(soldier->findOpponent(stranger), nullptr);
}
} // namespace

namespace
{
// Adds guarded House items to the same fixture. An item and its guard are tied by their number
// alone: the place in the House group is also the index into guards.
class CovenantGuardsTest : public CovenantUpkeepTest
{
protected:
    // A guard item of the value and upkeep at a House place, with a living guard when asked.
    Item* guardItem(int32_t place, int32_t value, int32_t upkeep, bool guarded)
    {
        auto* item = new Item();
        // Borrows the one entry the fixture defines; price and upkeep come from the cached values
        // below.
        item->archetypeEntry = entry("Korr");
        item->cachedValue = value;
        item->cachedTaxCost = upkeep;
        covenant->inventory->placeItem(place, InventoryGroupIndex::House, item, 0, true);
        if (guarded)
            covenant->guards[static_cast<size_t>(place)].assign(member(50));
        return item;
    }
};

TEST_F(CovenantGuardsTest, UpkeepSellsTheDearestGuardedItemThenTheBagsOnePassAtATime)
{
    // The covenant has no influence and no routes here, so nothing offsets the guards' costs.
    settings.useTaxes = true;
    settings.useCrystalsAsGold = true;
    // Items sell for half their value: 40 brings 20, and 30 brings 15.
    settings.minSellPercent = 0.5f;
    Actor* leader = member(100);
    covenant->leader = leader;
    // Two places are needed for the item to go to place 1.
    leader->getInventory()->setGroupSize(InventoryGroupIndex::Bag1, 2);
    auto* bagged = new Item();
    bagged->archetypeEntry = entry("Korr");
    bagged->cachedValue = 30;
    bagged->cachedTaxCost = 10;
    leader->getInventory()->placeItem(1, InventoryGroupIndex::Bag1, bagged, 0, true);
    // The dearer item of the house has lost its guard: it is skipped once it is the dearest.
    guardItem(0, 20, 30, false);
    guardItem(1, 40, 20, true);
    covenant->updateGuardCosts();
    // 30 + 20 + 10: the unguarded item and the one in the leader's bag are charged as well.
    ASSERT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 60);
    covenant->stats.set(CovenantStat::Money, 10);

    // -60 against 10: place 1 sells for 20 (30); -40 against 30: place 0 is dearest but has no
    // guard, so the bag's guard sells for 15 (45); -30 is paid (15).
    covenant->payUpkeep();

    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 15);
    EXPECT_EQ(covenant->inventory->getItem(InventoryGroupIndex::House, 1), nullptr);
    EXPECT_EQ(covenant->guardAt(1), nullptr);
    EXPECT_NE(covenant->inventory->getItem(InventoryGroupIndex::House, 0), nullptr);
    EXPECT_EQ(leader->getInventory()->getItem(InventoryGroupIndex::Bag1, 1), nullptr);
    // The costs were counted anew after each sale, 60 to 40 to 30, and what is left is the item
    // that could not be sold.
    EXPECT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 30);
}

// The guard's health is carried over to the item on each update: 35 health gives a stack of 35,
// and 0 breaks the item.
TEST_F(CovenantGuardsTest, AGuardsHealthIsItsItemsStackAndItsDeathBreaksTheItem)
{
    Item* item = guardItem(2, 100, 25, true);
    Actor* guard = covenant->guardAt(2);
    covenant->updateGuardCosts();
    ASSERT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 25);

    guard->health = 35;
    covenant->update(0.0f);
    EXPECT_EQ(item->stackCount, 35) << "its price follows the guard's health";
    EXPECT_FALSE(item->isBroken());

    guard->health = 0;
    // The same call also recounts the costs; the test does not ask for it, yet the 25 are gone.
    covenant->update(0.0f);
    EXPECT_TRUE(item->isBroken());
    EXPECT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 0) << "a broken item costs nothing";
}

// A first destruction clears money, power, influence and the guarded items together with their
// guards. The eliminated state must then keep a second call from clearing anything again.
TEST_F(CovenantGuardsTest, DestructionHappensOnceAndTakesItsPowerGuardsAndMoney)
{
    settings.useCrystalsAsGold = true;
    guardItem(0, 10, 5, true);
    covenant->stats.set(CovenantStat::Money, 500);
    covenant->stats.set(CovenantStat::People, 40);
    covenant->influence.addCapped(InfluenceTally::World, 70, 1000);

    covenant->onDestroyed(0, 1, 0);
    EXPECT_TRUE(covenant->eliminated);
    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 0);
    EXPECT_EQ(covenant->stats.get(CovenantStat::People), 0);
    EXPECT_EQ(covenant->getInfluence(), 0);
    EXPECT_EQ(covenant->inventory->getItem(InventoryGroupIndex::House, 0), nullptr);
    EXPECT_EQ(covenant->guardAt(0), nullptr);

    // Money is put back so that a second clearing would show.
    covenant->stats.set(CovenantStat::Money, 7);
    covenant->onDestroyed(0, 1, 0);
    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 7) << "a second destruction does nothing";
}
}
