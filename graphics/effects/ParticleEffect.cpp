/*
 * Runs one particle effect on an entity: it finds where the emitter stands, makes particles, moves
 * and fades them, and returns the dead ones to the pool of EffectSystem, which owns them. update
 * follows the emitter first, then spawns what the accumulated time pays for, advances the older
 * particles and last removes those past their age; spawnBurst makes a batch through the same
 * spawnParticle. Values drawn by initEmitter are shared by the particles whose definition asks for
 * them. Particles with a model are shown by fake entities, the others by addSurfaces.
 */
#include "graphics/effects/ParticleEffect.h"

#include "client/game/GameClient.h"
#include "core/Log.h"
#include "core/RandomSystem.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "graphics/effects/EffectDefinition.h"
#include "graphics/effects/EffectFileReader.h"
#include "graphics/effects/EffectSystem.h"
#include "graphics/render/GraphicsSystem.h"
#include "graphics/sound/SoundSystem.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cmath>

namespace
{
// A model particle born while the game stands still is posed once with this step: no update
// would pose it until the game runs again.
constexpr float posingStep = 0.05f;

// Without a random system each draw is 0, which makes randomDirection return the fixed direction
// of (-1, -1, -1), or of (-1, -1, 0) when flat.
float draw01()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

// (2u - 1) for x and y, and for z unless flat, then normalised: a random direction.
Vector3 randomDirection(bool flat)
{
    const float x = 2.0f * draw01() - 1.0f;
    const float y = 2.0f * draw01() - 1.0f;
    const float z = flat ? 0.0f : 2.0f * draw01() - 1.0f;
    Vector3 d{x, y, z};
    d.normalize();
    return d;
}

bool sameOrientation(const Matrix3& a, const Matrix3& b)
{
    return a.m == b.m;
}

bool samePosition(const WorldPosition3D& a, const WorldPosition3D& b)
{
    return a.zone == b.zone && a.x == b.x && a.y == b.y && a.z == b.z;
}

Vector3 paletteColor(int32_t index)
{
    const Color c = ColorSystem::getColor(index);
    return {c.r, c.g, c.b};
}
}

// Restores the birth values and gives up the fake entity, so the next user of the object inherits
// no model. Width and height stay 0 until updateParticle first computes them; position is left to
// spawnParticle.
void Particle::reset()
{
    isNew = false;
    age = 0.0f;
    scale = 1.0f;
    width = 0.0f;
    height = 0.0f;
    alpha = 1.0f;
    rotation = 0.0f;
    yaw = 0.0f;
    pitch = 0.0f;
    roll = 0.0f;
    velocity = {};
    angularVelocity = {};
    bounces = 0;
    if (fakeEntity >= 0 && g_gameClient)
        g_gameClient->releaseFakeEntity(fakeEntity);
    fakeEntity = -1;
}

// ---------------------------------------------------------------------------------------------
// Set-up and recycling

