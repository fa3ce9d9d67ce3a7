// A Crime is an offence a town NPC commits through an activity: its text and what it costs the
// criminal in reputation, happiness and fines. Built from a "Crime" entry and owned by the settings
// object's registry; read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"

#include <string>

class Crime : public SimpleData
{
public:
    ~Crime() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    std::string Text;                   // the crime's text
    float VictimReputationChange = 0.0f; // reputation change with the victim
    float TownReputationChange = 0.0f;   // reputation change with the town
    float CaughtHappinessChange = 0.0f;  // happiness change of a criminal who is caught
    float FineMult = 0.0f;               // multiplier of the fine
};
