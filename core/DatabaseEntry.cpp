#include "core/DatabaseEntry.h"

#include "core/Database.h"
#include "core/DatabaseCache.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Overriders and additions nest this deep at most in a list walk. Real data nests one or two
// levels; the bound keeps a hostile file from exhausting the stack.
constexpr int maxNesting = 64;

const std::vector<DatabaseEntry*> noEntries;

bool byFold(const DatabaseEntry::Pair& a, const DatabaseEntry::Pair& b)
{
    return a.fold < b.fold;
}
}

DatabaseEntry::DatabaseEntry(Database& database, std::string name)
    : database_(database), name_(std::move(name)), nameHash_(hashNoCase(name_))
{
}

DatabaseEntry::~DatabaseEntry() = default;

const std::vector<DatabaseEntry*>& DatabaseEntry::overriders() const
{
    return relations_ ? relations_->overriders : noEntries;
}

const std::vector<DatabaseEntry*>& DatabaseEntry::additions() const
{
    return relations_ ? relations_->additions : noEntries;
}

DatabaseEntry::Relations& DatabaseEntry::relations()
{
    if (!relations_)
        relations_ = std::make_unique<Relations>();
    return *relations_;
}

void DatabaseEntry::setKeyValue(std::string_view key, std::string_view value)
{
    advanceDatabaseContentsStamp();
    if (key == "Base")
    {
        DatabaseEntry* found = database_.findEntry(value);
        if (!found)
        {
            logPrint(LogError, "Couldn't find base %s referenced in %s\n", std::string(value).c_str(),
                     name_.c_str());
            base_ = nullptr;
        }
        else if (found->reaches(this))
        {
            // Only entries made at run time can name themselves or an heir as their base.
            logPrint(LogError, "Base %s of %s would make a cycle\n", std::string(value).c_str(), name_.c_str());
            base_ = nullptr;
        }
        else
            base_ = found;
        database_.linksChanged();
        return;
    }
    if (key == "Type")
    {
        type_ = databaseEntryTypeFromName(std::string(value));
        return;
    }
    if (key == "BaseOnly")
    {
        baseOnly_ = toInt(value) != 0;
        return;
    }
    Pair pair;
    pair.keyValue.key = database_.internKey(key, pair.fold);
    pair.keyValue.value = database_.storeText(value);
    if (pairCount_ == pairRoom_)
    {
        // Entries filled one pair at a time (made at run time) move to twice the room.
        const uint32_t room = std::max<uint32_t>(4, pairRoom_ * 2);
        Pair* moved = database_.storePairs(room);
        std::copy(pairs_, pairs_ + pairCount_, moved);
        pairs_ = moved;
        pairRoom_ = room;
    }
    // After the pairs of the same key: those keep the order in which they were written.
    Pair* at = std::upper_bound(pairs_, pairs_ + pairCount_, pair, byFold);
    std::copy_backward(at, pairs_ + pairCount_, pairs_ + pairCount_ + 1);
    *at = pair;
    ++pairCount_;
}

