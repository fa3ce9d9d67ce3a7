/*
 * Turns the text of a model file into a model, then serves its sub-files, attach points, footprint
 * and poses. load hands each key to its row in modelKeys, whose reader consumes the values and
 * fills the model; dir and type act on the keys after them, so their place in the file matters.
 * Sub-files are requested during loading and fetched later through resourceOf, which gives null
 * for an absent one. Attach points share one numbering, bones first and tags after them, on which
 * the lookups, the tag edits and computeAttachPointTransform rely.
 */
#include "graphics/model/ModelResource.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/ResourceSystem.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "definitions/BackgroundElement.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/SettingsEnumerations.h"
#include "graphics/model/MeshResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/model/Skin.h"
#include "graphics/model/TagsResource.h"
#include "graphics/render/ShaderTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The sector map draws a model's map shader with vertex colours.
constexpr int32_t mapShaderKind = ShaderKindVertexColored;

// Gives null for an unset handle, without a resource system, and when the resource is of another
// class than Kind, so callers need one test for all three.
template <class Kind>
Kind* resourceOf(const ResourceHandle& handle)
{
    if (!handle.isSet() || !g_resourceSystem)
        return nullptr;
    return dynamic_cast<Kind*>(g_resourceSystem->getResource(handle));
}

// What the key readers share while one file is read.
struct ModelLoad
{
    ModelResource& model;
    Tokenizer& tokens;
    // The prefix in force at the current key. It starts empty and is put in front of names as they
    // are read, so a dir line does not reach the sub-files named above it.
    std::string dir;
    const std::string& name;
};


// The collision block: rows of cells up to the closing brace. A row is a line that held at least
// one number; the footprint is kept only when every row is as wide as the widest.
void readCollision(ModelLoad& load)
{
    Tokenizer& tokens = load.tokens;
    tokens.expectToken("{");
    std::vector<bool> cells;
    int32_t rows = 0;
    int32_t width = 0;
    int32_t inRow = 0;
    // Closes the current line. A line without numbers adds no row, which lets blank lines, and the
    // braces on lines of their own, pass without breaking the rectangle.
    const auto endRow = [&] {
        if (inRow > 0)
        {
            ++rows;
            width = std::max(width, inRow);
        }
        inRow = 0;
    };
    std::string word;
    for (;;)
    {
        // A failed read within the line means the line is over: its row is closed, then the next
        // token is taken from whatever line it is on and handled as usual. When that fails too,
        // the text has ended.
        if (!tokens.nextToken(word, false))
        {
            endRow();
            if (!tokens.nextToken(word, true))
                break;
        }
        if (word == "}")
            break;
        cells.push_back(toInt(word) != 0);
        ++inRow;
    }
    // Counts the last row when the closing brace stands on the same line as its numbers; otherwise
    // inRow is already 0 and nothing changes.
    endRow();
    ModelResource& model = load.model;
    // No row is wider than width, so the cell count equals rows x width only if all rows are
    // equally wide. Rows of 3 and 3 give 6 = 2 x 3 and pass; rows of 3 and 2 give 5 and are
    // refused. The product is taken in 64 bits so that it cannot overflow. An empty block also
    // ends here, but without a log line.
    if (static_cast<int64_t>(cells.size()) != static_cast<int64_t>(rows) * width || cells.empty())
    {
        if (!cells.empty() || rows > 0)
            logPrint(LogError, "Collision data inconsistent in model %s\n", load.name.c_str());
        model.collision.clear();
        model.collisionWidth = 0;
        model.collisionHeight = 0;
        return;
    }
    model.collision = std::move(cells);
    model.collisionWidth = width;
    model.collisionHeight = rows;
}

void readAnimations(ModelLoad& load)
{
    Tokenizer& tokens = load.tokens;
    ModelResource& model = load.model;
    tokens.expectToken("{");
    std::string entryName;
    while (tokens.nextToken(entryName, true) && entryName != "}")
    {
        std::unique_ptr<ModelAnimation> entry;
        // The two kinds of entry have different grammars and are told apart only by the type read
        // so far, so the type key has to stand above the animations block.
        if (model.type == ModelType::Model3d)
            entry = ModelAnimation::readSkeletal(tokens, entryName, load.dir);
        else if (model.type == ModelType::Model2d)
            entry = ModelAnimation::readSprite(tokens, entryName);
        // A refused sprite entry takes no index, so the animations after it are numbered as if it
        // were not in the file.
        if (!entry)
            continue;
        model.animations.push_back(std::move(entry));
        ++model.animationCount;
    }
}

