#include "core/NameGenerator.h"

#include "core/CommandSystem.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/FileSystem.h"
#include "core/RandomSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/support/AppHarness.h"
#include "tests/support/FileSystemFixture.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
class NameGeneratorTest : public ::testing::Test
{
protected:
    NameGeneratorTest() : root("names"), random(12345u)
    {
        testing_support::installTestFileSystem(root);
        g_randomSystem = &random;
        g_commandSystem = &commands;
        names.registerCommands();
        writeAsset("Names/Folk.txt", "// sample\nparms 2 3 6 0.5\nAlda Borin Cael Dorn Elsa Fenn Garr \"Ma Ren\"\n");
        writeAsset("Names/Pairs0.txt", "parms 0 2 2 0.5\nab ab ab\n");
        writeAsset("Names/Pairs1.txt", "parms 1 2 2 0.5\nab ab ab\n");
        writeAsset("Names/Short.txt", "parms 1 3 8 0.5\nx y z\n");
        writeAsset("Names/Bad.txt", "Alda Borin\n");
        writeAsset("Names/pre.txt", "Grim Bone\n");
        writeAsset("Names/suf.txt", "MAW fang\n");
        writeAsset("Names/none.txt", "// nothing\n");
    }
    ~NameGeneratorTest() override
    {
        g_randomSystem = nullptr;
        g_commandSystem = nullptr;
        FileSystem::uninstall();
    }

    void writeAsset(const std::string& name, const std::string& bytes) { root.write("Game/Assets/" + name, bytes); }
    std::vector<std::string> printed() const
    {
        std::vector<std::string> lines;
        for (const CapturedLog::Line& line : log.lines())
            lines.push_back(line.text);
        return lines;
    }

    testing_support::TempFolder root;
    RandomSystem random;
    CommandSystem commands;
    NameGenerator names;
    CapturedLog log;
};
}

// The same seed gives the same name, whatever else drew from the other streams in between.
TEST_F(NameGeneratorTest, SameSeedSameName)
{
    const std::string first = names.generateName("Folk", 77);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first[0] >= 'A' && first[0] <= 'Z') << first;
    for (int stream = 0; stream < RandomSystem::streamCount; ++stream)
        random.nextFloat(stream);
    EXPECT_EQ(names.generateName("Names/FOLK.txt", 77), first) << "one model for every spelling";
    // Seeds as a world stores them lie far apart (neighbouring seeds start with nearly equal draws).
    std::set<std::string> distinct;
    for (uint32_t i = 0; i < 50; ++i)
        distinct.insert(names.generateName("Folk", i * 0x9E3779B9u));
    EXPECT_GT(distinct.size(), 5u);
    EXPECT_TRUE(log.text().empty()) << log.text();
}

// Order 0 draws every character from the overall counts, so a name may start with any letter;
// order 1 starts names as the samples start.
TEST_F(NameGeneratorTest, OrderOfTheContext)
{
    std::set<char> firstLetters0;
    std::set<char> firstLetters1;
    for (uint32_t seed = 1; seed <= 60; ++seed)
    {
        const std::string zero = names.generateName("Pairs0", seed);
        ASSERT_FALSE(zero.empty());
        EXPECT_EQ(zero.find_first_not_of("ABab"), std::string::npos) << zero;
        firstLetters0.insert(zero[0]);
        firstLetters1.insert(names.generateName("Pairs1", seed)[0]);
    }
    EXPECT_EQ(firstLetters0, (std::set<char>{'A', 'B'}));
    EXPECT_EQ(firstLetters1, (std::set<char>{'A'}));
}

// Samples of one letter end at once every time: after ten early ends the short name stands.
TEST_F(NameGeneratorTest, EarlyEndsAreBounded)
{
    for (uint32_t seed = 0; seed < 10; ++seed)
    {
        const std::string name = names.generateName("Short", seed);
        EXPECT_EQ(name.size(), 1u) << name;
        EXPECT_NE(std::string("XYZ").find(name), std::string::npos) << name;
    }
}

