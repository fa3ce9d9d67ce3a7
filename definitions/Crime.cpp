/*
 * Fills a crime from its database entry, assigning each field on every call, so a null entry
 * resets the text to empty and the numbers to zero instead of keeping earlier values.
 */
#include "definitions/Crime.h"

#include "core/DatabaseEntry.h"

Crime::~Crime() = default;

void Crime::initFromDatabase(DatabaseEntry* entry)
{
    Text = entry ? entry->getString("Text") : std::string();
    VictimReputationChange = entry ? entry->getFloat("VictimReputationChange", 0.0f) : 0.0f;
    TownReputationChange = entry ? entry->getFloat("TownReputationChange", 0.0f) : 0.0f;
    CaughtHappinessChange = entry ? entry->getFloat("CaughtHappinessChange", 0.0f) : 0.0f;
    FineMult = entry ? entry->getFloat("FineMult", 0.0f) : 0.0f;
}
