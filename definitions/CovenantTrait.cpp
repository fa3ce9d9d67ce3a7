#include "definitions/CovenantTrait.h"

CovenantTrait::~CovenantTrait() = default;

void CovenantTrait::initFromDatabase(DatabaseEntry*)
{
}
