// A DatabaseEntry is one named definition of the database: text key/value pairs, a base entry it
// inherits from, and the entries that override it or add to it. The Database owns its entries;
// pointers to them stay valid for the database's life. Values stay text and are converted at each
// read. Main thread only.
#pragma once

#include "core/DatabaseEntryType.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class Database;

// An entry's id: sub-database index x 65536 + its place in that sub-database; -1 for none.
using DatabaseEntryId = int32_t;

struct DatabaseKeyValue
{
    std::string key;   // as written
    std::string value; // as written
};

class DatabaseEntry
{
public:
    DatabaseEntry(Database& database, std::string name);

    // Applies one pair as the loader does: "Base", "Type" and "BaseOnly" (exact case) set fields,
    // anything else is stored, repeated keys keeping every value in order.
    void setKeyValue(const std::string& key, const std::string& value);

    // Single values: overriders first, then the entry's own first value, then the base chain.
    const DatabaseKeyValue* findValue(std::string_view key) const;
    std::string getString(std::string_view key) const;           // "" when missing
    int32_t getInt(std::string_view key) const;                  // atoi; 0 when missing
    float getFloat(std::string_view key, float fallback) const;  // atof; fallback when missing or empty
    bool getBool(std::string_view key) const;                    // getInt != 0

    // Every value of a repeated key: overriders replace, additions come first, then the entry's
    // own values and its base chain's (unless stopAtFirstLevel and a level already gave some).
    void getStringList(std::string_view key, std::vector<std::string>& out, bool clearFirst,
                       bool stopAtFirstLevel) const;
    void getIntList(std::string_view key, std::vector<int32_t>& out, bool clearFirst,
                    bool stopAtFirstLevel) const;
    void getFloatList(std::string_view key, std::vector<float>& out, bool clearFirst,
                      bool stopAtFirstLevel) const;
    void getBoolList(std::string_view key, std::vector<bool>& out, bool clearFirst,
                     bool stopAtFirstLevel) const;
    // The string list resolved to entries; a name that finds nothing gives a null at its place.
    void getEntryList(std::string_view key, std::vector<DatabaseEntry*>& out) const;

    // Inheritance.
    DatabaseEntryType getType() const; // own type, else the base chain's; None at the root
    bool inheritsFrom(const DatabaseEntry* other) const;
    bool sameTopAncestor(const DatabaseEntry* stop, const DatabaseEntry* other) const;
    DatabaseEntry* familyRoot(bool checkGroup);

    // Fields.
    const std::string& name() const { return name_; }
    int32_t nameHash() const { return nameHash_; }
    DatabaseEntryId id() const { return id_; }
    DatabaseEntry* base() const { return base_; }
    DatabaseEntryType ownType() const { return type_; }
    bool baseOnly() const { return baseOnly_; }
    bool madeAtRunTime() const { return madeAtRunTime_; }
    const std::vector<DatabaseEntry*>& overriders() const { return overriders_; }
    const std::vector<DatabaseEntry*>& additions() const { return additions_; }
    int valueCount() const { return static_cast<int>(values_.size()); }

private:
    friend class Database;

    // The list walk of every list getter; convert receives each value in order. Returns whether
    // the walk must stop (a level with overriders answered).
    template <typename Out, typename Convert>
    void walkList(std::string_view key, Out& out, bool stopAtFirstLevel, bool typedForm,
                  Convert convert, int depth) const;
    const DatabaseKeyValue* findValue(std::string_view key, int32_t hash, int depth) const;
    // True when target is this entry or lies among the entries this one reads through (its base
    // chain, overriders and additions): linking target to it then would make a cycle.
    bool reaches(const DatabaseEntry* target) const;

    Database& database_;                      // the database that owns it
    std::string name_;                        // as written
    int32_t nameHash_ = 0;                    // hashNoCase of name_
    DatabaseEntryId id_ = -1;                 // set when placed
    DatabaseEntry* base_ = nullptr;           // from "Base"
    std::vector<DatabaseEntry*> overriders_;  // entries declared "overrides" this one
    std::vector<DatabaseEntry*> additions_;   // entries declared "addsTo" this one
    std::multimap<int32_t, DatabaseKeyValue> values_; // by hashNoCase of key, in insertion order
    DatabaseEntryType type_ = DatabaseEntryType::None; // from "Type"
    bool baseOnly_ = false;                   // from "BaseOnly": only serves as a base
    bool madeAtRunTime_ = false;              // made by Database::createEntry
};
