// The definition database: every game definition as a named entry of text key/value pairs, read
// once at start-up from the folder "Database" of the asset directories (an index file that numbers
// the definition files, then every further ".gdb" file). Entries are found by name, by id or by
// type. One object made at start-up (g_database), used on the main thread only; findEntry moves
// its search cursor, so even look-ups mutate it.
#pragma once

#include "core/DatabaseEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One definition file, or the slot that receives entries made at run time.
struct SubDatabase
{
    std::string fileName;           // as the index file or the folder listing gives it
    int32_t index = 0;              // 0 to 9999
    int32_t linkedIndex = -1;       // the linked sub-database, -1 for none
    int32_t firstEntryIndex = -1;   // position of its first entry; -1 for a linked slot until then
    int32_t entryCount = 0;         // entries placed in it so far
    DatabaseEntryType declaredType = DatabaseEntryType::None; // from its index-file line
    std::vector<int32_t> entryIndexes; // position in the entry list of each place
};

class Database
{
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Loading. load reads "Database/database.dbl" (and "databaseExp1.dbl" with the expansion) and
    // every further ".gdb" file through g_fileSystem. False after a fatal error (a missing index
    // file, an index out of range), which goes to the platform's fatal error when there is one.
    bool load();
    // Parses one definition file's text as a sub-database (index -1: the next free one); the
    // loader's step for each file, open to tools and tests. False after a fatal error.
    bool loadSubDatabaseText(const std::string& fileName, std::string_view text, int32_t index,
                             DatabaseEntryType type, int32_t linkedIndex);
    // An empty entry in the linked sub-database of the model's; null when there is none.
    DatabaseEntry* createEntry(const std::string& name, const DatabaseEntry* model);

    // Finding entries.
    DatabaseEntry* findEntry(std::string_view name, std::string_view prefix = "",
                             DatabaseEntryType typeHint = DatabaseEntryType::None);
    DatabaseEntry* getEntryById(DatabaseEntryId id) const;
    // The position of an id in the entry list; -1 for none, an unknown sub-database or a place
    // beyond the entries of its sub-database.
    int32_t indexFromId(DatabaseEntryId id) const;
    std::string getEntryValue(std::string_view name, std::string_view key,
                              std::string_view prefix = "");
    DatabaseEntry* findFirstEntryOfType(DatabaseEntryType type) const;
    DatabaseEntry* findNextEntryOfType(const DatabaseEntry* entry) const;
    bool sameSubDatabaseFamily(const DatabaseEntry* a, const DatabaseEntry* b) const;

    // Contents, in load order.
    int entryCount() const { return static_cast<int>(entries_.size()); }
    DatabaseEntry* entryAt(int index) const;
    const SubDatabase* subDatabase(int32_t index) const;
    DatabaseEntryId lastFoundId() const { return lastFoundId_; }

private:
    friend class DatabaseEntry;

    // ---- storage of the entries' text, for DatabaseEntry ----
    // Keys are kept once per spelling; each spelling has the number of its lower-case form, by
    // which look-ups match. A key the database never saw in any case answers a look-up at once.
    static constexpr uint32_t noFold = UINT32_MAX;
    uint32_t foldOf(std::string_view key) const;
    const char* internKey(std::string_view key, uint32_t& fold);
    // A copy of text, ending with a 0 byte, that lives as long as the database.
    const char* storeText(std::string_view text);
    // Room for count pairs of one entry, side by side.
    DatabaseEntry::Pair* storePairs(uint32_t count);
    // Base, overrides and addsTo links changed: resolutions worked out before are out of date.
    void linksChanged() { ++linksVersion_; }
    uint64_t linksVersion() const { return linksVersion_; }

    // Every spelling of a key, in an open-addressed table by the hash of its lower-case form:
    // spellings that differ only in case lie on one probe run, which gives both look-ups (by the
    // exact spelling while loading, by any case when reading) one walk over a few slots.
    struct KeySlot
    {
        uint64_t hash = 0;
        const char* text = nullptr; // null for an empty slot; else in the text store
        uint32_t length = 0;
        uint32_t fold = 0;
    };

    // ---- the name index ----
    // An open-addressed table of entry positions by the lower-case form of their names; every
    // entry is in it, those sharing a name included.
    struct NameSlot
    {
        int32_t position = -1; // in entries_; -1 for an empty slot
        uint32_t hash = 0;
    };
    void indexName(int32_t position);
    // The start of findEntry's scan for a type hint: the first entry of the first sub-database
    // declared with that type.
    int32_t hintStart(DatabaseEntryType typeHint);

    bool readIndexFile(const std::string& path, std::vector<std::string>& loaded);
    bool loadSubDatabase(const std::string& fileName, int32_t index, DatabaseEntryType type,
                         int32_t linkedIndex);
    SubDatabase* makeRecord(int32_t index, const std::string& fileName, DatabaseEntryType type,
                            int32_t linkedIndex, int32_t firstEntryIndex);
    void parseEntries(const std::string& fileName, std::string_view text);
    bool placeEntry(std::unique_ptr<DatabaseEntry> entry, SubDatabase& record);
    void fatal(const char* text);

    std::vector<std::unique_ptr<DatabaseEntry>> entries_;     // in load order
    std::vector<std::unique_ptr<SubDatabase>> subDatabases_;  // by index; null for unused slots
    SubDatabase* currentSubDatabase_ = nullptr;               // the record being loaded
    DatabaseEntryId lastFoundId_ = -1;                        // the last entry findEntry returned
    std::vector<NameSlot> nameSlots_;                         // the name index, a power of two in size
    std::size_t namesIndexed_ = 0;
    std::vector<int32_t> hintStarts_;                         // by type; -2 until worked out
    std::vector<KeySlot> keySlots_;                           // every key as written; a power of two in size
    std::size_t keysKept_ = 0;
    uint32_t folds_ = 0;                                      // numbers given to lower-case forms so far
    std::vector<std::unique_ptr<char[]>> textBlocks_;        // the keys' and values' text
    std::size_t textRoom_ = 0;                                // bytes left in the last text block
    char* textNext_ = nullptr;
    std::vector<std::unique_ptr<DatabaseEntry::Pair[]>> pairBlocks_; // the entries' pairs
    std::size_t pairRoom_ = 0;                                // pairs left in the last block
    DatabaseEntry::Pair* pairNext_ = nullptr;
    uint64_t linksVersion_ = 1;                               // see linksChanged
};

// The program's database; set by the application while it lives.
extern Database* g_database;
