// The Game's master list of quests: creation from definitions, registration under stable ids
// (an emptied entry is reused by the next quest), closing and removal, the queries the rules ask,
// and the world events passed on to every quest.
#include "server/game/Game.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "core/SmallHelpers.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/QuestEntries.h"
#include "model/ItemBase.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/player/Player.h"
#include "server/player/PersistentWorld.h"
#include "server/quests/Quest.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <climits>

namespace
{
// Skip-if-solved replacements that lead on to further solved quests stop at this depth: a chain
// that loops back on itself would otherwise never end.
constexpr int32_t MaxSkipChainDepth = 64;
// Filter bits of the settings' monster-type collection per rarity.
constexpr int32_t UniqueFilter = 4;
constexpr int32_t LegendFilter = 8;
constexpr int32_t BossFilter = 48;

// The flag to test depends on the world's difficulty level, so a quest solved on one difficulty
// need not count as solved on another. A negative flag number means that there is nothing to test,
// and the quest then counts as unsolved.
bool isSolvedBitSet(const QuestDefinition& definition, const Player& player)
{
    const int32_t tested = definition.solvedFlag(g_worldServices ? g_worldServices->worldDifficultyLevel() : 0);
    return tested >= 0 && player.hasFlag(tested);
}

// A missing player gives 0. Callers treat levels of 0 or less as "no level yet" and leave such
// players out of their minimum and maximum.
int32_t playerLevel(const Player* player)
{
    return player ? player->getStat(CharacterStat::Level) : 0;
}

// Returns the entity as an Actor if its monster type's archetype is marked as an NPC. A null
// entity, another kind of entity, or an actor without type or archetype gives null, so callers may
// read monsterType and its archetype from a non-null result without testing again.
const Actor* asNpc(const Entity* entity)
{
    const Actor* actor = dynamic_cast<const Actor*>(entity);
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    return archetype && archetype->npc ? actor : nullptr;
}
}

// ---------------------------------------------------------------------------------------------
// Levels and definitions of new quests

int32_t Game::pickQuestLevel(int32_t level, bool raiseOnly)
{
    const int32_t lowest = g_worldServices ? g_worldServices->getLowestMonsterLevel() : 1;
    // Taking the larger of the two keeps highest from falling below lowest, which the clamp calls
    // further down rely on.
    const int32_t highest = std::max(lowest, g_worldServices ? g_worldServices->getHighestMonsterLevel() : 1);
    // There is no upper limit here: a level above the highest monster level is kept, and -1
    // becomes the lowest level instead of a random one.
    if (raiseOnly)
        return std::max(level, lowest);
    int32_t low = lowest;
    int32_t high = highest;
    if (g_gameSettings && g_gameSettings->questLevelIsBasedOnPlayersLevel)
    {
        int32_t minimum = INT_MAX;
        int32_t maximum = INT_MIN;
        for (const Player* player : players)
        {
            const int32_t own = playerLevel(player);
            if (!player || own <= 0)
                continue;
            minimum = std::min(minimum, own);
            maximum = std::max(maximum, own);
        }
        // No player has a level yet, so there is no range to build. A positive request is returned
        // unclamped and -1 becomes 0.
        if (minimum == INT_MAX)
            return level > 0 ? level : 0;
        // Suppose monster levels run from 1 to 60, players are at 10 and 20, easyQuestLevelDiff is
        // 3, hardQuestLevelDiff is 5 and minLevelForHardQuests is 15. Then low is 10 - 3 = 7 and
        // high is 20 + 5 = 25, and a requested level of 40 comes back as 25.
        low = std::max(std::clamp(minimum - tunables.easyQuestLevelDiff, lowest, highest), 1);
        high = maximum;
        if (maximum >= tunables.minLevelForHardQuests)
            high += tunables.hardQuestLevelDiff;
        high = std::min(high, highest);
        // A range of one level is widened by one so that a draw has a choice: 8 to 8 becomes 8 to
        // 9, while at a highest level of 60 the range 60 to 60 becomes 59 to 60. If lowest and
        // highest are equal it stays as it is.
        if (low == high)
        {
            if (high < highest)
                ++high;
            else if (low > lowest)
                --low;
        }
    }
    // Players below the lowest monster level turn the range around: with lowest 10 and a single
    // player at level 3, low is 10 and high is 3. Both the count below and std::clamp need low to
    // be no greater than high.
    if (high < low)
        high = low;
    if (level == -1)
    {
        const int32_t count = high - low + 1;
        const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
        // With low 7 and high 25 there are 19 levels, and a draw of 0.5 gives 9.5, cut to 9, so
        // level 16. The min keeps a draw of 1.0 from landing one past high.
        const int32_t pick = std::min(static_cast<int32_t>(static_cast<float>(count) * draw), count - 1);
        return low + pick;
    }
    return std::clamp(level, low, high);
}

// Settles which definition entry a new quest really uses. The result may differ from the entry
// asked for, and it may be null, in which case the callers set up no quest.
const DatabaseEntry* Game::chooseQuestEntry(const DatabaseEntry* entry, int32_t level, bool randomFallback,
                                            bool event)
{
    // An entry that spawns variants and has no chance of its own stands for a group, so one of its
    // variants is drawn for the level. If that draw yields nothing, entry becomes null and the
    // random fallback below may still step in.
    if (entry && entry->getBool("SpawnVariant") && entry->getFloat("VariantChance", 0.0f) == 0.0f)
        entry = g_gameSettings ? g_gameSettings->pickQuestVariant(entry, level) : nullptr;
    if (entry || !randomFallback || !g_gameSettings)
        return entry;
    // The extra entries, weights and total are the lists kept by addChance and removeChance at the
    // end of this file. Quests and events have separate lists.
    return event ? g_gameSettings->pickRandomEventEntry(extraEventEntries, extraEventWeights, extraEventTotal)
                 : g_gameSettings->pickRandomQuestEntry(extraQuestEntries, extraQuestWeights, extraQuestTotal);
}

