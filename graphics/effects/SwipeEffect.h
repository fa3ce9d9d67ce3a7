// A SwipeEffect is one running swipe: the trail of two tags of an entity's model (or of the model
// equipped at one of its places, or of an entity attached to it), or of a flying particle. While
// active it records a segment every updateTime seconds, newest first; each segment fades over the
// definition's maxAge and is dropped when its alpha falls below 0. The EffectSystem creates,
// updates, draws and recycles it. Main thread only.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/ResourceHandle.h"
#include "graphics/render/RenderSurface.h"

#include <cstdint>
#include <string>
#include <vector>

class SwipeDefinition;
struct Particle;

class SwipeEffect
{
public:
    // No equipment place: the tags are the entity's own model's.
    static constexpr int32_t noLocation = 34;

    SwipeEffect() { reset(); }

    // Points the definition at the folder "Effects" (put in front unless the name has it).
    void setDefinition(const std::string& name);
    const SwipeDefinition* getDefinition() const;
    void update(float dt);
    void addSurfaces() const;
    // Inactive, without its entity: the trail fades out where it is.
    void stop();
    // Back to a free swipe: no entity or particle, no points.
    void reset();
    // Drops the points whose alpha fell below 0 (the oldest, at the back).
    void removeExpiredPoints();

    ResourceHandle definition;
    RenderedEntityRef entity;
    Particle* particle = nullptr; // the particle followed; read only while active
    std::string swipeName;        // the key's name, as requested
    std::string firstTagName;
    int32_t firstTagIndex = -1;
    std::string secondTagName;
    int32_t secondTagIndex = -1;
    std::string attachmentTagName;
    int32_t attachmentTagIndex = -1; // the tag an attached entity hangs on
    bool active = false;
    float pointTimer = 0.0f;
    // Newest first. The vector keeps its room when the swipe is recycled, so a grown pool of
    // swipes makes no allocations.
    std::vector<SwipePoint> points;
    int32_t equipLocation = noLocation;

private:
    // The two edges of the trail now; false when they cannot be found (no attached entity).
    bool currentEdges(WorldPosition3D& first, WorldPosition3D& second) const;
};
