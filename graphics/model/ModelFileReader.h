// A ModelFileReader reads the little-endian 32-bit fields of a binary model file (skeleton,
// mesh or animation) by their offsets from the file's first byte. Every range is checked against
// the file's size in 64-bit arithmetic before it is read, so that no offset or count from the file
// can reach past its end. A small value over bytes the caller keeps alive; any thread.
#pragma once

#include "core/Vector3.h"

#include <cstdint>
#include <string>

class ModelFileReader
{
public:
    ModelFileReader(const char* bytes, int32_t size);

    int64_t size() const { return fileSize; }
    // True when count records of stride bytes from offset lie inside the file; false for a
    // negative offset or count.
    bool holds(int64_t offset, int64_t count, int64_t stride) const;
    // A field at an offset the caller has checked with holds.
    int32_t int32At(int64_t offset) const;
    float floatAt(int64_t offset) const;
    Vector3 vectorAt(int64_t offset) const;
    // The zero-terminated narrow text starting at offset; false when the offset lies outside the
    // file or no terminator comes before its end.
    bool textAt(int64_t offset, std::string& out) const;

private:
    const char* bytes = nullptr;
    int64_t fileSize = 0;
};
