#include "definitions/MonsterType.h"

MonsterType::MonsterType() = default;

MonsterType::~MonsterType() = default;

void MonsterType::load(DatabaseEntry* newEntry)
{
    entry = newEntry;
}

void MonsterType::resolveNames()
{
}
