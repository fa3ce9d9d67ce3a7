/*
 * Lets a creature use the skill its skill list rates best and stay with it until the use is over.
 * wantsToStart has the list rate the skills and accepts only if the winner can be used on the
 * current target. start uses that winner, sets the wait that holds back the next use and notes two
 * animations, by which wantsToContinue later tells whether the use still shows.
 */
#include "server/behaviors/BehaviorUseSkill.h"

#include "definitions/Enumerations.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"

BehaviorUseSkill::BehaviorUseSkill()
{
    timers.push_back(&waitTimer);
}

int32_t BehaviorUseSkill::getType() const
{
    return ActorBehavior::UseSkill;
}

Skill* BehaviorUseSkill::bestSkill() const
{
    return owner ? owner->getSkills().bestSkill : nullptr;
}

bool BehaviorUseSkill::canUseBest(Skill* skill) const
{
    return skill && skill->canUse(owner, owner->getTarget(), Skill::NormalUse, false, nullptr) == SkillUseResult::Success;
}

bool BehaviorUseSkill::wantsToStart()
{
    if (!owner)
        return false;
    // The skill list rates its skills at each choice the behaviour is offered; start uses the
    // skill this rating kept.
    owner->getSkills().pickBestSkill(owner);
    Skill* skill = bestSkill();
    if (!skill || (waitTimer.active && waitTimer.remaining > 0.0f) || !owner->appliesBonuses())
        return false;
    return canUseBest(skill);
}

bool BehaviorUseSkill::wantsToContinue()
{
    if (!owner)
        return false;
    // While the delayed event is pending the use has yet to take place; SkillFinished sets
    // finished and ends this reason to stay.
    if (!finished && g_game && g_game->findDelayedEvent(Sentient::eventType(CreatureEvent::UseSkill), owner))
        return true;
    // Both kept indices begin at -1, so without the first test a creature that plays no animation
    // could count as still using its skill.
    return owner->animation != -1 && (owner->animation == castingAnimation || owner->animation == skillAnimation);
}

void BehaviorUseSkill::start()
{
    finished = false;
    Skill* skill = bestSkill();
    if (!canUseBest(skill))
    {
        finished = true;
        return;
    }
    Entity* target = skill->getSkillTarget(owner);
    Skill::use(target, skill, owner, Skill::NormalUse, false, nullptr);
    if (target && owner->canTurn())
        EntityBase::faceEntity(target, owner, false);
    // Without an archetype, or with a wait of 0, the timer is left as it was.
    if (const float wait = owner->archetype ? owner->archetype->skillWaitTime(owner->getHealthFraction()) : 0.0f;
        wait > 0.0f)
    {
        waitTimer.active = true;
        waitTimer.duration = wait;
        waitTimer.remaining = wait;
    }
    const SkillDefinitionValues& values = skill->definition->getValues();
    castingAnimation = owner->pickAnimationIndex(values.castingAnimation);
    skillAnimation = owner->pickAnimationIndex(values.animation);
    owner->stopMoving(false);
}

void BehaviorUseSkill::onEvent(int32_t simpleEvent, int32_t /*argument*/)
{
    if (simpleEvent == SimpleEvent::SkillFinished)
        finished = true;
}

void BehaviorUseSkill::stop()
{
    if (owner)
        owner->playAnimation("idle", EntityBase::OverridePriority, EntityBase::Loop, false);
}
