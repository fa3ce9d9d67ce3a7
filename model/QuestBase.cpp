// The quest's life cycle (clearing, initialisation from a definition, the seed roll, copies and
// the creation paths) and its completion state.
#include "model/QuestBase.h"

#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/SettingsEnumerations.h"
#include "model/ItemBase.h"

#include <algorithm>

namespace
{
// The stream every seeded draw of a quest comes from.
constexpr int32_t QuestStream = 3;

// A uniform integer in [lo, hi] from one draw of the quest stream; lo - 1 for an empty range.
int32_t uniformInt(int32_t lo, int32_t hi)
{
    return g_randomSystem ? g_randomSystem->randomIntRange(lo, hi, QuestStream) : lo;
}
}

QuestBase::QuestBase()
{
    clear();
}

QuestBase::~QuestBase() = default;

// ---- virtual operations ----

void QuestBase::complete()
{
    // Fills the counters as well as the flag, so that a later recount agrees. With targets the
    // kills are raised and progress stays as it is; without any, progress is set to requiredCount.
    for (QuestTarget& target : targets)
        target.killed = target.required;
    if (targets.empty())
        progress = requiredCount;
    completed = true;
}

void QuestBase::fail(bool isObsolete, int32_t /*extra*/)
{
    // completed is left alone: isComplete tests failed first, so a quest finished earlier stops
    // counting as complete.
    failed = true;
    obsolete = isObsolete;
}

bool QuestBase::isQuestTarget(int32_t npcType, const EntityBase* /*npc*/, const EntityBase* /*asker*/) const
{
    // Type 0 is ruled out first, or a definition with returnNpcType 0 would match every NPC of
    // type 0.
    return npcType != 0 && definition && npcType == definition->returnNpcType;
}

// ---- life cycle ----

void QuestBase::clear()
{
    // A null definition and level -1 are what isValid takes for no quest. The pointers are
    // dropped, not deleted. questId, questType, startTime and nameSeeds are not among the fields
    // set here.
    definition = nullptr;
    targets.clear();
    level = -1;
    seed = 0;
    townNpcIndex = 0;
    textIndex = -1;
    aborted = false;
    progress = 0;
    requiredCount = 0;
    live = true;
    monsterType = nullptr;
    questItem = nullptr;
    sellItem = nullptr;
    xpReward = 0;
    moneyReward = 0;
    levelPick = 0.0f;
    firstTargetLevel = -1;
    secondTargetLevel = -1;
    originLevel = -1;
    generatedNames[0].clear();
    generatedNames[1].clear();
    nameIsMale[0] = false;
    nameIsMale[1] = false;
    recruitLevel = 0;
    failed = false;
    failReason = 0;
    obsolete = false;
    completed = false;
    pendingWorldSetup = false;
    waveFlag = false;
    covenantIndex = -1;
    secondCovenantIndex = -1;
    parentDefinition = nullptr;
    parentSubjectEntry = nullptr;
    parentSubjectNameSeed = 0;
    parentSubjectCovenant = nullptr;
    parentSubjectName.clear();
    seen = false;
    reset();
}

bool QuestBase::initialize(const TimeSpan& time, int32_t newLevel, uint32_t newSeed, const DatabaseEntry* entry,
                           int32_t newProgress)
{
    // The same level, seed and entry again leave the quest and its progress untouched, unless
    // world setup is pending. False therefore does not mean an invalid quest: it comes for an
    // unchanged one, for level -1, which only clears, and for an entry without a definition.
    if (!pendingWorldSetup && newLevel == level && newSeed == seed && entry == getDefinitionEntry())
        return false;
    clear();
    if (newLevel == -1)
        return false;
    level = newLevel;
    seed = newSeed;
    startTime = time;
    progress = newProgress;
    definition = g_gameSettings && entry ? g_gameSettings->findQuestDefinitionByEntry(entry) : nullptr;
    if (!definition)
        return false;
    questType = definition->questType;
    // A forced level replaces the one asked for: forceLevel 20 with newLevel 12 gives level 20. It
    // has to be settled before rollFromSeed, which places recruit levels around it.
    if (definition->forceLevel > 0)
        level = definition->forceLevel;
    return true;
}

