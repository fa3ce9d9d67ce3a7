// user.cfg written with fuzzed values in the variables the shipped default.cfg flags for saving,
// and fuzzed key-binding lines, then read back: every value must come back byte for byte and
// writing what was read must give the same file again. A difference ends the run.
#include "core/ConfigValue.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The shipped default.cfg, or a few flagged lines of its kind when the source folder is gone.
const std::string& defaults()
{
    static const std::string text = [] {
        std::string bytes;
        if (readDiskFile(std::string(TE_SOURCE_DIR) + "/User/default.cfg", bytes))
            return bytes;
        return std::string("PlayerName \"\" Save\nServerPassword \"\" Save Secret\nr_gamma 1.0 Save\n");
    }();
    return text;
}

std::vector<std::string> savedNames()
{
    UserVarSystem registry;
    registry.parseConfigText(defaults(), true);
    std::vector<std::string> names;
    registry.forEach([&names](const UserVar& variable) {
        if (variable.isSaved())
            names.push_back(variable.getName());
    });
    return names;
}

void require(bool holds)
{
    if (!holds)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<std::string> names = savedNames();
    FuzzedDataProvider input(data, size);

    UserVarSystem written;
    written.parseConfigText(defaults(), true);
    for (const std::string& name : names)
    {
        if (input.remaining_bytes() == 0)
            break;
        written.findOrCreate(name, "", true)->setString(input.ConsumeRandomLengthString(256), true);
    }
    std::vector<std::string> bindings;
    while (input.remaining_bytes() > 0 && bindings.size() < 4)
    {
        const std::string action = input.ConsumeRandomLengthString(32);
        const std::string keyText = input.ConsumeRandomLengthString(32);
        const int padButton = input.ConsumeIntegral<int>();
        const std::string line = configBindingLine(action, keyText, padButton);
        // One binding alone reads back as its own line (an action without a name is no binding).
        UserVarSystem single;
        single.parseConfigText(line, false);
        std::string again;
        single.writeKeyBindings(again);
        require(action.empty() ? again.empty() : again == line);
        bindings.push_back(line);
    }
    for (const std::string& line : bindings)
        written.parseConfigText(line, false);

    const std::string text = written.buildUserConfig();
    UserVarSystem read;
    read.parseConfigText(defaults(), true);
    read.parseConfigText(text, false);
    for (const std::string& name : names)
        require(read.getString(name) == written.getString(name));
    require(read.buildUserConfig() == text);
    return 0;
}
