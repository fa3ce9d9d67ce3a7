// A Gate is the object a ship jumps through: a system's own gate, one end of a link between two
// levels, a town gate, the main gate, or a secret gate and its way back. World creation makes
// them with their type and, for a pair, the gate at the other end; using them belongs to the
// gates' own rules. Owned by the Game's table; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "definitions/SettingsEnumerations.h"
#include "server/objects/Entity.h"

#include <cstdint>

class Gate : public Entity
{
public:
    // The gate at the other end of a pair; null for a gate without one or once it is gone.
    Gate* getLinkedGate() const { return linkedGate.getAs<Gate>(); }
    void setLinkedGate(Gate* gate) { linkedGate = gate; }

    // Only secret gates are stored with the world; the others are made again when it loads.
    bool isSaved() const override { return gateType == GateType::Secret && Entity::isSaved(); }

    int32_t gateType = GateType::World; // a link's gate carries the link's kind

private:
    SafePointer linkedGate;
};
