#include "definitions/CovenantDefinition.h"

CovenantDefinition::~CovenantDefinition() = default;

void CovenantDefinition::initFromDatabase(DatabaseEntry*)
{
}
