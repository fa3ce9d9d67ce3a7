/*
 * Records the trail behind a moving pair of edges and hands it to the renderer. While the swipe is
 * active, update samples the edges through currentEdges and puts them at the front of points; it
 * then fades the list and drops what has expired. After stop nothing is recorded, but updates must
 * go on for the trail to fade, whereas reset discards it at once.
 */
#include "graphics/effects/SwipeEffect.h"

#include "client/game/GameClient.h"
#include "graphics/effects/EffectFileReader.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/effects/ParticleEffect.h"
#include "graphics/effects/SwipeDefinition.h"
#include "graphics/render/GraphicsSystem.h"

void SwipeEffect::reset()
{
    entity.set(nullptr);
    particle = nullptr;
    pointTimer = 0.0f;
    active = false;
    equipLocation = noLocation;
    firstTagIndex = -1;
    secondTagIndex = -1;
    attachmentTagIndex = -1;
    points.clear();
    // A free object holds no definition, so that the file may go once nothing else uses it.
    definition.release();
    swipeName.clear();
    firstTagName.clear();
    secondTagName.clear();
    attachmentTagName.clear();
}

void SwipeEffect::setDefinition(const std::string& name)
{
    requestEffectFile(name, definition);
    if (!definition.isSet())
        swipeName.clear();
}

const SwipeDefinition* SwipeEffect::getDefinition() const
{
    return effectFileOf<SwipeDefinition>(definition);
}

void SwipeEffect::stop()
{
    active = false;
    entity.set(nullptr);
}

// The first source that is set wins: particle, then attached entity, then equipped model, then the
// entity's own model. The entity is used unchecked, so call this only while the swipe is active,
// which update allows only with a live entity.
bool SwipeEffect::currentEdges(WorldPosition3D& first, WorldPosition3D& second) const
{
    Matrix3 orientation;
    if (particle)
    {
        // Across the particle, as wide as it is.
        first = WorldPosition3D::offsetCopy(particle->position, {-particle->width, 0.0f, 0.0f});
        // The width is applied to both sides: 3 puts the edges at x offsets -3 and 3, 6 units
        // apart.
        second = WorldPosition3D::offsetCopy(particle->position, {particle->width, 0.0f, 0.0f});
        return true;
    }
    RenderedEntity* source = entity.get();
    if (attachmentTagIndex >= 0)
    {
        RenderedEntity* attached = g_gameClient ? g_gameClient->findAttachedEntity(source, attachmentTagIndex) : nullptr;
        if (!attached)
            return false;
        attached->getTagPosition(firstTagIndex, first, orientation);
        attached->getTagPosition(secondTagIndex, second, orientation);
    }
    else if (equipLocation != noLocation)
    {
        source->getEquippedModelTagPosition(equipLocation, firstTagIndex, first, orientation);
        source->getEquippedModelTagPosition(equipLocation, secondTagIndex, second, orientation);
    }
    else
    {
        source->getTagPosition(firstTagIndex, first, orientation);
        source->getTagPosition(secondTagIndex, second, orientation);
    }
    return true;
}

void SwipeEffect::update(float dt)
{
    // This holds for a swipe on a particle too: without its entity it records no more.
    if (!entity.get())
        active = false;
    const SwipeDefinition* def = getDefinition();
    if (!def)
        return;
    pointTimer += dt;
    if (active && pointTimer >= def->updateTime)
    {
        SwipePoint point;
        if (!currentEdges(point.first, point.second))
            return;
        point.alpha = def->alpha;
        points.insert(points.begin(), point);
        // Subtracting keeps the time left over. With an updateTime of 0.05, a step of 0.07 records
        // one point and leaves 0.02 towards the next.
        pointTimer -= def->updateTime;
    }
    // A definition without a life lets its points go at once: 0 / 0 would leave them at an alpha
    // that is no number, never below 0.
    for (SwipePoint& point : points)
        point.alpha = def->maxAge > 0.0f ? point.alpha - dt / def->maxAge : -1.0f;
    // The fade above also reached the point just recorded: with alpha 1, maxAge 1 and a step of
    // 0.05 it is already at 0.95.
    removeExpiredPoints();
}

void SwipeEffect::removeExpiredPoints()
{
    // A point at exactly 0 stays until a later step takes it below.
    std::erase_if(points, [](const SwipePoint& point) { return point.alpha < 0.0f; });
}

void SwipeEffect::addSurfaces() const
{
    const SwipeDefinition* def = getDefinition();
    if (!def || !g_graphicsSystem)
        return;
    // A stopped swipe has no entity, so these tests are passed over and its trail is still drawn
    // while it fades.
    if (RenderedEntity* source = entity.get())
        if (EffectSystem::isLocalPlayerEntry(source) || EffectSystem::visibleAlpha(source) <= 0.0f)
            return;
    // Tags matter only without a particle, whose edges come from its position and width.
    if (!particle && (firstTagIndex == -1 || secondTagIndex == -1))
        return;
    g_graphicsSystem->addSwipe(&points, def->color, def->shader);
}
