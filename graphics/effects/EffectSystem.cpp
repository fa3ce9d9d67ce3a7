/*
 * Turns requests for particle effects, beams and swipes into live objects attached to client
 * entities, and carries them through the frame until they finish. A start request, made directly
 * or through an animation event, first looks for a live object with the same identity (entity,
 * file name and tag indices, with more for swipes) and reuses it; otherwise one is taken from a
 * pool, filled in and put on a live list. The pools own the objects, while the live lists hold
 * plain pointers to them. Each update advances the lists and then moves finished objects back to
 * their pools, and addSurfaces queues what is left for drawing. Lens flares have no live objects:
 * drawFlares works them out anew from the entities each time.
 */
#include "graphics/effects/EffectSystem.h"

#include "client/game/GameClient.h"
#include "client/objects/RenderedEntity.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/TimerSystem.h"
#include "definitions/Enumerations.h"
#include "graphics/effects/BeamDefinition.h"
#include "graphics/effects/BeamEffect.h"
#include "graphics/effects/EffectDefinition.h"
#include "graphics/effects/EffectFileReader.h"
#include "graphics/effects/Flare.h"
#include "graphics/effects/ParticleEffect.h"
#include "graphics/effects/SwipeDefinition.h"
#include "graphics/effects/SwipeEffect.h"
#include "graphics/render/GraphicsSystem.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UIServices.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

EffectSystem* g_effectSystem = nullptr;

namespace
{
// The loaders of the four kinds. A missing file without a stand-in counts as no definition (the
// resource manager would end the program when one is waited for).
struct EffectKind
{
    const char* extension;
    std::unique_ptr<Resource> (*load)(const std::string& name, const char* bytes, int32_t size);
    std::unique_ptr<Resource> (*onMissing)(const std::string& name);
};
std::unique_ptr<Resource> noDefinition(const std::string&)
{
    return nullptr;
}
constexpr EffectKind effectKinds[] = {
    {"eff", &EffectDefinition::load, &EffectDefinition::createDefault},
    {"bem", &BeamDefinition::load, &noDefinition},
    {"swp", &SwipeDefinition::load, &noDefinition},
    {"flr", &Flare::load, &noDefinition},
};

// The client animation events that ask for effects.
enum class EventRequest
{
    StartEffect,
    SpawnEffect,
    StopEffect,
    StartBeam,
    StopBeam,
    StartSwipe,
    StopSwipe,
    StartModelSwipe,
    StopModelSwipe,
    StartAttachedSwipe,
    StopAttachedSwipe
};
// The names are compared without regard to case. The "ClientModelSwipe" pair takes its tags from
// an equipped model, the "AttachedSwipe" pair from an entity attached to this one.
constexpr std::pair<const char*, EventRequest> eventRequests[] = {
    {"startEffect", EventRequest::StartEffect},
    {"spawnEffect", EventRequest::SpawnEffect},
    {"stopEffect", EventRequest::StopEffect},
    {"startBeam", EventRequest::StartBeam},
    {"stopBeam", EventRequest::StopBeam},
    {"startSwipe", EventRequest::StartSwipe},
    {"stopSwipe", EventRequest::StopSwipe},
    {"startClientModelSwipe", EventRequest::StartModelSwipe},
    {"stopClientModelSwipe", EventRequest::StopModelSwipe},
    {"startAttachedSwipe", EventRequest::StartAttachedSwipe},
    {"stopAttachedSwipe", EventRequest::StopAttachedSwipe},
};

// Removes the finished objects from a live list, keeping the order of the others, and hands each
// to done.
template <class T, class Finished, class Done>
void removeFinished(std::vector<T*>& live, Finished finished, Done done)
{
    // Compacts in place: kept never runs ahead of the element being read, so no unread pointer is
    // overwritten. With a, b, c and b finished, a goes to slot 0, c to slot 1, and the list
    // shrinks to 2. The done callback must not add to or remove from this list, because the loop
    // is still walking it.
    size_t kept = 0;
    for (T* object : live)
    {
        if (finished(*object))
            done(object);
        else
            live[kept++] = object;
    }
    live.resize(kept);
}
}

