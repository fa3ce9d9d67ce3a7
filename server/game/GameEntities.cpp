// The Game's entity table, its per-level quadtrees and the spatial queries over them.
#include "server/game/Game.h"

#include "core/EventSystem.h"
#include "core/Log.h"
#include "core/SmallHelpers.h"
#include "definitions/GameSettings.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <cmath>

namespace
{
// The Game's trees: capacity 10, at most four levels of splits.
constexpr int32_t QuadtreeCapacity = 10;
constexpr int32_t QuadtreeMaxDepth = 4;
// How much farther a query looks when entity radii are subtracted.
constexpr float WidenedQueryMargin = 64.0f;
// A line longer than this many grid cells crosses far more than the world's neighbouring zones
// (a position from outside may be anywhere); such a line counts as blocked.
constexpr float MaxLineSteps = 100000.0f;

bool useCollision()
{
    return g_gameSettings && g_gameSettings->useCollision;
}

// Without world services no level counts as valid, so trees are neither made nor searched.
bool isWorldLevel(int32_t level)
{
    return level >= 0 && g_worldServices && level < g_worldServices->getLevelCount();
}

bool hasBuiltMap(int32_t level)
{
    return g_worldServices && g_worldServices->isLevelLoaded(level);
}

float planeDistance(const WorldPosition& from, const WorldPosition& to)
{
    return WorldPosition::difference(from, to).length();
}

// Solid type n is bit n of the mask. With mask 5 (binary 101), type 2 gives 5 >> 2 = 1 and is in
// it, while type 1 gives 5 >> 1 = 2, whose lowest bit is 0, and is not. The range check keeps the
// shift defined, and the unsigned cast lets bit 31 be used.
bool isSolidTypeInMask(int32_t solidType, int32_t mask)
{
    return solidType >= 0 && solidType < 32 && (static_cast<uint32_t>(mask) >> solidType & 1u) != 0;
}

// Faction attitude of the source to the candidate, both taken as creatures (either may be none).
int32_t attitudeOf(const Entity* source, const Entity* candidate)
{
    // Without a faction system everyone is neutral, so the NeutralOrBetter bit of passesQuery then
    // takes any candidate that meets the requirements.
    if (!g_factionSystem)
        return Attitude::Neutral;
    return g_factionSystem->getAttitude(dynamic_cast<const Sentient*>(source),
                                        dynamic_cast<const Sentient*>(candidate));
}
}

// ---------------------------------------------------------------------------------------------
// The table

// A slot has rested when it was freed at least the rest period before the clock; of the fresh
// ones, the one freed longest ago (the first of equals) is the fallback.
int32_t Game::findFreeSlot() const
{
    // The latest moment a slot may have been freed and still count as rested now; removeEntity
    // stamps freedAt from the same clock.
    const TimeSpan latestRested = clock.addSeconds(-EntityNumberRestSeconds);
    int32_t oldest = -1;
    for (int32_t i = 0; i < EntityTableSize; ++i)
    {
        const EntitySlot& slot = entities[static_cast<size_t>(i)];
        if (slot.entity)
            continue;
        if (TimeSpan::isLessOrEqual(slot.freedAt, latestRested))
            return i;
        if (oldest < 0 || TimeSpan::isLess(slot.freedAt, entities[static_cast<size_t>(oldest)].freedAt))
            oldest = i;
    }
    // This is -1 only when every slot is occupied; a table with nothing but fresh empty slots
    // still yields one.
    return oldest;
}

// Returns the entity's number, or -1 when no slot was found; in that case nothing was stored and
// the caller still has to dispose of the entity. An entity already in the table keeps its number
// and is not announced again.
int32_t Game::addEntity(Entity* entity, int32_t argument, bool allowForcedPurge)
{
    if (!entity)
        return -1;
    // A second add would give the entity two slots, and the table would delete it twice.
    if (getEntity(entity->entityNumber) == entity)
        return entity->entityNumber;
    int32_t number = findFreeSlot();
    if (number < 0 && allowForcedPurge)
    {
        // Reached only with a full table. The purge is given the newcomer's level, and the search
        // is repeated because the purge may still free nothing.
        purgeEntities(true, entity->position.zone);
        logPrint(LogNormal, "Forced entity purge\n");
        number = findFreeSlot();
    }
    if (number < 0)
    {
        logPrint(LogNormal, "Couldn't add entity, too many entities\n");
        return -1;
    }
    entities[static_cast<size_t>(number)].entity = entity;
    if (Player* player = dynamic_cast<Player*>(entity))
    {
        // Gaps in the player list are filled before it grows, which is why loops over players have
        // to test for null.
        const int32_t free = firstNullIndex(players);
        if (free >= 0)
            players[static_cast<size_t>(free)] = player;
        else
            players.push_back(player);
    }
    // The number has to be set before the calls below: addToQuadtree ignores an entity whose
    // number does not lead back to it through the table.
    entity->entityNumber = number;
    entity->onAddedToGame(argument);
    addToQuadtree(entity);
    return number;
}

