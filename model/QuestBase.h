// QuestBase is the state of one quest that the server's Quest and the client's mirror share: its
// kind (a QuestDefinition and its QuestType), the level and seed everything random about it comes
// from, its counts and its completion state. The server keeps master quests in the Game's list
// under their id; a player's quest slot holds a linked copy made with copyFrom.
//
// So far it carries what the Game's quest registry reads and writes; the seed rolls, texts, target
// levels and rewards arrive with the quest base's own rules and keep these fields. Owned by its
// holder (the Game's quest list, a player's slot, a covenant's record); main thread only.
//
// Defined in the header: the shared model's library holds no quest code yet.
#pragma once

#include "core/DatabaseEntry.h"
#include "core/TimeSpan.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"

#include <cstdint>
#include <vector>

class EntityBase;
class MonsterType;

// One record of a quest's target list: how many are done and how many are needed.
struct QuestTarget
{
    int32_t killed = 0;
    int32_t required = 0;
    const MonsterType* monsterType = nullptr; // owned by the settings
    int32_t rarity = 0;
};

class QuestBase
{
public:
    QuestBase() = default;
    QuestBase(const QuestBase&) = default;
    QuestBase& operator=(const QuestBase&) = default;
    virtual ~QuestBase() = default;

    // ---- The virtual operations, in slot order.
    // Subclasses clear their own fields; called last by clear.
    virtual void reset() {}
    // Once after the initialisation and the seed roll, before the set-up.
    virtual void start(bool /*restoring*/, const QuestBase* /*parent*/, EntityBase* /*subject*/, int32_t /*a*/,
                       int32_t /*b*/)
    {
    }
    // Rolls counts, rewards and the deadline from the definition.
    virtual void setupFromDefinition(bool /*restoring*/) {}
    virtual bool isAvailable() const { return true; }
    // Every count reached, and completed.
    virtual void complete()
    {
        for (QuestTarget& target : targets)
            target.killed = target.required;
        if (targets.empty())
            progress = requiredCount;
        completed = true;
    }
    // Failed; obsolete is the failure flag the closing counts and the copies take over.
    virtual void fail(bool isObsolete, int32_t /*extra*/)
    {
        failed = true;
        obsolete = isObsolete;
    }
    // Whether the quest can be handed in at an NPC of that type.
    virtual bool isQuestTarget(int32_t npcType, const EntityBase* /*npc*/, const EntityBase* /*asker*/) const
    {
        return npcType != 0 && definition && npcType == definition->returnNpcType;
    }

    // ---- Life cycle.
    // Every field back to an empty quest; the id, type, start time and cost stay.
    void clear()
    {
        definition = nullptr;
        targets.clear();
        level = -1;
        seed = 0;
        aborted = false;
        progress = 0;
        requiredCount = 0;
        monsterType = nullptr;
        firstTargetLevel = -1;
        secondTargetLevel = -1;
        failed = false;
        failReason = 0;
        obsolete = false;
        completed = false;
        covenantIndex = -1;
        secondCovenantIndex = -1;
        reset();
    }
    // Sets the quest up for a definition entry at a level with a seed. False, with nothing
    // changed, when it holds this set-up already; false after clearing for level -1 or an entry
    // without a definition. A positive "ForceLevel" replaces the level.
    bool initialize(const TimeSpan& time, int32_t newLevel, uint32_t newSeed, const DatabaseEntry* entry,
                    int32_t newProgress)
    {
        if (newLevel == level && newSeed == seed && entry == getDefinitionEntry())
            return false;
        clear();
        if (newLevel == -1)
            return false;
        level = newLevel;
        seed = newSeed;
        startTime = time;
        progress = newProgress;
        definition = g_gameSettings ? g_gameSettings->findQuestDefinitionByEntry(entry) : nullptr;
        if (!definition)
            return false;
        questType = definition->questType;
        if (definition->forceLevel > 0)
            level = definition->forceLevel;
        return true;
    }
    // The values drawn from the seed; none are kept yet.
    void rollFromSeed(bool /*keepCount*/) {}
    // Becomes a linked copy of a master quest: same kind, level, seed, id and counts, completed
    // when the master is. Nothing for null.
    void copyFrom(const QuestBase* source)
    {
        if (!source)
            return;
        initialize(source->startTime, source->level, source->seed, source->getDefinitionEntry(), 0);
        rollFromSeed(false);
        start(false, source, nullptr, 0, 0);
        questId = source->questId;
        monsterType = source->monsterType;
        progress = source->progress;
        covenantIndex = source->covenantIndex;
        secondCovenantIndex = source->secondCovenantIndex;
        targets = source->targets;
        setupFromDefinition(false);
        if (!source->failed && source->completed)
            complete();
    }

    // ---- Questions.
    bool isValid() const { return level != -1 && definition; }
    const DatabaseEntry* getDefinitionEntry() const { return definition ? definition->getEntry() : nullptr; }
    // False when failed; with recount the counts decide, else the stored flag.
    bool isComplete(bool recount) const
    {
        if (failed)
            return false;
        if (!recount)
            return completed;
        if (targets.empty())
            return progress >= requiredCount;
        for (const QuestTarget& target : targets)
            if (target.killed < target.required)
                return false;
        return true;
    }
    // Whether the level is one the quest sends its holder to.
    bool involvesLevel(int32_t levelIndex) const
    {
        return levelIndex >= 0 && (levelIndex == firstTargetLevel || levelIndex == secondTargetLevel);
    }

    const QuestDefinition* definition = nullptr; // owned by the settings
    std::vector<QuestTarget> targets;
    int32_t level = -1;                 // -1 marks an empty quest
    uint32_t seed = 0;                  // every random draw of the quest starts from it
    int32_t questType = 0;              // QuestType, from the definition
    int32_t questId = -1;               // place in the server's quest list
    bool aborted = false;               // the set-up found the quest impossible
    int32_t progress = 0;               // count reached (quests without targets)
    int32_t requiredCount = 0;          // count to reach
    const MonsterType* monsterType = nullptr; // owned by the settings
    int32_t firstTargetLevel = -1;      // where the quest sends its holder; -1 none
    int32_t secondTargetLevel = -1;
    bool failed = false;
    int32_t failReason = 0;             // the closing reason the copies take over
    bool obsolete = false;              // the failure flag of the last fail
    bool completed = false;
    TimeSpan startTime;                 // game time at creation
    int32_t covenantIndex = -1;         // of the quest giver
    int32_t secondCovenantIndex = -1;
};
