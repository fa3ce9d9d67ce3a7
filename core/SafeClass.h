// SafeClass is a SimpleData that others may refer to weakly: every SafePointer cell pointing at it
// is recorded here and set to null when the object is destroyed, so holders see null instead of a
// dangling pointer. Objects are owned by their systems; cells by whoever holds them. Main thread
// only.
#pragma once

#include "core/SimpleData.h"

#include <cstddef>
#include <vector>

class SafePointer;

class SafeClass : public SimpleData
{
public:
    SafeClass() = default;
    ~SafeClass() override;
    // A copy is a new object: the cells keep pointing at the original.
    SafeClass(const SafeClass& other) : SimpleData(other) {}
    SafeClass& operator=(const SafeClass& other)
    {
        SimpleData::operator=(other);
        return *this;
    }

    // The number of cells that point at this object.
    std::size_t safeReferenceCount() const { return safeReferences.size(); }

private:
    friend class SafePointer;

    void addSafeReference(SafePointer* cell);
    void removeSafeReference(SafePointer* cell);

    std::vector<SafePointer*> safeReferences; // every cell that points here; nulled on destruction
};
