// The persistent world registry shared across sectors. One plain record for the life of the
// program (g_persistentWorld), made at start-up. Main thread only.
#pragma once

#include "definitions/CovenantDefinition.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Covenant;
class Entity;
class Player;
class Quest;

class PersistentWorld
{
public:
    PersistentWorld() = default;
    virtual ~PersistentWorld() = default;

    // Writes the persistent world file; called right after the world itself is saved.
    virtual void save();
    // Which registry the game plays in, by its name (a new game's choice, or the name a world
    // file stores), and reading that registry's file. Until the registry keeps records the name
    // is kept as given and there is nothing to read.
    virtual void select(const std::string& name) { worldName = name; }
    virtual void load() {}
    // The name of the selected registry, which the world file stores and the clients are sent;
    // empty before one is selected.
    virtual const std::string& getName() const { return worldName; }

    // What new worlds ask of the registry. Until the registry keeps records: a covenant may start
    // when its definition says "CanStart" (nothing is unlocked yet), every covenant starts at its
    // own strength, and no covenant has a record of earlier worlds.
    virtual bool allowsCovenantStart(const CovenantDefinition& definition) const { return definition.CanStart; }
    virtual float getStrengthRatio(const CovenantDefinition& /*definition*/) const { return 1.0f; }
    // The record of a covenant definition's earlier worlds: its two counts; false without one.
    virtual bool getCovenantRecord(const CovenantDefinition& /*definition*/, int32_t& /*first*/,
                                   int32_t& /*second*/) const
    {
        return false;
    }
    // The covenants the registry proposes as a new world's win bonuses, from the Game's list;
    // none until the registry keeps records.
    virtual Covenant* chooseKeepAliveCovenant(const std::vector<Covenant*>& /*covenants*/) const { return nullptr; }
    virtual Covenant* chooseDestroyCovenant(const std::vector<Covenant*>& /*covenants*/) const { return nullptr; }
    virtual std::pair<Covenant*, Covenant*> chooseAlliancePair(const std::vector<Covenant*>& /*covenants*/) const
    {
        return {};
    }
    // A surviving covenant's share of a won sector; nothing is kept until the registry keeps
    // records.
    // A covenant of the definition appeared in a world (emerged: a galaxy event brought it);
    // nothing is kept until the registry keeps records.
    virtual void recordCovenantAppearance(const CovenantDefinition& /*definition*/, bool /*emerged*/) {}
    // What earlier worlds add to the relation of the first race toward the second; none yet.
    virtual float getRaceRelationAdjustment(const CovenantDefinition& /*from*/, const CovenantDefinition& /*to*/) const
    {
        return 0.0f;
    }
    // A computer covenant of the definition died out; nothing is kept until the registry keeps
    // records.
    virtual void recordCovenantExtinction(const CovenantDefinition& /*definition*/) {}
    virtual void recordCovenantWinPoints(const CovenantDefinition& /*definition*/, float /*points*/) {}
    // A player died, killed by the entity (none: no killer); nothing is kept until the registry
    // keeps records.
    virtual void recordDeath(const Player* /*player*/, const Entity* /*killer*/) {}
    virtual std::pair<Covenant*, Covenant*> chooseWarPair(const std::vector<Covenant*>& /*covenants*/) const
    {
        return {};
    }

    // A quest started a follow-up quest: the escalation of its definition (and, with
    // "WeightByPersistentUnrest", the unrest of its giver's race) would be counted; nothing is kept
    // until the registry keeps records.
    virtual void onQuestEscalated(const Quest* /*parent*/) {}

protected:
    std::string worldName; // the selected registry's name
};

extern PersistentWorld* g_persistentWorld;
