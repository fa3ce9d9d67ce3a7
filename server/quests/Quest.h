// Quest is the server's master quest: one per quest the Game handed out, at its id in the Game's
// quest list, with linked copies held by players. So far it carries what the Game's trigger
// broadcast and the tutorial's end read (its kind and type, whether it is still open) and the
// notice of an item used. Owned by the Game; main thread only.
#pragma once

#include "definitions/SettingsEnumerations.h"

#include <cstdint>

class Entity;
class ItemBase;
class QuestDefinition;

class Quest
{
public:
    // Neither completed, failed nor closed.
    bool isOpen() const { return !completed && !failed && !closed; }
    // A trigger object of the world fired; a Trigger quest looks whether it was one of its own.
    void onTriggerFired(Entity* /*trigger*/) {}
    // A holder used an item for a player who is someone else.
    void onItemUsed(Entity* /*holder*/, ItemBase* /*item*/, Entity* /*player*/) {}

    const QuestDefinition* definition = nullptr; // its kind; owned by the settings
    int32_t questType = QuestType::None; // QuestType
    bool completed = false;
    bool failed = false;
    bool closed = false;
};
