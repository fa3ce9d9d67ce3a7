// Fragment datagrams from outside put together by one peer's assembly, as a session does: the
// input is a run of datagrams, each two bytes of length and then its bytes after the id. Nothing
// may read outside a datagram, hold more than the assembly's bounds or hand out a message that
// is not whole.
#include "core/BitStream.h"
#include "net/transport/FragmentAssembly.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FragmentAssembly assembly;
    BitStream datagram;
    size_t at = 0;
    while (at + 2 <= size)
    {
        const size_t length = std::min<size_t>(data[at] | size_t{data[at + 1]} << 8, size - at - 2);
        at += 2;
        uint8_t bytes[65536];
        bytes[0] = 16;
        std::copy(data + at, data + at + length, bytes + 1);
        at += length;
        datagram.reset();
        datagram.setBitPacked(true);
        datagram.assignBytes(bytes, length + 1);
        datagram.readUInt(8);
        assembly.addFragment(datagram);
        if (assembly.countPending() > FragmentAssembly::MaxPendingFragments)
            std::abort();
        if (assembly.isComplete())
        {
            BitStream& whole = assembly.getMessage();
            if (whole.size() > FragmentAssembly::MaxMessageBytes || whole.size() == 0 || whole.data()[0] == 16)
                std::abort();
            assembly.reset();
        }
    }
    return 0;
}
