/*
 * Keeps a cell's target and its place in that object's list in step by sending copies, moves and
 * retargeting through assign.
 */
#include "core/SafePointer.h"

#include "core/SafeClass.h"

SafePointer::SafePointer(SafePointer&& other) noexcept
{
    assign(other.target);
    other.assign(nullptr);
}

SafePointer& SafePointer::operator=(const SafePointer& other)
{
    if (this != &other)
        assign(other.target);
    return *this;
}

SafePointer& SafePointer::operator=(SafePointer&& other) noexcept
{
    if (this != &other)
    {
        assign(other.target);
        other.assign(nullptr);
    }
    return *this;
}

void SafePointer::assign(SafeClass* object)
{
    if (object == target)
        return;
    // Must run while target still names the old object, whose list would otherwise keep this
    // cell's address.
    if (target)
        target->removeSafeReference(this);
    target = object;
    if (target)
        target->addSafeReference(this);
}
