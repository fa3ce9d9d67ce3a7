// What the render surfaces ask of a loaded model and its skins: the mesh surfaces to queue, the
// shader a skin gives each of them, the model's placement and shadow flags, and the bounds its
// animations cover for culling. The model resources derive from these beside Resource, so the
// renderer finds them through a resource handle; every answer here is neutral (no mesh, no
// skin entry, nothing to cull by), so a resource that is not a model queues nothing. Read on the
// main thread inside the frame.
#pragma once

#include "core/ResourceHandle.h"
#include "core/Vector3.h"

#include <cstdint>

class RenderSkin
{
public:
    virtual ~RenderSkin() = default;

    // The entry of a mesh surface's id (RenderModel::meshSurfaceId): its shader and whether it
    // draws highlighted shaders; false when the skin has no entry for that surface.
    virtual bool findSurface(int32_t /*surfaceId*/, const ResourceHandle*& /*shader*/, bool& /*highlight*/) const
    {
        return false;
    }
};

class RenderModel
{
public:
    virtual ~RenderModel() = default;

    // A detail model is left out while r_detailModels is off.
    virtual bool isDetailModel() const { return false; }
    // The skeleton and the mesh are loaded: without both nothing can be drawn.
    virtual bool hasSkeletonAndMesh() const { return false; }
    virtual int32_t meshSurfaceCount() const { return 0; }
    // The id a skin names mesh surface i by.
    virtual int32_t meshSurfaceId(int32_t meshSurface) const { return meshSurface; }
    // Height the model is drawn above its position.
    virtual float zOffset() const { return 0.0f; }
    virtual bool allowsShadows() const { return false; }
    virtual bool allowsAdvancedShadows() const { return false; }
    virtual const RenderSkin* defaultSkin() const { return nullptr; }

    // Culling: false for a model marked never to be culled; the bounding radius and box of an
    // animation at a frame (false when the animation has none).
    virtual bool usesCulling() const { return true; }
    virtual bool getAnimationBounds(int32_t /*animation*/, float /*frame*/, float& /*radius*/, Vector3& /*minimum*/,
                                    Vector3& /*maximum*/) const
    {
        return false;
    }
};
