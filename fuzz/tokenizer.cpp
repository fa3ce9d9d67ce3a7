// Scans arbitrary bytes as 8-bit or UTF-16 text with every kind of read, mixing line switches.
#include "core/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the read pattern; the rest is the file.
    const uint8_t pattern = data[0];
    const char* text = reinterpret_cast<const char*>(data + 1);
    Tokenizer tokenizer = Tokenizer::overFile(text, size - 1);
    tokenizer.setBigEndian((pattern & 0x80) != 0);

    std::string narrow;
    WideString wide;
    float f = 0.0f;
    int i = 0;
    bool b = false;
    // Every successful read consumes at least one unit or a quote, so this ends; the cap is a guard.
    for (size_t step = 0; step < 4 * size + 16; ++step)
    {
        const bool crossLines = ((pattern >> (step % 7)) & 1) != 0;
        bool found = false;
        switch ((pattern + step) % 6)
        {
        case 0: found = tokenizer.nextToken(narrow, crossLines); break;
        case 1: found = tokenizer.scanToken(wide, crossLines); break;
        case 2: found = tokenizer.readFloat(crossLines, f); break;
        case 3: found = tokenizer.readInt(crossLines, i); break;
        case 4: found = tokenizer.readBool(b); break;
        default: found = tokenizer.expectToken("Name"); break;
        }
        if (!found && tokenizer.atEnd())
            break;
    }
    return 0;
}
