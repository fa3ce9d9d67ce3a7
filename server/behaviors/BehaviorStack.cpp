/*
 * Turns the behaviour names of a database entry into prototypes without an owner and copies them
 * onto actors; cloneInto appends nothing until loadPrototype has filled the list.
 */
#include "server/behaviors/BehaviorStack.h"

#include "core/Database.h"
#include "definitions/Enumerations.h"
#include "server/creatures/Actor.h"

void BehaviorStack::loadPrototype(const std::string& entryName)
{
    behaviorEntryName = entryName;
    // Cleared before the lookup, so loading again replaces the old list and a failed lookup leaves
    // none.
    prototypes.clear();
    const DatabaseEntry* entry =
        g_database ? g_database->findEntry(entryName, "", DatabaseEntryType::BehaviorStack) : nullptr;
    if (!entry || entry->getType() != DatabaseEntryType::BehaviorStack)
        return;
    std::vector<std::string> names;
    entry->getStringList("Behavior", names, true, false);
    for (const std::string& name : names)
    {
        std::unique_ptr<BehaviorBase> behavior = createBehavior(actorBehaviorFromName(name));
        // A name that yields no behaviour is skipped; the others keep their order and thus their
        // priority.
        if (!behavior)
            continue;
        BehaviorBase::loadParameters(archetype, *behavior);
        prototypes.push_back(std::move(behavior));
    }
}

void BehaviorStack::cloneInto(Actor& actor) const
{
    for (const std::unique_ptr<BehaviorBase>& prototype : prototypes)
    {
        std::unique_ptr<BehaviorBase> behavior = createBehavior(prototype->getType());
        if (!behavior)
            continue;
        behavior->copySettings(*prototype);
        behavior->owner = &actor;
        actor.behaviors.push_back(std::move(behavior));
    }
}
