// ActorCovenant's stations: one per planet, one food, minerals, technology and money station for
// the covenant at the planet that produces most of it, and a few military stations at its best
// planets, some guarding a jump gate. Built only with the expansion data.
#include "core/LocalizationText.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// When every try is crowded, the last spot tried is used anyway.
constexpr int32_t PlacementTries = 10;
// Keeps the treasury inside the int32_t range when a station is paid for.
constexpr int32_t StarbaseMoneyFloor = -2000000000;

// Rates the planet at the largest population this covenant could have there, not at its present
// one, so a young colony is compared by what it can become. Any kind outside the three cases
// counts as money.
float productionAtMaxPopulation(const Actor& planet, const Covenant& covenant, int32_t kind)
{
    const float population = planet.getMaxPopulationFor(&covenant);
    switch (kind)
    {
    case DynamicCharacterStat::FoodProduction:
        return planet.getFoodProduction(population);
    case DynamicCharacterStat::MineralsProduction:
        return planet.getMineralsProduction(population, true);
    case DynamicCharacterStat::TechnologyProduction:
        return planet.getTechnologyProduction(population, true);
    default:
        return planet.getMoneyProduction(population, true);
    }
}

// Stations still under construction count too, so a planet does not get a second one while the
// first is being built.
bool hasAnyStation(const Actor* planet)
{
    return ActorCovenant::hasFollowerOfType(planet, nullptr, false);
}

// A star, planet or station stands within the range of the position.
bool isCrowded(const WorldPosition& position, float range, bool starbasesOnly)
{
    // Entities that are not actors never crowd a spot. With starbasesOnly set, stars and planets
    // are ignored as well, which the gate test needs because it only asks for other stations.
    std::vector<Entity*> near;
    g_game->findEntitiesInRadius(position, range, false, near);
    return std::any_of(near.begin(), near.end(), [&](const Entity* e) {
        const auto* actor = dynamic_cast<const Actor*>(e);
        if (!actor)
            return false;
        return actor->isStarbase() || (!starbasesOnly && (actor->isStar() || actor->isPlanet()));
    });
}
} // namespace

// A null type accepts a station of any kind. A station counts as finished once its
// constructionStage is below 0, and finishedOnly leaves out the rest.
bool ActorCovenant::hasFollowerOfType(const Actor* planet, const DatabaseEntry* type, bool finishedOnly)
{
    if (!planet)
        return false;
    std::vector<Sentient*> followers;
    planet->getFollowers(followers);
    return std::any_of(followers.begin(), followers.end(), [&](const Sentient* s) {
        const auto* station = dynamic_cast<const Actor*>(s);
        return station && station->isStarbase() &&
               (!type || (station->monsterType && station->monsterType->getEntry() == type)) &&
               (!finishedOnly || station->constructionStage < 0);
    });
}

bool ActorCovenant::hasMoneyStarbase(const Actor* actor)
{
    const Covenant* owner = actor ? actor->getCovenant() : nullptr;
    const CovenantDefinition* d = owner ? owner->getDefinition() : nullptr;
    // The StarbaseMoney test has to come first: a null type would make hasFollowerOfType accept
    // any finished station as a money station.
    return d && d->StarbaseMoney && hasFollowerOfType(actor, d->StarbaseMoney, true);
}

int32_t ActorCovenant::starbaseCost(const CovenantDefinition& definition, int32_t level, bool military)
{
    const float base = military ? definition.StarbaseCostMilitaryBase : definition.StarbaseCostNonMilitaryBase;
    const float perLevel = military ? definition.StarbaseCostMilitaryPerLevel : definition.StarbaseCostNonMilitaryPerLevel;
    // The base price covers level 1, and each further level adds perLevel. With a base of 100 and
    // 20 per level, level 5 costs 100 + 4 * 20 = 180. Levels of 0 or less pay the base alone.
    return static_cast<int32_t>(std::ceil(base + static_cast<float>(std::max(0, level - 1)) * perLevel));
}

const DatabaseEntry* ActorCovenant::randomMilitaryStarbase(const CovenantDefinition& definition)
{
    return definition.pickMilitaryStarbase();
}