// Builds a quest up to the point where it could be registered, but does not register it. The
// caller owns the result and must test aborted and eventOnly before passing it to addQuest. Null
// means that initialize failed and nothing is left to clean up.
Quest* Game::setUpQuest(const DatabaseEntry* entry, int32_t level, bool held, Entity* giver, Entity* target,
                        Entity* other, int32_t extra, const Quest* parent)
{
    auto* quest = new Quest();
    // This is what findHeldQuestForEntry looks for later. It is set before the set-up steps so
    // that they already see a held quest as hidden.
    quest->isHidden = held;
    const uint32_t seed = g_randomSystem ? g_randomSystem->nextState(0) : 0;
    if (!quest->initialize(clock, level, seed, entry, 0))
    {
        delete quest;
        return nullptr;
    }
    quest->rollFromSeed(false);
    quest->begin(giver, target, other, extra, parent);
    quest->setupFromDefinition(false);
    return quest;
}

// For quests that never reached the list. A registered quest must go through removeQuest instead,
// or its slot would keep a pointer to freed memory.
void Game::discardQuest(Quest* quest)
{
    quest->releaseContent();
    delete quest;
}

// Records who sits in each table slot before a quest is set up, so that removeQuestPlacements can
// tell newcomers from entities that were there before. The pointers serve for comparison and are
// not followed, so an entity deleted in between does no harm.
std::vector<const Entity*> Game::entityTableSnapshot() const
{
    std::vector<const Entity*> occupants(entities.size(), nullptr);
    for (size_t i = 0; i < entities.size(); ++i)
        occupants[i] = entities[i].entity;
    return occupants;
}

// Undoes what an aborted quest put into the world. It must run before the quest is discarded,
// because it reads the quest's own references to find its entities.
void Game::removeQuestPlacements(const Quest& quest, const std::vector<const Entity*>& before)
{
    const auto refersTo = [&quest](const Entity* entity) {
        return entity == quest.primaryEntity.getAs<Entity>() || entity == quest.secondaryEntity.getAs<Entity>() ||
               entity == quest.thirdEntity.getAs<Entity>() || entity == quest.questObject.getAs<Entity>() ||
               entity == quest.focusObject.getAs<Entity>() || quest.findQuestEntity(entity) >= 0;
    };
    std::vector<Entity*> placed;
    for (size_t i = 0; i < entities.size(); ++i)
    {
        Entity* entity = entities[i].entity;
        // Compared slot by slot: the same pointer in the same slot was there before and stays.
        // Slots past the end of the snapshot were added since, so their occupants count as new.
        // Players are spared even if they arrived in the meantime.
        if (!entity || (i < before.size() && before[i] == entity) || dynamic_cast<const Player*>(entity))
            continue;
        const auto* actor = dynamic_cast<const Actor*>(entity);
        // A new special monster goes even if the quest does not refer to it, while other new
        // entities go only if the quest names them. Entities are collected first and deleted
        // afterwards, so the table is not changed while it is being walked.
        if ((actor && actor->specialMonster) || refersTo(entity))
            placed.push_back(entity);
    }
    // Gone at once, not at the next frame's events: the next quest made in the same pass must not
    // take one of them up as its own.
    for (Entity* entity : placed)
        deleteEntity(entity, true);
}

// The player at index 0 alone decides; the others' solved flags are not looked at. Without that
// player no quest is skipped.
bool Game::shouldSkipSolvedQuest(const Quest* quest) const
{
    const Player* first = getPlayer(0);
    return quest && quest->definition && quest->definition->skipIfSolved && first &&
           isSolvedBitSet(*quest->definition, *first);
}

// Swaps a quest that was already solved for its follow-up. When replaced comes back true the
// passed quest has been deleted, and the caller must return the result as it is, even if it is
// null. When replaced is false the quest is untouched and still the caller's.
Quest* Game::replaceSolvedQuest(Quest* quest, bool& replaced)
{
    replaced = shouldSkipSolvedQuest(quest);
    if (!replaced)
        return nullptr;
    Quest* next = nullptr;
    // The counter is a member because the follow-up's own creation can lead back into this method.
    // At the depth limit next stays null, so the whole chain ends without a quest.
    if (skipChainDepth < MaxSkipChainDepth)
    {
        ++skipChainDepth;
        next = quest->startNextQuest();
        --skipChainDepth;
    }
    // Discarded only now, since startNextQuest is called on this quest.
    discardQuest(quest);
    return next;
}

// ---------------------------------------------------------------------------------------------
// Creation

