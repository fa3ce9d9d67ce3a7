// What an Actor does when it is not fighting. Idle keeps a creature a player can see alive: it
// patrols between its home and random points, turns to its enemy, makes idle sounds and answers
// the calls of its kind. FollowLeader keeps a follower with its leader; AvoidLeader steps it out of
// the leader's way; ReturnHome walks an actor home in legs of 250 units in the open and puts
// important actors back home when the way is blocked. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/WorldPosition.h"
#include "server/behaviors/BehaviorBase.h"

#include <string>

class BehaviorIdle : public BehaviorBase
{
public:
    BehaviorIdle();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    void loadOwnerSettings(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    bool mustContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;
    void onOwnerEvent(Event& event) override;

    // Settings.
    float minIdleThinkTime = 0.0f;
    float maxIdleThinkTime = 0.0f;
    float minIdleSoundTime = 0.0f;
    float maxIdleSoundTime = 0.0f;
    float minStayStillTime = 0.0f;
    float maxStayStillTime = 0.0f;
    float idleSoundChance = 0.0f;
    float idleSoundAnswerChance = 0.0f;
    float idleDistance = 0.0f;
    bool dontRunWhenTargeted = false;
    bool dontRunWhenHaveEnemy = false;
    bool dontMove = false;
    float minSoundDistance = 500.0f;
    float maxSoundDistance = 1000.0f;
    bool dontInterruptPatrol = false;
    float patrolRange = 0.0f;
    std::string idleSoundAnimation;
    std::string idleSound;
    // State.
    RandomTimer thinkTimer;
    RandomTimer soundTimer;
    RandomTimer stayStillTimer;
    bool patrolling = false;
    bool patrolPointValid = false;
    WorldPosition patrolPoint;
    bool legGoesHome = false;
    bool playingIdleAnimation = false;
    bool answerPending = false;

private:
    void think();
    void arrive();
    void choosePatrolPoint();
    void idleSoundStep();
    // The chance of an idle sound before the draw.
    float soundChance();
};

class BehaviorFollowLeader : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override { return wants(true); }
    bool wantsToContinue() override { return wants(false); }
    void start() override;
    void stop() override;
    void update(float dt) override;

    // "MaxOptimalRange" and "MaxRange" of a BehaviorData entry; TeleportToLeader reads the same.
    static void readRanges(const DatabaseEntry& entry, float& maxOptimalRange, float& maxRange);

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;

private:
    bool wants(bool starting) const;
};

class BehaviorAvoidLeader : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return !finished; }
    void start() override;
    void stop() override;
    void update(float /*dt*/) override {}
    void onEvent(int32_t simpleEvent, int32_t argument) override;
    // A spot one tile step away from the leader, or none (zone -1).
    WorldPosition flightPoint() const;

    float minRange = 0.0f;
};

class BehaviorReturnHome : public BehaviorBase
{
public:
    static constexpr float LegLength = 250.0f;
    static constexpr int32_t MaxFailures = 10;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    float startDistance = 0.0f;
    float endDistance = 0.0f;
    WorldPosition home;
    WorldPosition stuckPosition;
    bool warpPending = false;
    int32_t failures = 0;
    bool needsRoute = false;

private:
    // The next leg: home itself outside zone 0 or near it, else 250 units towards it.
    void route();
    bool partnerNear() const;
    bool mayBePutHome() const;
};
