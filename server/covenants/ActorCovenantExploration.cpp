// ActorCovenant's knowledge of the sector: the blocks of each level it has explored, the planets it
// has seen with their owner and worth, and the destinations it gives its ships from them.
#include "core/RandomSystem.h"
#include "definitions/CovenantDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// What the goal methods answer when nothing suits. Callers here and in the launch attempts
// recognise it by a negative zone, so a default-built WorldPosition has to keep its zone below
// zero.
const WorldPosition NoGoal{};

// Planets are told apart by place, not by pointer, so a record still matches whatever planet
// entity stands at its position.
bool matches(const WorldPosition& a, const WorldPosition& b)
{
    return a.zone == b.zone && WorldPosition::isWithinSquare(a, b, 0.5f);
}

float planeDistance(const WorldPosition& a, const WorldPosition& b)
{
    return positionDistance(a, b);
}

// Grows the vector on demand and fills the gap with false: setting bit 5 of a three-bit vector
// leaves bits 3 and 4 clear. A negative index is dropped.
void setBit(std::vector<bool>& bits, int32_t index, bool value)
{
    if (index < 0)
        return;
    if (static_cast<size_t>(index) >= bits.size())
        bits.resize(static_cast<size_t>(index) + 1, false);
    bits[static_cast<size_t>(index)] = value;
}

// An index past the end reads as false, so a vector that has not grown yet simply means not
// explored or not visited.
bool getBit(const std::vector<bool>& bits, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < bits.size() && bits[static_cast<size_t>(index)];
}
} // namespace

// Marks the block under the position, then notes what stands within one block width of that
// block's centre. A fully explored zone gets no more block marks, but its planets are still noted,
// which keeps their owner, worth and time current.
void ActorCovenant::exploreAround(const WorldPosition& position)
{
    if (!g_worldServices || !g_gameSettings || !g_game)
        return;
    const int32_t zone = position.zone;
    const int32_t block = g_worldServices->blockCellOfPosition(position);
    const int32_t blocks = g_gameSettings->blockCount;
    // The block indexes a vector of blockCount bits below, so both bounds have to hold before
    // anything is written.
    if (zone < 0 || block < 0 || block >= blocks)
        return;
    if (!getBit(fullyExploredZones, zone))
    {
        if (static_cast<size_t>(zone) >= exploredSystems.size())
            exploredSystems.resize(static_cast<size_t>(zone) + 1);
        std::vector<bool>& set = exploredSystems[static_cast<size_t>(zone)];
        // Sizes the set on the first visit; later the size already fits and the earlier marks
        // stay.
        set.resize(static_cast<size_t>(blocks), false);
        set[static_cast<size_t>(block)] = true;
        setBit(exploredZones, zone, true);
    }
    std::vector<Entity*> near;
    g_game->findEntitiesInRadius(g_worldServices->blockCellCenter(block, zone), g_gameSettings->blockWidth, false, near);
    for (Entity* entity : near)
        notePlanet(entity, false);
}

// Refreshes the planet's record, creating it on first sight, and closes the level once all its
// planets have records. With ownerCleared the planet is recorded as unowned even if it still
// reports a covenant.
void ActorCovenant::notePlanet(Entity* planet, bool ownerCleared)
{
    if (!planet || !g_game)
        return;
    // Stands before the planet test, so meeting another covenant's ship makes first contact just
    // as meeting its planet does.
    if (Covenant* owner = planet->getCovenant(); owner && owner != this && !knowsCovenant(owner->covenantIndex))
        g_game->makeFirstContact(this, owner);
    if (!planet->isPlanet())
        return;
    ExplorationTarget* record = findKnownPlanet(planet);
    if (!record)
    {
        explorationTargets.push_back(std::make_unique<ExplorationTarget>());
        // Points at the heap object, not at the vector's slot, so it stays good if the vector
        // reallocates.
        record = explorationTargets.back().get();
        record->kind = -1;
        g_game->onPlanetDiscovered(planet, true);
    }
    record->position = planet->position;
    const Covenant* owner = planet->getCovenant();
    // The value -1 stands for no owner. colonizeGoal looks for exactly that, attackGoal for values
    // from 0 up.
    record->kind = ownerCleared || !owner ? -1 : owner->covenantIndex;
    record->weight = ratePlanet(planet, true, getFirstPlanet(), false);
    // scoutGoal falls back to the record with the oldest time, so a refresh sends the planet to
    // the back of that queue.
    record->noted = g_game->clock;
    // A level marked before, whose blocks are released, would only be marked again.
    const int32_t zone = planet->position.zone;
    // Both halves are needed: a zone whose bit is set but whose blocks are still held counts as
    // unmarked and goes through markZoneFullyExplored again.
    const bool marked = getBit(fullyExploredZones, zone) &&
                        (static_cast<size_t>(zone) >= exploredSystems.size() ||
                         exploredSystems[static_cast<size_t>(zone)].empty());
    if (!marked && isLevelFullyKnown(zone))
        markZoneFullyExplored(zone);
}

