#include "definitions/Hull.h"

Hull::~Hull() = default;

void Hull::initFromDatabase(DatabaseEntry*)
{
}
