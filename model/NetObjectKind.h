// The kinds of networked record. Each kind has one baseline message that the first delta of an
// object of that kind is coded against; an entity names its kind with its record, so server and
// client agree on the numbers.
#pragma once

#include <cstdint>

namespace NetObjectKind
{
enum Value : int32_t
{
    Player = 0,
    Item = 1,
    Quest = 2,
    World = 3,
    Actor = 4,
    Chest = 5,
    Entity = 6,
    Gate = 7,
    ItemGround = 8,
    Projectile = 9,
    PlayerEntity = 10,
    Door = 11,
    Torch = 12,
    TrapGround = 13,
    Covenant = 14,
    Unused = 15,
    ClientRoster = 16,
    Count = 17
};
}