// Replays the seeded choices from the quest's own seed, so equal inputs give equal choices. The
// stream state is set first and each choice takes its draw from there in turn; adding, dropping or
// reordering a draw changes the ones after it.
void QuestBase::rollFromSeed(bool keepCount)
{
    if (!g_randomSystem)
        return;
    g_randomSystem->setState(QuestStream, seed);
    levelPick = g_randomSystem->nextFloat(QuestStream);
    firstTargetLevel = -1;
    secondTargetLevel = -1;
    // keepCount only prevents this reset to 1. Traps and Siege draw a new count below either way,
    // which keeps the text draw at the same place in the stream.
    if (!keepCount)
        requiredCount = 1;
    if (!definition)
        return;

    if (questType == QuestType::Recruit)
    {
        // Both ends are held to 1..100: level 98 with changes of 1 and 5 gives 99 and 103, cut to
        // 100, so the recruit gets level 99 or 100.
        const int32_t lo = std::clamp(level + definition->minLevelChange, 1, 100);
        const int32_t hi = std::clamp(level + definition->maxLevelChange, 1, 100);
        recruitLevel = uniformInt(lo, hi);
    }
    if (isTownNpcType())
        townNpcIndex = uniformInt(0, getTownNpcCount() - 1); // -1 for a town without NPCs
    else if (questType == QuestType::PoisonedSupply || questType == QuestType::Revenge)
        townNpcIndex = g_randomSystem->randomInt(static_cast<int32_t>(definition->textList.size()), QuestStream);
    if (questType == QuestType::Traps || questType == QuestType::Siege)
        requiredCount = uniformInt(definition->minCount, definition->maxCount);
    if (!definition->textList.empty())
        textIndex = uniformInt(0, static_cast<int32_t>(definition->textList.size()) - 1);
}

void QuestBase::copyFrom(const QuestBase* source)
{
    if (!source)
        return;
    // Builds the quest by the same steps as the create methods, then lays the source's state over
    // it. Progress starts at 0 here because the real value is copied further down.
    initialize(source->startTime, source->level, source->seed, source->getDefinitionEntry(), 0);
    rollFromSeed(false);
    start(false, source, nullptr, 0, 0);
    questId = source->questId;
    // isTargetListType goes by this quest's questType, which initialize took from the definition.
    // For those types the monster type is taken from the first target.
    monsterType = isTargetListType() && !source->targets.empty() ? source->targets.front().monsterType
                                                                 : source->monsterType;
    questItem = source->questItem;
    sellItem = source->sellItem;
    for (int32_t slot = 0; slot < 2; ++slot)
    {
        setNameSeed(slot, source->nameSeeds[static_cast<size_t>(slot)]);
        nameIsMale[static_cast<size_t>(slot)] = source->nameIsMale[static_cast<size_t>(slot)];
    }
    progress = source->progress;
    setOriginLevel(source->originLevel);
    covenantIndex = source->covenantIndex;
    secondCovenantIndex = source->secondCovenantIndex;
    parentDefinition = source->parentDefinition;
    parentSubjectEntry = source->parentSubjectEntry;
    parentSubjectNameSeed = source->parentSubjectNameSeed;
    parentSubjectCovenant = source->parentSubjectCovenant;
    // Replaces the whole list, kills included, and must come before complete(), which raises the
    // kills of the targets it finds.
    targets = source->targets;
    setupFromDefinition(false);
    if (!source->failed && source->completed)
        complete();
}

void QuestBase::createWithParent(int32_t newLevel, uint32_t newSeed, const TimeSpan& time,
                                 const DatabaseEntry* entry, const QuestBase* parent)
{
    // The roll reads the level, type and definition that initialize sets, so this order matters.
    // The result of initialize is not looked at; a caller learns from isValid whether a definition
    // was found.
    initialize(time, newLevel, newSeed, entry, 0);
    rollFromSeed(false);
    start(false, parent, nullptr, 0, 0);
    setupFromDefinition(false);
}

void QuestBase::createForSubject(int32_t newLevel, uint32_t newSeed, const TimeSpan& time,
                                 const DatabaseEntry* entry, EntityBase* subject, int32_t a, int32_t b)
{
    initialize(time, newLevel, newSeed, entry, 0);
    rollFromSeed(false);
    start(false, nullptr, subject, a, b);
    setupFromDefinition(false);
}

// ---- state and progress ----

bool QuestBase::isValid() const
{
    // Both tests are needed: initialize keeps the level even when it finds no definition.
    return level != -1 && definition;
}

const DatabaseEntry* QuestBase::getDefinitionEntry() const
{
    return definition ? definition->getEntry() : nullptr;
}

bool QuestBase::isComplete(bool recount) const
{
    if (failed)
        return false;
    // Without a recount the stored flag answers; with one, the counters do and the flag is
    // ignored. Targets outrank progress, and without targets 0 of 0 counts as complete.
    if (!recount)
        return completed;
    if (targets.empty())
        return progress >= requiredCount;
    for (const QuestTarget& target : targets)
        if (target.killed < target.required)
            return false;
    return true;
}

