/*
 * Moves a creature's sixteen 32-bit values between its stats and a bit stream. Writing and reading
 * walk the same table, so a row's position is its place in the message and both directions change
 * together.
 */
#include "model/CreatureStateBlock.h"

#include "core/BitStream.h"
#include "core/IntArray.h"
#include "definitions/Enumerations.h"

namespace
{
// The entries in the order they travel: an appearance place (stat -1) or a CharacterStat.
struct Entry
{
    int32_t stat;
};

// A seventeenth row would not compile, but a missing one would silently become stat 0.
constexpr Entry entries[CreatureStateBlock::EntryCount] = {
    {-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1}, {-1},
    {CharacterStat::Power}, {CharacterStat::MaxPower}, {CharacterStat::Shields}, {CharacterStat::MaxShields},
    {CharacterStat::ArmorPlating}, {CharacterStat::MaxArmorPlating},
};
}

void CreatureStateBlock::write(BitStream& stream, const IntArray& stats)
{
    for (const Entry& entry : entries)
        stream.writeInt(32, entry.stat < 0 ? -1 : stats.get(entry.stat));
}

bool CreatureStateBlock::read(BitStream& stream, IntArray& stats, std::array<int32_t, AppearanceCount>& appearance)
{
    size_t place = 0;
    for (const Entry& entry : entries)
    {
        // Position in the table alone identifies a value; no index travels with it.
        const int32_t value = stream.readInt(32);
        if (entry.stat < 0)
            appearance[place++] = value;
        else
            stats.set(entry.stat, value);
    }
    return !stream.hasFailed();
}
