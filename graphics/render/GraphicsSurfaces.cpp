// Render surfaces: the per-kind pools, the frame list and its sorted walk into batches.
#include "graphics/render/GraphicsSystem.h"

#include "client/objects/RenderedEntity.h"
#include "core/ResourceSystem.h"
#include "graphics/render/RenderModel.h"
#include "graphics/render/Shader.h"
#include "graphics/render/ShaderSystem.h"
#include "net/ClientSystem.h"
#include "world/Level.h"

#include <algorithm>

namespace
{
// Collects what a frame draws as pooled surfaces and turns the list into OpenGL batches.
// beginSurfaceFrame comes first and makes the pool entries free for reuse; the add methods then
// fill an entry, give it a sort key and queue its pointer. drawSurfaceList sorts by key and opens
// a new batch where key or shader changes, so the key decides both the drawing order and what
// shares a batch. Queued surfaces keep plain pointers to models, skins, blend data and swipe
// points, which must stay valid until the list is drawn.
constexpr int32_t opaqueClass = static_cast<int32_t>(SortType::Opaque);
constexpr int32_t advancedTransparentClass = static_cast<int32_t>(SortType::AdvancedTransparent);
constexpr int32_t shadowSetupClass = static_cast<int32_t>(SortType::ShadowSetup);

// The first bit of bits set for surface i (surfaces beyond the mask are shown).
bool isSurfaceShown(const MeshSurfaceMask* mask, int32_t surface)
{
    if (!mask || !mask->bits || surface >= mask->count)
        return true;
    // The mask is an array of 32-bit words: surface 37 is bit 5 of word 1.
    return (mask->bits[surface / 32] >> (surface % 32)) & 1u;
}

const RenderModel* renderModelOf(const ResourceHandle* handle)
{
    if (!handle || !handle->isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<const RenderModel*>(g_resourceSystem->getResource(*handle));
}
}

// ---------------------------------------------------------------------------------------------
// Sort keys

uint32_t makeSortKey(int32_t index, int32_t shaderNumber, int32_t sortClass, float alpha, int32_t flag)
{
    // Only the low four bits of the class count: it is shifted without a mask.
    const uint32_t index12 = static_cast<uint32_t>(index) & 0xFFFu;
    // Shader numbers that differ by 16384 give the same bits here, which is why drawSurfaceList
    // compares the shader pointers as well as the keys.
    const uint32_t shader14 = static_cast<uint32_t>(shaderNumber) & 0x3FFFu;
    // At full alpha the shader stands above the index, so surfaces of one class group by shader
    // and change state less often. Class 3, shader 5 and index 2 give 0x30005002.
    if (alpha == 1.0f)
        return (static_cast<uint32_t>(sortClass) << 28) | (shader14 << 12) | index12;
    // A faded surface may no longer sort among the opaque ones, so it moves to the advanced
    // transparent class; other classes stay as they are.
    const int32_t translucentClass = sortClass == opaqueClass ? advancedTransparentClass : sortClass;
    // Here the index stands above the flag and the flag above the shader, which keeps one model
    // together and its passes in order. Index 2, flag 1 and shader 5 give 0x24005 below the class
    // bits.
    return (static_cast<uint32_t>(translucentClass) << 28) | (index12 << 16) |
           ((static_cast<uint32_t>(flag) & 3u) << 14) | shader14;
}

void RenderSurface::setSortKey(int32_t index, int32_t shaderNumber, int32_t sortClassIn, float alphaIn, int32_t flag)
{
    sortKey = makeSortKey(index, shaderNumber, sortClassIn, alphaIn, flag);
    // Repeats the class change made in makeSortKey so that the stored class agrees with the key;
    // change both together.
    sortClass = alphaIn != 1.0f && sortClassIn == opaqueClass ? advancedTransparentClass : sortClassIn;
}

// ---------------------------------------------------------------------------------------------
// Model surfaces (the geometry of every kind is built in GraphicsGeometry.cpp)

void ModelRenderSurface::applyTransform()
{
    GraphicsSystem* graphics = g_graphicsSystem;
    if (!graphics)
        return;
    RenderBatch& batch = graphics->getBatch();
    // The origin has to be set before the matrices are built, since both the shadow and the object
    // matrix are computed from it.
    batch.origin = graphics->toRenderPosition(position);
    graphics->setBatchRotation(rotation);
    Matrix4 modelView;
    if (isProjectedShadow)
    {
        Vector3 lightDirection;
        graphics->buildShadowMatrix(rotation, batch.origin, lightDirection, graphics->toRenderPosition(shadowSource),
                                    modelView);
    }
    else
        graphics->buildObjectMatrix(rotation, modelView, batch.origin);
    g_gl.MatrixMode(GL_MODELVIEW);
    // Replaces the current model-view matrix without saving it; restoreTransform brings the view
    // back.
    g_gl.LoadMatrixf(modelView.m.data());
}

// Reloads the view matrix rather than popping a stack, so it works however many transforms were
// applied before it.
void ModelRenderSurface::restoreTransform()
{
    if (g_graphicsSystem)
        g_graphicsSystem->loadViewMatrix();
}

// A model with no alpha left counts as culled before its bounds are looked at. Without a renderer,
// only that test applies.
bool ModelRenderSurface::isCulled()
{
    if (alpha <= 0.0f)
        return true;
    return g_graphicsSystem &&
           g_graphicsSystem->isModelCulled(animationIndex, model, position, animationFrame, scale, &rotation);
}

// ---------------------------------------------------------------------------------------------
// Pools and the frame list

template <class Surface>
Surface* GraphicsSystem::SurfacePool<Surface>::take()
{
    // The pool grows only when each of its entries is in use. Entries are held by pointer, so
    // growing the vector does not move surfaces that the frame list already refers to.
    if (used == surfaces.size())
        surfaces.push_back(std::make_unique<Surface>());
    // A reused entry still holds the values of its last use, so an add method must set each field
    // that drawing reads.
    return surfaces[used++].get();
}

// Only the use counts go back to zero; the surfaces stay allocated for the next frame. The frame
// list must be cleared in the same step, or its old pointers would show entries refilled with new
// data.
void GraphicsSystem::beginSurfaceFrame()
{
    tilePool.used = 0;
    blendedTilePool.used = 0;
    particlePool.used = 0;
    beamPool.used = 0;
    swipePool.used = 0;
    modelPool.used = 0;
    frameSurfaces.clear();
    modelInstances.clear();
    bonePool.clear();
}

// These are the numbers of surfaces allocated, not of those in use. They do not drop at a new
// frame, so they show the highest demand so far.
std::array<size_t, 6> GraphicsSystem::getPoolSizes() const
{
    return {tilePool.surfaces.size(),  blendedTilePool.surfaces.size(), particlePool.surfaces.size(),
            beamPool.surfaces.size(),  swipePool.surfaces.size(),       modelPool.surfaces.size()};
}

// The list does not own the surface; the pool does.
void GraphicsSystem::queueSurface(RenderSurface* surface)
{
    frameSurfaces.push_back(surface);
}

// Null for an unset handle or a resource that is not a Shader. The add methods then queue nothing.
Shader* GraphicsSystem::surfaceShader(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<Shader*>(g_resourceSystem->getResource(handle));
}

void GraphicsSystem::addTiles(const Vector3& minCorner, const Vector3& maxCorner, bool fullBright, bool hasColor,
                              const Vector3& color, float colorAlpha, const ResourceHandle& shaderHandle)
{
    Shader* shader = surfaceShader(shaderHandle);
    // Culling comes before take, so a hidden block uses up no pool entry.
    if (!shader || isTileBlockCulled(minCorner, maxCorner))
        return;
    TileRenderSurface* surface = tilePool.take();
    surface->minCorner = minCorner;
    surface->maxCorner = maxCorner;
    surface->fullBright = fullBright;
    surface->hasColor = hasColor;
    surface->color = color;
    surface->colorAlpha = colorAlpha;
    surface->shader = shader;
    // Index -1 becomes 0xFFF, the same for each tile, so tiles of one shader share a key and can
    // join one batch: shader 5 gives 0x5FFF below the class bits. The colour's alpha has no part
    // in the key.
    surface->setSortKey(-1, shader->shaderNumber, static_cast<int32_t>(shader->sort), 1.0f, 0);
    queueSurface(surface);
}

void GraphicsSystem::addBlendedTile(const Vector3& minCorner, const Vector3& maxCorner, const TileBlend* blendData,
                                    bool fullBright)
{
    Shader* shader = blendData ? surfaceShader(blendData->shader) : nullptr;
    if (!shader || isTileBlockCulled(minCorner, maxCorner))
        return;
    BlendedTileRenderSurface* surface = blendedTilePool.take();
    surface->minCorner = minCorner;
    surface->maxCorner = maxCorner;
    // Only the pointer is kept, so the blend data must outlive the drawing of the list.
    surface->blendData = blendData;
    surface->fullBright = fullBright;
    surface->shader = shader;
    surface->setSortKey(-1, shader->shaderNumber, static_cast<int32_t>(shader->sort), 1.0f, 0);
    queueSurface(surface);
}

void GraphicsSystem::addParticle(const WorldPosition3D& position, float angle, float particleWidth, float particleHeight,
                                 const Vector3& color, float vertexAlpha, float shaderTime, int32_t billboardType,
                                 const Matrix3* orientation, const ResourceHandle& shaderHandle)
{
    Shader* shader = surfaceShader(shaderHandle);
    if (!shader)
        return;
    ParticleRenderSurface* surface = particlePool.take();
    surface->position = position;
    surface->angle = angle;
    surface->width = particleWidth;
    surface->height = particleHeight;
    surface->color = color;
    surface->vertexAlpha = vertexAlpha;
    surface->shaderTime = shaderTime;
    surface->billboardType = billboardType;
    // A missing orientation is stored as all zeros, which no real rotation can equal. It must be
    // written even then, because a reused entry would otherwise keep an earlier particle's matrix.
    surface->orientation = orientation ? *orientation : Matrix3{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
    surface->shader = shader;
    // The key takes alpha as 1 whatever vertexAlpha is, so faded particles still group by shader
    // and are not ordered one by one.
    surface->setSortKey(-1, shader->shaderNumber, static_cast<int32_t>(shader->sort), 1.0f, 0);
    queueSurface(surface);
}

// Beams are queued without the bounds test that tiles get here. Those of one shader share a key,
// whatever their width, colour or seed.
void GraphicsSystem::addBeam(const WorldPosition3D& start, const WorldPosition3D& end, int32_t segments,
                             float beamWidth, float noiseMin, float noiseMax, float startWidth, float endWidth,
                             const Vector3& color, float vertexAlpha, uint32_t seed, const ResourceHandle& shaderHandle)
{
    Shader* shader = surfaceShader(shaderHandle);
    if (!shader)
        return;
    BeamRenderSurface* surface = beamPool.take();
    surface->start = start;
    surface->end = end;
    surface->segments = segments;
    surface->width = beamWidth;
    surface->noiseMin = noiseMin;
    surface->noiseMax = noiseMax;
    surface->startWidth = startWidth;
    surface->endWidth = endWidth;
    surface->color = color;
    surface->vertexAlpha = vertexAlpha;
    surface->seed = seed;
    surface->shader = shader;
    surface->setSortKey(-1, shader->shaderNumber, static_cast<int32_t>(shader->sort), 1.0f, 0);
    queueSurface(surface);
}

void GraphicsSystem::addSwipe(const std::vector<SwipePoint>* points, const Vector3& color,
                              const ResourceHandle& shaderHandle)
{
    Shader* shader = surfaceShader(shaderHandle);
    if (!shader)
        return;
    SwipeRenderSurface* surface = swipePool.take();
    // The points are not copied: the caller's vector must stay alive until drawSurfaceList has
    // run, and changes made to it before then show in the drawing.
    surface->points = points;
    surface->color = color;
    surface->shader = shader;
    surface->setSortKey(-1, shader->shaderNumber, static_cast<int32_t>(shader->sort), 1.0f, 0);
    queueSurface(surface);
}

// Queues the visible surfaces of a model and returns its instance index, or -1 if the model is
// refused. An index comes back even when the mask hides each surface, so it does not prove that
// something was queued.
int32_t GraphicsSystem::addModel(const ModelDrawRequest& request, bool singlePass, const MeshSurfaceMask* visible)
{
    const RenderModel* model = request.alpha > 0.0f ? renderModelOf(request.model) : nullptr;
    if (!model || !model->hasSkeletonAndMesh())
        return -1;
    const UserVarRef& detailModels = var(RenderVar::DetailModels);
    // Detail models are also left out while their setting is not ready.
    if (model->isDetailModel() && !(detailModels.isReady(false) && detailModels.getBool()))
        return -1;

    ModelDrawRequest placed = request;
    // The model's own height offset goes into a copy, and that copy must be the one passed on; the
    // caller's request stays unchanged.
    placed.position = WorldPosition3D::offsetCopy(request.position, {0.0f, 0.0f, model->zOffset()});
    // The index is the size before the push at the end, and the surfaces queued in between already
    // carry it. Nothing else may add an instance during the loop.
    const int32_t instance = static_cast<int32_t>(modelInstances.size());
    const int32_t surfaces = model->meshSurfaceCount();
    for (int32_t i = 0; i < surfaces; ++i)
    {
        if (!isSurfaceShown(visible, i))
            continue;
        // A translucent model queues each surface twice, as pass 1 and pass 2. The pass stands
        // above the shader in the key, so within a sort class all of the model's pass 1 surfaces
        // come before its pass 2 ones.
        if (request.alpha == 1.0f || singlePass)
            addModelSurface(placed, i, instance, 0);
        else
        {
            addModelSurface(placed, i, instance, 1);
            addModelSurface(placed, i, instance, 2);
        }
    }
    // One entry is added per instance, even with no surface shown, which keeps the returned index
    // and the list in step.
    modelInstances.push_back(-1);
    return instance;
}

// Chooses the shader for one mesh surface, then queues it. The request's skin is asked first and
// the model's default skin second; an override replaces their shader, and a projected shadow puts
// a shadow shader in place of either.
void GraphicsSystem::addModelSurface(const ModelDrawRequest& request, int32_t meshSurface, int32_t instance,
                                     int32_t pass)
{
    const RenderModel* model = renderModelOf(request.model);
    if (!model || !model->hasSkeletonAndMesh() || meshSurface < 0 || meshSurface >= model->meshSurfaceCount())
        return;

    const ResourceHandle* shaderHandle = nullptr;
    bool highlight = false;
    const int32_t surfaceId = model->meshSurfaceId(meshSurface);
    // A surface that neither skin knows is not drawn, even when the request has an override
    // shader.
    if (!request.skin || !request.skin->findSurface(surfaceId, shaderHandle, highlight))
    {
        const RenderSkin* fallback = model->defaultSkin();
        if (!fallback || !fallback->findSurface(surfaceId, shaderHandle, highlight))
            return;
    }
    // Only the shader is replaced; the highlight flag found in the skin still counts below.
    if (request.overrideShader && request.overrideShader->isSet())
        shaderHandle = request.overrideShader;

    if (request.projectedShadow)
    {
        if (!model->allowsShadows())
            return;
        // Pass 3 is the call this block makes to itself. Skipping the block keeps the surface's
        // own shader for that pass and ends the recursion after one level.
        if (pass != 3)
        {
            const Shader* own = shaderHandle ? surfaceShader(*shaderHandle) : nullptr;
            // The two-part shadow needs shadow mode 4, a shader that is not opaque and a model
            // that allows it. In the other cases one plain shadow surface is enough.
            if (own && getShadowMode() == 4 && own->sort != SortType::Opaque && model->allowsAdvancedShadows())
            {
                // Queues the same surface again with its own shader as the set-up pass, while this
                // call carries on with the transparent shadow shader.
                addModelSurface(request, meshSurface, instance, 3);
                shaderHandle = &getBuiltInShader(BuiltInShader::ProjectedShadowTransparent);
            }
            else
                shaderHandle = &getBuiltInShader(BuiltInShader::ProjectedShadow);
        }
    }
    Shader* shader = shaderHandle ? surfaceShader(*shaderHandle) : nullptr;
    // A highlighting shader appears only on surfaces the skin marks for highlight; the rest are
    // dropped without using a pool entry.
    if (!shader || (shader->highlightsSurface && !highlight))
        return;

    ModelRenderSurface* surface = modelPool.take();
    surface->model = model;
    surface->skin = request.skin;
    surface->animationIndex = request.animationIndex;
    surface->animationFrame = request.animationFrame;
    surface->position = request.position;
    surface->rotation = request.rotation;
    surface->scale = request.scale;
    surface->meshSurfaceIndex = meshSurface;
    surface->instanceIndex = instance;
    surface->isProjectedShadow = request.projectedShadow;
    surface->shadowSource = request.shadowSource;
    surface->entity = request.entity;
    surface->fullBright = request.fullBright;
    surface->alpha = request.alpha;
    surface->pass = pass;
    surface->shader = shader;
    // The instance is part of the key because a batch has one transform, set by its first surface.
    // Two models with the same shader thus get batches of their own, while surfaces of one model
    // that share a shader can join. The set-up pass sorts in its own class, whatever its shader
    // says.
    surface->setSortKey(instance, shader->shaderNumber, pass == 3 ? shadowSetupClass : static_cast<int32_t>(shader->sort),
                        request.alpha, pass);
    queueSurface(surface);
}

bool GraphicsSystem::isModelCulled(int32_t animationIndex, const RenderModel* model, const WorldPosition3D& position,
                                   float frame, float scale, const Matrix3* rotation) const
{
    const UserVarRef& cull = var(RenderVar::CullModels);
    // Culling is off only when the setting is ready and 0; while it is not ready, models are still
    // culled.
    if (cull.isReady(false) && cull.getInt() == 0)
        return false;
    if (!model)
        return true;
    if (!model->usesCulling())
        return false;
    // A negative index means there is no pose to draw, so the model counts as culled, but only if
    // it uses culling at all.
    if (animationIndex < 0)
        return true;
    float radius = 0.0f;
    Vector3 minimum;
    Vector3 maximum;
    // Without bounds nothing can be ruled out, so the model is drawn.
    if (!model->getAnimationBounds(animationIndex, frame, radius, minimum, maximum))
        return false;
    const Vector3 at = toRenderPosition(position);
    // The sphere is the cheap first test, around the middle of the scaled box: x from -1 to 3 at
    // scale 2 spans -2 to 6, and (-1 + 3) * (0.5 * 2) gives its middle, 2.
    if (isSphereOutside(at + (minimum + maximum) * (0.5f * scale), radius * scale))
        return true;
    if (!rotation)
        return false;
    // The box of the scaled corners turned by the rotation.
    Vector3 low{1e30f, 1e30f, 1e30f};
    // The limits start the wrong way round so that the first corner replaces them on each axis.
    Vector3 high{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3 local{(corner & 1 ? maximum.x : minimum.x) * scale, (corner & 2 ? maximum.y : minimum.y) * scale,
                            (corner & 4 ? maximum.z : minimum.z) * scale};
        // Scale, turn, then move: adding the position earlier would swing the model around the
        // world origin. The upright box around the turned corners can be larger than the model's
        // own, as a 2 by 2 square turned 45 degrees spans about 2.83, so it errs towards drawing.
        const Vector3 turned = Matrix3::transformTransposed(local, *rotation) + at;
        low = {std::min(low.x, turned.x), std::min(low.y, turned.y), std::min(low.z, turned.z)};
        high = {std::max(high.x, turned.x), std::max(high.y, turned.y), std::max(high.z, turned.z)};
    }
    return isBoxOutside(low, high);
}

// The shader's own need is enough by itself. The two settings can only add normals, and each
// counts as off while it is not ready.
bool GraphicsSystem::needsNormals(const Shader& shader) const
{
    const UserVarRef& betterLighting = var(RenderVar::BetterLighting);
    const UserVarRef& showNormals = var(RenderVar::ShowNormals);
    return shader.needsNormals ||
           (shader.needsNormalsWithBetterLighting && betterLighting.isReady(false) && betterLighting.getBool()) ||
           (showNormals.isReady(false) && showNormals.getBool());
}

void GraphicsSystem::drawSurfaceList(bool sort)
{
    // Without sorting, the order of queueing stays and only neighbours can share a batch. Surfaces
    // with equal keys may change places in the sort, so their order must not matter.
    if (sort)
        std::sort(frameSurfaces.begin(), frameSurfaces.end(),
                  [](const RenderSurface* a, const RenderSurface* b) { return a->sortKey < b->sortKey; });
    RenderSurface* previous = nullptr;
    const bool paused = g_clientSystem && g_clientSystem->isPaused();
    for (RenderSurface* surface : frameSurfaces)
    {
        Shader* shader = surface->shader;
        // A shader that uses shader time gets a new batch for each surface, even when keys are
        // equal.
        if (!previous || surface->sortKey != previous->sortKey || shader != previous->shader ||
            (shader && shader->useShaderTime))
        {
            // The open batch must be flushed before beginBatch starts the next one, and it is
            // flushed with the last surface that belonged to it.
            if (previous)
                flushBatch(previous, false);
            beginBatch(shader);
            ++batchesThisFrame;
            // Runs once per batch, so the first surface's transform holds for all that join it.
            surface->applyTransform();
        }
        ++surfacesThisFrame;
        // The test comes after the batch is opened, so a culled surface can begin a batch to which
        // others with the same key still add geometry.
        if (surface->isCulled())
        {
            RenderedEntity* entity = surface->getEntity();
            // An entity out of view starts its fade again from 0 when it returns. While the game
            // is paused its fade is left alone.
            if (entity && !paused)
            {
                entity->fadeReset = true;
                entity->screenFade = 0.0f;
            }
        }
        else
            surface->addGeometry(shader && needsNormals(*shader), shader);
        // Set for culled surfaces too, because they may have opened the batch that is now waiting
        // to be flushed.
        previous = surface;
    }
    // No later surface closes the last batch, so it is flushed here; an empty list has none.
    if (previous)
        flushBatch(previous, false);
}
