// A BehaviorStack is the ordered list of behaviour prototypes that every actor of one monster
// archetype starts with: loaded once from the BehaviorStack entry the archetype names
// ("BehaviorStack", one "Behavior" value per behaviour, first = highest priority), each prototype
// filled from the database by BehaviorBase::loadParameters, and cloned into each actor made from
// the archetype. The Game owns one per archetype that names a stack. Main thread only.
#pragma once

#include "server/behaviors/BehaviorBase.h"

#include <memory>
#include <string>
#include <vector>

class Actor;
class MonsterArchetype;

class BehaviorStack
{
public:
    explicit BehaviorStack(const MonsterArchetype* archetype) : archetype(archetype) {}
    virtual ~BehaviorStack() = default;
    BehaviorStack(const BehaviorStack&) = delete;
    BehaviorStack& operator=(const BehaviorStack&) = delete;

    // Fills the prototypes from the BehaviorStack entry of that name; an entry that does not
    // exist leaves the stack empty.
    void loadPrototype(const std::string& entryName);
    // Appends to the actor's behaviour list a new behaviour of each prototype's kind with the
    // prototype's settings, owned by the actor, in the stack's order.
    void cloneInto(Actor& actor) const;

    const MonsterArchetype* getArchetype() const { return archetype; }
    const std::string& getBehaviorEntryName() const { return behaviorEntryName; }
    const std::vector<std::unique_ptr<BehaviorBase>>& getPrototypes() const { return prototypes; }

private:
    const MonsterArchetype* archetype;                    // owned by the settings
    std::string behaviorEntryName;                        // the entry it was loaded from
    std::vector<std::unique_ptr<BehaviorBase>> prototypes; // in priority order; no owner
};