// Takes the entity out of the game without deleting it; the caller decides what becomes of it. The
// result tells whether it was in the table, but the player list and pending events are cleaned up
// in either case.
bool Game::removeEntity(Entity* entity)
{
    if (!entity)
        return false;
    Player* player = dynamic_cast<Player*>(entity);
    if (player)
        removePlayer(player);
    const int32_t number = entity->entityNumber;
    // The slot is compared with the entity itself, since an entity that was never added may carry
    // a number that belongs to another, whose slot must not be cleared.
    const bool inTable = getEntity(number) == entity;
    if (inTable)
    {
        EntitySlot& slot = entities[static_cast<size_t>(number)];
        slot.entity = nullptr;
        // Starts the rest period that findFreeSlot waits for before it prefers this number again.
        slot.freedAt = clock;
        if (!player && g_worldServices)
            g_worldServices->removeWatcher(number);
    }
    cancelEventsFor(entity);
    if (!inTable)
        return false;
    // This needs the old number and the position, so it comes before the number is reset. The slot
    // is already empty here, which is why removeFromQuadtree does not check the table as the other
    // tree methods do.
    removeFromQuadtree(entity);
    if (g_serverSystem)
        g_serverSystem->forgetEntity(number);
    entity->entityNumber = -1;
    return true;
}

// Normally the deletion is queued as an event with no delay, so the entity outlives this call.
// With immediately set, or without an event system, it is gone on return and the caller must not
// touch the pointer again.
void Game::deleteEntity(Entity* entity, bool immediately)
{
    if (!entity)
        return;
    if (immediately || !g_eventSystem)
    {
        // Removal comes first: it clears the slot, the tree entry and the pending events that
        // would otherwise still refer to freed memory.
        removeEntity(entity);
        delete entity;
        return;
    }
    postDelayedEvent(g_eventSystem->createEvent(Entity::deleteEvent()), entity, 0.0f);
}

// An empty slot is rare in a busy table and cheap to skip; the count is not kept on the side.
int32_t Game::countEntities() const
{
    return static_cast<int32_t>(
        std::count_if(entities.begin(), entities.end(), [](const EntitySlot& slot) { return slot.entity; }));
}

// A number outside the table, such as the -1 of a removed entity, gives null. Numbers are reused,
// so one kept for long may lead to a different entity.
Entity* Game::getEntity(int32_t entityNumber) const
{
    if (entityNumber < 0 || entityNumber >= EntityTableSize)
        return nullptr;
    return entities[static_cast<size_t>(entityNumber)].entity;
}

// Level -1 searches all levels. When several entities share the definition, the one in the lowest
// slot is returned.
Entity* Game::findEntityByDefinition(const DatabaseEntry* definition, int32_t level) const
{
    if (!definition)
        return nullptr;
    for (const EntitySlot& slot : entities)
        if (slot.entity && slot.entity->getEntry() == definition && (level == -1 || slot.entity->position.zone == level))
            return slot.entity;
    return nullptr;
}

Entity* Game::findEntityByDefinitionOf(const SimpleData* definition, int32_t level) const
{
    return definition ? findEntityByDefinition(definition->getEntry(), level) : nullptr;
}

Entity* Game::findEntityBySaveId(int32_t savedId) const
{
    // -1 finds nothing, even if entities carry it as their savedId.
    if (savedId == -1)
        return nullptr;
    for (const EntitySlot& slot : entities)
        if (slot.entity && slot.entity->savedId == savedId)
            return slot.entity;
    return nullptr;
}

