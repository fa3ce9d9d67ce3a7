// BehaviorUseSkill (id 17): how a computer-controlled creature uses its skills. The skill list
// picks the best skill every tick; this behaviour uses it when it can be used now, stays in charge
// (never interrupted) while the use is cast or its animation plays, and then makes the creature
// wait by its archetype's skill waits, longer at full health than when hurt. No settings. One
// behaviour of an actor's list, owned by it. Main thread only.
#pragma once

#include "core/RandomTimer.h"
#include "server/behaviors/BehaviorBase.h"

class Skill;

class BehaviorUseSkill : public BehaviorBase
{
public:
    BehaviorUseSkill();
    void copySettings(const BehaviorBase& /*prototype*/) override {}
    int32_t getType() const override;
    bool wantsToStart() override;
    bool wantsToContinue() override;
    bool mustContinue() override { return wantsToContinue(); }
    void start() override;
    void stop() override;
    void update(float /*dt*/) override {}
    void onEvent(int32_t simpleEvent, int32_t argument) override;

    const RandomTimer& getWaitTimer() const { return waitTimer; }
    int32_t getCastingAnimation() const { return castingAnimation; }
    int32_t getSkillAnimation() const { return skillAnimation; }

private:
    // The owner's best skill as the last rating kept it; null for none.
    Skill* bestSkill() const;
    // The best skill may be used on the owner's target now.
    bool canUseBest(Skill* skill) const;

    RandomTimer waitTimer;       // the wait after a use; its duration is set directly
    int32_t castingAnimation = -1; // the last use's "CastingAnimation" in the model
    int32_t skillAnimation = -1;   // the last use's "Animation" in the model
};
