// The Game's level records: blocks filled lazily around the players, monsters brought back after
// their deaths, and purges that empty the level nobody has seen for longest when the entity table
// is crowded; with the records' saved form.
#include "server/game/Game.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>

namespace
{
// The share of a respawn delay that is drawn either way.
constexpr float RespawnDelayVariation = 0.05f;

// Checks against the populated set only. This serves the other two sets as well, because
// initializeLevelRecord gives all three the same size; on a record not yet initialized each block
// is refused.
bool isBlockOf(const LevelRecord& record, int32_t block)
{
    return block >= 0 && static_cast<size_t>(block) < record.populated.size();
}

float levelsPlaneDistance(const WorldPosition& from, const WorldPosition& to)
{
    return WorldPosition::difference(from, to).length();
}
}

// ---------------------------------------------------------------------------------------------
// Records and block bits

void Game::resizeLevelRecords()
{
    // Existing records keep their contents when the count changes, while both chest lists start
    // over. Without world services the count is 0 and everything is emptied.
    const int32_t count = g_worldServices ? g_worldServices->getLevelCount() : 0;
    levelRecords.resize(static_cast<size_t>(count));
    bonusChestPlaced.assign(static_cast<size_t>(count), false);
    bonusChestTaken.assign(static_cast<size_t>(count), false);
    if (g_factionSystem)
        g_factionSystem->resetReputations();
}

// Runs once per record, on first use; the methods that touch block bits call it first. Without
// settings the sets stay empty and the record still counts as initialized, so it then has no valid
// block for good.
void Game::initializeLevelRecord(LevelRecord& record)
{
    if (record.initialized)
        return;
    const int32_t across = g_gameSettings ? g_gameSettings->blocksAcross : 0;
    const int32_t down = g_gameSettings ? g_gameSettings->blocksDown : 0;
    // Each factor is widened before the multiplication, so the product is not formed in 32 bits. A
    // grid of 8 by 6 gives 48 blocks, numbered 0 to 47.
    const size_t blocks = across > 0 && down > 0 ? static_cast<size_t>(across) * static_cast<size_t>(down) : 0;
    record.populated.assign(blocks, false);
    record.everPopulated.assign(blocks, false);
    record.protectedBlocks.assign(blocks, false);
    record.populatedCount = 0;
    record.levelWidth = g_gameSettings ? g_gameSettings->levelWidth : 0.0f;
    record.levelHeight = g_gameSettings ? g_gameSettings->levelHeight : 0.0f;
    record.initialized = true;
}

bool Game::isBlockPopulated(LevelRecord& record, int32_t block)
{
    initializeLevelRecord(record);
    return isBlockOf(record, block) && record.populated[static_cast<size_t>(block)];
}

// Unlike the populated bit, this one survives a purge, so a refill can tell a block that was
// filled before from a new one.
bool Game::wasBlockEverPopulated(LevelRecord& record, int32_t block)
{
    initializeLevelRecord(record);
    return isBlockOf(record, block) && record.everPopulated[static_cast<size_t>(block)];
}

// The count rises only when a bit really changes, which keeps populatedCount equal to the number
// of set bits even if a block is filled twice by force.
void Game::setBlockPopulated(LevelRecord& record, int32_t block)
{
    initializeLevelRecord(record);
    if (isBlockOf(record, block) && !record.populated[static_cast<size_t>(block)])
    {
        record.populated[static_cast<size_t>(block)] = true;
        record.everPopulated[static_cast<size_t>(block)] = true;
        ++record.populatedCount;
    }
    // Stamped even when the block was already set. The purge picks the level with the oldest
    // stamp.
    record.lastVisit = clock;
}

// Protects a block: a purge then leaves its populated bit and its entities alone.
void Game::setLevelCellBit(int32_t level, int32_t block)
{
    LevelRecord* record = getLevelRecord(level);
    if (!record)
        return;
    initializeLevelRecord(*record);
    if (isBlockOf(*record, block))
        record->protectedBlocks[static_cast<size_t>(block)] = true;
}

bool Game::isLevelCellBitSet(int32_t level, int32_t block)
{
    LevelRecord* record = getLevelRecord(level);
    if (!record)
        return false;
    initializeLevelRecord(*record);
    return isBlockOf(*record, block) && record->protectedBlocks[static_cast<size_t>(block)];
}

