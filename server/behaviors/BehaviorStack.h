// A BehaviorStack is the ordered list of behaviour prototypes that every actor of one monster
// archetype starts with, filled once from the behaviour entry the archetype names ("BehaviorStack")
// and cloned into each actor made from the archetype. The Game owns one per archetype that names
// a stack. So far a stack knows its archetype and its entry; the behaviours themselves arrive with
// the behaviour rules, which fill and clone them here. Main thread only.
#pragma once

#include <string>

class Actor;
class MonsterArchetype;

class BehaviorStack
{
public:
    explicit BehaviorStack(const MonsterArchetype* archetype) : archetype(archetype) {}
    virtual ~BehaviorStack() = default;
    BehaviorStack(const BehaviorStack&) = delete;
    BehaviorStack& operator=(const BehaviorStack&) = delete;

    // Fills the stack from the behaviour entry of that name.
    void fill(const std::string& entryName) { behaviorEntryName = entryName; }
    // Gives the actor its own copies of the stack's behaviours, in order.
    void cloneInto(Actor& /*actor*/) const {}

    const MonsterArchetype* getArchetype() const { return archetype; }
    const std::string& getBehaviorEntryName() const { return behaviorEntryName; }

private:
    const MonsterArchetype* archetype; // owned by the settings
    std::string behaviorEntryName;     // the behaviour entry it was filled from
};
