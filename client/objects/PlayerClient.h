// The client's mirror of the local player as the application spine sees it. Owned by the client
// system while a game runs; main thread only. It is an entity of its own, not the entity-table
// entry of the player's number, and effects (the weather's) are started on it.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/WorldPosition.h"

#include <cstdint>
#include <string>

class PlayerClient : public RenderedEntity
{
public:
    PlayerClient() = default;
    ~PlayerClient() override = default;

    // The character was loaded from a file rather than made in the front end.
    virtual bool isLoadedCharacter() const { return loadedCharacter; }
    // The character's name: the chars/ files of its game are named after it.
    virtual const std::string& getName() const { return name; }

    // What the UI reads of the player until the mirror holds a character: a stat by
    // CharacterStat id (86 Level), the position, and whether a raid on or by it is running.
    virtual int32_t getStat(int32_t /*stat*/) const { return 0; }
    virtual WorldPosition getPosition() const { return {}; }
    virtual bool isInRaid() const { return false; }

protected:
    bool loadedCharacter = false; // came from a character file
    std::string name;             // the character's name, "" until it has one
};