void Game::flagLevel(int32_t level)
{
    if (LevelRecord* record = getLevelRecord(level))
        record->levelFlag = true;
}

// Answers without initializing the record, as the flag does not depend on the block sets. A level
// outside the list counts as unflagged.
bool Game::isLevelFlagged(int32_t level) const
{
    return level >= 0 && static_cast<size_t>(level) < levelRecords.size() &&
           levelRecords[static_cast<size_t>(level)].levelFlag;
}

// ---------------------------------------------------------------------------------------------
// Population

void Game::populateBlock(int32_t level, int32_t block, bool firstTime, bool force)
{
    if (level < 0 || block < 0)
        return;
    LevelRecord* record = getLevelRecord(level);
    if (!record)
        return;
    initializeLevelRecord(*record);
    // With force a block already filled is filled again; otherwise it is left as it is.
    if (!isBlockOf(*record, block) || (record->populated[static_cast<size_t>(block)] && !force))
        return;
    // The last argument tells the spawn system whether the block was filled before, hence the
    // negated firstTime. The bit is set only on success, so a block that could not be filled stays
    // open for a later call.
    if (g_spawnSystem && g_spawnSystem->populateLevelBlock(level, block, false, !firstTime))
        setBlockPopulated(*record, block);
}

// Samples a square of points around the center and fills the block under each. The square has 2 *
// steps + 1 points a side: 9 points in all for one step, 25 for two.
void Game::populateAround(const WorldPosition& center, bool small)
{
    const int32_t steps = small ? 1 : tunables.spawnSteps;
    const float distance = tunables.spawnStepDistance;
    if (!g_worldServices || !g_spawnSystem)
        return;
    for (int32_t row = -steps; row <= steps; ++row)
    {
        for (int32_t column = -steps; column <= steps; ++column)
        {
            WorldPosition point = center;
            // Wrapping moves a point beyond the edge onto the level it falls on, so record and
            // block are looked up from the wrapped point and not from the center's level.
            point.wraps = true;
            point.x += static_cast<float>(column) * distance;
            point.y += static_cast<float>(row) * distance;
            point.wrapToZone();
            LevelRecord* record = getLevelRecord(point.zone);
            if (!record)
                continue;
            const int32_t block = g_worldServices->blockCellOfPosition(point);
            initializeLevelRecord(*record);
            // Several points may fall into one block; the first to fill it sets the bit and the
            // others pass it by.
            if (!isBlockOf(*record, block) || record->populated[static_cast<size_t>(block)])
                continue;
            if (g_spawnSystem->populateLevelBlock(point.zone, block, false,
                                                   record->everPopulated[static_cast<size_t>(block)]))
                setBlockPopulated(*record, block);
        }
    }
}

void Game::populateAroundPlayers()
{
    if (!worldRunning)
        return;
    // By index: populating may add players' companions to the table, never players.
    for (size_t i = 0; i < players.size(); ++i)
        if (const Player* player = players[i])
            populateAround(player->position, false);
    placeTutorIfMissing();
}

