// Parses arbitrary bytes as two definition files (the second overriding and adding to the
// first's entries by name) and reads every entry through the getters and the inheritance walks.
#include "core/Database.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Loads the input twice into one database, then walks the entries, feeding names found in the data
// back in as keys, so lookups can hit real values.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setLogSink(quietLogSink);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Database database;
    database.loadSubDatabaseText("first.gdb", text, 0, DatabaseEntryType::Item, 1);
    // The second file is the latter half of the same text, so it can begin mid-entry and repeat
    // names from the first. size / 2 never exceeds size, so substr cannot throw.
    database.loadSubDatabaseText("second.gdb", text.substr(size / 2), -1,
                                 DatabaseEntryType::None, -1);

    std::vector<std::string> strings;
    std::vector<int32_t> ints;
    std::vector<DatabaseEntry*> entries;
    // Fixed before the loop, which itself creates entries; those additions cannot prolong it.
    const int count = database.entryCount() < 256 ? database.entryCount() : 256;
    for (int i = 0; i < count; ++i)
    {
        DatabaseEntry* entry = database.entryAt(i);
        const std::string key = entry->valueCount() > 0 ? entry->name() : std::string("Key");
        entry->getString(key);
        entry->getFloat("Base", 1.0f);
        entry->getStringList(key, strings, true, (i & 1) != 0);
        entry->getIntList(key, ints, true, false);
        entry->getEntryList(key, entries);
        entry->getType();
        entry->familyRoot(true);
        // Pairs entries from both ends: of four, 0 meets 3 and 1 meets 2; the middle one of an odd
        // count meets itself.
        entry->sameTopAncestor(nullptr, database.entryAt(count - 1 - i));
        database.getEntryById(entry->id());
        database.findNextEntryOfType(entry);
        if (DatabaseEntry* made = database.createEntry(entry->name() + "-Made", entry))
            made->setKeyValue("Base", entry->name());
    }
    setLogSink(nullptr);
    return 0;
}
