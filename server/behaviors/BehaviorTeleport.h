// The behaviours that end a creature's life or move it at once instead of walking, and those by
// which a covenant's strategy moves its creatures: Suicide dies when the enemy comes close;
// Teleport jumps away from a close enemy and then waits; TeleportToLeader brings a player's
// follower back beside its leader; TeleportRaid puts a raider beside the raided covenant's
// lifestone; Transfer flies a covenant ship to a planet that needs guards and makes it one.
// Each is one behaviour of an actor's list, owned by it. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/WorldPosition.h"
#include "server/behaviors/BehaviorBase.h"

class BehaviorSuicide : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& prototype) override;
    void loadOwnerSettings(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return !finished; }
    void start() override;
    void update(float /*dt*/) override {}

    float maxSuicideRange = 0.0f; // the archetype's own "MaxSuicideRange"
};

class BehaviorTeleport : public BehaviorBase
{
public:
    // How far the jump carries the creature away from its enemy.
    static constexpr float JumpDistance = 200.0f;

    BehaviorTeleport();
    void copySettings(const BehaviorBase& prototype) override;
    void loadOwnerSettings(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return false; }
    void start() override;
    void stop() override;
    void update(float /*dt*/) override {}

    const RandomTimer& getTimer() const { return teleportTimer; }

    float minRange = 0.0f;     // the archetype's own "MinRange"
    float teleportTime = 0.0f; // the archetype's own "TeleportTime"

private:
    RandomTimer teleportTimer;
};

class BehaviorTeleportToLeader : public BehaviorBase
{
public:
    static constexpr int32_t Tries = 10;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return false; }
    void start() override;
    void update(float /*dt*/) override {}

    float maxOptimalRange = 0.0f; // half the side of the landing square around the leader
    float maxRange = 0.0f;        // the leader distance beyond which the follower jumps
};

class BehaviorTeleportRaid : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return false; }
    void start() override;
    void update(float /*dt*/) override {}

    float maxRange = 0.0f;          // at least this far from the raided home
    float maxRangeWithEnemy = 0.0f; // and from its target
};

class BehaviorTransfer : public BehaviorBase
{
public:
    // Ticks in a row without progress after which the destination is given up.
    static constexpr int32_t MaxStuckTicks = 20;
    static constexpr float ProgressRange = 0.5f;

    // "SuccessDistance" of a BehaviorData entry, as the ship missions read it.
    static float readSuccessDistance(const DatabaseEntry& entry);
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return !finished && wantsToStart(); }
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    bool isUnderWay() const { return underWay; }
    const WorldPosition& getDestination() const { return destination; }
    int32_t getStuckTicks() const { return stuckTicks; }
    // Arrived: within the distance of the destination on both axes (a square, not a circle).
    static bool hasArrived(const WorldPosition& position, const WorldPosition& destination, float successDistance);
    // The arrival test: a ship arrived at a planet of its covenant with room becomes its guard.
    void testArrival();

    float successDistance = 0.0f;

private:
    // A pending "delete" that is due, or one with time left while the ship fades.
    bool isGoing() const;
    void chooseDestination();

    bool underWay = false;
    WorldPosition destination;
    WorldPosition lastPosition;
    int32_t stuckTicks = 0;
    bool newDestination = false;
};
