// The in-process harness builds the bundled textures' compressed caches once per test process:
// a later run writes the caches the first built wherever its own start-up would build them. A run
// still finds every cache a build makes, byte for byte a build's, with a build's log lines.
#include "core/FileSystem.h"
#include "graphics/render/TextureCtx.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Every .ctx file of the run's asset folder by its path inside the folder, with its bytes.
std::map<std::string, std::string> cachesOf(const testing_support::AppHarness& app)
{
    const fs::path assets = fs::path(app.baseDir()) / "Assets";
    std::map<std::string, std::string> caches;
    for (const auto& entry : fs::recursive_directory_iterator(assets))
        if (entry.is_regular_file() && entry.path().extension() == ".ctx")
            caches[entry.path().lexically_relative(assets).string()] = readBytes(entry.path());
    return caches;
}

// The log's "Created compressed texture" lines, each with the run's own folder taken out.
std::vector<std::string> createdLines(const testing_support::AppHarness& app)
{
    std::vector<std::string> lines;
    std::istringstream log(app.logText());
    for (std::string line; std::getline(log, line);)
        if (const size_t at = line.find("Created compressed texture "); at != std::string::npos)
        {
            std::string text = line.substr(at);
            if (const size_t base = text.find(app.baseDir()); base != std::string::npos)
                text.erase(base, app.baseDir().size());
            lines.push_back(text);
        }
    return lines;
}
}

TEST(HarnessTextureCachesTest, ALaterRunHasTheCachesAndLinesOfABuild)
{
    std::map<std::string, std::string> first;
    std::vector<std::string> firstLines;
    {
        testing_support::AppHarness app;
        ASSERT_TRUE(app.start());
        first = cachesOf(app);
        firstLines = createdLines(app);
        app.quit();
        EXPECT_TRUE(app.problemLines().empty());
    }
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(firstLines.size(), first.size()) << "a line for every cache";

    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    const std::map<std::string, std::string> second = cachesOf(app);
    ASSERT_EQ(second.size(), first.size());
    int differing = 0;
    for (const auto& [path, bytes] : first)
    {
        const auto found = second.find(path);
        if (found == second.end() || found->second != bytes)
        {
            ADD_FAILURE() << path << " missing or not the first run's";
            if (++differing == 5)
                break;
        }
    }
    EXPECT_EQ(createdLines(app), firstLines);

    // A texture built anew from its source (every hundredth) gives the bytes the run found: a
    // cache of the process's first run, or one this run built when none was kept.
    int rebuilt = 0;
    int index = 0;
    for (const auto& [path, bytes] : second)
    {
        if (index++ % 100 != 0)
            continue;
        const std::string source = replaceExtension(path, "tga");
        ASSERT_TRUE(fs::remove(fs::path(app.baseDir()) / "Assets" / path));
        buildCtxFiles(DirAssets, {source});
        EXPECT_EQ(readBytes(fs::path(app.baseDir()) / "Assets" / path), bytes) << path;
        ++rebuilt;
    }
    EXPECT_GE(rebuilt, 3);
    app.quit();
    EXPECT_TRUE(app.problemLines().empty());
}
