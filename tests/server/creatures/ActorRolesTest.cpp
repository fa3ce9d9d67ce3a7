// The roles an actor plays on the monsters' small world: an NPC strolling at 0.33 of its Movement,
// an attack pace without spread, the equipment swap a stranger may only make for a dearer item,
// NPCs of different factions that never make up, a donation reward that grows rarer, and the
// formation places of a ship's escorts (none under a planet, half-size for the escort of a ship
// that follows a planet).
#include "server/creatures/Actor.h"

#include "definitions/Formation.h"
#include "definitions/PlanetType.h"
#include "tests/server/creatures/ActorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using testing_support::ActorFixture;

// Entries added to the fixture's own definitions. Each archetype fixes one number that a test
// relies on: AttackTimeSpread 0 leaves an attack time of exactly 1.25, and a DonationRewardChance
// of 0.5 with a multiplier of 0.5 gives 0.25 after one reward. The two items differ only in name
// and BaseValue, 10 against 50, so price alone decides a swap.
const char* const roleDefinitions = R"(
StatusEffectThanks	{ Type StatusEffect Duration 100 }
FormationWedge		{ Type Formation OutOfFormationRange 5 FormationOffset "10 0" FormationOffset "0 -10" }
PlanetTypeRock		{ Type PlanetType }
ArchetypeFlagship	{ Type MonsterArchetype Base ArchetypeBrute Formation FormationWedge AttackTime 1.25 AttackTimeSpread 0 }
ArchetypeGenerous	{ Type MonsterArchetype Base ArchetypeTownsfolk DonationRewardChance 0.5
			  DonationRewardChanceSuccessMult 0.5 DonationRewardStatusEffect StatusEffectThanks }
ArchetypeWorld		{ Type MonsterArchetype Base ArchetypeBrute }
MonsterFlagship		{ Type MonsterType Archetype ArchetypeFlagship Name "$$MonsterFlagship$$" MinLevel 1 MaxLevel 20 }
MonsterGenerous		{ Type MonsterType Archetype ArchetypeGenerous Name "$$MonsterGenerous$$" MinLevel 1 MaxLevel 20 }
MonsterWorld		{ Type MonsterType Archetype ArchetypeWorld Name "$$MonsterWorld$$" MinLevel 1 MaxLevel 20 }
ItemCheap		{ Type Item Name "$$ItemCheap$$" ItemType Other ItemRequirement None BaseValue 10 ValueMult 1 MaxStack 1 }
ItemDear		{ Type Item Name "$$ItemDear$$" ItemType Other ItemRequirement None BaseValue 50 ValueMult 1 MaxStack 1 }
)";

class ActorRolesTest : public ActorFixture
{
protected:
    // The registries have to be built before anything is looked up in them. The planet type and
    // the formation are then set by hand through const_cast, since type() hands out const
    // definitions. These settings are shared by the actors of a type, so they must be in place
    // before a test makes its monsters.
    ActorRolesTest() : ActorFixture(roleDefinitions)
    {
        settings.buildFormationRegistry();
        settings.buildPlanetTypeRegistry();
        const_cast<MonsterType*>(type("MonsterWorld"))->planetType = settings.findPlanetType("PlanetTypeRock");
        const_cast<MonsterArchetype*>(type("MonsterFlagship")->archetype)->formation =
            settings.findFormation("FormationWedge");
    }

    Item* itemOf(const char* name)
    {
        auto* made = new Item();
        made->setEntry(entry(name));
        return made;
    }
};

