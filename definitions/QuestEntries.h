// The quest entry of a name in the database: what quest lists, saved records and the persistent
// world's quest counts name quests by. Main thread only.
#pragma once

#include "core/Database.h"
#include "core/DatabaseEntry.h"

#include <string>

// The "Quest" entry of that name; null for an empty name, no database or an entry of another type.
inline DatabaseEntry* findQuestEntry(const std::string& name)
{
    DatabaseEntry* entry = g_database && !name.empty() ? g_database->findEntry(name, "", DatabaseEntryType::Quest) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::Quest ? entry : nullptr;
}
