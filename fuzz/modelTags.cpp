// Reads arbitrary bytes as a tag file: every tag reads, is written back and read again.
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "graphics/model/TagsResource.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        setLogSink(quietLogSink);
        return true;
    }();
    (void)ready;
    const auto tags = TagsResource::load("fuzz.tag", reinterpret_cast<const char*>(data), static_cast<int32_t>(size));
    int32_t bone = 0;
    Vector3 offset;
    Quaternion rotation;
    for (int32_t i = 0; i < tags->count(); ++i)
        tags->getTag(nullptr, i, 1.0f, bone, offset, rotation);
    tags->findTag(nullptr, "origin");
    const std::string text = tags->toText(nullptr);
    TagsResource::load("fuzz.tag", text.data(), static_cast<int32_t>(text.size()));
    return 0;
}
