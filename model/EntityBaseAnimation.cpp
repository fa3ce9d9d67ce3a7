// The model and animation state of EntityBase: which model, which of its animations plays by
// priority, the clock, and the order in which the clock's events reach the entity. The same
// code runs on the server (animations time attacks, doors and deaths) and on the client (poses).

#include "model/EntityBase.h"

#include "core/FileSystem.h"
#include "core/NumericUtil.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"

#include <algorithm>
#include <cmath>

namespace
{
// Frames per second that make an animation last `seconds`; its own rate for no duration.
float rateForDuration(const ModelAnimationFacts& facts, float seconds)
{
    if (!(seconds > 0.0f))
        return facts.framesPerSecond;
    return static_cast<float>(facts.frameCount) / seconds;
}

// The whole frame a clock value stands in, never beyond the animation's last frame (a clock
// that is not a number counts as frame 0).
int32_t frameOf(float time, int32_t frameCount)
{
    return std::min(floorToInt(time), frameCount - 1);
}
}

void EntityBase::update(float seconds)
{
    updateRandomTimers(timers, seconds);
    // The loader may still be reading the model; idle then starts at a later update.
    if (animation == -1 && model.isSet() && g_resourceSystem && g_resourceSystem->isLoaded(model.index()))
        playIdleAnimation(0);
    advanceAnimation(seconds);
}

void EntityBase::playIdleAnimation(int32_t /*unused*/)
{
    playAnimation("idle", IdlePriority, Loop, false);
}

void EntityBase::setModel(const std::string& name)
{
    if (name.empty())
        return;
    const std::string path = FileSystem::prependDirectory("Models", name);
    if (model.isSet() && equalsNoCase(modelName, path))
        return;
    ResourceHandle loaded;
    loadModel(path, loaded);
    setModelHandle(loaded);
    modelName = path;
}

void EntityBase::setModelHandle(const ResourceHandle& handle)
{
    if (handle.index() == model.index())
        return;
    if (lastAnimation != -1)
        onAnimationEvent(lastAnimation, AnimationExit, -1);
    model.assign(handle);
    animation = -1;
    animationName.clear();
    blendTime = 0.0f;
    blendAnimation = -1;
    animationTime = 0.0f;
    lastAnimation = -1;
    modelScreenWidth = 64.0f;
    modelScreenHeight = 64.0f;
}

void EntityBase::releaseModelHandle()
{
    model.release();
    modelName.clear();
}

int32_t EntityBase::findAttachPoint(const std::string& name) const
{
    if (!model.isSet() || !g_graphicsServices)
        return -1;
    return g_graphicsServices->findBoneOrTag(model.index(), name);
}

int32_t EntityBase::pickAnimationIndex(const std::string& name) const
{
    if (!model.isSet() || name.empty() || !g_graphicsServices)
        return -1;
    return g_graphicsServices->pickAnimation(model.index(), name);
}

bool EntityBase::getAnimationRecord(int32_t index, ModelAnimationFacts& out) const
{
    if (!model.isSet() || !g_graphicsServices || index < 0 ||
        index >= g_graphicsServices->getAnimationCount(model.index()))
        return false;
    return g_graphicsServices->getAnimation(model.index(), index, out);
}

bool EntityBase::getAnimation(const std::string& name, ModelAnimationFacts& out) const
{
    return getAnimationRecord(pickAnimationIndex(name), out);
}

bool EntityBase::isPlayingAnimation(const std::string& name) const
{
    if (!model.isSet() || name.empty() || animation < 0)
        return false;
    ModelAnimationFacts current;
    return getAnimationRecord(animation, current) && equalsNoCase(current.name, name);
}

namespace
{
// A request for what already plays: a higher priority (but never the override) is kept, and the
// loop mode is taken.
void raisePriority(int32_t& current, int32_t& currentMode, int32_t priority, int32_t mode)
{
    if (priority > current && priority != EntityBase::OverridePriority)
        current = priority;
    currentMode = mode;
}
}

bool EntityBase::playAnimation(const std::string& name, int32_t priority, int32_t mode, bool force)
{
    if (!model.isSet() || name.empty())
        return false;
    if (!force && equalsNoCase(animationName, name))
    {
        raisePriority(animationPriority, loopMode, priority, mode);
        return false;
    }
    return startAnimationIndex(pickAnimationIndex(name), priority, mode, force, false);
}

