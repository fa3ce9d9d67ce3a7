// findPointerIndex: where a pointer stands in a vector of pointers, compared by identity. Used
// wherever lists of shared definitions and objects are kept unique; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The index of the first element equal to pointer, -1 when there is none.
template <typename T>
int32_t findPointerIndex(const std::vector<T*>& list, const T* pointer)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == pointer)
            return static_cast<int32_t>(i);
    return -1;
}
