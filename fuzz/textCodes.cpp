// In-text codes arrive inside chat, names and offers from other peers: strips and reads codes of
// arbitrary bytes (narrow and as UTF-16) and reads them as a colour value, checking that
// stripping leaves no caret behind.
#include "core/ColorSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ColorSystem colours;
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::string stripped = text;
    stripTextCodes(stripped);
    if (stripped.find('^') != std::string::npos || stripped.size() > text.size())
        std::abort();

    char letter = 0;
    int32_t number = 0;
    std::u16string wide;
    for (size_t i = 0; i + 1 < size; i += 2)
        wide.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    for (size_t position = 0; position <= size + 1; ++position)
    {
        parseTextCode(text, position, letter, number);
        char16_t wideLetter = 0;
        parseTextCodeWide(wide, position, wideLetter, number);
    }
    countTextCodes(wide);
    colours.parseColor(text);
    return 0;
}
