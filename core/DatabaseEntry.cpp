#include "core/DatabaseEntry.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Overriders and additions nest this deep at most in a walk. Real data nests one or two levels;
// the bound keeps a hostile file from exhausting the stack.
constexpr int maxNesting = 64;
}

DatabaseEntry::DatabaseEntry(Database& database, std::string name)
    : database_(database), name_(std::move(name)), nameHash_(hashNoCase(name_))
{
}

void DatabaseEntry::setKeyValue(const std::string& key, const std::string& value)
{
    if (key == "Base")
    {
        DatabaseEntry* found = database_.findEntry(value);
        if (!found)
        {
            logPrint(LogError, "Couldn't find base %s referenced in %s\n", value.c_str(),
                     name_.c_str());
            base_ = nullptr;
        }
        else if (found->reaches(this))
        {
            // Only entries made at run time can name themselves or an heir as their base.
            logPrint(LogError, "Base %s of %s would make a cycle\n", value.c_str(), name_.c_str());
            base_ = nullptr;
        }
        else
            base_ = found;
        return;
    }
    if (key == "Type")
    {
        type_ = databaseEntryTypeFromName(value);
        return;
    }
    if (key == "BaseOnly")
    {
        baseOnly_ = toInt(value) != 0;
        return;
    }
    values_.emplace(hashNoCase(key), DatabaseKeyValue{key, value});
}

