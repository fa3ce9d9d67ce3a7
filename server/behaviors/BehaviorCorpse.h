// The behaviours that use the dead and call up help: EatCorpse walks to a corpse, eats it and
// grows; DestroyCorpse blasts a corpse away; RaiseDead brings a dead fellow back; Spawner puts a
// new creature beside its Actor while an enemy is near; Pray restores power through the prayer
// skill. Their settings come from their BehaviorData entries; each is one behaviour of an actor's
// list, owned by it. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "server/behaviors/BehaviorBase.h"

#include <string>
#include <vector>

class DatabaseEntry;

class BehaviorEatCorpse : public BehaviorBase
{
public:
    enum Phase : int32_t
    {
        Walking = 0,
        BeginEating = 1,
        Eating = 2,
        Done = 3,
    };
    static constexpr float EffectSeconds = 5.0f;
    static constexpr float SoundFarDistance = 400.0f;

    BehaviorEatCorpse();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    // The nearest edible corpse without a covenant within "MaxRange"; null for none.
    Actor* findCorpse() const;
    Actor* getCorpse() const { return corpse.getAs<Actor>(); }
    int32_t getPhase() const { return phase; }
    int32_t getCorpsesEaten() const { return corpsesEaten; }

    // ---- Settings.
    float maxRange = 0.0f;
    float senseTime = 0.0f;
    std::string animName;
    int32_t maxCorpsesToEat = 0;
    std::string statusEffect;
    float healthRegen = 0.0f;
    std::vector<int32_t> showSurface;
    bool canMove = false;
    std::string eatEffect;
    std::string victimEffect;
    std::string doneSoundName;
    bool foodSpecificBonus = false;

private:
    // The meal itself, once the animation has run.
    void eat(Actor& eaten);

    RandomTimer senseTimer;
    SafePointer corpse;
    int32_t phase = Walking;
    int32_t corpsesEaten = 0; // kept for the actor's life
};

class BehaviorDestroyCorpse : public BehaviorBase
{
public:
    static constexpr int32_t BlastDamage = 25;
    static constexpr float BlastRadius = 100.0f;

    BehaviorDestroyCorpse();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return false; }
    void start() override;
    void update(float /*dt*/) override {}

    // The nearest dead actor without a covenant within "MaxRange"; null for none.
    Actor* findCorpse() const;

    float maxRange = 0.0f;
    float destroyTime = 0.0f;

private:
    RandomTimer destroyTimer;
};

class BehaviorRaiseDead : public BehaviorBase
{
public:
    static constexpr int32_t AnimationKind = 11;

    BehaviorRaiseDead();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void update(float dt) override;

    // The first raisable dead actor in range that the owner sees and may raise; null for none.
    Actor* findTarget() const;
    Actor* getTarget() const { return target.getAs<Actor>(); }

    float maxRange = 0.0f;
    bool raiseAnyFriendly = false;
    const DatabaseEntry* raiseEntity = nullptr;
    float raiseTime = 0.0f;
    std::string animName;
    std::string effectName;
    float effectTime = 0.0f;
    std::string statusEffect;

private:
    RandomTimer raiseTimer;
    SafePointer target;
};

class BehaviorSpawner : public BehaviorBase
{
public:
    BehaviorSpawner();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override { return false; }
    void start() override;
    void update(float /*dt*/) override {}

    float maxRange = 0.0f;
    float spawnTime = 0.0f;
    const DatabaseEntry* spawnEntity = nullptr; // an Actor entry

private:
    RandomTimer spawnTimer;
};

class BehaviorPray : public BehaviorBase
{
public:
    static constexpr const char* PrayerSkill = "SkillPrayer";

    BehaviorPray();
    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float /*dt*/) override {}

    float minPrayTime = 0.0f;
    float maxPrayTime = 0.0f;

private:
    RandomTimer prayTimer;
};
