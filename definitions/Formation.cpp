#include "definitions/Formation.h"

Formation::~Formation() = default;

void Formation::initFromDatabase(DatabaseEntry*)
{
}
