// Small helpers shared across subsystems: vectors that own the objects their pointers name (the
// owner deletes through these), list membership, and a linear map between ranges. Header-only
// templates on the caller's values; any thread that owns the values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Deletes every non-null element in order, then empties the vector (its capacity stays). Objects
// without a virtual destructor are deleted as the element type says.
template <class T>
void deleteAllPointers(std::vector<T*>& owned)
{
    for (T* element : owned)
        delete element;
    owned.clear();
}

// Deletes the element at index and closes the gap; nothing for an index outside the vector.
template <class T>
void eraseAndDelete(std::vector<T*>& owned, std::ptrdiff_t index)
{
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(owned.size()))
        return;
    delete owned[static_cast<size_t>(index)];
    owned.erase(owned.begin() + index);
}

// Index of the first null element, -1 when there is none.
template <class T>
int32_t firstNullIndex(const std::vector<T*>& list)
{
    const auto found = std::find(list.begin(), list.end(), nullptr);
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

// Appends the element unless the list holds it already; true when appended.
template <class T>
bool appendUnique(std::vector<T>& list, const T& element)
{
    if (std::find(list.begin(), list.end(), element) != list.end())
        return false;
    list.push_back(element);
    return true;
}

// The value mapped linearly from [inMin, inMax] onto [outMin, outMax]; with clamp the value is
// first held inside the input range. 0 when the input range is empty (inMax == inMin).
inline float remapRange(float value, float inMin, float inMax, float outMin, float outMax, bool clamp)
{
    if (inMax == inMin)
        return 0.0f;
    if (clamp)
        value = inMin < inMax ? std::clamp(value, inMin, inMax) : std::clamp(value, inMax, inMin);
    return outMin + (value - inMin) / (inMax - inMin) * (outMax - outMin);
}
