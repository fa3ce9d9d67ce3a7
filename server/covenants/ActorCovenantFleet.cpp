// ActorCovenant's planet turns: the launch cascade each planet runs after its production, the one
// routine every covenant ship is launched through, the guard power a planet or ship wants, the
// free-replacement credits of civilian ships and the reaction to a lost ship.
#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "definitions/Hull.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/BehaviorMission.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float LaunchDistance = 125.0f;      // a ship not placed at its leader starts this far away
constexpr float RecruitRadius = 300.0f;       // monsters a planet may take into its group
constexpr int32_t MoneyFloor = -2000000000;   // a covenant's money never falls below it for ships
// Handed to addFollower in place of a cap; tryPlanetGuard and tryEscort check the number of guards
// themselves before they launch.
constexpr int32_t NoFollowerLimit = -1;

// Relies on the civilian missions being numbered without a gap from FoodFreighter to Diplomat. A
// mission added inside that range would count as civilian for prices, limits and refunds.
bool isCivilianMission(int32_t mission)
{
    return mission >= ShipMission::FoodFreighter && mission <= ShipMission::Diplomat;
}

// Picks which remembered price a launch reads and updates, so that a cheap freighter does not set
// the expected price of a warship. The smaller flag matters just for the missions that are neither
// colony nor civilian.
int32_t costClassOf(int32_t mission, bool smaller)
{
    if (mission == ShipMission::Colonize)
        return ActorCovenant::LastCostColony;
    if (isCivilianMission(mission))
        return ActorCovenant::LastCostCivilian;
    return smaller ? ActorCovenant::LastCostSmaller : ActorCovenant::LastCostNormal;
}

bool stopsConstruction(const Actor* planet)
{
    return !planet->canConstruct();
}

// The civilian family: one row per mission 5-9.
struct CivilianRow
{
    int32_t mission;
    // Pointers to members let tryCivilianShip read the chance and call the goal method of
    // whichever row it gets, without a switch over missions.
    float CovenantDefinition::*chance;
    WorldPosition (ActorCovenant::*goal)(Actor*, const Actor*);
    int32_t credit; // freeShipCredits index
};
// The three freighters share credit 0, so a lost food freighter can pay for a minerals or goods
// freighter. The order of the rows is also the order in which thinkForPlanet tries them.
const CivilianRow civilianRows[] = {
    {ShipMission::FoodFreighter, &CovenantDefinition::ShipChanceFreighterFood, &ActorCovenant::foodFreighterGoal, 0},
    {ShipMission::MineralsFreighter, &CovenantDefinition::ShipChanceFreighterMinerals,
     &ActorCovenant::mineralsFreighterGoal, 0},
    {ShipMission::GoodsFreighter, &CovenantDefinition::ShipChanceFreighterQuestGood, &ActorCovenant::goodsFreighterGoal,
     0},
    {ShipMission::CruiseLiner, &CovenantDefinition::ShipChanceCruiseLiner, &ActorCovenant::cruiseLinerGoal, 1},
    {ShipMission::Diplomat, &CovenantDefinition::ShipChanceDiplomat, &ActorCovenant::diplomatGoal, 2},
};
// Null for a mission outside the table, which tryCivilianShip takes as a refusal.
const CivilianRow* civilianRowOf(int32_t mission)
{
    for (const CivilianRow& row : civilianRows)
        if (row.mission == mission)
            return &row;
    return nullptr;
}

int32_t countGuards(const Entity* leader)
{
    return g_game ? g_game->countGroupMembersOfType(leader, ShipMission::Guard) : 0;
}

// Indexed by the world difficulty level, so the order has to follow the values of
// WorldDifficultyLevel, with an entry for each up to Ultimate.
const char* const difficultyEnhancements[] = {"EnhancementRaceShip", "EnhancementRaceShipChampion",
                                              "EnhancementRaceShipElite", "EnhancementRaceShipLegendary",
                                              "EnhancementRaceShipUltimate"};

