/*
 * Exercises the in-game console, its log and its command history through the fixture's host. Text
 * goes in through logPrint, debug->print, runLine or simulated keys, and is read back from the
 * stored lines, the drawn text, log.txt and console.his. Console lines and history entries are
 * indexed from the newest at 0, while both files run from oldest to newest. Config and history
 * files must be written before startUp, which reads them, and shutDown saves the history. Keys and
 * clicks are consumed only while the console is open, so the input tests open it first.
 */
#include "core/Log.h"
#include "tests/core/ConsoleFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using testing_support::ConsoleFixture;

namespace
{
class DebugSystemTest : public ConsoleFixture
{
protected:
    // Reads the file again on each call, so the result holds what was printed up to then and can
    // also be taken after shutDown.
    std::string logText() const { return readUser("log.txt"); }
};
}

TEST_F(DebugSystemTest, LevelsFilterAndColourLines)
{
    startUp();
    userVars->setString("developer", "0");
    logPrint(LogDeveloper, "hidden %d\n", 1);
    // Only the front line is compared, since startUp has already printed lines of its own.
    EXPECT_NE(debug->consoleLines().front(), "hidden 1\n");
    userVars->setString("developer", "1");
    logPrint(LogDeveloper, "shown\n");
    EXPECT_EQ(debug->consoleLines().front(), "shown\n");
    logPrint(LogWarning, "careful\n");
    // A warning gets the colour code ^c005 and an error ^c001 in front of its text; normal and
    // developer lines get none.
    EXPECT_EQ(debug->consoleLines().front(), "^c005careful\n");
    logPrint(LogError, "broken\n");
    EXPECT_EQ(debug->consoleLines().front(), "^c001broken\n");
    // A level outside the known ones must still print, without a colour code.
    debug->print(7, "odd level\n");
    EXPECT_EQ(debug->consoleLines().front(), "odd level\n");
    userVars->setString("logfile", "0");
    logPrint(LogNormal, "console only\n");

    const std::string log = logText();
    EXPECT_EQ(log.find("hidden"), std::string::npos);
    // The leading newline in the search text proves that "careful" starts its line in the file,
    // with no colour code before it, and that the three lines follow each other directly.
    EXPECT_NE(log.find("\ncareful\nbroken\nodd level\n"), std::string::npos) << "codes are stripped";
    EXPECT_EQ(log.find("console only"), std::string::npos);
}

TEST_F(DebugSystemTest, LongLinesWrapAtEightyWithAnIndent)
{
    startUp();
    std::string text;
    // 170 characters make rows of 80, 80 and 10. The alphabet repeats every 26 letters, which does
    // not divide 80, so a row cut at the wrong place would show different text.
    for (int i = 0; i < 170; ++i)
        text += static_cast<char>('a' + i % 26);
    debug->print(LogNormal, text);
    // The reference follows the live list, so the checks below see each later print without
    // fetching it again.
    const std::deque<std::string>& lines = debug->consoleLines();
    EXPECT_EQ(lines[2], text.substr(0, 80));
    // The indent is added on top of the 80 characters of text, so a continuation row is 82
    // characters long.
    EXPECT_EQ(lines[1], "  " + text.substr(80, 80));
    EXPECT_EQ(lines[0], "  " + text.substr(160));

    // Exactly 80 characters stay one row; no empty continuation may follow.
    debug->print(LogNormal, std::string(80, 'e'));
    EXPECT_EQ(lines[0], std::string(80, 'e'));
    // A huge text (a dump, a runaway translation) is cut at 64 KB with a marker, in the console
    // and in log.txt, and wraps in one pass leaving the newest lines.
    debug->print(LogNormal, std::string(200001, 'y') + "Q\n");
    // The cut text still makes 820 rows, far above the 100 that are kept here.
    EXPECT_EQ(lines.size(), 100u);
    const std::string cut = std::string(65536, 'y') + "... (line cut)\n";
    // The cut text has 65536 + 15 = 65551 characters, counting the marker and its newline. After
    // the first 80, 65471 remain, and 65471 % 80 = 31, so the newest row is the indent and the
    // last 31 characters: 16 of 'y' and the marker.
    EXPECT_EQ(lines[0], "  " + cut.substr(cut.size() - (cut.size() - 80) % 80));
    const std::string log = logText();
    EXPECT_EQ(log.substr(log.size() - cut.size()), cut);
    // The Q ended the original text, so its absence shows that the tail was dropped and not
    // written elsewhere.
    EXPECT_EQ(log.find('Q'), std::string::npos);
}

