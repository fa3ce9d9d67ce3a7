#include "core/SafeClass.h"

#include "core/SafePointer.h"

#include <algorithm>

SafeClass::~SafeClass()
{
    for (SafePointer* cell : safeReferences)
        cell->target = nullptr;
    safeReferences.clear();
}

void SafeClass::addSafeReference(SafePointer* cell)
{
    safeReferences.push_back(cell);
}

void SafeClass::removeSafeReference(SafePointer* cell)
{
    // The newest cells are the likeliest to go first (temporaries, event payloads).
    const auto found = std::find(safeReferences.rbegin(), safeReferences.rend(), cell);
    if (found != safeReferences.rend())
        safeReferences.erase(std::next(found).base());
}
