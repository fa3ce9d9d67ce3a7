// The client's mirror of the local player as the application spine sees it. Owned by the client
// system while a game runs; main thread only.
#pragma once

#include "core/WorldPosition.h"

#include <cstdint>

class PlayerClient
{
public:
    PlayerClient() = default;
    virtual ~PlayerClient() = default;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }

    // What the UI reads of the player until the mirror holds a character: a stat by
    // CharacterStat id (86 Level), the position, and whether a raid on or by it is running.
    virtual int32_t getStat(int32_t /*stat*/) const { return 0; }
    virtual WorldPosition getPosition() const { return {}; }
    virtual bool isInRaid() const { return false; }

protected:
    bool loadedCharacter = false; // came from a character file
};
