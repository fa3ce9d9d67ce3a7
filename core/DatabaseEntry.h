// A DatabaseEntry is one named definition of the database: text key/value pairs, a base entry it
// inherits from, and the entries that override it or add to it. The Database owns its entries and
// the text of their keys and values; pointers to them stay valid for the database's life. Values
// stay text and are converted at each read. Main thread only.
#pragma once

#include "core/DatabaseEntryType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Database;

// An entry's id: sub-database index x 65536 + its place in that sub-database; -1 for none.
using DatabaseEntryId = int32_t;

// One pair as written. Both texts end with a 0 byte and belong to the database.
struct DatabaseKeyValue
{
    const char* key;   // as written
    const char* value; // as written
};

class DatabaseEntry
{
public:
    // The database's own record of a pair: the pair and the number of its key's spelling folded
    // to lower case, by which every look-up matches (no text is compared once a key is known).
    struct Pair
    {
        DatabaseKeyValue keyValue;
        uint32_t fold;
    };

    DatabaseEntry(Database& database, std::string name);
    ~DatabaseEntry();
    DatabaseEntry(const DatabaseEntry&) = delete;
    DatabaseEntry& operator=(const DatabaseEntry&) = delete;

    // Applies one pair as the loader does: "Base", "Type" and "BaseOnly" (exact case) set fields,
    // anything else is stored, repeated keys keeping every value in order.
    void setKeyValue(std::string_view key, std::string_view value);

    // Single values: overriders first, then the entry's own first value, then the base chain.
    // The pair may move when a value is added to its entry later.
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
    const std::vector<DatabaseEntry*>& overriders() const;
    const std::vector<DatabaseEntry*>& additions() const;
    int valueCount() const { return static_cast<int>(pairCount_); }

private:
    friend class Database;

    // Entries that override this one or add to it: few entries have any, so they live apart.
    struct Relations
    {
        std::vector<DatabaseEntry*> overriders; // entries declared "overrides" this one
        std::vector<DatabaseEntry*> additions;  // entries declared "addsTo" this one
    };
    // What a look-up through this entry visits, worked out once for the database's current links:
    // the entries a single value is looked for in, in order, each once, and every entry whose
    // values a list may take. Without it, entries that override each other and share a base
    // would be visited again at every level, twice as often per level.
    struct Resolution
    {
        uint64_t linksVersion = 0;                  // the database's links it was worked out for
        std::vector<const DatabaseEntry*> order;    // single values: in the order they are looked in
        std::vector<const DatabaseEntry*> reach;    // lists: everything a list walk could visit
    };

    // The list walk of every list getter; convert receives each value in order.
    template <typename Out, typename Convert>
    void walkList(uint32_t fold, Out& out, bool stopAtFirstLevel, bool typedForm, Convert convert,
                  int depth) const;
    template <typename Out, typename Convert>
    void readList(std::string_view key, Out& out, bool clearFirst, bool stopAtFirstLevel, bool typedForm,
                  Convert convert) const;
    // The loader's way of filling an entry: the pairs gathered as read, placed once in key order.
    void takePairs(std::vector<Pair>& pending);
    // This entry's own first pair of a key, or null.
    const DatabaseKeyValue* ownValue(uint32_t fold) const;
    // True when no entry of the base chain has overriders or additions: look-ups then just walk
    // the chain.
    bool plainChain() const;
    const Resolution& resolution() const;
    // True when any entry a list walk from here could visit holds the key.
    bool reachHolds(uint32_t fold) const;
    // True when target is this entry or lies among the entries this one reads through (its base
    // chain, overriders and additions): linking target to it then would make a cycle.
    bool reaches(const DatabaseEntry* target) const;
    Relations& relations();

    Database& database_;                      // the database that owns it
    std::string name_;                        // as written
    int32_t nameHash_ = 0;                    // hashNoCase of name_
    DatabaseEntryId id_ = -1;                 // set when placed
    DatabaseEntry* base_ = nullptr;           // from "Base"
    std::unique_ptr<Relations> relations_;    // overriders and additions, when there are any
    Pair* pairs_ = nullptr;                   // own pairs, ordered by key (then as written), in the database's store
    uint32_t pairCount_ = 0;
    uint32_t pairRoom_ = 0;                   // pairs that fit at pairs_
    DatabaseEntryType type_ = DatabaseEntryType::None; // from "Type"
    bool baseOnly_ = false;                   // from "BaseOnly": only serves as a base
    bool madeAtRunTime_ = false;              // made by Database::createEntry
    mutable std::unique_ptr<Resolution> resolution_; // worked out at the first look-up that needs it
};
