// A DefinitionRegistry is one ordered list of definition records that the settings object owns,
// one record per database entry of a type, in database order; a record's index is its place in the
// list. Filled once while the settings are built, read-only afterwards. Main thread only.
#pragma once

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

template <typename Record>
class DefinitionRegistry
{
public:
    // Building. build walks the entries of the type in database order (BaseOnly entries skipped),
    // makes each record with make(), binds it with bind(record, entry), gives it its index with
    // setIndex(record, index) before it joins the list, then appends it. Any step may be a
    // no-op; the index is the count of records already in the list.
    template <typename Make, typename Bind, typename SetIndex>
    void build(const Database& database, DatabaseEntryType type, Make make, Bind bind, SetIndex setIndex)
    {
        for (DatabaseEntry* entry = database.findFirstEntryOfType(type); entry;
             entry = database.findNextEntryOfType(entry))
        {
            std::unique_ptr<Record> record = make();
            bind(*record, entry);
            setIndex(*record, size());
            records_.push_back(std::move(record));
        }
    }
    void append(std::unique_ptr<Record> record) { records_.push_back(std::move(record)); }
    // Sizes the list to count empty places (records then go in with place()).
    void resize(int count) { records_.resize(count > 0 ? static_cast<size_t>(count) : 0); }
    void place(int index, std::unique_ptr<Record> record)
    {
        if (index >= 0 && index < size())
            records_[static_cast<size_t>(index)] = std::move(record);
    }
    // Deletes every record (the database may already be gone: records must not touch entries).
    void clear() { records_.clear(); }

    // Lookups. Index lookups give null outside 0..size-1. Name lookups walk from the start and
    // give the first match against the record's entry name.
    int size() const { return static_cast<int>(records_.size()); }
    bool empty() const { return records_.empty(); }
    Record* get(int index) const
    {
        return index >= 0 && index < size() ? records_[static_cast<size_t>(index)].get() : nullptr;
    }
    const std::vector<std::unique_ptr<Record>>& records() const { return records_; }

    // Exact, letter case included; -1 / null on a miss.
    int findIndexExact(std::string_view name) const
    {
        for (int i = 0; i < size(); ++i)
        {
            const DatabaseEntry* entry = entryOf(i);
            if (entry && entry->name() == name)
                return i;
        }
        return -1;
    }
    Record* findExact(std::string_view name) const { return get(findIndexExact(name)); }

    // Ignoring letter case. With hashFirst, records whose stored name hash differs from the
    // name's are passed over without comparing the texts.
    int findIndexAnyCase(std::string_view name, bool hashFirst) const
    {
        const int32_t hash = hashFirst ? hashNoCase(name) : 0;
        for (int i = 0; i < size(); ++i)
        {
            const DatabaseEntry* entry = entryOf(i);
            if (!entry || (hashFirst && entry->nameHash() != hash))
                continue;
            if (equalsNoCase(entry->name(), name))
                return i;
        }
        return -1;
    }
    Record* findAnyCase(std::string_view name, bool hashFirst) const
    {
        return get(findIndexAnyCase(name, hashFirst));
    }

    // The record bound to this very entry; -1 / null for none and for a null entry.
    int findIndexByEntry(const DatabaseEntry* entry) const
    {
        if (!entry)
            return -1;
        for (int i = 0; i < size(); ++i)
            if (entryOf(i) == entry)
                return i;
        return -1;
    }
    Record* findByEntry(const DatabaseEntry* entry) const { return get(findIndexByEntry(entry)); }

    // The record bound to the entry of an id; null for -1 and for an id that names no entry.
    Record* findByEntryId(const Database& database, DatabaseEntryId id) const
    {
        if (id < 0)
            return nullptr;
        return findByEntry(database.getEntryById(id));
    }

private:
    const DatabaseEntry* entryOf(int index) const
    {
        const Record* record = records_[static_cast<size_t>(index)].get();
        return record ? record->getEntry() : nullptr;
    }

    std::vector<std::unique_ptr<Record>> records_; // owned, in database order
};

// Deletes every non-null record of a list of polymorphic records, then empties the list.
template <typename Record>
void deleteAllAndClear(std::vector<Record*>& list)
{
    for (Record* record : list)
        delete record;
    list.clear();
}