// The covenant's ships that wait by the planet for their escort: each leads its escort, so it has
// left the planet's group, but the planet still counts it as its own until it sets out.
void collectEscortedAt(const Covenant& covenant, const Actor* planet, int32_t mission, std::vector<Actor*>& out)
{
    std::vector<Actor*> holdings;
    covenant.collectHoldings(holdings);
    // Ships with a leader are left out, so nothing found here is also among the planet's
    // followers, and tryEscort can append the result to them without duplicates.
    for (Actor* ship : holdings)
        if (ship != planet && ship->shipMission == mission && ship->health > 0 && !ship->getLeader() &&
            BehaviorMission::waitingBy(*ship) == planet)
            out.push_back(ship);
}

// Whether the planet holds an attack ship of the covenant's.
bool hasAttackShipAtHome(const Covenant& covenant, const Actor* planet)
{
    if (!planet)
        return false;
    // The planet's own group is asked first, then the ships waiting for an escort, then the
    // leaderless ones close by. One hit is enough to keep tryAttackShip from launching another.
    if (g_game && g_game->countGroupMembersOfType(planet, ShipMission::AttackPlanet) > 0)
        return true;
    std::vector<Actor*> waiting;
    collectEscortedAt(covenant, planet, ShipMission::AttackPlanet, waiting);
    if (!waiting.empty())
        return true;
    // Groups are one level deep, so an attack ship leaves its planet's group to lead its escort;
    // it is still the planet's own while it stays by the planet and does not head away.
    const float range = g_gameSettings ? g_gameSettings->onScreenDistance : 0.0f;
    const auto near = [planet, range](const WorldPosition& spot) {
        return spot.zone == planet->position.zone && positionDistance(spot, planet->position) <= range;
    };
    std::vector<Actor*> holdings;
    covenant.collectHoldings(holdings);
    // A ship still close by but moving to a destination out of range counts as gone, which frees
    // the planet to launch the next one.
    return std::any_of(holdings.begin(), holdings.end(), [&](const Actor* ship) {
        return ship != planet && ship->shipMission == ShipMission::AttackPlanet && !ship->getLeader() &&
               ship->health > 0 && near(ship->position) && (!ship->moving || near(ship->moveDestination));
    });
}
} // namespace

// ---- The cascade

void ActorCovenant::thinkForPlanet(Actor* planet)
{
    if (!planet || stopsConstruction(planet))
        return;
    // War or an incomplete beacon fleet puts attack escorts and attack ships ahead of the civilian
    // ships, as attempts 1 and 2. Both come again as 11 and 12 at the very end, which is their one
    // chance in peace.
    const bool atWar = isAtWarWithAnyone() || isBeaconFleetIncomplete();
    recruitNearbyMonster(planet);
    // The turn ends at the first attempt that answers true; the long runs count where.
    auto endsTurn = [this](bool used, size_t attempt) {
        // The attempt number is an index, so the array needs a place for each number used below, 0
        // to 12.
        if (used)
            ++activity.turnsEndedBy[attempt];
        return used;
    };
    // Guards are asked for twice: here with the initial multiplier, before anything else is
    // launched, and again as attempt 9 with the regular one, after scouts, starbases and colony
    // ships.
    if (endsTurn(tryPlanetGuard(planet, getFactor(CovenantMultiplier::InitialPlanetGuardPowerDesired), true), 0))
        return;
    if (atWar && (endsTurn(tryEscort(planet, ShipMission::AttackPlanet, true), 1) ||
                  endsTurn(tryAttackShip(planet, true), 2)))
        return;
    // Each row rolls its own chance, so several may be tried in one turn, but the first that
    // launches ends it. All of them are counted under attempt 3.
    for (const CivilianRow& row : civilianRows)
        if (endsTurn(tryCivilianShip(planet, row.mission), 3))
            return;
    if (endsTurn(tryEscort(planet, ShipMission::Scout, true), 4) ||
        endsTurn(tryEscort(planet, ShipMission::Colonize, true), 5) || endsTurn(tryScout(planet, true), 6))
        return;
    if (endsTurn(tryStarbase(planet), 7) || endsTurn(tryColonyShip(planet, true), 8))
        return;
    if (endsTurn(tryPlanetGuard(planet, getFactor(CovenantMultiplier::PlanetGuardPowerDesired), true), 9))
        return;
    // Reached when no earlier attempt ended the turn. Repairs and upgrades do not end it
    // themselves, so a transfer or attack ship can still follow.
    repairFleet(planet);
    upgradeFleetEquipment(planet);
    if (endsTurn(tryTransferShip(planet), 10))
        return;
    if (endsTurn(tryEscort(planet, ShipMission::AttackPlanet, true), 11))
        return;
    endsTurn(tryAttackShip(planet, true), 12);
}

