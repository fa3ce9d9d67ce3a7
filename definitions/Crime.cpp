#include "definitions/Crime.h"

Crime::~Crime() = default;

void Crime::initFromDatabase(DatabaseEntry*)
{
}
