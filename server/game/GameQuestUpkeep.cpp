// The quest upkeep of every tick: a new world's first quests, random quests, leadership quests and
// events on their timers (their chances fall as open quests pile up), replacement NPCs for the
// town, the lottery, old quests cleared away, and every quest's own update. Also the small level
// and world questions quests and spawning ask (night, cleared levels, spots nobody may stand on,
// the town position nearest the centre) and the test aids driven by user variables.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Tries of the initial quests that are made until a condition holds: the first level's unique
// monster sightings, each covenant's own quest and the epic quest.
constexpr int32_t InitialQuestTries = 100;
// Fewer living town NPCs than this: the town starts destroyed.
constexpr int32_t MinLivingTownNpcs = 3;
// What follows the prefix is the name of the quest entry: the variable "Quest_Foo" with a value
// other than 0 forces the quest "Foo".
constexpr const char* ForcedQuestPrefix = "Quest_";
// Works like the quest prefix, but the rest of the name goes to addWorldModifier.
constexpr const char* ForcedModifierPrefix = "WorldModifier_";

// Null covers a missing database, an empty name and an entry that is not a quest. The callers skip
// such a quest, so a name without an entry does not stop the other quests from being made.
DatabaseEntry* upkeepQuestEntry(const std::string& name)
{
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest)
                                                       : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}

const DatabaseEntry* settingsEntry()
{
    return g_database ? g_database->findEntry("GameSystem", "", DatabaseEntryType::Info) : nullptr;
}

// Without a random system the draw is 1. The callers ask whether the draw is below the chance, so
// a chance of 1 or less then fails and nothing random is created.
float upkeepDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 1.0f;
}

// A uniform int 0..n-1 of stream 0; 0 for no choices.
int32_t uniformIndex(int32_t n)
{
    return n > 0 && g_randomSystem ? std::clamp(g_randomSystem->randomInt(n, 0), 0, n - 1) : 0;
}

// The number of covenants the town's neighbours count for per-covenant initial quests.
int32_t survivingCovenants(const std::vector<Covenant*>& covenants)
{
    // The players' own covenant is among those counted; initialQuestBound allows for one covenant
    // when it multiplies.
    return static_cast<int32_t>(std::count_if(covenants.begin(), covenants.end(),
                                              [](const Covenant* c) { return c && !c->eliminated; }));
}

// The initial quest bound of the game's value, the GameSystem lists by level, and the covenants.
int32_t initialQuestBound(int32_t value, const char* key, int32_t level, int32_t covenants)
{
    // The first list entry whose maximum level reaches the given level decides. With levels 10,
    // 25, 50 and bounds 3, 5, 8, level 20 gives 5. Level 60 is beyond the list and keeps the value
    // passed in, as does a missing entry.
    if (const DatabaseEntry* entry = settingsEntry())
    {
        std::vector<int32_t> maxLevels;
        std::vector<int32_t> bounds;
        entry->getIntList("InitialQuestsMaxLevel", maxLevels, true, false);
        entry->getIntList(key, bounds, true, false);
        // The two lists belong together by position, so lists of different length are ignored as a
        // whole.
        if (maxLevels.size() == bounds.size())
            for (size_t i = 0; i < maxLevels.size(); ++i)
                if (maxLevels[i] >= level)
                {
                    value = bounds[i];
                    break;
                }
        // One covenant is left out of the multiplication: a bound of 5 with four surviving
        // covenants becomes 15, and with a single one it becomes 0.
        if (entry->getBool("InitialQuestsPerCovenant"))
            value *= covenants - 1;
    }
    return value;
}

// A timer still running is left alone, which lets updateQuests call this every tick. One that has
// expired or was not active starts again with the current limits, so changed tunables take effect
// at the next restart.
void restartTimer(RandomTimer& timer, float minimum, float maximum)
{
    if (timer.active && !timer.isExpired())
        return;
    timer.minTime = minimum;
    timer.maxTime = maximum;
    timer.start();
}
}