using KeyReader = void (*)(ModelLoad& load);
// One row of the key table. The reader is entered with the key already consumed and has to consume
// the key's values itself, because load takes the next token as a new key.
struct ModelKey
{
    const char* key;
    KeyReader read;
};

// The model file's keys, one row each.
const ModelKey modelKeys[] = {
    {"dir", [](ModelLoad& l) { l.dir = ModelResource::directoryPrefix(l.tokens.readString(false)); }},
    {"type", [](ModelLoad& l) { l.model.type = modelTypeFromName(l.tokens.readString(false)); }},
    {"skeleton",
     [](ModelLoad& l) { ModelResource::requestSubFile(l.dir + l.tokens.readString(false), "mds", l.model.skeleton); }},
    {"mesh", [](ModelLoad& l) { ModelResource::requestSubFile(l.dir + l.tokens.readString(false), "mdm", l.model.mesh); }},
    {"tags",
     [](ModelLoad& l) {
         // The path is kept besides the handle because saveTags writes the edited tags back to it.
         l.model.tagsPath = l.dir + l.tokens.readString(false);
         ModelResource::requestSubFile(l.model.tagsPath, "tag", l.model.tags);
     }},
    {"skin", [](ModelLoad& l) { ModelResource::requestSubFile(l.dir + l.tokens.readString(false), "skn", l.model.skin); }},
    {"mapShader",
     [](ModelLoad& l) {
         // assignShader works on a plain handle, so the owner gives its handle up for the call and
         // adopts whatever the call leaves in it. Without the detach, two places would hold the
         // same handle.
         int32_t handle = l.model.mapShader.detach();
         BackgroundElement::assignShader(l.tokens.readString(false), handle, mapShaderKind);
         l.model.mapShader.adopt(handle);
     }},
    {"useDefaultMapShader", [](ModelLoad& l) { l.model.useDefaultMapShader = l.tokens.getBool(); }},
    {"animations", &readAnimations},
    {"collision", &readCollision},
    {"lightColor",
     [](ModelLoad& l) {
         // The text is read before the colour system is tested, so that the value is consumed in
         // either case and is not mistaken for a key.
         const std::string text = l.tokens.readString(false);
         if (g_colorSystem)
             l.model.lightColor = g_colorSystem->parseColor(text);
     }},
    {"lightIntensity", [](ModelLoad& l) { l.model.lightIntensity = l.tokens.getFloat(false); }},
    {"InWayAlphaType",
     [](ModelLoad& l) { l.model.inWayAlphaType = inWayAlphaTypeTable.findValue(l.tokens.readString(false)); }},
    {"InWayMinFade", [](ModelLoad& l) { l.model.inWayMinFade = l.tokens.getFloat(false); }},
    {"InWayScale", [](ModelLoad& l) { l.model.inWayScale = l.tokens.readVector2(); }},
    {"ObjectType", [](ModelLoad& l) { l.model.objectType = l.tokens.readString(false); }},
    {"offset",
     [](ModelLoad& l) {
         // The file's offset is measured from a tile's corner, the stored one from half a tile
         // further along both axes. With a tileSize of 64, a written 40 32 is stored as 8, 0.
         // Without game settings nothing is subtracted.
         const float half = g_gameSettings ? g_gameSettings->tileSize / 2.0f : 0.0f;
         const Vector2 value = l.tokens.readVector2();
         l.model.offset = {value.x - half, value.y - half};
         l.model.offsetGiven = true;
     }},
    {"zOffset", [](ModelLoad& l) { l.model.zOffsetValue = l.tokens.getFloat(false); }},
    {"randomRotation", [](ModelLoad& l) { l.model.randomRotation = l.tokens.getBool(); }},
    {"randomScale", [](ModelLoad& l) { l.model.randomScale = l.tokens.readVector2(); }},
    {"scale", [](ModelLoad& l) { l.model.scale = l.tokens.getFloat(false); }},
    {"collisionGridOffset",
     [](ModelLoad& l) {
         // Two statements rather than two arguments of one call, because the order of the reads
         // decides which number is X.
         l.model.collisionGridOffsetX = l.tokens.getInt(false);
         l.model.collisionGridOffsetY = l.tokens.getInt(false);
     }},
    {"DetailModel", [](ModelLoad& l) { l.model.detailModel = l.tokens.getBool(); }},
    {"BlocksSight", [](ModelLoad& l) { l.model.blocksSight = l.tokens.getBool(); }},
    {"Cull", [](ModelLoad& l) { l.model.cull = l.tokens.getBool(); }},
    {"InWayMinOffset", [](ModelLoad& l) { l.model.inWayMinOffset = l.tokens.readVector2(); }},
    {"InWayMaxOffset", [](ModelLoad& l) { l.model.inWayMaxOffset = l.tokens.readVector2(); }},
    {"MinModelDetail", [](ModelLoad& l) { l.model.minModelDetail = l.tokens.getFloat(false); }},
    {"MaxModelDetail", [](ModelLoad& l) { l.model.maxModelDetail = l.tokens.getFloat(false); }},
    {"AllowShadows", [](ModelLoad& l) { l.model.allowShadows = l.tokens.getBool(); }},
    {"AllowAdvancedShadows", [](ModelLoad& l) { l.model.allowAdvancedShadows = l.tokens.getBool(); }},
};

