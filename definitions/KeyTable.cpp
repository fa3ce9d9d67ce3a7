#include "definitions/KeyTable.h"

#include "core/Database.h"

namespace KeyTable
{
void readInt(const DatabaseEntry& entry, std::string_view key, int32_t& out)
{
    out = entry.getInt(key);
}

void readFloat(const DatabaseEntry& entry, std::string_view key, float& out)
{
    out = entry.getFloat(key, 0.0f);
}

void readFlag(const DatabaseEntry& entry, std::string_view key, bool& out)
{
    out = entry.getBool(key);
}

void readText(const DatabaseEntry& entry, std::string_view key, std::string& out)
{
    out = entry.getString(key);
}

void readIntList(const DatabaseEntry& entry, std::string_view key, std::vector<int32_t>& out)
{
    entry.getIntList(key, out, true, false);
}

void readFloatList(const DatabaseEntry& entry, std::string_view key, std::vector<float>& out)
{
    entry.getFloatList(key, out, true, false);
}

void readFloatListFirstLevel(const DatabaseEntry& entry, std::string_view key, std::vector<float>& out)
{
    entry.getFloatList(key, out, true, true);
}

void readTextList(const DatabaseEntry& entry, std::string_view key, std::vector<std::string>& out)
{
    entry.getStringList(key, out, true, false);
}

void readTextListFirstLevel(const DatabaseEntry& entry, std::string_view key, std::vector<std::string>& out)
{
    entry.getStringList(key, out, true, true);
}

void readColor(const DatabaseEntry& entry, std::string_view key, Color& out)
{
    setColorFromText(out, entry.getString(key));
}

void readEntry(const DatabaseEntry& entry, std::string_view key, DatabaseEntry*& out)
{
    const std::string name = entry.getString(key);
    out = g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
}

void readEntry(const DatabaseEntry& entry, std::string_view key, DatabaseEntryType type, DatabaseEntry*& out)
{
    const std::string name = entry.getString(key);
    out = g_database && !name.empty() ? g_database->findEntry(name, "", type) : nullptr;
    if (out && out->getType() != type)
        out = nullptr;
}

int32_t readEnum(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup)
{
    return lookup(entry.getString(key));
}

void readEnumList(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup, std::vector<int32_t>& out)
{
    std::vector<std::string> names;
    entry.getStringList(key, names, true, false);
    out.clear();
    for (const std::string& name : names)
        out.push_back(lookup(name));
}
}
