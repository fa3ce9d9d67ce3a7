// The behaviours through which a computer covenant's ships carry out their ShipMission: a ship
// asks its covenant for a destination, flies there, does its mission's work on arrival and asks
// again. BehaviorMission holds the shared travel (goal, stuck test, escort wait); Scout (id 24)
// explores, Colonize (25) takes a free planet, AttackPlanet (26) flies to an enemy planet and
// announces the attack, Deliver (27) brings food, minerals, quest goods, tourists or a diplomat
// and leaves the game (Transfer, which brings a ship to a planet that needs guards, is the guard
// transfer of BehaviorTeleport.h). One behaviour of a ship's list, owned by it; main thread only.
#pragma once

#include "core/SafePointer.h"
#include "core/WorldPosition.h"
#include "server/behaviors/BehaviorBase.h"

class Actor;
class ActorCovenant;

class BehaviorMission : public BehaviorBase
{
public:
    // Updates without moving after which a ship without a usable destination asks again.
    static constexpr int32_t MaxStuckTicks = 20;
    static constexpr float StuckRange = 0.5f;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    bool wantsToContinue() override { return !finished && wantsToStart(); }
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    // ---- Travel state, in order.
    bool hasGoal = false;
    WorldPosition goal;
    WorldPosition lastPosition;
    int32_t stuckTicks = 0;
    bool goalChanged = false;
    float successDistance = 0.0f; // setting
    // The planet the ship waits by while its escort gathers: it leads its guards, so it has left
    // the planet's group, but stays the planet's until it sets out with its first goal. Not saved.
    SafePointer escortedAt;

    // The behaviour of the ship's list that flies its scout, colony or attack mission, or null.
    static BehaviorMission* ofShip(const Actor& ship);
    // The planet a ship waits by for its escort; null once it set out or the planet is gone.
    static const Actor* waitingBy(const Actor& ship);

protected:
    // The BehaviorData key of the success distance.
    virtual const char* distanceKey() const = 0;
    // The covenant's destination for the ship; zone -1 for none.
    virtual WorldPosition chooseGoal(ActorCovenant& covenant) = 0;
    // Without a goal: finished (the default) or keep asking.
    virtual bool finishesWithoutGoal() const { return true; }
    virtual bool skipsWhileRemoved() const { return false; }
    // The mission's work once within the success distance; false: no arrival test (AttackPlanet).
    virtual bool testsArrival() const { return true; }
    virtual void onArrival(ActorCovenant& /*covenant*/) {}
    // After the goal is chosen and issued, each update.
    virtual void afterTravel(ActorCovenant& /*covenant*/) {}
    // The owner's covenant when it is a computer covenant and the ship carries the mission.
    ActorCovenant* ownCovenant() const;
    bool ownerHasMission(int32_t mission) const;
    // The escort wait of a ship still following its planet: ready when guarded as it wants, or
    // when its group holds as many guards as a ship may have.
    bool escortReady() const;
    // Takes a new goal from the covenant; the ship leaves the planet's group with its first goal.
    void takeGoal(ActorCovenant& covenant);
    void arrive(ActorCovenant& covenant);
};

class BehaviorScout : public BehaviorMission
{
public:
    int32_t getType() const override;
    bool wantsToStart() override;

protected:
    const char* distanceKey() const override { return "ScoutSuccessDistance"; }
    WorldPosition chooseGoal(ActorCovenant& covenant) override;
    void onArrival(ActorCovenant& covenant) override;
};

class BehaviorColonize : public BehaviorMission
{
public:
    int32_t getType() const override;
    bool wantsToStart() override;

protected:
    const char* distanceKey() const override { return "ColonizeSuccessDistance"; }
    WorldPosition chooseGoal(ActorCovenant& covenant) override;
    bool skipsWhileRemoved() const override { return true; }
    void onArrival(ActorCovenant& covenant) override;
};

class BehaviorAttackPlanet : public BehaviorMission
{
public:
    int32_t getType() const override;
    bool wantsToStart() override;

    WorldPosition previousGoal;
    bool announced = false;

protected:
    const char* distanceKey() const override { return "SuccessDistance"; }
    WorldPosition chooseGoal(ActorCovenant& covenant) override;
    bool testsArrival() const override { return false; }
    void afterTravel(ActorCovenant& covenant) override;
};

class BehaviorDeliver : public BehaviorMission
{
public:
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return wantsToStart(); }

protected:
    const char* distanceKey() const override { return "SuccessDistance"; }
    WorldPosition chooseGoal(ActorCovenant& covenant) override;
    bool finishesWithoutGoal() const override { return false; }
    bool skipsWhileRemoved() const override { return true; }
    void onArrival(ActorCovenant& covenant) override;
};