// The blend of two world poses (attach points): positions linearly, rotations the short way.
void blendPose(const Vector3& targetPosition, const Quaternion& targetRotation, const Vector3& sourcePosition,
               const Quaternion& sourceRotation, float t, Vector3& position, Quaternion& rotation)
{
    position = Vector3::lerp(targetPosition, sourcePosition, t);
    // Quaternion::slerp weights its first argument by the fraction given, and takes that first
    // argument negated when the two point apart: the source is negated, as the target is reached.
    Quaternion::slerp(sourceRotation, targetRotation, rotation, 1.0f - t);
}
}

// ---------------------------------------------------------------------------------------------
// Loading

std::unique_ptr<ModelResource> ModelResource::load(const std::string& name, const char* bytes, int32_t size)
{
    auto model = std::make_unique<ModelResource>();
    // A negative size is read as an empty file, which gives a model with its defaults.
    Tokenizer tokens = Tokenizer::overFile(bytes, size > 0 ? static_cast<size_t>(size) : 0);
    ModelLoad load{*model, tokens, std::string(), name};
    std::string key;
    while (tokens.nextToken(key, true))
    {
        // Keys match in any case. An unknown word is skipped alone, and the words behind it are
        // tried as keys in turn. Nothing here makes the load fail: a refused sub-file leaves its
        // handle unset and the model is still returned.
        const auto row = std::find_if(std::begin(modelKeys), std::end(modelKeys),
                                      [&](const ModelKey& candidate) { return equalsNoCase(key, candidate.key); });
        if (row != std::end(modelKeys))
            row->read(load);
    }
    return model;
}