bool EntityBase::startAnimationIndex(int32_t index, int32_t priority, int32_t mode, bool force, bool interruptible)
{
    if (!model.isSet())
        return false;
    if (index == animation && !force)
    {
        raisePriority(animationPriority, loopMode, priority, mode);
        return false;
    }
    if (interruptible && (animationPriority < 6 || animationPriority > 8))
        force = true;
    const bool playing = animation >= 0;
    if (priority <= animationPriority && animationPriority != ServerControlledPriority && !force &&
        priority != OverridePriority && playing)
        return false;
    ModelAnimationFacts facts;
    if (!getAnimationRecord(index, facts) || facts.frameCount < 1)
        return false;

    animationPriority = priority;
    if (playing && !animationJustStarted)
    {
        blendAnimation = animation;
        blendTime = animationTime;
    }
    animation = index;
    animationName = facts.name;
    animationTime = 0.0f;
    animationFrameCount = facts.frameCount;
    animationFps = facts.framesPerSecond;
    matchMoveSpeed = facts.matchMoveSpeed;
    if (facts.matchAttackSpeed)
        animationFps = rateForDuration(facts, static_cast<float>(getStat(CharacterStat::AttackSpeed)) * 0.001f);
    else if (facts.matchSkillSpeed)
        animationFps = rateForDuration(facts, static_cast<float>(getStat(CharacterStat::SkillSpeed)) * 0.001f);
    if (matchMoveSpeed)
        animationMoveSpeed = facts.moveSpeed;
    animationJustStarted = true;

    ++animationStartCount;
    loopMode = mode;
    animationFinished = false;
    animationHeld = false;
    return true;
}

void EntityBase::stopAnimation()
{
    if (animation >= 0 && !animationJustStarted)
    {
        blendAnimation = animation;
        blendTime = animationTime;
    }
    animation = -1;
    animationName.clear();
    animationPriority = 0;
    playIdleAnimation(0);
}

void EntityBase::stopAnimationNamed(const std::string& name)
{
    if (pickAnimationIndex(name) == animation)
        stopAnimation();
}

void EntityBase::advanceAnimation(float seconds)
{
    animationFinished = false;
    if (!model.isSet() || animationPaused)
        return;

    if (isAnimating() && animation >= 0 && animationFrameCount > 0)
    {
        float step = animationFps * seconds;
        const float moveSpeed = getMoveSpeed();
        if (matchMoveSpeed && animationMoveSpeed > 0.0f && moveSpeed > 0.0f)
            step = (moveSpeed / animationMoveSpeed) * animationFps * seconds;
        animationTime += step;

        const float frames = static_cast<float>(animationFrameCount);
        if (std::trunc(animationTime) >= frames)
        {
            blendAnimation = animation;
            blendTime = frames - 0.01f;
            if (loopMode == Loop)
            {
                // Far past the end (a clock step of many lengths) the remainder is taken at once:
                // subtracting the length would never end once the float's spacing exceeds it.
                if (animationTime >= 2.0f * frames)
                    animationTime = std::isfinite(animationTime) ? std::fmod(animationTime, frames) : 0.0f;
                while (std::trunc(animationTime) >= frames)
                    animationTime -= frames;
            }
            else if (loopMode == Hold)
            {
                animationTime = frames - 0.01f;
                animationHeld = true;
            }
            else
            {
                stopAnimation();
            }
            animationFinished = true;
        }
    }
    animationJustStarted = false;

    // The step's events, from the state before it to the state after it.
    const int32_t before = lastAnimation;
    const float timeBefore = lastAnimationTime;
    const int32_t now = animation;
    const float timeNow = animationTime;
    const int32_t framesNow = animationFrameCount;
    if (before != now)
    {
        if (before != -1)
            onAnimationEvent(before, AnimationExit, -1);
        if (now != -1)
            onAnimationEvent(now, AnimationEntry, -1);
        if (before != -1 && now != -1)
            for (int32_t frame = 0; frame <= frameOf(timeNow, framesNow); ++frame)
                onAnimationEvent(now, AnimationFrame, frame);
    }
    else if (now != -1 && timeBefore <= timeNow)
    {
        for (int32_t frame = frameOf(timeBefore + 1.0f, framesNow + 1); frame <= frameOf(timeNow, framesNow); ++frame)
            onAnimationEvent(now, AnimationFrame, frame);
    }
    else if (now != -1)
    {
        for (int32_t frame = frameOf(timeBefore + 1.0f, framesNow + 1); frame < framesNow; ++frame)
            onAnimationEvent(now, AnimationFrame, frame);
        for (int32_t frame = 0; frame <= frameOf(timeNow, framesNow); ++frame)
            onAnimationEvent(now, AnimationFrame, frame);
    }

    lastAnimationTime = animationTime;
    lastAnimation = animation;
    if (blendAnimation == -1)
        blendAnimation = animation;
}
