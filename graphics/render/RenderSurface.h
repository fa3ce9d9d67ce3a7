// A render surface is one drawable item of a frame's 3-D scene (a floor tile, a blended tile, a
// particle, a beam, a swipe, or one mesh surface of one model instance) with its Shader and its
// 32-bit sort key. The GraphicsSystem's add operations take surfaces from per-kind pools that live
// as long as the renderer and are reused frame after frame (a reused surface keeps whatever its
// add operation does not set); the frame list refers to them until the list is drawn, sorted by
// key and cut into batches. A surface keeps raw pointers to its shader, model, skin, blend data,
// swipe and entity: their owners keep them alive until the frame is drawn. Main thread only.
#pragma once

#include "core/Matrix3.h"
#include "core/ResourceHandle.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"

#include <array>
#include <cstdint>
#include <vector>

class RenderedEntity;
class RenderModel;
class RenderSkin;
class Shader;

// The blend of one tile between shaders (the level's TileBlend): the composite shader and, per
// tile corner in the order of the tile's vertices, one alpha byte per stage of that shader.
struct TileBlend;

// One point of a swipe's trail: its two edges and its alpha. The swipe keeps them newest first.
struct SwipePoint
{
    WorldPosition3D first;
    WorldPosition3D second;
    float alpha = 1.0f;
};

// The 32-bit draw order. Opaque (alpha exactly 1): class << 28 | shader << 12 | index, so one
// shader's surfaces lie together. Translucent: class (Opaque becoming AdvancedTransparent)
// << 28 | index << 16 | pass << 14 | shader, so a model instance's passes stay in order.
uint32_t makeSortKey(int32_t index, int32_t shaderNumber, int32_t sortClass, float alpha, int32_t flag);

class RenderSurface
{
public:
    virtual void applyTransform() {}
    virtual bool isCulled() { return false; }
    // Appends the surface's geometry to the open batch.
    virtual void addGeometry(bool needNormals, Shader* surfaceShader) = 0;
    virtual void restoreTransform() {}
    virtual RenderedEntity* getEntity() { return nullptr; }

    // Writes sortKey and sortClass (the class after the translucency substitution).
    void setSortKey(int32_t index, int32_t shaderNumber, int32_t sortClassIn, float alphaIn, int32_t flag);

    Shader* shader = nullptr;
    uint32_t sortKey = 0;
    int32_t sortClass = 5;   // SortType used in the key
    bool fullBright = false; // light-sampling colours give white
    float alpha = 1.0f;      // anything but exactly 1 blends the whole batch
    int32_t pass = 0;        // 0 normal, 1 depth pre-pass, 2 translucent colour, 3 stencil shadow

protected:
    // Surfaces belong to their pools and are never deleted through the base.
    ~RenderSurface() = default;
};

class TileRenderSurface final : public RenderSurface
{
public:
    void addGeometry(bool needNormals, Shader* surfaceShader) override;

    Vector3 minCorner;
    Vector3 maxCorner;
    bool hasColor = false;
    Vector3 color;
    float colorAlpha = 0.0f;
};

class BlendedTileRenderSurface final : public RenderSurface
{
public:
    void addGeometry(bool needNormals, Shader* surfaceShader) override;

    Vector3 minCorner;
    Vector3 maxCorner;
    const TileBlend* blendData = nullptr; // owned by the level
};

class ParticleRenderSurface final : public RenderSurface
{
public:
    void addGeometry(bool needNormals, Shader* surfaceShader) override;

    WorldPosition3D position;
    float angle = 0.0f; // degrees
    float width = 0.0f;
    float height = 0.0f;
    Vector3 color;
    float vertexAlpha = 0.0f;
    float shaderTime = 0.0f;
    int32_t billboardType = 0;
    Matrix3 orientation{{0, 0, 0, 0, 0, 0, 0, 0, 0}}; // all zero when none was given
};

class BeamRenderSurface final : public RenderSurface
{
public:
    void addGeometry(bool needNormals, Shader* surfaceShader) override;

    WorldPosition3D start;
    WorldPosition3D end;
    int32_t segments = 0;
    float width = 0.0f;
    float noiseMin = 0.0f;
    float noiseMax = 0.0f;
    float startWidth = 0.0f;
    float endWidth = 0.0f;
    Vector3 color;
    float vertexAlpha = 0.0f;
    uint32_t seed = 0;
};

class SwipeRenderSurface final : public RenderSurface
{
public:
    void addGeometry(bool needNormals, Shader* surfaceShader) override;

    const std::vector<SwipePoint>* points = nullptr;
    Vector3 color;
};

class ModelRenderSurface final : public RenderSurface
{
public:
    void applyTransform() override;
    bool isCulled() override;
    void addGeometry(bool needNormals, Shader* surfaceShader) override;
    void restoreTransform() override;
    RenderedEntity* getEntity() override { return entity; }

    const RenderModel* model = nullptr;
    const RenderSkin* skin = nullptr;
    int32_t animationIndex = 0;
    float animationFrame = 0.0f;
    WorldPosition3D position;
    Matrix3 rotation;
    float scale = 1.0f;
    int32_t meshSurfaceIndex = 0;
    int32_t instanceIndex = 0;
    bool isProjectedShadow = false;
    WorldPosition3D shadowSource;
    RenderedEntity* entity = nullptr;
};
