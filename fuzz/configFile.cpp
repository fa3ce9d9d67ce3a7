// A configuration file's text read into a user-variable registry, then user.cfg's text built
// from it and read back, as the game does at every start.
#include "core/UserVarSystem.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    UserVarSystem registry;
    registry.parseConfigText(text, true);
    registry.setSetUp(true);
    registry.forEach([](const UserVar& variable) {
        (void)variable.getInt();
        (void)variable.getFloat();
        (void)variable.displayValue();
    });
    std::string previous;
    for (int i = 0; i < 3; ++i)
        previous = registry.completeName("", previous);

    UserVarSystem again;
    again.parseConfigText(registry.buildUserConfig(), false);
    return 0;
}
