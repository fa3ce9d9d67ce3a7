#include "definitions/Activity.h"

Activity::~Activity() = default;

void Activity::initFromDatabase(DatabaseEntry*)
{
}
