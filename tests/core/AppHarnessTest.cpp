/*
 * Runs the whole application through a harness: configuration files are laid down, console lines
 * are executed, and the log and the written files are examined once the run has quit. The first
 * test follows variables, key bindings and history through one run and into a second start, which
 * reads what the first one wrote. The second feeds a password through refused lines and command
 * arguments. Both check that the password stays out of the log and the console history, although
 * user.cfg stores it in plain text.
 */
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Splits at line breaks. Blank lines inside the text are kept as empty strings, but a final line
// break adds no extra entry, so the last element is the last line written.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Only the permission bits, without the file type. A missing file gives 0, so a comparison with
// 0600 fails for it as well.
unsigned permissions(const std::string& path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 0777u) : 0u;
}
}

// The configuration files of a fresh install and a player's user.cfg become variables; console
// lines change them; user.cfg and the history come back with the right content, and the next
// run reads them again.
TEST(AppHarnessTest, ConfigurationRoundTripThroughARun)
{
    testing_support::AppHarness app;
    // Has to be in place before start() reads it. r_gamma carries the Save flag and buildNumber
    // does not, which decides below which of them reaches user.cfg.
    app.writeReadOnlyUserFile("build.cfg", "r_gamma 1.2 Save\nbuildNumber 117\n");
    app.writeUserFile("user.cfg", "r_width 1024\nr_fullscreen \"1\" Save\nplayerTitle \"Envoy of Tolv\"\n\n"
                                  "VirtualKey MoveUp \"W\" -1\nVirtualKey Inventory \"I\" 3\n");
    ASSERT_TRUE(app.start());

    EXPECT_EQ(g_userVarSystem->getInt("r_width"), 1024) << "user.cfg beats default.cfg";
    EXPECT_EQ(g_userVarSystem->getString("r_gamma"), "1.2") << "build.cfg beats default.cfg";
    EXPECT_EQ(g_userVarSystem->getInt("buildNumber"), 117);
    EXPECT_EQ(g_userVarSystem->getString("playerTitle"), "Envoy of Tolv");
    EXPECT_TRUE(g_userVarSystem->find("r_width")->needsVidRestart());
    EXPECT_TRUE(g_userVarSystem->find("ServerPassword")->isSecret());
    EXPECT_FALSE(g_userVarSystem->find("playerTitle")->isSaved()) << "only default.cfg flags";

    // The quotes keep the two words together as one value; the other test shows the same line
    // refused without them.
    app.execute("setUserVar ServerPassword \"open sesame\"");
    app.execute("s_volumeMusic 0.25");
    app.execute("toggleUserVar ui_autoAttack");
    app.execute("printvars");
    app.execute("ServerPassword");
    app.runFrames(3);
    EXPECT_EQ(g_userVarSystem->getString("ServerPassword"), "open sesame");
    // One toggle ends at 0, so the variable was on after the start.
    EXPECT_EQ(g_userVarSystem->getInt("ui_autoAttack"), 0);
    app.quit();

    const std::vector<std::string> config = linesOf(app.readUserFile("user.cfg"));
    // Index of the first line that matches exactly, or -1. At least 0 therefore means present, and
    // comparing two indexes checks their order. A missing line would pass as the smaller index, so
    // presence is checked first.
    auto at = [&config](const std::string& line) {
        for (size_t i = 0; i < config.size(); ++i)
            if (config[i] == line)
                return static_cast<int>(i);
        return -1;
    };
    EXPECT_GE(at("ServerPassword \"open sesame\""), 0);
    EXPECT_GE(at("ClientPassword "), 0) << "an empty value is written bare";
    EXPECT_GE(at("s_volumeMusic 0.25"), 0);
    EXPECT_GE(at("ui_autoAttack 0"), 0);
    EXPECT_GE(at("r_width 1024"), 0);
    EXPECT_GE(at("r_fullscreen 1"), 0);
    EXPECT_GE(at("r_gamma 1.2"), 0) << "a saved variable keeps its value from any file";
    EXPECT_EQ(at("buildNumber 117"), -1) << "unsaved variables stay out";
    EXPECT_LT(at("ClientPassword "), at("r_width 1024")) << "name order, ignoring case";
    EXPECT_LT(at("r_width 1024"), at("s_volumeMusic 0.25"));
    // The bindings follow the variables after a blank line: the shipped ones first, then the
    // actions that only user.cfg names.
    ASSERT_GE(config.size(), 3u);
    EXPECT_EQ(config[config.size() - 2], "VirtualKey MoveUp \"W\" -1");
    EXPECT_EQ(config[config.size() - 1], "VirtualKey Inventory \"I\" 3");
    size_t blank = config.size() - 2;
    while (blank > 0 && !config[blank - 1].empty())
        --blank;
    ASSERT_GT(blank, 0u);
    for (size_t i = blank; i < config.size(); ++i)
        EXPECT_EQ(config[i].rfind("VirtualKey ", 0), 0u) << config[i];
    // Readable and writable by the owner only, since the file holds the passwords as text.
    EXPECT_EQ(permissions(app.userDir() + "/user.cfg"), 0600u);
    EXPECT_EQ(testing_support::leftoversBeside(app.userDir() + "/user.cfg"), std::vector<std::string>{});

    const std::string log = app.logText();
    EXPECT_NE(log.find("Debug system started\n"), std::string::npos);
    EXPECT_NE(log.find("ServerPassword - ****\n"), std::string::npos);
    EXPECT_NE(log.find("setUserVar ServerPassword ****\n"), std::string::npos);
    EXPECT_NE(log.find("s_volumeMusic - 0.25\n"), std::string::npos);
    EXPECT_NE(log.find("\nUserVar System Stats\n"), std::string::npos);
    // Looks for one word of the password, so even a partly masked value would be found.
    EXPECT_EQ(log.find("sesame"), std::string::npos) << "a secret never reaches the log";

    const std::string history = app.readUserFile("console.his");
    EXPECT_EQ(history, "s_volumeMusic 0.25\ntoggleUserVar ui_autoAttack\nprintvars\nServerPassword\n")
        << "the line that set the password is not kept";
    EXPECT_EQ(permissions(app.userDir() + "/console.his"), 0600u);

    // The next run starts from what this one wrote.
    ASSERT_TRUE(app.start());
    EXPECT_EQ(g_userVarSystem->getString("ServerPassword"), "open sesame");
    EXPECT_EQ(g_userVarSystem->getString("s_volumeMusic"), "0.25");
    // Four of the five executed lines were kept. Index 0 is the newest, the last line of the
    // history file, and it carries its line break.
    ASSERT_EQ(g_debugSystem->historySize(), 4u);
    EXPECT_EQ(g_debugSystem->historyLine(0), "ServerPassword\n");
    app.quit();
}

