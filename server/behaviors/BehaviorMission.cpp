/*
 * Drives mission ships as a small state machine around hasGoal, goal and goalChanged. Each update
 * looks for a stalled ship, tests for arrival, takes a new goal if none is held, issues the move
 * once and then runs afterTravel. Path-finding events clear hasGoal between updates, so the next
 * update chooses afresh. The mission classes supply the start test, the choice of goal and the
 * work on arrival. A ship with a leader or a waiting place is held back by escortReady until
 * takeGoal cuts both ties.
 */
#include "server/behaviors/BehaviorMission.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
constexpr int32_t NoFollowerLimit = -1;
// Shared by colony and delivery ships, which fade out once their work is done.
constexpr float LeaveFadeSeconds = 5.0f;
constexpr int32_t CauseGeneral = 9; // RelationCause General

// "dmg" floating text over the planet for the players near it.
void printOverPlanet(const Entity& planet, const std::string& token)
{
    if (!g_game || !g_gameSettings)
        return;
    g_game->sendToPlayersInRange(formatString("dmg %d ^c000%s", planet.entityNumber, token.c_str()), planet.position,
                                 g_gameSettings->onScreenDistance, nullptr);
}
} // namespace

// ---- The shared travel

void BehaviorMission::copySettings(const BehaviorBase& prototype)
{
    // The cast accepts any mission behaviour, so the type test keeps, say, a scout from taking a
    // colony ship's distance. Travel state is not copied: a clone starts without a goal.
    if (const auto* other = dynamic_cast<const BehaviorMission*>(&prototype); other && other->getType() == getType())
        successDistance = other->successDistance;
}

void BehaviorMission::loadData(const DatabaseEntry& entry)
{
    successDistance = entry.getFloat(distanceKey(), 0.0f);
}

// Picks the behaviour type that belongs to the ship's current mission, then returns the first one
// of that type in its list. Freighters and other missions outside the table give null, and so does
// a ship whose list lacks the behaviour.
BehaviorMission* BehaviorMission::ofShip(const Actor& ship)
{
    // The missions that wait for an escort, and the behaviour that flies each.
    static constexpr int32_t escorted[][2] = {{ShipMission::Scout, ActorBehavior::Scout},
                                              {ShipMission::Colonize, ActorBehavior::Colonize},
                                              {ShipMission::AttackPlanet, ActorBehavior::AttackPlanet}};
    for (const auto& [mission, type] : escorted)
        if (ship.shipMission == mission)
            for (const auto& behavior : ship.behaviors)
                if (behavior && behavior->getType() == type)
                    return dynamic_cast<BehaviorMission*>(behavior.get());
    return nullptr;
}

const Actor* BehaviorMission::waitingBy(const Actor& ship)
{
    const BehaviorMission* mission = ofShip(ship);
    const auto* planet = mission ? mission->escortedAt.getAs<Actor>() : nullptr;
    // A planet that died or changed hands no longer holds the ship, even while escortedAt still
    // points to it.
    return planet && !planet->isDeadActor() && planet->getCovenant() == ship.getCovenant() ? planet : nullptr;
}

ActorCovenant* BehaviorMission::ownCovenant() const
{
    return owner ? dynamic_cast<ActorCovenant*>(owner->getCovenant()) : nullptr;
}

bool BehaviorMission::ownerHasMission(int32_t mission) const
{
    return owner && owner->getCovenant() && owner->shipMission == mission;
}

// Dereferences owner unchecked, so callers must test ownerHasMission first, as the start tests
// here do. wantsToContinue runs it again through wantsToStart, so a ship under way has to pass it
// too; it does, because takeGoal has removed both the leader and the waiting place.
bool BehaviorMission::escortReady() const
{
    const ActorCovenant* covenant = ownCovenant();
    // A ship leading its first guards by its planet waits there as a follower of the planet would.
    if (!owner->getLeader() && !waitingBy(*owner))
        return true;
    if (!covenant || !g_gameSettings || !g_game)
        return false;
    // Either enough power or a full group will do. With a desired power of 5 and a limit of 4
    // guards, four weak guards worth 3 still let the ship go; without the second test it would
    // wait for guards it may not have.
    if (covenant->getGuardPower(owner) >= covenant->getDesiredGuardPower(owner))
        return true;
    return g_game->countGroupMembersOfType(owner, ShipMission::Guard) >= covenant->guardLimit(false);
}

