// The bodies of the star systems: the stars, the ring of planets and the nebula every system of a
// new world gets, and the Game's planet services that covenants, quests and races use: finding a
// planet at a place, the best free planet for a covenant, random picks, colonising and handing
// planets over, and the per-level masks of which covenants own planets where.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/LocalizationText.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "world/AreaDefinition.h"
#include "world/Level.h"
#include "world/World.h"

#include <cmath>

namespace
{
// Without a random system the draw is 0, which makes counts fall to their minimum.
float systemBodiesDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// The centre has the same coordinates in each level; only the zone differs. Wrapping is switched
// on here, for the points derived from it too.
WorldPosition levelCenter(int32_t level)
{
    WorldPosition center;
    center.zone = level;
    center.x = g_gameSettings->levelCenterX;
    center.y = g_gameSettings->levelCenterY;
    center.wraps = true;
    return center;
}

// The level centre moved by an offset, wrapped into its zone.
WorldPosition offsetFromCenter(int32_t level, const Vector2& offset)
{
    WorldPosition point = levelCenter(level);
    point.x += offset.x;
    point.y += offset.y;
    point.wrapToZone();
    return point;
}

// lo + floor(r (hi - lo + 1)), a draw of exactly 1 counting one less.
int32_t drawCount(int32_t lo, int32_t hi)
{
    // For 3 to 6 the span is 4: a draw of 0.5 gives offset 2 and so 5, while a draw of 1 gives
    // offset 4, cut to 3, and so 6.
    const int32_t span = hi - lo + 1;
    int32_t offset = static_cast<int32_t>(systemBodiesDraw() * static_cast<float>(span));
    if (offset >= span)
        offset = span - 1;
    return lo + offset;
}

// A star or nebula of the monster type, set up at the level and added; null when it found no slot.
Actor* placeBody(Game& game, const MonsterType* type, int32_t level, const WorldPosition& point)
{
    if (!type)
        return nullptr;
    // The body is fully set up before it joins the game. Once added it belongs to the game; if no
    // slot is free it is deleted here, so callers must cope with null.
    auto* body = new Actor();
    body->setEntry(type->getEntry());
    body->initFromDefinition(type, level, false);
    body->setPosition(point);
    body->setDestination(point);
    if (game.addEntity(body, 0, true) < 0)
    {
        delete body;
        return nullptr;
    }
    return body;
}

// Null passes through: a missing entry or an entry without a monster type gives null, which
// placeBody and the planet loop both accept.
const MonsterType* monsterTypeOf(const DatabaseEntry* entry)
{
    return entry && g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->id()) : nullptr;
}

// A star's distance and direction from the level centre: both stream 0.
WorldPosition drawStarPoint(int32_t level)
{
    // With limits 1000 and 3000 a draw of 0.25 gives a distance of 1500. The distance is drawn
    // before the direction, and swapping the two would change the worlds that a given seed
    // produces.
    const float minimum = g_gameSettings->minDistanceBetweenStars;
    const float distance = minimum + systemBodiesDraw() * (g_gameSettings->maxDistanceBetweenStars - minimum);
    const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{1.0f, 0.0f};
    return offsetFromCenter(level, direction * distance);
}

// The planet's generated name from its type's name list; a type without a list keeps its name.
bool nameFromList(Actor& planet)
{
    // The result tells whether the planet has a name list at all, not whether its name changed.
    // The renaming loop uses it to leave alone planets that cannot get another name.
    const MonsterArchetype* archetype = planet.monsterType ? planet.monsterType->getArchetype() : nullptr;
    if (!archetype || archetype->randomNameFile.empty() || !g_nameGenerator)
        return false;
    if (!planet.nameGenerated)
    {
        // A negative index means none has been drawn yet. An index already set is kept, so the
        // same planet gets the same name from it.
        if (planet.nameIndex < 0 && g_randomSystem)
            planet.nameIndex = static_cast<int32_t>(g_randomSystem->nextState(3));
        planet.name = g_nameGenerator->generateName(archetype->randomNameFile, static_cast<uint32_t>(planet.nameIndex));
        planet.nameGenerated = true;
    }
    return true;
}
}

// ---------------------------------------------------------------------------------------------
// Creation