Quest* Game::createRandomQuest(const DatabaseEntry* entry, Entity* giver, int32_t level, bool raiseOnly, bool held,
                               Quest* parent)
{
    if (adventureMode || tunables.createQuestTries <= 0)
        return nullptr;
    for (int32_t attempt = 0; attempt < tunables.createQuestTries; ++attempt)
    {
        const int32_t questLevel = pickQuestLevel(level, raiseOnly);
        const DatabaseEntry* chosen = chooseQuestEntry(entry, questLevel, true, false);
        // Taken anew for each try and before set-up, so that the entities placed by this try are
        // the ones that differ from it.
        const std::vector<const Entity*> before = entityTableSnapshot();
        Quest* quest = chosen ? setUpQuest(chosen, questLevel, held, giver, nullptr, nullptr, 0, parent) : nullptr;
        if (!quest)
            continue;
        if (quest->definition->eventOnly)
        {
            // Its set-up ran the event; there is nothing to register and nothing to retry.
            delete quest;
            return nullptr;
        }
        // The order matters: removeQuestPlacements needs the quest alive, and discardQuest frees
        // it.
        if (quest->aborted)
        {
            removeQuestPlacements(*quest, before);
            discardQuest(quest);
            continue;
        }
        bool replaced = false;
        // The condition tests replaced and not next, because a solved quest without a follow-up
        // gives null here and must still end the search.
        if (Quest* next = replaceSolvedQuest(quest, replaced); replaced)
            return next;
        addQuest(quest, giver, parent);
        return quest;
    }
    return nullptr;
}

// A single try with a fixed entry and no random fallback. Null alone does not tell failure from an
// event that has run. For that eventRan is set to true, but it is not reset here, so the caller
// must pass it in as false.
Quest* Game::createQuestFromDefinition(const DatabaseEntry* entry, Entity* target, Entity* other, int32_t extra,
                                       bool held, bool& eventRan)
{
    if (adventureMode || !entry)
        return nullptr;
    const int32_t level = pickQuestLevel(-1, false);
    const DatabaseEntry* chosen = chooseQuestEntry(entry, level, false, false);
    const std::vector<const Entity*> before = entityTableSnapshot();
    Quest* quest = chosen ? setUpQuest(chosen, level, held, nullptr, target, other, extra) : nullptr;
    if (!quest)
        return nullptr;
    if (quest->aborted)
    {
        removeQuestPlacements(*quest, before);
        discardQuest(quest);
        return nullptr;
    }
    bool replaced = false;
    if (Quest* next = replaceSolvedQuest(quest, replaced); replaced)
        return next;
    if (!quest->definition->eventOnly)
    {
        addQuest(quest, nullptr);
        return quest;
    }
    delete quest;
    eventRan = true;
    return nullptr;
}

// Repeats createQuestFromDefinition until a quest comes out or an event has run. Stopping at the
// event is essential, because another try would run it a second time.
Quest* Game::tryCreateQuest(const DatabaseEntry* entry, Entity* target, Entity* other, bool held, bool& eventRan)
{
    for (int32_t attempt = 0; attempt < tunables.createQuestTries; ++attempt)
    {
        bool ran = false;
        if (Quest* quest = createQuestFromDefinition(entry, target, other, 0, held, ran))
            return quest;
        if (ran)
        {
            eventRan = true;
            return nullptr;
        }
    }
    return nullptr;
}

// The definition's entry goes through createRandomQuest with level -1, so this gets its repeated
// tries, a drawn level and the random fallback.
Quest* Game::createQuestOfType(int32_t questType, Entity* giver)
{
    const QuestDefinition* definition = g_gameSettings ? g_gameSettings->findQuestDefinitionByType(questType) : nullptr;
    return definition ? createRandomQuest(definition->getEntry(), giver, -1, false, false) : nullptr;
}

// The monster is passed as the quest's target. Unlike createQuestOfType this makes one try with no
// random fallback, and whether an event ran is not reported.
Quest* Game::createUniqueMonsterSpottedQuest(Entity* monster)
{
    const QuestDefinition* definition =
        g_gameSettings ? g_gameSettings->findQuestDefinitionByType(QuestType::UniqueMonsterSpotted) : nullptr;
    bool eventRan = false;
    return definition ? createQuestFromDefinition(definition->getEntry(), monster, nullptr, 0, false, eventRan)
                      : nullptr;
}

// Starts a follow-up of a given type directly from its definition: no variant is drawn, solved
// quests are not skipped and there is one try. The quest is populated from its parent instead of
// through begin.
Quest* Game::startQuestOfType(int32_t questType, Quest* parent, Entity* entity)
{
    const QuestDefinition* definition = g_gameSettings ? g_gameSettings->findQuestDefinitionByType(questType) : nullptr;
    if (adventureMode || !definition)
        return nullptr;
    auto* quest = new Quest();
    // A follow-up keeps its parent's level, so a chain does not jump in difficulty when the
    // players' levels have changed meanwhile.
    const int32_t level = parent ? parent->level : pickQuestLevel(-1, false);
    const uint32_t seed = g_randomSystem ? g_randomSystem->nextState(0) : 0;
    if (!quest->initialize(clock, level, seed, definition->getEntry(), 0))
    {
        delete quest;
        return nullptr;
    }
    quest->rollFromSeed(false);
    quest->populate(false, parent, entity, nullptr, 0);
    quest->setupFromDefinition(false);
    // An event-only definition has done its work during set-up, so null here does not mean that
    // nothing happened.
    if (quest->aborted || definition->eventOnly)
    {
        discardQuest(quest);
        return nullptr;
    }
    addQuest(quest, nullptr, parent);
    return quest;
}

