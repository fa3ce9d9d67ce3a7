// A computer covenant's planet turn on a small fixture: the ship type its level picks, the launch
// cascade (a guard wanted and paid, one that cannot be paid holding the turn, free credits, escorts
// placed at their ship), the money floor, what a lost ship leaves behind, the components a ship
// carries in its price, a recycled ship's price back in the purse, the upgrade of outdated
// components and the repair of damaged ships.
#include "server/behaviors/BehaviorMission.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/StatusEffect.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Item.h"
#include "server/game/Game.h"
#include "tests/server/covenants/FleetFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The covenant flies brutes; its freighters and colony ships are brutes too.
const char* const fleetDefinitions = R"(
Korr
{
	Type			Covenant
	Name			Korr
	MonsterType		MonsterBrute
	ShipFreighter		MonsterBruteRaider
	ShipColony		MonsterBruteRaider
	DesiredNumScouts	1
	ShipChanceFreighterFood	1
	MaxNumCivilianShips	5
	GuardPowerIncreaseMult	0.5
	MinGuardPowerIncrease	20
	ResearchTechName	BaseEngine
	ResearchTechPriorityMult	1
}
BaseEngine
{
	Type			Item
	BaseOnly		1
}
KorrEngine1
{
	Base			BaseEngine
	ItemType		Medium
	ItemLevel		1
}
KorrEngine3
{
	Base			BaseEngine
	ItemType		Medium
	ItemLevel		3
}
KorrEngine5
{
	Base			BaseEngine
	ItemType		Medium
	ItemLevel		5
}
KorrPlating
{
	Type			Item
	ItemType		Heavy
}
KorrThruster
{
	Type			Item
	ItemType		Medium
}
KorrSensor
{
	Type			Item
	ItemType		Light
}
KorrRepairKit
{
	Type			Item
	BaseValue		80
	OnlyUseBaseValue	1
	StatusEffect		StatusEffectShipRepair
}
StatusEffectShipRepair
{
	Type			StatusEffect
}
)";

// A covenant whose planets and ships want the guard power the test sets.
class Fleet : public ActorCovenant
{
public:
    float getDesiredGuardPower(const Actor* actor) const override
    {
        if (!actor)
            return 0.0f;
        return actor->isPlanet()                                 ? planetWants
               : actor->shipMission == ShipMission::Scout        ? scoutWants
               : actor->shipMission == ShipMission::AttackPlanet ? attackWants
                                                                 : 0.0f;
    }
    float planetWants = 0.0f;
    float scoutWants = 0.0f;
    float attackWants = 0.0f;
};

class ActorCovenantFleetTest : public testing_support::FleetFixture
{
protected:
    ActorCovenantFleetTest() : FleetFixture(fleetDefinitions)
    {
        entry("GameSystem")->setKeyValue("ValueEachPointHullLevel", "10");
        settings.raceShipMineralCostMult = 1.0f;
        settings.raceShipCreditsCostMult = 2.0f;
        settings.maxPlanetGuards = 3;
        settings.maxShipGuards = 2;
        settings.reduceFleetSizeAfterTotalShips = 100;
        settings.foodPerFreighter = 10;
        game->addCovenant(korr);
        korr->setDefinitionByName("Korr");
        korr->level = 3; // ships of level 3 are worth 30: 30 minerals and 60 money
        home = planetOf(korr, 10.0f, 10.0f);
    }

    std::vector<Actor*> shipsOf(int32_t mission) const
    {
        std::vector<Actor*> holdings, out;
        korr->collectHoldings(holdings);
        for (Actor* ship : holdings)
            if (ship->shipMission == mission)
                out.push_back(ship);
        return out;
    }

    // Ships are worth 10 per level.
    Fleet* korr = new Fleet();
    Actor* home = nullptr;
};
}

