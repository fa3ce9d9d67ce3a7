// A ModelResource is what every drawn object of the world is made of (an mdl file): it names the
// skeleton, mesh, tag and skin files and the animations, carries the collision footprint, and
// holds the settings the level builder, the renderer and the entities read (light, offsets,
// scale, fading when in the way, level of detail, shadows). Built in one step on the loader thread;
// its sub-files load later and independently, so every lookup finds them at each call and treats
// a missing one as absent. Read on the main thread: the renderer through RenderModel, the server
// and the shared model through the renderer's GraphicsServices answers. Nothing here needs an
// OpenGL context.
//
// The model file is a sequence of keys (any case) read across line ends, each taking its values
// from the rest of its line; a word that is no key is skipped, so the words after it are read as
// keys in turn. "dir" puts a folder in front of the file names of the keys after it. The
// "collision" block holds rows of cells (not 0: blocked); "animations" holds the entries of
// ModelAnimation.
//
// Attach points number the skeleton's bones first (0 .. bones - 1) and the tag points after them.
// Poses compose in row-vector order: a point p of a bone's frame lands at p x R + T, and a child's
// world rotation is its local rotation followed by its parent's.
#pragma once

#include "core/ColorSystem.h"
#include "core/Matrix3.h"
#include "core/Quaternion.h"
#include "core/Resource.h"
#include "core/ResourceHandle.h"
#include "core/Vector2.h"
#include "core/Vector3.h"
#include "core/WorldPosition3D.h"
#include "graphics/model/AnimationResource.h"
#include "graphics/model/ModelAnimation.h"
#include "graphics/render/RenderModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class MeshResource;
class SkeletonResource;
class Skin;
class TagsResource;

// The two frames a fractional frame blends, and the weight t of the target: the target is frame
// k = trunc(c) of the animation; the source is frame k - 1, or below frame 1 where the previous
// animation stood, or the target itself.
struct PoseFrames
{
    const AnimationResource* target = nullptr;
    int32_t targetFrame = 0;
    const AnimationResource* source = nullptr;
    int32_t sourceFrame = 0;
    float t = 0.0f;
};

// The geometry of a single-surface model skinned once by the renderer and reused while the model
// stands in the same one-frame pose: indices from 0, with normals. Main thread only.
struct StaticGeometryCache
{
    bool filled = false;
    int32_t animationIndex = -1;
    float scale = 0.0f;
    std::vector<uint32_t> indices;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Vector2> texCoords;
};

class ModelResource : public Resource, public RenderModel
{
public:
    // The loader of the mdl extension.
    static std::unique_ptr<ModelResource> load(const std::string& name, const char* bytes, int32_t size);
    // A "dir" value as a prefix: backslashes turned into slashes and a slash appended (an empty
    // value stays empty, so that names stay relative).
    static std::string directoryPrefix(const std::string& text);
    // Requests a sub-file of the model: only a name whose extension is exactly the kind's (the
    // text after the first dot of its last part), else "Bad model file - %s" and no request.
    static void requestSubFile(const std::string& name, const char* extension, ResourceHandle& handle);

    ModelResource();
    ~ModelResource() override;

    // ---- Sub-files and animations (null while absent) ----
    SkeletonResource* getSkeleton() const;
    MeshResource* getMesh() const;
    TagsResource* getTags() const;
    Skin* getSkin() const;
    // The entry at index; null outside 0 .. animationCount - 1.
    ModelAnimation* getAnimation(int32_t index) const;
    // One of the entries of that name (any case), drawn from random stream 0; -1 when none.
    int32_t pickAnimation(std::string_view name) const;

    // ---- Attach points ----
    // A bone of that name (any case), else bone count + a tag of that name; -1.
    int32_t findBoneOrTag(std::string_view name) const;
    // Bone, offset (x scale) and rotation of an attach point; bone -1 without a skeleton, for a
    // tag index outside the tags or a tag on no bone.
    void getAttachPoint(int32_t index, float scale, int32_t& bone, Vector3& offset, Quaternion& rotation) const;
    // The first tag's attach point: the bone count; -1 without a skeleton or a tags file.
    int32_t getBoneCount() const;
    // Bones plus tags; 0 without a skeleton.
    int32_t getAttachPointCount() const;
    std::string getAttachPointName(int32_t index) const;
    std::string getBoneName(int32_t index) const;

    // ---- Footprint ----
    // Whether footprint cell (x, y) is blocked with the object facing a compass direction; a
    // model without a footprint blocks only the last cell of its tile. A cell outside the
    // footprint is open.
    bool isCollisionCellBlocked(int32_t facing, int32_t x, int32_t y) const;
    bool hasFootprint() const { return collisionWidth > 0 && collisionHeight > 0; }

