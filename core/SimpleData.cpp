/*
 * Answers typed reads from a borrowed database entry, with zero values when there is none, and
 * funnels each choice of entry, by pointer, name or id, through setEntry.
 */
#include "core/SimpleData.h"

#include "core/Database.h"

int32_t SimpleData::getInt(std::string_view key) const
{
    return entry ? entry->getInt(key) : 0;
}

// Reads the entry directly, so overriding getInt does not change it.
bool SimpleData::getBool(std::string_view key) const
{
    return entry && entry->getInt(key) != 0;
}

float SimpleData::getFloat(std::string_view key) const
{
    return entry ? entry->getFloat(key, 0.0f) : 0.0f;
}

void SimpleData::initFromDatabase(DatabaseEntry*)
{
}

void SimpleData::setEntry(DatabaseEntry* newEntry)
{
    if (newEntry == entry)
        return;
    // Stored first, so that getInt and the other reads inside an initFromDatabase override see the
    // new entry.
    entry = newEntry;
    initFromDatabase(newEntry);
}

void SimpleData::setEntryByName(std::string_view name)
{
    setEntry(g_database ? g_database->findEntry(name) : nullptr);
}

void SimpleData::setEntryById(DatabaseEntryId id)
{
    setEntry(g_database ? g_database->getEntryById(id) : nullptr);
}

DatabaseEntryId SimpleData::getEntryId() const
{
    return entry ? entry->id() : -1;
}

std::string SimpleData::getEntryName() const
{
    return entry ? entry->name() : std::string();
}

DatabaseEntryType SimpleData::getEntryType() const
{
    return entry ? entry->getType() : DatabaseEntryType::None;
}