// Asks the covenant for a goal and, if there is one, cuts the ship loose from its planet. With no
// goal (zone below 0) nothing changes: the ship stays in its group and goal keeps its old value.
void BehaviorMission::takeGoal(ActorCovenant& covenant)
{
    const WorldPosition next = chooseGoal(covenant);
    if (next.zone < 0)
        return;
    goal = next;
    hasGoal = true;
    goalChanged = true;
    // Setting out, the ship leaves its planet: its group, or its place by it with its escort.
    const bool leaving = owner->getLeader() || escortedAt.get();
    if (Sentient* leader = owner->getLeader())
        Sentient::removeFollower(owner, leader);
    escortedAt = nullptr;
    // The strength is stored only when the ship leaves a leader or waiting place, which is why
    // leaving is worked out before both are cleared. A guard power of 3.7 is stored as 3. Later
    // goals of a ship flying on its own keep the stored value.
    if (leaving)
        owner->setStat(CharacterStat::InitialGroupStrength,
                       static_cast<int32_t>(std::floor(covenant.getGuardPower(owner))));
}

void BehaviorMission::arrive(ActorCovenant& covenant)
{
    if (!hasGoal || !WorldPosition::isWithinSquare(goal, owner->position, successDistance))
        return;
    owner->stopMoving(true);
    // Cleared before onArrival, so the ship is free to take another goal. The position in goal
    // stays intact, and the arrival work relies on it to find the planet.
    hasGoal = false;
    onArrival(covenant);
}

// The order of the steps matters: arrival is tested before a goal is chosen, so a ship that
// arrives and stays in the game gets its next goal and move order in the same update.
void BehaviorMission::update(float /*dt*/)
{
    ActorCovenant* covenant = ownCovenant();
    // Where skipsWhileRemoved holds, a ship already fading out does nothing more, so it can't
    // deliver or colonize a second time.
    if (!owner || !covenant || (skipsWhileRemoved() && owner->isBeingRemoved()))
        return;
    // 1. A ship that does not move without a usable destination drops its goal in the end.
    if (!WorldPosition::isWithinSquare(lastPosition, owner->position, StuckRange) ||
        lastPosition.zone != owner->position.zone)
    {
        // The reference point is renewed only when the ship leaves the small square around it or
        // changes zone, so slow drift adds up and counts as movement in the end.
        lastPosition = owner->position;
        stuckTicks = 0;
    }
    else if (!owner->moving || !g_worldServices || !g_worldServices->isLevelLoaded(owner->moveDestination.zone))
    {
        // With a limit of 20, the goal is dropped on the 21st counted update. A ship that is
        // moving towards a loaded level isn't counted, even if its position has not changed yet.
        if (++stuckTicks > MaxStuckTicks)
        {
            hasGoal = false;
            stuckTicks = 0;
        }
    }
    if (testsArrival())
    {
        arrive(*covenant);
        // Tested again because the arrival work may just have started the fade; without this the
        // departing ship would be given a new goal.
        if (skipsWhileRemoved() && owner->isBeingRemoved())
            return;
    }
    // 2. A new goal; none left ends the mission (a freighter keeps asking).
    if (!hasGoal)
    {
        takeGoal(*covenant);
        if (!hasGoal)
        {
            if (finishesWithoutGoal())
                finished = true;
            return;
        }
    }
    // 3. The destination is issued once per goal.
    if (goalChanged)
    {
        // Ordering the move once per goal avoids giving the same order again on each update.
        owner->moveTo(goal);
        goalChanged = false;
    }
    afterTravel(*covenant);
}

// Both results end the current goal, and the next update asks for another. On success the arrival
// work gets its chance first; it has to run before hasGoal is cleared, because arrive returns at
// once without a goal.
void BehaviorMission::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent != SimpleEvent::PathFindingFailed && simpleEvent != SimpleEvent::PathFindingSuccess)
        return;
    if (skipsWhileRemoved() && owner && owner->isBeingRemoved())
        return;
    ActorCovenant* covenant = ownCovenant();
    if (simpleEvent == SimpleEvent::PathFindingSuccess && testsArrival() && covenant)
        arrive(*covenant);
    hasGoal = false;
}

void BehaviorMission::stop()
{
    if (owner)
        owner->stopMoving(true);
    hasGoal = false;
    // Cleared with hasGoal so that no pending move order outlives the goal it belonged to.
    goalChanged = false;
}

// ---- Scout

int32_t BehaviorScout::getType() const
{
    return ActorBehavior::Scout;
}

bool BehaviorScout::wantsToStart()
{
    return ownerHasMission(ShipMission::Scout) && escortReady();
}

WorldPosition BehaviorScout::chooseGoal(ActorCovenant& covenant)
{
    return covenant.scoutGoal(owner, owner->position);
}

void BehaviorScout::onArrival(ActorCovenant& covenant)
{
    // Explores around the goal, not around the ship, which may have stopped up to the success
    // distance away.
    covenant.exploreAround(goal);
}