// Follows the order of the cascade with pay set to false, leaving out civilian ships, starbases,
// transfers and repairs. True does not promise a new ship: tryPlanetGuard, tryEscort and
// tryColonyShip also answer true after a failed launch.
bool ActorCovenant::launchFreeShipsForPlanet(Actor* planet)
{
    if (!planet || stopsConstruction(planet))
        return false;
    if (tryPlanetGuard(planet, getFactor(CovenantMultiplier::InitialPlanetGuardPowerDesired), false))
        return true;
    if ((isAtWarWithAnyone() || isBeaconFleetIncomplete()) &&
        (tryEscort(planet, ShipMission::AttackPlanet, false) || tryAttackShip(planet, false)))
        return true;
    if (tryEscort(planet, ShipMission::Scout, false) || tryEscort(planet, ShipMission::Colonize, false) ||
        tryScout(planet, false) || tryColonyShip(planet, false) || tryEscort(planet, ShipMission::AttackPlanet, false))
        return true;
    return tryAttackShip(planet, false);
}

// Takes at most one monster per call, and none while the planet has a follower of any kind.
void ActorCovenant::recruitNearbyMonster(Actor* planet)
{
    const CovenantDefinition* d = getDefinition();
    if (!d || !d->CanRecruitMonsters || !g_game || planet->getFirstFollower())
        return;
    std::vector<Entity*> near;
    g_game->findEntitiesInRadius(planet->position, RecruitRadius, false, near);
    for (Entity* entity : near)
    {
        auto* monster = dynamic_cast<Actor*>(entity);
        if (!monster || monster == planet || monster->getCovenant() || !monster->archetype || monster->isPlanet())
            continue;
        const DatabaseEntry* archetypeEntry = monster->archetype->getEntry();
        // The chance is not rolled here; a monster without a value above zero is simply passed
        // over.
        if (!archetypeEntry || archetypeEntry->getFloat("SubracePlanetDestroyedChance", 0.0f) <= 0.0f)
            continue;
        const std::string subrace = archetypeEntry->getString("SubraceName");
        const std::string own = d->getEntry() ? d->getEntry()->name() : std::string();
        // The sizes are compared first because this form of std::equal reads as many characters
        // from the second string as the first one holds. The casts are needed because tolower is
        // undefined for negative char values.
        if (subrace.size() != own.size() ||
            !std::equal(subrace.begin(), subrace.end(), own.begin(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                    std::tolower(static_cast<unsigned char>(b)); }))
            continue;
        if (monster->isSpecialMonster() || monster->rarity >= MonsterRarity::Unique || monster->bound)
            continue;
        Sentient::addFollower(NoFollowerLimit, monster, planet);
        // Once it belongs to a covenant, the getCovenant test above keeps other planets from
        // taking it.
        monster->setCovenantIndex(planet->covenantIndex);
        return;
    }
}

// ---- Launching

int32_t ActorCovenant::shipTypeIndex(int32_t level, int32_t n, bool smaller)
{
    // launchShip takes -1 as having no ship type to build.
    if (n < 1)
        return -1;
    // Spreads the types over the levels up to 100. With ten types, level 50 gives 0.5 * 10 - 1 =
    // 4, or 3 for smaller. Level 5 gives floor(-0.5) = -1, raised to 0, and level 150 gives 14,
    // held at 9.
    int32_t index = static_cast<int32_t>(std::floor(static_cast<float>(level) / 100.0f * static_cast<float>(n) - 1.0f));
    if (smaller)
        --index;
    if (index < 1)
        index = 0;
    return std::min(index, n - 1);
}

