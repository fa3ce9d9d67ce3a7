#include "definitions/Activity.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"

namespace
{
// One reader per kind of key; without an entry every kind reads as empty.
void readInt(const DatabaseEntry* entry, const char* key, int32_t& out) { out = entry ? entry->getInt(key) : 0; }
void readFloat(const DatabaseEntry* entry, const char* key, float& out)
{
    out = entry ? entry->getFloat(key, 0.0f) : 0.0f;
}
void readFlag(const DatabaseEntry* entry, const char* key, bool& out) { out = entry && entry->getInt(key) != 0; }
void readText(const DatabaseEntry* entry, const char* key, std::string& out)
{
    out = entry ? entry->getString(key) : std::string();
}
void readTextList(const DatabaseEntry* entry, const char* key, std::vector<std::string>& out)
{
    out.clear();
    if (entry)
        entry->getStringList(key, out, true, false);
}
// Converted even when missing: the empty text then reports an unknown NpcType and gives None.
void readNpcType(const DatabaseEntry* entry, const char* key, int32_t& out)
{
    out = entry ? npcTypeFromName(entry->getString(key)) : 0;
}
void readCrimeEntry(const DatabaseEntry* entry, const char* key, const DatabaseEntry*& out)
{
    out = entry && g_database ? g_database->findEntry(entry->getString(key), "", DatabaseEntryType::Crime) : nullptr;
}

// A quest's weight among an activity's quests; null entries have none.
float questWeight(const DatabaseEntry* quest)
{
    const float randomQuest = quest->getFloat("RandomQuestChance", 0.0f);
    return randomQuest + quest->getFloat("RandomEventChance", 0.0f);
}
}

Activity::~Activity() = default;

void Activity::initFromDatabase(DatabaseEntry* entry)
{
#define TE_ACTIVITY_READ(kind, key) read##kind(entry, #key, key);
    TE_ACTIVITY_KEYS(TE_ACTIVITY_READ)
#undef TE_ACTIVITY_READ
}

bool Activity::acceptsMoney(int32_t level, int32_t money) const
{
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
    if (QuestName.size() == 1)
        return QuestName.front();
    if (!g_database || !g_randomSystem)
        return std::string();
    std::vector<const DatabaseEntry*> quests;
    float total = 0.0f;
    for (const std::string& name : QuestName)
    {
        const DatabaseEntry* quest = g_database->findEntry(name, "", DatabaseEntryType::Quest);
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
        if (running >= target)
            return QuestName[i];
    }
    return std::string();
}

bool Activity::picksTargetByWeights() const
{
    return PickTargetMultMoreMoney > 0.0f || PickTargetMultGoodReputation > 0.0f || PickTargetMultBadReputation > 0.0f;
}
