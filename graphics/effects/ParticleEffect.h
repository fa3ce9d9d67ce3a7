// A ParticleEffect is one running particle effect: an emitter on a tag of a client entity's model
// (or at the entity itself), the particles it has emitted, and the state of its emission. It reads
// its EffectDefinition once per step. The EffectSystem creates, updates, draws and recycles it and
// lends it its pool of particles; particles of a definition with a model ride on the client game's
// fake entities and are drawn as entities. Main thread only.
#pragma once

#include "client/objects/RenderedEntity.h"
#include "core/Matrix3.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"

#include <cstdint>
#include <string>
#include <vector>

class EffectDefinition;
class EffectSystem;

// One particle. Objects come from the EffectSystem's pool, shared by every effect.
struct Particle
{
    bool isNew = false;     // set at birth: the next update only clears it
    float age = 0.0f;       // seconds
    float scale = 1.0f;     // times the definition's sizes
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 1.0f;
    WorldPosition3D position;
    float rotation = 0.0f;  // degrees, of a sprite
    float yaw = 0.0f;       // degrees, of a model
    float pitch = 0.0f;
    float roll = 0.0f;
    Vector3 velocity;        // units per second
    Vector3 angularVelocity; // degrees per second
    Vector3 color;
    int32_t bounces = 0;
    int32_t fakeEntity = -1; // entity-table index of its client-side model, -1 for none

    // Back to the state of a new particle; the fake entity is given back to the client game.
    void reset();
};

class ParticleEffect
{
public:
    // The most particles one effect holds: a damaged file (a rate or burst of billions) makes the
    // emission wait for some to die rather than stall the frame or exhaust the memory.
    static constexpr size_t maxParticles = 10000;

    ParticleEffect() { reset(nullptr); }

    // Set-up at creation: the colour from the item or covenant, the line tag, and the velocity,
    // offset and rotation drawn once for the whole emission. Nothing without a definition or entity.
    void initEmitter();
    // Points the definition at the folder "Effects" (put in front unless the name has it).
    void setDefinition(const std::string& name);
    const EffectDefinition* getDefinition() const;
    // One update step: follow the emitter, emit, move the particles and remove the dead ones.
    void update(EffectSystem& system, float dt);
    // Queues one sprite per particle (none for a model definition).
    void addSurfaces() const;
    // One burst of the definition's spawnCount particles (scaled by r_effectsDetail).
    void spawnBurst(EffectSystem& system);
    // Gives every particle back to the system's pool and returns to the state of a new effect;
    // system is null only for an object that never held particles.
    void reset(EffectSystem* system);

    const std::vector<Particle*>& getParticles() const { return particles; }

    std::vector<Particle*> particles; // in spawn order
    RenderedEntityRef entity;         // null once the entity is gone
    std::string tagName;
    int32_t tagIndex = -1;            // -1: the entity's own position
    std::string effectName;           // the key's name, as requested
    ResourceHandle definition;
    float spawnAccumulator = 0.0f;    // seconds owed to continuous emission
    WorldPosition3D previousEmitterPosition;
    WorldPosition3D emitterPosition;
    Matrix3 previousEmitterOrientation;
    Matrix3 emitterOrientation;
    bool moved = false;               // the emitter moved or turned in this step
    bool active = false;              // continuous emission runs
    Vector3 color;                    // from the item or covenant when the definition asks
    int32_t lineTagIndex = -1;
    bool hidden = false;              // emission paused by the hide chances
    Vector3 emitterVelocity;          // drawn once for the whole emission
    Vector3 emitterOffset;
    float emitterRotation = 0.0f;
    float strength = 1.0f;            // the start request's multiplier

private:
    void followEmitter();
    void spawnContinuous(EffectSystem& system, const EffectDefinition* def);
    void spawnParticle(EffectSystem& system, const EffectDefinition& def);
    void updateParticle(Particle& particle, const EffectDefinition& def, float dt) const;
    void removeDeadParticles(EffectSystem& system, const EffectDefinition& def);
    Vector3 computeEmitterVelocity(const EffectDefinition& def) const;
    Vector3 computeEmitterOffset(const EffectDefinition& def) const;
    // The offset of a new particle from its shape (sphere, circle, line) or the emitter's, before
    // the definition's offset is added.
    Vector3 shapeOffset(const EffectDefinition& def) const;
    Vector3 drawVelocity(const EffectDefinition& def) const;
    // v turned with the emitter's tag: the row vector v times its orientation.
    Vector3 rotate(const Vector3& v) const;
    // Places a particle's client-side model as the particle stands.
    static void placeFakeEntity(const Particle& particle);
};
