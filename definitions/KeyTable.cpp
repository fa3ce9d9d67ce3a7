/*
 * Reads typed values out of database entries and composes the key names used to look them up. The
 * readers are thin wrappers that fix the default and the list mode for each kind, so that table
 * rows and direct calls treat a key alike. The key lists live in one map shared by the three
 * composing functions and are kept for the whole run. A returned list is a reference into that
 * storage, so callers must not treat it as their own copy.
 */
#include "definitions/KeyTable.h"

#include "core/Database.h"

#include <map>
#include <tuple>

namespace KeyTable
{
namespace
{
using ComposedKeyLists = std::map<std::tuple<const void*, const void*, const void*>, std::vector<std::string>>;

// A std::map never moves its elements, so a reference to one list stays valid while others are
// added. The key compares addresses and not texts, so equal texts at different addresses get
// separate lists.
ComposedKeyLists& composedKeyLists()
{
    static ComposedKeyLists lists;
    return lists;
}
}

// A list only grows, so after a request for 6 keys a request for 3 returns all 6; callers should
// go by their own count and not by the size. A null name contributes nothing between start and
// end.
const std::vector<std::string>& composedKeys(const char* start, const char* const* names, std::size_t count,
                                             const char* end)
{
    std::vector<std::string>& keys = composedKeyLists()[{start, names, end}];
    for (std::size_t i = keys.size(); i < count; ++i)
        keys.push_back(std::string(start) + (names[i] ? names[i] : "") + end);
    return keys;
}

const std::vector<std::string>& composedKeys(const char* start, std::string (*nameOf)(int), std::size_t count,
                                             const char* end)
{
    std::vector<std::string>& keys = composedKeyLists()[{start, reinterpret_cast<const void*>(nameOf), end}];
    if (keys.size() >= count)
        return keys;
    // Shared by all calls that are not kept yet, so a list returned from here is overwritten by
    // the next such call and must be used before it.
    static std::vector<std::string> unfilled;
    unfilled.clear();
    bool filled = true;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::string name = nameOf(static_cast<int>(i));
        // One empty name is enough to keep the list out of the map, but the loop goes on so that
        // the caller still gets a key for every place.
        filled = filled && !name.empty();
        unfilled.push_back(std::string(start) + name + end);
    }
    if (!filled)
        return unfilled;
    keys = unfilled;
    return keys;
}

const std::vector<std::string>& numberedKeys(const char* start, int count, const char* end)
{
    // The null in the middle keeps numbered lists apart from those made of names. The loop resumes
    // at the current size: 3 keys end in 0, 1 and 2, and a later request for 5 adds only 3 and 4.
    std::vector<std::string>& keys = composedKeyLists()[{start, nullptr, end}];
    for (int n = static_cast<int>(keys.size()); n < count; ++n)
        keys.push_back(std::string(start) + std::to_string(n) + end);
    return keys;
}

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

// Differs from readFloatList only in the last argument, which ends the search at the first level
// that has values.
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
    // The entry's own type is compared as well, so the field never receives an entry of another
    // type.
    if (out && out->getType() != type)
        out = nullptr;
}

int32_t readEnum(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup)
{
    return lookup(entry.getString(key));
}

// Each text gives exactly one value, in order, even when its name is unknown, so the result still
// pairs by place with other lists. The lookup is called unchecked and must not be null.
void readEnumList(const DatabaseEntry& entry, std::string_view key, EnumLookup lookup, std::vector<int32_t>& out)
{
    std::vector<std::string> names;
    entry.getStringList(key, names, true, false);
    out.clear();
    for (const std::string& name : names)
        out.push_back(lookup(name));
}
}
