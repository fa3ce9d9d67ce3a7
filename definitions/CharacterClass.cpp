#include "definitions/CharacterClass.h"

CharacterClass::~CharacterClass() = default;

void CharacterClass::initFromDatabase(DatabaseEntry*)
{
}