// A password typed with one word too many is refused with the usage text; the echo of the
// refused line must not carry the password either.
TEST(AppHarnessTest, RefusedLineNeverShowsASecret)
{
    testing_support::AppHarness app;
    ASSERT_TRUE(app.start());
    // Unquoted, the password counts as two words, which is one too many for the command.
    app.execute("setUserVar ServerPassword open sesame");
    // The password put into the lines of the game's own commands by "##name##".
    app.execute("ServerPassword \"open sesame\"");
    // Each name between the marks is replaced by the password before the command sees it, so the
    // commands' own answers could repeat it.
    for (const char* line : {"help ##ServerPassword##", "printResourceInfo ##ServerPassword##",
                             "reloadExtension ##ServerPassword##", "generateNames ##ServerPassword##"})
        app.execute(line);
    app.quit();
    const std::string log = app.logText();
    EXPECT_NE(log.find("Incorrect format\n"), std::string::npos);
    EXPECT_NE(log.find("setUserVar ServerPassword ****\n"), std::string::npos);
    // The answers must quote the argument as ****, which shows that masking covers what commands
    // print and not just the echo of the typed line.
    EXPECT_NE(log.find("**** command not found\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't reload extension **** through this method!\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("sesame"), std::string::npos) << log;
    EXPECT_EQ(app.readUserFile("console.his").find("sesame"), std::string::npos);
}