// Builds the ship, prices it by its finished worth, and then charges and enrols it. The planet
// pays the minerals, the covenant the money. Null means that no ship remains and nothing was
// charged. The leader may be a ship waiting for its escort instead of the planet, but the planet
// still pays.
Actor* ActorCovenant::launchShip(Actor* planet, Actor* leader, int32_t mission, bool pay, bool atLeaderPosition,
                                 bool skipMoneyCheck, bool smaller)
{
    const CovenantDefinition* d = getDefinition();
    if (!planet || !leader || !d || !g_gameSettings || !g_spawnSystem || !g_randomSystem)
        return nullptr;
    const float mineralMult = g_gameSettings->raceShipMineralCostMult;
    const float creditsMult = g_gameSettings->raceShipCreditsCostMult;
    const int32_t costClass = costClassOf(mission, smaller);
    // Both parts are rounded up: a cost of 10 at a multiplier of 0.25 asks for 3. skipMoneyCheck
    // waives the money test alone; the minerals have to be there in either case.
    auto affordable = [&](int32_t cost) {
        const int32_t minerals = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * mineralMult));
        const int32_t money = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * creditsMult));
        return planet->getStat(CharacterStat::Minerals) >= minerals &&
               (skipMoneyCheck || stats.get(CovenantStat::Money) >= money);
    };
    // Tests the price of the last ship of this class first, which saves building a ship that would
    // be thrown away. The true price is known, and tested again, once the ship is finished.
    if (pay && !affordable(lastShipCost[static_cast<size_t>(costClass)]))
        return nullptr;

    // Drawn even for a ship placed at its leader, where it gives the facing alone.
    const Vector2 direction = g_randomSystem->randomUnitVector2(0);
    WorldPosition spot = leader->position;
    float facing = std::atan2(direction.y, direction.x) * 180.0f / static_cast<float>(M_PI);
    if (!atLeaderPosition)
    {
        spot = WorldPosition::offsetCopy(leader->position, direction * LaunchDistance);
        const Vector2 away = WorldPosition::difference(leader->position, spot);
        facing = std::atan2(away.y, away.x) * 180.0f / static_cast<float>(M_PI);
    }

    Actor* ship = nullptr;
    const Hull* hull0 = g_gameSettings->getHull(0);
    auto giveTech = [&](Actor& target, const char* base) {
        if (const DatabaseEntry* tech = getCurrentTech(base))
            target.equipNewItem(tech);
    };
    if (mission == ShipMission::Colonize || isCivilianMission(mission))
    {
        // The three freighter missions share one ship type and differ by mission and goal.
        const MonsterType* type = mission == ShipMission::Colonize ? d->ShipColony
                                  : mission == ShipMission::CruiseLiner ? d->ShipCruise
                                  : mission == ShipMission::Diplomat    ? d->ShipDiplomat
                                                                        : d->ShipFreighter;
        if (!type)
            return nullptr;
        ship = g_spawnSystem->spawnMonster(type, spot, level, MonsterRarity::Normal, MonsterRarity::Normal);
        if (!ship)
            return nullptr;
        if (hull0)
            ship->applyShipUpgrade(hull0->getMinCaptain());
        if (mission == ShipMission::Colonize)
        {
            giveTech(*ship, "BaseEngine");
            giveTech(*ship, "BaseShield");
            // The colony module is rolled at the covenant's level and fitted as it came out.
            DatabaseEntry* colony = g_database ? g_database->findEntry("BaseColony") : nullptr;
            // The inventory has taken the item when addToFreePlace returns 0. In the other cases
            // it still belongs to this code and has to be deleted, or it would leak.
            if (Item* item = colony ? g_spawnSystem->createItem(colony, level, ItemRarity::Normal) : nullptr)
                if (!ship->getInventory() ||
                    ship->getInventory()->addToFreePlace(0, 0, InventoryGroupIndex::Equipment, item, 0) != 0)
                    delete item;
        }
        else
        {
            giveTech(*ship, "BaseEngine");
            giveTech(*ship, "BaseArmor");
            giveTech(*ship, "BaseWeaponBeam");
        }
    }
    else
    {
        const auto& types = d->MonsterTypes;
        // The same index picks the monster type and the hull below, so both lists have to run in
        // the same order.
        const int32_t index = shipTypeIndex(level, static_cast<int32_t>(types.size()), smaller);
        if (index < 0 || !types[static_cast<size_t>(index)])
            return nullptr;
        ship = g_spawnSystem->spawnMonster(types[static_cast<size_t>(index)], spot, level, MonsterRarity::Normal,
                                           MonsterRarity::Normal);
        if (!ship)
            return nullptr;
        if (const Hull* hull = g_gameSettings->getHull(index))
        {
            ship->applyShipUpgrade(hull->getMinCaptain());
            equipShipFromHull(hull, ship);
        }
    }

    ship->facing = normalizeAngle180(facing);
    applyTraitEffects(ship);
    // Enhancements are monster enhancement entries, put on as the spawn system puts them.
    auto enhance = [ship](const char* name) {
        if (DatabaseEntry* enhancement = g_database ? g_database->findEntry(name) : nullptr)
            ship->addStatusEffect(enhancement, ship, ship->getStat(CharacterStat::Level), 0);
    };
    // The leader test keeps this from the escorts of ships launched at the first planet; it is for
    // that planet's own guards.
    if (leader == planet && planet == getFirstPlanet() && mission == ShipMission::Guard)
        enhance("EnhancementRaceEliteGuard");
    const int32_t difficultyLevel = g_worldServices ? g_worldServices->worldDifficultyLevel() : WorldDifficultyLevel::Normal;
    // The bounds protect the array lookup from a level it has no name for.
    if (difficultyLevel >= 0 && difficultyLevel <= WorldDifficultyLevel::Ultimate)
        enhance(difficultyEnhancements[difficultyLevel]);

    // Has to come after the equipment, traits and enhancements and before actorWorth, so that the
    // worth is that of the finished ship.
    ship->updateStats(true);
    const int32_t worth = g_game ? g_game->actorWorth(ship) : 0;
    // Stored before the payment test and for free ships too, so the early test of the next paid
    // launch uses a recent price even if this ship is given up. A colony ship worth 200 at a
    // factor of 1.5 is remembered as 300.
    lastShipCost[static_cast<size_t>(costClass)] =
        costClass == LastCostColony
            ? static_cast<int32_t>(std::ceil(getFactor(CovenantMultiplier::ColonyShipCost) * static_cast<float>(worth)))
            : worth;
    if (pay)
    {
        const int32_t cost = lastShipCost[static_cast<size_t>(costClass)];
        // The finished ship can cost more than the last one did. It has not joined the covenant or
        // a group yet, so deleting it is all there is to undo.
        if (!affordable(cost))
        {
            if (g_game)
                g_game->deleteEntity(ship, true);
            else
                delete ship;
            return nullptr;
        }
        const int32_t minerals = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * mineralMult));
        const int32_t money = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * creditsMult));
        planet->setStat(CharacterStat::Minerals, std::max(0, planet->getStat(CharacterStat::Minerals) - minerals));
        // Worked out in 64 bits because the balance can be far below zero after launches that
        // skipped the money test. For example, -1,900,000,000 less 300,000,000 does not fit in 32
        // bits; it is computed here and then held at MoneyFloor.
        const int64_t left = static_cast<int64_t>(stats.get(CovenantStat::Money)) - money;
        stats.set(CovenantStat::Money, static_cast<int32_t>(std::max<int64_t>(left, MoneyFloor)));
    }
    ship->setCovenantIndex(covenantIndex);
    ship->shipMission = mission;
    Sentient::addFollower(NoFollowerLimit, ship, leader);
    ++activity.launches;
    // The mission is used as an index, so one outside the table is counted in the total alone.
    if (mission >= 0 && mission < static_cast<int32_t>(activity.launchesByMission.size()))
        ++activity.launchesByMission[static_cast<size_t>(mission)];
    return ship;
}

