// A plain text file held as a resource: the file's bytes as read, without a terminating 0. The
// loader of the extension "txt" makes it, and an empty one stands in for a missing file. Built on
// the loader thread, read on the main thread once loaded.
#pragma once

#include "core/Resource.h"

#include <memory>
#include <string>
#include <string_view>

class TextResource : public Resource
{
public:
    // A copy of the text with a terminating 0 (size = length + 1); empty text gives no data.
    static std::unique_ptr<TextResource> fromString(const std::string& text);

    // The loader functions registered for "txt".
    static std::unique_ptr<Resource> load(const std::string& name, const char* bytes, int32_t size,
                                          int32_t parameter);
    static std::unique_ptr<Resource> onMissing(const std::string& name);

    // The bytes as a text view (empty without data).
    std::string_view text() const;
};