// ---------------------------------------------------------------------------------------------
// The upkeep

float Game::chanceForQuestCount(int32_t count, const std::vector<int32_t>& thresholds,
                                const std::vector<float>& chances)
{
    // The first threshold above the count decides, so the thresholds have to rise. With thresholds
    // 5, 10 and chances 0.5, 0.2, a count of 3 gives 0.5, 7 gives 0.2, and 10 or more gives 0.
    // Surplus entries of the longer list are not used.
    for (size_t i = 0; i < thresholds.size() && i < chances.size(); ++i)
        if (count < thresholds[i])
            return chances[i];
    return 0.0f;
}

// New quests are made before the loop that updates all quests, so a quest created in this tick
// gets its first update in the same tick. Without players or in adventure mode everything stands
// still, including the updates of existing quests.
void Game::updateQuests(float dt)
{
    // 1-2.
    if (!hasPlayers() || adventureMode)
        return;
    // The flag stays set while the world is not running yet, so the attempt is repeated on later
    // ticks until createInitialQuests clears it.
    if (initialQuestsPending)
        createInitialQuests();

    // 3. Random quests, then replacements for the town's main NPCs.
    if (timers[GameTimer::NewQuest].isExpired())
    {
        const float chance = chanceForQuestCount(countActiveQuests(), tunables.questThresholds, tunables.questChances);
        if (randomQuestsBegun)
        {
            const float modified = getModifiedValue(-1, chance, ModifiedChanceType::Quests);
            // The draw is made only for a positive chance, so a chance of 0 takes no number from
            // the random stream.
            if (modified > 0.0f && upkeepDraw() < modified)
                createRandomQuest(nullptr, nullptr, -1, false, false);
        }
        // Outside the test above: missing town NPCs are replaced even while random quests have not
        // begun.
        ensureTownNpcQuest(NpcType::Warmaster, "QuestNewNpcWarmasterWait");
        ensureTownNpcQuest(NpcType::Apothecary, "QuestNewNpcApothecaryWait");
        ensureTownNpcQuest(NpcType::Steward, "QuestNewNpcStewardWait");
    }

    // 4. Leadership quests, whether or not random quests have begun.
    if (timers[GameTimer::NewLeadershipQuest].isExpired() && g_platform && g_platform->expansionPresent())
    {
        // Counts only open leadership quests against thresholds of their own, so ordinary quests
        // do not lower this chance.
        const float chance = chanceForQuestCount(countLeadershipQuests(), tunables.leadershipQuestThresholds,
                                                 tunables.leadershipQuestChances);
        const float modified = getModifiedValue(-1, chance, ModifiedChanceType::LeadershipQuests);
        if (modified > 0.0f && upkeepDraw() < modified)
            createLeadershipQuest();
    }

    // 5. Events, then the lottery and the karma quests.
    if (timers[GameTimer::NewEvent].isExpired())
    {
        if (randomQuestsBegun)
        {
            // The base chance of an event is fixed; unlike the quest chances it is not looked up
            // by the number of open quests.
            const float modified = getModifiedValue(-1, tunables.eventChance, ModifiedChanceType::Events);
            if (modified > 0.0f && upkeepDraw() < modified)
                createRandomEvent();
        }
        // Both follow the event timer alone, whether or not an event was drawn or random quests
        // have begun.
        drawLottery();
        spawnKarmaQuests();
    }

    // 6-7. Old quests, then the timers that ran out start again.
    deleteOldQuests();
    // The restarts have to come after the steps above, which ask whether these timers have
    // expired. Restarted first, a timer would look as if it were still running and its step would
    // be missed.
    restartTimer(timers[GameTimer::NewQuest], tunables.newQuestMinTime, tunables.newQuestMaxTime);
    restartTimer(timers[GameTimer::NewLeadershipQuest], tunables.newLeadershipQuestMinTime,
                 tunables.newLeadershipQuestMaxTime);
    restartTimer(timers[GameTimer::NewEvent], tunables.newEventMinTime, tunables.newEventMaxTime);
    // Equal limits give this timer a fixed period, where the others vary between a minimum and a
    // maximum.
    restartTimer(timers[GameTimer::DeleteOldQuests], tunables.deleteOldQuestsTime, tunables.deleteOldQuestsTime);

    // 8-9.
    nearestTownPosition = WorldPosition();
    // By index with the size read anew each time, because an update may add quests or empty
    // entries of the list.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            quest->update(dt);
}

