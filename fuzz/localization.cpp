// Translation tokens come from the data's texts and from the translation files: expands arbitrary
// bytes (as UTF-16 units) in text and path mode, with nested parameter blocks and placeholders,
// against a small table whose short keys the fuzzer finds quickly: plain texts, parameters, a
// token that names itself (the pass limit), tokens inside parameters and a placeholder beyond the
// parameters given. A text without any "$$" must come back unchanged, and a known token alone
// must expand.
#include "core/FileSystem.h"
#include "core/LocalizationSystem.h"
#include "core/Log.h"
#include "fuzz/FuzzLog.h"
#include "platform/win/WinFileSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The language folder of a game folder of its own, with the table above.
LocalizationSystem* makeLocalization()
{
    setLogSink(quietLogSink);
    const std::string root =
        std::filesystem::temp_directory_path().string() + "/te_fuzz_loc_" + std::to_string(getpid());
    writeFile(root + "/Game/Assets/Loc/English/layout.loc", "TranslationFile fuzz.trn\nAddPluralEnding 1\n");
    writeFile(root + "/Game/Assets/Loc/English/fuzz.trn",
              "A Alpha\n"
              "B \"##1## and ##2##\"\n"
              "C \"$$C$$ again\"\n"
              "D \"$$B~<$$A$$@@x@@>~$$\"\n"
              "E \"##9##\"\n"
              "F \"Path/$$A$$\"\n"
              "G \"\"\n");
    WinFileSystem::Folders folders{root + "/Game", root + "/Local", root + "/Shared"};
    FileSystem::install(std::make_unique<WinFileSystem>(folders), "Assets");
    auto* made = new LocalizationSystem();
    g_localizationSystem = made;
    made->setUp();
    // The table must be in place, else no token of the run ever expands.
    if (made->translateLine("$$A$$") != "Alpha")
        std::abort();
    return made;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LocalizationSystem* localization = makeLocalization();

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
