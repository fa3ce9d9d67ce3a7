// The geometry of each render-surface kind, appended to the open batch: floor tiles and blended
// tiles, camera-facing particles, beams and swipe trails, and skinned model surfaces (posed once
// per instance and frame, reduced by the collapse order for the level of detail, and cached for
// a single-surface model standing still).
#include "graphics/render/GraphicsSystem.h"

#include "client/objects/RenderedEntity.h"
#include "core/ColorSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/render/Shader.h"
#include "model/EntityBase.h"
#include "world/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;
// Beams draw their noise from a random stream of their own number, since each beam resets the
// state of that stream.
constexpr int32_t beamStream = 3;

// The graphics system must exist before any surface builds geometry; there is no null check here.
GraphicsSystem& graphics()
{
    return *g_graphicsSystem;
}

// Room for `vertices` more vertices and `indices` more indices; returns the first of each.
std::pair<size_t, size_t> growBatch(RenderBatch& batch, size_t vertices, size_t indices)
{
    // The old sizes are the first new vertex and index. Positions, texture coordinates and code
    // colours are brought to the same length, so one vertex number fits all of them. Model
    // surfaces append no code colours; the resize here fills that gap with white too.
    const size_t firstVertex = batch.positions.size();
    const size_t firstIndex = batch.indices.size();
    batch.positions.resize(firstVertex + vertices);
    batch.texCoords.resize(firstVertex + vertices);
    batch.codeColors.resize(firstVertex + vertices, opaqueWhite);
    batch.indices.resize(firstIndex + indices);
    return {firstVertex, firstIndex};
}

// The normals of vertices a builder gives no normal of their own: facing the viewer, so that
// the list keeps step with the positions.
void padNormals(RenderBatch& batch, bool needNormals)
{
    if (!needNormals)
        return;
    // Must run after the positions were added, because it fills up to their count. Normals already
    // in the list are kept, and earlier vertices that have none get this one as well.
    const Vector3 towardsViewer = graphics().cameraRotation.row(0) * -1.0f;
    batch.normals.resize(batch.positions.size(), towardsViewer);
}

// The tile quad of both tile kinds: the far edge (max y) at the max corner's height, the near
// edge at the min corner's.
size_t addTileQuad(const Vector3& minimum, const Vector3& maximum, bool needNormals, const Vector3& color,
                   float alpha)
{
    RenderBatch& batch = graphics().getBatch();
    const auto [v, i] = growBatch(batch, 4, 6);
    // For example, corners (0, 0, 0) and (64, 64, 16) give a ramp: both vertices at y = 64 lie at
    // height 16, both at y = 0 at height 0.
    graphics().writeQuad({minimum.x, maximum.y, maximum.z}, {maximum.x, maximum.y, maximum.z},
                         {maximum.x, minimum.y, minimum.z}, {minimum.x, minimum.y, minimum.z}, color, alpha, v, i);
    // The normal points straight up even on a sloping tile.
    if (needNormals)
        batch.normals.resize(v + 4, {0.0f, 0.0f, 1.0f});
    // The first vertex goes back to the caller, so that the blended tile can write its alphas for
    // the same four corners.
    return v;
}
}

// ---------------------------------------------------------------------------------------------
// Tiles

void TileRenderSurface::addGeometry(bool needNormals, Shader*)
{
    // A tile without a colour of its own keeps white in the builder's colours, so that they stay in
    // step with the vertices of the batch.
    addTileQuad(minCorner, maxCorner, needNormals, hasColor ? color : Vector3{1.0f, 1.0f, 1.0f},
                hasColor ? colorAlpha : 1.0f);
}

