// The effects of the client: every live particle effect, beam and swipe, and the lens flares of
// bright lights. One object for the life of the program (g_effectSystem), made with the other
// systems at start-up; main thread only (the effect files load on the resource loader thread).
//
// It registers the four effect file kinds, answers the start and stop requests that the client's
// entities send when their animations reach effect events and that the client game sends for the
// weather, advances every live instance once per client update step, recycles finished instances
// through free pools that never shrink, and queues the instances' render surfaces when the frame is
// drawn. An instance is found again by its key (entity, tag index or indices, equipment place,
// attachment tag or particle, and the file name compared exactly), so a second start of the same
// key reuses the live instance. Lookups are linear scans of the live lists.
#pragma once

#include "graphics/effects/EffectServices.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class BeamEffect;
class ParticleEffect;
class RenderedEntity;
class SwipeEffect;
struct Particle;

// Installs itself as the renderer's g_effectServices while it exists.
class EffectSystem : public EffectServices
{
public:
    // The longest step an update takes: a longer one is cut to this.
    static constexpr float longestStep = 0.25f;

    EffectSystem();
    ~EffectSystem() override;
    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    // Registers the loaders of "eff", "bem", "swp" and "flr" (a missing eff file stands in as the
    // default effect; a missing file of the others is no definition).
    virtual void registerLoaders();
    // Deletes every instance, live and free (program shutdown).
    void clear();

    // ---- Requests (names relative to the folder "Effects", with their extension) ----
    // A start is ignored for no entity and for the entity-table entry of the local player;
    // spawnEffect and the beam and swipe starts also when the entity's owner is invisible.
    // The live particle effect of the key, made when missing, not activated.
    ParticleEffect* getEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName);
    // getEffect, then active with the strength.
    void startEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName, float strength);
    // getEffect with the strength, then one burst; the effect is not activated.
    void spawnEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName, float strength);
    ParticleEffect* findEffect(const RenderedEntity* entity, const std::string& name, int32_t tagIndex) const;
    // Clears the active flag; the effect stays with its entity and its particles live out.
    void stopEffect(RenderedEntity* entity, const std::string& name, const std::string& tagName);
    void startBeam(RenderedEntity* entity, const std::string& name, const std::string& tagName);
    // Inactive and unlinked: the beam fades out where it is.
    void stopBeam(RenderedEntity* entity, const std::string& name, const std::string& tagName);
    // Tags of the entity's model, or with a location name of the model equipped there.
    void startSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                    const std::string& secondTag, const std::string& locationName);
    void stopSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                   const std::string& secondTag, const std::string& locationName);
    // Tags of the entity attached to this one at attachmentTag.
    void startAttachedSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                            const std::string& secondTag, const std::string& attachmentTag);
    void stopAttachedSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag,
                           const std::string& secondTag, const std::string& attachmentTag);
    // The swipe a particle trails; stopped when the particle dies (its entity may be gone by then).
    void startParticleSwipe(RenderedEntity* entity, const std::string& name, Particle* particle);
    void stopParticleSwipe(const RenderedEntity* entity, const std::string& name, const Particle* particle);
    // The requests of a client animation event (the event's name without regard to case, its
    // parameters as the model file gives them, a missing one read as empty): "startEffect" and
    // "spawnEffect" (effect, tag, strength, 1 when missing), "stopEffect" (effect, tag), "startBeam"
    // and "stopBeam" (beam, tag), "startSwipe" and "stopSwipe" (swipe, tag, tag),
    // "startClientModelSwipe" and "stopClientModelSwipe" (swipe, equipment place, tag, tag),
    // "startAttachedSwipe" and "stopAttachedSwipe" (swipe, attachment tag, tag, tag).
    bool handleAnimationEvent(RenderedEntity* entity, const std::string& name,
                              const std::vector<std::string>& parameters) override;

    // ---- The frame ----
    // One client update step: every instance advances (by nothing while the game is paused and no
    // menu shows a model; by at most longestStep), then the finished ones are recycled.
    void update(float stepSeconds) override;
    void addSurfaces() override;
    void drawFlares() override;

    // ---- The particle pool, shared by every particle effect ----
    Particle* takeParticle();
    // Reset and back in the pool.
    void giveBackParticle(Particle* particle);

    // ---- What the effects ask of entities and settings ----
    // A bone or tag of the entity's model, -1 without one (the entity's own position).
    static int32_t findTag(const RenderedEntity* entity, const std::string& name);
    // The entity's alpha (1 without shared state), and its owner's when it has an owner.
    static float alphaOf(const RenderedEntity* entity);
    static float visibleAlpha(RenderedEntity* entity);
    // The entity-table entry of the local player (not its PlayerClient, which weather runs on).
    static bool isLocalPlayerEntry(const RenderedEntity* entity);
    // The whole frame's time, which per-second chances are scaled by.
    static float frameSeconds();
    // r_effectsDetail, 0 when it cannot be read.
    static float effectsDetail();

    // ---- Counts, for the tests and the benchmarks ----
    const std::vector<ParticleEffect*>& getLiveEffects() const { return liveEffects; }
    const std::vector<BeamEffect*>& getLiveBeams() const { return liveBeams; }
    const std::vector<SwipeEffect*>& getLiveSwipes() const { return liveSwipes; }
    int32_t getLiveParticleCount() const { return liveParticles; }
    // Objects ever made of each kind (the pools never shrink): effects, particles, beams, swipes.
    std::array<size_t, 4> getPoolSizes() const;

private:
    // Objects of one kind: all ever made, and the free ones taken from the front and given back
    // at the end.
    template <class T>
    struct Pool
    {
        std::vector<std::unique_ptr<T>> made;
        std::deque<T*> free;
        T* take();
    };

    BeamEffect* findBeam(const RenderedEntity* entity, const std::string& name, int32_t tagIndex) const;
    SwipeEffect* findSwipe(const RenderedEntity* entity, const std::string& name, int32_t firstTag, int32_t secondTag,
                           int32_t location, int32_t attachmentTag, const Particle* particle) const;
    // Finds or makes the swipe of the key and makes it active.
    void activateSwipe(RenderedEntity* entity, const std::string& name, const std::string& firstTag, int32_t firstIndex,
                       const std::string& secondTag, int32_t secondIndex, int32_t location,
                       const std::string& attachmentTag, int32_t attachmentIndex, Particle* particle);
    // The tag indices and place of a swipe on tags: of the entity's own model for an empty location
    // name (place 34), else of the model equipped at the place of that name.
    void swipeTags(const RenderedEntity* entity, const std::string& firstTag, const std::string& secondTag,
                   const std::string& locationName, int32_t& first, int32_t& second, int32_t& location) const;
    // The attached entity's tags of an attached swipe; false when there is no attached entity.
    bool attachedSwipeTags(const RenderedEntity* entity, const std::string& firstTag, const std::string& secondTag,
                           const std::string& attachmentTag, int32_t& first, int32_t& second, int32_t& attachment) const;
    static bool acceptsStart(const RenderedEntity* entity);
    static bool hasInvisibleOwner(RenderedEntity* entity);
    void recycle();

    Pool<ParticleEffect> effectPool;
    Pool<Particle> particlePool;
    Pool<BeamEffect> beamPool;
    Pool<SwipeEffect> swipePool;
    std::vector<ParticleEffect*> liveEffects; // in creation order
    std::vector<BeamEffect*> liveBeams;
    std::vector<SwipeEffect*> liveSwipes;
    int32_t liveParticles = 0;                // taken from the pool and not given back
};

extern EffectSystem* g_effectSystem;
