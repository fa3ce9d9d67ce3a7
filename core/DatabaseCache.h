// A DatabaseCache keeps what one kind of object reads from a definition entry, one record per
// entry, so that objects made again and again from the same definition (traps, chests, monsters of
// a quest) read its keys once instead of at every creation. A record is read on the first ask
// and kept until any database changes: a new database, a new value, a new base, override or
// addition; the next ask then finds the cache empty and reads again. Each kind of object keeps
// its own cache (one static object per values type), so two kinds reading the same entry never
// see each other's records. Main thread only, like the database.
#pragma once

#include "core/DatabaseEntry.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

// A number that changes whenever any database changes in a way that can change what a key of an
// entry reads: made, given a value, linked to a base, an overrider or an addition. Records read
// under another number are out of date.
uint64_t databaseContentsStamp();
// Called by the database at each such change.
void advanceDatabaseContentsStamp();

template <class Values>
class DatabaseCache
{
public:
    // The values read from the entry by read (a callable taking the entry and the Values to fill,
    // which starts value-initialised); read again only after the database has changed. The
    // record stays valid for the holder of the pointer even when the cache is emptied meanwhile.
    template <class Read>
    std::shared_ptr<const Values> get(const DatabaseEntry& entry, Read&& read)
    {
        const uint64_t now = databaseContentsStamp();
        if (now != stamp)
        {
            records.clear();
            stamp = now;
        }
        std::shared_ptr<const Values>& record = records[&entry];
        if (!record)
        {
            auto made = std::make_shared<Values>();
            read(entry, *made);
            // The read itself may have changed the database (an entry made on demand): the
            // record then belongs to no stamp and is read again next time.
            if (databaseContentsStamp() != stamp)
                return made;
            record = std::move(made);
        }
        return record;
    }

    // Entries with a record now; for tests and statistics.
    size_t size() const { return databaseContentsStamp() == stamp ? records.size() : 0; }

private:
    uint64_t stamp = 0;                                                       // what the records were read under
    std::unordered_map<const DatabaseEntry*, std::shared_ptr<const Values>> records; // by entry
};
