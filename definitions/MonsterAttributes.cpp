#include "definitions/MonsterAttributes.h"

MonsterAttributes::MonsterAttributes() = default;

MonsterAttributes::~MonsterAttributes() = default;

void MonsterAttributes::load(const std::string&)
{
}
