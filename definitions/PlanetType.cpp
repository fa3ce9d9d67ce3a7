#include "definitions/PlanetType.h"

PlanetType::~PlanetType() = default;

void PlanetType::initFromDatabase(DatabaseEntry*)
{
}
