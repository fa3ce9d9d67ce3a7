// A BeamEffect is one running beam: a ribbon from a tag of an entity's model along the tag's first
// axis, to a random point near it, or between the two ends of the entity's beam target. It keeps
// the last end points it had, a seed that gives its jitter and changes every changeTime seconds,
// and a fade that falls from 1 over the definition's maxAge. The EffectSystem creates, updates,
// draws and recycles it. Main thread only.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"

#include <cstdint>
#include <string>

class BeamDefinition;

class BeamEffect
{
public:
    // The most segments a beam is drawn in: a damaged file (a segment length near 0, a count of
    // billions) would otherwise ask the frame for billions of vertices.
    static constexpr int32_t maxSegments = 1024;

    BeamEffect() { reset(); }

    // Points the definition at the folder "Effects" (put in front unless the name has it).
    void setDefinition(const std::string& name);
    const BeamDefinition* getDefinition() const;
    // Active again, with a new random end point when the definition asks for one.
    void start();
    void update(float dt);
    void addSurfaces() const;
    // Back to a free beam: no entity, full fade, white, a new seed from random stream 0.
    void reset();
    // The segments the beam is drawn in: numSegments, else one per segmentLength of its length;
    // 1 to maxSegments.
    static int32_t segmentCount(const BeamDefinition& def, float length);

    RenderedEntityRef entity;
    std::string tagName;
    int32_t tagIndex = -1;
    std::string beamName; // the key's name, as requested
    ResourceHandle definition;
    bool active = false;
    float fade = 1.0f;
    WorldPosition3D startPosition;
    WorldPosition3D endPosition;
    Vector3 randomEndOffset;
    Vector3 color{1.0f, 1.0f, 1.0f};
    uint32_t seed = 0;        // the jitter's seed (random stream 3 replays it)
    float changeTimer = 0.0f; // seconds toward the next seed
};