// Draws from the event choices, which can also yield an ordinary quest definition. That one is
// registered like other quests, whereas an event that has run returns null.
Quest* Game::createRandomEvent()
{
    if (adventureMode)
        return nullptr;
    const int32_t level = pickQuestLevel(-1, false);
    const DatabaseEntry* chosen = chooseQuestEntry(nullptr, level, true, true);
    Quest* quest = chosen ? setUpQuest(chosen, level, false, nullptr, nullptr, nullptr, 0) : nullptr;
    if (!quest)
        return nullptr;
    if (quest->definition->eventOnly || quest->aborted)
    {
        discardQuest(quest);
        return nullptr;
    }
    addQuest(quest, nullptr);
    return quest;
}

// ---------------------------------------------------------------------------------------------
// Registration and removal

Quest* Game::getQuest(int32_t id) const
{
    if (id < 0 || id >= static_cast<int32_t>(quests.size()))
        return nullptr;
    return quests[static_cast<size_t>(id)];
}

int32_t Game::findFreeQuestIndex() const
{
    return firstNullIndex(quests);
}

// Hands ownership of the quest to the list and introduces it to the world. The number has to be
// set first, because players, covenants and the follow-up steps below refer to the quest by it.
void Game::addQuest(Quest* quest, Entity* giver, const Quest* parent)
{
    if (!quest)
        return;
    // With slots A, empty, C the new quest gets id 1. With A, B and no gap the result is negative
    // and the quest is appended as id 2.
    int32_t id = findFreeQuestIndex();
    if (id < 0)
    {
        id = static_cast<int32_t>(quests.size());
        quests.push_back(quest);
    }
    else
        quests[static_cast<size_t>(id)] = quest;
    quest->questId = id;
    // A recruit quest gave the computer covenants their copies while it was being made, before it
    // had a number: copies that name no quest would never find its recruit.
    if (quest->questType == QuestType::Recruit && !quest->isLinkedCopy && quest->getPrimaryEntity())
        copyQuestToCovenants(quest);
    if (g_persistentWorld && quest->definition)
        g_persistentWorld->onQuestCreated(quest->definition->getEntry());
    quest->buildText(giver);
    if (quest->definition && quest->definition->autoGiveToPlayer)
        for (size_t i = 0; i < players.size(); ++i)
            if (Player* player = players[i])
                player->giveQuest(id);
    if (const Entity* primary = quest->getPrimaryEntity())
        if (Covenant* covenant = primary->getCovenant())
            covenant->onQuestAdded(quest);
    quest->announceStart(parent, false);
}

// Frees the quest but keeps its slot, because erasing it would shift the ids of all later quests.
// The slot is emptied before the delete, so getQuest cannot return a freed quest. Pointers and
// references held by callers are dead afterwards.
void Game::removeQuest(int32_t id)
{
    Quest* quest = getQuest(id);
    if (!quest)
        return;
    quest->releaseContent();
    quests[static_cast<size_t>(id)] = nullptr;
    delete quest;
}

