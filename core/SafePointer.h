// A SafePointer is a weak reference to a SafeClass object: while it points at an object its
// address sits in that object's list of references, and the object's destructor sets it to null.
// Cells live wherever their holder keeps them (members, vectors); copies register themselves.
// Main thread only.
#pragma once

class SafeClass;

class SafePointer
{
public:
    SafePointer() = default;
    explicit SafePointer(SafeClass* object) { assign(object); }
    ~SafePointer() { assign(nullptr); }
    // A copy is one more registered cell on the same object. A move leaves the source cell null.
    SafePointer(const SafePointer& other) { assign(other.target); }
    SafePointer(SafePointer&& other) noexcept;
    SafePointer& operator=(const SafePointer& other);
    SafePointer& operator=(SafePointer&& other) noexcept;
    SafePointer& operator=(SafeClass* object)
    {
        assign(object);
        return *this;
    }

    // Leaves the old target's list, points at the object and joins its list; null clears the cell.
    void assign(SafeClass* object);
    // The cell pointed at the target (appended to the end of its list; nothing for null); the
    // cell is returned.
    static SafePointer& construct(SafePointer& cell, SafeClass* target)
    {
        cell.assign(target);
        return cell;
    }

    // The object, or null once it died.
    SafeClass* get() const { return target; }
    // The object as one of its classes; null when it died or is not of that class.
    template <class T>
    T* getAs() const
    {
        return dynamic_cast<T*>(target);
    }
    explicit operator bool() const { return target != nullptr; }

private:
    friend class SafeClass;

    SafeClass* target = nullptr; // the object pointed at; set to null by its destructor
};
