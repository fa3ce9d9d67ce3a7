// What the client's entity mirrors ask of the model, effect and sound side for their presentation:
// the events an animation of an entity's model holds for a span of its clock, and the effects,
// beams and swipes the events start and stop at tags of the model. The effect system implements
// it and installs itself in g_entityPresentation; until then (and in tests that record the calls)
// every answer is neutral: no events, and nothing started. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EntityClient;

// One event of a model animation: its name and its string arguments in order.
struct ModelAnimationEvent
{
    std::string name;
    std::vector<std::string> arguments;
};

class EntityPresentation
{
public:
    virtual ~EntityPresentation() = default;

    // The client events of the entity's model animation for what the animation clock reported
    // (EntityBase::AnimationEventKind and the frame reached), in the model's order.
    virtual void collectAnimationEvents(const EntityClient& /*entity*/, int32_t /*animation*/, int32_t /*kind*/,
                                        int32_t /*frame*/, std::vector<ModelAnimationEvent>& /*out*/) const
    {
    }
    // The index of a tag in the entity's model, -1 without a model or such a tag.
    virtual int32_t findModelTag(const EntityClient& /*entity*/, const std::string& /*tag*/) const { return -1; }
    // An effect attached to the entity at a tag (its index, -1 at the model's position) at a
    // scale, running until stopped; stopping ends the entity's running effect of that name there.
    virtual void startEffect(EntityClient& /*entity*/, const std::string& /*effect*/, int32_t /*tag*/, float /*scale*/) {}
    virtual void stopEffect(EntityClient& /*entity*/, const std::string& /*effect*/, int32_t /*tag*/) {}
    // A free-standing effect at the tag's position.
    virtual void spawnEffect(EntityClient& /*entity*/, const std::string& /*effect*/, int32_t /*tag*/, float /*scale*/) {}
    // Beams from a tag and swipes between two tags (drawn on a client model when one is named, or
    // on the entity's attachment), started and stopped; the arguments are passed on in order.
    virtual void beam(EntityClient& /*entity*/, bool /*start*/, const std::string& /*beam*/, int32_t /*tag*/) {}
    virtual void swipe(EntityClient& /*entity*/, bool /*start*/, bool /*attached*/,
                       const std::vector<std::string>& /*arguments*/)
    {
    }
};

// The running presentation side, or null (nothing is shown).
inline EntityPresentation* g_entityPresentation = nullptr;