// ---- Colonize

int32_t BehaviorColonize::getType() const
{
    return ActorBehavior::Colonize;
}

bool BehaviorColonize::wantsToStart()
{
    return ownerHasMission(ShipMission::Colonize) && escortReady();
}

WorldPosition BehaviorColonize::chooseGoal(ActorCovenant& covenant)
{
    return covenant.colonizeGoal(owner, nullptr);
}

void BehaviorColonize::onArrival(ActorCovenant& covenant)
{
    Actor* planet = g_game ? g_game->findPlanetAt(goal) : nullptr;
    if (!planet)
    {
        // Nothing stands at the goal, so the covenant drops the planet from what it knows;
        // otherwise it could send ships there again.
        covenant.forgetPlanet(goal);
        return;
    }
    if (g_game->colonizePlanet(planet, &covenant, false))
    {
        // The guards pass to the new colony before the ship fades, so they aren't left with a
        // leader that is about to vanish.
        ActorCovenant::handOverGuards(owner, planet);
        planet->requestProtection();
        owner->fadeRemove(LeaveFadeSeconds);
        return;
    }
    // Somebody was faster: the covenant notes the owner and resents it.
    covenant.notePlanet(planet, false);
    // The ship isn't removed in this case: it keeps its mission and takes another goal.
    covenant.onPlanetTaken(true, planet);
}

// ---- AttackPlanet

int32_t BehaviorAttackPlanet::getType() const
{
    return ActorBehavior::AttackPlanet;
}

bool BehaviorAttackPlanet::wantsToStart()
{
    const Covenant* covenant = owner ? owner->getCovenant() : nullptr;
    // ownerHasMission comes first because it proves the covenant is not null. As wantsToContinue
    // repeats this test, the flight also ends when the covenant's last war does.
    return ownerHasMission(ShipMission::AttackPlanet) && covenant->isAtWarWithAnyone() && escortReady();
}

WorldPosition BehaviorAttackPlanet::chooseGoal(ActorCovenant& covenant)
{
    const bool hadGoal = goal.zone >= 0;
    // goal outlives hasGoal, so it still names the last target here, even after a stall or a path
    // event.
    if (hadGoal)
        previousGoal = goal;
    const WorldPosition next = covenant.attackGoal(owner, owner->position);
    // Only a different target brings a new announcement. A ship that loses its path and is sent to
    // the same planet again stays silent; one redirected from planet A to planet B announces B.
    if (next.zone >= 0 && hadGoal && !WorldPosition::equals(next, previousGoal))
        announced = false;
    return next;
}

void BehaviorAttackPlanet::afterTravel(ActorCovenant& covenant)
{
    // The news waits until the ship is closer to its target than the on-screen distance, and goes
    // out once per target.
    if (announced || !hasGoal || !g_gameSettings || !g_game ||
        positionDistance(owner->position, goal) >= g_gameSettings->onScreenDistance)
        return;
    Actor* planet = g_game->findPlanetAt(goal);
    if (!planet)
    {
        covenant.forgetPlanet(goal);
        finished = true;
        return;
    }
    Covenant* defender = planet->getCovenant();
    if (defender)
    {
        std::string attacker;
        g_game->getCovenantName(attacker, covenant.covenantIndex);
        const std::string levelName = g_worldServices ? g_worldServices->getLevelDisplayName(goal.zone) : "";
        g_game->announceCovenantNews(&covenant, defender, nullptr,
                                     makeLocKey("RaceXAttackPlanetYinZ", "%s %s %s", attacker.c_str(),
                                                g_game->getDisplayName(planet, false, true).c_str(), levelName.c_str()),
                                     0);
        Covenant* player = g_game->getFirstPlayerCovenant();
        auto* computer = dynamic_cast<ActorCovenant*>(defender);
        // The defender writes to the player only if it is a computer covenant not at war with the
        // player, and a player is on the level under attack.
        if (player && computer && g_game->isPlayerOnLevel(goal.zone) && !computer->isAtWar(player->covenantIndex, false))
            computer->sendDiplomacyText(player, "DiplomacyTextEnemyAttackingPlanet", &covenant, nullptr);
    }
    // Also set for a planet without a covenant, which makes no news, so the search isn't repeated
    // on each update.
    announced = true;
}

// ---- Deliver

int32_t BehaviorDeliver::getType() const
{
    return ActorBehavior::Deliver;
}

bool BehaviorDeliver::wantsToStart()
{
    // A range test: it relies on the freighter, liner and diplomat missions lying next to each
    // other in ShipMission. A value added between them would start this behaviour and fall into
    // the diplomat branches below.
    return owner && owner->getCovenant() && owner->shipMission >= ShipMission::FoodFreighter &&
           owner->shipMission <= ShipMission::Diplomat;
}