void ActorCovenant::forgetPlanet(const WorldPosition& position)
{
    for (auto it = explorationTargets.begin(); it != explorationTargets.end(); ++it)
        if (*it && matches((*it)->position, position))
        {
            // Erasing invalidates the iterator, so the loop has to return right after it.
            explorationTargets.erase(it);
            return;
        }
}

void ActorCovenant::forgetPlanetTarget(const Entity* planet)
{
    if (planet)
        forgetPlanet(planet->position);
}

// The record stays owned by explorationTargets, so the pointer must not be kept across a call to
// forgetPlanet.
ExplorationTarget* ActorCovenant::findKnownPlanet(const Entity* planet) const
{
    if (!planet)
        return nullptr;
    for (const auto& record : explorationTargets)
        if (record && matches(record->position, planet->position))
            return record.get();
    return nullptr;
}

// True when all planets the Game lists for the level have a record at their place. A level without
// planets passes too, since all_of is true for an empty list.
bool ActorCovenant::isLevelFullyKnown(int32_t levelIndex) const
{
    if (!g_game || levelIndex < 0)
        return false;
    std::vector<Entity*> planets;
    g_game->listPlanetsOfLevel(levelIndex, false, planets);
    // Only the records of this level can match one of its planets.
    std::vector<const WorldPosition*> known;
    for (const auto& record : explorationTargets)
        if (record && record->position.zone == levelIndex)
            known.push_back(&record->position);
    return std::all_of(planets.begin(), planets.end(), [&known](const Entity* p) {
        return std::any_of(known.begin(), known.end(),
                           [p](const WorldPosition* position) { return matches(*position, p->position); });
    });
}

namespace
{
// A destination within a grid cell (and a unit) of the goal claims it.
bool claims(const Actor* ship, int32_t mission, const WorldPosition& position, const Actor* exceptShip)
{
    // The extra unit leaves some tolerance even when the grid size is 0 or there are no settings.
    const float range = (g_gameSettings ? g_gameSettings->gridSize : 0.0f) + 1.0f;
    return ship != exceptShip && ship->shipMission == mission && ship->moveDestination.zone == position.zone &&
           WorldPosition::isWithinSquare(ship->moveDestination, position, range);
}
} // namespace

// Gathers the holdings anew at each call. A loop over many positions is better served by
// GoalClaims, which gathers them once.
bool ActorCovenant::isGoalTaken(int32_t mission, const WorldPosition& position, const Actor* exceptShip) const
{
    std::vector<Actor*> holdings;
    collectHoldings(holdings);
    return std::any_of(holdings.begin(), holdings.end(),
                       [&](const Actor* ship) { return claims(ship, mission, position, exceptShip); });
}

// Collects the mission's ships at the first question and reuses the list afterwards. Ships
// launched later are not seen, so an instance should live no longer than one goal search.
// Destinations are read afresh through the pointers.
bool ActorCovenant::GoalClaims::isTaken(const WorldPosition& position, const Actor* exceptShip)
{
    if (!gathered)
    {
        std::vector<Actor*> holdings;
        covenant.collectHoldings(holdings);
        for (const Actor* ship : holdings)
            if (ship->shipMission == mission)
                ships.push_back(ship);
        gathered = true;
    }
    return std::any_of(ships.begin(), ships.end(),
                       [&](const Actor* ship) { return claims(ship, mission, position, exceptShip); });
}