// The guarded form of removeQuest: while a player still has the id in a slot, the master must
// stay. Returns true only if the quest was really removed.
bool Game::removeQuestIfUnheld(int32_t id)
{
    if (!getQuest(id) || isQuestHeld(id))
        return false;
    removeQuest(id);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Closing

void Game::finishSolvedQuest(Player* player, int32_t id)
{
    Quest* quest = getQuest(id);
    if (!quest)
        return;
    recordSolvedQuest(quest);
    const DatabaseEntry* entry = quest->getDefinitionEntry();
    const int32_t score = quest->level + (entry ? entry->getInt("BestQuestBonus") : 0);
    // The score is the quest's level plus its bonus, so level 12 with a bonus of 3 scores 15. On a
    // tie the later quest takes the title.
    if (score >= bestQuestScore)
    {
        bestQuestScore = score;
        // The title line comes with the quest texts; until then the definition names the quest.
        bestQuestTitle = entry ? entry->name() : std::string();
    }
    quest->solve(player);
    notifyPlayersQuestSolved(id, player);
    removeQuest(id);
}

// Marks the master as completed, then the copy of each player who has it. The quest is not closed
// here; that is left to turning it in.
void Game::completeQuest(int32_t id)
{
    Quest* quest = getQuest(id);
    if (!quest)
        return;
    quest->complete();
    for (size_t i = 0; i < players.size(); ++i)
    {
        Player* player = players[i];
        if (!player)
            continue;
        // Given before the slot is looked up, so that a player who receives the quest just now has
        // the new copy completed in the same pass.
        if (quest->definition && quest->definition->autoGiveToPlayerWhenCompleted)
            player->giveQuest(id);
        const int32_t slot = player->findQuestSlot(id);
        if (slot < 0)
            continue;
        player->questSlots[static_cast<size_t>(slot)]->complete();
        if (quest->definition && quest->definition->autoSolveQuestByPlayer)
            player->turnInQuest(id);
    }
}

// Closes the master and fails the copies in the players' slots, without removing anything. Callers
// must have set obsolete and failReason on the master beforehand, since both are read here.
void Game::closeQuestForPlayers(int32_t id)
{
    Quest* quest = getQuest(id);
    if (!quest)
        return;
    // Index 1 counts quests that became obsolete, index 0 the other closed ones.
    ++closedQuestCounts[quest->obsolete ? 1 : 0];
    quest->closed = true;
    for (Player* player : players)
    {
        const int32_t slot = player ? player->findQuestSlot(id) : -1;
        if (slot < 0)
            continue;
        QuestBase& copy = *player->questSlots[static_cast<size_t>(slot)];
        copy.fail(quest->obsolete, 0);
        // Set after fail so that the master's reason is the one that remains on the copy.
        copy.failReason = quest->failReason;
    }
}

// The id is saved up front, and the quest may be deleted by the last call. Callers must not use
// the reference after this returns.
void Game::failQuestForPlayers(Quest& quest, bool obsolete)
{
    const int32_t id = quest.questId;
    quest.fail(obsolete, 0);
    closeQuestForPlayers(id);
    removeQuestIfUnheld(id);
}

// For players the quest ends as closed whichever branch is taken. The Recruit reason is set after
// fail and before closeQuestForPlayers, which copies it to the players' slots.
void Game::solveQuestForCovenant(int32_t id, Covenant* covenant)
{
    Quest* quest = getQuest(id);
    if (!quest)
        return;
    quest->onSolvedByCovenant(covenant);
    if (quest->questType == QuestType::Recruit)
    {
        // The recruit went to the covenant: the players' quest fails without its on-fail quests.
        quest->fail(false, 1);
        quest->failReason = Quest::CovenantSolved;
    }
    else
        quest->solveByCovenant(nullptr, covenant);
    closeQuestForPlayers(id);
    removeQuestIfUnheld(id);
}

// The solver is told as well, since the only covenants left out are those that are eliminated or
// not computer-run.
void Game::notifyCovenantsOfQuestSolved(bool flag, Covenant* solver)
{
    for (size_t i = 0; i < covenants.size(); ++i)
        if (auto* covenant = dynamic_cast<ActorCovenant*>(covenants[i]); covenant && !covenant->eliminated)
            covenant->onQuestSolvedBy(flag, solver);
}

// Applies to NPCs whose archetype gives quests and whose type is Normal or None; for others
// nothing happens. Each quest not yet completed decides in onNpcGone whether the loss concerns it.
void Game::failQuestsOfNpc(Entity* npc, int32_t reason)
{
    const Actor* actor = asNpc(npc);
    const MonsterArchetype* archetype = actor ? actor->monsterType->getArchetype() : nullptr;
    if (!archetype || !archetype->givesQuests ||
        (archetype->npcType != NpcType::Normal && archetype->npcType != NpcType::None))
        return;
    for (size_t i = 0; i < quests.size(); ++i)
    {
        if (Quest* quest = quests[i]; quest && !quest->completed)
            quest->onNpcGone(npc, reason);
    }
}

// Fails open quests that have the entity as primary or secondary. NPCs are left out, as their loss
// is handled by failQuestsOfNpc.
void Game::failQuestsInvolving(Entity* entity, Quest* exceptQuest)
{
    if (!entity || asNpc(entity))
        return;
    // The busy mark makes the loop pass over this quest, so a quest that is itself causing the
    // entity's loss is not failed by it. Other quests marked busy are passed over too.
    if (exceptQuest)
        exceptQuest->busy = true;
    // Walked by index with the size read again each round, because failQuestForPlayers can empty
    // the slot just visited.
    for (size_t i = 0; i < quests.size(); ++i)
    {
        Quest* quest = quests[i];
        if (!quest || quest->busy || !quest->isOpen())
            continue;
        if (quest->getPrimaryEntity() != entity && quest->getSecondaryEntity() != entity)
            continue;
        // Cleared before failing, so that the players' copies do not take over a reason left from
        // earlier.
        quest->failReason = 0;
        failQuestForPlayers(*quest, false);
    }
    if (exceptQuest)
        exceptQuest->busy = false;
}

void Game::abandonQuest(int32_t id)
{
    if (Quest* quest = getQuest(id))
        quest->abandon();
}

void Game::skipQuest(int32_t id, Player* player)
{
    if (Quest* quest = getQuest(id))
        quest->skip(player);
}

// Players hold their own copies, so a change in the master's progress does not show until it is
// copied across. syncPlayerQuestState does the same for the targets.
void Game::syncPlayerQuestProgress(int32_t id)
{
    const Quest* quest = getQuest(id);
    if (!quest)
        return;
    for (Player* player : players)
    {
        const int32_t slot = player ? player->findQuestSlot(id) : -1;
        if (slot < 0)
            continue;
        player->questSlots[static_cast<size_t>(slot)]->syncProgressFrom(*quest);
    }
}

void Game::syncPlayerQuestState(int32_t id)
{
    const Quest* quest = getQuest(id);
    if (!quest)
        return;
    for (Player* player : players)
    {
        const int32_t slot = player ? player->findQuestSlot(id) : -1;
        if (slot < 0)
            continue;
        player->questSlots[static_cast<size_t>(slot)]->syncTargetsFrom(*quest);
    }
}

// Reaches each player, holder or not, and the solver too. finishSolvedQuest calls it while the id
// still finds the quest.
void Game::notifyPlayersQuestSolved(int32_t id, Player* solver)
{
    for (size_t i = 0; i < players.size(); ++i)
        if (Player* player = players[i])
            player->onQuestSolved(id, solver);
}

void Game::copyQuestToCovenants(const Quest* quest)
{
    for (Covenant* covenant : covenants)
        if (auto* computer = dynamic_cast<ActorCovenant*>(covenant))
        {
            // A holder's copy: completing it does nothing in the world.
            computer->adventureQuest.isLinkedCopy = true;
            computer->adventureQuest.copyFrom(quest);
        }
}

void Game::onQuestRecruitJoined(int32_t id, Actor* recruit)
{
    // The covenant's solve of a Recruit quest: its own news, the quest lets go of the recruit (so
    // the quest's end no longer takes away a volunteer who signed on) and closes for the players.
    if (getQuest(id) && recruit && recruit->getCovenant())
        solveQuestForCovenant(id, recruit->getCovenant());
}

void Game::clearCovenantQuests()
{
    for (Covenant* covenant : covenants)
        if (auto* computer = dynamic_cast<ActorCovenant*>(covenant))
            computer->adventureQuest.clear();
}

// ---------------------------------------------------------------------------------------------
// Queries

bool Game::isQuestTypeActive(int32_t questType) const
{
    return std::any_of(quests.begin(), quests.end(), [questType](const Quest* quest) {
        return quest && quest->questType == questType && !quest->failed && !quest->completed;
    });
}

Quest* Game::findQuestOfType(int32_t questType) const
{
    for (Quest* quest : quests)
        if (quest && quest->questType == questType)
            return quest;
    return nullptr;
}

// If several quests match, the one with the lowest id is returned.
Quest* Game::findQuestForNpc(const Entity* entity, int32_t questType, int32_t role) const
{
    if (!entity)
        return nullptr;
    for (Quest* quest : quests)
        if (quest && quest->questType == questType && quest->concernsNpc(role, entity))
            return quest;
    return nullptr;
}

// Finds a quest that was made in advance and kept hidden. An entry that inherits from the one
// asked for matches as well, so the quest need not have been made from exactly that entry.
Quest* Game::findHeldQuestForEntry(const DatabaseEntry* entry) const
{
    if (!entry)
        return nullptr;
    for (Quest* quest : quests)
    {
        if (!quest || !quest->isHidden || !quest->isOpen())
            continue;
        const DatabaseEntry* own = quest->getDefinitionEntry();
        if (own && (own == entry || own->inheritsFrom(entry)))
            return quest;
    }
    return nullptr;
}

// Held here means that a player has the id in a slot. It has nothing to do with the hidden state
// that the held parameter sets on creation.
bool Game::isQuestHeld(int32_t id) const
{
    if (!getQuest(id))
        return false;
    return std::any_of(players.begin(), players.end(),
                       [id](const Player* player) { return player && player->findQuestSlot(id) >= 0; });
}

// Reads the players' own copies and not the master, and a copy that was completed but has since
// failed does not count.
bool Game::isQuestCompletedByAnyPlayer(int32_t id) const
{
    if (!getQuest(id))
        return false;
    for (const Player* player : players)
    {
        const int32_t slot = player ? player->findQuestSlot(id) : -1;
        if (slot >= 0 && player->questSlots[static_cast<size_t>(slot)]->completed &&
            !player->questSlots[static_cast<size_t>(slot)]->failed)
            return true;
    }
    return false;
}

bool Game::isLevelInQuest(int32_t level) const
{
    return std::any_of(quests.begin(), quests.end(),
                       [level](const Quest* quest) { return quest && quest->involvesLevel(level); });
}

// True if a living player stands on the level and holds a quest that involves it. Dead players are
// passed over by the health test.
bool Game::isQuestLevelOccupied(int32_t level) const
{
    for (const Player* player : players)
    {
        if (!player || player->position.zone != level || player->getMaxHealth() <= 0 || player->getHealth() <= 0)
            continue;
        for (const std::unique_ptr<Quest>& held : player->questSlots)
        {
            // The slot's copy just supplies the id, and the master is asked about the level. The
            // slot pointer is used unchecked, so slots must hold a Quest even when no quest is in
            // them.
            const Quest* master = held->isValid() ? getQuest(held->questId) : nullptr;
            if (master && master->involvesLevel(level))
                return true;
        }
    }
    return false;
}

bool Game::isUniqueMonsterInQuest(const MonsterType* monsterType) const
{
    // A missing type counts as taken, so a caller looking for a free monster will not pick it.
    if (!monsterType)
        return true;
    const int32_t rarity = monsterType->getRarity();
    // Other rarities are never reserved by a quest. For collectFreeUniqueMonsters this means that
    // types of Boss rarity all pass.
    if (rarity != MonsterRarity::Unique && rarity != MonsterRarity::Legend)
        return false;
    return std::any_of(quests.begin(), quests.end(), [monsterType](const Quest* quest) {
        return quest && quest->isValid() && quest->usesMonsterType(monsterType);
    });
}

void Game::collectFreeUniqueMonsters(int32_t rarity, int32_t minLevel, int32_t maxLevel,
                                     std::vector<MonsterType*>& out) const
{
    out.clear();
    int32_t filter = 0;
    if (rarity == MonsterRarity::Unique)
        filter = UniqueFilter;
    else if (rarity == MonsterRarity::Legend)
        filter = LegendFilter;
    else if (rarity == MonsterRarity::Boss)
        filter = BossFilter;
    // A rarity without a filter leaves the result empty instead of collecting monsters of all
    // kinds.
    if (filter == 0 || !g_gameSettings)
        return;
    std::vector<MonsterType*> candidates;
    g_gameSettings->collectMonsterTypes(filter, candidates, minLevel, maxLevel);
    for (MonsterType* type : candidates)
        if (!isUniqueMonsterInQuest(type))
            out.push_back(type);
}

void Game::collectQuestsOfCovenant(const Covenant* covenant, std::vector<Quest*>& out) const
{
    out.clear();
    if (!covenant)
        return;
    for (Quest* quest : quests)
    {
        const Entity* primary = quest && quest->isOpen() ? quest->getPrimaryEntity() : nullptr;
        if (primary && primary->getCovenant() == covenant)
            out.push_back(quest);
    }
}

// Counts quests whose definition has the activeQuest mark. Their state is not looked at, so a
// completed or failed quest counts until it leaves the list.
int32_t Game::countActiveQuests() const
{
    return static_cast<int32_t>(std::count_if(quests.begin(), quests.end(), [](const Quest* quest) {
        return quest && quest->definition && quest->definition->activeQuest;
    }));
}

// The multipliers of all matching quests are combined: 2.0 and 1.5 give 3.0. With no match the
// result is 1.0, which changes nothing.
float Game::getQuestMonsterRarityMult(int32_t level, const MonsterType* monsterType) const
{
    float product = 1.0f;
    for (const Quest* quest : quests)
        if (quest && quest->definition && quest->firstTargetLevel == level && quest->monsterType == monsterType)
            product *= quest->definition->monsterRarityMultiplier;
    return product;
}

// A quest gives up its chest only when it is completed without having failed. Open quests and
// failed ones still claim it while they are in the list. A null chest counts as free.
bool Game::isChestFreeOfQuests(const Entity* chest) const
{
    if (!chest)
        return true;
    return std::none_of(quests.begin(), quests.end(), [chest](const Quest* quest) {
        return quest && (quest->failed || !quest->completed) && quest->getQuestObject() == chest;
    });
}

bool Game::isDuplicateQuestPresent(const Quest* quest) const
{
    if (!quest || !quest->definition)
        return false;
    // The names are resolved once, before the list is walked. Names without an entry are dropped.
    std::vector<const DatabaseEntry*> entries;
    for (const std::string& name : quest->definition->duplicateQuest)
        if (const DatabaseEntry* entry = findQuestEntry(name))
            entries.push_back(entry);
    return std::any_of(quests.begin(), quests.end(), [quest, &entries](const Quest* other) {
        return other && other->conflictsWith(quest, entries);
    });
}

bool Game::isTownDefenseRewardPresent(const Quest* quest) const
{
    // The conditional makes a temporary string, and binding it to this const reference keeps it
    // alive until the function ends.
    const std::string& rewardName = quest && quest->definition ? quest->definition->townDefenseReward : std::string();
    if (rewardName.empty())
        return false;
    for (const Quest* other : quests)
    {
        const DatabaseEntry* entry = other ? other->getDefinitionEntry() : nullptr;
        if (entry && compareNoCase(entry->name(), rewardName) == 0)
            return true;
    }
    // No quest has the reward, but it may be in the world already, so an entity made from that
    // entry counts as well.
    const DatabaseEntry* reward = g_database ? g_database->findEntry(rewardName) : nullptr;
    return reward && findEntityByDefinition(reward, 0);
}

// Mind the sense of the result: true means that no quest objects and the way is open, false that a
// quest blocks it. The first quest to refuse ends the search, so the reason comes from it.
bool Game::checkGateBlockedByQuests(const WorldPosition& from, const WorldPosition& to, std::string& reason) const
{
    for (const Quest* quest : quests)
        if (quest && !quest->allowsPassage(from, to, reason))
            return false;
    return true;
}

// Groups the list as 0 for held, 1 for held and optional, 2 for not held, 3 for not held and
// optional. The stable sort keeps the previous order within a group.
void Game::sortQuestsForPlayer(std::vector<Quest*>& list, const Player* player) const
{
    auto group = [player](const Quest* quest) {
        const bool held = player && quest && player->findQuestSlot(quest->questId) >= 0;
        const bool optional = quest && quest->definition && quest->definition->optional;
        return (held ? 0 : 2) + (optional ? 1 : 0);
    };
    std::stable_sort(list.begin(), list.end(),
                     [&group](const Quest* a, const Quest* b) { return group(a) < group(b); });
}

// Removes at most one outgrown quest per call, and only if the timer has expired, enough active
// quests are listed and a player has a level.
void Game::deleteOldQuests()
{
    int32_t lowestPlayerLevel = INT_MAX;
    for (const Player* player : players)
        if (player && playerLevel(player) > 0)
            lowestPlayerLevel = std::min(lowestPlayerLevel, playerLevel(player));
    if (lowestPlayerLevel == INT_MAX || !timers[GameTimer::DeleteOldQuests].isExpired() ||
        countActiveQuests() < tunables.deleteOldQuestsThreshold)
        return;
    const Quest* oldest = nullptr;
    for (const Quest* quest : quests)
    {
        // With the lowest player at level 20 and deleteOldQuestsLevelDiff at 5, quests of level 15
        // and below qualify. Quests held by a player stay, since their slots refer to the id.
        if (!quest || !quest->definition || !quest->definition->canRemoveFromAge ||
            quest->level > lowestPlayerLevel - tunables.deleteOldQuestsLevelDiff || isQuestHeld(quest->questId) ||
            quest->isKeptFromAging())
            continue;
        // Age is judged by level and not by time: the lowest level goes first, and on a tie the
        // lower id.
        if (!oldest || quest->level < oldest->level)
            oldest = quest;
    }
    if (oldest)
        removeQuest(oldest->questId);
}

// False means that the item was not used: it is missing, the user is no player, or the player's
// quest slots are full. Once past those checks the result is true even if no quest came of it, and
// the player gets a message instead.
bool Game::startQuestFromItem(const ItemBase* item, Entity* user)
{
    const DatabaseEntry* itemEntry = item ? item->getEntry() : nullptr;
    Player* player = dynamic_cast<Player*>(user);
    if (!itemEntry || !player)
        return false;
    // Tested before a quest is made or revealed, because one that the player could not take would
    // be left lying in the list.
    if (!player->hasFreeQuestSlot())
    {
        sendMessageTo("$$FullQuestSlots$$", MessageType::Refusal, player, 0);
        return false;
    }
    const std::string questName = itemEntry->getString("QuestName");
    const DatabaseEntry* questEntry = questName.empty() ? nullptr : findQuestEntry(questName);
    Quest* quest = nullptr;
    // For such items no new quest is made: the hidden one is looked up and revealed. If it is no
    // longer there, the player gets the failure message.
    if (itemEntry->getBool("StartQuestOnDrop"))
    {
        quest = findHeldQuestForEntry(questEntry);
        if (quest)
            quest->isHidden = false;
    }
    else if (questEntry)
        quest = createRandomQuest(questEntry, nullptr, item->stackCount, false, false);
    if (quest)
        player->giveQuest(quest->questId);
    else
        sendMessageTo("$$ItemQuestStartBad$$", MessageType::Personal, player, 0);
    return true;
}

// ---------------------------------------------------------------------------------------------
// World events passed on to the quests. By index: a quest may remove itself or others.

namespace
{
template <class Call>
void forEachQuest(const std::vector<Quest*>& quests, Call call)
{
    // The reference is to the Game's own list and the size is read each round, so quests added
    // during a call are visited too and emptied slots are passed over.
    for (size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i])
            call(*quest);
}
}