TEST(ActorCovenantShipTypeTest, TheLevelPicksTheShipOfTheList)
{
    struct Case
    {
        int32_t level, entries;
        bool smaller;
        int32_t index;
    };
    // floor(level / 100 x n - 1), one less when smaller, held to 0 .. n - 1.
    const Case cases[] = {
        {37, 6, false, 1},   // floor(2.22 - 1)
        {37, 6, true, 0},    // 1 - 1
        {100, 6, false, 5},  // floor(6 - 1)
        {1, 10, false, 0},   // floor(0.1 - 1) = -1, below 1
        {100, 10, false, 9}, // floor(10 - 1)
        {100, 10, true, 8},
        {30, 6, false, 0},   // floor(0.8): an index below 1 becomes 0
        {250, 4, false, 3},  // beyond the list: the last
        {50, 0, false, -1},  // no list
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActorCovenant::shipTypeIndex(c.level, c.entries, c.smaller), c.index)
            << "level " << c.level << " of " << c.entries << (c.smaller ? " smaller" : "");
}

TEST_F(ActorCovenantFleetTest, APlanetTurnLaunchesTheFirstShipItWantsAndCanPay)
{
    struct Case
    {
        const char* what;
        float planetWants;
        int32_t minerals, money, knownCost;
        int32_t guards, scouts;
        int32_t mineralsLeft, moneyLeft;
    };
    const Case cases[] = {
        // Wanted, no guard yet: paid from the minerals even without money (the money goes below 0).
        {"guard without money", 50.0f, 100, 0, 0, 1, 0, 70, -60},
        // Wanted but the estimate of the last ship cannot be paid: no ship, and the turn is used.
        {"guard too dear", 50.0f, 20, 0, 30, 0, 0, 20, 0},
        // Not wanted: the cascade goes on to the scout, which is paid in full.
        {"scout", 0.0f, 100, 100, 0, 0, 1, 70, 40},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        korr->planetWants = c.planetWants;
        korr->lastShipCost.fill(c.knownCost);
        korr->stats.set(CovenantStat::Money, c.money);
        home->setStat(CharacterStat::Minerals, c.minerals);
        korr->thinkForPlanet(home);
        EXPECT_EQ(static_cast<int32_t>(shipsOf(ShipMission::Guard).size()), c.guards);
        EXPECT_EQ(static_cast<int32_t>(shipsOf(ShipMission::Scout).size()), c.scouts);
        EXPECT_EQ(home->getStat(CharacterStat::Minerals), c.mineralsLeft);
        EXPECT_EQ(korr->stats.get(CovenantStat::Money), c.moneyLeft);
        for (Actor* ship : shipsOf(c.guards ? ShipMission::Guard : ShipMission::Scout))
        {
            EXPECT_EQ(ship->getLeader(), home) << "the ship follows its planet";
            game->deleteEntity(ship, true);
        }
    }
}

TEST_F(ActorCovenantFleetTest, AGuardNeverTakesTheMoneyBelowTheFloor)
{
    korr->planetWants = 50.0f;
    home->setStat(CharacterStat::Minerals, 100);
    korr->stats.set(CovenantStat::Money, -1999999990);
    korr->thinkForPlanet(home);
    ASSERT_EQ(shipsOf(ShipMission::Guard).size(), 1u);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), -2000000000) << "60 more would pass the floor";
}

TEST_F(ActorCovenantFleetTest, AFreeCreditPaysForACivilianShipOnlyWhenOneIsLaunched)
{
    // A food freighter goes from home (40 food) to the other planet (0 food).
    planetOf(korr, 400.0f, 400.0f);
    home->setStat(CharacterStat::Food, 40);
    home->setStat(CharacterStat::Minerals, 5); // not enough for a paid freighter (30)
    korr->freeShipCredits[0] = 1;
    korr->lastShipCost.fill(30);
    korr->stats.set(CovenantStat::Money, 500);

    EXPECT_TRUE(korr->tryCivilianShip(home, ShipMission::FoodFreighter));
    ASSERT_EQ(shipsOf(ShipMission::FoodFreighter).size(), 1u);
    EXPECT_EQ(korr->freeShipCredits[0], 0) << "the credit is used";
    EXPECT_EQ(home->getStat(CharacterStat::Minerals), 5) << "and nothing paid";
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 500);
    EXPECT_EQ(home->getStat(CharacterStat::Food), 30) << "the cargo leaves the planet";

    // Without a credit the price applies and cannot be met: no ship, the turn goes on.
    EXPECT_FALSE(korr->tryCivilianShip(home, ShipMission::FoodFreighter));
    EXPECT_EQ(shipsOf(ShipMission::FoodFreighter).size(), 1u);

    // A credit handed back by a delivery is kept when the launch fails.
    korr->refundCivilianShip(shipsOf(ShipMission::FoodFreighter).front());
    home->setStat(CharacterStat::Food, 0);
    EXPECT_FALSE(korr->tryCivilianShip(home, ShipMission::FoodFreighter)) << "home has no food to send";
    EXPECT_EQ(korr->freeShipCredits[0], 1);
}