void Game::fireTrigger(const std::string& name, Entity* source, Entity* triggerer)
{
    // By slot: an entity reacting to the trigger may remove itself or others.
    for (int32_t i = 0; i < EntityTableSize; ++i)
        if (Entity* entity = entities[static_cast<size_t>(i)].entity)
            entity->onTrigger(triggerer, name);
    // Quests are told after the entities, and receive the source where the entities received the
    // triggerer. The size is read again on each pass, so the loop stays in bounds if a quest
    // changes the list.
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (quest && quest->isOpen() && quest->questType == QuestType::Trigger)
            quest->onTriggerFired(source);
    }
}

// Creatures that do not count as monsters to defeat: secret monsters (of their type), NPCs (of
// their archetype) and pets.
bool Game::areAllMonstersDead() const
{
    // The first creature that still counts ends the search with false; an empty table gives true.
    // An actor without a monster type passes both type tests and so counts unless it is a pet.
    for (const EntitySlot& slot : entities)
    {
        const Actor* actor = dynamic_cast<const Actor*>(slot.entity);
        if (!actor || actor->getMaxHealth() < 1 || actor->getHealth() < 1 || !actor->isTargetable())
            continue;
        const MonsterType* type = actor->monsterType;
        if (type && type->secretMonster)
            continue;
        if (type && type->archetype && type->archetype->npc)
            continue;
        if (actor->isPet())
            continue;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Quadtrees

LevelRecord* Game::getLevelRecord(int32_t level)
{
    if (!isWorldLevel(level))
        return nullptr;
    // The list grows to the full level count at once. Growing moves the records, so a LevelRecord
    // pointer from an earlier call must not be kept across this one.
    if (static_cast<size_t>(level) >= levelRecords.size())
        levelRecords.resize(static_cast<size_t>(g_worldServices->getLevelCount()));
    return &levelRecords[static_cast<size_t>(level)];
}

// Without create this neither grows the records nor makes a tree, so a query or removal on an
// untouched level just gets null. With create, null means the level is not part of the world.
Quadtree* Game::levelTree(int32_t level, bool create)
{
    if (!create)
    {
        if (!isWorldLevel(level) || static_cast<size_t>(level) >= levelRecords.size())
            return nullptr;
        return levelRecords[static_cast<size_t>(level)].quadtree.get();
    }
    LevelRecord* record = getLevelRecord(level);
    if (!record)
        return nullptr;
    // Each tree covers one zone in that zone's own coordinates, starting at 0, 0.
    if (!record->quadtree)
        record->quadtree = std::make_unique<Quadtree>(0.0f, 0.0f, zoneGeometry.width, zoneGeometry.height,
                                                      QuadtreeCapacity, QuadtreeMaxDepth);
    return record->quadtree.get();
}

void Game::addToQuadtree(Entity* entity)
{
    if (!entity || getEntity(entity->entityNumber) != entity)
        return;
    if (Quadtree* tree = levelTree(entity->position.zone, true))
        tree->insert({entity->entityNumber, entity->position.x, entity->position.y});
}

// The old position must be the one the entity was filed under, since its entry is looked up by
// coordinates. A position outside the world has no tree, so a move from there is a plain insert
// and a move to there a plain removal.
void Game::moveEntityInQuadtree(Entity* entity, const WorldPosition& oldPosition, const WorldPosition& newPosition)
{
    if (!entity || getEntity(entity->entityNumber) != entity)
        return;
    const int32_t number = entity->entityNumber;
    Quadtree* oldTree = levelTree(oldPosition.zone, true);
    // Fetching the second tree may grow levelRecords, but oldTree stays valid: the record holds
    // the tree by unique_ptr, and only the record moves.
    Quadtree* newTree = levelTree(newPosition.zone, true);
    if (oldTree && newTree)
        Quadtree::move(*oldTree, oldPosition.x, oldPosition.y, *newTree, newPosition.x, newPosition.y, number);
    else if (newTree)
        newTree->insert({number, newPosition.x, newPosition.y});
    else if (oldTree)
        oldTree->remove(oldPosition.x, oldPosition.y, number);
}

// The entity's position must still be the one it was last filed under.
void Game::removeFromQuadtree(Entity* entity)
{
    if (!entity || entity->entityNumber < 0)
        return;
    if (Quadtree* tree = levelTree(entity->position.zone, false))
        tree->remove(entity->position.x, entity->position.y, entity->entityNumber);
}

// A coarse search: it collects numbers from a box, so callers measure the real distance
// themselves. Widening is for callers that subtract entity radii; a radius of 10 becomes 74, which
// reaches the centres of entities up to 64 in radius whose edge is within 10.
void Game::queryQuadtree(const WorldPosition& position, float radius, bool widen, std::vector<int32_t>& out)
{
    out.clear();
    if (widen)
        radius += WidenedQueryMargin;
    const int32_t level = position.zone;
    if (!isWorldLevel(level))
        return;
    // The level itself, then its neighbours, each asked around the position as it lies in that
    // level's own frame; a neighbour met twice is asked once.
    int32_t asked[1 + neighborDirectionCount];
    int32_t askedCount = 0;
    // Direction -1 stands for the level itself. Every pass adds at most one level, so the asked
    // array cannot overflow.
    for (int32_t direction = -1; direction < neighborDirectionCount; ++direction)
    {
        const int32_t target = direction < 0 ? level : g_worldServices->getNeighborLevel(level, direction);
        if (!isWorldLevel(target) || std::find(asked, asked + askedCount, target) != asked + askedCount)
            continue;
        asked[askedCount++] = target;
        const Quadtree* tree = levelTree(target, false);
        if (!tree)
            continue;
        WorldPosition local = position;
        local.convertToZone(target);
        tree->collectInBox(local.x, local.y, radius, out);
    }
}

// Only this level is collected, without the neighbours that queryQuadtree includes.
void Game::collectLevelEntities(int32_t level, std::vector<int32_t>& out) const
{
    out.clear();
    if (!isWorldLevel(level) || static_cast<size_t>(level) >= levelRecords.size())
        return;
    if (const Quadtree* tree = levelRecords[static_cast<size_t>(level)].quadtree.get())
        tree->collectAll(out);
}

// ---------------------------------------------------------------------------------------------
// Queries

void Game::findEntitiesInRadius(const WorldPosition& position, float radius, bool subtractRadii,
                                std::vector<Entity*>& out)
{
    out.clear();
    auto numbers = numberLists.lease();
    queryQuadtree(position, radius, subtractRadii, numbers.list());
    for (const int32_t number : numbers.list())
    {
        Entity* entity = getEntity(number);
        if (!entity)
            continue;
        // With radius 5, an entity of radius 2 whose centre is 6.5 away counts as 4.5 when radii
        // are subtracted and is found; by its centre alone it would be left out. An entity exactly
        // at the radius is included.
        float distance = planeDistance(entity->position, position);
        if (subtractRadii)
            distance -= entity->radius;
        if (radius >= distance)
            out.push_back(entity);
    }
}

// The first group of bits are requirements that must all hold; the second group are kinds of which
// one is enough. A mask with requirements but no include bit therefore finds nothing: Alive alone
// rejects everyone, while Alive with Any takes all the living.
bool Game::passesQuery(const Entity* source, const Entity* candidate, uint32_t flags)
{
    using namespace EntityQueryFlags;
    // Requirements, in this order.
    if ((flags & NotSource) && candidate == source)
        return false;
    if ((flags & Alive) && !(candidate->getMaxHealth() > 0 && candidate->getHealth() > 0))
        return false;
    // Without a source this requirement fails, whereas NotAlly and LineOfSight below are simply
    // not applied.
    if ((flags & Attackable) && !(source && source->canAttack(candidate)))
        return false;
    if ((flags & Targetable) && !candidate->isTargetable())
        return false;
    if ((flags & NotAlly) && source && source->isAlly(candidate))
        return false;
    if ((flags & NoCovenant) && candidate->getCovenant())
        return false;
    int32_t attitude = -1; // asked once, when a bit needs it
    const auto sourceAttitude = [&] {
        if (attitude < 0)
            attitude = attitudeOf(source, candidate);
        return attitude;
    };
    if ((flags & NotLiked) && sourceAttitude() >= Attitude::Like)
        return false;
    if ((flags & LineOfSight) && source && !Entity::hasLineOfSight(source, candidate))
        return false;
    if ((flags & Pets) && !candidate->isPet())
        return false;

    // Any include bit takes it.
    if (flags & Any)
        return true;
    if ((flags & Allies) && source && source->isAlly(candidate))
        return true;
    if ((flags & Enemies) && source)
    {
        if (source->isEnemy(candidate))
            return true;
        // A source that is no direct enemy still counts as one when its faction holder dislikes
        // the candidate, or worse.
        if (const Sentient* creature = dynamic_cast<const Sentient*>(source); creature && g_factionSystem &&
            g_factionSystem->getAttitude(creature->getFactionHolder(), dynamic_cast<const Sentient*>(candidate)) <=
                Attitude::Dislike)
            return true;
    }
    if ((flags & Liked) && sourceAttitude() >= Attitude::Like)
        return true;
    // Something with no maximum health is not dead, so plain objects do not match.
    if ((flags & Dead) && candidate->getMaxHealth() > 0 && candidate->getHealth() < 1)
        return true;
    const int32_t kind = candidate->getKind();
    if ((flags & Projectiles) && kind == NetObjectKind::Projectile)
        return true;
    if ((flags & NeutralOrBetter) && sourceAttitude() >= Attitude::Neutral)
        return true;
    if ((flags & Chests) && kind == NetObjectKind::Chest)
        return true;
    if ((flags & Torches) && kind == NetObjectKind::Torch)
        return true;
    if ((flags & Untargetable) && candidate->isUntargetable())
        return true;
    return false;
}

// With addSourceRadius the distance is measured from edge to edge: the source's radius widens the
// search and each candidate's is subtracted. A source of radius 1 searching 3 looks 4 far, and a
// candidate of radius 2 at 5.5 counts as 3.5 and is found.
void Game::findEntities(const Entity* source, float radius, uint32_t flags, const WorldPosition& position,
                        bool addSourceRadius, std::vector<Entity*>& out)
{
    if (addSourceRadius && source)
        radius += source->radius;
    findEntitiesInRadius(position, radius, addSourceRadius, out);
    // Filtered in place; a filter that runs a query of its own uses a list of its own.
    size_t kept = 0;
    // kept never runs ahead of i, so no candidate is overwritten before it has been tested.
    for (size_t i = 0; i < out.size(); ++i)
        if (passesQuery(source, out[i], flags))
            out[kept++] = out[i];
    out.resize(kept);
}

void Game::findEntitiesNearEntity(const Entity* entity, std::vector<Entity*>& out, float radius, uint32_t flags,
                                  bool addSourceRadius)
{
    if (!entity)
    {
        out.clear();
        return;
    }
    findEntities(entity, radius, flags, entity->position, addSourceRadius, out);
}

// Distances run from the position to the candidates' centres. On a tie the first in query order
// stays, and the result is null when nothing passes the flags.
Entity* Game::findNearestEntity(uint32_t flags, const Entity* source, const WorldPosition& position, float radius)
{
    auto found = entityLists.lease();
    findEntities(source, radius, flags, position, false, found.list());
    Entity* nearest = nullptr;
    float best = 0.0f;
    for (Entity* candidate : found.list())
    {
        const float distance = planeDistance(candidate->position, position);
        if (!nearest || distance < best)
        {
            nearest = candidate;
            best = distance;
        }
    }
    return nearest;
}

Player* Game::findNearestPlayer(const WorldPosition& position, bool livingOnly) const
{
    Player* nearest = nullptr;
    float best = 0.0f;
    for (Player* player : players)
    {
        if (!player || (livingOnly && (player->getMaxHealth() <= 0 || player->getHealth() <= 0)))
            continue;
        const float distance = planeDistance(player->position, position);
        if (!nearest || distance < best)
        {
            nearest = player;
            best = distance;
        }
    }
    return nearest;
}

float Game::distanceToNearestPlayer(const WorldPosition& position) const
{
    const Player* nearest = findNearestPlayer(position, false);
    // With no players at all the answer is the constant NoPlayerDistance, so callers can compare
    // it with a range without a separate test.
    return nearest ? planeDistance(nearest->position, position) : NoPlayerDistance;
}

Player* Game::findNearestPlayerByJumps(int32_t level) const
{
    Player* nearest = nullptr;
    int32_t best = 0;
    for (Player* player : players)
    {
        if (!player || player->getMaxHealth() <= 0 || player->getHealth() <= 0)
            continue;
        // Without world services all players are 0 jumps away, so the first living one in the list
        // is returned. Equal jump counts are settled by list order too.
        const int32_t jumps = g_worldServices ? g_worldServices->jumpDistance(player->position.zone, level) : 0;
        if (!nearest || jumps < best)
        {
            nearest = player;
            best = jumps;
        }
    }
    return nearest;
}

bool Game::isPlayerOnLevel(int32_t level) const
{
    return std::any_of(players.begin(), players.end(),
                       [level](const Player* player) { return player && player->position.zone == level; });
}

// ---------------------------------------------------------------------------------------------
// Free spots and lines

bool Game::isSpotFree(const WorldPosition& position, const Entity* entity, int32_t mask, bool skipWalkTest)
{
    if (!entity)
        return false;
    // These two exemptions come before any wall or entity is looked at, so such an entity fits
    // anywhere, even inside a wall.
    if (entity->flags & EntityFlags::IgnoresCollision)
        return true;
    if (!useCollision())
        return true;
    // A mask of 0 means the entity's own collision mask.
    if (mask == 0)
        mask = entity->collisionMask;
    WorldPosition spot = position;
    // A position past the zone's border is moved into the zone it really lies in, so that the
    // right level's walls and trees are asked.
    spot.wrapToZone();
    if (!skipWalkTest && (mask & 1) && g_worldServices && g_worldServices->isSolidWithin(spot, entity->radius))
        return false;
    // The entities within reach of the spot (the radii of both subtracted), but the cheap tests
    // first: most candidates are not solid to this mask, and their distance need not be worked
    // out at all.
    const float reach = 0.1f + entity->radius;
    auto numbers = numberLists.lease();
    queryQuadtree(spot, reach, true, numbers.list());
    for (const int32_t number : numbers.list())
    {
        const Entity* other = getEntity(number);
        if (!other || other == entity || !other->solid || !isSolidTypeInMask(other->solidType, mask))
            continue;
        // The two edges must be more than 0.1 apart. With both radii 0.5 the reach is 0.6: centres
        // 1.05 apart give 0.55 and block, centres 1.2 apart give 0.7 and do not.
        if (reach >= planeDistance(other->position, spot) - other->radius)
            return false;
    }
    return true;
}

// Unlike isSpotFree this needs no entity and ignores creatures: only solid ground, items on the
// ground and chests make a spot unusable.
bool Game::isSpotClear(const WorldPosition& position)
{
    WorldPosition spot = position;
    if (useCollision())
        spot.wrapToZone();
    if (g_worldServices && g_worldServices->isSolidAt(spot))
        return false;
    auto nearby = entityLists.lease();
    // Radii are not subtracted, so just objects whose centre lies almost exactly on the spot are
    // found.
    findEntities(nullptr, 0.05f, EntityQueryFlags::Any, spot, false, nearby.list());
    for (const Entity* other : nearby.list())
    {
        const int32_t kind = other->getKind();
        if (kind == NetObjectKind::ItemGround || kind == NetObjectKind::Chest)
            return false;
    }
    return true;
}

bool Game::findFreeSpotOnRing(const WorldPosition& center, int32_t ring, WorldPosition& out, const Entity* entity,
                              bool useClearTest, bool allowOtherLevel, int32_t mask)
{
    if (ring < 0)
        return false;
    const float tileWidth = g_gameSettings ? g_gameSettings->tileWidth : 0.0f;
    const float tileHeight = g_gameSettings ? g_gameSettings->tileHeight : 0.0f;
    for (int32_t row = -ring; row <= ring; ++row)
    {
        for (int32_t column = -ring; column <= ring; ++column)
        {
            // Only the edge of the square is tried, as the inside belongs to smaller rings. Ring 0
            // is the centre alone, ring 1 has 8 tiles and ring 2 has 16.
            if (row != -ring && row != ring && column != -ring && column != ring)
                continue;
            // Rows run downwards from the top of the ring.
            WorldPosition candidate = center;
            candidate.x += static_cast<float>(column) * tileWidth;
            // Wrapping after each axis lets a diagonal candidate cross one zone border at a time.
            candidate.wrapToZone();
            candidate.y -= static_cast<float>(row) * tileHeight;
            candidate.wrapToZone();
            // A zone of -1 lies in no level. When the loops end without a hit, out has not been
            // written.
            if (candidate.zone == -1 || (!allowOtherLevel && candidate.zone != center.zone))
                continue;
            if (useClearTest ? isSpotClear(candidate) : isSpotFree(candidate, entity, mask, false))
            {
                out = candidate;
                return true;
            }
        }
    }
    return false;
}

// Rings are tried from the centre outwards, ringCount included, so a count of 2 tests at most 1 +
// 8 + 16 = 25 tiles. With fallBack the result is true even when none was free, and out then holds
// the starting position untested.
bool Game::findFreeSpot(const WorldPosition& source, WorldPosition& out, int32_t ringCount, const Entity* entity,
                        bool useClearTest, bool allowOtherLevel, bool fallBack, int32_t mask)
{
    // On a level whose map is not loaded there is nothing to test against, so unless other levels
    // are allowed only the fallback is left.
    if (!hasBuiltMap(source.zone) && !allowOtherLevel)
    {
        if (fallBack)
            out = source;
        return fallBack;
    }
    WorldPosition start = source;
    if (useCollision())
        start.wrapToZone();
    for (int32_t ring = 0; ring <= ringCount; ++ring)
        if (findFreeSpotOnRing(start, ring, out, entity, useClearTest, allowOtherLevel, mask))
            return true;
    if (fallBack)
        out = start;
    return fallBack;
}

// Walls are tested first along the line in grid steps, then solid entities, but those only when a
// source is given. A wall returns true with hit still null, so a caller must not expect an entity
// behind every blocked line.
bool Game::isLineBlocked(const WorldPosition& from, const WorldPosition& to, int32_t mask, const Entity* source,
                         const Entity* ignored, Entity** hit)
{
    if (hit)
        *hit = nullptr;
    const bool sight = mask == CollisionMask::Sight;
    if (sight && g_gameSettings && g_gameSettings->canAlwaysSeeInSameLevel && from.zone == to.zone)
        return false;

    WorldPosition end = to;
    // The end is expressed in the start's zone, so the difference is right for a line that crosses
    // a border.
    end.convertToZone(from.zone);
    const Vector2 delta{end.x - from.x, end.y - from.y};
    const float cell = g_gameSettings ? g_gameSettings->gridSize : 0.0f;
    // The longer axis sets the number of steps, so no step advances more than one cell on either
    // axis. For a delta of 2.5, 1 and a cell of 1 there are 2.5 steps of 1, 0.4, rounded up to 3
    // points. Without a grid size no point is tested.
    const float major = std::fabs(delta.y) <= std::fabs(delta.x) ? std::fabs(delta.x) : std::fabs(delta.y);
    const float steps = cell > 0.0f ? major / cell : 0.0f;
    // Written as a negation so that a NaN from a broken position also counts as blocked, and
    // before the cast to int, which would be undefined for such values.
    if (!(steps <= MaxLineSteps))
        return true;
    const Vector2 step = steps != 0.0f ? Vector2{delta.x / steps, delta.y / steps} : Vector2{};
    const int32_t count = static_cast<int32_t>(std::ceil(steps));
    WorldPosition point = from;
    for (int32_t k = 1; k <= count; ++k)
    {
        // The last point is the target itself, because a full step would overshoot it: in the
        // example above to 3 instead of 2.5. The starting point is not tested.
        point = k == count ? to : WorldPosition::offsetCopy(point, step);
        if (useCollision())
            point.wrapToZone();
        if (!g_worldServices)
            continue;
        if (sight ? g_worldServices->blocksSightAt(point) : g_worldServices->isSolidWithin(point, 0.0f))
            return true;
    }

    if (!source)
        return false;
    // The entities within the line's length of the source (its radius added, theirs taken off),
    // in query order; those that cannot block are passed over before any distance is measured.
    const float reach = delta.length() + source->radius;
    auto numbers = numberLists.lease();
    queryQuadtree(source->position, reach, true, numbers.list());
    for (const int32_t number : numbers.list())
    {
        Entity* other = getEntity(number);
        // For sight, an entity must match the mask and also have blocksSight set; for other masks
        // being solid to them is enough.
        if (!other || !other->solid || !isSolidTypeInMask(other->solidType, mask) || other == source ||
            other == ignored || (sight && !other->blocksSight))
            continue;
        if (planeDistance(other->position, source->position) - other->radius > reach)
            continue;
        // The entity blocks when the line passes closer to its centre than its radius; just
        // touching does not. The hit is the first such entity in query order, not necessarily the
        // nearest to the start.
        if (WorldPosition::distanceToSegment(from, to, other->position) < other->radius)
        {
            if (hit)
                *hit = other;
            return true;
        }
    }
    return false;
}
