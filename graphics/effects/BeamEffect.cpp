/*
 * Runs one beam from its start to the end of its fade. setDefinition requests the file and start
 * activates the beam; each update then finds the two end points, renews the jitter seed and lowers
 * the fade, and addSurfaces hands the result to the graphics system without changing the beam. The
 * entity and the definition can both be absent, so each step looks them up again.
 */
#include "graphics/effects/BeamEffect.h"

#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "graphics/effects/BeamDefinition.h"
#include "graphics/effects/EffectFileReader.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "net/ClientSystem.h"

#include <algorithm>

// Also run by the constructor. The end points and the random offset keep their old values; start
// and update overwrite them when they are needed.
void BeamEffect::reset()
{
    entity.set(nullptr);
    active = false;
    fade = 1.0f;
    tagIndex = -1;
    color = {1.0f, 1.0f, 1.0f};
    changeTimer = 0.0f;
    if (g_randomSystem)
        seed = g_randomSystem->nextState(0);
    // A free object holds no definition, so that the file may go once nothing else uses it.
    definition.release();
    beamName.clear();
    tagName.clear();
}

void BeamEffect::setDefinition(const std::string& name)
{
    requestEffectFile(name, definition);
    if (!definition.isSet())
        beamName.clear();
}

const BeamDefinition* BeamEffect::getDefinition() const
{
    return effectFileOf<BeamDefinition>(definition);
}

void BeamEffect::start()
{
    const BeamDefinition* def = getDefinition();
    if (!def)
        return;
    active = true;
    // Drawn once per start and kept as an offset, so the far end moves along with the tag instead
    // of jumping at each update.
    if (def->randomEndPoint > 0.0f && g_randomSystem)
        randomEndOffset = g_randomSystem->randomUnitVector3(0) * def->randomEndPoint;
}

void BeamEffect::update(float dt)
{
    RenderedEntity* source = entity.get();
    // Losing the entity only deactivates the beam: the end points and seed stay as they were while
    // the fade below goes on.
    if (!source)
        active = false;
    const BeamDefinition* def = getDefinition();
    if (!def)
        return;
    if (source)
    {
        Matrix3 orientation;
        if (def->endPointsFromEntity)
        {
            // The entity names both ends; the local player's number stands for its own mirror.
            const BeamTarget& target = source->beamTarget;
            RenderedEntity* from = g_clientSystem ? g_clientSystem->getEntity(target.sourceEntity, true) : nullptr;
            // Without a first end nothing further is updated: seed timer, fade and colour keep
            // their values. Getting past this also proves g_clientSystem is set, which the lookup
            // of the second end relies on.
            if (!from)
                return;
            from->getTagPosition(target.sourceTag, startPosition, orientation);
            if (RenderedEntity* to = g_clientSystem->getEntity(target.targetEntity, true))
                to->getTagPosition(target.targetTag, endPosition, orientation);
            else
            {
                endPosition = target.fallback;
                endPosition.z = 0.0f;
            }
        }
        else if (def->randomEndPoint > 0.0f)
        {
            source->getTagPosition(tagIndex, startPosition, orientation);
            endPosition = WorldPosition3D::offsetCopy(startPosition, randomEndOffset);
        }
        else
        {
            source->getTagPosition(tagIndex, startPosition, orientation);
            endPosition = WorldPosition3D::offsetCopy(startPosition, orientation.row(0) * def->length);
        }
        changeTimer += dt;
        if (changeTimer >= def->changeTime)
        {
            if (g_randomSystem)
                seed = g_randomSystem->nextState(0);
            // Subtracting keeps the remainder: with a changeTime of 0.1, a timer of 0.12 goes on
            // from 0.02. The seed changes at most once per update, however long dt is.
            changeTimer -= def->changeTime;
        }
    }
    // With a maxAge of 2, a dt of 0.5 takes 0.25 off, so the fade reaches 0 after four updates.
    // This runs whether or not the beam is active.
    if (def->maxAge > 0.0f)
        fade -= dt / def->maxAge;
    else if (!active)
        fade = 0.0f;
    // Taken afresh from the definition each time; scaling the stored colour again would compound
    // the fade.
    color = def->color;
    if (def->additive)
        color = color * fade;
}

// A fixed count wins over the length. With segmentLength 30, a length of 100 gives 3 segments and
// a length of 10 rounds to 0 and is raised to 1.
int32_t BeamEffect::segmentCount(const BeamDefinition& def, float length)
{
    if (def.numSegments > 0)
        return std::min(def.numSegments, maxSegments);
    if (def.segmentLength > 0.0f)
        return std::clamp(roundToInt(length / def.segmentLength), 1, maxSegments);
    return 1;
}

void BeamEffect::addSurfaces() const
{
    // A beam whose entity is gone still fades out where it was.
    if (RenderedEntity* source = entity.get())
        if (EffectSystem::isLocalPlayerEntry(source) || EffectSystem::visibleAlpha(source) <= 0.0f)
            return;
    const BeamDefinition* def = getDefinition();
    // A tagIndex of -1 means no tag to start from, which matters only when the ends do not come
    // from the entity's beam target.
    if (!def || !g_graphicsSystem || (tagIndex == -1 && !def->endPointsFromEntity))
        return;
    const float length = WorldPosition3D::difference(startPosition, endPosition).length();
    // The fade keeps falling after the beam is spent; drawn below 0 its packed colour would wrap
    // and show the beam again.
    const float alpha = std::clamp(fade, 0.0f, 1.0f);
    g_graphicsSystem->addBeam(startPosition, endPosition, segmentCount(*def, length), def->size, def->minOffset,
                              def->maxOffset, def->startSize, def->endSize, color, alpha, seed, def->shader);
}
