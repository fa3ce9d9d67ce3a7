// The lists of the server's state blocks as the client's mirrors read them: in a delta message a
// list is one list element numbered by its count, in the plain forms a count word. One reader of
// the count for every mirror, so that each holds it to its bound the same way.
// Main thread only.
#pragma once

#include <cstdint>

class BitStream;

namespace MirrorList
{
// The count of the list that starts here; -1, the stream failed and the count logged (naming
// what the list holds), for a count outside 0..max or (plainly) longer than the stream could
// hold at minBits per entry.
int32_t begin(BitStream& stream, const char* what, int32_t max, int64_t minBits);
// Closes the list's element in a delta message; nothing in the plain forms.
void end(BitStream& stream);
}