// Hands out the object that has been idle longest, or makes a new one when none is idle. made owns
// the objects for the pool's whole life; free only lists the idle ones. A reused object comes back
// as its reset left it, so the caller must fill in its identity.
template <class T>
T* EffectSystem::Pool<T>::take()
{
    if (free.empty())
        return made.emplace_back(std::make_unique<T>()).get();
    T* object = free.front();
    free.pop_front();
    return object;
}

// Creating the system is what makes it reachable through g_effectServices; the loaders need a
// separate call to registerLoaders.
EffectSystem::EffectSystem()
{
    g_effectServices = this;
}

EffectSystem::~EffectSystem()
{
    clear();
    // Another instance may have installed itself since; its pointer must stay in place.
    if (g_effectServices == this)
        g_effectServices = nullptr;
}

// Does nothing without a resource system, so that has to exist before this is called.
void EffectSystem::registerLoaders()
{
    if (!g_resourceSystem)
        return;
    for (const EffectKind& kind : effectKinds)
    {
        // The lambda keeps its own copy of the function pointer and drops the fourth argument of
        // the registry's callback, which the loaders do not take.
        const auto load = kind.load;
        g_resourceSystem->registerExtension(
            [load](const std::string& name, const char* bytes, int32_t size, int32_t) { return load(name, bytes, size); },
            kind.onMissing, kind.extension, MemoryGraphics, true, "", true);
    }
}

void EffectSystem::clear()
{
    // The live lists go first, since their pointers would dangle once the pools are replaced.
    liveEffects.clear();
    liveBeams.clear();
    liveSwipes.clear();
    // Particles with client-side models give their fake entities back as they go.
    for (const auto& particle : particlePool.made)
        particle->reset();
    // Assigning empty pools destroys the objects they made, so pointers obtained earlier from
    // getEffect or takeParticle must not be used after this.
    effectPool = {};
    particlePool = {};
    beamPool = {};
    swipePool = {};
    // The particles were reset directly above rather than through giveBackParticle, so the count
    // has to be cleared by hand.
    liveParticles = 0;
}

// ---------------------------------------------------------------------------------------------
// What the effects ask

int32_t EffectSystem::findTag(const RenderedEntity* entity, const std::string& name)
{
    // A null entity gives -1, the same index that swipes without tags or attachment carry.
    return entity ? entity->findBoneOrTag(name) : -1;
}

// An entity that is null or has no shared entity counts as fully opaque (1).
float EffectSystem::alphaOf(const RenderedEntity* entity)
{
    const EntityBase* shared = entity ? entity->getSharedEntity() : nullptr;
    return shared ? shared->getAlpha() : 1.0f;
}

// The owner's alpha replaces the entity's own rather than multiplying it: an item at 1.0 whose
// owner is at 0.2 gives 0.2.
float EffectSystem::visibleAlpha(RenderedEntity* entity)
{
    RenderedEntity* owner = entity ? entity->getOwnerEntity() : nullptr;
    return alphaOf(owner ? owner : entity);
}

bool EffectSystem::isLocalPlayerEntry(const RenderedEntity* entity)
{
    const EntityBase* shared = entity ? entity->getSharedEntity() : nullptr;
    const EntityBase* local = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    // The test of shared matters when there is no local player: two null pointers would otherwise
    // compare equal, and an entity without a shared part would pass for the player.
    return shared && shared == local;
}

float EffectSystem::frameSeconds()
{
    if (!g_timerSystem)
        return 0.0f;
    // The readings differ by milliseconds, so 16 between two frames becomes 0.016 seconds.
    return static_cast<float>(TimerSystem::elapsedBetween(g_timerSystem->previousReading(),
                                                          g_timerSystem->currentReading())) /
           1000.0f;
}

