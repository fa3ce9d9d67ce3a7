#include "definitions/QuestDefinition.h"

QuestDefinition::~QuestDefinition() = default;

void QuestDefinition::initFromDatabase(DatabaseEntry*)
{
}