// ---- Scouting

WorldPosition ActorCovenant::searchLevel(int32_t levelIndex, const WorldPosition& start, std::vector<bool>& visited,
                                         float& distance)
{
    // For callers without claims of their own; the overload below passes one GoalClaims down its
    // whole recursion.
    GoalClaims scouts(*this, ShipMission::Scout);
    return searchLevel(levelIndex, start, visited, distance, scouts);
}

WorldPosition ActorCovenant::searchLevel(int32_t levelIndex, const WorldPosition& start, std::vector<bool>& visited,
                                         float& distance, GoalClaims& scouts)
{
    if (levelIndex < 0 || !g_worldServices || !g_gameSettings)
        return NoGoal;
    // Set before the links are followed, so levels linked in a circle cannot keep the recursion
    // going forever.
    setBit(visited, levelIndex, true);
    const int32_t across = g_gameSettings->blocksAcross;
    const int32_t down = g_gameSettings->blocksDown;
    const int32_t blocks = g_gameSettings->blockCount;
    if (!getBit(fullyExploredZones, levelIndex) && across > 0 && blocks > 0)
    {
        if (static_cast<size_t>(levelIndex) >= exploredSystems.size())
            exploredSystems.resize(static_cast<size_t>(levelIndex) + 1);
        // This reference must not be used past this block: the recursion further down may resize
        // exploredSystems and move its elements.
        std::vector<bool>& set = exploredSystems[static_cast<size_t>(levelIndex)];
        set.resize(static_cast<size_t>(blocks), false);
        // A negative block for the start is taken as block 0. With 10 blocks across, block 37
        // becomes row 3, column 7.
        const int32_t startBlock = std::max(0, g_worldServices->blockCellOfPosition(start));
        const int32_t row = startBlock / across;
        const int32_t column = startBlock % across;
        // Looks at square rings going outward: r = 0 is the start block, r = 1 the eight around
        // it. The first ring with a free, unexplored block ends the search, and within that ring
        // the centre nearest to the start wins.
        for (int32_t r = 0; r < across; ++r)
        {
            bool found = false;
            float best = 0.0f;
            WorldPosition winner;
            for (int32_t y = row - r; y <= row + r; ++y)
                for (int32_t x = column - r; x <= column + r; ++x)
                {
                    // Only the ring of half-size r: inner blocks were looked at before.
                    if (std::max(std::abs(y - row), std::abs(x - column)) != r || x < 0 || y < 0 || x >= across ||
                        y >= down)
                        continue;
                    const int32_t block = y * across + x;
                    if (block >= blocks || set[static_cast<size_t>(block)])
                        continue;
                    const WorldPosition centre = g_worldServices->blockCellCenter(block, levelIndex);
                    if (g_gameSettings->isOutOfLevel(centre))
                    {
                        // Counted as explored, so later searches skip it without working out its
                        // centre again.
                        set[static_cast<size_t>(block)] = true;
                        continue;
                    }
                    const float d = planeDistance(start, centre);
                    // The claim test comes last, so it is made just for a block that would become
                    // the winner.
                    if ((!found || d < best) && !scouts.isTaken(centre, nullptr))
                    {
                        found = true;
                        best = d;
                        winner = centre;
                    }
                }
            if (found)
                return winner;
        }
        markZoneFullyExplored(levelIndex);
    }

    WorldPosition bestPosition;
    float bestDistance = 0.0f;
    bool any = false;
    const int32_t levels = g_worldServices->getLevelCount();
    // With no block to offer here, the search goes on through links to unvisited levels. Links are
    // ranked by the distance from the start to the link itself, not by how far beyond it the goal
    // lies.
    for (int32_t i = 0; i < g_worldServices->getLevelLinkCount(levelIndex); ++i)
    {
        LevelLinkView link;
        if (!g_worldServices->getLevelLink(levelIndex, i, link) || link.target < 0 || link.target >= levels ||
            getBit(visited, link.target))
            continue;
        const float d = planeDistance(start, link.position);
        // Stands before the recursion, so a farther link is not entered and its level stays
        // unvisited, open to another path.
        if (any && d >= bestDistance)
            continue;
        float inner = 0.0f;
        const WorldPosition found = searchLevel(link.target, link.farEnd, visited, inner, scouts);
        if (found.zone >= 0)
        {
            any = true;
            bestDistance = d;
            bestPosition = found;
        }
    }
    if (any)
        distance += bestDistance;
    return any ? bestPosition : NoGoal;
}