void ParticleEffect::reset(EffectSystem* system)
{
    entity.set(nullptr);
    spawnAccumulator = 0.0f;
    tagIndex = -1;
    lineTagIndex = -1;
    active = false;
    for (Particle* particle : particles)
        if (system)
            system->giveBackParticle(particle);
    particles.clear();
    strength = 1.0f;
    moved = false;
    hidden = false;
    // An all-zero matrix equals no rotation, so the first followEmitter after a reset finds the
    // emitter moved.
    const Matrix3 zero{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
    previousEmitterPosition = {};
    emitterPosition = {};
    previousEmitterOrientation = zero;
    emitterOrientation = zero;
    // A free object holds no definition, so that the file may go once nothing else uses it.
    definition.release();
    effectName.clear();
    tagName.clear();
}

void ParticleEffect::setDefinition(const std::string& name)
{
    requestEffectFile(name, definition);
    if (!definition.isSet())
        effectName.clear();
}

const EffectDefinition* ParticleEffect::getDefinition() const
{
    return effectFileOf<EffectDefinition>(definition);
}

// Draws the values that belong to the emitter rather than to one particle. Velocity and offset
// read emitterPosition and emitterOrientation as they stand, so those must be current before the
// call.
void ParticleEffect::initEmitter()
{
    const EffectDefinition* def = getDefinition();
    RenderedEntity* source = entity.get();
    if (!def || !source)
        return;
    const EntityBase* shared = source->getSharedEntity();
    if (def->colorFromItemType)
    {
        // The item value is the ItemRarity whose colour the settings give; any other value is white.
        const int32_t value = source->getItemValue();
        const bool known = g_gameSettings && value >= 0 && value < ItemRarity::Count;
        color = paletteColor(known ? g_gameSettings->itemColor[static_cast<size_t>(value)].color : 0);
    }
    else if (def->colorFromCovenant)
    {
        const int32_t index = shared ? shared->getCovenantIndex() : -1;
        const CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(index) : nullptr;
        color = paletteColor(covenant ? covenant->getColor() : 0);
    }
    // Looked up before the offset is computed, because shapeOffset reads lineTagIndex.
    if (def->hasLine)
        lineTagIndex = EffectSystem::findTag(source, def->lineTagName);
    if (def->velocityFromEmitter)
        emitterVelocity = computeEmitterVelocity(*def);
    if (def->offsetFromEmitter)
        emitterOffset = computeEmitterOffset(*def);
    if (def->randomInitialRotationFromEmitter)
        emitterRotation = draw01() * 360.0f;
}

Vector3 ParticleEffect::rotate(const Vector3& v) const
{
    return Matrix3::transformTransposed(v, emitterOrientation);
}

// Draws either a unit direction times a speed or a plain vector, then scales by strength:
// direction (0, 0, 2), speed 100 and strength 0.5 give (0, 0, 50).
Vector3 ParticleEffect::drawVelocity(const EffectDefinition& def) const
{
    Vector3 v;
    if (def.hasDirection)
    {
        Vector3 d = drawVector(def.direction);
        d.normalize();
        v = d * def.speed.draw();
    }
    else
        v = drawVector(def.velocity);
    // Linked tag-oriented particles keep their velocity in the emitter's axes, since
    // updateParticle rotates it at every step; rotating here too would turn it twice.
    if (def.tagOriented && !def.linked)
        v = rotate(v);
    return v * strength;
}

Vector3 ParticleEffect::computeEmitterVelocity(const EffectDefinition& def) const
{
    if (!def.hasDirection || !def.directionFromOffset)
        return drawVelocity(def);
    Vector3 d = emitterOffset;
    d.normalize();
    Vector3 v = d * def.speed.draw();
    if (def.tagOriented && !def.linked)
        v = rotate(v);
    return v * strength;
}

// A sphere wins over a circle, a circle over a line, and no shape gives zero. Strength is left to
// the callers, which both multiply it in.
Vector3 ParticleEffect::shapeOffset(const EffectDefinition& def) const
{
    const bool sphere = def.sphereRadius > 0.0f;
    if (sphere || def.circleRadius > 0.0f)
    {
        const float radius = sphere ? def.sphereRadius : def.circleRadius;
        const Vector3 d = randomDirection(!sphere);
        // Inside the shape the distance is drawn evenly along the radius, so points lie denser
        // toward the centre: radius 8 and a draw of 0.25 give 2.
        return def.onSurface ? d * radius : d * (radius * draw01());
    }
    RenderedEntity* source = entity.get();
    if (def.hasLine && source)
    {
        // A point of the segment from the emitter to the line's tag.
        WorldPosition3D end;
        Matrix3 orientation;
        source->getTagPosition(lineTagIndex, end, orientation);
        Vector3 e = WorldPosition3D::difference(emitterPosition, end);
        const float length = e.normalize();
        return e * (g_randomSystem ? g_randomSystem->randomFloat(length, 0) : 0.0f);
    }
    return {};
}

Vector3 ParticleEffect::computeEmitterOffset(const EffectDefinition& def) const
{
    const Vector3 base = shapeOffset(def);
    return (base + drawVector(def.offset)) * strength;
}

// ---------------------------------------------------------------------------------------------
// The step

void ParticleEffect::followEmitter()
{
    // Without an entity the last position and orientation stay, so the remaining particles still
    // have a centre to move about.
    moved = false;
    RenderedEntity* source = entity.get();
    if (!source)
        return;
    // Saved before getTagPosition overwrites them: updateParticle needs both poses to carry linked
    // particles along.
    previousEmitterPosition = emitterPosition;
    previousEmitterOrientation = emitterOrientation;
    source->getTagPosition(tagIndex, emitterPosition, emitterOrientation);
    moved = !samePosition(emitterPosition, previousEmitterPosition) ||
            !sameOrientation(emitterOrientation, previousEmitterOrientation);
}

// Spawning follows followEmitter so that particles are born at the current tag, and removal
// follows the loop so that the list does not change while it is walked. Without a definition
// particles neither move nor age.
void ParticleEffect::update(EffectSystem& system, float dt)
{
    if (!entity.get())
        active = false;
    followEmitter();
    if (active)
        spawnAccumulator += dt;
    const EffectDefinition* def = getDefinition();
    spawnContinuous(system, def);
    if (!def)
        return;
    for (Particle* particle : particles)
    {
        // A particle made since the last update skips one step, keeping age 0 and its birth
        // position.
        if (particle->isNew)
            particle->isNew = false;
        else
            updateParticle(*particle, *def, dt);
    }
    removeDeadParticles(system, *def);
}

// Spends the accumulated time on new particles. The returns for a dead owner, a fully transparent
// entity or an unimportant item keep that time, while those for a hidden emitter, a hidden owner
// or the wrong weather drop it, so no backlog follows them.
void ParticleEffect::spawnContinuous(EffectSystem& system, const EffectDefinition* def)
{
    RenderedEntity* source = entity.get();
    if (!active || !source || EffectSystem::isLocalPlayerEntry(source) || EffectSystem::visibleAlpha(source) <= 0.0f)
        return;
    if (!def || !(def->spawnInterval > 0.0f))
        return;
    // At most one lifetime of backlog is kept. With maxAge 2 and a final interval of 0.5 that
    // yields three particles at once, and 0.5 remains because the loop's comparison is strict.
    if (spawnAccumulator > def->maxAge)
        spawnAccumulator = def->maxAge;
    RenderedEntity* owner = source->getOwnerEntity();
    const EntityBase* ownerShared = owner ? owner->getSharedEntity() : nullptr;
    if (def->hideWhenParentDead && ownerShared && ownerShared->isDead())
        return;
    if (def->onlyOnImportantItems && !(owner && owner->isItemEntity() && owner->getItemValue() >= 5))
        return;
    if (def->hideWhenParentHidden && ownerShared && (ownerShared->flags & EntityFlags::Hidden) != 0)
    {
        spawnAccumulator = 0.0f;
        return;
    }
    // Hiding and showing again are chances per second of the whole frame.
    const float frameSeconds = EffectSystem::frameSeconds();
    // A chance of 0.5 per second in a frame of 0.02 seconds is a chance of 0.01 at this call.
    if (hidden && def->chanceToUnhidePerSec > 0.0f)
    {
        if (g_randomSystem && g_randomSystem->chance(def->chanceToUnhidePerSec * frameSeconds, 0))
        {
            hidden = false;
            if (def->changeVelocityOnUnhide)
                emitterVelocity = computeEmitterVelocity(*def);
            if (def->changeOffsetOnUnhide)
                emitterOffset = computeEmitterOffset(*def);
        }
    }
    else if (!hidden && def->chanceToHidePerSec > 0.0f)
    {
        if (g_randomSystem && g_randomSystem->chance(def->chanceToHidePerSec * frameSeconds, 0))
            hidden = true;
    }
    if (hidden)
    {
        spawnAccumulator = 0.0f;
        return;
    }
    float interval = def->spawnInterval;
    const float detail = EffectSystem::effectsDetail();
    // An interval of 0.1 becomes 0.2 at detail 0.5. Detail 0 leaves it unchanged, avoiding a
    // division by zero.
    if (detail > 0.0f)
        interval /= detail;
    if (def->spawnRateMultWeather)
    {
        // A scale of 2 halves the interval; 0 or less returns before the division below.
        float weather = g_gameClient ? g_gameClient->getWeatherParticleScale() : 0.0f;
        const int32_t day = g_gameClient ? g_gameClient->dayOfYear : 0;
        if (def->onlyInNonFreezingWeather && day < 90)
            weather = 0.0f;
        if ((def->onlyInFreezingWeather && day >= 90) || weather <= 0.0f)
        {
            spawnAccumulator = 0.0f;
            return;
        }
        interval /= weather;
    }
    // At most the room left: an interval too small to count down by would otherwise never end.
    for (size_t room = maxParticles - std::min(particles.size(), maxParticles); spawnAccumulator > interval && room > 0;
         --room)
    {
        // A spawn that fails for want of a fake entity still costs its interval and its room, so
        // the loop ends.
        spawnParticle(system, *def);
        spawnAccumulator -= interval;
    }
}

// Makes a batch whatever the active flag or the accumulated time. It follows the emitter itself,
// as a freshly made effect has had no update to place it.
void ParticleEffect::spawnBurst(EffectSystem& system)
{
    followEmitter();
    const EffectDefinition* def = getDefinition();
    if (!def)
        return;
    if (def->spawnChancePerSec > 0.0f &&
        !(g_randomSystem && g_randomSystem->chance(def->spawnChancePerSec * EffectSystem::frameSeconds(), 0)))
        return;
    // Rounded up so that a low detail still leaves something: 5 at detail 0.5 is 2.5 and becomes
    // 3. Detail 0 gives none.
    const float wanted = std::ceil(static_cast<float>(def->spawnCount) * EffectSystem::effectsDetail());
    const size_t room = maxParticles - std::min(particles.size(), maxParticles);
    const size_t count = wanted > 0.0f ? static_cast<size_t>(std::min(wanted, static_cast<float>(room))) : 0;
    for (size_t i = 0; i < count; ++i)
        spawnParticle(system, *def);
}

void ParticleEffect::spawnParticle(EffectSystem& system, const EffectDefinition& def)
{
    // Every way out must either add this particle to the list or give it back, or the pool loses
    // it.
    Particle* particle = system.takeParticle();
    particle->isNew = true;

    Vector3 offset;
    if (def.offsetFromEmitter)
        offset = emitterOffset;
    else
    {
        const Vector3 shape = shapeOffset(def);
        offset = (shape + drawVector(def.offset)) * strength;
    }
    // Added after strength, which therefore does not scale it, and before the rotation, so it
    // turns with a tag-oriented emitter.
    const float jitter = def.offsetJitter;
    if (jitter > 0.0f && g_randomSystem)
    {
        offset.x += g_randomSystem->randomFloatRange(-jitter, jitter, 0);
        offset.y += g_randomSystem->randomFloatRange(-jitter, jitter, 0);
        offset.z += g_randomSystem->randomFloatRange(-jitter, jitter, 0);
    }
    RenderedEntity* source = entity.get();
    if (def.useWeaponLength && source)
    {
        // Along the weapon: from the tag back toward the model that holds it.
        RenderedEntity* owner = source->getOwnerEntity();
        const RenderedEntity* wielder = owner ? owner : source;
        // Only the distance to the wielder counts, not its direction: 60 units and a draw of 0.5
        // move the particle 30 back along x.
        const float length = WorldPosition3D::difference(emitterPosition, wielder->getModelPosition()).length();
        offset.x -= draw01() * length;
    }
    if (def.tagOriented)
        offset = rotate(offset);
    particle->position = WorldPosition3D::offsetCopy(emitterPosition, offset);

    Vector3 velocity = def.velocityFromEmitter ? emitterVelocity : drawVelocity(def);
    if (def.velocityAddWind > 0.0f && g_gameClient)
    {
        float windX = 0.0f;
        float windY = 0.0f;
        float gust = 0.0f;
        g_gameClient->getWind(windX, windY, gust);
        const float intensity = g_gameClient->getWeatherIntensity();
        velocity.x += def.velocityAddWind * intensity * windX;
        velocity.y += def.velocityAddWind * intensity * windY;
    }
    particle->velocity = velocity;
    particle->angularVelocity = drawVector(def.avelocity);
    particle->scale = def.scale.draw() * strength;
    particle->alpha = def.alpha;

    const bool model = def.hasModel();
    if (def.matchRotationToInitialVelocity)
    {
        // Turned the way it flies on the screen.
        Vector2 from;
        Vector2 to;
        if (g_clientSystem)
        {
            from = g_clientSystem->projectPosition(particle->position);
            to = g_clientSystem->projectPosition(WorldPosition3D::offsetCopy(particle->position, velocity));
        }
        const Vector2 d = to - from;
        if (model)
        {
            const EulerAngles angles = directionToAngles({d.x, d.y, 0.0f});
            particle->yaw = angles.yaw;
            particle->pitch = angles.pitch;
        }
        else
            particle->rotation = d.angleDegrees() - 90.0f;
    }
    else if (def.randomInitialRotationFromEmitter)
        particle->rotation = emitterRotation;
    else if (def.randomInitialRotation)
    {
        if (model)
        {
            particle->yaw = draw01() * 360.0f;
            particle->pitch = draw01() * 360.0f;
            particle->roll = draw01() * 360.0f;
        }
        else
            particle->rotation = draw01() * 360.0f;
    }

    if (model)
    {
        const int32_t index = g_gameClient ? g_gameClient->createFakeEntity() : -1;
        RenderedEntity* fake = index >= 0 && g_clientSystem ? g_clientSystem->getEntity(index, false) : nullptr;
        if (!fake)
        {
            // Released by hand: the particle does not hold the index yet, so its reset could not
            // do it.
            if (index >= 0)
                g_gameClient->releaseFakeEntity(index);
            system.giveBackParticle(particle);
            logPrint(LogError, "No fake entities left for client side models - %s\n", def.model.getName().c_str());
            return;
        }
        particle->fakeEntity = index;
        fake->setModelHandle(def.model);
        placeFakeEntity(*particle);
        if (g_clientSystem && g_clientSystem->isPaused())
            fake->update(posingStep);
    }
    // Started only after the model has succeeded, so a particle given back above leaves no swipe
    // behind. removeDeadParticles stops it by the same name and particle.
    if (!def.swipeName.empty())
        system.startParticleSwipe(source, def.swipeName, particle);
    particles.push_back(particle);
}

// Copies place, scale, alpha and angles to the particle's model. Sprite particles have fakeEntity
// -1 and fall out at the range test, so updateParticle can call it for both kinds.
void ParticleEffect::placeFakeEntity(const Particle& particle)
{
    if (particle.fakeEntity < 0 || particle.fakeEntity >= GameClient::entityTableSize || !g_clientSystem)
        return;
    RenderedEntity* fake = g_clientSystem->getEntity(particle.fakeEntity, false);
    if (!fake)
        return;
    fake->placeModel(particle.position, particle.scale, particle.alpha);
    fake->setRotationMatrix(Matrix3::fromEulerDegrees(particle.yaw, particle.pitch, particle.roll));
}

// Own motion, the carry with the emitter, the orbit and the radial move each work on the position
// the step before left, so their order matters. Death is only marked here, by raising age to
// maxAge; removeDeadParticles does the rest.
void ParticleEffect::updateParticle(Particle& particle, const EffectDefinition& def, float dt) const
{
    particle.age += dt;
    // Velocity changes before position: from rest, accel z -800 and dt 0.05 give -40, and a move
    // of -2 in this same step.
    particle.velocity = particle.velocity + def.accel * dt;

    // A chance per update step, not per second.
    if (def.velocityChangeChance > 0.0f)
    {
        const float u = draw01();
        if (u < def.velocityChangeChance && particle.bounces == 0)
            particle.velocity = particle.velocity + drawVector(def.velocityChange);
    }

    const Vector3 motion = def.linked && def.tagOriented ? rotate(particle.velocity) : particle.velocity;
    particle.position = WorldPosition3D::offsetCopy(particle.position, motion * dt);

    if (def.linked && moved)
    {
        // Carried along with the emitter, and turned with it when tag-oriented.
        Vector3 r = WorldPosition3D::difference(previousEmitterPosition, particle.position);
        if (def.tagOriented)
            r = Matrix3::transformTransposed(Matrix3::transform(r, previousEmitterOrientation), emitterOrientation);
        particle.position = WorldPosition3D::offsetCopy(emitterPosition, r);
    }

    const Vector3& spinRate = particle.angularVelocity;
    if (spinRate.x != 0.0f || spinRate.y != 0.0f || spinRate.z != 0.0f)
    {
        // An orbit about the emitter at the same distance.
        Vector3 r = WorldPosition3D::difference(emitterPosition, particle.position);
        const float length = r.normalize();
        EulerAngles angles = directionToAngles(r);
        // The rates are degrees per second: z 90 over a dt of 0.1 adds 9 degrees of yaw.
        angles.yaw += spinRate.z * dt;
        angles.pitch += spinRate.x * dt;
        particle.position =
            WorldPosition3D::offsetCopy(emitterPosition, Vector3::fromYawPitch(angles.yaw, angles.pitch) * length);
    }

    // Skipped for definitions with a direction, whose speed already went into the velocity at
    // birth. For the others distance 10, speed 20 and dt 0.1 give distance 12.
    if (def.speed.draw() != 0.0f && !def.hasDirection)
    {
        // Away from the emitter (toward it for a negative speed).
        Vector3 r = WorldPosition3D::difference(emitterPosition, particle.position);
        const float length = r.normalize();
        particle.position = WorldPosition3D::offsetCopy(emitterPosition, r * (length + def.speed.draw() * dt));
    }

    // The plane is world z 0, and only a particle moving down dies. Its new age gets it removed at
    // the end of this update.
    if (def.dieTouch && particle.position.z < 0.0f && particle.velocity.z < 0.0f)
        particle.age = def.maxAge;

    if (def.bounce && particle.position.z < def.bounceHeight)
    {
        // The depth below the plane is mirrored above it and shrunk: plane 0, z -4 and factor 0.5
        // give z 2, and a fall of -40 becomes 20. Sideways speed shrinks too.
        particle.position.z = def.bounceHeight - (particle.position.z - def.bounceHeight) * def.bounceFactor;
        particle.velocity.z = -particle.velocity.z;
        particle.velocity = particle.velocity * def.bounceFactor;
        ++particle.bounces;
        // A maxBounces of 0 sets no limit; with 3 the fourth bounce ends the particle, without a
        // sound.
        if (def.maxBounces > 0 && particle.bounces > def.maxBounces)
            particle.age = def.maxAge;
        else if (def.bounceSound.isSet() && g_soundSystem && g_soundSystem->isStarted())
        {
            if (SoundChannel* channel = g_soundSystem->findFreeChannel())
                g_soundSystem->startChannel(particle.position, channel, def.bounceSound, -1, 0, false, 0.0f, 0.0f);
        }
    }

    if (def.scaleRate != 0.0f)
        particle.scale *= 1.0f + def.scaleRate * dt;
    particle.width = def.sizeX * particle.scale;
    particle.height = def.sizeY * particle.scale;
    // Set afresh each step, because the fades, flicker and owner's alpha multiply it and would
    // otherwise pile up.
    particle.alpha = def.alpha;

    if (def.fadeIn || def.fadeOut)
    {
        // Without a fade time each fade takes half the life: for maxAge 4 that is 2 seconds, so
        // ages 1 and 3 both give half the alpha. Where the spans overlap, fade-in wins.
        const float fade = def.fadeTime > 0.0f ? def.fadeTime : def.maxAge * 0.5f;
        if (def.fadeIn && fade > 0.0f && particle.age < fade)
            particle.alpha = particle.age / fade * particle.alpha;
        else if (def.fadeOut && fade > 0.0f && particle.age > def.maxAge - fade)
        {
            particle.alpha = particle.alpha * (1.0f - (particle.age - (def.maxAge - fade)) / fade);
            if (particle.alpha < 0.0f)
                particle.alpha = 0.0f;
        }
    }
    if (def.flicker)
        particle.alpha *= draw01();
    RenderedEntity* source = entity.get();
    if (RenderedEntity* owner = source ? source->getOwnerEntity() : nullptr)
        particle.alpha *= EffectSystem::alphaOf(owner);

    particle.color = def.colorFromItemType || def.colorFromCovenant ? color : def.color;
    if (def.additive)
        particle.color = particle.color * particle.alpha;

    if (def.hasModel())
    {
        particle.yaw = normalizeAngle360(particle.yaw + def.spinYaw * dt);
        particle.pitch = normalizeAngle360(particle.pitch + def.spinPitch * dt);
        particle.roll = normalizeAngle360(particle.roll + def.spinRoll * dt);
    }
    else
        particle.rotation = normalizeAngle360(particle.rotation + def.spin * dt);
    placeFakeEntity(particle);
}

// Closes the gaps in place and keeps the survivors' order; kept never passes the entry being read,
// so none is lost.
void ParticleEffect::removeDeadParticles(EffectSystem& system, const EffectDefinition& def)
{
    size_t kept = 0;
    for (Particle* particle : particles)
    {
        if (def.maxAge <= particle->age)
        {
            // Done before the particle goes back, because its pointer is part of the swipe's key
            // and the pool may hand it out again.
            if (!def.swipeName.empty())
                system.stopParticleSwipe(entity.get(), def.swipeName, particle);
            system.giveBackParticle(particle);
        }
        else
            particles[kept++] = particle;
    }
    particles.resize(kept);
}

// Effects with a model queue nothing here, as their fake entities show them. The sprites of one
// effect share its emitterOrientation.
void ParticleEffect::addSurfaces() const
{
    const EffectDefinition* def = getDefinition();
    if (!def || def->hasModel() || !g_graphicsSystem)
        return;
    for (const Particle* particle : particles)
        g_graphicsSystem->addParticle(particle->position, particle->rotation, particle->width, particle->height,
                                      particle->color, particle->alpha, particle->age, def->billboardType,
                                      &emitterOrientation, def->shader);
}