int32_t ActorCovenant::countMilitaryStations() const
{
    // Stations carry no mission, so the ship and planet holdings do not list them: the entity
    // table is read for every actor of this covenant.
    if (!g_game || covenantIndex < 0)
        return 0;
    int32_t count = 0;
    // The construction stage is not looked at, so unfinished military stations already count
    // towards the limit.
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
        if (const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number));
            actor && actor->covenantIndex == covenantIndex && actor->archetype && actor->archetype->starbaseMilitary)
            ++count;
    return count;
}

int32_t ActorCovenant::maxMilitaryStations() const
{
    const CovenantDefinition* d = getDefinition();
    // The limit grows with the sector multiplier and is rounded up: 3 stations at a multiplier of
    // 1.5 give 4.5, so 5 are allowed. Without world services the multiplier is 1.
    const float mult = g_worldServices ? g_worldServices->getSectionMinLevelsMult() : 1.0f;
    return d ? static_cast<int32_t>(std::ceil(mult * static_cast<float>(d->MaxMilitaryStarbases))) : 0;
}

// Compares the planet with the covenant's other planets. One station of the type anywhere else
// settles it with false, which keeps each civil type to one per covenant. The planet's own
// stations are not examined, since tryStarbase has already turned away a planet that has one.
bool ActorCovenant::isBestPlanetForStation(const Actor* planet, int32_t productionKind,
                                           const DatabaseEntry* stationType) const
{
    if (!planet)
        return false;
    const float value = productionAtMaxPopulation(*planet, *this, productionKind);
    std::vector<Actor*> planets;
    collectPlanets(planets);
    for (const Actor* other : planets)
    {
        if (other == planet)
            continue;
        if (stationType && hasFollowerOfType(other, stationType, false))
            return false;
        // A planet that already carries a station cannot take another, so it must not block a
        // weaker planet from getting this one.
        if (hasAnyStation(other))
            continue;
        // Only a strictly better planet wins. Two planets with equal output both pass, and
        // whichever is asked first gets the station; after that the type test above refuses the
        // other.
        if (productionAtMaxPopulation(*other, *this, productionKind) > value)
            return false;
    }
    return true;
}

bool ActorCovenant::isMilitaryStationPlanet(const Actor* planet)
{
    // The limit is tested before the cache on every call, so a remembered planet stops being
    // offered as soon as the covenant has enough stations.
    if (!planet || countMilitaryStations() >= maxMilitaryStations())
        return false;
    // Rating all planets is done once and the result kept for the calls about the other planets.
    // This method sets the flag but does not clear it, so the choice holds until the flag is
    // reset.
    if (!militaryStationCached)
    {
        std::vector<Actor*> planets;
        collectPlanets(planets);
        Actor* best = nullptr;
        float bestRating = 0.0f;
        for (Actor* candidate : planets)
        {
            if (hasAnyStation(candidate))
                continue;
            const float rating = ratePlanet(candidate, true, getFirstPlanet(), false);
            // The test for a missing best lets the first candidate in even when its rating is
            // negative. On equal ratings the earlier planet stays.
            if (!best || rating > bestRating)
            {
                best = candidate;
                bestRating = rating;
            }
        }
        // With no free planet a null is remembered, and the comparison below is then false for
        // every planet asked about.
        militaryStationPlanet.assign(best);
        militaryStationCached = true;
    }
    return militaryStationPlanet.get() == planet;
}

