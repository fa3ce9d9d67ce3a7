// A SkeletonResource is the bone hierarchy of a model (an mds file): each bone's parent and name,
// parents before their children. Built on the loader thread, read-only afterwards; the model
// (ModelResource), its tags and the geometry builder read it on the main thread.
//
// File layout (little-endian 32-bit fields): 0 not interpreted, 4 format version (not
// interpreted), 8 bone count, 12 one record per bone {parent, offset of its zero-terminated
// name}, then the names. A file whose header, records or names do not fit inside it, or whose
// bone lists a parent that is not an earlier bone, is refused with "Bad model file - %s".
#pragma once

#include "core/Resource.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SkeletonBone
{
    int32_t parent = -1; // an earlier bone, -1 for a root
    std::string name;
};

class SkeletonResource : public Resource
{
public:
    // The loader of the mds extension; null (after the log line) for a bad file.
    static std::unique_ptr<SkeletonResource> load(const std::string& name, const char* bytes, int32_t size);

    int32_t getBoneCount() const { return static_cast<int32_t>(bones.size()); }
    // The bone at index; the caller keeps index inside 0 .. getBoneCount() - 1.
    const SkeletonBone& getBone(int32_t index) const { return bones[static_cast<size_t>(index)]; }
    // The first bone of that name, any case; -1 when none.
    int32_t findBone(std::string_view name) const;
    // "NumBones - %d".
    void printInfo() override;

private:
    std::vector<SkeletonBone> bones;
};
