// The renderer's answers to what the world, the levels and the shared model ask of loaded models
// (GraphicsServices): animations, attach points, footprints, sight blocking, object types, map
// shaders and placement. They come from the model files alone, so a server without a window gets
// the same answers. Of the shader questions only the ground's blending is answered from the loaded
// shader (its blend group and dontBlend), since only drawing asks it; collision and sight keep the
// neutral answers, which a server without shaders shares.
#include "graphics/render/GraphicsSystem.h"

#include "core/ResourceSystem.h"
#include "graphics/model/ModelResource.h"
#include "graphics/render/Shader.h"

namespace
{
// Each query looks its resource up again by index and copies plain values out, keeping no state of
// its own. Model queries go through modelAt, which gives null for a negative index, an absent
// resource system or an entry of another type; the callers turn that null into a neutral answer
// such as 0, -1, false or an empty string. The blending questions go through loadedShaderAt, which
// also demands that the entry is already loaded. The attach point queries add the same demand on
// top of modelAt.
const ModelResource* modelAt(int32_t index)
{
    if (index < 0 || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<const ModelResource*>(g_resourceSystem->getResource(index));
}

// The isLoaded test comes before getResource, so a shader still waiting to be loaded gives null
// here, just like a bad index.
const Shader* loadedShaderAt(int32_t index)
{
    if (index < 0 || !g_resourceSystem || !g_resourceSystem->isLoaded(index))
        return nullptr;
    return dynamic_cast<const Shader*>(g_resourceSystem->getResource(index));
}
}

int32_t GraphicsSystem::getAnimationCount(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    return resource ? resource->animationCount : 0;
}

// Writes out only on success; when the model or the animation is not found, the caller's struct
// keeps what it held.
bool GraphicsSystem::getAnimation(int32_t model, int32_t index, ModelAnimationFacts& out) const
{
    const ModelResource* resource = modelAt(model);
    const ModelAnimation* entry = resource ? resource->getAnimation(index) : nullptr;
    if (!entry)
        return false;
    out.name = entry->name;
    out.framesPerSecond = entry->fps;
    out.frameCount = entry->getFrameCount();
    out.moveSpeed = entry->getMoveSpeed();
    out.matchMoveSpeed = entry->matchMoveSpeed;
    out.matchAttackSpeed = entry->matchAttackSpeed;
    out.matchSkillSpeed = entry->matchSkillSpeed;
    return true;
}

int32_t GraphicsSystem::pickAnimation(int32_t model, std::string_view name) const
{
    const ModelResource* resource = modelAt(model);
    return resource ? resource->pickAnimation(name) : -1;
}

int32_t GraphicsSystem::findBoneOrTag(int32_t model, std::string_view name) const
{
    const ModelResource* resource = modelAt(model);
    return resource ? resource->findBoneOrTag(name) : -1;
}

// Without a model the caller gets a default-constructed footprint, not an error.
ModelFootprint GraphicsSystem::getFootprint(int32_t model) const
{
    ModelFootprint footprint;
    if (const ModelResource* resource = modelAt(model))
    {
        footprint.width = resource->collisionWidth;
        footprint.height = resource->collisionHeight;
        footprint.offsetX = resource->collisionGridOffsetX;
        footprint.offsetY = resource->collisionGridOffsetY;
    }
    return footprint;
}

bool GraphicsSystem::isCollisionCell(int32_t model, int32_t facing, int32_t x, int32_t y, int32_t cellsPerTile) const
{
    const ModelResource* resource = modelAt(model);
    // A model without a footprint of its own is answered by the base class, the same as no model
    // at all. Only that fallback uses cellsPerTile; the model's own grid is asked by facing and
    // cell alone.
    if (!resource || !resource->hasFootprint())
        return GraphicsServices::isCollisionCell(model, facing, x, y, cellsPerTile);
    return resource->isCollisionCellBlocked(facing, x, y);
}

bool GraphicsSystem::modelBlocksSight(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    return resource && resource->blocksSight;
}

std::string GraphicsSystem::getObjectType(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    return resource ? resource->objectType : std::string();
}

int32_t GraphicsSystem::getMapShader(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    return resource ? resource->mapShader.index() : -1;
}

bool GraphicsSystem::usesDefaultMapShader(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    return resource && resource->useDefaultMapShader;
}

ModelPlacementFacts GraphicsSystem::getPlacementFacts(int32_t model) const
{
    ModelPlacementFacts facts;
    if (const ModelResource* resource = modelAt(model))
    {
        facts.randomRotation = resource->randomRotation;
        facts.randomScale = resource->randomScaleEnabled;
        // randomScale holds a range in one vector: x is the lower bound and y the upper.
        facts.minScale = resource->randomScale.x;
        facts.maxScale = resource->randomScale.y;
        facts.scale = resource->scale;
    }
    return facts;
}

int32_t GraphicsSystem::getAttachPointCount(int32_t model) const
{
    const ModelResource* resource = modelAt(model);
    // A non-null resource proves g_resourceSystem is set, so it can be used here without another
    // test. The count stays 0 until the model is loaded, so a loop over it asks for no transforms
    // too early.
    return resource && g_resourceSystem->isLoaded(model) ? resource->getAttachPointCount() : 0;
}

bool GraphicsSystem::getAttachPointTransform(int32_t model, const WorldPosition3D& position, const Matrix3& rotation,
                                             int32_t attachPoint, int32_t animation, float frame, float scale,
                                             int32_t previousAnimation, float previousFrame,
                                             WorldPosition3D& outPosition, Matrix3& outRotation) const
{
    const ModelResource* resource = modelAt(model);
    // Until the model is loaded this returns false and leaves outPosition and outRotation
    // untouched, so callers must test the result before using them.
    if (!resource || !g_resourceSystem->isLoaded(model))
        return false;
    return resource->computeAttachPointTransform(position, rotation, attachPoint, animation, frame, scale,
                                                 previousAnimation, previousFrame, outPosition, outRotation);
}

// ---------------------------------------------------------------------------------------------
// The ground's blending

std::string GraphicsSystem::getBlendGroup(int32_t shader, std::string_view ownName) const
{
    const Shader* loaded = loadedShaderAt(shader);
    // A shader that is not loaded, or that names no group, is put in a group called by its own
    // name.
    return loaded && !loaded->blendGroup.empty() ? loaded->blendGroup : std::string(ownName);
}

bool GraphicsSystem::shaderBlends(int32_t shader) const
{
    const Shader* loaded = loadedShaderAt(shader);
    // A shader that is not loaded counts as blending; only a loaded one can say no.
    return !loaded || loaded->blendable;
}
