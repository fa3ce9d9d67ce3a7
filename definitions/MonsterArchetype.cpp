#include "definitions/MonsterArchetype.h"

#include "core/DatabaseEntry.h"

MonsterArchetype::MonsterArchetype() = default;

MonsterArchetype::~MonsterArchetype() = default;

void MonsterArchetype::load(DatabaseEntry* newEntry)
{
    entry = newEntry;
    name = entry ? entry->name() : std::string();
}