// The planet is its own leader here, and the ship starts LaunchDistance away from it instead of on
// top of it.
void ActorCovenant::launchShip(Actor* planet, int32_t mission, bool paid)
{
    launchShip(planet, planet, mission, paid, false, false, false);
}

// Free of charge. A launch that fails is not repeated, so fewer than count ships may appear.
void ActorCovenant::buildShips(Actor* planet, int32_t count, int32_t mission)
{
    for (int32_t i = 0; i < count; ++i)
        launchShip(planet, planet, mission, false, false, false, false);
}

float ActorCovenant::getShipTime(const Actor* planet) const
{
    // The planet status report asks it; a trial ship may have to be built to learn the price.
    return const_cast<ActorCovenant*>(this)->getGuardWaitTime(const_cast<Actor*>(planet));
}

// ---- Guard power

float ActorCovenant::getGuardPower(const Actor* actor) const
{
    if (!actor || !g_game)
        return 0.0f;
    std::vector<Sentient*> followers;
    actor->getFollowers(followers);
    float power = 0.0f;
    // Direct followers on the Guard mission count by their worth. A scout or colony ship in the
    // planet's group adds nothing, nor do the guards that such a ship leads.
    for (Sentient* follower : followers)
        if (const auto* guard = dynamic_cast<const Actor*>(follower); guard && guard->shipMission == ShipMission::Guard)
            power += static_cast<float>(g_game->actorWorth(guard));
    return power;
}