// Looks for an unexplored block first, in the start level and then through its links. Failing
// that, it picks the planet not owned by this covenant whose record is oldest, so that known
// planets get looked at again.
WorldPosition ActorCovenant::scoutGoal(Actor* /*ship*/, const WorldPosition& start)
{
    std::vector<bool> visited(g_worldServices ? static_cast<size_t>(g_worldServices->getLevelCount()) : 0, false);
    float distance = 0.0f;
    // Shared by the search and the fallback, so the holdings are gathered once at most.
    GoalClaims scouts(*this, ShipMission::Scout);
    const WorldPosition found = searchLevel(start.zone, start, visited, distance, scouts);
    if (found.zone >= 0)
        return found;
    const ExplorationTarget* oldest = nullptr;
    for (const auto& record : explorationTargets)
        if (record && record->kind != covenantIndex && !scouts.isTaken(record->position, nullptr) &&
            (!oldest || TimeSpan::isLess(record->noted, oldest->noted)))
            oldest = record.get();
    return oldest ? oldest->position : NoGoal;
}

// ---- The other missions

WorldPosition ActorCovenant::colonizeGoal(Actor* ship, const Actor* /*home*/)
{
    const CovenantDefinition* d = getDefinition();
    const ExplorationTarget* best = nullptr;
    GoalClaims colonies(*this, ShipMission::Colonize);
    // Picks the unowned planet of highest recorded worth that no other colony ship is heading for.
    // Without a definition the minimum worth is not applied. On equal worth the earlier record
    // stays.
    for (const auto& record : explorationTargets)
    {
        if (!record || record->kind != -1 || (d && record->weight < d->MinPlanetWorthToColonize) ||
            (best && record->weight <= best->weight) || colonies.isTaken(record->position, ship))
            continue;
        // Tested before best changes, so a planet set aside for a quest does not hide a less
        // valuable one.
        if (g_game && g_game->hasColonizeQuestAt(record->position, this))
            continue;
        best = record.get();
    }
    return best ? best->position : NoGoal;
}

WorldPosition ActorCovenant::guardGoal(Actor* ship, const Actor* /*home*/)
{
    if (!g_gameSettings || !g_game)
        return NoGoal;
    std::vector<Actor*> planets;
    collectPlanets(planets);
    Actor* chosen = nullptr;
    int32_t fewest = 0;
    GoalClaims transfers(*this, ShipMission::Transfer);
    // Finds the planet with the fewest guards among those no other transfer ship is heading for.
    for (Actor* planet : planets)
    {
        const int32_t guards = g_game->countGroupMembersOfType(planet, ShipMission::Guard);
        if ((chosen && guards >= fewest) || transfers.isTaken(planet->position, ship))
            continue;
        chosen = planet;
        fewest = guards;
    }
    if (!chosen)
        return NoGoal;
    // Tests the chosen planet alone; if it fails, no second one is tried. With a limit of 5, three
    // guards pass (3 < 4) and four do not.
    if (fewest < guardLimit(false) - 1 &&
        getFactor(CovenantMultiplier::PlanetGuardPowerDesired) * getDesiredGuardPower(chosen) > getGuardPower(chosen))
        return chosen->position;
    return NoGoal;
}

WorldPosition ActorCovenant::attackGoal(Actor* ship, const WorldPosition& /*from*/)
{
    if (!isAtWarWithAnyone())
        return NoGoal;
    const ExplorationTarget* best = nullptr;
    GoalClaims attackers(*this, ShipMission::AttackPlanet);
    // The target is the most valuable planet of an enemy, by the worth recorded when it was last
    // noted. Unowned planets drop out first, as their -1 is no covenant index.
    for (const auto& record : explorationTargets)
        if (record && record->kind >= 0 && atWarWith(*this, record->kind) && (!best || record->weight > best->weight) &&
            !attackers.isTaken(record->position, ship))
            best = record.get();
    return best ? best->position : NoGoal;
}