    // ---- Poses ----
    // The frames a fractional frame c of animation blends; previous may be null (or lack frames
    // or a pose of every bone), and then frame 0 is reached from itself. k is held inside the
    // animation's frames.
    static PoseFrames selectPoseFrames(const AnimationResource& animation, float c, const AnimationResource* previous,
                                       float previousFrame);
    // A bone's local pose blended between the two frames: positions linearly, rotations along
    // the shorter arc.
    static BonePose blendLocalPose(const PoseFrames& frames, int32_t bone);
    // The world pose of a bone at one frame through its parent chain. The caller has checked that
    // the animation holds a pose of every bone of the skeleton.
    void computeBoneTransform(const AnimationResource& animation, int32_t frame, int32_t bone, Vector3& position,
                              Quaternion& rotation, Matrix3& matrix) const;
    // Where an attach point of a posed instance stands in the world, and how it is turned; false,
    // with the outputs untouched, without a skeleton, for an animation without a file or with
    // another bone count, or for an attach point on no bone.
    bool computeAttachPointTransform(const WorldPosition3D& instancePosition, const Matrix3& instanceRotation,
                                     int32_t attachPoint, int32_t animationIndex, float frame, float scale,
                                     int32_t previousAnimation, float previousFrame, WorldPosition3D& position,
                                     Matrix3& rotation) const;
    // The animation's file when it can pose this model's skeleton: present, with the skeleton's
    // bone count per frame and at least one frame. Null otherwise.
    const AnimationResource* poseableAnimation(int32_t animationIndex) const;

    // ---- The model editor's tag edits (attach-point indices; bones and models without a
    // skeleton or tags are left alone) ----
    void renameTag(int32_t index, const std::string& name);
    void setTagBone(int32_t index, const std::string& boneName);
    void setTagTransform(int32_t index, int32_t boneIndex, const Vector3& position, const Quaternion& rotation,
                         float scale);
    void addTag();
    void deleteTag(int32_t index);
    bool saveTags() const;

    // The skeleton, mesh and tags lines, then "Anim %s" and the file's lines for each entry.
    void printInfo() override;

    // ---- RenderModel ----
    bool isDetailModel() const override { return detailModel; }
    bool hasSkeletonAndMesh() const override;
    int32_t meshSurfaceCount() const override;
    int32_t meshSurfaceId(int32_t meshSurface) const override;
    float zOffset() const override { return zOffsetValue; }
    bool allowsShadows() const override { return allowShadows; }
    bool allowsAdvancedShadows() const override { return allowAdvancedShadows; }
    const RenderSkin* defaultSkin() const override;
    bool usesCulling() const override { return cull; }
    bool getAnimationBounds(int32_t animation, float frame, float& radius, Vector3& minimum,
                            Vector3& maximum) const override;

    // The model's settings, in the order of the file format's description.
    int32_t type = 1; // ModelType: 0 sprite ("2d"), 1 skeletal ("3d")
    int32_t animationCount = 0;
    ResourceHandle skeleton;
    ResourceHandle mesh;
    ResourceHandle tags;
    ResourceHandle skin;
    ResourceHandle mapShader;
    bool useDefaultMapShader = true;
    std::string tagsPath; // as the model file wrote it, for saveTags
    std::vector<std::unique_ptr<ModelAnimation>> animations;
    Color lightColor;
    float lightIntensity = 0.0f;
    std::vector<bool> collision; // row after row
    int32_t collisionWidth = 0;
    int32_t collisionHeight = 0;
    int32_t collisionGridOffsetX = 0;
    int32_t collisionGridOffsetY = 0;
    Vector2 offset;
    float zOffsetValue = 0.0f;
    bool offsetGiven = false;
    int32_t inWayAlphaType = 1; // InWayAlphaType
    float inWayMinFade = 0.4f;
    Vector2 inWayMinOffset;
    Vector2 inWayMaxOffset;
    Vector2 inWayScale{1.0f, 1.0f};
    std::string objectType; // an ObjectType name, "" for scenery
    bool randomRotation = false;
    bool randomScaleEnabled = false;
    Vector2 randomScale{1.0f, 1.0f}; // minimum, maximum
    float scale = 1.0f;
    bool detailModel = false;
    bool blocksSight = false;
    bool cull = true;
    float minModelDetail = 0.0f;
    float maxModelDetail = 1.0f;
    bool allowShadows = true;
    bool allowAdvancedShadows = true;

    // The renderer's cache of this model's skinned geometry.
    mutable StaticGeometryCache staticGeometry;
};

// The product A x B of two rows-first 3 x 3 matrices.
Matrix3 multiplyMatrix3(const Matrix3& a, const Matrix3& b);