// The block is both input and output. With -1 a random unfilled block whose centre allows spawning
// is chosen and handed back; if there is none it stays -1 and the monster goes to a random place
// on the level. The chosen block is not marked as populated here.
Actor* Game::spawnMonsterOnLevel(const DatabaseEntry* definition, int32_t level, int32_t& block, int32_t argument,
                                 int32_t flags)
{
    if (level < 0)
        return nullptr;
    LevelRecord* record = getLevelRecord(level);
    if (block == -1 && record && g_spawnSystem && g_randomSystem)
    {
        initializeLevelRecord(*record);
        auto candidates = numberLists.lease();
        for (size_t i = 0; i < record->populated.size(); ++i)
            if (!record->populated[i] && g_spawnSystem->isBlockCentreSpawnable(static_cast<int32_t>(i), level))
                candidates.list().push_back(static_cast<int32_t>(i));
        if (!candidates.list().empty())
            block = candidates.list()[static_cast<size_t>(
                g_randomSystem->randomInt(static_cast<int32_t>(candidates.list().size()), 0))];
    }
    WorldPosition position;
    if (g_worldServices)
        position = block == -1 ? g_worldServices->randomPositionInLevel(level)
                               : g_worldServices->blockCellCenter(block, level);
    // argument is the creature's monster level (-1: the type's level for the place); a type
    // without a fixed rarity rolls its rarity upward from Normal, at most to the rarity index
    // flags (7, Boss, for most quests).
    const MonsterType* type = SpawnSystem::monsterTypeOfEntry(definition);
    // The upper rarity bound is raised to Normal if flags lies below it, so the range cannot be
    // upside down.
    return g_spawnSystem ? g_spawnSystem->spawnMonster(type, position, argument, MonsterRarity::Normal,
                                                       std::max(flags, static_cast<int32_t>(MonsterRarity::Normal)))
                         : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Respawns

void Game::queueRespawn(const WorldPosition& position, float delay, bool countAsKill)
{
    LevelRecord* record = getLevelRecord(position.zone);
    if (!record)
        return;
    // A delay of 100 becomes something between 95 and 105, so monsters killed together do not all
    // return at once. The level's own modifier is applied to the varied value.
    const float varied = g_randomSystem ? g_randomSystem->varyByFraction(delay, RespawnDelayVariation) : delay;
    RespawnRecord respawn;
    respawn.position = position;
    respawn.totalDelay = getModifiedValue(position.zone, varied, ModifiedChanceType::RespawnTime);
    respawn.remainingDelay = respawn.totalDelay;
    record->respawns.push_back(respawn);
    if (countAsKill)
        ++record->pendingKills;
}

// Counts down the level's respawns and spawns those that are due. One that is due but not possible
// now is queued afresh with a full delay, so it is not tried again each frame.
void Game::updateLevelRespawns(int32_t level, LevelRecord& record, float dt)
{
    const GameSettings* settings = g_gameSettings;
    // In adventure mode the distance is 0, so no player is too near.
    const float minimumDistance = adventureMode || !settings ? 0.0f : settings->respawnMinPlayerDistance;
    // With 3 kills at 2 seconds each, a step of 0.1 becomes 6.1. This also shortens the wait of
    // the respawns those kills queued themselves.
    if (record.pendingKills > 0)
    {
        // Every kill since the last pass brings the level's respawns closer.
        if (settings)
            dt += settings->respawnTimeChangePerKill * static_cast<float>(record.pendingKills);
        // Cleared before the check for an empty list, so kills do not pile up on a level without
        // respawns.
        record.pendingKills = 0;
    }
    if (record.respawns.empty())
        return;
    // Applied after the kills were added, so it scales them too: 6.1 with a factor of 2 gives
    // 12.2.
    if (settings && isQuestLevelOccupied(level))
        dt *= settings->respawnTimeMultActivePlayerAndQuest;
    const bool allowed = isLevelInQuest(level) || (settings && settings->shouldAlwaysRespawn);

    // Walked from a list of its own: re-queued monsters join the record's list and wait for the
    // next pass.
    std::vector<RespawnRecord> pending;
    pending.swap(record.respawns);
    std::vector<RespawnRecord> waiting;
    for (RespawnRecord& respawn : pending)
    {
        // An inactive respawn does not count down and is kept, whatever time it has left.
        if (respawn.active)
            respawn.remainingDelay = std::max(respawn.remainingDelay - dt, 0.0f);
        if (!respawn.active || respawn.remainingDelay > 0.0f)
        {
            waiting.push_back(respawn);
            continue;
        }
        const WorldPosition& spot = respawn.position;
        const Player* nearest = findNearestPlayer(spot, false);
        const Entity* linked = nearest ? nearest->getLinkedEntity() : nullptr;
        // The test for a null player comes before its position is read. A distance equal to the
        // minimum is far enough, and the nearest player's linked entity keeps the same distance.
        bool again = !allowed || !nearest || levelsPlaneDistance(nearest->position, spot) < minimumDistance ||
                     (linked && levelsPlaneDistance(linked->position, spot) < minimumDistance);
        // Passing no covenant asks for a planet of any owner. Near one the monster returns only if
        // the roll succeeds, and without a random system it does not.
        if (!again && settings && hasPlanetNear(spot, nullptr, settings->respawnMinInhabitedPlanetDistance))
            again = !(g_randomSystem && g_randomSystem->chance(settings->respawnNearInhabitedPlanetChance, 0));
        Actor* monster = nullptr;
        if (!again)
        {
            monster = g_spawnSystem ? g_spawnSystem->spawnLevelMonster(spot) : nullptr;
            again = !monster;
        }
        // The new delay is the general respawn time, not the one first queued, and it does not
        // count as a kill, or postponed monsters would speed up the level. In the other branch a
        // monster exists, since a failed spawn has set again.
        if (again)
            queueRespawn(spot, settings ? settings->monsterRespawnTime : 0.0f, false);
        else if (monster->isPetrified())
            monster->clearPetrification();
    }
    // The record's list now holds what was re-queued during the pass (for this level).
    waiting.insert(waiting.end(), record.respawns.begin(), record.respawns.end());
    // Those still waiting keep their order, with the re-queued ones behind them.
    record.respawns.swap(waiting);
}

// ---------------------------------------------------------------------------------------------
// Purges

bool Game::isPlayerOnOrNextToLevel(int32_t level) const
{
    if (level < 0)
        return false;
    for (const Player* player : players)
    {
        if (!player)
            continue;
        const int32_t zone = player->position.zone;
        if (zone == level)
            return true;
        // Without world services only a player on the level itself counts. The test of zone keeps
        // a player who is on no level from matching a negative neighbor number.
        for (int32_t direction = 0; direction < neighborDirectionCount && g_worldServices; ++direction)
            if (zone >= 0 && g_worldServices->getNeighborLevel(level, direction) == zone)
                return true;
    }
    return false;
}

// Empties the level's unprotected blocks and tells whether any entity was deleted. The bits and
// respawns are reset even when the answer is false.
bool Game::purgeLevel(LevelRecord& record, bool immediately)
{
    initializeLevelRecord(record);
    int32_t kept = 0;
    for (size_t i = 0; i < record.populated.size(); ++i)
    {
        // Only a block both populated and protected stays marked. The others are open to
        // populateAround again, and everPopulated is left untouched so that the refill knows of
        // the earlier one.
        const bool keep = record.populated[i] && record.protectedBlocks[i];
        record.populated[i] = keep;
        kept += keep ? 1 : 0;
    }
    record.populatedCount = kept;
    // Dropped because the emptied blocks are filled anew on the next visit; keeping them would
    // bring back monsters on top of that.
    record.respawns.clear();

    bool removed = false;
    if (record.quadtree)
    {
        auto numbers = numberLists.lease();
        // The numbers are copied out first, so that deleting entities does not disturb a walk
        // through the tree. A number may have lost its entity by the time its turn comes, hence
        // the null test.
        record.quadtree->collectAll(numbers.list());
        for (const int32_t number : numbers.list())
        {
            Entity* entity = getEntity(number);
            if (!entity || !entity->canBePurged())
                continue;
            const int32_t block = g_worldServices ? g_worldServices->blockCellOfPosition(entity->position) : -1;
            if (isBlockOf(record, block) && record.protectedBlocks[static_cast<size_t>(block)])
                continue;
            deleteEntity(entity, immediately);
            removed = true;
        }
    }
    // Makes this the most recently stamped level, so others come first at the next purge.
    record.lastVisit = clock;
    return removed;
}

// Returns the level with the oldest visit among those that may be purged, or -1. The tried list
// needs one element per level record; an excluded level of -1 excludes none.
int32_t Game::pickLevelToPurge(int32_t excludedLevel, const std::vector<bool>& tried) const
{
    int32_t best = -1;
    for (size_t i = 0; i < levelRecords.size(); ++i)
    {
        const int32_t level = static_cast<int32_t>(i);
        const LevelRecord& record = levelRecords[i];
        if (level == excludedLevel || tried[i] || !record.initialized || record.populatedCount < 1)
            continue;
        // Only an older stamp replaces the best so far: with visits at 50, 20 and 35 the second
        // level wins, and on a tie the lower number stays. It also spares most levels the neighbor
        // search below.
        if (best >= 0 && !TimeSpan::isLess(record.lastVisit, levelRecords[static_cast<size_t>(best)].lastVisit))
            continue;
        if (isPlayerOnOrNextToLevel(level) || !g_worldServices || !g_worldServices->canLevelBePurged(level))
            continue;
        best = level;
    }
    return best;
}

void Game::purgeEntities(bool forced, int32_t excludedLevel)
{
    RandomTimer& timer = timers[GameTimer::EntityPurge];
    // The first call sets the timer up with equal bounds, which gives a fixed interval.
    if (!timer.active)
    {
        timer.minTime = tunables.purgeEntitiesTime;
        timer.maxTime = tunables.purgeEntitiesTime;
        timer.start();
    }
    // A forced purge ignores both the timer and how full the table is.
    if (!forced)
    {
        if (timer.remaining > 0.0f)
            return;
        // The threshold is a share of the table: 0.8 of 1000 slots means nothing happens below 800
        // entities. The timer is not restarted here, so the count is checked again on the next
        // call.
        if (static_cast<float>(countEntities()) < tunables.purgeEntitiesThreshold * static_cast<float>(EntityTableSize))
            return;
    }
    // A level whose purge removed nothing is not tried again in this call: levels whose populated
    // blocks are all protected keep their count, and would be chosen again and again.
    std::vector<bool> tried(levelRecords.size(), false);
    // Ends after the first level that gave up an entity. Each turn marks one more level as tried,
    // so there are at most as many turns as records.
    for (;;)
    {
        const int32_t level = pickLevelToPurge(excludedLevel, tried);
        if (level < 0)
            return; // the timer stays expired: the check repeats next frame
        tried[static_cast<size_t>(level)] = true;
        // Entities are deleted at once only when the caller excluded a level.
        if (purgeLevel(levelRecords[static_cast<size_t>(level)], excludedLevel != -1))
            break;
    }
    timer.start();
}

// ---------------------------------------------------------------------------------------------
// Saved form

void Game::writeLevelRecord(const LevelRecord& record, BitStream& stream)
{
    // The order and widths must match readLevelRecord exactly, as nothing in the stream names the
    // fields. The visit time and pending kills are not written.
    stream.writeBoolList(record.populated);
    stream.writeInt(32, record.populatedCount);
    stream.writeBool(record.levelFlag);
    stream.writeBoolList(record.protectedBlocks);
    stream.writeBoolList(record.everPopulated);
    stream.writeInt(32, static_cast<int32_t>(record.respawns.size()));
    for (const RespawnRecord& respawn : record.respawns)
    {
        stream.writeInt(32, respawn.position.zone);
        stream.writeFloat(respawn.position.x);
        stream.writeFloat(respawn.position.y);
        // An inactive respawn is saved as due, with no time left.
        stream.writeFloat(respawn.active ? respawn.remainingDelay : 0.0f);
    }
}

// Returns false once a read has failed. The record may then be partly overwritten, so the caller
// must not take it for the old one.
bool Game::readLevelRecord(LevelRecord& record, BitStream& stream)
{
    // The sets keep the size of this game's level geometry whatever the file says.
    initializeLevelRecord(record);
    stream.readBoolList(record.populated, false);
    // Still has to be read, or the fields after it would be taken from the wrong place.
    stream.readInt(32); // the count is taken from the bits, which a damaged file cannot contradict
    record.levelFlag = stream.readBool();
    stream.readBoolList(record.protectedBlocks, false);
    stream.readBoolList(record.everPopulated, false);
    record.populatedCount =
        static_cast<int32_t>(std::count(record.populated.begin(), record.populated.end(), true));
    record.respawns.clear();
    const int32_t count = stream.readInt(32);
    // A negative count reads nothing, and a count too large for the data ends at the first failed
    // read.
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        RespawnRecord respawn;
        respawn.position.zone = stream.readInt(32);
        respawn.position.x = stream.readFloat();
        respawn.position.y = stream.readFloat();
        respawn.position.wraps = true;
        respawn.remainingDelay = stream.readFloat();
        // The original delay is not saved, so what was left of it becomes the new total.
        respawn.totalDelay = respawn.remainingDelay;
        // Tested before the entry is stored, so a half-read respawn does not get into the list.
        if (stream.hasFailed())
            break;
        // A place outside the world's levels could never be respawned at.
        const int32_t levels = g_worldServices ? g_worldServices->getLevelCount() : 0;
        // All fields of the entry have been read by now, so skipping it leaves the stream at the
        // start of the next one. Without world services there are no levels and each respawn is
        // dropped.
        if (respawn.position.zone < 0 || respawn.position.zone >= levels)
        {
            logPrint(LogWarning, "Respawn on level %d is outside the world\n", respawn.position.zone);
            continue;
        }
        record.respawns.push_back(respawn);
    }
    return !stream.hasFailed();
}