void QuestBase::addProgress(int32_t n)
{
    // A reached goal takes no more, but one step can overshoot it: 4 of 5 plus 3 gives 7. With
    // targets, completion still depends on the kills alone.
    if (progress >= requiredCount)
        return;
    progress += n;
    if (isComplete(true))
        completed = true;
}

bool QuestBase::recheckComplete()
{
    if (!isComplete(true))
        return false;
    completed = true;
    return true;
}

void QuestBase::mergeProgress(const QuestBase* other)
{
    if (!other)
        return;
    // The higher count of each pair wins: kills of 3 and 0 merged with 1 and 2 give 3 and 2.
    // Targets are paired by position, so lists of different lengths merge progress only. The
    // completed flag is not updated here; recheckComplete does that.
    progress = std::max(progress, other->progress);
    if (targets.empty() || targets.size() != other->targets.size())
        return;
    for (size_t i = 0; i < targets.size(); ++i)
        targets[i].killed = std::max(targets[i].killed, other->targets[i].killed);
}

const MonsterType* QuestBase::getMonsterType(int32_t index) const
{
    if (isTargetListType() && index >= 0 && index < static_cast<int32_t>(targets.size()))
        return targets[static_cast<size_t>(index)].monsterType;
    return monsterType;
}

void QuestBase::setNameSeed(int32_t slot, uint32_t newSeed)
{
    if (slot < 0 || slot > 2 || nameSeeds[static_cast<size_t>(slot)] == newSeed)
        return;
    // A name made from the old seed no longer fits, so it is emptied along with the change.
    nameSeeds[static_cast<size_t>(slot)] = newSeed;
    generatedNames[static_cast<size_t>(slot)].clear();
}

void QuestBase::setOriginLevel(int32_t index)
{
    if (index == originLevel)
        return;
    originLevel = index;
    // Target levels chosen for the old origin are dropped only where the definition limits the
    // distance. The definition must be set by then, so copyFrom calls this after initialize.
    if (definition && definition->maxLevelsAway > 0)
    {
        firstTargetLevel = -1;
        secondTargetLevel = -1;
    }
}

bool QuestBase::isNeededItem(const ItemBase* item) const
{
    return item && definition && !failed && !completed && questType == QuestType::NeededItem &&
           item->egoLevel >= level && item->getEntry() == definition->defaultItem;
}

bool QuestBase::needsItem(const DatabaseEntry* itemEntry) const
{
    if (failed || !definition)
        return false;
    // A full count turns further items away unless the definition allows extras.
    if (progress >= requiredCount && !definition->canPickupExtra)
        return false;
    switch (questType)
    {
    case QuestType::MonsterQuestItem:
    case QuestType::DeadlyPoison:
    case QuestType::Petrify:
    case QuestType::Plague:
    case QuestType::Illness:
        // The definition's item takes precedence; the monster's own entry counts only when there
        // is none.
        if (definition->defaultItem)
            return itemEntry == definition->defaultItem;
        return monsterType && itemEntry == monsterType->getEntry();
    case QuestType::LevelQuestItem:
    case QuestType::PoisonedSupply:
        return itemEntry == questItem;
    default:
        return false;
    }
}

bool QuestBase::isGatherOverdue(const TimeSpan& now, float seconds) const
{
    // Only Debt quests and definitions with a gather success chance can be overdue; the time runs
    // from startTime.
    if (!definition || !(definition->npcGatherSuccessChance > 0.0f || questType == QuestType::Debt))
        return false;
    return TimeSpan::isLess(startTime.addSeconds(seconds), now);
}

bool QuestBase::preventsWin(int32_t winKind) const
{
    if (!definition)
        return false;
    // Win kinds 38 to 42 each pick one flag of the definition; other kinds are not prevented.
    switch (winKind)
    {
    case 38:
        return definition->preventsWinDiplomatic;
    case 39:
        return definition->preventsWinMilitary;
    case 40:
        return definition->preventsWinEconomic;
    case 41:
        return definition->preventsWinFear;
    case 42:
        return definition->preventsWinLegend;
    default:
        return false;
    }
}

bool QuestBase::isTargetListType() const
{
    // For these types getMonsterType looks into targets by index; the others use the single
    // monsterType.
    return questType == QuestType::KillMonsterGroup || questType == QuestType::War ||
           questType == QuestType::MonsterQuest || questType == QuestType::Meeting;
}

bool QuestBase::isTownNpcType() const
{
    // These types have rollFromSeed draw townNpcIndex from the town's NPC count.
    return questType == QuestType::DeadlyPoison || questType == QuestType::Petrify ||
           questType == QuestType::Kidnapping || questType == QuestType::Illness;
}
