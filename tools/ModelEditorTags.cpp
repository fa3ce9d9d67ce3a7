// The model editor's tag edits: selecting, adding, deleting, renaming and re-parenting tags,
// moving and turning them in the current pose, and writing the model's tag file.
#include "tools/ModelEditor.h"

#include "client/objects/EntityClient.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/Quaternion.h"
#include "core/StringUtil.h"
#include "graphics/model/ModelResource.h"
#include "graphics/model/SkeletonResource.h"
#include "graphics/render/GraphicsSystem.h"

namespace
{
// Accepts only a path with something after the folder name: "Models/" itself has 7 characters and
// fails the size test, while "models/a" with 8 goes on to the relative-path check. Case is ignored
// in the folder name only.
bool inModelsFolder(const std::string& path)
{
    return path.size() > 7 && equalsNoCase(std::string_view(path).substr(0, 7), "Models/") &&
           FileSystem::isSafeRelativePath(path);
}

// A warning with the debug beep.
void warn(const std::string& text)
{
    logPrint(LogWarning, "%s", text.c_str());
    if (g_debugSystem)
        g_debugSystem->playDebugBeep();
}
}

// ---------------------------------------------------------------------------------------------
// Selection

std::string ModelEditor::getTagName() const
{
    const ModelResource* model = getModel();
    return model && currentTag >= 0 ? model->getAttachPointName(currentTag) : std::string();
}

// The bone is the only result wanted here, so the scale is a plain 1 and the offset and rotation
// are thrown away. -1 means no model, no selected tag or no bone.
int32_t ModelEditor::currentTagBone() const
{
    const ModelResource* model = getModel();
    if (!model || currentTag < 0)
        return -1;
    int32_t bone = -1;
    Vector3 offset;
    Quaternion rotation;
    model->getAttachPoint(currentTag, 1.0f, bone, offset, rotation);
    return bone;
}

std::string ModelEditor::getTagBoneName() const
{
    const ModelResource* model = getModel();
    const int32_t bone = currentTagBone();
    return model && bone >= 0 ? model->getBoneName(bone) : std::string();
}

// With nothing selected both names are empty strings, so the boxes are cleared rather than left
// showing the previous tag.
void ModelEditor::showTagInfo()
{
    if (tagNameVar.isReady(false))
        tagNameVar.setString(getTagName());
    if (boneNameVar.isReady(false))
        boneNameVar.setString(getTagBoneName());
}

// Tags share one numbering with the bones and come after them. 20 bones and 23 attach points give
// the tags 20 to 22; 20 and 20 give a last tag of 19, below the first, and the whole range becomes
// -1. The selection goes to the first tag.
void ModelEditor::findTagRange()
{
    const ModelResource* model = getModel();
    firstTag = model ? model->getBoneCount() : -1;
    lastTag = model ? model->getAttachPointCount() - 1 : -1;
    if (firstTag < 0 || lastTag < firstTag)
        firstTag = lastTag = -1;
    currentTag = firstTag;
}

// Steps back and wraps to the last tag. Without tags all three indices are -1: the step gives -2,
// which is below firstTag, so the selection returns to -1.
void ModelEditor::prevTag()
{
    if (--currentTag < firstTag)
        currentTag = lastTag;
    showTagInfo();
}

void ModelEditor::nextTag()
{
    if (++currentTag > lastTag)
        currentTag = firstTag;
    showTagInfo();
}

// ---------------------------------------------------------------------------------------------
// Adding, deleting, renaming, re-parenting

void ModelEditor::addTag()
{
    ModelResource* model = getModel();
    if (!model)
        return;
    // The count from before is what tells whether a tag was really added.
    const int32_t before = model->getAttachPointCount();
    model->addTag();
    if (!model->getTags() || model->getAttachPointCount() == before)
    {
        warn("Couldn't add tag\n");
        return;
    }
    // -1 marks an empty range, whose first tag takes the index right after the bones. The range is
    // extended by hand because findTagRange would select the first tag instead of the new one.
    if (lastTag == -1)
        firstTag = lastTag = model->getBoneCount();
    else
        ++lastTag;
    currentTag = lastTag;
    // The new tag names its bone, so that its line in the tag file reads back onto bone 0.
    model->setTagBone(currentTag, model->getBoneName(0));
    showTagInfo();
}

void ModelEditor::deleteTag()
{
    ModelResource* model = getModel();
    if (!model)
        return;
    model->deleteTag(currentTag);
    // The indices behind a deleted tag no longer hold, so the range is found again. This also
    // selects the first tag, or none when no tag remains.
    findTagRange();
    showTagInfo();
}

void ModelEditor::renameTag(const std::string& name)
{
    if (ModelResource* model = getModel(); model && currentTag >= 0)
        model->renameTag(currentTag, name);
}