// ---------------------------------------------------------------------------------------------
// The first quests of a world

int32_t Game::getMinInitialQuests(int32_t level) const
{
    return initialQuestBound(tunables.minInitialQuests, "MinInitialQuests", level, survivingCovenants(covenants));
}

int32_t Game::getMaxInitialQuests(int32_t level) const
{
    // The minimum and maximum come from separate lists, so this one can end up below
    // getMinInitialQuests; createInitialQuests evens that out before it draws.
    return initialQuestBound(tunables.maxInitialQuests, "MaxInitialQuests", level, survivingCovenants(covenants));
}

// Called by updateQuests as long as initialQuestsPending is set. The flag is cleared in two
// places: after the rebuild quest of a destroyed town, and after step 9. Step 10 therefore runs
// when the initial quests already count as made.
void Game::createInitialQuests()
{
    if (!worldRunning)
        return;
    // 1.
    announceGameStart();

    // 2. A town with too few people left starts as a town to rebuild, and nothing else.
    if (countLivingTownNpcs() < MinLivingTownNpcs)
    {
        bool eventRan = false;
        // If the rebuild quest cannot be made, the function goes on and the world gets its
        // ordinary start.
        if (createQuestFromDefinition(upkeepQuestEntry("BaseQuestTownDestroyed"), nullptr, nullptr, 0, false, eventRan))
        {
            initialQuestsPending = false;
            return;
        }
    }

    // 3. Random starting quests a little above the world's lowest level.
    const bool randomStart = g_worldServices && g_worldServices->allowsRandomStartingQuests();
    const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
    auto startingLevel = [&]() {
        // Both offsets are included in the range. With a lowest level of 5 and offsets 0 and 3,
        // the span is 4, the index runs from 0 to 3 and the levels from 5 to 8.
        const int32_t span = tunables.initialQuestsMaxLevelOffset - tunables.initialQuestsMinLevelOffset + 1;
        return lowest + tunables.initialQuestsMinLevelOffset + uniformIndex(span);
    };
    if (randomStart)
    {
        const int32_t minimum = getMinInitialQuests(lowest);
        // Raised to the minimum if it lies below it, so the draw gets a range in the right order.
        const int32_t maximum = std::max(minimum, getMaxInitialQuests(lowest));
        const int32_t drawn = g_randomSystem ? g_randomSystem->randomIntRange(minimum, maximum, 0) : minimum;
        // A modified count may be a fraction and is rounded up: 4 quests raised by a tenth are 4.4
        // and become 5. The loop limits the result to 0 to 1000 before it is turned into an
        // integer.
        const float count = std::ceil(getModifiedValue(-1, static_cast<float>(drawn), ModifiedChanceType::StartingQuests));
        for (int32_t k = 0; k < static_cast<int32_t>(std::clamp(count, 0.0f, 1000.0f)); ++k)
            createRandomQuest(nullptr, nullptr, startingLevel(), true, false);
    }

    // 4-5. The quests every world and this world begin with.
    for (const std::string& name : tunables.beginningQuests)
        if (const DatabaseEntry* entry = upkeepQuestEntry(name))
            createRandomQuest(entry, nullptr, -1, false, false);
    const int32_t worldQuests = g_worldServices ? g_worldServices->getBeginningQuestCount() : 0;
    for (int32_t i = 0; i < worldQuests; ++i)
    {
        // The world services are used here without a test because their absence makes the count 0
        // and the loop does not run.
        const DatabaseEntry* entry = upkeepQuestEntry(g_worldServices->getBeginningQuest(i));
        const Covenant* covenant = findCovenantByName(g_worldServices->getBeginningQuestCovenant(i));
        Actor* planet = covenant ? covenant->getRandomPlanet(nullptr) : nullptr;
        if (!entry)
            continue;
        bool eventRan = false;
        // With a planet of the named covenant the quest gets that planet as giver. If the covenant
        // is not found or has no planet, the same entry is made as a random quest, so it is not
        // lost.
        if (planet)
            createQuestFromDefinition(entry, planet, nullptr, 0, false, eventRan);
        else
            createRandomQuest(entry, nullptr, -1, false, false);
    }

    // 6.
    createForcedQuests();

    // 7. A world won before it begins gets unique monsters to find; the check looks past the
    // initial quests that are still being made.
    const GameSettings* settings = g_gameSettings;
    if (settings && settings->winConditionAllWorldQuestsSolved)
    {
        const DatabaseEntry* sighting = upkeepQuestEntry("QuestUniqueMonsterSpotted");
        // The flag is lowered only for the check and then set again, so the sightings made between
        // two checks still come about while the initial quests are pending.
        auto victoryHolds = [this]() {
            initialQuestsPending = false;
            const bool holds = checkVictory(false);
            initialQuestsPending = true;
            return holds;
        };
        // Adds at most one sighting for each try and asks again, so it stops as soon as the world
        // no longer counts as won. A missing entry or 100 tries end it too.
        for (int32_t attempt = 0; attempt < InitialQuestTries && sighting && victoryHolds(); ++attempt)
            createRandomQuest(sighting, nullptr, startingLevel(), true, false);
    }

    // 8. Each computer covenant starts with a quest of its own. The tries are bounded, and the
    // other covenants' quests made on the way go again.
    if (settings && settings->eachCovenantStartsWithAQuest && randomStart)
    {
        std::vector<Quest*> own;
        for (size_t c = 0; c < covenants.size(); ++c)
        {
            Covenant* covenant = covenants[c];
            if (!covenant || covenant->eliminated || covenant->isPlayerCovenant())
                continue;
            collectQuestsOfCovenant(covenant, own);
            if (!own.empty())
                continue;
            for (int32_t attempt = 0; attempt < InitialQuestTries; ++attempt)
            {
                // Taken anew for each try, before the quest exists, so that removeQuestPlacements
                // can tell what this quest placed from what was there already.
                const std::vector<const Entity*> before = entityTableSnapshot();
                Quest* quest = createRandomQuest(nullptr, nullptr, startingLevel(), true, true);
                if (!quest)
                    continue;
                if (quest->isFromCovenant(covenant))
                {
                    // A quest that is kept becomes visible; those of other covenants are removed
                    // while they are still hidden.
                    quest->isHidden = false;
                    break;
                }
                // Nobody saw it: the NPCs and monsters it placed leave with it.
                removeQuestPlacements(*quest, before);
                // Comes after the placements are removed, because removeQuest deletes the quest
                // object that the step before still reads.
                removeQuest(quest->questId);
            }
        }
    }

    // 9.
    initialQuestsPending = false;

    // 10. An epic quest a level above the highest quest, unless the highest is epic already.
    const Quest* highest = nullptr;
    // The comparison is strict, so among quests of the same highest level the first in the list is
    // kept, and only that one is asked whether it is epic.
    for (const Quest* quest : quests)
        if (quest && (!highest || quest->level > highest->level))
            highest = quest;
    if (highest && highest->definition && highest->definition->epic)
        return;
    // A highest quest of level 12 gives 13, or 12 if the world's monsters go no higher. A world
    // without quests aims at level 1.
    int32_t target = highest ? highest->level + 1 : 1;
    if (g_worldServices)
        target = std::min(target, g_worldServices->getHighestMonsterLevel());
    for (int32_t attempt = 0; attempt < InitialQuestTries && settings; ++attempt)
    {
        const DatabaseEntry* entry =
            settings->pickRandomQuestEntry(extraQuestEntries, extraQuestWeights, extraQuestTotal);
        // An entry that is not epic, or an epic quest that could not be made, uses up one try. The
        // first success ends the search, so at most one epic quest is added here.
        if (entry && entry->getBool("Epic") && createRandomQuest(entry, nullptr, target, true, false))
            break;
    }
}

