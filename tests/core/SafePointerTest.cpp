/*
 * Checks that SafePointer cells and the SafeClass object they point at stay in step. A cell
 * registers with its target, safeReferenceCount() tells how many cells are registered at the
 * moment, and destroying the object sets those cells to null. The tests attach cells by
 * constructor, assignment, copy, move, assign() and construct(), then compare the count and get()
 * after each change.
 */
#include "core/SafeClass.h"
#include "core/SafePointer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(SafePointerTest, DestroyingTheObjectNullsEveryCell)
{
    auto object = std::make_unique<SafeClass>();
    SafePointer first(object.get());
    SafePointer second;
    // Assigning a raw pointer must register the cell just as the constructor does, or the count
    // below would be 2.
    second = object.get();
    SafePointer copy(first);
    EXPECT_EQ(object->safeReferenceCount(), 3u);
    object.reset();
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(second.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST(SafePointerTest, CellsLeaveTheListWhenTheyMoveOnOrDie)
{
    SafeClass a;
    SafeClass b;
    {
        SafePointer cell(&a);
        SafePointer other(&a);
        // Re-pointing takes the cell off a's list and puts it on b's, so a drops from 2 to 1 and b
        // rises from 0 to 1.
        cell.assign(&b);
        EXPECT_EQ(a.safeReferenceCount(), 1u);
        EXPECT_EQ(b.safeReferenceCount(), 1u);
        other = cell; // copy assignment re-points and registers
        EXPECT_EQ(a.safeReferenceCount(), 0u);
        EXPECT_EQ(b.safeReferenceCount(), 2u);
        // A move hands the registration on: moved takes the place of other, so b still counts 2.
        SafePointer moved(std::move(other));
        EXPECT_EQ(other.get(), nullptr);
        EXPECT_EQ(moved.get(), &b);
        EXPECT_EQ(b.safeReferenceCount(), 2u);
        cell.assign(nullptr);
        EXPECT_EQ(b.safeReferenceCount(), 1u);
    }
    // moved was the last cell on b; its destructor at the end of the block took the count from 1
    // to 0.
    EXPECT_EQ(b.safeReferenceCount(), 0u);
}

// Cells in a growing vector move to new addresses; the object must null the new ones.
TEST(SafePointerTest, CellsInAGrowingVectorStayRegistered)
{
    auto object = std::make_unique<SafeClass>();
    std::vector<SafePointer> cells;
    for (int i = 0; i < 50; ++i)
        cells.emplace_back(object.get());
    EXPECT_EQ(object->safeReferenceCount(), 50u);
    // Erasing shifts the 40 later cells down by assignment and destroys the ten left at the tail,
    // so both paths must keep the list right.
    cells.erase(cells.begin(), cells.begin() + 10);
    EXPECT_EQ(object->safeReferenceCount(), 40u);
    object.reset();
    for (const SafePointer& cell : cells)
        EXPECT_FALSE(cell);
}

TEST(SafePointerTest, ACopiedObjectStartsWithoutReferences)
{
    SafeClass original;
    SafePointer cell(&original);
    {
        // If the copy took over the original's list, its destructor at the end of this block would
        // null cell, which is checked afterwards.
        SafeClass copy(original);
        EXPECT_EQ(copy.safeReferenceCount(), 0u);
    }
    EXPECT_EQ(cell.get(), &original);
}

struct Derived : SafeClass
{
};

TEST(SafePointerTest, GetAsChecksTheClass)
{
    Derived derived;
    SafeClass plain;
    EXPECT_EQ(SafePointer(&derived).getAs<Derived>(), &derived);
    // A target of another class gives null here instead of a wrongly cast pointer.
    EXPECT_EQ(SafePointer(&plain).getAs<Derived>(), nullptr);
}

TEST(SafePointerTest, ConstructRegistersTheCellUnlessTheTargetIsNull)
{
    SafePointer empty;
    EXPECT_EQ(&SafePointer::construct(empty, nullptr), &empty);
    EXPECT_EQ(empty.get(), nullptr);

    auto object = std::make_unique<SafeClass>();
    SafePointer first(object.get());
    SafePointer cell;
    EXPECT_EQ(&SafePointer::construct(cell, object.get()), &cell);
    EXPECT_EQ(cell.get(), object.get());
    EXPECT_EQ(object->safeReferenceCount(), 2u);
    object.reset();
    EXPECT_EQ(cell.get(), nullptr);
    EXPECT_EQ(first.get(), nullptr);
}
} // namespace
