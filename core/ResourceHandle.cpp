#include "core/ResourceHandle.h"

#include "core/ResourceSystem.h"

#include <utility>

ResourceHandle::ResourceHandle(const ResourceHandle& other)
{
    assign(other);
}

ResourceHandle::ResourceHandle(ResourceHandle&& other) noexcept : index_(std::exchange(other.index_, -1))
{
}

ResourceHandle& ResourceHandle::operator=(const ResourceHandle& other)
{
    assign(other);
    return *this;
}

ResourceHandle& ResourceHandle::operator=(ResourceHandle&& other) noexcept
{
    if (this != &other)
    {
        release();
        index_ = std::exchange(other.index_, -1);
    }
    return *this;
}

ResourceHandle::~ResourceHandle()
{
    release();
}

void ResourceHandle::assign(const ResourceHandle& other)
{
    if (this == &other)
        return;
    // The new reference is taken first, so assigning a handle to one of the same entry never lets
    // the count touch 0 in between.
    if (g_resourceSystem)
        g_resourceSystem->addReference(other.index_);
    const int32_t previous = index_;
    index_ = other.index_;
    if (g_resourceSystem)
        g_resourceSystem->release(previous);
}

void ResourceHandle::release()
{
    // Handles that outlive the manager (statics at exit) just forget their entry.
    if (g_resourceSystem)
        g_resourceSystem->release(index_);
    index_ = -1;
}

int32_t ResourceHandle::detach()
{
    return std::exchange(index_, -1);
}

void ResourceHandle::adopt(int32_t index)
{
    if (index == index_)
    {
        // The same entry counted twice: keep one reference.
        if (g_resourceSystem)
            g_resourceSystem->release(index);
        return;
    }
    release();
    index_ = index;
}

std::string ResourceHandle::getName() const
{
    return g_resourceSystem ? g_resourceSystem->getName(index_) : std::string();
}

ResourceHandle ResourceHandle::ofEntry(int32_t index)
{
    ResourceHandle handle;
    if (index >= 0 && g_resourceSystem)
    {
        g_resourceSystem->addReference(index);
        handle.index_ = index;
    }
    return handle;
}
