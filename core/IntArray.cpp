/*
 * Keeps a fixed row of 32-bit counters whose bad indexes and overflowing sums do no harm.
 * Single-value access goes through checkIndex, which logs a bad index and lets the caller skip the
 * work. The clamped updates compute in 64 bits and narrow the result afterwards. Storage comes in
 * two forms: write pairs with read, which copes with another size, and writeValues with
 * readValues, where both sides must already agree on the size.
 */
#include "core/IntArray.h"

#include "core/BitStream.h"
#include "core/Log.h"
#include "core/NumericUtil.h"

#include <cstddef>

// The member count is declared before values, so it is already set, with negatives turned to 0,
// when values takes its size from it.
IntArray::IntArray(int32_t count)
    : count(count < 0 ? 0 : count), values(static_cast<std::size_t>(this->count), 0)
{
}

bool IntArray::checkIndex(int32_t index) const
{
    if (index >= 0 && index < count)
        return true;
    logPrint(LogError, "IntArray index %d out of range (size %d)\n", index, count);
    return false;
}

int32_t IntArray::get(int32_t index) const
{
    return checkIndex(index) ? values[static_cast<std::size_t>(index)] : 0;
}

void IntArray::set(int32_t index, int32_t value)
{
    if (checkIndex(index))
        values[static_cast<std::size_t>(index)] = value;
}

void IntArray::add(int32_t index, int32_t amount)
{
    if (!checkIndex(index))
        return;
    int32_t& value = values[static_cast<std::size_t>(index)];
    // Signed overflow is undefined in C++, so the sum is made unsigned: 2147483647 plus 1 becomes
    // -2147483648.
    value = static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(amount));
}

void IntArray::addClamped(int32_t index, int32_t amount, int32_t max)
{
    if (!checkIndex(index))
        return;
    int32_t& value = values[static_cast<std::size_t>(index)];
    const int64_t sum = static_cast<int64_t>(value) + amount;
    // A value already above max is pulled down even by amount 0: 120 with max 100 gives 100.
    if (max >= 0 && sum > max)
        value = max; // also covers a positive overflow, since max fits in 32 bits
    else
        value = clampToInt(sum);
}

void IntArray::subtractClamped(int32_t index, int32_t amount, int32_t min)
{
    if (!checkIndex(index))
        return;
    int32_t& value = values[static_cast<std::size_t>(index)];
    const int64_t difference = static_cast<int64_t>(value) - amount;
    value = difference < min ? min : clampToInt(difference);
}

void IntArray::copyFrom(const IntArray& other)
{
    if (other.count != count)
    {
        logPrint(LogError, "IntArray copy between sizes %d and %d\n", other.count, count);
        return;
    }
    values = other.values;
}

void IntArray::clear()
{
    values.assign(static_cast<std::size_t>(count), 0);
}

void IntArray::write(BitStream& stream) const
{
    stream.writeInt(32, count);
    writeValues(stream);
}

void IntArray::read(BitStream& stream)
{
    const int32_t stored = stream.readInt(32);
    if (stored < 0)
    {
        stream.markFailed();
        return;
    }
    // A damaged count must not make us loop far beyond the data: in message mode only the
    // surplus is bounded, since values the message already holds take no bits.
    const bool fits = stream.isRecordingMessage()
        ? stored <= count || stream.fitsRemaining(stored - count, 1)
        : stream.fitsRemaining(stored, stream.minIntBits());
    if (!fits)
        return;
    // Surplus values are still read, so that the stream stands behind the array for whatever
    // follows.
    for (int32_t i = 0; i < stored; ++i)
    {
        const int32_t value = stream.readInt(32);
        if (i < count)
            values[static_cast<std::size_t>(i)] = value;
    }
}

void IntArray::writeValues(BitStream& stream) const
{
    for (int32_t value : values)
        stream.writeInt(32, value);
}

void IntArray::readValues(BitStream& stream)
{
    for (int32_t& value : values)
        value = stream.readInt(32);
}