TEST_F(DebugSystemTest, ConsoleKeepsItsNewestLinesAndTheScrolledView)
{
    writeReadOnly("default.cfg", "d_maxConsoleLines 30\n");
    startUp();
    for (int i = 0; i < 40; ++i)
        debug->print(LogNormal, "line " + std::to_string(i) + "\n");
    ASSERT_EQ(debug->consoleLines().size(), 30u);
    EXPECT_EQ(debug->consoleLines().front(), "line 39\n");
    EXPECT_EQ(debug->consoleLines().back(), "line 10\n");
    EXPECT_EQ(debug->scrollSkip(), 0) << "the view follows the newest line";

    openConsole();
    press(KeyPageUp);
    EXPECT_EQ(debug->scrollSkip(), 10);
    press(KeyPageUp);
    // A second step of ten would give 20, but the skip is held at 16 so that the top of the view
    // does not pass the oldest stored line.
    EXPECT_EQ(debug->scrollSkip(), 16) << "no further back than the oldest page";
    debug->print(LogNormal, "line 40\n");
    // A scrolled view keeps its skip when a line arrives; only a view at 0 stays on the newest
    // line.
    EXPECT_EQ(debug->scrollSkip(), 16);
    press(KeyPageDown);
    press(KeyPageDown);
    EXPECT_EQ(debug->scrollSkip(), 0);

    // Earlier drawing is dropped so that the indices below count from this one draw: entry 0 is
    // the input line and the stored lines follow, newest first.
    host.drawn.clear();
    debug->draw();
    ASSERT_GE(host.drawn.size(), 2u);
    EXPECT_EQ(host.drawn[1].text, "line 40\n");
    EXPECT_EQ(host.drawn[1].y, 202);
    // Rows go upwards 11 units apart, so 18 of the 30 stored lines are drawn, at y from 202 down
    // to 15.
    EXPECT_EQ(host.drawn.back().y, 202 - 17 * 11) << "rows stop above the top edge";
}

TEST_F(DebugSystemTest, VariableNamesShowOrSetInsteadOfRunningCommands)
{
    startUp();
    int ran = 0;
    // The command takes the name of an existing variable. The counter shows whether runLine ever
    // reaches the command; the variable has to win, in any letter case.
    commands->registerCommand([&ran](const CommandArguments&) { ++ran; }, "S", "debugTest", "", "");
    debug->runLine("DEBUGTEST");
    // The echo repeats the name as typed, not as the variable is stored.
    EXPECT_EQ(debug->consoleLines().front(), "DEBUGTEST - 0\n");
    debug->runLine("debugTest 3");
    EXPECT_EQ(userVars->getInt("debugTest"), 3);
    EXPECT_EQ(ran, 0);
    debug->runLine("noSuchThing 1");
    EXPECT_EQ(userVars->find("noSuchThing"), nullptr) << "an unknown word runs nothing and makes nothing";
}

TEST_F(DebugSystemTest, SecretValuesAreMaskedInEchoAndHistory)
{
    // The words after the value are flags; Secret is what makes the value show as a mask.
    writeReadOnly("default.cfg", "ServerPassword \"\" Save Secret\n");
    startUp();
    debug->runLine("ServerPassword zebrafish");
    EXPECT_EQ(userVars->getString("ServerPassword"), "zebrafish");
    // The second way to set a value, with the name in lower case and a space in the value, must be
    // recognised as a password line too.
    debug->runLine("setUserVar serverpassword \"zebra fish\"");
    debug->runLine("ServerPassword");
    EXPECT_EQ(debug->consoleLines().front(), "ServerPassword - ****\n");
    // Entry 0 is the plain "ServerPassword" query, so the line that set the value is at 1.
    EXPECT_EQ(debug->historyLine(1), "setUserVar serverpassword \"zebra fish\"\n") << "kept raw for recall";
    shutDown();
    // Lines that set a password stay out of console.his: recalled masked, they would set the mask.
    EXPECT_EQ(readUser("console.his"), "ServerPassword\n");
    // "zebra" is the common start of both values, so one search covers both ways of setting them.
    EXPECT_EQ(logText().find("zebra"), std::string::npos) << logText();
}

