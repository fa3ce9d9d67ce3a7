// A Formation lists where the followers of a leader fly relative to it, one offset per follower
// slot; built from a Formation entry. Owned by the settings object's registry; read-only after
// the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <vector>

class Formation : public SimpleData
{
public:
    ~Formation() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Beyond this distance a follower counts as out of formation.
    float getOutOfFormationRange() const { return outOfFormationRange; }
    // Offset i belongs to follower slot i: x across the leader's heading, y along it.
    const std::vector<Vector2>& getOffsets() const { return offsets; }
    // The place of follower slot `slot` behind a leader at `leaderPosition` facing `leaderFacing`
    // degrees and moving at `leaderSpeed`, looked `timeAhead` seconds ahead; `halve` pulls the
    // follower halfway in. A slot without an offset gives the leader's own place.
    WorldPosition slotPosition(const WorldPosition& leaderPosition, float leaderFacing, float leaderSpeed,
                               float timeAhead, int32_t slot, bool halve) const;

private:
    float outOfFormationRange = 0.0f; // "OutOfFormationRange"
    std::vector<Vector2> offsets;     // "FormationOffset", one "x y" text per slot, in key order
};