// The loader's way: an entry's pairs gathered as read, placed once in key order.
void DatabaseEntry::takePairs(std::vector<Pair>& pending)
{
    if (pending.empty())
        return;
    std::stable_sort(pending.begin(), pending.end(), byFold);
    pairs_ = database_.storePairs(static_cast<uint32_t>(pending.size()));
    std::copy(pending.begin(), pending.end(), pairs_);
    pairCount_ = pairRoom_ = static_cast<uint32_t>(pending.size());
    pending.clear();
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
        pending.insert(pending.end(), entry->overriders().begin(), entry->overriders().end());
        pending.insert(pending.end(), entry->additions().begin(), entry->additions().end());
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Resolution

bool DatabaseEntry::plainChain() const
{
    for (const DatabaseEntry* level = this; level; level = level->base_)
        if (level->relations_ && (!level->relations_->overriders.empty() || !level->relations_->additions.empty()))
            return false;
    return true;
}

const DatabaseEntry::Resolution& DatabaseEntry::resolution() const
{
    const uint64_t version = database_.linksVersion();
    if (resolution_ && resolution_->linksVersion == version)
        return *resolution_;
    if (!resolution_)
        resolution_ = std::make_unique<Resolution>();
    Resolution& r = *resolution_;
    r.linksVersion = version;
    r.order.clear();
    r.reach.clear();
    std::vector<const DatabaseEntry*> seen;
    auto visited = [&seen](const DatabaseEntry* entry) {
        if (std::find(seen.begin(), seen.end(), entry) != seen.end())
            return true;
        seen.push_back(entry);
        return false;
    };

    // A single value is looked for along the base chain; at every level the level's overriders
    // are asked first, each with its own overriders and base chain. An entry met a second time
    // was asked already and cannot answer now, and everything below it was asked with it: the
    // walk stops there. Each entry is therefore looked at once, in the order of the full walk.
    struct Frame
    {
        const DatabaseEntry* level; // the level being worked through
        std::size_t next;           // its next overrider to visit
    };
    std::vector<Frame> stack;
    auto enter = [&](const DatabaseEntry* entry) {
        if (!visited(entry))
            stack.push_back({entry, 0});
    };
    enter(this);
    while (!stack.empty())
    {
        Frame& frame = stack.back();
        const std::vector<DatabaseEntry*>& overriders = frame.level->overriders();
        if (frame.next < overriders.size())
        {
            enter(overriders[frame.next++]);
            continue;
        }
        // Every overrider of this level was asked: now the level itself, then its base.
        const DatabaseEntry* level = frame.level;
        r.order.push_back(level);
        stack.pop_back();
        if (level->base_)
            enter(level->base_);
    }

    // A list may take values from everything reachable through bases, overriders and additions.
    seen.clear();
    std::vector<const DatabaseEntry*> pending{this};
    while (!pending.empty())
    {
        const DatabaseEntry* entry = pending.back();
        pending.pop_back();
        if (visited(entry))
            continue;
        r.reach.push_back(entry);
        if (entry->base_)
            pending.push_back(entry->base_);
        pending.insert(pending.end(), entry->overriders().begin(), entry->overriders().end());
        pending.insert(pending.end(), entry->additions().begin(), entry->additions().end());
    }
    return r;
}

bool DatabaseEntry::reachHolds(uint32_t fold) const
{
    if (plainChain())
    {
        for (const DatabaseEntry* level = this; level; level = level->base_)
            if (level->ownValue(fold))
                return true;
        return false;
    }
    for (const DatabaseEntry* entry : resolution().reach)
        if (entry->ownValue(fold))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Single values

const DatabaseKeyValue* DatabaseEntry::ownValue(uint32_t fold) const
{
    const Pair* end = pairs_ + pairCount_;
    const Pair* found = std::lower_bound(static_cast<const Pair*>(pairs_), end, Pair{{}, fold}, byFold);
    return found != end && found->fold == fold ? &found->keyValue : nullptr;
}

const DatabaseKeyValue* DatabaseEntry::findValue(std::string_view key) const
{
    // A key the database never saw is missing everywhere: no entry needs to be looked at.
    const uint32_t fold = database_.foldOf(key);
    if (fold == Database::noFold)
        return nullptr;
    // Overriders first at every level of the base chain.
    const DatabaseEntry* level = this;
    for (; level; level = level->base_)
    {
        if (level->relations_ && !level->relations_->overriders.empty())
            break;
        if (const DatabaseKeyValue* found = level->ownValue(fold))
            return found;
    }
    if (!level)
        return nullptr;
    for (const DatabaseEntry* entry : level->resolution().order)
        if (const DatabaseKeyValue* found = entry->ownValue(fold))
            return found;
    return nullptr;
}

std::string DatabaseEntry::getString(std::string_view key) const
{
    const DatabaseKeyValue* found = findValue(key);
    return found ? std::string(found->value) : std::string();
}

int32_t DatabaseEntry::getInt(std::string_view key) const
{
    const DatabaseKeyValue* found = findValue(key);
    return found ? toInt(found->value) : 0;
}

float DatabaseEntry::getFloat(std::string_view key, float fallback) const
{
    const DatabaseKeyValue* found = findValue(key);
    if (!found || found->value[0] == '\0')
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
void DatabaseEntry::walkList(uint32_t fold, Out& out, bool stopAtFirstLevel, bool typedForm, Convert convert,
                             int depth) const
{
    for (const DatabaseEntry* level = this; level;)
    {
        const size_t noted = out.size();
        const std::vector<DatabaseEntry*>& overriders = level->overriders();
        // A branch that holds no value of the key adds nothing and changes nothing: it is left
        // out, which keeps the walk as long as the entries that answer.
        if (depth < maxNesting)
            for (const DatabaseEntry* overrider : overriders)
                if (overrider->reachHolds(fold))
                    overrider->walkList(fold, out, stopAtFirstLevel, typedForm, convert, depth + 1);
        // A level whose overriders gave values takes theirs alone. The typed lists test for any
        // value at all, so values of earlier levels end the walk there too.
        if (!overriders.empty() && (typedForm ? !out.empty() : out.size() != noted))
            return;
        if (depth < maxNesting)
            for (const DatabaseEntry* addition : level->additions())
                if (addition->reachHolds(fold))
                    addition->walkList(fold, out, stopAtFirstLevel, typedForm, convert, depth + 1);
        const Pair* end = level->pairs_ + level->pairCount_;
        for (const Pair* pair = std::lower_bound(static_cast<const Pair*>(level->pairs_), end, Pair{{}, fold}, byFold);
             pair != end && pair->fold == fold; ++pair)
            out.push_back(convert(pair->keyValue.value));
        level = level->base_;
        if (stopAtFirstLevel && !out.empty())
            return;
    }
}

template <typename Out, typename Convert>
void DatabaseEntry::readList(std::string_view key, Out& out, bool clearFirst, bool stopAtFirstLevel,
                             bool typedForm, Convert convert) const
{
    if (clearFirst)
        out.clear();
    const uint32_t fold = database_.foldOf(key);
    if (fold == Database::noFold)
        return;
    walkList(fold, out, stopAtFirstLevel, typedForm, convert, 0);
}

void DatabaseEntry::getStringList(std::string_view key, std::vector<std::string>& out,
                                  bool clearFirst, bool stopAtFirstLevel) const
{
    readList(key, out, clearFirst, stopAtFirstLevel, false, [](const char* v) { return std::string(v); });
}

void DatabaseEntry::getIntList(std::string_view key, std::vector<int32_t>& out, bool clearFirst,
                               bool stopAtFirstLevel) const
{
    readList(key, out, clearFirst, stopAtFirstLevel, true,
             [](const char* v) { return static_cast<int32_t>(toInt(v)); });
}

void DatabaseEntry::getFloatList(std::string_view key, std::vector<float>& out, bool clearFirst,
                                 bool stopAtFirstLevel) const
{
    readList(key, out, clearFirst, stopAtFirstLevel, true,
             [](const char* v) { return static_cast<float>(parseDoubleText(v)); });
}

void DatabaseEntry::getBoolList(std::string_view key, std::vector<bool>& out, bool clearFirst,
                                bool stopAtFirstLevel) const
{
    readList(key, out, clearFirst, stopAtFirstLevel, true, [](const char* v) { return toInt(v) != 0; });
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