namespace
{
// The freighter rule: the covenant's planet (not the home) with the least of the stat that no
// other ship of the mission targets; a launch from home needs the home to hold the load and to
// keep at least as much as the target has after sending it.
WorldPosition freighterGoal(ActorCovenant& covenant, Actor* ship, const Actor* home, int32_t stat, int32_t mission,
                            int32_t load)
{
    // A home without a ship means the load has yet to be taken from the home. For a ship already
    // under way both stock tests are skipped.
    const bool launching = home && !ship;
    if (launching && home->getStat(stat) < load)
        return NoGoal;
    std::vector<Actor*> planets;
    covenant.collectPlanets(planets);
    const Actor* chosen = nullptr;
    ActorCovenant::GoalClaims freighters(covenant, mission);
    for (const Actor* planet : planets)
        if (planet != home && (!chosen || planet->getStat(stat) < chosen->getStat(stat)) &&
            !freighters.isTaken(planet->position, ship))
            chosen = planet;
    // With 100 in stock and a load of 30 the home keeps 70, so a target holding 70 is accepted and
    // one holding 80 is refused.
    if (!chosen || (launching && chosen->getStat(stat) > home->getStat(stat) - load))
        return NoGoal;
    return chosen->position;
}

// A planet of its own (with the chance) or of another covenant picked by the Game.
const Actor* pickDestinationPlanet(ActorCovenant& covenant, const Actor* home, float ownChance)
{
    // Without a random system the choice falls through to another covenant's planet.
    if (g_randomSystem && g_randomSystem->chance(ownChance, 0))
        return covenant.getRandomPlanet(home);
    Covenant* other = g_game ? g_game->pickRandomCovenant(false, &covenant, false, false, false, false, nullptr, false,
                                                          false, false, false)
                             : nullptr;
    return other && other != &covenant ? other->getRandomPlanet(nullptr) : nullptr;
}
} // namespace

WorldPosition ActorCovenant::foodFreighterGoal(Actor* ship, const Actor* home)
{
    return freighterGoal(*this, ship, home, CharacterStat::Food, ShipMission::FoodFreighter,
                         g_gameSettings ? g_gameSettings->foodPerFreighter : 0);
}

WorldPosition ActorCovenant::mineralsFreighterGoal(Actor* ship, const Actor* home)
{
    // tryCivilianShip takes this same load, at the covenant's level, from the home after the
    // launch, so the two have to change together.
    return freighterGoal(*this, ship, home, CharacterStat::Minerals, ShipMission::MineralsFreighter,
                         g_gameSettings ? g_gameSettings->mineralsPerFreighter(level) : 0);
}

WorldPosition ActorCovenant::goodsFreighterGoal(Actor* /*ship*/, const Actor* home)
{
    const CovenantDefinition* d = getDefinition();
    const Actor* planet = pickDestinationPlanet(*this, home, d ? d->ChanceQuestGoodFreighterToOwnCovenant : 0.0f);
    // One planet is picked per call: if no quest needs an item there, the answer is NoGoal rather
    // than another pick.
    if (!planet || !g_game || !g_game->isPlanetInNeededItemQuest(planet))
        return NoGoal;
    return planet->position;
}

WorldPosition ActorCovenant::cruiseLinerGoal(Actor* /*ship*/, const Actor* home)
{
    const CovenantDefinition* d = getDefinition();
    const Actor* planet = pickDestinationPlanet(*this, home, d ? d->ChanceCruiseToOwnCovenant : 0.0f);
    return planet ? planet->position : NoGoal;
}

WorldPosition ActorCovenant::diplomatGoal(Actor* /*ship*/, const Actor* /*home*/)
{
    Covenant* other = g_game ? g_game->pickRandomCovenant(false, this, false, false, false, false, nullptr, false,
                                                          false, false, false)
                             : nullptr;
    // The leading covenant gets no diplomat, and picking it ends the call without a second try.
    if (!other || other == this || other == findLeadingCovenant(false))
        return NoGoal;
    const Actor* planet = other->getRandomPlanet(nullptr);
    return planet ? planet->position : NoGoal;
}