bool DatabaseEntry::reaches(const DatabaseEntry* target) const
{
    std::vector<const DatabaseEntry*> pending{this};
    std::vector<const DatabaseEntry*> seen;
    while (!pending.empty())
    {
        const DatabaseEntry* entry = pending.back();
        pending.pop_back();
        if (entry == target)
            return true;
        if (std::find(seen.begin(), seen.end(), entry) != seen.end())
            continue;
        seen.push_back(entry);
        if (entry->base_)
            pending.push_back(entry->base_);
        pending.insert(pending.end(), entry->overriders_.begin(), entry->overriders_.end());
        pending.insert(pending.end(), entry->additions_.begin(), entry->additions_.end());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Single values

const DatabaseKeyValue* DatabaseEntry::findValue(std::string_view key) const
{
    return findValue(key, hashNoCase(key), 0);
}

const DatabaseKeyValue* DatabaseEntry::findValue(std::string_view key, int32_t hash,
                                                 int depth) const
{
    for (const DatabaseEntry* level = this; level; level = level->base_)
    {
        if (depth < maxNesting)
            for (const DatabaseEntry* overrider : level->overriders_)
                if (const DatabaseKeyValue* found = overrider->findValue(key, hash, depth + 1))
                    return found;
        const auto [first, last] = level->values_.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (equalsNoCase(it->second.key, key))
                return &it->second;
    }
    return nullptr;
}

std::string DatabaseEntry::getString(std::string_view key) const
{
    const DatabaseKeyValue* found = findValue(key);
    return found ? found->value : std::string();
}

int32_t DatabaseEntry::getInt(std::string_view key) const
{
    const DatabaseKeyValue* found = findValue(key);
    return found ? toInt(found->value) : 0;
}

float DatabaseEntry::getFloat(std::string_view key, float fallback) const
{
    const DatabaseKeyValue* found = findValue(key);
    if (!found || found->value.empty())
        return fallback;
    return static_cast<float>(parseDoubleText(found->value));
}

bool DatabaseEntry::getBool(std::string_view key) const
{
    return getInt(key) != 0;
}

// ---------------------------------------------------------------------------------------------
// Value lists

template <typename Out, typename Convert>
void DatabaseEntry::walkList(std::string_view key, Out& out, bool stopAtFirstLevel,
                             bool typedForm, Convert convert, int depth) const
{
    const int32_t hash = hashNoCase(key);
    for (const DatabaseEntry* level = this; level;)
    {
        const size_t noted = out.size();
        if (depth < maxNesting)
            for (const DatabaseEntry* overrider : level->overriders_)
                overrider->walkList(key, out, stopAtFirstLevel, typedForm, convert, depth + 1);
        // A level whose overriders gave values takes theirs alone. The typed lists test for any
        // value at all, so values of earlier levels end the walk there too.
        if (!level->overriders_.empty() && (typedForm ? !out.empty() : out.size() != noted))
            return;
        if (depth < maxNesting)
            for (const DatabaseEntry* addition : level->additions_)
                addition->walkList(key, out, stopAtFirstLevel, typedForm, convert, depth + 1);
        const auto [first, last] = level->values_.equal_range(hash);
        for (auto it = first; it != last; ++it)
            if (equalsNoCase(it->second.key, key))
                out.push_back(convert(it->second.value));
        level = level->base_;
        if (stopAtFirstLevel && !out.empty())
            return;
    }
}

void DatabaseEntry::getStringList(std::string_view key, std::vector<std::string>& out,
                                  bool clearFirst, bool stopAtFirstLevel) const
{
    if (clearFirst)
        out.clear();
    walkList(key, out, stopAtFirstLevel, false, [](const std::string& v) { return v; }, 0);
}

void DatabaseEntry::getIntList(std::string_view key, std::vector<int32_t>& out, bool clearFirst,
                               bool stopAtFirstLevel) const
{
    if (clearFirst)
        out.clear();
    walkList(key, out, stopAtFirstLevel, true,
             [](const std::string& v) { return static_cast<int32_t>(toInt(v)); }, 0);
}

void DatabaseEntry::getFloatList(std::string_view key, std::vector<float>& out, bool clearFirst,
                                 bool stopAtFirstLevel) const
{
    if (clearFirst)
        out.clear();
    walkList(key, out, stopAtFirstLevel, true,
             [](const std::string& v) { return static_cast<float>(parseDoubleText(v)); }, 0);
}

void DatabaseEntry::getBoolList(std::string_view key, std::vector<bool>& out, bool clearFirst,
                                bool stopAtFirstLevel) const
{
    if (clearFirst)
        out.clear();
    walkList(key, out, stopAtFirstLevel, true,
             [](const std::string& v) { return toInt(v) != 0; }, 0);
}

void DatabaseEntry::getEntryList(std::string_view key, std::vector<DatabaseEntry*>& out) const
{
    std::vector<std::string> names;
    getStringList(key, names, true, false);
    out.clear();
    for (const auto& name : names)
        out.push_back(database_.findEntry(name));
}

// ---------------------------------------------------------------------------------------------
// Inheritance

DatabaseEntryType DatabaseEntry::getType() const
{
    for (const DatabaseEntry* level = this; level; level = level->base_)
        if (level->type_ != DatabaseEntryType::None)
            return level->type_;
    return DatabaseEntryType::None;
}

bool DatabaseEntry::inheritsFrom(const DatabaseEntry* other) const
{
    if (!other)
        return false;
    for (const DatabaseEntry* level = base_; level; level = level->base_)
        if (level == other)
            return true;
    return false;
}

bool DatabaseEntry::sameTopAncestor(const DatabaseEntry* stop, const DatabaseEntry* other) const
{
    auto top = [stop](const DatabaseEntry* x) {
        if (!x->base_ || x->base_ == stop)
            return x;
        const DatabaseEntry* reached = x->base_;
        while (reached->base_ && reached->base_ != stop)
            reached = reached->base_;
        return reached;
    };
    return other && top(this) == top(other);
}

DatabaseEntry* DatabaseEntry::familyRoot(bool checkGroup)
{
    DatabaseEntry* entry = this;
    while (entry->base_ && database_.sameSubDatabaseFamily(entry, entry->base_) &&
           (!checkGroup ||
            entry->getInt("TightGroupIndex") == entry->base_->getInt("TightGroupIndex")))
        entry = entry->base_;
    return entry;
}
