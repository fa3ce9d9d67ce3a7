/*
 * Parses a skeleton in one pass, checking that the header and record table fit before reading
 * them, and gives up at the first bad bone, so a caller gets a whole skeleton or null. Name
 * lookups then scan the bones in file order.
 */
#include "graphics/model/SkeletonResource.h"

#include "core/Log.h"
#include "core/StringUtil.h"
#include "graphics/model/ModelFileReader.h"

namespace
{
constexpr int64_t headerSize = 12;
constexpr int64_t boneRecordSize = 8;
}

std::unique_ptr<SkeletonResource> SkeletonResource::load(const std::string& name, const char* bytes, int32_t size)
{
    const ModelFileReader file(bytes, size);
    auto skeleton = std::make_unique<SkeletonResource>();
    skeleton->keepsBuffer = false;
    bool good = file.holds(0, 1, headerSize);
    const int32_t count = good ? file.int32At(8) : 0;
    // The count comes from the file, so the table must fit before the count sizes the vector; 3
    // bones need bytes 12 to 35.
    good = good && file.holds(headerSize, count, boneRecordSize);
    if (good)
        skeleton->bones.resize(static_cast<size_t>(count));
    for (int32_t i = 0; good && i < count; ++i)
    {
        // Bone 2 has its record at 12 + 8 * 2 = 28: parent at 28, name offset at 32.
        const int64_t record = headerSize + boneRecordSize * i;
        SkeletonBone& bone = skeleton->bones[static_cast<size_t>(i)];
        bone.parent = file.int32At(record);
        // A parent after its child (or the bone itself) would make the pose recursion endless.
        good = bone.parent >= -1 && bone.parent < i && file.textAt(file.int32At(record + 4), bone.name);
    }
    if (!good)
    {
        logPrint(LogError, "Bad model file - %s\n", name.c_str());
        return nullptr;
    }
    return skeleton;
}

int32_t SkeletonResource::findBone(std::string_view boneName) const
{
    for (size_t i = 0; i < bones.size(); ++i)
        if (equalsNoCase(bones[i].name, boneName))
            return static_cast<int32_t>(i);
    return -1;
}

void SkeletonResource::printInfo()
{
    logPrint(LogNormal, "NumBones - %d\n", getBoneCount());
}
