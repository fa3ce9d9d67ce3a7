// The fighting behaviours of an Actor, acting on the target its senses chose: Melee walks up to
// the target and strikes it, giving up a chase that lasts too long; Ranged shoots projectiles at a
// target inside a distance band; Approach closes in on a distant target, optionally at a flank;
// Retreat runs from the target when hurt, threatened, hidden or after a hit; Jump leaps at the
// target along a straight line, driven by the markers of the "jump" animation. Which of them runs
// is decided by their order in the archetype's behaviour list. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "core/TimeSpan.h"
#include "core/Vector2.h"
#include "core/WorldPosition.h"
#include "server/behaviors/BehaviorBase.h"

#include <string>

// The chase of Melee and Approach: the enemy being fought, where it was last seen, and whether it
// is fleeing and for how long it has been chased.
struct ChaseState
{
    // The enemy becomes the owner's target when it changed; a running chase ends (true then).
    bool refresh(Actor& owner);
    // The fleeing test of the tick. onChaseStart runs when a chase begins, onChaseEnd when one
    // ends for want of flight; a chase longer than limit (when above 0) gives up.
    enum Change
    {
        None,
        Started,
        Continued,
        Ended,
    };
    Change track(const Actor& owner, float limit);

    SafePointer enemy;
    WorldPosition lastEnemyPosition;
    bool chasing = false;
    float chaseTime = 0.0f;
    TimeSpan lastFlightSeen;
    bool gaveUp = false;
};

class BehaviorMelee : public BehaviorBase
{
public:
    BehaviorMelee();
    void copySettings(const BehaviorBase& prototype) override;
    void loadOwnerSettings(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    bool mustContinue() override { return waitingOnAnimation; }
    void start() override;
    void stop() override;
    void update(float dt) override;
    void printDebug() const override;

    // Settings.
    float chaseTime = 0.0f;
    std::string chaseGiveUpSound;
    float sprintChance = 0.0f;
    // State.
    ChaseState chase;
    RandomTimer attackTimer;
    bool waitingOnAnimation = false;
    int32_t animationSerial = 1;
};

class BehaviorRanged : public BehaviorBase
{
public:
    BehaviorRanged();
    void copySettings(const BehaviorBase& prototype) override;
    void loadOwnerSettings(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override { return inBand(); }
    bool wantsToContinue() override { return inBand(); }
    void update(float dt) override;

    float minFireRange = 0.0f;
    float maxFireRange = 0.0f;
    std::string projName;
    std::string projAnim;
    int32_t projDamage = 0;
    float projAttackSpeed = 0.0f;
    RandomTimer fireTimer;
    SafePointer target;

private:
    bool inBand() const;
};

class BehaviorApproach : public BehaviorBase
{
public:
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    // Where the owner heads: the target (or one of its flanks) plus the drawn offset.
    WorldPosition approachPoint();

    float maxOptimalRange = 0.0f;
    float maxRange = 0.0f;
    float maxChaseTime = 0.0f;
    std::string chaseGiveUpSound;
    bool sprint = false;
    bool strafe = false;
    ChaseState chase;
    Vector2 approachOffset;
};

class BehaviorRetreat : public BehaviorBase
{
public:
    BehaviorRetreat();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float /*dt*/) override {}
    void onEvent(int32_t simpleEvent, int32_t argument) override;
    void onOwnerEvent(Event& event) override;
    WorldPosition retreatPoint() const;

    float minRange = 0.0f;
    float retreatTime = 0.0f;
    bool onHit = false;
    bool whenHidden = false;
    bool dontRunWhenTargeted = false;
    bool dontRunWhenHateEnemy = false;
    float retreatDistance = 0.0f;
    float lowHealth = 0.0f;
    bool useMorale = false;
    bool sprint = false;
    RandomTimer coolDown;
    bool hit = false;

private:
    bool targetTargetsOwner() const;
};

class BehaviorJump : public BehaviorBase
{
public:
    BehaviorJump();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return !finished; }
    bool mustContinue() override { return !finished; }
    void start() override;
    void stop() override;
    void update(float dt) override;

    float minRange = 100.0f;
    float maxRange = 300.0f;
    float attemptTime = 5.0f;
    float attemptChance = 0.5f;
    RandomTimer attemptTimer;
    int32_t startFrame = 0;
    int32_t endFrame = 0;
    Vector2 velocity;
    int32_t animationSerial = -1;
    bool jumping = false;
    WorldPosition landing;
};

// Shared by the behaviours: the sprinting flag set or cleared, with the stats recomputed when it
// changed.
void setSprinting(Actor& owner, bool on);
