// Scratch lists for queries that may run inside one another: a query leases the list of its
// nesting depth for as long as it walks it, so a query started by a callback of an outer one
// never overwrites the list the outer one is walking, and lists keep their capacity between
// leases, so a warm query allocates nothing. Owned by the object that runs the queries; main
// thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

template <class T>
class ScratchLists
{
public:
    // An emptied list, held until the lease ends. Leases end in the reverse order of their start.
    class Lease
    {
    public:
        explicit Lease(ScratchLists& owner) : owner(owner), held(owner.take()) {}
        ~Lease() { --owner.depth; }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& list() { return held; }

    private:
        ScratchLists& owner;
        std::vector<T>& held;
    };

    Lease lease() { return Lease(*this); }
    // Lists made so far (the deepest nesting seen).
    std::size_t listCount() const { return lists.size(); }

private:
    std::vector<T>& take()
    {
        if (depth == lists.size())
            lists.push_back(std::make_unique<std::vector<T>>());
        std::vector<T>& list = *lists[depth++];
        list.clear();
        return list;
    }

    std::vector<std::unique_ptr<std::vector<T>>> lists; // one per nesting depth; stable addresses
    std::size_t depth = 0;                              // leases running now
};
