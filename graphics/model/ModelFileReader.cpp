/*
 * Decodes fields of a binary file at given offsets, where holds must approve a range before the
 * field readers touch it, while textAt does its own checking.
 */
#include "graphics/model/ModelFileReader.h"

#include "core/PlatformSystem.h"

#include <cstring>

// Null bytes or a size that is not positive count as an empty file, so holds refuses every field.
ModelFileReader::ModelFileReader(const char* fileBytes, int32_t size)
    : bytes(fileBytes), fileSize(fileBytes && size > 0 ? size : 0)
{
}

bool ModelFileReader::holds(int64_t offset, int64_t count, int64_t stride) const
{
    // With 100 bytes, offset 40 and stride 28, 60 / 28 = 2 records fit and a third is refused.
    if (offset < 0 || count < 0 || stride < 0 || offset > fileSize)
        return false;
    // Divided rather than multiplied: a count may be the product of two fields.
    return stride == 0 || count <= (fileSize - offset) / stride;
}

int32_t ModelFileReader::int32At(int64_t offset) const
{
    int32_t value = 0;
    // Copied because the offset may be unaligned.
    std::memcpy(&value, bytes + offset, sizeof value);
    return PlatformSystem::littleToHostS32(value);
}

float ModelFileReader::floatAt(int64_t offset) const
{
    return PlatformSystem::littleToHostFloat(bytes + offset);
}

Vector3 ModelFileReader::vectorAt(int64_t offset) const
{
    return {floatAt(offset), floatAt(offset + 4), floatAt(offset + 8)};
}

bool ModelFileReader::textAt(int64_t offset, std::string& out) const
{
    if (offset < 0 || offset >= fileSize)
        return false;
    const char* start = bytes + offset;
    const void* end = std::memchr(start, 0, static_cast<size_t>(fileSize - offset));
    if (!end)
        return false;
    out.assign(start, static_cast<const char*>(end));
    return true;
}
