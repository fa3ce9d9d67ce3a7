// The faction reputations: how the factions of creatures regard each other and the players, from
// hate to love. One object while the game rules are set up (g_factionSystem), listening to the
// Game's kills; main thread only.
#pragma once

#include "server/game/GameSystem.h"

#include <cstdint>
#include <string>

class Entity;
class Faction;
class Sentient;

// How one faction regards another.
namespace Attitude
{
enum Value : int32_t
{
    Hate = 0,
    Dislike = 1,
    Neutral = 2,
    Like = 3,
    Love = 4,
};
}

class FactionSystem : public GameSystem
{
public:
    // The attitude of the first creature's faction to the second (either may be none); neutral
    // until factions are read.
    virtual int32_t getAttitude(const Sentient* /*from*/, const Sentient* /*to*/) const { return Attitude::Neutral; }
    // Every faction's reputations back to their starting values, for a new world.
    virtual void resetReputations() {}
    // The faction of the name; none until factions are read.
    virtual Faction* findFaction(const std::string& /*name*/) const { return nullptr; }
    // The index of the faction of the name, made when missing; -1 until factions are read.
    virtual int32_t getOrAddFaction(const std::string& /*name*/) { return -1; }
    // Whether either faction has the other marked as at war; the war flags cleared both ways.
    virtual bool isAtWar(const Faction* /*a*/, const Faction* /*b*/) const { return false; }
    virtual void endWar(Faction* /*a*/, Faction* /*b*/) {}
};

extern FactionSystem* g_factionSystem;