TEST_F(ActorCovenantFleetTest, AnEscortStartsAtTheShipItGuards)
{
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    Actor* scout = korr->launchShip(home, home, ShipMission::Scout, true, false, false, false);
    ASSERT_NE(scout, nullptr);
    EXPECT_NE(scout->position.x, home->position.x) << "not placed at its leader: 125 units away";
    korr->scoutWants = 25.0f;
    EXPECT_TRUE(korr->tryEscort(home, ShipMission::Scout, true));
    ASSERT_EQ(shipsOf(ShipMission::Guard).size(), 1u);
    Actor* escort = shipsOf(ShipMission::Guard).front();
    EXPECT_EQ(escort->getLeader(), scout);
    EXPECT_EQ(scout->getLeader(), nullptr) << "it left the planet to lead its escort";
    EXPECT_NEAR(positionDistance(escort->position, scout->position), 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(korr->getGuardPower(scout), 30.0f) << "the escort's worth";
    EXPECT_FALSE(korr->tryEscort(home, ShipMission::Scout, true)) << "guarded as it wants";
}

TEST_F(ActorCovenantFleetTest, APlanetLaunchesNoAttackShipWhileItsLastOneLeadsItsEscortAtHome)
{
    // An escorted ship leaves its planet's group to lead its escort; launching another whenever
    // the group held none filled the planets with idle attack ships and starved every later step.
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    settings.onScreenDistance = 20.0f;
    ASSERT_TRUE(korr->tryAttackShip(home, true));
    ASSERT_EQ(shipsOf(ShipMission::AttackPlanet).size(), 1u);
    Actor* ship = shipsOf(ShipMission::AttackPlanet).front();
    EXPECT_FALSE(korr->tryAttackShip(home, true)) << "the planet's group holds it";

    Sentient::removeFollower(ship, home);
    ASSERT_NE(korr->launchShip(home, ship, ShipMission::Guard, true, true, false, false), nullptr);
    EXPECT_FALSE(korr->tryAttackShip(home, true)) << "it leads its escort by the planet";
    ship->moveTo(WorldPosition::offsetCopy(home->position, Vector2{15.0f, 0.0f}));
    EXPECT_FALSE(korr->tryAttackShip(home, true)) << "moving about the planet";

    ship->moveTo(WorldPosition::offsetCopy(home->position, Vector2{60.0f, 0.0f}));
    EXPECT_TRUE(korr->tryAttackShip(home, true)) << "it heads away: the planet builds the next";
    EXPECT_EQ(shipsOf(ShipMission::AttackPlanet).size(), 2u);
}

TEST_F(ActorCovenantFleetTest, AnEscortedShipWaitsByItsPlanetUntilItsEscortIsComplete)
{
    // The ship leaves its planet's group to lead its first guard, yet it is still the planet's:
    // it gathered one guard and set out at once, and the planet built the next attack ship.
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    settings.onScreenDistance = 20.0f;
    korr->attackWants = 100.0f; // more than two guards of 30 give: the second guard completes it
    ASSERT_TRUE(korr->tryAttackShip(home, true));
    Actor* ship = shipsOf(ShipMission::AttackPlanet).front();
    ship->behaviors.push_back(createBehavior(ActorBehavior::AttackPlanet));
    auto* mission = dynamic_cast<BehaviorMission*>(ship->behaviors.back().get());
    ASSERT_NE(mission, nullptr);
    mission->owner = ship;
    ship->setPosition(WorldPosition::offsetCopy(home->position, Vector2{60.0f, 0.0f})); // drawn off by a fight

    EXPECT_TRUE(korr->tryEscort(home, ShipMission::AttackPlanet, true));
    EXPECT_EQ(ship->getLeader(), nullptr) << "it leads its escort";
    EXPECT_EQ(BehaviorMission::waitingBy(*ship), home);
    EXPECT_FALSE(korr->tryAttackShip(home, true)) << "the planet's ship still waits for its escort";
    EXPECT_FALSE(korr->isSpareShip(ship)) << "nor is it a spare ship to scrap while it waits";
    EXPECT_TRUE(korr->tryEscort(home, ShipMission::AttackPlanet, true)) << "its second guard";
    EXPECT_EQ(g_game->countGroupMembersOfType(ship, ShipMission::Guard), 2);
    EXPECT_FALSE(korr->tryEscort(home, ShipMission::AttackPlanet, true)) << "as many guards as a ship may have";
    EXPECT_EQ(shipsOf(ShipMission::AttackPlanet).size(), 1u);

    // Once it sets out the planet builds the next one.
    mission->escortedAt = nullptr;
    EXPECT_EQ(BehaviorMission::waitingBy(*ship), nullptr);
    EXPECT_TRUE(korr->tryAttackShip(home, true));
}

TEST_F(ActorCovenantFleetTest, AShipWaitingForItsEscortSetsOutOnlyOnceItIsComplete)
{
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    korr->scoutWants = 50.0f; // two guards of 30
    settings.maxShipGuards = 3;
    Actor* scout = korr->launchShip(home, home, ShipMission::Scout, true, true, false, false);
    ASSERT_NE(scout, nullptr);
    scout->behaviors.push_back(createBehavior(ActorBehavior::Scout));
    BehaviorBase* travel = scout->behaviors.back().get();
    travel->owner = scout;
    EXPECT_FALSE(travel->wantsToStart()) << "following its planet, unguarded";
    ASSERT_TRUE(korr->tryEscort(home, ShipMission::Scout, true));
    EXPECT_FALSE(travel->wantsToStart()) << "one guard of two";
    ASSERT_TRUE(korr->tryEscort(home, ShipMission::Scout, true));
    EXPECT_TRUE(travel->wantsToStart()) << "guarded as it wants";
    EXPECT_FALSE(korr->tryEscort(home, ShipMission::Scout, true));

    // A ship whose planet was lost waits for nobody.
    Actor* other = korr->launchShip(home, home, ShipMission::Scout, true, true, false, false);
    other->behaviors.push_back(createBehavior(ActorBehavior::Scout));
    other->behaviors.back()->owner = other;
    korr->scoutWants = 500.0f;
    ASSERT_TRUE(korr->tryEscort(home, ShipMission::Scout, true));
    EXPECT_FALSE(other->behaviors.back()->wantsToStart());
    home->setCovenantIndex(-1);
    EXPECT_TRUE(other->behaviors.back()->wantsToStart());
}

TEST_F(ActorCovenantFleetTest, ALostScoutHandsItsMissionOnAndALostColonyShipRaisesTheWantedEscort)
{
    home->setStat(CharacterStat::Minerals, 1000);
    korr->stats.set(CovenantStat::Money, 1000);
    korr->desiredColonyGuardPower = 40.0f;
    korr->desiredScoutGuardPower = 40.0f;
    for (int32_t mission : {ShipMission::Scout, ShipMission::Colonize})
    {
        Actor* ship = korr->launchShip(home, home, mission, false, false, false, false);
        ASSERT_NE(ship, nullptr);
        Sentient::removeFollower(ship, home); // it took its first goal
        ship->setStat(CharacterStat::InitialGroupStrength, 60);
        Actor* guard = korr->launchShip(home, ship, ShipMission::Guard, false, true, false, false);
        ASSERT_NE(guard, nullptr);
        korr->onShipLost(ship);
        if (mission == ShipMission::Scout)
        {
            EXPECT_EQ(guard->shipMission, ShipMission::Scout) << "the guard carries on";
            EXPECT_EQ(guard->getLeader(), nullptr);
            EXPECT_EQ(guard->getStat(CharacterStat::InitialGroupStrength), 60);
            EXPECT_FLOAT_EQ(korr->desiredScoutGuardPower, 40.0f);
        }
        else
        {
            EXPECT_EQ(guard->shipMission, ShipMission::Guard) << "a colony mission is never handed on";
            EXPECT_FLOAT_EQ(korr->desiredColonyGuardPower, 70.0f) << "40 + max(60 x 0.5, 20)";
        }
    }
}

TEST_F(ActorCovenantFleetTest, AShipCarriesComponentsInItsComponentPlacesAndTheyCountInItsPrice)
{
    Actor* ship = korr->launchShip(home, home, ShipMission::Guard, false, true, false, false);
    ASSERT_NE(ship, nullptr);
    ASSERT_EQ(game->actorWorth(ship), 30) << "a bare hull: 10 a level";
    // Each is given a price of its own once fitted.
    struct Case
    {
        const char* item;
        int32_t slotType;
        int32_t value;
    };
    const Case cases[] = {{"KorrPlating", ItemSlotType::Heavy, 70},
                          {"KorrThruster", ItemSlotType::Medium, 50},
                          {"KorrSensor", ItemSlotType::Light, 20}};
    for (const Case& c : cases)
    {
        ship->equipNewItem(entry(c.item));
        ItemBase* fitted = nullptr;
        for (int32_t place = 0; place < EquipedLocation::Count && !fitted; ++place)
            if (ItemBase* item = ship->getInventoryItem(InventoryGroupIndex::Equipment, place);
                item && item->getEntry() == entry(c.item))
            {
                EXPECT_EQ(slotTypeOfEquipedLocation(place), c.slotType) << c.item;
                fitted = item;
            }
        ASSERT_NE(fitted, nullptr) << c.item << " was not fitted";
        fitted->cachedValue = c.value;
    }
    const int32_t components = 70 + 50 + 20;
    EXPECT_EQ(game->actorWorth(ship), 30 + components);

    // Recycled, the ship pays its price back into the purse its launch came from (x 2) and its
    // minerals to a planet (x 1); the covenant has no leader to hand the money to.
    korr->stats.set(CovenantStat::Money, 7);
    home->setStat(CharacterStat::Minerals, 0);
    korr->recycleShip(ship);
    EXPECT_EQ(korr->stats.get(CovenantStat::Money), 7 + 2 * (30 + components));
    EXPECT_EQ(home->getStat(CharacterStat::Minerals), 30 + components);
}

TEST_F(ActorCovenantFleetTest, APlanetTurnReplacesOutdatedComponentsOfItsShipsWithTheCurrentTechnology)
{
    korr->loadResearchBases();
    korr->researchedTechs = {"KorrEngine3"};
    ASSERT_EQ(korr->getCurrentTech("BaseEngine"), entry("KorrEngine3"));
    home->setStat(CharacterStat::Minerals, 1000);
    // An older engine is replaced; a newer one than the covenant knows stays.
    struct Case
    {
        const char* fitted;
        const char* after;
    };
    const Case cases[] = {{"KorrEngine1", "KorrEngine3"}, {"KorrEngine5", "KorrEngine5"}};
    std::vector<Actor*> ships;
    for (const Case& c : cases)
    {
        Actor* ship = korr->launchShip(home, home, ShipMission::Guard, false, true, false, false);
        ASSERT_NE(ship, nullptr);
        ship->equipNewItem(entry(c.fitted));
        ships.push_back(ship);
    }
    korr->upgradeFleetEquipment(home);
    for (size_t i = 0; i < ships.size(); ++i)
    {
        std::vector<const DatabaseEntry*> engines;
        for (int32_t place = 0; place < EquipedLocation::Count; ++place)
            if (const ItemBase* item = ships[i]->getInventoryItem(InventoryGroupIndex::Equipment, place))
                engines.push_back(item->getEntry());
        EXPECT_EQ(engines, std::vector<const DatabaseEntry*>{entry(cases[i].after)}) << cases[i].fitted;
    }
}

TEST_F(ActorCovenantFleetTest, APlanetTurnRepairsItsDamagedShipsInOrderUntilTheMineralsRunShort)
{
    // A shipyard world that sells a repair kit in its first consumable place.
    auto* shipyard = new Vendor();
    shipyard->initFromDefinition(type("MonsterWorldTerran"), 1, false);
    shipyard->setPosition(at(2, 60.0f, 60.0f));
    shipyard->setDestination(shipyard->position);
    ASSERT_GE(game->addEntity(shipyard, 0, false), 0);
    shipyard->setCovenantIndex(korr->covenantIndex);
    auto* kit = new Item();
    kit->setEntry(entry("KorrRepairKit"));
    shipyard->setStockItem(0, kit);
    ASSERT_EQ(shipyard->firstConsumable(), kit);
    // Minerals 1 x the kit's price / credits 2, rounded up.
    const auto cost = static_cast<int32_t>(std::ceil(static_cast<float>(kit->getPrice(true)) / 2.0f));
    ASSERT_GT(cost, 1);

    struct Case
    {
        const char* what;
        bool hurt, plating, attacked, repaired;
    };
    const Case cases[] = {
        {"whole", false, false, false, false},
        {"hurt", true, false, false, true},
        {"plating worn", false, true, false, true},
        {"hurt but under attack", true, false, true, false},
        {"hurt, the last that can be paid", true, false, false, true},
        {"hurt, the minerals run short", true, false, false, false},
    };
    shipyard->setStat(CharacterStat::Minerals, 100000);
    korr->stats.set(CovenantStat::Money, 100000);
    std::vector<Actor*> ships;
    for (const Case& c : cases)
    {
        Actor* ship = korr->launchShip(shipyard, shipyard, ShipMission::Guard, false, true, false, false);
        ASSERT_NE(ship, nullptr) << c.what;
        ship->maxHealth = 100;
        ship->health = c.hurt ? 60 : 100;
        ship->setStat(CharacterStat::MaxArmorPlating, 20);
        ship->setStat(CharacterStat::ArmorPlating, c.plating ? 5 : 20);
        if (c.attacked)
            ship->addAttacker(monster("MonsterBrute", 1, ship->position.x + 1.0f, ship->position.y));
        ships.push_back(ship);
    }
    std::vector<Sentient*> order;
    shipyard->getFollowers(order);
    ASSERT_EQ(order, std::vector<Sentient*>(ships.begin(), ships.end())) << "the ships follow in launch order";

    shipyard->setStat(CharacterStat::Minerals, 3 * cost + cost / 2);
    korr->repairFleet(shipyard);
    EXPECT_EQ(shipyard->getStat(CharacterStat::Minerals), cost / 2) << "three repairs paid";
    for (size_t i = 0; i < ships.size(); ++i)
    {
        int32_t kits = 0;
        for (const auto& effect : ships[i]->getStatusEffectList())
            if (effect && effect->getEntry() == entry("StatusEffectShipRepair"))
            {
                ++kits;
                EXPECT_EQ(effect->getInflicter(), ships[i]) << cases[i].what << ": its own repair";
            }
        EXPECT_EQ(kits, cases[i].repaired ? 1 : 0) << cases[i].what;
    }

    // Without a kit for sale, or with ships that cost nothing, no repair.
    const int32_t before = shipyard->getStat(CharacterStat::Minerals) + 10 * cost;
    shipyard->setStat(CharacterStat::Minerals, before);
    settings.raceShipCreditsCostMult = 0.0f;
    korr->repairFleet(shipyard);
    settings.raceShipCreditsCostMult = 2.0f;
    shipyard->setStockItem(0, nullptr);
    korr->repairFleet(shipyard);
    EXPECT_EQ(shipyard->getStat(CharacterStat::Minerals), before);
}
