#include "definitions/Personality.h"

Personality::~Personality() = default;

void Personality::initFromDatabase(DatabaseEntry*)
{
}