// A line into which "##name##" put a password shows it nowhere, whatever its command prints;
// a whole line typed in quotes is masked like any other, and console.his keeps no line that set
// or carried a password, also none that an older version stored masked.
TEST_F(DebugSystemTest, SubstitutedSecretsAreMaskedEverywhere)
{
    writeReadOnly("default.cfg", "ServerPassword \"zebra fish\" Save Secret\n");
    writeUser("console.his", "ServerPassword ****\nprintvars\n");
    startUp();
    EXPECT_EQ(debug->historySize(), 1u) << "the masked line of an older file is dropped";
    // The command prints its argument without knowing that it is secret, so the masking has to
    // happen in the print path and not in each command.
    commands->registerCommand([](const CommandArguments& arguments) {
        logPrint(LogNormal, "%s file doesn't exist\n", arguments[0].c_str());
    }, "s", "printResourceInfo", "resourceName", "");
    commands->registerNetworkCommand([](const CommandArguments&, ServerClient*, Player*) {}, "s", "say", "text", "",
                                     false);
    // The first three lines carry the password only through substitution; the last two contain it
    // as typed, inside one pair of quotes.
    for (const char* line : {"help ##ServerPassword##", "printResourceInfo ##ServerPassword##",
                             "say ##ServerPassword##", "\"setUserVar ServerPassword zebra fish\"",
                             "\"ServerPassword zebra\""})
        debug->runLine(line);
    // Had the last quoted line run as an assignment, the value would now be "zebra". Such a line
    // changes nothing, yet its echo must still be masked.
    EXPECT_EQ(userVars->getString("ServerPassword"), "zebra fish");
    shutDown();

    const std::string log = logText();
    EXPECT_EQ(log.find("zebra"), std::string::npos) << log;
    EXPECT_NE(log.find("**** command not found\n"), std::string::npos) << log;
    EXPECT_NE(log.find("**** file doesn't exist\n"), std::string::npos) << log;
    EXPECT_NE(log.find("No server to send say \"****\" to\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\"setUserVar ServerPassword ****\"\n"), std::string::npos) << log;
    // The substituted lines are stored as typed, with the variable's name between the marks, so
    // they can be kept. The two quoted lines hold the text itself and are left out.
    EXPECT_EQ(readUser("console.his"), "printvars\nhelp ##ServerPassword##\nprintResourceInfo ##ServerPassword##\n"
                                       "say ##ServerPassword##\n");
}

TEST_F(DebugSystemTest, AnOpenQuoteEndsTheLine)
{
    writeReadOnly("default.cfg", "ClientPassword \"\" Save Secret\n");
    startUp();
    debug->runLine("ClientPassword \"open");
    EXPECT_EQ(userVars->getString("ClientPassword"), "open");
    // History keeps the line as typed, without adding the closing quote, and ends it with a
    // newline.
    EXPECT_EQ(debug->historyLine(0), "ClientPassword \"open\n");
}

TEST_F(DebugSystemTest, HistoryRecallsRawLinesAcrossRuns)
{
    // Of the four lines, the empty one and the one of spaces are skipped on reading, which leaves
    // two entries. The trailing comment stays part of its entry.
    writeUser("console.his", "setUserVar title \"two words\" // typed\r\n\n   \nprintvars\n");
    startUp();
    ASSERT_EQ(debug->historySize(), 2u);
    openConsole();
    press(KeyUp);
    // The newline that ends a stored entry is not put into the input line.
    EXPECT_EQ(debug->inputLine(), "printvars");
    press(KeyUp);
    EXPECT_EQ(debug->inputLine(), "setUserVar title \"two words\" // typed");
    press(KeyUp);
    EXPECT_EQ(debug->historyIndex(), 1) << "Up stops at the oldest";
    press(KeyEnter);
    // The comment is recalled with the line but ignored when it runs, so it does not end up in the
    // value.
    EXPECT_EQ(userVars->getString("title"), "two words");
    // The recalled line is added again because it differs from the newest entry, "printvars"; only
    // a repeat of the newest entry is left out.
    EXPECT_EQ(debug->historySize(), 3u);

    press(KeyUp);
    press(KeyEnter);
    EXPECT_EQ(debug->historySize(), 3u) << "the same line twice is one entry";
    press(KeyUp);
    press(KeyDown);
    EXPECT_EQ(debug->inputLine(), "") << "Down from the newest clears the line";
    // -1 means that no entry is recalled; 0 is the newest.
    EXPECT_EQ(debug->historyIndex(), -1);
}