// Runs in a fixed order: choose the type, check the price, find a spot, spawn, and only then pay.
// A false return therefore leaves minerals and money untouched.
bool ActorCovenant::tryStarbase(Actor* planet)
{
    const CovenantDefinition* d = getDefinition();
    if (!planet || !d || !g_platform || !g_platform->expansionPresent() || hasAnyStation(planet) ||
        !g_gameSettings || !g_game || !g_spawnSystem || !g_randomSystem)
        return false;

    // 2. The kind of station this planet should carry.
    const DatabaseEntry* type = nullptr;
    bool military = false;
    // The order of the rows is the priority. A planet that is best for both food and money gets
    // the food station; it then no longer competes, so the money station can go to the next best
    // planet.
    const struct
    {
        int32_t kind;
        const DatabaseEntry* type;
    } civil[] = {{DynamicCharacterStat::FoodProduction, d->StarbaseFood},
                 {DynamicCharacterStat::MineralsProduction, d->StarbaseMinerals},
                 {DynamicCharacterStat::TechnologyProduction, d->StarbaseTech},
                 {DynamicCharacterStat::MoneyProduction, d->StarbaseMoney}};
    bool chosen = false;
    for (const auto& row : civil)
        if (isBestPlanetForStation(planet, row.kind, row.type))
        {
            type = row.type;
            chosen = true;
            break;
        }
    // A military station is considered only when the planet is not the choice for any civil one.
    if (!chosen && isMilitaryStationPlanet(planet))
    {
        type = randomMilitaryStarbase(*d);
        military = true;
    }
    const MonsterType* monsterType = type ? g_gameSettings->findMonsterType(type->name()) : nullptr;
    if (!monsterType)
        return false;

    // 3. The price.
    const int32_t cost = starbaseCost(*d, level, military);
    // The same cost is split over two purses: minerals come from the planet, money from the
    // covenant. A cost of 180 with multipliers of 0.5 and 1.5 asks for 90 minerals and 270 money,
    // and both must be there.
    const auto mineralCost = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * g_gameSettings->raceShipMineralCostMult));
    const auto moneyCost = static_cast<int32_t>(std::ceil(static_cast<float>(cost) * g_gameSettings->raceShipCreditsCostMult));
    if (planet->getStat(CharacterStat::Minerals) < mineralCost || stats.get(CovenantStat::Money) < moneyCost)
        return false;

    // 4-5. Where it stands: near the planet, or a military one now and then at a jump gate.
    const float distance = g_gameSettings->starbaseDistanceFromPlanet;
    WorldPosition centre = planet->position;
    bool gate = false;
    const int32_t links = g_worldServices ? g_worldServices->getLevelLinkCount(planet->position.zone) : 0;
    // The link count must be above 0 before one is drawn at random below.
    if (military && g_randomSystem->chance(d->StarbaseGateChance, 0) && planet->position.zone >= 0 && links > 0)
    {
        LevelLinkView link;
        // If the link cannot be read, has no valid zone or already has a station within 1.5
        // distances, the centre stays at the planet and the station is built there.
        if (g_worldServices->getLevelLink(planet->position.zone, g_randomSystem->randomInt(links, 0), link) &&
            link.position.zone >= 0 && !isCrowded(link.position, 1.5f * distance, true))
        {
            centre = link.position;
            gate = true;
        }
    }
    WorldPosition spot;
    Vector2 direction;
    for (int32_t attempt = 0; attempt < PlacementTries; ++attempt)
    {
        direction = g_randomSystem->randomUnitVector2(0);
        spot = WorldPosition::offsetCopy(centre, direction * distance);
        // The range is half the placement distance, so the centre itself does not count as
        // crowding: at a distance of 10 it lies 10 away and only 5 are searched.
        if (!isCrowded(spot, 0.5f * distance, false))
            break;
    }

    // 6-7. Built, paid and joined to the planet's group.
    Actor* station = g_spawnSystem->spawnMonster(monsterType, spot, level, MonsterRarity::Normal, MonsterRarity::Normal);
    // Nothing has been paid yet, so a failed spawn costs the covenant nothing.
    if (!station)
        return false;
    // Uses the direction of the last try, so the station faces away from its centre. A direction
    // of (0, 1) gives 90 degrees.
    station->facing = normalizeAngle180(std::atan2(direction.y, direction.x) * 180.0f / static_cast<float>(M_PI));
    applyTraitEffects(station);
    station->startConstruction();
    station->updateStats(true);
    planet->setStat(CharacterStat::Minerals, std::max(0, planet->getStat(CharacterStat::Minerals) - mineralCost));
    // The subtraction is done in 64 bits and then held at the floor, so it cannot overflow before
    // the result is narrowed again.
    stats.set(CovenantStat::Money,
              static_cast<int32_t>(std::max<int64_t>(static_cast<int64_t>(stats.get(CovenantStat::Money)) - moneyCost,
                                                     StarbaseMoneyFloor)));
    station->setCovenantIndex(covenantIndex);
    // This link is what hasFollowerOfType reads, so from here on the planet counts as taken and
    // the station type as present.
    Sentient::addFollower(-1, station, planet);

    // 8. News.
    const std::string levelName = g_worldServices ? g_worldServices->getLevelDisplayName(planet->position.zone) : "";
    g_game->announceCovenantNews(this, nullptr, nullptr,
                                 makeLocKey(gate ? "XInYBuildingZGateStation" : "XInYBuildingZStation", "%s %s %s",
                                            g_game->getDisplayName(planet, false, true).c_str(), levelName.c_str(),
                                            type->getString("Name").c_str()),
                                 0);
    return true;
}