// "units\orc" becomes "units/orc/". An empty text stays empty, so that file names without a dir do
// not start with a slash.
std::string ModelResource::directoryPrefix(const std::string& text)
{
    std::string dir = text;
    replaceChar(dir, '\\', '/');
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

void ModelResource::requestSubFile(const std::string& name, const char* extension, ResourceHandle& handle)
{
    // The resource manager tells kinds apart by everything after the first dot of the name's last
    // part, compared exactly: any other name would have no loader, and waiting for it would end
    // the program.
    const int start = findExtensionStart(name, 1);
    // The comparison runs from the extension's start to the end of the name, so "orc.mds" passes
    // for "mds" while "orc.MDS" does not. On refusal the handle keeps the value it had.
    if (start < 0 || name.compare(static_cast<size_t>(start), std::string::npos, extension) != 0)
    {
        logPrint(LogError, "Bad model file - %s\n", name.c_str());
        return;
    }
    if (g_resourceSystem)
        g_resourceSystem->request(name, handle, 0);
}

ModelResource::ModelResource()
{
    keepsBuffer = false;
}

ModelResource::~ModelResource() = default;

// ---------------------------------------------------------------------------------------------
// Sub-files and animations

SkeletonResource* ModelResource::getSkeleton() const
{
    return resourceOf<SkeletonResource>(skeleton);
}

MeshResource* ModelResource::getMesh() const
{
    return resourceOf<MeshResource>(mesh);
}

TagsResource* ModelResource::getTags() const
{
    return resourceOf<TagsResource>(tags);
}

Skin* ModelResource::getSkin() const
{
    return resourceOf<Skin>(skin);
}

// Any index may be passed, including the -1 of pickAnimation; outside the list the result is null.
ModelAnimation* ModelResource::getAnimation(int32_t index) const
{
    if (index < 0 || index >= animationCount || static_cast<size_t>(index) >= animations.size())
        return nullptr;
    return animations[static_cast<size_t>(index)].get();
}

// Entries may share a name, and one of them is drawn at random, so two calls with the same name
// can give different animations. Without a random system it is the first of them.
int32_t ModelResource::pickAnimation(std::string_view animationName) const
{
    std::vector<int32_t> matches;
    for (int32_t i = 0; i < animationCount; ++i)
        if (const ModelAnimation* entry = getAnimation(i); entry && equalsNoCase(entry->name, animationName))
            matches.push_back(i);
    if (matches.empty())
        return -1;
    const float draw = g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
    const int32_t count = static_cast<int32_t>(matches.size());
    // Scales the draw to an index: 0.7 with 3 matches gives 2.1, so the third. The limits below
    // keep a draw of 1 or more, or a negative one, inside the list.
    int32_t k = truncateToInt(draw * static_cast<float>(count));
    if (k >= count)
        k = count - 1;
    return matches[static_cast<size_t>(std::max(k, 0))];
}

// ---------------------------------------------------------------------------------------------
// Attach points

int32_t ModelResource::findBoneOrTag(std::string_view pointName) const
{
    const SkeletonResource* bones = getSkeleton();
    if (!bones)
        return -1;
    // Bones are searched first, so a tag with the name of a bone cannot be found through this
    // method.
    const int32_t bone = bones->findBone(pointName);
    if (bone >= 0)
        return bone;
    TagsResource* points = getTags();
    if (!points)
        return -1;
    // Tags are numbered on from the last bone: with 20 bones, tag 3 is attach point 23.
    // getAttachPoint and the tag edits subtract the bone count again.
    const int32_t tag = points->findTag(bones, pointName);
    return tag >= 0 ? bones->getBoneCount() + tag : -1;
}

void ModelResource::getAttachPoint(int32_t index, float pointScale, int32_t& bone, Vector3& pointOffset,
                                   Quaternion& rotation) const
{
    // The results are reset first, so that every early return leaves a defined answer; a bone of
    // -1 tells the caller that there is no such point.
    bone = -1;
    pointOffset = {};
    rotation = Quaternion{};
    const SkeletonResource* bones = getSkeleton();
    if (!bones)
        return;
    const int32_t boneCount = bones->getBoneCount();
    // A bone is its own attach point and keeps the zero offset and default rotation set above.
    // pointScale matters to tags only.
    if (index >= 0 && index < boneCount)
    {
        bone = index;
        return;
    }
    if (TagsResource* points = getTags())
        points->getTag(bones, index - boneCount, pointScale, bone, pointOffset, rotation);
}

// Gives -1 when either the skeleton or the tags are missing, not just the skeleton. The tag edits
// use the result as the index of the first tag, and a negative one tells them that there is
// nothing to edit.
int32_t ModelResource::getBoneCount() const
{
    const SkeletonResource* bones = getSkeleton();
    return bones && getTags() ? bones->getBoneCount() : -1;
}

// Unlike getBoneCount this still counts the bones when the model has no tags.
int32_t ModelResource::getAttachPointCount() const
{
    const SkeletonResource* bones = getSkeleton();
    if (!bones)
        return 0;
    const TagsResource* points = getTags();
    return bones->getBoneCount() + (points ? points->count() : 0);
}

std::string ModelResource::getAttachPointName(int32_t index) const
{
    const SkeletonResource* bones = getSkeleton();
    if (!bones || index < 0)
        return {};
    if (index < bones->getBoneCount())
        return bones->getBone(index).name;
    const TagsResource* points = getTags();
    return points ? points->getTagName(index - bones->getBoneCount()) : std::string();
}

// For bones only: the index of a tag gives an empty string here, where getAttachPointName gives
// the tag's name.
std::string ModelResource::getBoneName(int32_t index) const
{
    const SkeletonResource* bones = getSkeleton();
    if (!bones || index < 0 || index >= bones->getBoneCount())
        return {};
    return bones->getBone(index).name;
}

// ---------------------------------------------------------------------------------------------
// Footprint

bool ModelResource::isCollisionCellBlocked(int32_t facing, int32_t x, int32_t y) const
{
    // A model without a footprint blocks a single cell, the last one of its tile in both
    // directions: with 4 cells per tile that is 3, 3, whatever the facing.
    if (!hasFootprint())
    {
        const int32_t cells = g_gameSettings ? g_gameSettings->gridCellsPerTile : 0;
        return x == cells - 1 && y == cells - 1;
    }
    const int32_t w = collisionWidth;
    const int32_t h = collisionHeight;
    int32_t column = x;
    int32_t row = y;
    // Turns the asked cell back into the unturned footprint. For one 3 wide and 2 high, cell 0, 0
    // reads column 2 row 0 at facing 2, column 2 row 1 at facing 4 and column 0 row 1 at facing 6.
    // Facings without a case read the cell as it is.
    switch (facing)
    {
    case 2: column = w - y - 1; row = x; break;
    case 4: column = w - x - 1; row = h - y - 1; break;
    case 6: column = y; row = h - x - 1; break;
    default: break;
    }
    // Tested after the turn, because facings 2 and 6 swap width and height: there x runs to the
    // footprint's height and y to its width.
    if (column < 0 || column >= w || row < 0 || row >= h)
        return false;
    return collision[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(column)];
}

// ---------------------------------------------------------------------------------------------
// Poses

PoseFrames ModelResource::selectPoseFrames(const AnimationResource& animation, float c,
                                           const AnimationResource* previous, float previousFrame)
{
    PoseFrames frames;
    const int32_t last = std::max(animation.getFrameCount() - 1, 0);
    const float whole = std::trunc(c);
    frames.target = &animation;
    // Clamped so that a position beyond the end holds the last frame: 12.5 in a 10 frame animation
    // gives target 9, source 8 and t 0.5.
    frames.targetFrame = std::clamp(truncateToInt(whole), 0, last);
    // For an infinite c the subtraction would give NaN and spoil the whole pose, so t falls back
    // to 0.
    frames.t = std::isfinite(c) ? c - whole : 0.0f;
    frames.source = &animation;
    frames.sourceFrame = frames.targetFrame;
    // From frame 1 on, the pose lies between a frame and the one before it: 2.25 gives target 2,
    // source 1, t 0.25. Below 1 there is no earlier frame, so the source comes from the previous
    // animation, which makes the first frame a transition. Poses are matched by bone index, so a
    // previous animation with another bone count is ignored and the source stays the target frame.
    if (c >= 1.0f)
        frames.sourceFrame = std::clamp(frames.targetFrame - 1, 0, last);
    else if (previous && previous->getFrameCount() > 0 &&
             previous->getBonesPerFrame() == animation.getBonesPerFrame())
    {
        frames.source = previous;
        frames.sourceFrame = std::clamp(truncateToInt(previousFrame), 0, previous->getFrameCount() - 1);
    }
    return frames;
}

// Blends one bone as the file stores it, relative to its parent, so no skeleton is needed. The
// frames are expected from selectPoseFrames, which keeps them inside both animations.
BonePose ModelResource::blendLocalPose(const PoseFrames& frames, int32_t bone)
{
    const BonePose& target = frames.target->getPose(frames.targetFrame, bone);
    const BonePose& source = frames.source->getPose(frames.sourceFrame, bone);
    BonePose pose;
    blendPose(target.position, target.rotation, source.position, source.rotation, frames.t, pose.position,
              pose.rotation);
    return pose;
}

// The caller must have made sure of the skeleton and of matching bone counts, as poseableAnimation
// does; neither is tested here. A negative bone gives an empty chain and leaves the results
// untouched.
void ModelResource::computeBoneTransform(const AnimationResource& animation, int32_t frame, int32_t bone,
                                         Vector3& position, Quaternion& rotation, Matrix3& matrix) const
{
    const SkeletonResource* bones = getSkeleton();
    // The chain from the root down to the bone; parents come before their children, so it ends.
    std::vector<int32_t> chain;
    // Collected from the bone upwards and walked in reverse below: for bone 5 under 2 under root 0
    // the chain is 5, 2, 0 and the poses are applied as 0, 2, 5.
    for (int32_t at = bone; at >= 0; at = bones->getBone(at).parent)
        chain.push_back(at);
    bool first = true;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        const BonePose& local = animation.getPose(frame, *it);
        if (first)
        {
            position = local.position;
            rotation = local.rotation;
            first = false;
        }
        else
        {
            // At this point matrix still holds the turn accumulated down to the parent, which is
            // the frame the local position is given in. The position therefore has to be moved
            // before rotation and matrix take in this bone.
            position = position + Matrix3::transformTransposed(local.position, matrix);
            Quaternion::multiply(rotation, rotation, local.rotation); // the local turn, then the parent's
        }
        Quaternion::toMatrix(rotation, matrix);
    }
}