// A save of the history cut off between its renames leaves console.his.bak, read at the next start.
TEST_F(DebugSystemTest, AMissingHistoryIsReadFromItsBackup)
{
    writeUser("console.his.bak", "printvars\n");
    startUp();
    ASSERT_EQ(debug->historySize(), 1u);
    EXPECT_EQ(debug->historyLine(0), "printvars\n");
    EXPECT_NE(logText().find("console.his was missing: read console.his.bak instead\n"), std::string::npos);
}

// A history that holds what console.his holds is not written again (the safe replace would give
// the file a new inode); one that differs from the file, even by a normalised line end, is.
TEST_F(DebugSystemTest, HistoryIsWrittenOnlyWhenItDiffersFromTheFile)
{
    // Gives 0 when the file cannot be read by stat. A lost file would therefore also count as a
    // changed inode, which is why the contents are compared after the rewrite as well.
    auto inode = [this] {
        struct stat status{};
        return ::stat(userPath("console.his").c_str(), &status) == 0 ? status.st_ino : 0;
    };
    writeUser("console.his", "printvars\nhelp\n");
    startUp();
    const ino_t written = inode();
    debug->saveHistory();
    EXPECT_EQ(inode(), written);
    debug->runLine("printcommands");
    debug->saveHistory();
    EXPECT_NE(inode(), written);
    EXPECT_EQ(readUser("console.his"), "printvars\nhelp\nprintcommands\n");
    const ino_t rewritten = inode();
    debug->saveHistory();
    EXPECT_EQ(inode(), rewritten) << "what was written is what the file holds";

    // The run has to end before the file is replaced by hand, as startUp is what reads it into the
    // history. The carriage return is lost in reading, so memory and file then differ by that one
    // byte.
    shutDown();
    writeUser("console.his", "printvars\r\n");
    startUp();
    debug->saveHistory();
    EXPECT_EQ(readUser("console.his"), "printvars\n");
}

TEST_F(DebugSystemTest, HistoryIsBounded)
{
    writeReadOnly("default.cfg", "d_maxConsoleHistory 3\n");
    startUp();
    // Unknown words enter the history too. The fourth entry pushes out "a1", the oldest.
    for (const char* line : {"a1", "a2", "a3", "a4"})
        debug->runLine(line);
    ASSERT_EQ(debug->historySize(), 3u);
    EXPECT_EQ(debug->historyLine(0), "a4\n");
    EXPECT_EQ(debug->historyLine(2), "a2\n");
}

TEST_F(DebugSystemTest, TabWalksCommandsThenVariablesThenStartsOver)
{
    writeReadOnly("default.cfg", "prFirst 1\nprSecond 2\n");
    startUp();
    // The final true hides the command from completion: it matches "pr" but must not turn up in
    // the expected list.
    commands->registerCommand([](const CommandArguments&) {}, "", "prHidden", "", "", true);
    openConsole();
    type("pr");
    // Commands come first, then an empty step, then variables, then another empty step before the
    // walk begins again at the first command.
    const char* expected[] = {"printcommands", "printvars", "", "prFirst", "prSecond", "", "printcommands"};
    for (const char* shown : expected)
    {
        press(KeyTab);
        EXPECT_EQ(debug->shownCompletion(), shown);
    }
    // The completion is held apart from the typed text, so Tab can go on matching against "pr".
    EXPECT_EQ(debug->inputLine(), "pr");
    press(KeyBackspace);
    EXPECT_EQ(debug->shownCompletion(), "");
    EXPECT_EQ(debug->inputLine(), "pr") << "the first erase only drops the completion";
    // Dropping the completion also resets the walk, so Tab offers the first command again.
    press(KeyTab);
    type(" ");
    EXPECT_EQ(debug->inputLine(), "printcommands ") << "typing takes the completion";
}

