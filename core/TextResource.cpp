/*
 * Creates text resources, either filled by copying a string or empty, and exposes their bytes as a
 * view.
 */
#include "core/TextResource.h"

#include <cstring>

std::unique_ptr<TextResource> TextResource::fromString(const std::string& text)
{
    auto resource = std::make_unique<TextResource>();
    if (text.empty())
        return resource;
    // The terminating 0 counts towards size, so "abc" stores 4 and text() includes the 0 in its
    // view.
    const size_t count = text.size() + 1;
    resource->data.reset(static_cast<char*>(MemorySystem::allocate(count, MemoryGeneral)));
    if (!resource->data)
        return resource;
    std::memcpy(resource->data.get(), text.c_str(), count);
    resource->size = static_cast<int32_t>(count);
    return resource;
}

std::unique_ptr<Resource> TextResource::load(const std::string&, const char*, int32_t, int32_t)
{
    // The manager hands the read buffer over as the text (keepsBuffer).
    return std::make_unique<TextResource>();
}

std::unique_ptr<Resource> TextResource::onMissing(const std::string&)
{
    return std::make_unique<TextResource>();
}

std::string_view TextResource::text() const
{
    // A negative size must stop here, as the cast to size_t would make it huge.
    if (!data || size <= 0)
        return {};
    return std::string_view(data.get(), static_cast<size_t>(size));
}