TEST_F(ActorRolesTest, AnNpcStrollsAtAThirdOfItsMovementAndAttacksAtItsExactPace)
{
    // The slower stroll needs both pathfinding and a current ReturnHome behaviour: 30 x 0.33 =
    // 9.9. Switching pathfinding off again, with the behaviour still current, brings back the full
    // 30.
    settings.usePathfinding = true;
    Actor* npc = monster("MonsterTownsman", 1);
    npc->setStat(CharacterStat::Movement, 30);
    EXPECT_FLOAT_EQ(npc->getMoveSpeed(), 30.0f);
    npc->behaviors.push_back(createBehavior(ActorBehavior::ReturnHome));
    // Set directly, without a round of behaviour choice, so the speed depends on nothing but the
    // kind of behaviour that is current. The list keeps ownership; this is a plain pointer into
    // it.
    npc->currentBehavior = npc->behaviors.back().get();
    EXPECT_FLOAT_EQ(npc->getMoveSpeed(), 30.0f * 0.33f);
    settings.usePathfinding = false;
    EXPECT_FLOAT_EQ(npc->getMoveSpeed(), 30.0f);

    Actor* ship = monster("MonsterFlagship", 1);
    EXPECT_FLOAT_EQ(ship->getAttackTime(), 1.25f);
}

TEST_F(ActorRolesTest, AStrangerSwapsEquipmentOnlyForADearerItem)
{
    Actor* npc = monster("MonsterTownsman", 1);
    Player* buyer = connectPlayer("Buyer", 2, 12.0f, 10.0f);
    // The groups get their sizes first, so that place 2 of the NPC and places 0 and 1 of the buyer
    // exist when the items go in.
    npc->getItems().setGroupSize(InventoryGroupIndex::Equipment, EquipedLocation::Count);
    buyer->getItems().setGroupSize(InventoryGroupIndex::Main, 4);
    npc->getItems().addItem(InventoryGroupIndex::Equipment, 2, itemOf("ItemCheap"), 0, true);
    buyer->getItems().addItem(InventoryGroupIndex::Main, 0, itemOf("ItemDear"), 0, true);
    buyer->getItems().addItem(InventoryGroupIndex::Main, 1, itemOf("ItemCheap"), 0, true);
    using G = InventoryGroupIndex::Value;
    // The premise of the test: without a real difference in price the accepted swaps below would
    // prove nothing.
    ASSERT_LT(npc->getItems().getItem(G::Equipment, 2)->getPrice(true), buyer->getItems().getItem(G::Main, 0)->getPrice(true));
    const size_t linesBefore = linesOf(buyer).size();
    // The Loot side of the call stands for the NPC: Loot 2 is answered with the cheap item put in
    // its Equipment place 2, and Main 0 is the buyer's dear one.
    EXPECT_TRUE(npc->canSwapEquipment(buyer, G::Loot, 2, G::Main, 0, true));
    EXPECT_TRUE(npc->canSwapEquipment(buyer, G::Main, 0, G::Loot, 2, true)) << "either way round";
    EXPECT_FALSE(npc->canSwapEquipment(buyer, G::Loot, 2, G::Main, 1, false)) << "an equal price";
    EXPECT_EQ(linesOf(buyer).size(), linesBefore) << "silently without notify";
    // The same refusal as two checks above, now with notify set, so this call is the one that has
    // to add the line to the buyer.
    EXPECT_FALSE(npc->canSwapEquipment(buyer, G::Loot, 2, G::Main, 1, true));
    const auto lines = linesOf(buyer);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("$$CantReplaceWithCheaperItem$$") != std::string::npos;
    }));
    EXPECT_FALSE(npc->canSwapEquipment(buyer, G::Main, 0, G::Main, 1, true)) << "no Loot side";
    EXPECT_FALSE(npc->canSwapEquipment(nullptr, G::Loot, 2, G::Main, 0, true));
}

TEST_F(ActorRolesTest, NpcsOfDifferentFactionsNeverMakeUp)
{
    settings.maxHealthToStopFight = 2.0f; // any health would stop the fight
    Actor* a = monster("MonsterTownsman", 1);
    Actor* b = monster("MonsterTownsman", 1, 14.0f, 10.0f);
    EXPECT_TRUE(a->wantsToMakeUp(b));
    // Both are of one type and agreed a moment ago, so the faction is the only thing changed
    // between the two answers.
    b->factionIndex = a->getFactionIndex() + 1;
    EXPECT_FALSE(a->wantsToMakeUp(b));
    EXPECT_FALSE(a->wantsToMakeUp(nullptr));
}

