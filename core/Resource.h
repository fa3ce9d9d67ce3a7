// A Resource is one loaded file-backed object of the resource manager (a texture, a model, a
// sound, a text ...). The manager owns it inside its table entry and hands out handles; the
// loader registered for the file's extension builds it on the loader thread, and the main thread
// reads it once the entry is loaded. Each kind of resource derives from it.
#pragma once

#include "core/MemorySystem.h"

#include <cstdint>
#include <memory>
#include <string>

// A byte buffer from the memory system (so that its category is counted), freed with it.
struct ResourceBufferFree
{
    void operator()(char* bytes) const { MemorySystem::free(bytes); }
};
using ResourceBuffer = std::unique_ptr<char[], ResourceBufferFree>;

class Resource
{
public:
    Resource() = default;
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Logs what the resource holds; kinds that support it override.
    virtual void printInfo();
    // Kinds that share an extension tell themselves apart by this number; -1 for the rest.
    virtual int getKind() const { return -1; }

    // The file name the resource was requested by, "" before the manager stored it.
    std::string getName() const;

    ResourceBuffer data;     // the bytes the object keeps, or null
    int32_t size = 0;        // bytes in data
    bool keepsBuffer = true; // the manager hands the read buffer over as data after loading
    int32_t index = -1;      // the manager's entry, -1 until stored
};
