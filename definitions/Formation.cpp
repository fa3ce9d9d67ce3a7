/*
 * Turns a leader's position, facing and speed into the place of one numbered slot, using offsets
 * read from a database entry. initFromDatabase has to run first: while offsets is empty,
 * slotPosition gives the leader's own position. Halving scales the slot's shift, not the leader's
 * predicted travel.
 */
#include "definitions/Formation.h"

#include "core/VectorMath.h"

#include <cmath>
#include <string>

Formation::~Formation() = default;

void Formation::initFromDatabase(DatabaseEntry* newEntry)
{
    // Clearing before the null check means a null entry leaves no slots rather than the previous
    // ones.
    offsets.clear();
    if (!newEntry)
        return;
    outOfFormationRange = newEntry->getFloat("OutOfFormationRange", 0.0f);
    std::vector<std::string> texts;
    newEntry->getStringList("FormationOffset", texts, true, false);
    for (const std::string& text : texts)
        offsets.push_back(parseVector2(text));
}

WorldPosition Formation::slotPosition(const WorldPosition& leaderPosition, float leaderFacing, float leaderSpeed,
                                      float timeAhead, int32_t slot, bool halve) const
{
    WorldPosition result = leaderPosition;
    result.wraps = true;
    if (slot < 0 || slot >= static_cast<int32_t>(offsets.size()))
        return result;

    float angle = std::fmod(leaderFacing - 90.0f, 360.0f);
    if (angle < 0.0f)
        angle += 360.0f;
    // A tiny negative remainder such as -0.000001 plus 360 rounds to exactly 360 in float; this
    // brings it back to 0.
    if (angle >= 360.0f)
        angle -= 360.0f;
    const Vector2 along = Vector2::fromAngle(angle);
    if (timeAhead != 0.0f)
    {
        const Vector2 move = along * leaderSpeed * timeAhead;
        result.x += move.x;
        result.y += move.y;
        result.wrapToZone();
    }

    // Offset y follows the leader's facing, offset x its right-hand side (facing - 90).
    const Vector2 turned{-along.y, along.x};
    const Vector2& offset = offsets[static_cast<size_t>(slot)];
    Vector2 shift = along * offset.x + turned * offset.y;
    if (halve)
        shift = shift * 0.5f;
    result.x += shift.x;
    result.y += shift.y;
    result.wrapToZone();
    return result;
}