void Game::createSystemBodies()
{
    // Fills each system in turn: stars first, then the planets on their ring, then their names,
    // and last a possible nebula. Most choices consume random draws, so adding, removing or
    // reordering a draw changes everything generated after it.
    if (!g_world || !g_gameSettings || !g_database)
        return;
    const GameSettings& settings = *g_gameSettings;
    for (int32_t index = 0; index < g_world->getLevelCount(); ++index)
    {
        Level* level = g_world->getLevel(index);
        // A level without a star gets no bodies at all, neither planets nor nebula.
        if (!level || !level->star)
            continue;

        placeBody(*this, monsterTypeOf(level->star), 1, levelCenter(index));
        // The first ring step a planet may take. Each companion star placed raises it by one, up
        // to 4, which pushes the planets further out.
        int32_t ringStart = 2;
        DatabaseEntry* starEntry = level->star;

        // The chance is compared with 0 first, so a setting of 0 consumes no draw.
        if (settings.binaryStarSystemChance > 0.0f && systemBodiesDraw() < settings.binaryStarSystemChance)
        {
            const WorldPosition second = drawStarPoint(index);
            DatabaseEntry* drawn = level->pickStar();
            if (drawn)
            {
                // The star drawn last decides the planet chances and counts below, and it does so
                // even when its body could not be placed.
                starEntry = drawn;
                // A third star is considered only when the second really stands in the system.
                if (placeBody(*this, monsterTypeOf(drawn), 1, second))
                {
                    ringStart = 3;
                    if (settings.trinaryStarSystemChance > 0.0f && systemBodiesDraw() < settings.trinaryStarSystemChance)
                    {
                        const WorldPosition third = drawStarPoint(index);
                        if (DatabaseEntry* thirdEntry = level->pickStar())
                        {
                            starEntry = thirdEntry;
                            // drawStarPoint already sets the distance from the centre, so only the
                            // gap between the two companions is left to test. If they are too
                            // close the third star is dropped, not drawn again.
                            const float apart = WorldPosition::difference(second, third).length();
                            if (apart >= settings.minDistanceBetweenStars &&
                                placeBody(*this, monsterTypeOf(thirdEntry), 1, third))
                                ringStart = 4;
                        }
                    }
                }
            }
        }

        // The star's taste in planets weighs the system's planet table.
        std::vector<std::string> names;
        std::vector<float> multipliers;
        starEntry->getStringList("PlanetChanceName", names, true, false);
        starEntry->getFloatList("PlanetChanceMult", multipliers, true, false);
        // The two lists are matched by position, so lists of different length are ignored as a
        // whole. The level's own table is changed in place, and this must come before the
        // pickPlanet calls that draw from it.
        if (names.size() == multipliers.size())
            for (size_t i = 0; i < names.size(); ++i)
                scaleSpawnChance(level->spawnTables[SpawnTableKind::Planet], g_database->findEntry(names[i]),
                                 multipliers[i]);

        // The star's range comes first. Only when it yields 0 does the area's range decide, and if
        // that gives 0 too the system has no planets.
        int32_t count = drawCount(starEntry->getInt("MinPlanets"), starEntry->getInt("MaxPlanets"));
        if (count == 0 && level->area)
            count = drawCount(level->area->minPlanets, level->area->maxPlanets);

        std::vector<Actor*> planets;
        // The count is a number of attempts: a planet that cannot be made leaves its ring step
        // empty, since k moves on regardless.
        for (int32_t k = 0; k < count; ++k)
        {
            Vector2 direction{2.0f * systemBodiesDraw() - 1.0f, 0.0f};
            direction.y = 2.0f * systemBodiesDraw() - 1.0f;
            const float length = direction.length();
            // Scales the direction to length 1 so that the radius alone sets the distance. A zero
            // vector cannot be scaled and stays as it is, which puts the planet at the centre.
            if (length != 0.0f)
                direction = direction * (1.0f / length);
            // Spreads the planets evenly below 0.8 of the level's distance. With distance 1000,
            // four planets and ringStart 2 the radii run from 800 * 2/6 = 267 to 800 * 5/6 = 667;
            // with ringStart 4 the first is 800 * 4/8 = 400.
            const float radius = settings.outOfLevelDistance * 0.8f * static_cast<float>(k + ringStart) /
                                 static_cast<float>(count + ringStart);
            const WorldPosition point = offsetFromCenter(index, direction * radius);
            // The spacing test measures the point from a frame 50 zones away, so it never asks
            // for another draw; it is kept as a test that cannot loop.

            DatabaseEntry* planetEntry = nullptr;
            // The first planet of level 0 has a fixed type, so it does not depend on the star's
            // chances.
            if (index == 0 && k == 0)
                planetEntry = g_database->findEntry("PlanetTerranMedium");
            else
                planetEntry = level->pickPlanet();
            const MonsterType* type = monsterTypeOf(planetEntry);
            if (!type || !g_spawnSystem)
                continue;
            int32_t rarity = type->getRarity();
            // Only a type of normal rarity is rolled for something better; a type with a rarity of
            // its own keeps it.
            if (rarity == MonsterRarity::Normal)
                rarity = g_spawnSystem->rollMonsterRarity(MonsterRarity::Normal, index, type, MonsterRarity::Boss);
            Actor* planet = g_spawnSystem->createMonster(type, rarity, 1, false, false, false, index);
            if (!planet)
                continue;
            planet->setPosition(point);
            planet->setDestination(point);
            // Marks the planet as unowned scenery of the map until colonizePlanet clears the flag
            // again.
            planet->flags |= EntityFlags::GalaxyObject;
            if (addEntity(planet, 0, true) < 0)
            {
                // A planet that found no slot is still owned here and must be deleted. It must not
                // reach the list either, as the naming loop would then use a dead pointer.
                delete planet;
                continue;
            }
            planets.push_back(planet);
        }

        // Planets of one system get different names where their name lists allow it.
        for (size_t i = 0; i < planets.size(); ++i)
        {
            Actor& planet = *planets[i];
            bool generated = nameFromList(planet);
            // A planet is compared only with those before it, whose names are already settled. For
            // A, A, B the second is renamed until it differs from the first, and the third is then
            // tested against both. After MaxPlanetRenames tries a repeated name is left standing.
            for (int32_t tries = 0; generated && tries < MaxPlanetRenames; ++tries)
            {
                bool repeated = false;
                for (size_t j = 0; j < i && !repeated; ++j)
                    repeated = planets[j]->name == planet.name;
                if (!repeated)
                    break;
                // A new index is needed before the name is made again, because the name follows
                // from the index.
                planet.setNameIndex(static_cast<int32_t>(g_randomSystem->nextState(3)));
                generated = nameFromList(planet);
            }
        }

        if (settings.nebulaChance > 0.0f && systemBodiesDraw() < settings.nebulaChance)
        {
            // The factor runs from 0.2 to 0.8, so with distance 1000 the nebula lies 200 to 800
            // from the centre.
            const float distance = settings.outOfLevelDistance * (0.2f + 0.6f * systemBodiesDraw());
            const Vector2 direction = g_randomSystem ? g_randomSystem->randomUnitVector2(0) : Vector2{1.0f, 0.0f};
            const WorldPosition point = offsetFromCenter(index, direction * distance);
            // The nebula takes the level's monster level, unlike the stars, which are set up at
            // level 1.
            placeBody(*this, monsterTypeOf(g_database->findEntry("MonsterNebula")), level->monsterLevel, point);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Finding planets

Actor* Game::findPlanetAt(const WorldPosition& position)
{
    // A negative zone is a point of the sector map, which lies in no system.
    if (position.zone < 0)
        return nullptr;
    std::vector<int32_t> numbers;
    collectLevelEntities(position.zone, numbers);
    // The nearest of the planets in the square (the first on ties): a system holds planets closer
    // together than 50, and a ship sent to one of them must find that one, not a neighbour.
    Actor* nearest = nullptr;
    float best = 0.0f;
    for (int32_t number : numbers)
    {
        auto* actor = dynamic_cast<Actor*>(getEntity(number));
        // The square test is a cheap filter; the real distance is measured only for planets that
        // pass it.
        if (!actor || !actor->isPlanet() || !WorldPosition::isWithinSquare(position, actor->position, 50.0f))
            continue;
        const float distance = positionDistance(position, actor->position);
        if (!nearest || distance < best)
        {
            nearest = actor;
            best = distance;
        }
    }
    return nearest;
}

// Picks the unowned planet that could hold the largest population for this covenant. A place
// inside a system searches that system only; a point of the sector map tries the systems one after
// another.
Actor* Game::findBestFreePlanet(const WorldPosition& position, const Covenant* covenant)
{
    if (!g_worldServices)
        return nullptr;
    if (position.zone < 0)
    {
        // A point of the sector map: the systems nearest it first, until one has a planet for it
        // (the nearest system alone may have none, and the covenant would have no home).
        if (g_worldServices->getGalaxyWidth() <= 0.0f)
            return nullptr;
        std::vector<int32_t> systems;
        g_worldServices->listSystemsNearestFirst(position.x, position.y, systems);
        // Only the zone is filled in, as the search within a system reads nothing else. The zone
        // is what sends the nested call down the second half of this method.
        WorldPosition inSystem;
        for (int32_t zone : systems)
        {
            inSystem.zone = zone;
            if (Actor* planet = findBestFreePlanet(inSystem, covenant))
                return planet;
        }
        return nullptr;
    }
    const int32_t zone = position.zone;
    if (zone >= g_worldServices->getLevelCount())
        return nullptr;
    std::vector<int32_t> numbers;
    collectLevelEntities(zone, numbers);
    Actor* best = nullptr;
    // Starting at 0 with a strict comparison rules out planets where the covenant could have no
    // population, so the result may be null although free planets exist. Among equal ratings the
    // first one found stays.
    float bestRating = 0.0f;
    for (int32_t number : numbers)
    {
        auto* actor = dynamic_cast<Actor*>(getEntity(number));
        // A covenant index of -1 marks a free planet, the same test colonizePlanet makes.
        if (!actor || !actor->isPlanet() || actor->covenantIndex != -1)
            continue;
        const float rating = actor->getMaxPopulationFor(covenant);
        if (rating > bestRating)
        {
            best = actor;
            bestRating = rating;
        }
    }
    return best;
}

// With a covenant given, only its planets count; with null, a planet of any owner does. Unowned
// planets do not count in either case, and a planet exactly at the radius is still near.
bool Game::hasPlanetNear(const WorldPosition& position, const Covenant* covenant, float radius) const
{
    for (const EntitySlot& slot : entities)
    {
        const Entity* entity = slot.entity;
        if (!entity || !entity->isPlanet() || entity->position.zone != position.zone)
            continue;
        const Covenant* owner = entity->getCovenant();
        if ((covenant ? owner == covenant : owner != nullptr) &&
            WorldPosition::difference(position, entity->position).length() <= radius)
            return true;
    }
    return false;
}

// Rebuilds the mask of one level from the entities, so an owner that lost its last planet there
// drops out by itself. It has to be called after each change of owner, once the planet carries its
// new index.
void Game::updatePlanetOwnerMask(int32_t level)
{
    const int32_t levelCount = g_worldServices ? g_worldServices->getLevelCount() : 0;
    // Follows the world's level count. Levels added this way start with an empty mask, and the
    // resize happens even when the level asked for is out of range.
    if (static_cast<int32_t>(planetOwnerMasks.size()) != levelCount)
        planetOwnerMasks.resize(static_cast<size_t>(std::max(levelCount, 0)), 0u);
    if (level < 0 || level >= levelCount)
        return;
    uint32_t mask = 0;
    for (const EntitySlot& slot : entities)
    {
        const Entity* entity = slot.entity;
        // The mask has 32 bits, so indices wrap: covenant 3 sets bit 3 (value 8), and covenant 35
        // sets the same bit. A set bit therefore names a group of possible owners, not one for
        // certain.
        if (entity && entity->isPlanet() && entity->position.zone == level && entity->getCovenant())
            mask |= 1u << (static_cast<uint32_t>(entity->covenantIndex) % 32u);
    }
    planetOwnerMasks[static_cast<size_t>(level)] = mask;
}

// A level the table does not reach reads as having no owners.
uint32_t Game::getPlanetOwnerMask(int32_t level) const
{
    return level >= 0 && level < static_cast<int32_t>(planetOwnerMasks.size())
               ? planetOwnerMasks[static_cast<size_t>(level)]
               : 0u;
}

// Appends to the list without clearing it, so a caller can gather several levels in one list and
// must empty a reused one itself.
void Game::listPlanetsOfLevel(int32_t level, bool ownedOnly, std::vector<Entity*>& out) const
{
    if (level < 0)
        return;
    for (const EntitySlot& slot : entities)
    {
        Entity* entity = slot.entity;
        if (entity && entity->isPlanet() && entity->position.zone == level && (!ownedOnly || entity->getCovenant()))
            out.push_back(entity);
    }
}

Actor* Game::pickRandomOwnedPlanet(int32_t level) const
{
    std::vector<Entity*> planets;
    listPlanetsOfLevel(level, true, planets);
    // The empty case must be caught before the draw, as there would be no index to pick.
    if (planets.empty() || !g_randomSystem)
        return nullptr;
    return dynamic_cast<Actor*>(
        planets[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(planets.size()), 0))]);
}

// Chooses a covenant first and then one of its planets, so a covenant with many planets is not
// favoured for their number. Null when no covenant fits or the chosen one offers no planet.
Actor* Game::pickPlanetOfRandomCovenant(const WorldPosition* fromPosition, bool byDistance, bool allowPlayers,
                                        Covenant* reference)
{
    Covenant* covenant = pickRandomCovenant(allowPlayers, reference, false, false, false, byDistance, fromPosition,
                                            false, false, false, false);
    return covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
}

// Falls back to the entity itself when its owner offers no other planet. Null therefore means that
// there was no entity or that it has no owner.
Entity* Game::pickOtherPlanetOfOwner(Entity* entity) const
{
    const Covenant* covenant = entity ? entity->getCovenant() : nullptr;
    if (!covenant)
        return nullptr;
    Actor* other = covenant->getRandomPlanet(dynamic_cast<Actor*>(entity));
    return other ? other : entity;
}

// ---------------------------------------------------------------------------------------------
// Owners

bool Game::colonizePlanet(Entity* planet, Covenant* covenant, bool flag)
{
    // Only a free entity can be colonised; one that already has an owner is refused and left
    // unchanged. A change between owners goes through transferPlanet.
    if (!planet || !covenant || planet->covenantIndex != -1)
        return false;
    // The index comes first, because the owner mask and the quests told below look at the planet
    // with its new owner in place.
    planet->setCovenantIndex(covenant->covenantIndex);
    planet->onCovenantChanged(covenant, flag);
    // Other entities just change hands: the map flag, the mask, the news and the quests concern
    // planets only.
    if (!planet->isPlanet())
        return true;
    planet->flags &= ~static_cast<uint32_t>(EntityFlags::GalaxyObject);
    updatePlanetOwnerMask(planet->position.zone);
    std::string covenantName;
    getCovenantName(covenantName, covenant->covenantIndex);
    const std::string levelName =
        g_worldServices ? g_worldServices->getLevelDisplayName(planet->position.zone) : std::string();
    announceCovenantNews(covenant, nullptr, nullptr,
                         makeLocKey("XColonizesYInZ", "%s %s %s", covenantName.c_str(),
                                    getDisplayName(planet, false, false).c_str(), levelName.c_str()),
                         4);
    // Runs by index and reads the size on each pass, so a quest that adds another to the list
    // while being told does not break the loop, as it could with iterators.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->onPlanetColonized(planet);
    return true;
}

// Hands over a planet whether or not it had an owner. Unlike colonizePlanet it sends no news and
// tells no quests of a colonisation.
void Game::transferPlanet(Entity* planet, Covenant* covenant)
{
    if (!planet || !covenant)
        return;
    // Comes first, while the planet still belongs to its old owner.
    failQuestsOfNpc(planet, 2);
    planet->setCovenantIndex(covenant->covenantIndex);
    planet->onCovenantChanged(covenant, false);
    updatePlanetOwnerMask(planet->position.zone);
    if (auto* sentient = dynamic_cast<Sentient*>(planet))
    {
        std::vector<Sentient*> followers;
        sentient->getFollowers(followers);
        // Followers carry a covenant index of their own, so without this they would stay with the
        // old owner.
        for (Sentient* follower : followers)
            follower->setCovenantIndex(covenant->covenantIndex);
    }
}