TEST_F(DebugSystemTest, KeysEditTheInputLine)
{
    startUp();
    openConsole();
    EXPECT_TRUE(debug->isOpen());
    EXPECT_EQ(host.captures, 1);
    type("abcd");
    // The key is given a character so that the table below can show that it is still not typed
    // into the line.
    host.characters[KeyGrave] = '`';
    struct Step
    {
        int key;
        const char* line;
        // Counted from the end, so text removed behind the cursor lowers it while text removed
        // before the cursor leaves it alone.
        unsigned cursorFromEnd;
    };
    // The steps build on each other. From "abcd", two moves left put the cursor between b and c;
    // Backspace removes b and leaves 2, Delete removes c and lowers it to 1. The later rows check
    // that moving or erasing past either end does nothing.
    const Step steps[] = {
        {KeyLeft, "abcd", 1},     {KeyLeft, "abcd", 2},  {KeyBackspace, "acd", 2}, {KeyDelete, "ad", 1},
        {KeyHome, "ad", 2},       {KeyLeft, "ad", 2},    {KeyBackspace, "ad", 2},  {KeyEnd, "ad", 0},
        {KeyRight, "ad", 0},      {KeyDelete, "ad", 0},  {KeyGrave, "ad", 0},      {KeyBackspace, "a", 0},
    };
    for (const Step& step : steps)
    {
        EXPECT_TRUE(debug->handleKey(step.key, true));
        EXPECT_EQ(debug->inputLine(), step.line) << step.key;
        EXPECT_EQ(debug->cursorFromEnd(), step.cursorFromEnd) << step.key;
    }
    press(KeyHome);
    type("x");
    EXPECT_EQ(debug->inputLine(), "xa");

    host.clipboard = "paste";
    host.characters[KeyV] = 'v';
    // Without control the key types its letter at the cursor, which stands after the x.
    press(KeyV);
    EXPECT_EQ(debug->inputLine(), "xva");
    host.control = true;
    press(KeyV);
    EXPECT_EQ(debug->inputLine(), "xvapaste") << "a paste goes to the end of the line";

    // Some keys are passed on even while the console is open, so that others can handle them.
    EXPECT_FALSE(debug->handleKey(KeyPause, true));
    EXPECT_TRUE(debug->handleKey(KeyEnter, false)) << "releases are swallowed";
    press(KeyEscape);
    EXPECT_FALSE(debug->isOpen());
    // Closing gives back the one capture taken on opening.
    EXPECT_EQ(host.captures, 0);
    EXPECT_FALSE(debug->handleKey(30, true));
}

TEST_F(DebugSystemTest, ConsoleKeyNeedsTheConsoleEnabled)
{
    startUp();
    // The flag stays set for the whole test, and each update that sees it toggles the console: the
    // last two updates open it and close it again.
    host.consoleKey = true;
    debug->update(0.0f);
    EXPECT_FALSE(debug->isOpen()) << "ui_enableConsole is not registered yet";
    userVars->setString("ui_enableConsole", "0");
    debug->update(0.0f);
    EXPECT_FALSE(debug->isOpen());
    userVars->setString("ui_enableConsole", "1");
    debug->update(0.0f);
    EXPECT_TRUE(debug->isOpen());
    debug->update(0.0f);
    EXPECT_FALSE(debug->isOpen());
}

TEST_F(DebugSystemTest, MousePlacesTheCursorAndPassesEventsBelow)
{
    startUp();
    EXPECT_FALSE(debug->handleMouse(0, false, 20, 225)) << "closed: nothing consumed";
    openConsole();
    type("hello");
    // The neutral font is 8 units per character, starting at x = 5.
    struct Click
    {
        int x;
        unsigned cursorFromEnd;
    };
    // The offset from x = 5 is rounded to the nearest gap between characters: 11 / 8 is 1.4,
    // giving 1 from the start and 4 from the end, while 13 / 8 is 1.6, giving 2 and 3. Clicks
    // beyond either side go to that end of the text.
    for (const Click click : {Click{3, 5}, Click{5 + 11, 4}, Click{5 + 13, 3}, Click{500, 0}})
    {
        EXPECT_TRUE(debug->handleMouse(0, false, click.x, 225));
        EXPECT_EQ(debug->cursorFromEnd(), click.cursorFromEnd) << click.x;
    }
    // At x = 5 a release would have moved the cursor to the start, so 0 shows that the press was
    // consumed without effect.
    EXPECT_TRUE(debug->handleMouse(0, true, 5, 225));
    EXPECT_EQ(debug->cursorFromEnd(), 0u) << "a press does not move the cursor";
    EXPECT_FALSE(debug->handleMouse(0, false, 100, 240));
}

