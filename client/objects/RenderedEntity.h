// What the renderer, the lighting and the effects read and write of a client entity: the entity
// whose light stands for it (a pet's or an attachment's owner), its shared state (the light
// colour, alpha, covenant, flags and model), whether the player's pointer highlights it, the light
// cube the renderer computes once a frame, the on-screen fade that a culled surface resets, where
// its model and its tags stand (its sounds and effects follow them), the light it adds to the
// scene, its lens flare and beam target, and what a client-side model (a fake entity of the client
// game) is told by the particle that carries it. The client's entity mirrors derive from it; every
// answer here is neutral (no owner, no shared state, not highlighted, not dying, no zone, no light,
// every tag at the entity's own place, no equipment).
// Main thread only, inside the frame.
#pragma once

#include "core/ColorSystem.h"
#include "core/Matrix3.h"
#include "core/ResourceHandle.h"
#include "core/SafeClass.h"
#include "core/SafePointer.h"
#include "core/Vector2.h"
#include "core/WorldPosition3D.h"

#include <array>
#include <cstdint>
#include <string>

class EntityBase;

// The light an entity adds to the scene: its colour (times the multiplier), its radius, its offset
// from the entity's position and its LightType.
struct EntityLight
{
    Color color;
    float radius = 0.0f;
    Vector2 offset;
    int32_t kind = 0;
    float multiplier = 1.0f;
};

// The two ends of an entity's beam: entity numbers and tag indices (-1 for none), and where the
// beam ends when there is no target entity.
struct BeamTarget
{
    int32_t sourceEntity = -1;
    int32_t sourceTag = -1;
    int32_t targetEntity = -1;
    int32_t targetTag = -1;
    WorldPosition3D fallback;
};

class RenderedEntity
{
public:
    virtual ~RenderedEntity() = default;

    virtual RenderedEntity* getOwnerEntity() { return nullptr; }
    virtual const EntityBase* getSharedEntity() const { return nullptr; }
    // The client's highlight test (the entity under the pointer, a selected target ...).
    virtual bool isHighlighted() const { return false; }
    virtual bool isDying() const { return false; }
    // Where the entity's model stands: its own position, or a tag of its parent's model.
    virtual WorldPosition3D getModelPosition() const { return {}; }

    // ---- Lighting ----
    // Where the lighting samples the entity (its position at height 0) and how it is turned (the
    // override of setRotationMatrix when one was set).
    virtual WorldPosition3D getLightPosition() const
    {
        WorldPosition3D position = getModelPosition();
        position.z = 0.0f;
        return position;
    }
    virtual Matrix3 getRotation() const { return rotationOverride; }
    virtual EntityLight getLight() const { return {}; }

    // ---- Effects ----
    // A bone or tag of the entity's model by name (tags after the bones), -1 without one: the
    // shared entity's model answers.
    virtual int32_t findBoneOrTag(const std::string& name) const;
    // Where a bone or tag of the entity's model stands in the world and how it is turned (-1: the
    // entity's own position); the same for a tag of the model equipped at an equipment place
    // (EquipedLocation), whose tag index findEquippedModelTag gives (-1 when the place is empty,
    // its attach point missing or the tag not found).
    virtual void getTagPosition(int32_t /*tag*/, WorldPosition3D& position, Matrix3& orientation) const
    {
        position = getModelPosition();
        orientation = getRotation();
    }
    virtual int32_t findEquippedModelTag(int32_t /*location*/, const std::string& /*tagName*/) const { return -1; }
    virtual void getEquippedModelTagPosition(int32_t /*location*/, int32_t tag, WorldPosition3D& position,
                                             Matrix3& orientation) const
    {
        getTagPosition(tag, position, orientation);
    }
    // Item entities (Item, Money and QuestItem definitions) carry an item value, the ItemRarity
    // their glow and particles take.
    virtual bool isItemEntity() const { return false; }
    virtual int32_t getItemValue() const { return 0; }

    // ---- Client-side models (the client game's fake entities 4000 to 4099) ----
    // The model to draw, where it is placed (overriding the entity's own position), its scale and
    // alpha; the orientation goes through setRotationMatrix. update poses the model.
    virtual void setModelHandle(const ResourceHandle& /*model*/) {}
    virtual void placeModel(const WorldPosition3D& /*position*/, float /*scale*/, float /*alpha*/) {}
    virtual void update(float /*seconds*/) {}
    // Stores an orientation that overrides the entity's own rotation.
    void setRotationMatrix(const Matrix3& rotation) { rotationOverride = rotation; }

    // The six light colours around the entity, in the lighting's order, and the renderer's frame
    // they were computed in (-1: never).
    std::array<Color, 6> lightCube{};
    int32_t lightCubeFrame = -1;
    // Handed with each model surface: lit at full white instead of by the lighting (the menus'
    // model previews without lights of their own).
    bool fullBright = false;
    // Set, with the fade back at 0, when a surface of the entity was culled.
    bool fadeReset = false;
    float screenFade = 0.0f;
    // The lens flare drawn at the entity's light (a "flr" resource, -1 for none), and the ends of
    // its beam for beams that take their end points from the entity.
    ResourceHandle lensFlare;
    BeamTarget beamTarget;
    // Effects keep weak references to the entity through this token: it dies with the entity.
    SafeClass lifetime;

protected:
    Matrix3 rotationOverride; // identity until setRotationMatrix
};

// A weak reference to a RenderedEntity: null once the entity is destroyed. Main thread only.
class RenderedEntityRef
{
public:
    RenderedEntity* get() const { return token ? entity : nullptr; }
    void set(RenderedEntity* target)
    {
        entity = target;
        token = target ? &target->lifetime : nullptr;
    }

private:
    SafePointer token;              // the entity's lifetime token
    RenderedEntity* entity = nullptr; // valid while token is set
};
