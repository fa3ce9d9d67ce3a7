/*
 * Fills an activity's fields from its database entry and answers the questions its fields raise:
 * whether a sum of money fits a level, how long to continue, which quest to take. Loading and
 * clearing both expand the key list of the header, so the two cover the same fields. The queries
 * are const and read those fields, along with the global settings, database and random system,
 * with a fallback when one of these is null.
 */
#include "definitions/Activity.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"

namespace
{
// The plain kinds of key read as every definition reads them; the kinds below are the activity's own.
using KeyTable::readFlag;
using KeyTable::readFloat;
using KeyTable::readInt;
using KeyTable::readText;
using KeyTable::readTextList;

// Converted even when missing: the empty text then reports an unknown NpcType and gives None.
void readNpcType(const DatabaseEntry& entry, const char* key, int32_t& out)
{
    out = KeyTable::readEnum(entry, key, npcTypeFromName);
}
void readCrimeEntry(const DatabaseEntry& entry, const char* key, const DatabaseEntry*& out)
{
    // Keeps a pointer into the database, not a copy, so the Crime entry must outlive the activity.
    out = g_database ? g_database->findEntry(entry.getString(key), "", DatabaseEntryType::Crime) : nullptr;
}

// A quest's weight among an activity's quests; null entries have none.
float questWeight(const DatabaseEntry* quest)
{
    // The entry is dereferenced unchecked, so callers test for null first.
    const float randomQuest = quest->getFloat("RandomQuestChance", 0.0f);
    return randomQuest + quest->getFloat("RandomEventChance", 0.0f);
}
}

Activity::~Activity() = default;

void Activity::initFromDatabase(DatabaseEntry* source)
{
    // Without an entry every kind reads as empty.
    if (!source)
    {
#define TE_ACTIVITY_CLEAR(kind, key) key = ActivityField::kind{};
        TE_ACTIVITY_KEYS(TE_ACTIVITY_CLEAR)
#undef TE_ACTIVITY_CLEAR
        return;
    }
    const DatabaseEntry& entry = *source;
// Pastes the kind into a reader's name: X(Int, MinHappiness) becomes readInt(entry,
// "MinHappiness", MinHappiness). A new kind therefore needs a matching reader here and a type in
// ActivityField.
#define TE_ACTIVITY_READ(kind, key) read##kind(entry, #key, key);
    TE_ACTIVITY_KEYS(TE_ACTIVITY_READ)
#undef TE_ACTIVITY_READ
}

bool Activity::acceptsMoney(int32_t level, int32_t money) const
{
    // Without settings the average is 0, and only a money of 0 passes.
    const float average = g_gameSettings ? g_gameSettings->averageMoneyForLevel(level) : 0.0f;
    const float low = average * MinMoneyMult;
    if (money < floorToInt(low))
        return false;
    const float high = average * MaxMoneyMult;
    return money <= floorToInt(high);
}

float Activity::drawContinueTime() const
{
    return g_randomSystem ? g_randomSystem->varyByFraction(ContinueTime, 0.1f) : ContinueTime;
}

float Activity::drawMoneyChangeMult() const
{
    return g_randomSystem ? g_randomSystem->randomFloatRange(MoneyChangeMinMult, MoneyChangeMaxMult, 0)
                          : MoneyChangeMinMult;
}

std::string Activity::pickQuestName() const
{
    if (QuestName.empty())
        return std::string();
    // The name is not looked up, so it may have no Quest entry.
    if (QuestName.size() == 1)
        return QuestName.front();
    if (!g_database || !g_randomSystem)
        return std::string();
    std::vector<const DatabaseEntry*> quests;
    float total = 0.0f;
    for (const std::string& name : QuestName)
    {
        const DatabaseEntry* quest = g_database->findEntry(name, "", DatabaseEntryType::Quest);
        // Nulls are stored too, keeping indexes in step with QuestName.
        quests.push_back(quest);
        if (quest)
            total += questWeight(quest);
    }
    const float target = g_randomSystem->nextFloat(0) * total;
    float running = 0.0f;
    for (std::size_t i = 0; i < quests.size(); ++i)
    {
        if (!quests[i])
            continue;
        running += questWeight(quests[i]);
        // With weights 1 and 3, a draw of 0.5 gives target 2: the sum 1 falls short, 4 reaches it,
        // and the second name wins.
        if (running >= target)
            return QuestName[i];
    }
    return std::string();
}

bool Activity::picksTargetByWeights() const
{
    return PickTargetMultMoreMoney > 0.0f || PickTargetMultGoodReputation > 0.0f || PickTargetMultBadReputation > 0.0f;
}
