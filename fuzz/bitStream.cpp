// Reads of every kind from outside bytes, in both forms: nothing may read outside the bytes,
// allocate beyond what they can hold or loop without end.
#include "core/BitStream.h"
#include "core/IntArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    BitStream stream;
    stream.setBitPacked((data[0] & 1) != 0);
    stream.assignBytes(data + 1, size - 1);

    std::vector<std::string> strings;
    std::vector<int32_t> ints;
    std::vector<bool> bools(5);
    IntArray array(4);
    // Every read consumes data or fails, so the loop ends; the bound only caps slow inputs.
    for (int step = 0; step < 4096 && !stream.hasFailed() && stream.remainingBits() > 0; ++step)
    {
        // The next operation comes from the stream itself.
        const uint32_t op = stream.isBitPacked() ? stream.readBits(4, false) : static_cast<uint8_t>(stream.readChar()) & 15u;
        switch (op)
        {
        case 0: stream.readInt(static_cast<int32_t>(1 + (op + static_cast<uint32_t>(step)) % 32)); break;
        case 1: stream.readUInt(32); break;
        case 2: stream.readInt(32); break;
        case 3: stream.readFloat(); break;
        case 4: stream.readDouble(); break;
        case 5: stream.readBool(); break;
        case 6: stream.readChar(); break;
        case 7: stream.readString(); break;
        case 8: stream.readStringList(strings); break;
        case 9: stream.readIntList(ints); break;
        case 10: stream.readBoolList(bools, true); break;
        case 11: stream.readBoolList(bools, false); break;
        case 12: stream.readCount(1); break;
        case 13: stream.readBits64(); break;
        case 14: array.read(stream); break;
        default: array.readValues(stream); break;
        }
    }

    // The scrambler over arbitrary content must restore it.
    BitStream scrambled;
    scrambled.setBitPacked(true);
    scrambled.assignBytes(data, size);
    scrambled.scramble(0x5EED);
    scrambled.scramble(0x5EED);
    if (size > 0 && (scrambled.size() != static_cast<int32_t>(size) || std::memcmp(scrambled.data(), data, size) != 0))
        __builtin_trap();
    return 0;
}
