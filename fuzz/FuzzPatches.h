// Most random inputs never get past a file's first fields, so the file readers' targets mostly
// patch a real file instead: the input is read as 5-byte patches (a 4-byte offset, then the byte
// to put there) onto a copy of the reference, and the copy is cut short at the last patch's
// offset when the flags byte is odd.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz_support
{
inline std::vector<uint8_t> patchedCopy(std::vector<uint8_t> file, const uint8_t* patches, size_t size, uint8_t flags)
{
    if (file.empty())
        return file;
    size_t cut = file.size();
    for (size_t at = 0; at + 5 <= size; at += 5)
    {
        uint32_t offset = 0;
        std::memcpy(&offset, patches + at, 4);
        cut = offset % file.size();
        file[cut] = patches[at + 4];
    }
    if ((flags & 1) != 0)
        file.resize(cut);
    return file;
}
}