float ActorCovenant::getDesiredGuardPower(const Actor* actor) const
{
    const CovenantDefinition* d = getDefinition();
    if (!actor || !d)
        return 0.0f;
    // A planet's wish follows its rating, so it rises and falls with the planet's worth.
    if (actor->isPlanet())
        return ratePlanet(actor, true, getFirstPlanet(), false) * d->PlanetGuardPowerMult;
    switch (actor->shipMission)
    {
    // The ship wishes are covenant-wide values that onShipLost raises after losses. Missions not
    // listed want 0, so tryEscort passes over their ships.
    case ShipMission::Scout:
        return desiredScoutGuardPower * getFactor(CovenantMultiplier::ScoutGuardPowerDesired);
    case ShipMission::Colonize:
        return desiredColonyGuardPower * getFactor(CovenantMultiplier::ColonyShipGuardPowerDesired);
    case ShipMission::AttackPlanet:
        return desiredAttackGuardPower;
    default:
        return 0.0f;
    }
}

// ---- The attempts

bool ActorCovenant::tryPlanetGuard(Actor* planet, float multiplier, bool pay)
{
    const float current = getGuardPower(planet);
    const float wanted = getDesiredGuardPower(planet) * multiplier;
    if (wanted <= current || !g_gameSettings)
        return false;
    const int32_t guards = countGuards(planet);
    if (guards >= guardLimit(true))
        return false;
    // A planet without any guard power may get its first guard while the covenant is short of
    // money. The minerals are still required when the launch is paid.
    const bool skipMoney = current == 0.0f;
    // The smaller type is a second try for a planet that has no guards at all; one that has some
    // waits until it can afford the normal type.
    if (!launchShip(planet, planet, ShipMission::Guard, pay, true, skipMoney, false) && guards == 0)
        launchShip(planet, planet, ShipMission::Guard, pay, true, skipMoney, true);
    // True even when no ship could be built, so the turn ends and later attempts do not use up
    // what the guard was short of.
    return true;
}

bool ActorCovenant::tryEscort(Actor* planet, int32_t mission, bool pay)
{
    if (!planet || !g_gameSettings)
        return false;
    std::vector<Sentient*> followers;
    planet->getFollowers(followers);
    // The planet's followers first, then the ships that already lead part of their escort by it.
    std::vector<Actor*> ships;
    for (Sentient* follower : followers)
        if (auto* ship = dynamic_cast<Actor*>(follower))
            ships.push_back(ship);
    collectEscortedAt(*this, planet, mission, ships);
    const int32_t limit = guardLimit(false);
    for (Actor* ship : ships)
    {
        // Takes the first ship of the mission that lacks guard power and has room for another
        // guard.
        if (ship->shipMission != mission || getDesiredGuardPower(ship) <= getGuardPower(ship) ||
            countGuards(ship) >= limit)
            continue;
        // A follower never leads a group of its own: the ship leaves the planet's group to lead
        // its escort and waits by the planet, still the planet's, until the escort is complete.
        const bool wasFollower = ship->getLeader() == planet;
        if (wasFollower)
            Sentient::removeFollower(ship, planet);
        if (launchShip(planet, ship, ShipMission::Guard, pay, true, false, false))
        {
            // Records the planet the ship waits by, since it is no longer among the planet's
            // followers.
            if (BehaviorMission* travel = BehaviorMission::ofShip(*ship))
                travel->escortedAt = planet;
        }
        else if (wasFollower)
            Sentient::addFollower(NoFollowerLimit, ship, planet);
        // One ship is served per call, and the answer is true whether or not the guard was built.
        return true;
    }
    return false;
}

