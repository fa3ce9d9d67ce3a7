// A covenant's lifestone: its regeneration, the warnings on the way down and when they re-arm, its
// light, the values it takes from the members, what a member's death costs it and how long a dead
// member waits before it returns.
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Item.h"
#include "server/covenants/Recruit.h"
#include "tests/server/objects/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A computer covenant with a leader of the test's choosing.
class LedCovenant : public ActorCovenant
{
public:
    Sentient* getLeader() const override { return leader; }
    Sentient* leader = nullptr;
};

class CovenantUpkeepTest : public testing_support::EntityFixture
{
protected:
    CovenantUpkeepTest()
    {
        define("Korr\n{\n\tType Covenant\n\tName Korr\n\tLifestoneHealthMult 2\n\tLifestoneRegenMult 0.5\n"
               "\tMinRezTime 10\n\tMaxRezTime 70\n\tHeroRezTimeMult 3\n}\n");
        settings.buildCovenantDefinitionRegistry();
        settings.maxRecruits = 2;
        covenant->setDefinitionByName("Korr");
        game->addCovenant(covenant);
        covenant->members.resize(static_cast<size_t>(settings.maxRecruits) + 1);
        stone = spawn(0, 10.0f, 10.0f);
        stone->maxHealth = 1000;
        stone->health = 1000;
        covenant->lifestone.assign(stone);
        player = connectPlayer("Anna", 0, 50.0f, 50.0f);
    }

    Actor* member(int32_t maxHealth)
    {
        auto* actor = spawn<Actor>(0, 20.0f, 20.0f);
        actor->maxHealth = maxHealth;
        actor->health = maxHealth;
        actor->setCovenantIndex(covenant->covenantIndex);
        return actor;
    }
    std::vector<std::string> takeLines()
    {
        std::vector<std::string> lines = linesOf(player);
        server.findClientOfPlayer(player)->commands.clear();
        return lines;
    }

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
    const Step steps[] = {
        {1000, 1000, nullptr}, {600, 602, nullptr},  {450, 451, threatened.c_str()}, {451, 452, nullptr},
        {520, 522, nullptr},   {480, 481, nullptr},  {560, 562, nullptr},            {450, 451, threatened.c_str()},
        {200, 201, danger.c_str()}, {280, 281, nullptr}, {200, 201, nullptr},        {310, 311, nullptr},
        {240, 241, danger.c_str()}, {0, 1, nullptr},
    };
    takeLines();
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.health);
        stone->health = step.health;
        covenant->update(1.0f);
        EXPECT_EQ(stone->health, step.after);
        std::vector<std::string> expected;
        if (step.line)
            expected.push_back(step.line);
        EXPECT_EQ(takeLines(), expected);
        const float fraction = static_cast<float>(step.after) / 1000.0f;
        EXPECT_FLOAT_EQ(stone->lightColor.r, fraction);
        EXPECT_FLOAT_EQ(stone->lightFalloff, fraction * 40.0f + 10.0f);
    }
}

TEST_F(CovenantUpkeepTest, AnEliminatedCovenantsStoneNeitherMendsNorWarns)
{
    covenant->lifestoneRegen = 120;
    covenant->eliminated = true;
    stone->health = 100;
    takeLines();
    covenant->update(1.0f);
    EXPECT_EQ(stone->health, 100);
    EXPECT_TRUE(takeLines().empty());
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(nullptr), -1.0f);
}

TEST_F(CovenantUpkeepTest, TheStoneTakesItsValuesFromTheMembersAndGrowsWithANewOne)
{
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
    stone->health = 150;
    // 2 x (100 + 301) = 802: 602 more.
    EXPECT_EQ(covenant->addMember(second), 602);
    EXPECT_EQ(stone->maxHealth, 802);
    EXPECT_EQ(stone->health, 752);
    EXPECT_EQ(covenant->lifestoneRegen, 151) << "half the largest maximum, rounded up";
    EXPECT_EQ(covenant->lifestoneArmor, 9);
    EXPECT_EQ(covenant->lifestoneDefense, 7) << "3/4 of 10, truncated, beats 3/4 of 7";
    EXPECT_EQ(covenant->lifestoneResistances[1], 7);
    EXPECT_EQ(covenant->lifestoneResistances[5], 4);

    EXPECT_EQ(covenant->addMember(member(50)), 100);
    EXPECT_EQ(covenant->addMember(member(50)), -1) << "three places for two recruits and one more";
    EXPECT_EQ(covenant->countMembers(), 3);
    covenant->removeMember(0);
    EXPECT_EQ(covenant->memberActorAt(0), nullptr);
    Actor* late = member(10);
    covenant->addMember(late);
    EXPECT_EQ(covenant->memberActorAt(0), late) << "the empty place is filled first";
    covenant->removeMember(7);
    EXPECT_EQ(covenant->countMembers(), 3);
}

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
    guard->covenantGuard = true;
    stone->health = 1000;
    covenant->onMemberDied(guard);
    EXPECT_EQ(stone->health, 1000) << "a guard costs it nothing";
}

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
    stone->health = 0;
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(recruit), 70.0f);
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(leader), 30.0f);
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(member(100)), 0.0f) << "no member";
    recruit->covenantGuard = true;
    EXPECT_FLOAT_EQ(covenant->getMemberRespawnTime(recruit), 0.0f);
}
} // namespace

namespace
{
class CovenantGuardsTest : public CovenantUpkeepTest
{
protected:
    // A guard item of the value and upkeep at a House place, with a living guard when asked.
    Item* guardItem(int32_t place, int32_t value, int32_t upkeep, bool guarded)
    {
        auto* item = new Item();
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
    settings.useTaxes = true;
    settings.useCrystalsAsGold = true;
    settings.minSellPercent = 0.5f;
    Actor* leader = member(100);
    covenant->leader = leader;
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
    EXPECT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 30);
}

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
    covenant->update(0.0f);
    EXPECT_TRUE(item->isBroken());
    EXPECT_EQ(covenant->stats.get(CovenantStat::GuardCosts), 0) << "a broken item costs nothing";
}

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

    covenant->stats.set(CovenantStat::Money, 7);
    covenant->onDestroyed(0, 1, 0);
    EXPECT_EQ(covenant->stats.get(CovenantStat::Money), 7) << "a second destruction does nothing";
}
}
