#include "core/UserVarRef.h"
#include "tests/core/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using testing_support::ConsoleFixture;

namespace
{
class UserVarSystemTest : public ConsoleFixture
{
};
}

// Every file in its turn overrides the one before; only default.cfg's flag words count. The zone
// lists (zones.cfg) set only the zone variables: a line of another variable in them is dropped.
TEST_F(UserVarSystemTest, FilesAreReadInOrderAndOnlyDefaultFlags)
{
    writeReadOnly("default.cfg", "a 1 Save\nb 1\nc 1\nd 1\ne 1\nf 1\ng 1 vidRestart\n");
    writeReadOnly("defaultWin.cfg", "b 2\nc 2\nd 2\ne 2\nf 2\ng 2\n");
    writeReadOnly("buildAlt.cfg", "c 3\nd 3\ne 3\nf 3\ng 3 Save\n");
    writeReadOnly("build.cfg", "d 4\ne 4\nf 4\ng 4\nzonesNum 4\n");
    writeReadOnly("zones.cfg", "e 5\nf 5\ng 5\nzonesNum 5\nzone1Name \"Read\"\n");
    writeUser("zones.cfg", "f 6\ng 6\nzonesNum 6\n");
    writeUser("user.cfg", "g 7 Save Secret\n");
    startUp();

    const char* names[] = {"a", "b", "c", "d", "e", "f", "g"};
    const int expected[] = {1, 2, 3, 4, 4, 4, 7};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(userVars->getInt(names[i]), expected[i]) << names[i];
    EXPECT_EQ(userVars->getInt("zonesNum"), 6);
    EXPECT_EQ(userVars->getString("zone1Name"), "Read");
    EXPECT_TRUE(userVars->find("a")->isSaved());
    EXPECT_FALSE(userVars->find("g")->isSaved());
    EXPECT_FALSE(userVars->find("g")->isSecret());
    EXPECT_TRUE(userVars->find("g")->needsVidRestart());
    EXPECT_EQ(userVars->find("g")->getDefault(), "1");
}