void Game::createForcedQuests()
{
    if (!g_userVarSystem)
        return;
    std::vector<std::string> names;
    g_userVarSystem->collectByPrefix(ForcedQuestPrefix, names);
    // A variable that exists but is 0 does not force its quest. A name without a quest entry is
    // skipped and the rest are still made.
    for (const std::string& name : names)
        if (g_userVarSystem->getInt(name) != 0)
            if (const DatabaseEntry* entry = upkeepQuestEntry(name.substr(std::string_view(ForcedQuestPrefix).size())))
                createRandomQuest(entry, nullptr, -1, false, false);
}

void Game::applyForcedWorldModifiers()
{
    if (!g_userVarSystem)
        return;
    std::vector<std::string> names;
    g_userVarSystem->collectByPrefix(ForcedModifierPrefix, names);
    for (const std::string& name : names)
        if (g_userVarSystem->getInt(name) != 0)
            addWorldModifier(name.substr(std::string_view(ForcedModifierPrefix).size()));
}

void Game::ensureTownNpcQuest(int32_t npcType, const std::string& questName)
{
    const Actor* npc = getTownNpc(findTownNpcSlot(npcType));
    // The quest is wanted when the place is empty or its NPC is dead. An NPC with a maximum health
    // below 1 has no health to lose, so its health of 0 is not taken for death.
    if (npc && (npc->getMaxHealth() < 1 || npc->getHealth() > 0))
        return;
    if (!isNpcTypeOffered(npcType))
        return;
    if (const DatabaseEntry* entry = upkeepQuestEntry(questName))
        createRandomQuest(entry, nullptr, -1, false, false);
}