bool ActorCovenant::tryAttackShip(Actor* planet, bool pay)
{
    if (!planet || hasAttackShipAtHome(*this, planet))
        return false;
    // A failed launch answers false here, as in tryScout, so the cascade goes on to the next
    // attempt.
    return launchShip(planet, planet, ShipMission::AttackPlanet, pay, true, false, false) != nullptr;
}

bool ActorCovenant::tryScout(Actor* planet, bool pay)
{
    const CovenantDefinition* d = getDefinition();
    if (!planet || !d)
        return false;
    // Rounded down: a factor of 1.5 on 3 desired scouts gives 4. The count covers the whole
    // covenant, not just this planet.
    const auto wanted =
        static_cast<int32_t>(std::floor(getFactor(CovenantMultiplier::NumScouts) * static_cast<float>(d->DesiredNumScouts)));
    if (countShipsWithMission(ShipMission::Scout) >= wanted)
        return false;
    return launchShip(planet, planet, ShipMission::Scout, pay, true, false, false) != nullptr;
}

bool ActorCovenant::tryColonyShip(Actor* planet, bool pay)
{
    // One colony ship at a time: a ship in the planet's group, or one waiting by it for an escort,
    // blocks the next.
    if (!planet || (g_game && g_game->countGroupMembersOfType(planet, ShipMission::Colonize) > 0))
        return false;
    std::vector<Actor*> waiting;
    collectEscortedAt(*this, planet, ShipMission::Colonize, waiting);
    if (!waiting.empty())
        return false;
    // The ship is built just when there is a planet to send it to. The goal is not stored here.
    if (colonizeGoal(nullptr, planet).zone < 0)
        return false;
    launchShip(planet, planet, ShipMission::Colonize, pay, true, false, false);
    // Once a target exists the turn ends even if the ship cannot be paid for, so later attempts
    // leave the minerals alone.
    return true;
}

bool ActorCovenant::tryTransferShip(Actor* planet)
{
    if (!planet || guardGoal(nullptr, planet).zone < 0)
        return false;
    // Paid in every case, and as with the colony ship a failed launch still ends the turn.
    launchShip(planet, planet, ShipMission::Transfer, true, true, false, false);
    return true;
}

bool ActorCovenant::tryCivilianShip(Actor* planet, int32_t mission)
{
    const CovenantDefinition* d = getDefinition();
    const CivilianRow* row = civilianRowOf(mission);
    if (!planet || !d || !row || !g_gameSettings || !g_randomSystem)
        return false;
    const float p = d->*(row->chance);
    // The roll comes before the counting and the goal search, so most of the work is skipped when
    // it fails.
    if (p <= 0.0f || !g_randomSystem->chance(p, 0))
        return false;
    // Counted over all holdings, so this caps the covenant's civilian fleet and not that of one
    // planet.
    if (countCivilianShips() >= d->MaxNumCivilianShips)
        return false;
    if ((this->*(row->goal))(nullptr, planet).zone < 0)
        return false;
    // A reference, so that the credit is spent below, after the launch has succeeded. A failed
    // launch keeps it.
    int32_t& credit = freeShipCredits[static_cast<size_t>(row->credit)];
    const bool free = credit > 0;
    if (!launchShip(planet, planet, mission, !free, true, false, false))
        return false;
    if (free)
        --credit;
    // The cargo leaves the planet's stock once the ship exists. The goal method checked that the
    // home holds the load, but a paid launch has since taken minerals from the same stock, so the
    // result is held at 0.
    if (mission == ShipMission::FoodFreighter)
        planet->setStat(CharacterStat::Food,
                        std::max(0, planet->getStat(CharacterStat::Food) - g_gameSettings->foodPerFreighter));
    else if (mission == ShipMission::MineralsFreighter)
        planet->setStat(CharacterStat::Minerals, std::max(0, planet->getStat(CharacterStat::Minerals) -
                                                                 g_gameSettings->mineralsPerFreighter(level)));
    return true;
}

// ---- Counting, credits and losses