void Game::notifyQuestsOfMeeting(Entity* actor, Entity* other)
{
    forEachQuest(quests, [&](Quest& quest) { quest.onMeeting(actor, other); });
}

void Game::notifyQuestsOfTrapDisarmed(Entity* trap)
{
    forEachQuest(quests, [&](Quest& quest) { quest.onTrapRemoved(trap); });
}

void Game::onChestOpened(Entity* opener, Entity* chest)
{
    // A level's bonus chest is no quest's: opening it only keeps the level from getting another.
    if (const auto* bonus = dynamic_cast<const Chest*>(chest); bonus && bonus->bonusChest)
    {
        const int32_t level = bonus->position.zone;
        // A level outside the table is ignored, but the chest is still treated as a bonus chest
        // and does not reach onTriggerUsed.
        if (level >= 0 && static_cast<size_t>(level) < bonusChestTaken.size())
            bonusChestTaken[static_cast<size_t>(level)] = true;
        return;
    }
    onTriggerUsed(opener, chest);
}

void Game::notifyQuestsOfFood(ItemBase* item, Entity* npc, bool given)
{
    forEachQuest(quests, [&](Quest& quest) { quest.onFoodGiven(item, npc, given); });
}

void Game::notifyQuestsOfInfestationHit(Entity* object, bool hit)
{
    forEachQuest(quests, [&](Quest& quest) { quest.onInfestationHit(object, hit); });
}

