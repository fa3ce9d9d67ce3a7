// Quest is the server's master quest: one per quest the Game handed out, at its id in the Game's
// quest list, with linked copies held by players. So far it carries what the Game's trigger
// broadcast reads: its type and whether it is still open. Owned by the Game; main thread only.
#pragma once

#include "definitions/SettingsEnumerations.h"

#include <cstdint>

class Entity;

class Quest
{
public:
    // Neither completed, failed nor closed.
    bool isOpen() const { return !completed && !failed && !closed; }
    // A trigger object of the world fired; a Trigger quest looks whether it was one of its own.
    void onTriggerFired(Entity* /*trigger*/) {}

    int32_t questType = QuestType::None; // QuestType
    bool completed = false;
    bool failed = false;
    bool closed = false;
};
