// Reads arbitrary bytes as the message log of a character file: the log is replaced by what the
// stream holds, never more entries than the log keeps, and the log's counts agree with its list.
#include "core/BitStream.h"
#include "core/UserVarSystem.h"
#include "fuzz/FuzzGraphics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WindowlessGraphics* const graphics = [] {
        WindowlessGraphics* made = &installFuzzGraphics();
        g_userVarSystem->setString("ui_maxTextEventsSaved", "20");
        return made;
    }();
    BitStream stream;
    stream.assignBytes(data, size);
    graphics->readTextEventLog(stream);
    const auto& events = graphics->getTextEvents();
    if (events.size() > 20u || static_cast<size_t>(graphics->getLogCount()) != events.size() ||
        graphics->getLogVisible() != graphics->getLogCount())
        __builtin_trap();
    graphics->updateTextEvents();
    return 0;
}
