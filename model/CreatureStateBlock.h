// The creature block of an entity's network state, sent with every entity update of a creature:
// ten equipment appearance entries (always -1 so far), then Power, MaxPower, Shields, MaxShields,
// ArmorPlating and MaxArmorPlating. The server's creature writes it and the client's mirror reads
// it through the one table of this file, entry for entry, so the two cannot drift apart. In a
// delta message each value is an entry of the entity's message. Main thread only.
#pragma once

#include <array>
#include <cstdint>

class BitStream;
class IntArray;

namespace CreatureStateBlock
{
constexpr int32_t AppearanceCount = 10;
constexpr int32_t EntryCount = AppearanceCount + 6;

// Writes the block from a creature's stats.
void write(BitStream& stream, const IntArray& stats);
// Reads the block into a mirror's stats and its appearance entries; false, the stream failed,
// when it ended early (the values read so far are then not to be used).
bool read(BitStream& stream, IntArray& stats, std::array<int32_t, AppearanceCount>& appearance);
}