int32_t ActorCovenant::guardLimitOf(int32_t fleetSize, bool forPlanet)
{
    if (!g_gameSettings)
        return 0;
    const int32_t limit = forPlanet ? g_gameSettings->maxPlanetGuards : g_gameSettings->maxShipGuards;
    // The reduction starts above the threshold, not at it: with a threshold of 20 and a limit of
    // 4, a fleet of 20 may have 4 guards and a fleet of 21 may have 3.
    return fleetSize > g_gameSettings->reduceFleetSizeAfterTotalShips ? limit - 1 : limit;
}

void ActorCovenant::handOverGuards(Sentient* from, Sentient* to)
{
    std::vector<Sentient*> followers;
    // Works on a collected list because the loop takes ships out of the group it goes through.
    // Followers on other missions stay with the old leader.
    from->getFollowers(followers);
    for (Sentient* follower : followers)
    {
        auto* guard = dynamic_cast<Actor*>(follower);
        if (!guard || guard->shipMission != ShipMission::Guard)
            continue;
        Sentient::removeFollower(guard, from);
        Sentient::addFollower(NoFollowerLimit, guard, to);
        guard->setHome(to->position);
    }
}

int32_t ActorCovenant::countShipsWithMission(int32_t mission) const
{
    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    return static_cast<int32_t>(
        std::count_if(holdings.begin(), holdings.end(), [mission](const Actor* a) { return a->shipMission == mission; }));
}

int32_t ActorCovenant::countCivilianShips() const
{
    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    return static_cast<int32_t>(std::count_if(holdings.begin(), holdings.end(),
                                              [](const Actor* a) { return isCivilianMission(a->shipMission); }));
}

// Adds the credit that lets tryCivilianShip launch the next ship of the same credit group without
// payment.
void ActorCovenant::refundCivilianShip(const Actor* ship)
{
    if (!ship || !isCivilianMission(ship->shipMission))
        return;
    if (const CivilianRow* row = civilianRowOf(ship->shipMission))
        ++freeShipCredits[static_cast<size_t>(row->credit)];
}

// If a follower is left, it takes over the mission and the remaining guards. If none is left, or a
// colony ship is lost, the covenant asks for a stronger escort on that kind of mission from then
// on.
void ActorCovenant::onShipLost(Actor* ship)
{
    if (!ship || ship->getLeader() || ship->shipMission == ShipMission::None || ship->shipMission == ShipMission::Guard)
        return;
    const int32_t mission = ship->shipMission;
    auto* heir = dynamic_cast<Actor*>(ship->getFirstFollower());
    if (mission != ShipMission::Colonize && heir)
    {
        // The heir has to leave the group before handOverGuards runs, or it would be made a
        // follower of itself.
        Sentient::removeFollower(heir, ship);
        heir->shipMission = mission;
        // Passes on the strength the group set out with, so a later loss of the heir is still
        // measured against the original group.
        heir->setStat(CharacterStat::InitialGroupStrength, ship->getStat(CharacterStat::InitialGroupStrength));
        handOverGuards(ship, heir);
        return;
    }
    const CovenantDefinition* d = getDefinition();
    float* desired = mission == ShipMission::Scout        ? &desiredScoutGuardPower
                     : mission == ShipMission::Colonize     ? &desiredColonyGuardPower
                     : mission == ShipMission::AttackPlanet ? &desiredAttackGuardPower
                                                            : nullptr;
    const auto strength = static_cast<float>(ship->getStat(CharacterStat::InitialGroupStrength));
    // Raises the wish just when the lost group was at least as strong as it, so losing a weaker
    // group changes nothing. With a multiplier of 0.5 and a minimum of 20, a strength of 100 adds
    // 50 and a strength of 10 adds 20.
    if (desired && d && *desired <= strength)
        *desired += std::max(strength * d->GuardPowerIncreaseMult, d->MinGuardPowerIncrease);
}

// launchShip calls this before it prices the ship, so whatever the trait effects do to its stats
// is in place when the worth is taken.
void ActorCovenant::applyTraitEffects(Actor* actor) const
{
    if (!actor)
        return;
    for (const CovenantTrait* trait : traits)
        if (trait && trait->StatusEffect)
            actor->addStatusEffect(const_cast<DatabaseEntry*>(trait->StatusEffect), actor, 1, 0);
}