TEST_F(UserVarSystemTest, UserConfigHoldsSavedVariablesReadablyQuoted)
{
    writeReadOnly("default.cfg", "zeta 1 Save\nAlpha x Save\nmid 2\nempty \"\" Save\nspaced a Save\n"
                                 "quote a Save\nurl a Save\ntabbed a Save\n");
    startUp();
    EXPECT_FALSE(userExists("user.cfg")) << "reading the files writes nothing";

    struct Case
    {
        const char* name;
        const char* value;
        const char* line;
    };
    const Case cases[] = {
        {"spaced", "two words", "spaced \"two words\""},
        {"quote", "say \"hi\"", "quote \"say \\\"hi\\\"\""},
        {"url", "http://host/x", "url \"http://host/x\""},
        {"tabbed", "a\tb", "tabbed \"a\tb\""},
    };
    for (const Case& c : cases)
        userVars->setString(c.name, c.value);
    const std::string written = readUser("user.cfg");
    EXPECT_EQ(written, "Alpha x\nempty \nquote \"say \\\"hi\\\"\"\nspaced \"two words\"\ntabbed \"a\tb\"\n"
                       "url \"http://host/x\"\nzeta 1\n\n");

    // What was written reads back as the same values.
    UserVarSystem again;
    again.parseConfigText(written, false);
    for (const Case& c : cases)
        EXPECT_EQ(again.getString(c.name), c.value) << c.name;

    struct stat info{};
    ASSERT_EQ(::stat(userPath("user.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0600u);
    EXPECT_EQ(testing_support::leftoversBeside(userPath("user.cfg")), std::vector<std::string>{});

    // No change, no rewrite: a file removed behind the registry's back stays removed.
    std::remove(userPath("user.cfg").c_str());
    userVars->setString("zeta", "1");
    userVars->setString("mid", "9");
    EXPECT_FALSE(userExists("user.cfg"));
}

TEST_F(UserVarSystemTest, CommandsChangeVariables)
{
    writeReadOnly("default.cfg", "level 5\nspeed 1.5\nname Ilse\n");
    startUp();
    struct Case
    {
        const char* line;
        const char* variable;
        const char* expected; // nullptr: the variable must not exist
    };
    const Case cases[] = {
        {"toggleUserVar level", "level", "0"},
        {"toggleUserVar level", "level", "1"},
        {"toggleUserVar fresh", "fresh", "1"},
        {"SETUSERVAR name \"Envoy Two\"", "name", "Envoy Two"},
        {"setUserVar name", "name", "Envoy Two"},
        {"setUserVar name a b", "name", "Envoy Two"},
        {"setUserVar copy ##name##", "copy", "Envoy Two"},
        {"clearUserVar name", "name", ""},
        {"clearUserVar newOne", "newOne", ""},
        {"addFloatUserVar speed 2", "speed", "3.500000"},
        {"addFloatUserVar speed -0.5", "speed", "3.000000"},
        {"addFloatUserVar absent 2", "absent", nullptr},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(commands->executeLocal(c.line, false)) << c.line;
        const UserVar* variable = userVars->find(c.variable);
        if (!c.expected)
        {
            EXPECT_EQ(variable, nullptr) << c.line;
            continue;
        }
        ASSERT_NE(variable, nullptr) << c.line;
        EXPECT_EQ(variable->getString(), c.expected) << c.line;
    }
}

TEST_F(UserVarSystemTest, PrintvarsListsEveryVariableWithSecretsHidden)
{
    writeReadOnly("default.cfg", "ClientPassword hunter2 Save Secret\nbeta 2\n");
    startUp();
    debug->runLine("printvars");
    const std::deque<std::string>& lines = debug->consoleLines();
    // Newest first: the listing's last line is at the front.
    const size_t count = userVars->count();
    ASSERT_GE(lines.size(), count + 2);
    EXPECT_EQ(lines[count + 1], std::to_string(count) + " Vars\n");
    EXPECT_EQ(lines[count], "-----------\n");
    EXPECT_EQ(lines[count - 1], "beta - 2\n");
    EXPECT_EQ(lines[count - 2], "ClientPassword - ****\n");
}

TEST_F(UserVarSystemTest, ReferencesWorkOnlyOnceTheRegistryIsSetUp)
{
    startUp();
    UserVarRef ref(userVars->findOrCreate("late", "7", true));
    userVars->setSetUp(false);
    EXPECT_EQ(ref.getInt(), 0);
    EXPECT_EQ(ref.getString(), "");
    EXPECT_EQ(debug->consoleLines().front(), "^c001Trying to reference a userVar before it has been set up!\n");
    userVars->setSetUp(true);
    EXPECT_EQ(ref.getInt(), 7);
    EXPECT_EQ(ref.getName(), "late");
    ref.setString("8");
    EXPECT_FLOAT_EQ(ref.getFloat(), 8.0f);
    EXPECT_FALSE(UserVarRef().isReady(false));
}

// Whatever a saved value holds, user.cfg reads back exactly that, the lines after it included,
// and writing what was read gives the same file again.
TEST_F(UserVarSystemTest, AwkwardValuesReadBackExactly)
{
    const std::vector<std::string> values = {
        "Bob \\",        "ab\"c\\",        "Bob\nlogfile",  "one\r\ntwo",  "a // not a comment",
        "/*x",           "tab\there",      std::string("nul\0inside", 10), "\xC3\xBC\xFF",
        "\x93quoted\x94", "\\",            "\"",            "",            " edge ",
        "\\x41 stays",   "Escaped",        "back\\slash",   "\\\"",
    };
    std::string defaults = "zlast keep Save\n";
    for (size_t i = 0; i < values.size(); ++i)
        defaults += "v" + std::to_string(i) + " \"\" Save\n";
    writeReadOnly("default.cfg", defaults);
    startUp();
    for (size_t i = 0; i < values.size(); ++i)
        userVars->setString("v" + std::to_string(i), values[i]);
    const std::string written = readUser("user.cfg");

    UserVarSystem again;
    again.parseConfigText(defaults, true);
    again.parseConfigText(written, false);
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(again.getString("v" + std::to_string(i)), values[i]) << i << "\n" << written;
    EXPECT_EQ(again.getString("zlast"), "keep") << "the lines after an awkward value survive";
    EXPECT_EQ(again.find("logfile"), nullptr) << "a line break inside a value starts no line";
    EXPECT_EQ(again.buildUserConfig(), written);
    // Values the files always held keep their old form, so older readers still read them.
    EXPECT_NE(written.find("\nv4 \"a // not a comment\"\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nv10 \\\n"), std::string::npos) << written;
}

// The key-binding lines kept while no key-binding system exists are written the same way.
TEST_F(UserVarSystemTest, KeptBindingLinesReadBackExactly)
{
    const std::string lines = "VirtualKey Jump \"Space\" -1\nVirtualKey \"Odd Name\" \"k\\x22y\\x5c\" 3 Escaped\n";
    UserVarSystem registry;
    registry.parseConfigText(lines, false);
    std::string written;
    registry.writeKeyBindings(written);
    EXPECT_EQ(written, lines);
}

// Without default.cfg nothing is flagged for saving: the passwords are secret all the same, the
// error is logged, and rewriting user.cfg (as a key-binding change does) keeps every line it read.
TEST_F(UserVarSystemTest, MissingDefaultConfigLosesNothing)
{
    writeUser("user.cfg", "ServerPassword \"open sesame\"\nr_width 1024\n\nVirtualKey MoveUp \"W\" -1\n");
    startUp();
    EXPECT_TRUE(userVars->find("ServerPassword")->isSecret());
    EXPECT_TRUE(userVars->findOrCreate("clientpassword", "", true)->isSecret());
    debug->runLine("printvars");
    userVars->saveUserConfig();
    EXPECT_EQ(readUser("user.cfg"), "r_width 1024\nServerPassword \"open sesame\"\n\nVirtualKey MoveUp \"W\" -1\n");
    const std::string log = readUser("log.txt");
    EXPECT_NE(log.find("Couldn't find configuration file default.cfg!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("sesame"), std::string::npos);
}

// A save cut off between its renames leaves user.cfg.bak alone: the next start reads it and says
// so, and the next save puts user.cfg back.
TEST_F(UserVarSystemTest, AMissingUserConfigIsReadFromItsBackup)
{
    writeReadOnly("default.cfg", "r_width 640 Save\n");
    writeUser("user.cfg.bak", "r_width 1024\n");
    writeUser("user.cfg.tmp", "r_wi");
    startUp();
    EXPECT_EQ(userVars->getInt("r_width"), 1024);
    EXPECT_NE(readUser("log.txt").find("user.cfg was missing: read user.cfg.bak instead\n"), std::string::npos);
    userVars->setString("r_width", "800");
    EXPECT_EQ(readUser("user.cfg"), "r_width 800\n\n");
    EXPECT_EQ(testing_support::leftoversBeside(userPath("user.cfg")), std::vector<std::string>{})
        << "the cut-off save's temporary and backup are gone too";
}

// A user.cfg its owner made read-only stays as it is, and the log says why.
TEST_F(UserVarSystemTest, AReadOnlyUserConfigIsNotReplaced)
{
    writeReadOnly("default.cfg", "r_width 640 Save\n");
    writeUser("user.cfg", "r_width 1024\n");
    ASSERT_EQ(::chmod(userPath("user.cfg").c_str(), 0444), 0);
    startUp();
    userVars->setString("r_width", "800");
    EXPECT_EQ(readUser("user.cfg"), "r_width 1024\n");
    struct stat info{};
    ASSERT_EQ(::stat(userPath("user.cfg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0444u);
    EXPECT_NE(readUser("log.txt").find("user.cfg is read-only: not written\n"), std::string::npos);
}