// A name typed letter by letter matches no bone on the way: the tag stays on its bone until the
// name is whole, so that it never hangs on no bone.
void ModelEditor::setTagBone(const std::string& boneName)
{
    ModelResource* model = getModel();
    if (!model || currentTag < 0 || !model->getSkeleton() || model->getSkeleton()->findBone(boneName) < 0)
        return;
    model->setTagBone(currentTag, boneName);
}

// ---------------------------------------------------------------------------------------------
// Moving and turning in the current pose

Vector3 ModelEditor::cameraRight() const
{
    return g_graphicsSystem ? g_graphicsSystem->getCameraAxes().row(1) : Vector3{0.0f, 1.0f, 0.0f};
}

Vector3 ModelEditor::cameraForward() const
{
    Vector3 forward = g_graphicsSystem ? g_graphicsSystem->getCameraAxes().row(0) : Vector3{1.0f, 0.0f, 0.0f};
    // Dropping the height and normalizing again keeps movement level and at full length however
    // the camera is tilted: (0.6, 0, -0.8) becomes (1, 0, 0).
    forward.z = 0.0f;
    forward.normalize();
    return forward;
}

// Gathers what moveTag and turnTag must hand back to the model unchanged. The offset is asked for
// at the entity's scale, and the same scale has to go with it into setTagTransform. False means
// that out is not fully usable.
bool ModelEditor::currentTagAttachment(TagAttachment& out)
{
    out.model = getModel();
    if (!out.model || !modelEntity || currentTag < 0)
        return false;
    out.scale = modelEntity->getScale();
    out.model->getAttachPoint(currentTag, out.scale, out.bone, out.offset, out.rotation);
    return out.bone >= 0;
}

// Adds the step to the tag's position in the world, then expresses the result relative to the
// parent bone in its current pose. The rotation read at the start goes back as it was.
void ModelEditor::moveTag(const Vector3& by)
{
    TagAttachment tag;
    if (!currentTagAttachment(tag))
        return;
    ModelResource* model = tag.model;
    const float scale = tag.scale;
    const int32_t bone = tag.bone;
    const Quaternion rotation = tag.rotation;
    WorldPosition3D tagPosition;
    Matrix3 tagOrientation;
    modelEntity->getTagPosition(currentTag, tagPosition, tagOrientation);
    WorldPosition3D moved = WorldPosition3D::offsetCopy(tagPosition, by);
    moved.wrapToZone();
    WorldPosition3D parentPosition;
    Matrix3 parentOrientation;
    // Bones and tags share one numbering, so the same call gives the parent bone's place.
    modelEntity->getTagPosition(bone, parentPosition, parentOrientation);
    const Vector3 fromParent = WorldPosition3D::difference(parentPosition, moved);
    model->setTagTransform(currentTag, bone, Matrix3::transform(fromParent, parentOrientation), rotation, scale);
}

// Turns the tag's orientation in the world and converts the result back to the parent bone's
// frame. The offset stays as read, so the tag turns on the spot.
void ModelEditor::turnTag(float yaw, float pitch, float roll)
{
    TagAttachment tag;
    if (!currentTagAttachment(tag))
        return;
    ModelResource* model = tag.model;
    const float scale = tag.scale;
    const int32_t bone = tag.bone;
    const Vector3 offset = tag.offset;
    WorldPosition3D where;
    Matrix3 tagOrientation;
    modelEntity->getTagPosition(currentTag, where, tagOrientation);
    Matrix3 world = multiplyMatrix3(Matrix3::fromEulerDegrees(yaw, pitch, roll), tagOrientation);
    // Products of rotations pick up rounding errors; making the axes perpendicular and of unit
    // length again keeps them from growing.
    world.orthonormalize();
    Matrix3 parentOrientation;
    modelEntity->getTagPosition(bone, where, parentOrientation);
    // The transpose of a rotation is its inverse, so the product below takes the bone's
    // orientation out of the world orientation.
    parentOrientation.transpose();
    Matrix3 local = multiplyMatrix3(world, parentOrientation);
    local.orthonormalize();
    model->setTagTransform(currentTag, bone, offset, Quaternion::fromMatrix(local), scale);
}

// ---------------------------------------------------------------------------------------------
// Saving

// The tag file is replaced only beside a model of the asset folders below Models, and only at a
// path inside them.
bool ModelEditor::saveTags()
{
    const ModelResource* model = getModel();
    if (!model)
        return false;
    const std::string& path = model->tagsPath;
    // The order matters: the file is written by the last term, which runs only after both paths
    // have passed.
    if (!inModelsFolder(modelPath(currentModelName)) || !inModelsFolder(path) || !model->saveTags())
    {
        warn(formatString("Couldn't save tags %s\n", path.c_str()));
        return false;
    }
    return true;
}
