// BehaviorUseObject (id 22): a creature goes to a nearby world object and uses it: picks up money
// on the ground, puts out torches, sets off triggers, pulls a lever or holds a device of a given
// entry, sets flammable things alight, or draws a status effect from a hazard of a damage type.
// Its settings come from its BehaviorData entry; one behaviour of an actor's list, owned by it.
// Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "core/SafePointer.h"
#include "server/objects/Entity.h"
#include "server/behaviors/BehaviorBase.h"

#include <string>

class BehaviorUseObject : public BehaviorBase
{
public:
    // Phases of a use.
    enum Phase : int32_t
    {
        Walking = 0,
        Arrived = 1,
        Using = 2,
        Done = 3,
    };
    // "SourceType" none: the flags choose the objects.
    static constexpr int32_t NoSource = 6;
    static constexpr float EffectSeconds = 5.0f;
    static constexpr float SoundFarDistance = 400.0f;

    BehaviorUseObject();
    ~BehaviorUseObject() override = default;

    void copySettings(const BehaviorBase& prototype) override;
    void loadData(const DatabaseEntry& entry) override;
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    void start() override;
    void stop() override;
    void update(float dt) override;
    void onEvent(int32_t simpleEvent, int32_t argument) override;
    bool isUsingObject(const Entity* object) const override;

    // The nearest object the settings look for around the owner; null for none.
    Entity* find() const;
    Entity* getObject() const { return object.getAs<Entity>(); }
    int32_t getPhase() const { return phase; }

    // ---- Settings, in reading order.
    float maxRange = 0.0f;
    float senseTime = 0.0f;
    std::string animName;
    std::string useEffect;
    std::string objectEffect;
    std::string useSoundName;
    int32_t sourceType = NoSource;
    std::string sourceUseEffect;
    bool pickupGold = false;
    bool turnTorchesOff = false;
    bool useTriggers = false;
    const DatabaseEntry* useObject = nullptr;
    bool startFire = false;
    bool onlyWhenHurt = false;
    bool onlyWhenShieldsHurt = false;
    bool holdUse = false;

private:
    bool hurtEnough() const;
    bool matchesKind(const Entity& candidate) const;
    bool isUseObjectEntity(const Entity& candidate) const;
    // Every set flag's effect at the object, in order.
    void useNow(Entity& target);

    RandomTimer senseTimer;
    SafePointer object;
    int32_t phase = Walking;
    bool using_ = false;
};
