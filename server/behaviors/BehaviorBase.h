// A BehaviorBase is one job of a computer-controlled creature (stand still, fight the target,
// follow the leader ...). An Actor owns an ordered list of them, cloned from its archetype's
// BehaviorStack; every tick it counts their timers down, keeps the running one while it insists,
// lets the first of the list that wants to start take over and updates exactly one (Actor's
// thinkBehaviors). A prototype in a stack has no owner and never runs. Each kind of behaviour is a
// class of its own, made by createBehavior from its ActorBehavior id; a kind whose rules are not
// built yet is a NeutralBehavior of its id, which reads its data and never wants to start.
// Main thread only.
#pragma once

#include "core/WorldPosition.h"

#include <cstdint>
#include <memory>
#include <vector>

class Actor;
class DatabaseEntry;
class Entity;
class Event;
class MonsterArchetype;
class RandomTimer;

class BehaviorBase
{
public:
    BehaviorBase() = default;
    virtual ~BehaviorBase() = default;
    BehaviorBase(const BehaviorBase&) = delete;
    BehaviorBase& operator=(const BehaviorBase&) = delete;

    // ---- Settings. copySettings takes every setting loadData and loadOwnerSettings read from a
    // prototype of the same class (run-time state never); a prototype of another class is ignored.
    virtual void copySettings(const BehaviorBase& prototype) = 0;
    // From the behaviour's BehaviorData entry, and from the archetype's own entry.
    virtual void loadData(const DatabaseEntry& /*entry*/) {}
    virtual void loadOwnerSettings(const DatabaseEntry& /*entry*/) {}
    // The ActorBehavior id of the class.
    virtual int32_t getType() const = 0;

    // ---- The choice (Actor::chooseBehavior).
    virtual bool wantsToStart() = 0;
    virtual bool wantsToContinue() = 0;
    // While true the running behaviour is never interrupted, not even by an earlier one.
    virtual bool mustContinue() { return false; }
    virtual void start() {}
    virtual void stop() {}
    virtual void update(float dt) = 0;

    // ---- Events: a SimpleEvent to the running behaviour (onEvent) and to every other one
    // (onEventInactive); an Event dispatched to the owner to every behaviour, payload rewound.
    virtual void onEvent(int32_t /*simpleEvent*/, int32_t /*argument*/) {}
    virtual void onEventInactive(int32_t /*simpleEvent*/, int32_t /*argument*/) {}
    virtual void onOwnerEvent(Event& /*event*/) {}
    // "Current behavior: <name>" to the log.
    virtual void printDebug() const;
    virtual bool isUsingObject(const Entity* /*object*/) const { return false; }

    // Fills a new behaviour's settings: the archetype's "<Kind>Data" entry among the BehaviorData
    // entries, else "BehaviorDataDefault<Kind>"; then the archetype's own entry. Nothing without
    // an archetype entry.
    static void loadParameters(const MonsterArchetype* archetype, BehaviorBase& behavior);

    // The owner has a target strictly closer than range (centres), and the timer is not running
    // with time left: what Teleport and Spawner wait for.
    static bool enemyCloserThan(const Actor* owner, const RandomTimer& timer, float range);
    // The player the owner talks to stands near: the nearest player (living or not) has the owner
    // as its NPC partner, the owner can turn, and the player is nearer than the archetype's
    // "MaxLookAtDistance". Town NPCs stay put for their conversation partner.
    static bool isPartnerPlayerNear(const Actor* owner);
    // The end of a walking leg of the length from the actor towards the goal: on a loaded level
    // snapped to the grid (with collision) and moved to the first free spot of the rings 0 to 8
    // around it, else the point itself.
    static WorldPosition legTowards(const Actor& actor, const WorldPosition& goal, float length);

    std::vector<RandomTimer*> timers; // the concrete class's own timers, in declaration order
    Actor* owner = nullptr;           // null in a prototype
    bool finished = false;            // the behaviour's job is done or impossible
};

// A new behaviour of the id's class; an id outside 0..28 logs "Could not create behavior %s" and
// gives a Sleep behaviour.
std::unique_ptr<BehaviorBase> createBehavior(int32_t id);

// Sleep (id 0): always wants to start and to go on, does nothing. First in a list, it keeps every
// behaviour behind it from ever running.
class BehaviorSleep : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& /*prototype*/) override {}
    int32_t getType() const override;
    bool wantsToStart() override { return true; }
    bool wantsToContinue() override { return true; }
    void update(float /*dt*/) override {}
};

// A kind whose own rules are not built yet: it keeps the id and the data entry it was loaded
// from, and never wants to start.
class NeutralBehavior : public BehaviorBase
{
public:
    explicit NeutralBehavior(int32_t id) : id(id) {}
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override { data = &entry; }
    int32_t getType() const override { return id; }
    bool wantsToStart() override { return false; }
    bool wantsToContinue() override { return false; }
    void update(float /*dt*/) override {}

    const DatabaseEntry* getData() const { return data; }

private:
    int32_t id;                          // its ActorBehavior id
    const DatabaseEntry* data = nullptr; // the BehaviorData entry read; owned by the database
};
