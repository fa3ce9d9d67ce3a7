#include "definitions/BackgroundDefinition.h"

BackgroundDefinition::~BackgroundDefinition() = default;

void BackgroundDefinition::initFromDatabase(DatabaseEntry*)
{
}
