// A counted reference to an entry of the resource manager: the entry's index, -1 for none.
// Copying takes a reference, dropping or reassigning releases one, so an entry lives as long as a
// handle names it. Main thread only (the manager's table itself is locked).
#pragma once

#include <cstdint>
#include <string>

class ResourceHandle
{
public:
    ResourceHandle() = default;
    ResourceHandle(const ResourceHandle& other);
    ResourceHandle(ResourceHandle&& other) noexcept;
    ResourceHandle& operator=(const ResourceHandle& other);
    ResourceHandle& operator=(ResourceHandle&& other) noexcept;
    ~ResourceHandle();

    // Refers to what other refers to, taking a reference; the previous one is released.
    void assign(const ResourceHandle& other);
    // Gives up the reference and becomes -1.
    void release();
    // For code that keeps raw entry indices (the shader-assigner hook): detach hands the counted
    // reference over as an index and leaves the handle -1 without releasing; adopt releases the
    // handle's reference and takes over one already counted for index.
    int32_t detach();
    void adopt(int32_t index);
    // A new counted handle of the entry of a raw index (-1, or no resource manager: none).
    static ResourceHandle ofEntry(int32_t index);

    int32_t index() const { return index_; }
    bool isSet() const { return index_ != -1; }
    // The file name of the entry, "" for -1.
    std::string getName() const;

private:
    friend class ResourceSystem;

    int32_t index_ = -1; // entry of the manager's table, or -1
};