// A missing seed file or one without "parms" is reported once; its names are empty.
TEST_F(NameGeneratorTest, MissingAndBadSeedFiles)
{
    EXPECT_EQ(names.generateName("Nobody", 1), "");
    EXPECT_EQ(names.generateName("nobody", 2), "");
    EXPECT_EQ(names.generateName("Bad", 3), "");
    EXPECT_EQ(printed(), (std::vector<std::string>{"Couldn't find name seed file Names/Nobody.txt!\n",
                                                   "Name seed file Names/Bad.txt doesn't specify parms!\n"}));
}

// Compound names join a prefix and a suffix and capitalise; the monster names of the console
// print them as the lists hold them.
TEST_F(NameGeneratorTest, CompoundAndMonsterNames)
{
    const std::set<std::string> joined = {"Grimmaw", "Grimfang", "Bonemaw", "Bonefang"};
    for (uint32_t seed = 0; seed < 20; ++seed)
        EXPECT_EQ(joined.count(names.generateCompoundName("pre", "suf", seed, false)), 1u);
    EXPECT_EQ(names.generateCompoundName("pre", "suf", 9, false), names.generateCompoundName("pre", "suf", 9, false));
    const std::string alone = names.generateCompoundName("pre", "none", 4, false);
    EXPECT_TRUE(alone == "Grim" || alone == "Bone") << alone;
    EXPECT_EQ(names.generateCompoundName("none", "none", 4, false), "");
    EXPECT_EQ(names.generateCompoundName("", "", 4, false), "");

    log.clear();
    commands.executeLocal("monsterNames pre suf 12", false);
    const std::set<std::string> asWritten = {"GrimMAW\n", "Grimfang\n", "BoneMAW\n", "Bonefang\n"};
    ASSERT_EQ(log.lines().size(), 12u);
    for (const std::string& line : printed())
        EXPECT_EQ(asWritten.count(line), 1u) << line;

    log.clear();
    commands.executeLocal("monsterNames", false);
    EXPECT_EQ(printed(), (std::vector<std::string>{"Couldn't find seed file prefix!\n",
                                                   "Couldn't find seed file suffix!\n"}));
}

// "generateNames" seeds each name from stream 0, so the same state prints the same names.
TEST_F(NameGeneratorTest, GenerateNamesCommandRepeatsForTheSameState)
{
    random.setState(0, 4242);
    commands.executeLocal("generateNames Folk 4", false);
    const std::vector<std::string> first = printed();
    ASSERT_EQ(first.size(), 4u);
    log.clear();
    random.setState(0, 4242);
    commands.executeLocal("generateNames Folk 4", false);
    EXPECT_EQ(printed(), first);
}

// Every seed file that the bundled data names is shipped and makes a few hundred different names;
// every other seed file and the word lists of the folder make names too.
TEST(NameGeneratorAppTest, ShippedNameFiles)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    std::set<std::string> named;
    for (int i = 0; i < g_database->entryCount(); ++i)
    {
        std::vector<std::string> files;
        g_database->entryAt(i)->getStringList("RandomNameFile", files, true, true);
        named.insert(files.begin(), files.end());
    }
    named.erase("");
    EXPECT_EQ(named, (std::set<std::string>{"Names/tolvFemale", "Names/tolvMale", "Systems", "npcsFemale", "npcsMale",
                                            "pirateNames", "planets"}));
    for (const std::string& seedFile : named)
    {
        std::set<std::string> made;
        for (uint32_t seed = 1; seed <= 1000; ++seed)
            made.insert(g_nameGenerator->generateName(seedFile, seed * 2654435761u));
        EXPECT_EQ(made.count(""), 0u) << seedFile;
        EXPECT_GE(made.size(), 300u) << seedFile;
    }
    const std::filesystem::path folder = std::filesystem::path(testing_support::sourceDir()) / "Assets" / "Names";
    for (const auto& file : std::filesystem::directory_iterator(folder))
    {
        const std::string stem = file.path().stem().string();
        if (stem == "prefix" || stem == "suffix" || stem == "regionPrefix" || stem == "regionSuffix")
            continue;
        EXPECT_FALSE(g_nameGenerator->generateName(stem, 99).empty()) << stem;
    }
    EXPECT_FALSE(g_nameGenerator->generateCompoundName("prefix", "suffix", 99, false).empty());
    EXPECT_FALSE(g_nameGenerator->generateCompoundName("regionPrefix", "regionSuffix", 99, false).empty());
    app.quit();
    for (const std::string& line : app.problemLines())
        ADD_FAILURE() << line;
}
