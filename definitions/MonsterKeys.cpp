/*
 * Helpers that turn the text of an entry's keys into colours, number arrays and pointers to other
 * definitions, plus the random index used for picks from a list. The list readers empty their
 * output first and keep the order of the key's values, so a record can be read again without
 * doubling its links.
 */
#include "definitions/MonsterKeys.h"

#include "core/Database.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"

namespace MonsterKeys
{
Color readColor(const DatabaseEntry& entry, const char* key)
{
    Color colour{};
    const std::string text = entry.getString(key);
    if (!text.empty())
        setColorFromText(colour, text);
    return colour;
}

void readDamageFamilies(const DatabaseEntry& entry, std::array<int32_t, 6>& baseResistance,
                        std::array<float, 6>& damagePercent)
{
    // The arrays hold 6 values, so DamageType::Count must not exceed 6; damageTypeNames has to
    // follow the same order.
    for (int i = 0; i < DamageType::Count; ++i)
    {
        baseResistance[i] = entry.getInt(std::string("BaseResistance") + damageTypeNames[i]);
        damagePercent[i] = entry.getFloat(std::string("DamagePercent") + damageTypeNames[i], 0.0f);
    }
}

void readExistingEntries(const DatabaseEntry& entry, const char* key, std::vector<DatabaseEntry*>& out)
{
    out.clear();
    std::vector<DatabaseEntry*> found;
    entry.getEntryList(key, found);
    for (DatabaseEntry* item : found)
        if (item)
            out.push_back(item);
}

void readAttachments(const DatabaseEntry& entry, std::vector<const Attachment*>& out)
{
    out.clear();
    std::vector<std::string> names;
    entry.getStringList("Attachment", names, true, false);
    // A dropped name leaves no gap, so positions in out need not match positions in the key's
    // list.
    for (const std::string& name : names)
        if (const Attachment* found = g_gameSettings ? g_gameSettings->findAttachment(name) : nullptr)
            out.push_back(found);
}

void readNpcChats(const DatabaseEntry& entry, std::vector<const NpcChat*>& out)
{
    out.clear();
    std::vector<std::string> names;
    entry.getStringList("NpcChat", names, true, false);
    for (const std::string& name : names)
        if (const NpcChat* found = g_gameSettings ? g_gameSettings->findNpcChat(name) : nullptr)
            out.push_back(found);
}

DatabaseEntry* findEntryOrNull(const std::string& name)
{
    if (name.empty() || !g_database)
        return nullptr;
    return g_database->findEntry(name);
}

DatabaseEntry* findMusic(const std::string& name)
{
    if (name.empty() || !g_database)
        return nullptr;
    return g_database->findEntry(name, "", DatabaseEntryType::Music);
}

float drawFloat()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

int32_t pickIndex(int32_t count)
{
    // With count 3 a draw of 0.99 gives 2, and a draw of 1 gives 3, which is pulled back to 2. A
    // count of 0 would yield -1, so callers test for an empty list first.
    const int32_t index = truncateToInt(drawFloat() * static_cast<float>(count));
    return index >= count ? count - 1 : index;
}
}