// The test that posing relies on: a skeleton, a loaded file with at least one frame, and one pose
// per skeleton bone, since bone indices are used directly on the file's poses.
const AnimationResource* ModelResource::poseableAnimation(int32_t animationIndex) const
{
    const SkeletonResource* bones = getSkeleton();
    const ModelAnimation* entry = getAnimation(animationIndex);
    const AnimationResource* file = entry ? entry->getResource() : nullptr;
    if (!bones || !file || file->getFrameCount() < 1 || file->getBonesPerFrame() != bones->getBoneCount())
        return nullptr;
    return file;
}

bool ModelResource::computeAttachPointTransform(const WorldPosition3D& instancePosition,
                                                const Matrix3& instanceRotation, int32_t attachPoint,
                                                int32_t animationIndex, float frame, float instanceScale,
                                                int32_t previousAnimation, float previousFrame,
                                                WorldPosition3D& position, Matrix3& rotation) const
{
    // Both failures return before position and rotation are written, so the caller's values
    // survive them.
    const AnimationResource* file = poseableAnimation(animationIndex);
    if (!file)
        return false;
    int32_t bone = -1;
    Vector3 tagOffset;
    Quaternion tagRotation;
    // The tag is taken at scale 1 because instanceScale is applied to the finished point further
    // down; scaling here as well would count it twice.
    getAttachPoint(attachPoint, 1.0f, bone, tagOffset, tagRotation);
    if (bone < 0)
        return false;

    // The previous animation goes through the same test, so an unusable or absent one arrives as
    // null and the blend stays within the current animation.
    const PoseFrames frames = selectPoseFrames(*file, frame, poseableAnimation(previousAnimation), previousFrame);
    Vector3 targetPosition, sourcePosition, posePosition;
    Quaternion targetRotation, sourceRotation, poseRotation;
    Matrix3 scratch;
    // Both frames are carried through the whole bone chain before they are blended, whereas
    // blendLocalPose blends a bone before its parents are applied. The matrices left in scratch
    // belong to the unblended poses and are not used.
    computeBoneTransform(*frames.target, frames.targetFrame, bone, targetPosition, targetRotation, scratch);
    computeBoneTransform(*frames.source, frames.sourceFrame, bone, sourcePosition, sourceRotation, scratch);
    blendPose(targetPosition, targetRotation, sourcePosition, sourceRotation, frames.t, posePosition, poseRotation);

    Matrix3 poseMatrix;
    Quaternion::toMatrix(poseRotation, poseMatrix);
    // The tag's offset is given in the bone's frame, so it is turned by the blended pose before it
    // is added to the bone's position.
    const Vector3 point = posePosition + Matrix3::transformTransposed(tagOffset, poseMatrix);
    Quaternion pointRotation;
    Quaternion::multiply(pointRotation, poseRotation, tagRotation); // the tag's turn, then the bone's
    Matrix3 pointMatrix;
    Quaternion::toMatrix(pointRotation, pointMatrix);

    // The point is turned into the instance's frame and scaled, and only then added to the
    // instance's position, which is not scaled itself. The rotation below carries no scale either.
    position = WorldPosition3D::offsetCopy(instancePosition,
                                           Matrix3::transformTransposed(point, instanceRotation) * instanceScale);
    rotation = multiplyMatrix3(pointMatrix, instanceRotation);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Tag edits

void ModelResource::renameTag(int32_t index, const std::string& newName)
{
    // first is both the test that skeleton and tags exist and the index of tag 0. An index below
    // it names a bone, which cannot be edited, so the call does nothing.
    const int32_t first = getBoneCount();
    TagsResource* points = getTags();
    if (first >= 0 && points && index >= first)
        points->setTagName(index - first, newName);
}

void ModelResource::setTagBone(int32_t index, const std::string& boneName)
{
    const int32_t first = getBoneCount();
    TagsResource* points = getTags();
    // The bone is passed by name and by index. The skeleton can be used without a test because
    // getBoneCount gave a value that is not negative.
    if (first >= 0 && points && index >= first)
        points->setTagBone(index - first, boneName, getSkeleton()->findBone(boneName));
}

void ModelResource::setTagTransform(int32_t index, int32_t boneIndex, const Vector3& position,
                                    const Quaternion& rotation, float tagScale)
{
    const int32_t first = getBoneCount();
    TagsResource* points = getTags();
    if (first >= 0 && points && index >= first)
        points->setTagTransform(index - first, boneIndex, position, rotation, tagScale);
}

void ModelResource::addTag()
{
    TagsResource* points = getTags();
    if (getSkeleton() && points)
        points->addTag();
}

void ModelResource::deleteTag(int32_t index)
{
    const int32_t first = getBoneCount();
    TagsResource* points = getTags();
    if (first >= 0 && points && index >= first)
        points->deleteTag(index - first);
}

// The tag edits change only the loaded tags; this is the step that writes them to tagsPath. It
// gives false when the skeleton or tags are missing or when the write reports failure.
bool ModelResource::saveTags() const
{
    const SkeletonResource* bones = getSkeleton();
    const TagsResource* points = getTags();
    return bones && points && points->write(tagsPath, bones);
}

void ModelResource::printInfo()
{
    if (SkeletonResource* bones = getSkeleton())
        bones->printInfo();
    if (MeshResource* geometry = getMesh())
        geometry->printInfo();
    if (TagsResource* points = getTags())
        points->printInfo();
    for (int32_t i = 0; i < animationCount; ++i)
    {
        const ModelAnimation* entry = getAnimation(i);
        if (!entry)
            continue;
        logPrint(LogNormal, "Anim %s\n", entry->name.c_str());
        if (AnimationResource* file = entry->getResource())
            file->printInfo();
    }
}

// ---------------------------------------------------------------------------------------------
// RenderModel

bool ModelResource::hasSkeletonAndMesh() const
{
    // Both handles are tested before either resource is fetched, so a model that names only one of
    // the two files does not ask for it.
    return skeleton.isSet() && mesh.isSet() && getSkeleton() && getMesh();
}

int32_t ModelResource::meshSurfaceCount() const
{
    const MeshResource* geometry = getMesh();
    return geometry ? geometry->getSurfaceCount() : 0;
}

int32_t ModelResource::meshSurfaceId(int32_t meshSurface) const
{
    const MeshResource* geometry = getMesh();
    // The range is tested here because getSurface indexes its list without a test.
    if (!geometry || meshSurface < 0 || meshSurface >= geometry->getSurfaceCount())
        return -1;
    return geometry->getSurface(meshSurface).surfaceId;
}

const RenderSkin* ModelResource::defaultSkin() const
{
    return getSkin();
}

bool ModelResource::getAnimationBounds(int32_t animationIndex, float frame, float& radius, Vector3& minimum,
                                       Vector3& maximum) const
{
    const ModelAnimation* entry = getAnimation(animationIndex);
    const AnimationResource* file = entry ? entry->getResource() : nullptr;
    if (!file)
        return false;
    // Bounds are not blended: the fraction is cut off, so 7.8 uses the bounds of frame 7. The bone
    // count is not compared with the skeleton, since bounds belong to the whole frame.
    const int32_t whole = truncateToInt(frame);
    radius = file->getBoundsRadius(whole);
    minimum = file->getBoundsPointA(whole);
    maximum = file->getBoundsPointB(whole);
    return true;
}

// The product of rows of a and columns of b. The order matters: computeAttachPointTransform passes
// the point's own turn first and the instance's second. The result is built in a separate matrix,
// so a and b may be the same object.
Matrix3 multiplyMatrix3(const Matrix3& a, const Matrix3& b)
{
    Matrix3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.at(r, c) = a.at(r, 0) * b.at(0, c) + a.at(r, 1) * b.at(1, c) + a.at(r, 2) * b.at(2, c);
    return out;
}