// ---------------------------------------------------------------------------------------------
// Questions of quests and spawning

Quest* Game::pickRandomDueQuest(float time) const
{
    std::vector<Quest*> due;
    for (Quest* quest : quests)
    {
        if (!quest || !quest->isOpen() || !quest->definition || !quest->isGatherOverdue(clock, time))
            continue;
        const int32_t returnType = quest->definition->returnNpcType;
        const Actor* returnNpc = returnType != NpcType::None ? getTownNpcOfType(returnType) : nullptr;
        // A quest that ends at a town NPC is due only while that NPC is alive, since otherwise it
        // could not be handed in. Quests without a return NPC need only be overdue.
        if (returnType == NpcType::None || (returnNpc && returnNpc->getMaxHealth() > 0 && returnNpc->getHealth() > 0))
            due.push_back(quest);
    }
    return due.empty() ? nullptr : due[static_cast<size_t>(uniformIndex(static_cast<int32_t>(due.size())))];
}

void Game::considerTownPosition(const WorldPosition& position)
{
    if (position.zone != 0)
        return;
    // Zone -1 means that no position has been taken yet; the first one in the town is then
    // accepted without measuring. updateQuests resets the field on each tick, before the quests
    // are updated.
    if (nearestTownPosition.zone == -1)
    {
        nearestTownPosition = position;
        return;
    }
    const WorldPosition centre = g_worldServices ? g_worldServices->getTownCenterPosition() : WorldPosition();
    const auto distance = [&centre](const WorldPosition& p) { return Vector2{p.x - centre.x, p.y - centre.y}.length(); };
    // With the centre at (0, 0), the position (3, 4) at distance 5 replaces (6, 8) at distance 10.
    // At equal distance the earlier position stays.
    if (distance(position) < distance(nearestTownPosition))
        nearestTownPosition = position;
}