TEST_F(ActorRolesTest, ADonationRewardGrowsRarerAfterEachReward)
{
    Actor* npc = monster("MonsterGenerous", 1);
    Player* donor = connectPlayer("Donor", 2, 12.0f, 10.0f);
    // Draws below 0.5 win the first reward.
    for (uint32_t state = 1;; ++state)
    {
        // A separate generator tries the candidate states, so the search uses up no draws of the
        // fixture's own stream.
        RandomSystem probe(0);
        probe.setState(0, state);
        // Asks for less than 0.25 where the first chance is 0.5, so the chosen state wins well
        // inside the limit.
        if (probe.nextFloat(0) < 0.25f)
        {
            // Stream 0 is set right before the reward is given. A draw from it in between would
            // use up the winning number.
            random.setState(0, state);
            break;
        }
    }
    npc->giveDonationReward(donor);
    EXPECT_TRUE(donor->hasStatusEffectNamed("StatusEffectThanks"));
    // The chance is kept by the actor itself and shrinks with the reward: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(npc->donationRewardChance, 0.25f);
}

TEST_F(ActorRolesTest, EscortsTakeFormationPlacesHalvedUnderAPlanetAndNoneDirectlyUnderIt)
{
    settings.useCollision = false;
    setZoneGeometry(1000.0f, 1000.0f, false);
    Actor* planet = monster("MonsterWorld", 1, 500.0f, 500.0f);
    Actor* flagship = monster("MonsterFlagship", 1, 100.0f, 100.0f);
    flagship->facing = 90.0f;
    Actor* first = monster("MonsterBrute", 1, 105.0f, 100.0f);
    Actor* second = monster("MonsterBrute", 1, 100.0f, 95.0f);
    // The order of joining gives the places: the first follower takes slot 0 and the second slot
    // 1, as the slotPosition calls below expect.
    Sentient::addFollower(-1, first, flagship);
    Sentient::addFollower(-1, second, flagship);

    const Formation* wedge = settings.findFormation("FormationWedge");
    ASSERT_NE(wedge, nullptr);
    EXPECT_EQ(flagship->getGroupFormation(false), nullptr) << "the leader itself follows nobody";
    EXPECT_EQ(first->getGroupFormation(false), wedge);
    // The place is worked out from the leader's position and facing of 90, the same values the
    // escort has to use.
    const WorldPosition firstPlace = wedge->slotPosition(flagship->position, 90.0f, 0.0f, 0.0f, 0, false);
    EXPECT_TRUE(WorldPosition::equals(first->getFormationPlace(), firstPlace));
    EXPECT_FALSE(first->isPlanetEscort());

    flagship->setLeader(planet); // a guard in orbit keeps its own escorts
    EXPECT_EQ(flagship->getGroupFormation(false), nullptr) << "a planet leads no formation";
    EXPECT_TRUE(first->isPlanetEscort());
    // The last argument asks for the half-size formation, and the 1 before it is the second
    // follower's slot.
    const WorldPosition halved = wedge->slotPosition(flagship->position, 90.0f, 0.0f, 0.0f, 1, true);
    EXPECT_TRUE(WorldPosition::equals(second->getFormationPlace(), halved));
    const float full = positionDistance(wedge->slotPosition(flagship->position, 90.0f, 0.0f, 0.0f, 1, false),
                                        flagship->position);
    EXPECT_FLOAT_EQ(positionDistance(halved, flagship->position), 0.5f * full);
    // Standing exactly on its halved place the escort is in formation. Moving it 6 along x then
    // puts it 6 away, over the range of 5.
    second->position = halved;
    EXPECT_FALSE(second->isOutOfFormation());
    second->position.x += 6.0f;
    EXPECT_TRUE(second->isOutOfFormation()) << "beyond OutOfFormationRange 5";
}
}
