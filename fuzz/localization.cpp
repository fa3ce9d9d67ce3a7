// Translation tokens come from the data's texts and from the translation files: expands arbitrary
// bytes (as UTF-16 units) in text and path mode, with nested parameter blocks and placeholders,
// checking that a text without any "$$" comes back unchanged.
#include "core/LocalizationSystem.h"
#include "core/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void quiet(int, const char*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LocalizationSystem* localization = [] {
        setLogSink(quiet);
        auto* made = new LocalizationSystem();
        g_localizationSystem = made;
        return made;
    }();

    WideString wide;
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const bool hasToken = wide.find(u"$$") != WideString::npos;
    WideString text = wide;
    localization->translate(text, false);
    if (!hasToken && text != wide)
        std::abort();
    WideString path = wide;
    localization->translate(path, true);

    const std::string narrow(reinterpret_cast<const char*>(data), size);
    localization->translateLine(narrow);
    localization->translatePath(narrow);
    return 0;
}
