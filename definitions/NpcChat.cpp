/*
 * Loads a set of NPC lines with its conditions, decides whether it fits a dialogue, and supplies a
 * weight and a random line. initFromDatabase derives the hash and the normal flag from the
 * dialogue type once, so matches can test them without repeating that work.
 */
#include "definitions/NpcChat.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/KeyTable.h"

NpcChat::~NpcChat() = default;

void NpcChat::initFromDatabase(DatabaseEntry* newEntry)
{
    static const KeyRow<NpcChat, float> floatKeys[] = {
        {"MinLevel", &NpcChat::minLevel},
        {"MaxLevel", &NpcChat::maxLevel},
        {"MinReputationLevel", &NpcChat::minReputationLevel},
        {"MaxReputationLevel", &NpcChat::maxReputationLevel},
        {"DynamicChance", &NpcChat::dynamicChance},
        {"DynamicTimeLimit", &NpcChat::dynamicTimeLimit},
        {"ChanceEachChat", &NpcChat::chanceEachChat},
    };
    // A null entry leaves the chat as it was.
    if (!newEntry)
        return;
    dialogType = newEntry->getString("DialogType");
    dialogTypeHash = hashNoCase(dialogType);
    normal = equalsNoCase(dialogType, "Normal");
    KeyTable::readRows(*newEntry, *this, floatKeys);
    newEntry->getStringList("ChatText", chatText, true, false);
    dynamic = newEntry->getInt("Dynamic") != 0;
}

bool NpcChat::matches(std::string_view dialogKind, int32_t dialogKindHash, bool anyNormal, int32_t level,
                      int32_t reputationLevel) const
{
    // With anyNormal set, the caller's dialogue kind and hash are ignored. Otherwise the hash
    // rejects most mismatches cheaply, and the name comparison rules out two kinds that share a
    // hash.
    if (anyNormal)
    {
        if (!normal)
            return false;
    }
    else if (dialogKindHash != dialogTypeHash || !equalsNoCase(dialogKind, dialogType))
        return false;
    const float levelValue = static_cast<float>(level);
    if (levelValue < minLevel || levelValue > maxLevel)
        return false;
    const float reputationValue = static_cast<float>(reputationLevel);
    return reputationValue >= minReputationLevel && reputationValue <= maxReputationLevel;
}

float NpcChat::chatWeight() const
{
    // A chat without lines weighs 0, and the weight may exceed 1: 0.5 with 4 lines gives 2.
    return chanceEachChat * static_cast<float>(chatText.size());
}

std::string NpcChat::randomLine() const
{
    if (chatText.empty() || !g_randomSystem)
        return std::string();
    // The result is used as an index unchecked, so it must lie between 0 and size - 1.
    const int32_t index = g_randomSystem->randomInt(static_cast<int32_t>(chatText.size()), 0);
    return chatText[static_cast<size_t>(index)];
}