float EffectSystem::effectsDetail()
{
    return g_graphicsSystem ? g_graphicsSystem->getEffectsDetail() : 0.0f;
}

// The gate for the start requests: a null entity is refused, and so is the client entry that
// shares the local player's entity.
bool EffectSystem::acceptsStart(const RenderedEntity* entity)
{
    return entity && !isLocalPlayerEntry(entity);
}

// Looks only at the owner: an entity without one is never held back here, whatever its own alpha.
// The entity must not be null, which is why callers test acceptsStart first in the same condition.
bool EffectSystem::hasInvisibleOwner(RenderedEntity* entity)
{
    RenderedEntity* owner = entity->getOwnerEntity();
    return owner && alphaOf(owner) <= 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Particle effects

ParticleEffect* EffectSystem::getEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName)
{
    if (!acceptsStart(entity))
        return nullptr;
    const int32_t tagIndex = findTag(entity, tagName);
    if (ParticleEffect* effect = findEffect(entity, name, tagIndex))
        return effect;
    ParticleEffect* effect = effectPool.take();
    effect->entity.set(entity);
    effect->tagName = tagName;
    effect->tagIndex = tagIndex;
    effect->effectName = name;
    effect->setDefinition(name);
    effect->initEmitter();
    // Once listed, the effect is found by later requests with the same identity, so repeated
    // starts do not pile up copies.
    liveEffects.push_back(effect);
    return effect;
}

void EffectSystem::startEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName,
                               float strength)
{
    if (ParticleEffect* effect = getEffect(entity, name, tagName))
    {
        // An effect that was stopped but is still listed is simply switched on again, with the new
        // strength replacing the old.
        effect->active = true;
        effect->strength = strength;
    }
}

// Emits one burst without touching active, so a running effect keeps running and an idle one stays
// idle. The effect remains listed afterwards and serves the next burst. Unlike startEffect, this
// is refused while the owner is invisible.
void EffectSystem::spawnEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName,
                               float strength)
{
    if (!acceptsStart(entity) || hasInvisibleOwner(entity))
        return;
    if (ParticleEffect* effect = getEffect(entity, name, tagName))
    {
        // Set before the burst so that the particles are spawned with this request's strength in
        // place.
        effect->strength = strength;
        effect->spawnBurst(*this);
    }
}

ParticleEffect* EffectSystem::findEffect(const RenderedEntity* entity, const std::string& name, int32_t tagIndex) const
{
    // An effect whose entity is gone stays listed while its particles live, and its handle then
    // reads as null; without this test a null entity would match it.
    if (!entity)
        return nullptr;
    for (ParticleEffect* effect : liveEffects)
        if (effect->entity.get() == entity && effect->tagIndex == tagIndex && effect->effectName == name)
            return effect;
    return nullptr;
}

void EffectSystem::stopEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName)
{
    // Only clears the flag: particles already in the air live on, and the effect stays listed
    // while its entity exists.
    if (ParticleEffect* effect = findEffect(entity, name, findTag(entity, tagName)))
        effect->active = false;
}

// ---------------------------------------------------------------------------------------------
// Beams

BeamEffect* EffectSystem::findBeam(const RenderedEntity* entity, const std::string& name, int32_t tagIndex) const
{
    // Stopped beams have their entity cleared, so a null entity would match one that is still
    // fading out.
    if (!entity)
        return nullptr;
    for (BeamEffect* beam : liveBeams)
        if (beam->entity.get() == entity && beam->tagIndex == tagIndex && beam->beamName == name)
            return beam;
    return nullptr;
}

