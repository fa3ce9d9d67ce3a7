// A fixed count of 32-bit integers: counters and stat vectors (a creature's stats by stat id,
// recruits' values, global statistics) with saturating updates and stream storage.
// A value inside its owner; it has no lock, so one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

class BitStream;

class IntArray
{
public:
    // Every value starts at 0. A negative count makes an empty array.
    explicit IntArray(int32_t count = 0);

    int32_t size() const { return count; }

    // Access by index. An index outside 0..count-1 is logged at level 3 and ignored (get gives 0):
    // indexes often come from data and from the network.
    int32_t get(int32_t index) const;
    void set(int32_t index, int32_t value);

    // Updates. add wraps like plain 32-bit arithmetic. addClamped with max >= 0 caps the sum at
    // max (a positive amount that overflows the value also gives max); with max < 0 there is no
    // cap and an overflowing sum saturates at the ends of the 32-bit range.
    void add(int32_t index, int32_t amount);
    void addClamped(int32_t index, int32_t amount, int32_t max);
    // value - amount, or min when that is below min.
    void subtractClamped(int32_t index, int32_t amount, int32_t min);

    // Copies the values of an array of the same size; a size mismatch is logged and ignored.
    void copyFrom(const IntArray& other);
    void clear();

    // Stream storage: the count and then every value, or the values alone. read takes a stored
    // count larger than ours by dropping the surplus; places beyond a smaller stored count keep
    // their values. readValues reads exactly count values.
    void write(BitStream& stream) const;
    void read(BitStream& stream);
    void writeValues(BitStream& stream) const;
    void readValues(BitStream& stream);

private:
    bool checkIndex(int32_t index) const;

    int32_t count;               // number of values the array was made for
    std::vector<int32_t> values; // always holds count values
};
