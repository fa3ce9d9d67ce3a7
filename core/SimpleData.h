// SimpleData is the root of every object the game builds from a definition-database entry: it
// remembers the entry (owned by the database, never by this object) and reads typed values from it
// by key. Definition classes override initFromDatabase to read their keys. Main thread only.
#pragma once

#include "core/DatabaseEntry.h"

#include <cstdint>
#include <string>
#include <string_view>

class SimpleData
{
public:
    SimpleData() = default;
    virtual ~SimpleData() = default;
    // Copies share the entry; nothing is read again.
    SimpleData(const SimpleData&) = default;
    SimpleData& operator=(const SimpleData&) = default;

    // Typed reads of the entry's values; without an entry 0, false and 0.0.
    virtual int32_t getInt(std::string_view key) const;
    virtual bool getBool(std::string_view key) const;
    virtual float getFloat(std::string_view key) const;

    // Reads the class's keys from the entry. Called by the setEntry family each time the entry
    // changes, also when it changes to null: an override must accept a null entry.
    virtual void initFromDatabase(DatabaseEntry* entry);

    // Choosing the entry. Setting the current entry again does nothing, so initFromDatabase runs
    // once per change. A name or id that g_database does not know gives a null entry.
    void setEntry(DatabaseEntry* newEntry);
    void setEntryByName(std::string_view name);
    void setEntryById(DatabaseEntryId id);

    // The entry and what it says about itself; -1, "" and None without one.
    DatabaseEntry* getEntry() const { return entry; }
    DatabaseEntryId getEntryId() const;
    std::string getEntryName() const;
    DatabaseEntryType getEntryType() const;

protected:
    DatabaseEntry* entry = nullptr; // the definition this object was built from; not owned
};
