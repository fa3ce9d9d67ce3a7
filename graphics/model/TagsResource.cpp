#include "graphics/model/TagsResource.h"

#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/Tokenizer.h"
#include "graphics/model/SkeletonResource.h"

namespace
{
// A turn of length 0 composes into nothing; it stands for no turn.
Quaternion usableRotation(const Quaternion& rotation)
{
    if (rotation.x == 0.0f && rotation.y == 0.0f && rotation.z == 0.0f && rotation.w == 0.0f)
        return Quaternion{};
    return rotation;
}

std::string quotedWhenSpaced(const std::string& text)
{
    return text.empty() || text.find(' ') != std::string::npos ? "\"" + text + "\"" : text;
}
}

std::unique_ptr<TagsResource> TagsResource::load(const std::string&, const char* bytes, int32_t size)
{
    auto resource = std::make_unique<TagsResource>();
    resource->keepsBuffer = false;
    Tokenizer tokens = Tokenizer::overFile(bytes, size > 0 ? static_cast<size_t>(size) : 0);
    std::string name;
    while (tokens.nextToken(name, true))
    {
        ModelTag tag;
        tag.name = name;
        tag.boneName = tokens.readString(false);
        float values[7] = {};
        for (float& value : values)
            value = tokens.getFloat(false);
        tag.offset = {values[0], values[1], values[2]};
        tag.rotation = usableRotation({values[4], values[5], values[6], values[3]});
        resource->tags.push_back(std::move(tag));
    }
    return resource;
}

void TagsResource::bindToSkeleton(const SkeletonResource* skeleton)
{
    for (ModelTag& tag : tags)
        tag.boneIndex = skeleton ? skeleton->findBone(tag.boneName) : -1;
    bound = true;
}

int32_t TagsResource::findTag(const SkeletonResource* skeleton, std::string_view name)
{
    if (!bound)
        bindToSkeleton(skeleton);
    for (size_t i = 0; i < tags.size(); ++i)
        if (equalsNoCase(tags[i].name, name))
            return static_cast<int32_t>(i);
    return -1;
}

void TagsResource::getTag(const SkeletonResource* skeleton, int32_t index, float scale, int32_t& bone,
                          Vector3& offset, Quaternion& rotation)
{
    if (!bound)
        bindToSkeleton(skeleton);
    if (!validIndex(index))
    {
        bone = -1;
        return;
    }
    const ModelTag& tag = tags[static_cast<size_t>(index)];
    bone = tag.boneIndex;
    offset = tag.offset * scale;
    rotation = tag.rotation;
}

std::string TagsResource::getTagName(int32_t index) const
{
    return validIndex(index) ? tags[static_cast<size_t>(index)].name : std::string();
}

void TagsResource::setTagName(int32_t index, const std::string& name)
{
    if (validIndex(index))
        tags[static_cast<size_t>(index)].name = name;
}

void TagsResource::setTagBone(int32_t index, const std::string& boneName, int32_t boneIndex)
{
    if (!validIndex(index))
        return;
    tags[static_cast<size_t>(index)].boneName = boneName;
    tags[static_cast<size_t>(index)].boneIndex = boneIndex;
}

void TagsResource::setTagTransform(int32_t index, int32_t boneIndex, const Vector3& position,
                                   const Quaternion& rotation, float scale)
{
    if (!validIndex(index))
        return;
    ModelTag& tag = tags[static_cast<size_t>(index)];
    tag.boneIndex = boneIndex;
    tag.offset = scale != 0.0f ? position * (1.0f / scale) : position;
    tag.rotation = usableRotation(rotation);
}

void TagsResource::addTag()
{
    ModelTag tag;
    tag.name = "NewTag";
    tag.boneIndex = 0;
    tags.push_back(std::move(tag));
}

void TagsResource::deleteTag(int32_t index)
{
    if (validIndex(index))
        tags.erase(tags.begin() + index);
}

std::string TagsResource::toText(const SkeletonResource* skeleton) const
{
    std::string text;
    for (const ModelTag& tag : tags)
    {
        const bool onBone = skeleton && tag.boneIndex >= 0 && tag.boneIndex < skeleton->getBoneCount();
        const std::string& boneName = onBone ? skeleton->getBone(tag.boneIndex).name : tag.boneName;
        text += quotedWhenSpaced(tag.name) + " " + quotedWhenSpaced(boneName) + " ";
        appendFormat(text, "%f %f %f ", static_cast<double>(tag.offset.x), static_cast<double>(tag.offset.y),
                     static_cast<double>(tag.offset.z));
        appendFormat(text, "%f %f %f %f\n", static_cast<double>(tag.rotation.w), static_cast<double>(tag.rotation.x),
                     static_cast<double>(tag.rotation.y), static_cast<double>(tag.rotation.z));
    }
    return text;
}

bool TagsResource::write(const std::string& path, const SkeletonResource* skeleton) const
{
    if (!g_fileSystem)
        return false;
    const int kind = g_fileSystem->fileExists(DirExpansionAssets, path) ? DirExpansionAssets : DirAssets;
    return g_fileSystem->saveFileSafelyIn(kind, path, toText(skeleton));
}

void TagsResource::printInfo()
{
    logPrint(LogNormal, "NumTags - %d\n", count());
}