// Draws the quad in plain white and puts the blending into one alpha list per shader stage, each
// with an entry per vertex of the batch.
void BlendedTileRenderSurface::addGeometry(bool needNormals, Shader* surfaceShader)
{
    const size_t v = addTileQuad(minCorner, maxCorner, needNormals, {1.0f, 1.0f, 1.0f}, 1.0f);
    RenderBatch& batch = graphics().getBatch();
    const size_t stages = surfaceShader ? surfaceShader->stages.size() : 0;
    // The number of lists only grows here; a shader with fewer stages leaves the others alone.
    if (batch.stageAlphas.size() < stages)
        batch.stageAlphas.resize(stages);
    for (size_t s = 0; s < stages; ++s)
    {
        std::vector<uint8_t>& alphas = batch.stageAlphas[s];
        // Earlier vertices of the batch that had no entry in this stage get alpha 0, which keeps
        // the list in step with the vertex numbers.
        alphas.resize(v + 4, 0);
        for (size_t corner = 0; corner < 4; ++corner)
        {
            const std::vector<uint8_t>& layers = blendData ? blendData->layers[corner] : std::vector<uint8_t>();
            // A stage without a layer, or a tile without blend data, gets 0. With three stages, a
            // corner whose layers are 255 and 128 yields 255, 128 and 0.
            alphas[v + corner] = s < layers.size() ? layers[s] : 0;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Particles, beams and swipes

void ParticleRenderSurface::addGeometry(bool needNormals, Shader*)
{
    GraphicsSystem& g = graphics();
    const float hw = width / 2.0f;
    const float hh = height / 2.0f;
    const Vector3 centre = g.toRenderPosition(position);
    Matrix3 m;
    // Type 1 has a fixed orientation turned only by its angle, and type 2 brings its own matrix.
    // Any other type is turned by its angle first and then by the camera, so it faces the viewer
    // while it spins.
    if (billboardType == 1)
        m = Matrix3::fromEulerDegrees(0.0f, -90.0f, angle);
    else if (billboardType == 2)
        m = orientation;
    else
        m = multiplyMatrix3(Matrix3::fromEulerDegrees(0.0f, 0.0f, angle), g.cameraRotation);
    // Rows 1 and 2 span the quad. The half sizes are applied to both sides of the centre, so the
    // full width and height come out.
    const Vector3 a = m.row(1);
    const Vector3 b = m.row(2);
    RenderBatch& batch = g.getBatch();
    const auto [v, i] = growBatch(batch, 4, 6);
    g.writeQuad(centre + a * hw + b * hh, centre - a * hw + b * hh, centre - a * hw - b * hh, centre + a * hw - b * hh,
                color, vertexAlpha, v, i);
    padNormals(batch, needNormals);
    // The shader time belongs to the batch and not to a vertex, so it holds for all of the batch's
    // particles.
    batch.shaderTime = shaderTime;
}

// Builds a ribbon of quads from start to end, turned towards the camera, with its inner joints
// displaced by noise.
void BeamRenderSurface::addGeometry(bool needNormals, Shader*)
{
    // This also keeps the division by the segment count valid below.
    if (segments < 1)
        return;
    GraphicsSystem& g = graphics();
    // Starting from the beam's own seed gives the same displacements each time the geometry is
    // built, so the beam keeps its shape until the seed changes.
    if (g_randomSystem)
        g_randomSystem->setState(beamStream, seed);
    const Vector3 s = g.toRenderPosition(start);
    const Vector3 e = g.toRenderPosition(end);
    const Vector3 d = e - s;
    const float n = static_cast<float>(segments);
    RenderBatch& batch = g.getBatch();
    // Room for all segments is made at once, four vertices and six indices each; segment i then
    // writes at fixed offsets from the first ones.
    const auto [firstVertex, firstIndex] = growBatch(batch, 4 * static_cast<size_t>(segments), 6 * static_cast<size_t>(segments));
    Vector3 startPlus;
    Vector3 startMinus;
    for (int32_t i = 0; i < segments; ++i)
    {
        // The last segment ends exactly on the end point and gets no noise, so the beam stays
        // attached at both ends. With four segments, segment 1 runs from 0.25 to 0.5 of the way.
        const bool last = i == segments - 1;
        const Vector3 p0 = s + d * (static_cast<float>(i) / n);
        Vector3 p1 = last ? e : s + d * (static_cast<float>(i + 1) / n);
        if (!last && noiseMax > 0.0f && g_randomSystem)
        {
            const Vector3 direction = g_randomSystem->randomUnitVector3(beamStream);
            p1 = p1 + direction * g_randomSystem->randomFloatRange(noiseMin, noiseMax, beamStream);
        }
        // A single segment is both first and last and so tapers from startWidth to endWidth. The
        // width is applied to either side of the line, which makes the ribbon twice as wide as the
        // value.
        const float w0 = i == 0 ? startWidth : width;
        const float w1 = last ? endWidth : width;
        // The cross product of the two view rays is perpendicular to both, which gives the
        // sideways direction that shows the ribbon's flat side to the camera.
        Vector3 side = (p0 - g.cameraPosition).cross(p1 - g.cameraPosition);
        side.normalize();
        if (i == 0)
        {
            startPlus = p0 + side * w0;
            startMinus = p0 - side * w0;
        }
        const Vector3 endPlus = p1 + side * w1;
        const Vector3 endMinus = p1 - side * w1;
        g.writeQuad(startPlus, endPlus, endMinus, startMinus, color, vertexAlpha, firstVertex + 4 * static_cast<size_t>(i),
                    firstIndex + 6 * static_cast<size_t>(i));
        // The next quad begins with the very corners this one ended on. Without that, the
        // displaced joints and the changing side direction would leave gaps between segments.
        startPlus = endPlus;
        startMinus = endMinus;
    }
    padNormals(batch, needNormals);
}

void SwipeRenderSurface::addGeometry(bool needNormals, Shader*)
{
    // One point has no neighbour to form a quad with.
    if (!points || points->size() < 2)
        return;
    GraphicsSystem& g = graphics();
    const float count = static_cast<float>(points->size());
    // The u coordinate falls with the point's index: four points get 1, 0.75, 0.5 and 0.25, so 0
    // is not reached. The colour is multiplied by the point's alpha, so that it darkens as the
    // trail fades.
    const auto record = [&](const WorldPosition3D& at, size_t k, float v, float pointAlpha) {
        const Vector3 tint = color * pointAlpha;
        return BatchVertex{g.toRenderPosition(at), 1.0f - static_cast<float>(k) / count, v, pointAlpha,
                           {tint.x, tint.y, tint.z}};
    };
    // Each neighbouring pair of points gives one quad, with v = 1 along the first edge and 0 along
    // the second.
    for (size_t k = 0; k + 1 < points->size(); ++k)
    {
        const SwipePoint& newer = (*points)[k];
        const SwipePoint& older = (*points)[k + 1];
        g.appendQuad(record(newer.first, k, 1.0f, newer.alpha), record(older.first, k + 1, 1.0f, older.alpha),
                     record(older.second, k + 1, 0.0f, older.alpha), record(newer.second, k, 0.0f, newer.alpha));
    }
    padNormals(g.getBatch(), needNormals);
}

// ---------------------------------------------------------------------------------------------
// Skinned models

void ModelRenderSurface::addGeometry(bool needNormals, Shader* surfaceShader)
{
    graphics().addModelGeometry(*this, needNormals, surfaceShader);
}

// Appends one mesh surface of a model instance to the batch. It works out the pose frames, then
// either copies the model's cached geometry or poses the bones, reduces the triangles and skins
// the vertices. Vertices stay in model space, with only the scale applied.
void GraphicsSystem::addModelGeometry(const ModelRenderSurface& surface, bool needNormals, const Shader* shader)
{
    // Each step passes a null on, so that one test below covers a missing model, skeleton, mesh or
    // animation.
    const auto* model = dynamic_cast<const ModelResource*>(surface.model);
    const SkeletonResource* skeleton = model ? model->getSkeleton() : nullptr;
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    const ModelAnimation* entry = model ? model->getAnimation(surface.animationIndex) : nullptr;
    const AnimationResource* animation = entry ? entry->getResource() : nullptr;
    if (!skeleton || !mesh || !animation)
        return;
    const int32_t bones = skeleton->getBoneCount();
    // Skeleton and animation are matched by bone number alone, so differing counts cannot be
    // posed; the surface is logged and left out.
    if (bones != animation->getBonesPerFrame())
    {
        logPrint(LogNormal, "Number of bones mismatch: model - %s, anim - %s\n",
                 stripDirectory(skeleton->getName()).c_str(), stripDirectory(animation->getName()).c_str());
        return;
    }
    // A mesh that hangs on bones the skeleton lacks, or an animation without a frame, cannot be
    // posed; the instance's index must be one of this frame's.
    if (mesh->getHighestBone() >= bones || animation->getFrameCount() < 1 || surface.meshSurfaceIndex < 0 ||
        surface.meshSurfaceIndex >= mesh->getSurfaceCount() || surface.instanceIndex < 0 ||
        static_cast<size_t>(surface.instanceIndex) >= modelInstances.size())
        return;

    batch.entity = surface.entity;
    // Without a shared entity there is no earlier animation to blend from, and the blend time is
    // 0.
    const EntityBase* shared = surface.entity ? surface.entity->getSharedEntity() : nullptr;
    const AnimationResource* previous = shared ? model->poseableAnimation(shared->getBlendAnimation()) : nullptr;
    const PoseFrames frames =
        ModelResource::selectPoseFrames(*animation, surface.animationFrame, previous, shared ? shared->blendTime : 0.0f);
    // One frame reached from itself: the pose does not change while the animation plays.
    const bool stillPose = animation->getFrameCount() == 1 && frames.source == frames.target &&
                           frames.sourceFrame == frames.targetFrame;
    // With DrawModel off the bones are still posed, so that the skeleton lines can be drawn
    // without the mesh.
    const bool drawing = var(RenderVar::DrawModel).getBool();
    // The cache belongs to the model and serves all its instances. Scale and animation index are
    // compared because the stored positions have both worked in; the surface index needs no test,
    // as only models with at most one surface fill it.
    StaticGeometryCache& cache = model->staticGeometry;
    if (drawing && stillPose && cache.filled && cache.scale == surface.scale &&
        cache.animationIndex == surface.animationIndex)
    {
        // Cached indices count from 0. With 100 vertices already in the batch, index 5 becomes
        // 105, so the base has to be taken before the positions are appended.
        const uint32_t base = static_cast<uint32_t>(batch.positions.size());
        for (const uint32_t index : cache.indices)
            batch.indices.push_back(index + base);
        batch.positions.insert(batch.positions.end(), cache.positions.begin(), cache.positions.end());
        for (const Vector2& uv : cache.texCoords)
            batch.texCoords.push_back({uv.x, uv.y});
        if (needNormals)
        {
            // Brings the normals level with the earlier vertices first, so that the cached ones
            // land on their own positions.
            batch.normals.resize(base);
            batch.normals.insert(batch.normals.end(), cache.normals.begin(), cache.normals.end());
        }
        return;
    }

    // The instance's pose, once per frame: local poses blended, then composed down the hierarchy.
    int32_t& first = modelInstances[static_cast<size_t>(surface.instanceIndex)];
    // -1 marks an instance that is not posed yet. The first of its surfaces poses it and stores
    // the offset into bonePool; its other surfaces find the offset and share the bones. An offset
    // stays right when the pool grows, where a pointer might not.
    if (first == -1)
    {
        first = static_cast<int32_t>(bonePool.size());
        bonePool.resize(bonePool.size() + static_cast<size_t>(bones));
        for (int32_t b = 0; b < bones; ++b)
        {
            PosedBone& pose = bonePool[static_cast<size_t>(first + b)];
            const BonePose local = ModelResource::blendLocalPose(frames, b);
            pose.position = local.position;
            pose.rotation = local.rotation;
            // A parent must have a lower number than its children, since its matrix and position
            // are read here in finished form. A negative parent marks a root, whose local pose is
            // already the final one.
            const int32_t parent = skeleton->getBone(b).parent;
            if (parent >= 0)
            {
                const PosedBone& above = bonePool[static_cast<size_t>(first + parent)];
                pose.position = Matrix3::transformTransposed(pose.position, above.matrix) + above.position;
                Quaternion::multiply(pose.rotation, above.rotation, pose.rotation); // the bone's turn, then the parent's
            }
            // Built after the parent's turn is included, because the children and the skinning
            // below read this matrix.
            Quaternion::toMatrix(pose.rotation, pose.matrix);
        }
    }
    // Taken only after the pool has grown, as a resize may move the bones. It holds for this call
    // and must not be kept.
    const PosedBone* pose = &bonePool[static_cast<size_t>(first)];

    if (drawing)
    {
        const MeshSurface& meshSurface = mesh->getSurface(surface.meshSurfaceIndex);
        const int32_t vertexCount = meshSurface.vertexCount;
        int32_t target = vertexCount;
        // Without a collapse order the surface keeps all its vertices, whatever the detail
        // setting.
        if (!meshSurface.collapse.empty() && vertexCount > 0)
        {
            const bool projectedShadow =
                getShadowMode() == 3 && shader && shader == surfaceShader(getBuiltInShader(BuiltInShader::ProjectedShadow));
            // Projected shadows use half the detail instead of the player's setting. The model's
            // limits apply to both, and the minimum is checked last, so it wins if the two limits
            // conflict.
            float factor = projectedShadow ? 0.5f : var(RenderVar::ModelDetail).getFloat();
            if (factor > model->maxModelDetail)
                factor = model->maxModelDetail;
            if (factor < model->minModelDetail)
                factor = model->minModelDetail;
            // Rounded up and kept to at least one vertex: 101 vertices at 0.5 give 50.5 and so a
            // target of 51.
            target = std::clamp(ceilToInt(static_cast<float>(vertexCount) * factor), 1, vertexCount);
        }

        const uint32_t base = static_cast<uint32_t>(batch.positions.size());
        const size_t firstIndex = batch.indices.size();
        if (target == vertexCount)
        {
            for (const uint32_t index : meshSurface.indices)
                batch.indices.push_back(index + base);
        }
        else
        {
            // Vertices below the target map to themselves, the others to whatever their collapse
            // vertex was mapped to. With a target of 2, collapse[2] = 0 and collapse[3] = 2,
            // vertex 2 goes to 0, and vertex 3 through 2 also to 0. This needs each collapse
            // vertex to come before the one that collapses into it, as its entry must already be
            // filled.
            collapseMap.resize(static_cast<size_t>(vertexCount));
            for (int32_t i = 0; i < vertexCount; ++i)
                collapseMap[static_cast<size_t>(i)] =
                    i < target ? i : collapseMap[static_cast<size_t>(meshSurface.collapse[static_cast<size_t>(i)])];
            for (size_t t = 0; t + 2 < meshSurface.indices.size(); t += 3)
            {
                const int32_t a = collapseMap[meshSurface.indices[t]];
                const int32_t b = collapseMap[meshSurface.indices[t + 1]];
                const int32_t c = collapseMap[meshSurface.indices[t + 2]];
                // Two corners that fell together leave a triangle without area, which is dropped;
                // this is where the reduction saves work.
                if (a == b || b == c || a == c)
                    continue;
                for (const int32_t index : {a, b, c})
                    batch.indices.push_back(static_cast<uint32_t>(index) + base);
            }
        }

        // Only a full-detail surface of a model with at most one surface in a still pose is
        // stored. A filled cache is not overwritten here, so other scales or animation indices
        // keep being built afresh.
        const bool fillCache = mesh->getSurfaceCount() <= 1 && !cache.filled && target == vertexCount && stillPose;
        // The cache needs normals even when this shader does not, since a later user of it may ask
        // for them.
        const bool withNormals = needNormals || fillCache;
        const size_t normalsBefore = batch.normals.size();
        if (withNormals)
            batch.normals.resize(base);
        const std::vector<MeshWeight>& weights = mesh->getWeights();
        // All vertices are appended, also those the reduction no longer uses, so the indices need
        // no renumbering.
        for (const MeshVertex& vertex : meshSurface.vertices)
        {
            Vector3 position;
            // Each weight places the vertex by its own bone, and the bias sets its share: two
            // weights of 0.5 that put it at x = 10 and x = 14 give 12. A vertex without weights
            // stays at the model's origin.
            for (int32_t w = 0; w < vertex.weightCount; ++w)
            {
                const MeshWeight& weight = weights[static_cast<size_t>(vertex.firstWeight + w)];
                const PosedBone& bone = pose[weight.bone];
                position = position + (Matrix3::transformTransposed(weight.offset, bone.matrix) + bone.position) * weight.bias;
            }
            if (surface.scale != 1.0f)
                position = position * surface.scale;
            batch.positions.push_back(position);
            batch.texCoords.push_back({vertex.u, vertex.v});
            if (withNormals)
            {
                // The normal follows the bone of the first weight alone, a cheaper approximation
                // than blending over all of them, and is then brought back to unit length.
                Vector3 normal = vertex.normal;
                if (vertex.weightCount > 0)
                    normal = Matrix3::transformTransposed(normal, pose[weights[static_cast<size_t>(vertex.firstWeight)].bone].matrix);
                normal.normalize();
                batch.normals.push_back(normal);
            }
        }

        if (fillCache)
        {
            cache.filled = true;
            cache.animationIndex = surface.animationIndex;
            cache.scale = surface.scale;
            cache.indices.clear();
            // The base is taken off again, so that the stored indices fit any later batch.
            for (size_t k = firstIndex; k < batch.indices.size(); ++k)
                cache.indices.push_back(batch.indices[k] - base);
            cache.positions.assign(batch.positions.begin() + base, batch.positions.end());
            cache.normals.assign(batch.normals.begin() + base, batch.normals.end());
            cache.texCoords.clear();
            for (size_t k = base; k < batch.texCoords.size(); ++k)
                cache.texCoords.push_back({batch.texCoords[k].u, batch.texCoords[k].v});
            // Normals made only for the cache are removed, returning the list to its length before
            // this surface.
            if (!needNormals)
                batch.normals.resize(normalsBefore);
        }
    }

    // Drawn after the mesh and also when DrawModel is off. Each bone with a parent gives one line
    // to it; roots give none. The joints are scaled here, because the bones in the pool are not.
    const UserVarRef& showSkeleton = var(RenderVar::ShowSkel);
    if (showSkeleton.isReady(false) && showSkeleton.getBool())
    {
        const Color lineColor = ColorSystem::getColor(0);
        for (int32_t b = 0; b < bones; ++b)
        {
            const int32_t parent = skeleton->getBone(b).parent;
            if (parent >= 0)
                drawLine3D({lineColor.r, lineColor.g, lineColor.b}, pose[b].position * surface.scale,
                           pose[parent].position * surface.scale, 1.0f);
        }
    }
}
