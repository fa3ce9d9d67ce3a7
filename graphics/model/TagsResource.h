// A TagsResource is the list of named attachment points of a model (a tag file): each fixed to a
// skeleton bone by the bone's name, with an offset in that bone's frame and a rotation. Built on
// the loader thread; on the main thread it is bound to the skeleton of the model that first needs
// it (each tag's bone index looked up once) and may be edited and written back by the model
// editor.
//
// A tag file has one tag per line: name boneName x y z w qx qy qz. The name is read across line
// ends, the rest from the same line (a missing word reads "" or 0); the rotation stands w first.
// A rotation of length 0 would wipe out the bone's own turn when composed with it, so it is read
// as no turn at all.
#pragma once

#include "core/Quaternion.h"
#include "core/Resource.h"
#include "core/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SkeletonResource;

struct ModelTag
{
    std::string name;
    std::string boneName;
    int32_t boneIndex = -1; // -1 until bound, or when no bone has boneName
    Vector3 offset;         // in the bone's frame, unscaled
    Quaternion rotation;
};

class TagsResource : public Resource
{
public:
    // The loader of the tag extension.
    static std::unique_ptr<TagsResource> load(const std::string& name, const char* bytes, int32_t size);

    // Looks up every tag's bone in the skeleton and marks the tags bound.
    void bindToSkeleton(const SkeletonResource* skeleton);
    bool isBound() const { return bound; }
    // These bind first when the tags are not bound yet. findTag: the first tag of that name, any
    // case, -1 when none. getTag: the tag's bone, offset x scale and rotation; bone -1 for an
    // index outside the list.
    int32_t findTag(const SkeletonResource* skeleton, std::string_view name);
    void getTag(const SkeletonResource* skeleton, int32_t index, float scale, int32_t& bone, Vector3& offset,
                Quaternion& rotation);

    int32_t count() const { return static_cast<int32_t>(tags.size()); }
    // "" outside the list.
    std::string getTagName(int32_t index) const;
    // The model editor's changes; an index outside the list changes nothing.
    void setTagName(int32_t index, const std::string& name);
    void setTagBone(int32_t index, const std::string& boneName, int32_t boneIndex);
    // Stores position / scale as the offset (a scale of 0 stores the position itself).
    void setTagTransform(int32_t index, int32_t boneIndex, const Vector3& position, const Quaternion& rotation,
                         float scale);
    // Appends "NewTag" on bone 0 with no offset and no turn.
    void addTag();
    void deleteTag(int32_t index);
    // The file text: one line per tag, the bone's name quoted when it holds a blank, the offset
    // and the rotation (w first) with "%f". A tag on no bone writes the name it was given.
    std::string toText(const SkeletonResource* skeleton) const;
    // Writes toText through the file system's safe replace: into the expansion's assets when the
    // file is there, else into the assets. False when it could not be written.
    bool write(const std::string& path, const SkeletonResource* skeleton) const;
    // "NumTags - %d".
    void printInfo() override;

private:
    bool validIndex(int32_t index) const { return index >= 0 && index < count(); }

    std::vector<ModelTag> tags;
    bool bound = false;
};