void Game::notifyQuestsOfRaisedMonster(Entity* oldMonster, Entity* newMonster)
{
    forEachQuest(quests, [&](Quest& quest) { quest.onMonsterRaised(oldMonster, newMonster); });
}

// ---------------------------------------------------------------------------------------------
// Extra random choices

namespace
{
// Entries and weights are parallel lists, and total must remain the sum of the weights because the
// random pick is given all three. A weight of 0 or less or an unknown name adds nothing. Adding
// the same entry twice keeps two separate chances.
void addChance(const std::string& name, float weight, std::vector<DatabaseEntry*>& entries, std::vector<float>& weights,
               float& total)
{
    DatabaseEntry* entry = weight > 0.0f ? findQuestEntry(name) : nullptr;
    if (!entry)
        return;
    entries.push_back(entry);
    weights.push_back(weight);
    total += weight;
}

// Takes back one earlier addChance, which must be named with exactly the same weight. After adding
// an entry with 2 and with 3 the total is 5; removing it with 3 leaves 2, while removing it with 4
// changes nothing.
void removeChance(const std::string& name, float weight, std::vector<DatabaseEntry*>& entries,
                  std::vector<float>& weights, float& total)
{
    const DatabaseEntry* entry = weight > 0.0f ? findQuestEntry(name) : nullptr;
    if (!entry)
        return;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        if (entries[i] != entry || weights[i] != weight)
            continue;
        // Both lists are erased at the same position, otherwise the later weights would belong to
        // the wrong entries.
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
        total -= weight;
        return;
    }
}
}

void Game::addRandomQuestChance(const std::string& entryName, float weight)
{
    addChance(entryName, weight, extraQuestEntries, extraQuestWeights, extraQuestTotal);
}

void Game::removeRandomQuestChance(const std::string& entryName, float weight)
{
    removeChance(entryName, weight, extraQuestEntries, extraQuestWeights, extraQuestTotal);
}

void Game::addRandomEventChance(const std::string& entryName, float weight)
{
    addChance(entryName, weight, extraEventEntries, extraEventWeights, extraEventTotal);
}

void Game::removeRandomEventChance(const std::string& entryName, float weight)
{
    removeChance(entryName, weight, extraEventEntries, extraEventWeights, extraEventTotal);
}

// Returns ids in rising order and not pointers, so a caller that keeps them can look them up again
// with getQuest and notice that a quest is gone.
void Game::collectQuestsTargeting(int32_t npcType, const Entity* npc, const Entity* asker,
                                  std::vector<int32_t>& out) const
{
    out.clear();
    for (int32_t id = 0; id < getQuestListSize(); ++id)
        if (const Quest* quest = getQuest(id); quest && quest->isQuestTarget(npcType, npc, asker))
            out.push_back(id);
}