void EffectSystem::startBeam(RenderedEntity* entity, const std::string& name, const std::string& tagName)
{
    if (!acceptsStart(entity) || hasInvisibleOwner(entity))
        return;
    const int32_t tagIndex = findTag(entity, tagName);
    BeamEffect* beam = findBeam(entity, name, tagIndex);
    if (!beam)
    {
        beam = beamPool.take();
        beam->entity.set(entity);
        beam->tagName = tagName;
        beam->tagIndex = tagIndex;
        beam->beamName = name;
        beam->setDefinition(name);
        liveBeams.push_back(beam);
    }
    // Runs for a beam that was found as well as for a new one, so a repeated request starts the
    // existing beam again.
    beam->start();
}

void EffectSystem::stopBeam(RenderedEntity* entity, const std::string& name, const std::string& tagName)
{
    if (BeamEffect* beam = findBeam(entity, name, findTag(entity, tagName)))
    {
        beam->active = false;
        // Detaching the beam hides it from findBeam. A startBeam during the fade therefore gets a
        // separate beam, while this one fades out and is then recycled.
        beam->entity.set(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Swipes

SwipeEffect* EffectSystem::findSwipe(const RenderedEntity* entity, const std::string& name, int32_t firstTag,
                                     int32_t secondTag, int32_t location, int32_t attachmentTag,
                                     const Particle* particle) const
{
    for (SwipeEffect* swipe : liveSwipes)
        if (swipe->entity.get() == entity && swipe->particle == particle && swipe->firstTagIndex == firstTag &&
            swipe->secondTagIndex == secondTag && swipe->equipLocation == location &&
            swipe->attachmentTagIndex == attachmentTag && swipe->swipeName == name)
            return swipe;
    return nullptr;
}

// The common end of the three swipe starts: reuses the matching swipe or fills in a new one. The
// names are stored beside the indices, but only the indices take part in the matching.
void EffectSystem::activateSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                                 int32_t firstIndex, const std::string& secondTag, int32_t secondIndex,
                                 int32_t location, const std::string& attachmentTag, int32_t attachmentIndex,
                                 Particle* particle)
{
    SwipeEffect* swipe = findSwipe(entity, name, firstIndex, secondIndex, location, attachmentIndex, particle);
    if (!swipe)
    {
        swipe = swipePool.take();
        swipe->entity.set(entity);
        swipe->particle = particle;
        swipe->swipeName = name;
        swipe->firstTagName = firstTag;
        swipe->firstTagIndex = firstIndex;
        swipe->secondTagName = secondTag;
        swipe->secondTagIndex = secondIndex;
        swipe->equipLocation = location;
        swipe->attachmentTagName = attachmentTag;
        swipe->attachmentTagIndex = attachmentIndex;
        swipe->setDefinition(name);
        liveSwipes.push_back(swipe);
    }
    swipe->active = true;
}

// Resolves the two tags on the entity's own model when no location is named, or on the model
// equipped at that location. startSwipe and stopSwipe both go through here so that the same names
// lead to the same identity. The entity must not be null.
void EffectSystem::swipeTags(const RenderedEntity* entity, const std::string& firstTag, const std::string& secondTag,
                             const std::string& locationName, int32_t& first, int32_t& second,
                             int32_t& location) const
{
    if (locationName.empty())
    {
        location = SwipeEffect::noLocation;
        first = findTag(entity, firstTag);
        second = findTag(entity, secondTag);
        return;
    }
    location = equipedLocationFromName(locationName);
    first = entity->findEquippedModelTag(location, firstTag);
    second = entity->findEquippedModelTag(location, secondTag);
}

void EffectSystem::startSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                              const std::string& secondTag, const std::string& locationName)
{
    if (!acceptsStart(entity) || hasInvisibleOwner(entity))
        return;
    int32_t first = -1;
    int32_t second = -1;
    int32_t location = SwipeEffect::noLocation;
    swipeTags(entity, firstTag, secondTag, locationName, first, second, location);
    activateSwipe(entity, name, firstTag, first, secondTag, second, location, "", -1, nullptr);
}

void EffectSystem::stopSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                             const std::string& secondTag, const std::string& locationName)
{
    if (!entity)
        return;
    int32_t first = -1;
    int32_t second = -1;
    int32_t location = SwipeEffect::noLocation;
    swipeTags(entity, firstTag, secondTag, locationName, first, second, location);
    if (SwipeEffect* swipe = findSwipe(entity, name, first, second, location, -1, nullptr))
        swipe->stop();
}

