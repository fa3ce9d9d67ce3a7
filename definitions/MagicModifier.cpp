#include "definitions/MagicModifier.h"

MagicModifier::~MagicModifier() = default;

void MagicModifier::initFromDatabase(DatabaseEntry*)
{
}
