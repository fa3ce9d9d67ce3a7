/*
 * Loads a personality's chats, incompatibilities and activity multipliers, and applies them on
 * request. modifiedActivities and ModifiedActivityChanceMult are parallel lists paired by index,
 * and applyActivityChanceMult depends on that pairing. Incompatible personalities stay as names
 * and are compared only when asked, so they need not be loaded first.
 */
#include "definitions/Personality.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"

Personality::~Personality() = default;

void Personality::initFromDatabase(DatabaseEntry* source)
{
    // Everything is reset before the null test, so a null source leaves these fields empty and a
    // reload does not append.
    chats.clear();
    IncompatiblePersonality.clear();
    modifiedActivities.clear();
    ModifiedActivityChanceMult.clear();
    SpawnChance = 0.0f;
    if (!source)
        return;
    const DatabaseEntry& entry = *source;

    std::vector<std::string> names;
    entry.getStringList("NpcChat", names, true, false);
    for (const std::string& name : names)
        if (const NpcChat* chat = g_gameSettings ? g_gameSettings->findNpcChat(name) : nullptr)
            chats.push_back(chat);

    entry.getStringList("IncompatiblePersonality", IncompatiblePersonality, true, false);
    SpawnChance = entry.getFloat("SpawnChance", 0.0f);

    entry.getStringList("ModifiedActivityName", names, true, false);
    entry.getFloatList("ModifiedActivityChanceMult", ModifiedActivityChanceMult, true, false);
    // An unknown activity is stored as null rather than skipped, which keeps later activities
    // aligned with their multipliers.
    for (const std::string& name : names)
        modifiedActivities.push_back(g_database ? g_database->findEntry(name, "", DatabaseEntryType::Activity)
                                                : nullptr);
    // With unequal counts the pairing is unknown, so both lists are dropped: 3 names with 2
    // multipliers leave no activity modified.
    if (modifiedActivities.size() != ModifiedActivityChanceMult.size())
    {
        logPrint(LogNormal, "%s",
                 formatString("Activity name count doesn't match activity chance mult in %s", entry.name().c_str())
                     .c_str());
        modifiedActivities.clear();
        ModifiedActivityChanceMult.clear();
    }
}

bool Personality::isIncompatibleWith(const Personality* other) const
{
    if (!other)
        return false;
    const std::string otherName = other->getEntryName();
    // Only this personality's list is searched, so a caller that wants either direction must ask
    // both.
    for (const std::string& name : IncompatiblePersonality)
        if (equalsNoCase(name, otherName))
            return true;
    return false;
}

void Personality::applyActivityChanceMult(const DatabaseEntry* activity, float& chance) const
{
    const std::size_t count = std::min(modifiedActivities.size(), ModifiedActivityChanceMult.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        const DatabaseEntry* listed = modifiedActivities[i];
        bool matches = listed == activity;
        // An activity also matches when it is the listed entry's Base or inherits from that Base,
        // so variants of one Base share the multiplier.
        if (!matches && activity && listed && listed->base())
            matches = listed->base() == activity || activity->inheritsFrom(listed->base());
        if (!matches)
            continue;
        const float factor = signedMultiplier(ModifiedActivityChanceMult[i], false);
        // The loop does not stop at the first match, so factors multiply: 2 and 3 turn a chance of
        // 0.1 into 0.6.
        chance = chance * factor;
    }
}