TEST_F(DebugSystemTest, DrawsTheInputLineWithCompletionAndCursor)
{
    startUp();
    openConsole();
    type("printc");
    host.drawn.clear();
    debug->draw();
    ASSERT_FALSE(host.drawn.empty());
    EXPECT_EQ(host.drawn[0].text, "printc|");
    EXPECT_EQ(host.drawn[0].y, 219);
    press(KeyTab);
    host.drawn.clear();
    debug->draw();
    // Only the untyped rest of the completion is coloured, and the cursor is drawn after it.
    EXPECT_EQ(host.drawn[0].text, "printc^c001ommands|");
}

// Lines from the loader thread and the main thread never mix inside one line.
TEST_F(DebugSystemTest, LinesFromTwoThreadsStayWhole)
{
    startUp();
    const std::string loaderLine = std::string(60, 'L') + "\n";
    const std::string mainLine = std::string(60, 'M') + "\n";
    std::thread loader([&loaderLine] {
        for (int i = 0; i < 300; ++i)
            logPrint(LogNormal, "%s", loaderLine.c_str());
    });
    for (int i = 0; i < 300; ++i)
        logPrint(LogNormal, "%s", mainLine.c_str());
    // Both writers must be done before the log is read, or the counts could fall short.
    loader.join();

    std::istringstream log(logText());
    int loaderLines = 0;
    int mainLines = 0;
    for (std::string line; std::getline(log, line);)
    {
        // getline removes the newline, so it is put back for the comparison. A line mixed from
        // both threads equals neither text and leaves a count below 300.
        loaderLines += line + "\n" == loaderLine;
        mainLines += line + "\n" == mainLine;
    }
    EXPECT_EQ(loaderLines, 300);
    EXPECT_EQ(mainLines, 300);
    EXPECT_EQ(debug->consoleLines().size(), 100u);
}

// The loader thread prints while the main thread changes the variables every line is filtered by.
TEST_F(DebugSystemTest, LogVariablesChangeWhileAnotherThreadPrints)
{
    startUp();
    // Set before the thread starts, so that the list is already limited to the highest value used
    // below.
    userVars->setInt("d_maxConsoleLines", 56);
    std::atomic<bool> stop{false};
    std::thread loader([&stop] {
        while (!stop)
            logPrint(LogDeveloper, "loading\n");
    });
    for (int i = 0; i < 300; ++i)
    {
        userVars->setInt("developer", i % 2);
        userVars->setInt("d_maxConsoleLines", 50 + i % 7); // never above 56, so the list never is
        // Switches between 1 and 2 and never reaches 0, so writing to the file is not turned off.
        userVars->setInt("logfile", 1 + i % 2);
    }
    // The loader loops until it sees this, so joining first would never return.
    stop = true;
    loader.join();
    EXPECT_LE(debug->consoleLines().size(), 56u);
}

TEST_F(DebugSystemTest, HelpExplainsCommands)
{
    startUp();
    debug->runLine("help");
    EXPECT_EQ(debug->consoleLines()[0], "Type help <VarName> for help on a specific command\n");
    EXPECT_EQ(debug->consoleLines()[2], "Type printcommands for a list of valid commands\n");
    debug->runLine("help setUserVar");
    // At 95 characters with its newline, the usage text wraps. The break falls at the 80th
    // character, inside the second "specified", since wrapping does not look for spaces.
    const std::string usage = "setUserVar string varName string varValue - Sets the user var specified to the specified value\n";
    EXPECT_EQ(debug->consoleLines()[1], usage.substr(0, 80));
    EXPECT_EQ(debug->consoleLines()[0], "  " + usage.substr(80));
    debug->runLine("help nothing");
    EXPECT_EQ(debug->consoleLines()[0], "nothing command not found\n");
}
