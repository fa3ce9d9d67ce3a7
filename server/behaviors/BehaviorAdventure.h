// Two behaviours of the strategy layer besides the ship missions. BehaviorAdventure (id 20) sends
// a wandering creature, or its covenant's adventuring leader, across the level in steps toward a
// final goal. BehaviorLifestoneRegen (id 19) sends a hurt covenant member to its lifestone to
// heal. One behaviour of an actor's list, owned by it; main thread only.
#pragma once

#include "core/WorldPosition.h"
#include "server/behaviors/BehaviorBase.h"

class BehaviorAdventure : public BehaviorBase
{
public:
    static constexpr int32_t MaxStuckTicks = 20;
    static constexpr float StuckRange = 0.5f;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return wantsToStart(); }
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    // ---- Settings.
    float stepDistance = 0.0f;
    float maxRandomOffset = 0.0f;
    int32_t maxFailuresToChangeFinalGoal = 0;
    // ---- State.
    bool issueDestination = true;
    int32_t failures = 0;
    bool hasFinalGoal = false;
    WorldPosition finalGoal;
    bool hasStep = false;
    WorldPosition stepGoal;
    WorldPosition lastPosition;
    int32_t stuckTicks = 0;
};

class BehaviorLifestoneRegen : public BehaviorBase
{
public:
    // Nearer than this to the lifestone the member uses it.
    static constexpr float UseRange = 96.0f;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void stop() override;
    void update(float dt) override;
    bool isUsingObject(const Entity* object) const override;

    float maxDistance = 0.0f; // setting
    bool usingLifestone = false;

private:
    Entity* lifestone() const;
};
