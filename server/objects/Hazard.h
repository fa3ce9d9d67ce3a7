// A Hazard is what an object carries that reacts to the world: fire that spreads, a crack that
// spawns debris when it breaks, a tank that bursts under lightning. Its carrier owns it and calls
// it every tick, on every damage type it takes, when it dies and when it is deleted. The hazards'
// own rules arrive with their definitions; until then no hazard is made (create answers none) and
// every carrier's hazard list stays empty. Main thread only.
#pragma once

#include "core/SafePointer.h"

#include <cstdint>
#include <memory>
#include <string_view>

class DatabaseEntry;
class Entity;

class Hazard
{
public:
    virtual ~Hazard() = default;

    // A hazard loaded from the entry and bound to the carrier; none without an entry.
    static std::unique_ptr<Hazard> create(const DatabaseEntry* /*entry*/, Entity* /*carrier*/) { return nullptr; }

    // Whether the object carrying it still exists.
    bool hasCarrier() const { return static_cast<bool>(carrier); }
    // Each tick of the carrier.
    virtual void update() {}
    // The carrier's damage killed it.
    virtual void onDeath(Entity* /*source*/) {}
    // The carrier took damage of that DamageType.
    virtual void onDamageType(Entity* /*source*/, int32_t /*damageType*/) {}
    // Spawns the object the hazard's key of that name names ("OnDeleteSpawn" ...).
    virtual void spawn(std::string_view /*key*/, Entity* /*source*/) {}

protected:
    SafePointer carrier; // the object carrying it
};
