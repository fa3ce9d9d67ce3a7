// Runs every fuzz target's entry point once over its seed inputs, without libFuzzer, so that the
// test build keeps each target compiling, linking and passing: an empty input and a fixed run of
// bytes, the bundled files the target reads (Assets/, User/), and every file under
// fuzz/seeds/<target>/ (the crashes found so far, each kept as the input that showed it). Each
// target runs in a process of its own, as under libFuzzer, so that the globals one target sets
// never reach the next. With names as arguments only those targets run.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace std::string_view_literals;

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

#define FUZZ_TARGET(name) extern "C" int fuzzEntry_##name(const uint8_t* data, size_t size);
#include "FuzzTargets.inc"
#undef FUZZ_TARGET

namespace
{
struct Target
{
    const char* name;
    FuzzEntry entry;
};

const Target targets[] = {
#define FUZZ_TARGET(name) {#name, &fuzzEntry_##name},
#include "FuzzTargets.inc"
#undef FUZZ_TARGET
};

// The bundled files of a target: every file with the extension below the folder (relative to the
// source tree), each given after the bytes a target takes its choices from.
struct BundledFiles
{
    std::string_view target;
    const char* folder;
    const char* extension;
    std::string_view prefix;
};

const BundledFiles bundledFiles[] = {
    {"areaFile", "Assets/Levels", ".ara", "\x55\x00"sv}, // blocks of 2 x 2 tiles, 2 x 2 blocks
    {"beamFile", "Assets/Effects", ".bem", ""sv},
    {"configFile", "User", ".cfg", ""sv},
    {"covenantDefinitions", "Assets/Database", ".gdb", ""sv},
    {"database", "Assets/Database", ".gdb", ""sv},
    {"effectFile", "Assets/Effects", ".eff", ""sv},
    {"flareFile", "Assets/Effects", ".flr", ""sv},
    {"fontFile", "Assets/Fonts", ".fnt", ""sv},
    {"gameSettings", "Assets/Database", ".gdb", ""sv},
    {"itemDefinitions", "Assets/Database", ".gdb", ""sv},
    {"jpegFile", "branding", ".jpg", ""sv},
    {"levelBackgrounds", "Assets/Database", ".gdb", ""sv},
    {"menuFile", "Assets/UI", ".mnu", ""sv},
    {"monsterDefinitions", "Assets/Database", ".gdb", ""sv},
    {"movieFile", "Assets/Movies", ".ogv", ""sv},
    {"questDefinitions", "Assets/Database", ".gdb", ""sv},
    {"shaderFile", "Assets/Shaders", ".sdr", ""sv},
    {"skillRules", "Assets/Database", ".gdb", ""sv},
    {"swipeFile", "Assets/Effects", ".swp", ""sv},
    {"textureFile", "Assets/Textures", ".tga", "\x00"sv}, // the tga loader
    {"tokenizer", "Assets/Database", ".gdb", "\x00"sv},    // narrow text, every kind of read
};

struct Input
{
    std::string label;
    std::string bytes;
};

bool readFile(const std::filesystem::path& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Regular files below folder, in name order (optionally only those with the extension).
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder, const std::string& extension)
{
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file() && (extension.empty() || it->path().extension() == extension))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<Input> seedsOf(std::string_view target)
{
    std::vector<Input> inputs;
    inputs.push_back({"the empty input", ""});
    std::string run;
    for (int i = 0; i < 256; ++i)
        run += static_cast<char>(i);
    inputs.push_back({"the bytes 0 to 255", run});

    const std::filesystem::path source = TE_SOURCE_DIR;
    for (const BundledFiles& bundled : bundledFiles)
        if (bundled.target == target)
            for (const std::filesystem::path& path : filesBelow(source / bundled.folder, bundled.extension))
            {
                std::string file;
                if (readFile(path, file))
                    inputs.push_back({path.string(), std::string(bundled.prefix) + file});
            }
    for (const std::filesystem::path& path : filesBelow(source / "fuzz" / "seeds" / std::string(target), ""))
    {
        Input input{path.string(), ""};
        if (readFile(path, input.bytes))
            inputs.push_back(input);
    }
    return inputs;
}

// The label of the input a target's process is running, shared with the parent so that a crash
// can be reported with the input that caused it.
constexpr size_t labelSize = 4096;
char* currentLabel = nullptr;

// Runs the target over its inputs in a child process; true when it ran them all and ended well.
bool runTarget(const Target& target)
{
    const std::vector<Input> inputs = seedsOf(target.name);
    std::snprintf(currentLabel, labelSize, "%s", "(start)");
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
    {
        std::perror("fork");
        return false;
    }
    if (child == 0)
    {
        for (const Input& input : inputs)
        {
            std::snprintf(currentLabel, labelSize, "%s", input.label.c_str());
            // A buffer of exactly the input's size, as libFuzzer gives (an empty input too), so
            // that a read past it shows.
            const std::unique_ptr<uint8_t[]> bytes(new uint8_t[input.bytes.size()]);
            std::copy(input.bytes.begin(), input.bytes.end(), bytes.get());
            target.entry(bytes.get(), input.bytes.size());
        }
        std::exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
    {
        std::printf("%s: %zu inputs\n", target.name, inputs.size());
        return true;
    }
    if (WIFSIGNALED(status))
        std::printf("%s: signal %d on %s\n", target.name, WTERMSIG(status), currentLabel);
    else
        std::printf("%s: exit status %d on %s\n", target.name, WEXITSTATUS(status), currentLabel);
    return false;
}
}

int main(int argc, char** argv)
{
    void* shared = mmap(nullptr, labelSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        return 1;
    currentLabel = static_cast<char*>(shared);
    int failures = 0;
    int ran = 0;
    for (const Target& target : targets)
    {
        const bool chosen = argc < 2 || std::any_of(argv + 1, argv + argc, [&](const char* name) {
                                return std::strcmp(name, target.name) == 0;
                            });
        if (!chosen)
            continue;
        ++ran;
        failures += runTarget(target) ? 0 : 1;
    }
    std::printf("%d of %d targets passed their seeds\n", ran - failures, ran);
    return failures == 0 && ran > 0 ? 0 : 1;
}