// Finds the attachment tag on the entity, but the two swipe tags on whatever entity is attached
// there. On false, first and second are left as the caller set them, and no swipe should be
// started or stopped with them.
bool EffectSystem::attachedSwipeTags(const RenderedEntity* entity, const std::string& firstTag,
                                     const std::string& secondTag, const std::string& attachmentTag, int32_t& first,
                                     int32_t& second, int32_t& attachment) const
{
    attachment = findTag(entity, attachmentTag);
    if (attachment < 0 || !g_gameClient)
        return false;
    const RenderedEntity* attached = g_gameClient->findAttachedEntity(entity, attachment);
    if (!attached)
        return false;
    first = findTag(attached, firstTag);
    second = findTag(attached, secondTag);
    return true;
}

void EffectSystem::startAttachedSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                                      const std::string& secondTag, const std::string& attachmentTag)
{
    if (!acceptsStart(entity) || hasInvisibleOwner(entity))
        return;
    int32_t first = -1;
    int32_t second = -1;
    int32_t attachment = -1;
    if (attachedSwipeTags(entity, firstTag, secondTag, attachmentTag, first, second, attachment))
        activateSwipe(entity, name, firstTag, first, secondTag, second, SwipeEffect::noLocation, attachmentTag,
                      attachment, nullptr);
}

void EffectSystem::stopAttachedSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                                     const std::string& secondTag, const std::string& attachmentTag)
{
    if (!entity)
        return;
    int32_t first = -1;
    int32_t second = -1;
    int32_t attachment = -1;
    if (!attachedSwipeTags(entity, firstTag, secondTag, attachmentTag, first, second, attachment))
        return;
    if (SwipeEffect* swipe = findSwipe(entity, name, first, second, SwipeEffect::noLocation, attachment, nullptr))
        swipe->stop();
}

// Here the particle itself is the identity: there are no tags, so names are empty and indices -1.
// An invisible owner does not prevent this start.
void EffectSystem::startParticleSwipe(RenderedEntity* entity, const std::string& name, Particle* particle)
{
    if (!acceptsStart(entity) || !particle)
        return;
    activateSwipe(entity, name, "", -1, "", -1, SwipeEffect::noLocation, "", -1, particle);
}

void EffectSystem::stopParticleSwipe(const RenderedEntity* entity, const std::string& name, const Particle* particle)
{
    // A null particle is how tag swipes are stored, so passing it on could match one whose two
    // tags both resolved to -1.
    if (!particle)
        return;
    if (SwipeEffect* swipe = findSwipe(entity, name, -1, -1, SwipeEffect::noLocation, -1, particle))
        swipe->stop();
}

// ---------------------------------------------------------------------------------------------
// Animation events

