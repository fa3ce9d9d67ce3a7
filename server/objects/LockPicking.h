// What chests and doors share of their locks: one attempt of a picker at a lock that asks for a
// key (an object that asks for none always gives way).
#pragma once

#include <string>

class Entity;
class Trap;

// The picker is told how it went and the object sounds it within soundRange. A picked lock forgets
// its key, earns the picker its experience and gives it a go at disarming the trap; a failed one
// may set the trap off. True when the lock gave way.
bool pickObjectLock(Entity& object, Entity* picker, std::string& requiresKey, Trap* trap, float soundRange);