WorldPosition BehaviorDeliver::chooseGoal(ActorCovenant& covenant)
{
    const auto* leader = dynamic_cast<const Actor*>(owner->getLeader());
    switch (owner->shipMission)
    {
    case ShipMission::FoodFreighter:
        return covenant.foodFreighterGoal(owner, leader);
    case ShipMission::MineralsFreighter:
        return covenant.mineralsFreighterGoal(owner, leader);
    case ShipMission::GoodsFreighter:
        return covenant.goodsFreighterGoal(owner, leader);
    case ShipMission::CruiseLiner:
        return covenant.cruiseLinerGoal(owner, leader);
    default:
        return covenant.diplomatGoal(owner, leader);
    }
}

// Early returns leave the ship in the game with its mission, so it asks for another goal. Only a
// completed delivery reaches the refund and the fade at the end.
void BehaviorDeliver::onArrival(ActorCovenant& covenant)
{
    Actor* planet = g_game ? g_game->findPlanetAt(goal) : nullptr;
    if (!planet)
        covenant.forgetPlanet(goal);
    Covenant* receiver = planet ? planet->getCovenant() : nullptr;
    if (!planet || !receiver || !g_gameSettings)
        return;
    covenant.notePlanet(planet, false);
    const bool own = receiver == &covenant;
    const int32_t mission = owner->shipMission;
    switch (mission)
    {
    case ShipMission::FoodFreighter:
    {
        // Food and minerals are unloaded at the covenant's own planets only; the planet may have
        // changed hands during the flight.
        if (!own)
            return;
        const int32_t amount = g_gameSettings->foodPerFreighter;
        planet->setStat(CharacterStat::Food, planet->getStat(CharacterStat::Food) + amount);
        printOverPlanet(*planet, makeLocKey("FoodFreighterPrint", "%d", amount));
        break;
    }
    case ShipMission::MineralsFreighter:
    {
        if (!own)
            return;
        const int32_t amount = g_gameSettings->mineralsPerFreighter(covenant.level);
        planet->setStat(CharacterStat::Minerals, planet->getStat(CharacterStat::Minerals) + amount);
        printOverPlanet(*planet, makeLocKey("MineralsFreighterPrint", "%d", amount));
        break;
    }
    case ShipMission::GoodsFreighter:
        printOverPlanet(*planet, makeLocKey("GoodsFreighterPrint"));
        break;
    case ShipMission::CruiseLiner:
    {
        const int32_t amount = g_gameSettings->moneyPerCruiseLiner(covenant.level);
        // The qualified calls run the CovenantBase version even if a derived class overrides
        // addMoney. Sender and receiver are each paid the full amount.
        covenant.CovenantBase::addMoney(amount);
        receiver->CovenantBase::addMoney(amount);
        printOverPlanet(*planet, makeLocKey("TouristPrint", "%d", amount));
        break;
    }
    default:
    {
        if (own)
            return;
        const CovenantDefinition* mine = covenant.getDefinition();
        const CovenantDefinition* theirs = receiver->getDefinition();
        const float ours = mine ? mine->RelationChangeDiplomatShip : 0.0f;
        const float back = theirs ? theirs->RelationChangeDiplomatShip : 0.0f;
        // Each side moves by the value in its own definition, so the two changes can differ. The
        // text over the planet shows the receiver's.
        covenant.changeRelationBy(receiver->covenantIndex, ours, ours >= 0.0f, nullptr, CauseGeneral);
        receiver->changeRelationBy(covenant.covenantIndex, back, back >= 0.0f, nullptr, CauseGeneral);
        printOverPlanet(*planet, makeLocKey("DiplomatPrint", "%.1f", static_cast<double>(back)));
        break;
    }
    }
    // Noted a second time so that the covenant's record is taken after the delivery has changed
    // the planet.
    covenant.notePlanet(planet, false);
    // Quest goods are certain to try for a needed item, other deliveries to an own planet use the
    // configured chance, and those to foreign planets get 0.
    const float goodsChance = mission == ShipMission::GoodsFreighter ? 1.0f
                              : own                                ? g_gameSettings->deliveryNeededItemChance
                                                                   : 0.0f;
    if (g_randomSystem && g_randomSystem->chance(goodsChance, 0))
        g_game->letCovenantSolveNeededItem(planet, owner, g_gameSettings->chanceToDeliveryIfPlayerHasQuest);
    // The refund needs the ship, so it comes before the removal starts.
    covenant.refundCivilianShip(owner);
    owner->fadeRemove(LeaveFadeSeconds);
}
