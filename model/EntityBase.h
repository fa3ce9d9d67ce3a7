// EntityBase is the base of every placeable object on both sides, the server's Entity family and
// the client's EntityClient family, so that code shared by both (definitions, rules) can ask any
// of them for its state. Owned by the game or the client mirror that made it; main thread only.
//
// Defined in the header: the definitions library reads it and links below this one.
#pragma once

#include "core/Listener.h"

#include <cstdint>

class EntityBase : public Listener
{
public:
    ~EntityBase() override = default;

    // The current value of a CharacterStat (definitions/Enumerations.h); objects without stats
    // have none and answer 0.
    virtual int32_t getStat(int32_t stat) const
    {
        (void)stat;
        return 0;
    }
};
