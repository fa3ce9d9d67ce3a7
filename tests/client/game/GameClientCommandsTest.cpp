// The client game's command set: what start-up registers, who may run which command, and the
// lines a server may send.
#include "client/game/GameClient.h"
#include "core/CommandSystem.h"
#include "core/ListenerType.h"
#include "core/UserVarSystem.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

namespace
{
// Counts the message lines it is asked to show.
class CountingGame : public GameClient
{
public:
    void addMessageLine(const std::string& text, bool) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// The fixture puts its own command system, variable system and client behind the three globals and
// puts the saved ones back at the end, so what one test registers is not there for the next.
class GameClientCommandsTest : public testing::Test
{
protected:
    // The old pointers are saved in the initializer list, before the body redirects the globals. A
    // null g_gameClient lets the start-up test show that registerCommands makes the object itself.
    GameClientCommandsTest() : savedCommands(g_commandSystem), savedVars(g_userVarSystem), savedGame(g_gameClient)
    {
        g_commandSystem = &commands;
        g_userVarSystem = &vars;
        g_gameClient = nullptr;
    }
    ~GameClientCommandsTest() override
    {
        // The member game is destroyed with the fixture and must not go through shutdown, so only
        // a client set up by registration does. This happens while the globals still point to the
        // fixture's systems.
        if (g_gameClient != &game)
            GameClient::shutdown();
        g_commandSystem = savedCommands;
        g_userVarSystem = savedVars;
        g_gameClient = savedGame;
    }

    CommandSystem* savedCommands;
    UserVarSystem* savedVars;
    GameClient* savedGame;
    CommandSystem commands;
    UserVarSystem vars;
    CountingGame game;
};

TEST_F(GameClientCommandsTest, StartUpRegistersTheWholeSetOnce)
{
    // Only the growth is compared with 86, so variables that a fresh system already holds do not
    // count.
    const size_t variablesBefore = vars.count();
    GameClient::registerCommands();
    ASSERT_NE(g_gameClient, nullptr);
    GameClient* first = g_gameClient;
    EXPECT_EQ(commands.commandCount(), GameClient::CommandCount);
    EXPECT_EQ(commands.commandCount(), 163);
    EXPECT_EQ(commands.listFunctionCount(), 49);
    EXPECT_EQ(commands.verifyFunctionCount(), 3);
    EXPECT_EQ(vars.count() - variablesBefore, 86u);
    EXPECT_NE(findListenerType("EntityClient"), nullptr);

    // Running start-up again must neither replace the client nor add to the commands, list
    // functions or variables.
    GameClient::registerCommands();
    EXPECT_EQ(g_gameClient, first) << "a second call keeps the object";
    EXPECT_EQ(commands.commandCount(), 163);
    EXPECT_EQ(commands.listFunctionCount(), 49);
    EXPECT_EQ(vars.count() - variablesBefore, 86u);
}

TEST_F(GameClientCommandsTest, TheFlagsOfTheTableRows)
{
    GameClient::registerCommandSet();
    struct Case
    {
        const char* name;
        bool programOnly;
        uint32_t options;
    };
    const Case cases[] = {
        {"msg", true, 0},
        {"exportHtml", false, 0},
        {"exportForumMarkup", false, 0},
        {"test_checkAll", false, 0},
        {"ClientGetPlanetStatus", false, 0},
        {"offerToPlayer", true, CommandNoArgumentCheck},
        {"updateTrade", true, CommandNoArgumentCheck | CommandDeferred},
        {"usedItem", true, CommandDeferred},
        {"itemReuseTime", true, CommandDeferred},
        {"installItem", true, CommandDeferred},
        {"deleteCharacter", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CommandRecord* record = commands.findCommand(c.name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->internal, c.programOnly);
        // The mask limits the comparison to these two bits, so a row that carries other flags
        // still passes.
        EXPECT_EQ(record->flags & (CommandNoArgumentCheck | CommandDeferred), c.options);
    }
    EXPECT_EQ(commands.findCommand("exportVbulletin"), nullptr);
    // findOrCreate would make a missing variable, so the proof of registration is the value, not
    // that a variable comes back.
    EXPECT_EQ(vars.findOrCreate("ui_textIgnoreAlwaysImportant", "", false)->getString(), "0");
    EXPECT_EQ(vars.findOrCreate("ui_textIgnoreRace31", "", false)->getString(), "0");
    EXPECT_EQ(vars.findOrCreate("autoSaveTime", "", false)->getString(), "300.0");
}

// Typed lines run only the commands meant for the console; the server's lines run only the lines
// a server sends; anything else from a server is an unknown command.
TEST_F(GameClientCommandsTest, WhoMayRunWhat)
{
    // With game as the current client, a message line that gets through lands in game.lines, where
    // it can be counted.
    g_gameClient = &game;
    GameClient::registerCommandSet();
    CapturedLog log;

    EXPECT_TRUE(commands.executeLocal("exportHtml Character", false));
    EXPECT_FALSE(log.contains("Incorrect format")) << log.text();

    // executeLocal returns true even for a command it refuses to run, so only the empty list shows
    // that nothing happened.
    EXPECT_TRUE(commands.executeLocal("msg 4 \"x\" 0 0 -1 -1", false));
    EXPECT_TRUE(game.lines.empty()) << "a program-only command typed does nothing";
    EXPECT_TRUE(commands.executeFromServer("msg 4 \"x\" 0 0 -1 -1"));
    ASSERT_EQ(game.lines.size(), 1u);
    EXPECT_EQ(game.lines[0], "x");

    // deleteCharacter is program-only, just like msg, and is still refused here: being closed to
    // the console does not open a command to the server.
    for (const char* line : {"deleteCharacter Ann", "exportHtml Character", "deleteUser Ann", "rotateUserSlots",
                             "startNewWorld"})
        EXPECT_FALSE(commands.executeFromServer(line)) << line;
    for (const char* line : {"usedItem 1 2 3", "RelationCauses 1 2 3 4 5 6 7 8 9 10", "PlanetStatus 1 2 3 4 5 6 7 8 9 10",
                             "wonGameText \"won\"", "shake 1.0 0.5", "offerToPlayer 1 2 3 4 5 6 7 8"})
        EXPECT_TRUE(commands.executeFromServer(line)) << line;
    // The answer follows the command's CommandDeferred flag, which usedItem has and msg lacks.
    EXPECT_TRUE(commands.isDeferred("usedItem 1 2 3"));
    EXPECT_FALSE(commands.isDeferred("msg 2 \"x\" 0 0 -1 -1"));
}
}