bool Game::isNight() const
{
    const GameSettings* settings = g_gameSettings;
    // Both limits belong to the day: with a sunrise start of 6 and a sunset end of 20, the hours
    // 5.5 and 20.5 are night, while 6 and 20 exactly are not. Without settings it is never night.
    return settings && (hours < static_cast<double>(settings->sunriseStart) ||
                        hours > static_cast<double>(settings->sunsetEnd));
}

void Game::moveEntitiesOffBlockedSpots(int32_t level)
{
    const GameSettings* settings = g_gameSettings;
    if (!settings || !g_worldServices || !g_worldServices->isLevelLoaded(level))
        return;
    // Searches from the entity's own spot outwards, ring by ring, so that it moves as little as
    // possible. An entity on a free spot is not touched, and one for which no ring has room stays
    // where it is.
    auto moveOff = [&](Entity& entity, int32_t mask, int32_t rings) {
        WorldPosition start = entity.position;
        // With collision in use, the position is first wrapped to its zone, so both the test and
        // the search work from the wrapped one.
        if (settings->useCollision)
            start.wrapToZone();
        if (isSpotFree(start, &entity, mask, false))
            return;
        WorldPosition spot;
        for (int32_t ring = 0; ring <= rings; ++ring)
            if (findFreeSpotOnRing(start, ring, spot, &entity, false, false, mask))
            {
                entity.warp(spot, 1);
                return;
            }
    };
    // Players go first and get the teleport mask and half the search range: with a grid width of
    // 50 they search up to ring 50, other entities up to ring 100.
    for (size_t i = 0; i < players.size(); ++i)
        if (Player* player = players[i]; player && player->position.zone == level)
            moveOff(*player, CollisionMask::Teleport, settings->levelGridWidth);
    std::vector<int32_t> numbers;
    collectLevelEntities(level, numbers);
    for (int32_t number : numbers)
    {
        Entity* entity = getEntity(number);
        // Level and existence are tested again for each number, because the list was collected
        // before any of these entities was moved. Players are left out, as the loop above has
        // dealt with them.
        if (entity && entity->movable && !dynamic_cast<Player*>(entity) && entity->position.zone == level)
            moveOff(*entity, 0, 2 * settings->levelGridWidth);
    }
}

bool Game::isLevelCleared(int32_t level)
{
    // The town (level 0), levels outside the world and levels a quest uses do not count as
    // cleared, whatever lives in them.
    if (level <= 0 || !g_worldServices || level >= g_worldServices->getLevelCount() || isLevelInQuest(level))
        return false;
    const GameSettings* settings = g_gameSettings;
    LevelRecord* record = getLevelRecord(level);
    if (settings && record && g_spawnSystem)
    {
        const int32_t blocks = settings->blocksAcross * settings->blocksDown;
        // A block not populated yet, but where something could spawn, still has its monsters to
        // come, so the level is not cleared even if nobody is alive in it now. Blocks whose centre
        // allows no spawning are ignored.
        for (int32_t block = 0; block < blocks; ++block)
            if (!isBlockPopulated(*record, block) && g_spawnSystem->isBlockCentreSpawnable(block, level))
                return false;
    }
    std::vector<int32_t> numbers;
    collectLevelEntities(level, numbers);
    for (int32_t number : numbers)
    {
        const auto* actor = dynamic_cast<const Actor*>(getEntity(number));
        // One living actor is enough to say no. Inanimate actors and NPCs do not count, so a level
        // holding only those can be cleared.
        if (actor && actor->isAlive() && !actor->isInanimate() && !actor->isNpc())
            return false;
    }
    return true;
}

// The count from which updateQuests derives the chance of another leadership quest. Quests that
// are no longer open drop out of it, which lets the chance rise again.
int32_t Game::countLeadershipQuests() const
{
    return static_cast<int32_t>(std::count_if(quests.begin(), quests.end(), [](const Quest* quest) {
        return quest && quest->isOpen() && quest->definition && quest->definition->leadership;
    }));
}