bool EffectSystem::handleAnimationEvent(RenderedEntity* entity, const std::string& name,
                                        const std::vector<std::string>& parameters)
{
    const auto found = std::find_if(std::begin(eventRequests), std::end(eventRequests),
                                    [&name](const auto& request) { return equalsNoCase(request.first, name); });
    if (found == std::end(eventRequests))
        return false;
    // word returns a reference, so a missing parameter needs an empty string that outlives the
    // lambda's call.
    static const std::string none;
    const auto word = [&parameters](size_t index) -> const std::string& {
        return index < parameters.size() ? parameters[index] : none;
    };
    // Only the two effect requests use this. Without a third parameter the strength is 1; with
    // "0.5" it is 0.5, and text that is not a number gives 0.
    const float strength = parameters.size() > 2 ? static_cast<float>(std::atof(parameters[2].c_str())) : 1.0f;
    switch (found->second)
    {
    case EventRequest::StartEffect:
        startEffect(entity, word(0), word(1), strength);
        break;
    case EventRequest::SpawnEffect:
        spawnEffect(entity, word(0), word(1), strength);
        break;
    case EventRequest::StopEffect:
        stopEffect(entity, word(0), word(1));
        break;
    case EventRequest::StartBeam:
        startBeam(entity, word(0), word(1));
        break;
    case EventRequest::StopBeam:
        stopBeam(entity, word(0), word(1));
        break;
    case EventRequest::StartSwipe:
        // The empty location name makes swipeTags use the entity's own model.
        startSwipe(entity, word(0), word(1), word(2), none);
        break;
    case EventRequest::StopSwipe:
        stopSwipe(entity, word(0), word(1), word(2), none);
        break;
    case EventRequest::StartModelSwipe:
        // The event lists file, location, first tag, second tag, while startSwipe takes the
        // location last; hence the order 0, 2, 3, 1.
        startSwipe(entity, word(0), word(2), word(3), word(1));
        break;
    case EventRequest::StopModelSwipe:
        stopSwipe(entity, word(0), word(2), word(3), word(1));
        break;
    case EventRequest::StartAttachedSwipe:
        // Same order as for the model swipes, except that parameter 1 names the attachment tag.
        startAttachedSwipe(entity, word(0), word(2), word(3), word(1));
        break;
    case EventRequest::StopAttachedSwipe:
        stopAttachedSwipe(entity, word(0), word(2), word(3), word(1));
        break;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The frame

void EffectSystem::update(float stepSeconds)
{
    // A long frame is cut to longestStep, so after a stall the effects fall behind real time
    // rather than jump.
    float dt = std::min(stepSeconds, longestStep);
    const bool paused = g_clientSystem && g_clientSystem->isPaused();
    // While the game is paused the effects stand still, unless a model widget is on screen. They
    // are still updated, with a step of 0, so recycling goes on.
    if (paused && !(g_uiServices && g_uiServices->isAnyModelWidgetShown()))
        dt = 0.0f;
    for (ParticleEffect* effect : liveEffects)
        effect->update(*this, dt);
    for (BeamEffect* beam : liveBeams)
        beam->update(dt);
    // A particle born in this step may have started a swipe: the list is read by index.
    for (size_t i = 0; i < liveSwipes.size(); ++i)
        liveSwipes[i]->update(dt);
    // Comes last because it shortens the lists that the loops above walk.
    recycle();
}

void EffectSystem::recycle()
{
    // An effect goes only when it is stopped, its entity is gone and its last particle has died.
    // While the entity exists, a stopped effect is kept for the next start or burst.
    removeFinished(
        liveEffects,
        [](const ParticleEffect& effect) { return !effect.active && !effect.entity.get() && effect.particles.empty(); },
        [this](ParticleEffect* effect) {
            effectPool.free.push_back(effect);
            effect->reset(this);
        });
    // A stopped beam is kept until its fade has run down to 0.
    removeFinished(
        liveBeams, [](const BeamEffect& beam) { return !beam.active && beam.fade <= 0.0f; },
        [this](BeamEffect* beam) {
            beamPool.free.push_back(beam);
            beam->reset();
        });
    // A stopped swipe is kept until its last trail point is gone.
    removeFinished(
        liveSwipes, [](const SwipeEffect& swipe) { return !swipe.active && swipe.points.empty(); },
        [this](SwipeEffect* swipe) {
            swipePool.free.push_back(swipe);
            swipe->reset();
        });
}

void EffectSystem::addSurfaces()
{
    for (const ParticleEffect* effect : liveEffects)
        effect->addSurfaces();
    for (const BeamEffect* beam : liveBeams)
        beam->addSurfaces();
    for (const SwipeEffect* swipe : liveSwipes)
        swipe->addSurfaces();
}

// Draws a row of sprites for each lit entity with a flare file, after the scene and in a surface
// pass of its own. The pass is opened only when the first visible flare turns up, so a frame
// without flares costs just the search.
void EffectSystem::drawFlares()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics || !g_clientSystem)
        return;
    const UserVarRef& flares = graphics->var(RenderVar::Flares);
    if (!flares.isReady(false) || flares.getInt() == 0)
        return;
    bool started = false;
    WorldPosition3D eye;
    Vector3 axis;
    // Stops short of the fake entities, whose indices begin at firstFakeEntity.
    for (int32_t index = 0; index < GameClient::firstFakeEntity; ++index)
    {
        const RenderedEntity* entity = g_clientSystem->getEntity(index, false);
        // A light without radius is off and casts no flare.
        if (!entity || !entity->lensFlare.isSet() || entity->getLight().radius <= 0.0f)
            continue;
        // The look-up can wait while the file loads; a missing file or one of another kind gives
        // null and the entity is skipped.
        const Flare* flare = effectFileOf<Flare>(entity->lensFlare);
        if (!flare)
            continue;
        WorldPosition3D source = entity->getModelPosition();
        // The light is taken at height 0, both for the visibility test and as the start of the
        // row.
        source.z = 0.0f;
        if (graphics->isSphereOutside(graphics->toRenderPosition(source), 1.0f))
            continue;
        if (!started)
        {
            // The flare pass of this frame: its own surfaces, seen at the scene's eye.
            started = true;
            graphics->beginSurfaceFrame();
            // The perspective view uses a fixed zoom of 1 here; otherwise the current zoom
            // applies.
            graphics->setProjection(graphics->var(RenderVar::PerspectiveView).getBool() ? 1.0f : graphics->getZoom(),
                                    false, false);
            eye = {graphics->viewZone.zone, graphics->cameraPosition.x, graphics->cameraPosition.y,
                   graphics->cameraPosition.z, true};
            // The view axis runs from the camera to the view's centre at height 0. It is the same
            // for all flares of the frame, so it is worked out once.
            const WorldPosition3D target{graphics->viewZone.zone, graphics->viewZone.x, graphics->viewZone.y, 0.0f, true};
            axis = WorldPosition3D::difference(eye, target);
            axis.normalize();
        }
        // The row runs from the light toward the point of the view axis at the light's distance.
        const float distance = WorldPosition3D::difference(source, eye).length();
        const Vector3 onAxis{eye.x + axis.x * distance, eye.y + axis.y * distance, eye.z + axis.z * distance};
        Vector3 row{onAxis.x - source.x, onAxis.y - source.y, onAxis.z - source.z};
        // normalize returns the length the vector had, which scales the element positions: 0 lies
        // on the light, 1 on the view axis, and 2 equally far beyond it. With a length of 4,
        // position 0.5 lies 2 units from the light.
        const float length = row.normalize();
        for (const FlareElement& element : flare->elements)
            graphics->addParticle(WorldPosition3D::offsetCopy(source, row * (length * element.position)), 0.0f,
                                  element.size, element.size, element.color, element.alpha, 0.0f, 0, nullptr,
                                  element.shader);
    }
    if (started)
        graphics->drawSurfaceList(true);
}

// ---------------------------------------------------------------------------------------------
// Pools

Particle* EffectSystem::takeParticle()
{
    ++liveParticles;
    return particlePool.take();
}

void EffectSystem::giveBackParticle(Particle* particle)
{
    --liveParticles;
    // Reset on return rather than on reuse, so an idle particle does not hold on to a client-side
    // model.
    particle->reset();
    particlePool.free.push_back(particle);
}

std::array<size_t, 4> EffectSystem::getPoolSizes() const
{
    // These count the objects made, idle ones included, in the order effects, particles, beams,
    // swipes. As a pool grows only when nothing is idle, each number is the most that were in use
    // at once since the last clear.
    return {effectPool.made.size(), particlePool.made.size(), beamPool.made.size(), swipePool.made.size()};
}
