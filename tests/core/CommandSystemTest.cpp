/*
 * Runs text lines through a command registry's local, peer and server entrances and checks which
 * handlers ran, with which arguments, and what was queued for the server instead. SetUp registers
 * handlers that only append to runs and a queue function that appends to queued, so a test reads
 * its result from these two vectors. An entrance returns true when it knows the command, even if
 * the command is then refused for its arguments, permission or sender, so the tests check the
 * return value and runs separately. Later tests cover name completion, rebuilding a line from its
 * arguments, and the named list and verify functions.
 */
#include "core/CommandSystem.h"

#include "core/Tokenizer.h"
#include "tests/core/CapturedLog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A registry with a handful of commands that record what ran with which arguments.
class CommandSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The letters describe the arguments in order: s is a string, i a whole number, and
        // capital S a string that may be left out. So "sii" wants three arguments, as in start
        // hero 1 2.
        registry.registerCommand(recorder("setUserVar"), "ss", "setUserVar", "varName varValue",
                                 "Sets a user var");
        registry.registerCommand(recorder("start"), "sii", "start", "name level count", "Starts a game");
        registry.registerCommand(recorder("help"), "S", "help", "commandName",
                                 "Gives general help or help on commands");
        registry.registerCommand(recorder("printmem"), "", "printmem", "", "Prints out all memory stats");
        // The trailing true marks the command as internal: a local line runs it only with
        // permission, and listing and completion pass over it.
        registry.registerCommand(recorder("privateDump"), "", "privateDump", "", "Dumps state", true);
        registry.registerCommand(recorder("msg"), "sS", "msg", "text colour", "Shows a message", false,
                                 CommandFromServer);
        registry.registerCommand(recorder("kill"), "i", "kill", "entity", "", false,
                                 CommandFromServer | CommandDeferred);
        registry.registerCommand(recorder("raw"), "i", "raw", "anything", "", false, CommandNoArgumentCheck);
        // For a network command this true means something else: declareWar runs only for a client
        // that has a player. dataRate passes false and runs without one.
        registry.registerNetworkCommand(peerRecorder("declareWar"), "i", "declareWar", "covenant",
                                        "Declares war", true);
        registry.registerNetworkCommand(peerRecorder("dataRate"), "i", "dataRate", "rate", "", false);
        registry.registerNetworkCommand(peerRecorder("kick"), "i", "kick", "client", "", false, false,
                                        CommandHostOnly);
        registry.registerCommands();
        registry.setServerQueue([this](const std::string& line) { queued.push_back(line); });
        // A name that is not in the table gives empty text, which then takes the place of the
        // whole ##name## marker.
        registry.setVariableText([](const std::string& name) {
            static const std::map<std::string, std::string> variables = {{"playerName", "Ada Vance"},
                                                                         {"n_password", "hunter2"}};
            const auto found = variables.find(name);
            return found == variables.end() ? std::string() : found->second;
        });
    }

    CommandHandler recorder(std::string name)
    {
        // The name is captured by value because the registry keeps the handler long after this
        // parameter is gone. A plain command has no sender, so client and player stay null.
        return [this, name](const CommandArguments& arguments) { runs.push_back({name, arguments, nullptr, nullptr}); };
    }
    PeerCommandHandler peerRecorder(std::string name)
    {
        return [this, name](const CommandArguments& arguments, ServerClient* client, Player* player) {
            runs.push_back({name, arguments, client, player});
        };
    }

    struct Run
    {
        std::string name;
        CommandArguments arguments;
        ServerClient* client;
        Player* player;
    };

    CommandSystem registry;
    std::vector<Run> runs;
    std::vector<std::string> queued;
    // The registry never looks inside clients and players; distinct addresses are all it needs.
    int storage[3] = {};
    ServerClient* const remoteClient = reinterpret_cast<ServerClient*>(&storage[0]);
    ServerClient* const hostClient = reinterpret_cast<ServerClient*>(&storage[1]);
    Player* const player = reinterpret_cast<Player*>(&storage[2]);
};
}

TEST_F(CommandSystemTest, NamesIgnoreCaseAndTheFirstRegistrationWins)
{
    // The false withholds permission for internal commands; an ordinary one such as setUserVar
    // runs without it.
    EXPECT_TRUE(registry.executeLocal("SETUSERVAR volume 3", false));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "setUserVar");
    EXPECT_EQ(runs[0].arguments, (CommandArguments{"volume", "3"}));

    // A later registration of the same name, even in another spelling, is dropped whole: the lines
    // below still reach the first handler and find the first spelling, printmem.
    registry.registerCommand([this](const CommandArguments&) { runs.push_back({"second", {}, nullptr, nullptr}); },
                             "", "PrintMem", "", "");
    EXPECT_TRUE(registry.executeLocal("printmem", true));
    EXPECT_EQ(runs.back().name, "printmem");
    EXPECT_EQ(registry.findCommand("PRINTMEM")->name, "printmem");

    EXPECT_FALSE(registry.executeLocal("noSuchCommand 1", true));
    EXPECT_FALSE(registry.executeLocal("", true));
    EXPECT_EQ(registry.findCommand("nothing"), nullptr);
}

TEST_F(CommandSystemTest, ChecksArgumentsBeforeRunning)
{
    struct Case
    {
        const char* line;
        bool runs;
        const char* logged; // the whole log text
    };
    // A number needs a digit after its sign, and text behind the digits is let through, so -1 and
    // +2x pass while a lone - is refused. Too few arguments fail silently, whereas a malformed or
    // surplus one logs the usage. An empty string does not satisfy s but does satisfy S. raw is
    // declared with one number yet takes five words, because CommandNoArgumentCheck turns these
    // tests off.
    const Case cases[] = {
        {"start hero 1 2", true, ""},
        {"start hero 1", false, ""}, // a required argument is missing: silent
        {"start hero -1 +2x", true, ""},
        {"start hero - 2", false,
         "Incorrect format\nstart string name int level int count - Starts a game\nstart hero - 2\n"},
        {"start \"\" 1 2", false, "Incorrect format\nstart string name int level int count - Starts a game\n"},
        {"setUserVar a", false, ""},
        {"setUserVar a b c", false,
         "Incorrect format\nsetUserVar string varName string varValue - Sets a user var\nsetUserVar a b c\n"},
        {"help", true, ""},
        {"help quit", true, ""},
        {"raw not a number at all", true, ""},
        {"msg \"two words\" \"\"", true, ""},
    };
    for (const Case& c : cases)
    {
        // The runs are emptied and the log capture is made anew for each case; otherwise the
        // results of earlier lines would add to this one's.
        runs.clear();
        CapturedLog log;
        EXPECT_TRUE(registry.executeLocal(c.line, true)) << c.line;
        EXPECT_EQ(runs.size(), c.runs ? 1u : 0u) << c.line;
        EXPECT_EQ(log.text(), c.logged) << c.line;
    }
    runs.clear();
    registry.executeLocal("msg \"two words\" \"\"", true);
    ASSERT_EQ(runs.size(), 1u);
    // Quotes keep two words together as one argument, and an empty pair of quotes is an argument
    // too instead of vanishing.
    EXPECT_EQ(runs[0].arguments, (CommandArguments{"two words", ""}));
}

TEST_F(CommandSystemTest, PrintsUsageHelpAndCommandList)
{
    CapturedLog log;
    // The usage text pairs each format letter with a word of the argument text: S and commandName
    // become "string commandName (opt)".
    registry.printHelp("HELP");
    EXPECT_EQ(log.text(), "help string commandName (opt) - Gives general help or help on commands\n");
    log.clear();
    registry.printHelp("quitt");
    EXPECT_EQ(log.text(), "quitt command not found\n");

    log.clear();
    EXPECT_TRUE(registry.executeLocal("printcommands", false));
    const std::string listing = log.text();
    // With start position 0, rfind can match only at the very beginning, so this tests for a
    // prefix.
    EXPECT_EQ(listing.rfind("12 Commands\n-----------\n", 0), 0u) << listing;
    EXPECT_EQ(log.lines()[0].level, LogDeveloper);
    EXPECT_NE(listing.find("declareWar int covenant - Declares war\n"), std::string::npos);
    EXPECT_NE(listing.find("printcommands - Prints out info for all commands\n"), std::string::npos);
    EXPECT_EQ(listing.find("privateDump"), std::string::npos);
    // Listed in name order, whatever the case of the names.
    EXPECT_LT(listing.find("help "), listing.find("kick "));
    EXPECT_LT(listing.find("kick "), listing.find("kill "));
}

TEST_F(CommandSystemTest, InternalCommandsNeedPermission)
{
    EXPECT_TRUE(registry.executeLocal("privateDump", false));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(registry.executeLocal("privateDump", true));
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(CommandSystemTest, SubstitutesVariablesOnlyInLocalLines)
{
    // The value stays one argument despite its space, and a ## without a partner is left as typed.
    EXPECT_TRUE(registry.executeLocal("msg ##playerName## ##", true));
    // There is no name between the markers of ####, so it stays as it is. The unknown name nobody
    // becomes empty text, which still counts as an argument.
    EXPECT_TRUE(registry.executeLocal("msg #### ##nobody##", true));
    // Lines from a server or a peer keep their markers, so a remote sender cannot have a local
    // value such as n_password filled in.
    EXPECT_TRUE(registry.executeFromServer("msg ##n_password##"));
    registry.registerNetworkCommand(peerRecorder("say"), "s", "say", "text", "", false);
    EXPECT_TRUE(registry.executeFromPeer("say ##n_password##", remoteClient, player));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].arguments, (CommandArguments{"Ada Vance", "##"}));
    EXPECT_EQ(runs[1].arguments, (CommandArguments{"####", ""}));
    EXPECT_EQ(runs[2].arguments, (CommandArguments{"##n_password##"}));
    EXPECT_EQ(runs[3].arguments, (CommandArguments{"##n_password##"}));

    // A local network command is forwarded with its substituted, re-quoted argument.
    EXPECT_TRUE(registry.executeLocal("say ##playerName##", true));
    // The queued text is split into arguments again by its receiver. Without the added quotes, Ada
    // Vance would arrive as two arguments.
    EXPECT_EQ(queued, (std::vector<std::string>{"say \"Ada Vance\""}));
}

TEST_F(CommandSystemTest, NetworkCommandsTypedLocallyGoToTheServer)
{
    CapturedLog log;
    // The local handler is not run, and the need for a player is not tested here: the line is
    // queued although no player is involved.
    EXPECT_TRUE(registry.executeLocal("declareWar 3", false));
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(queued, (std::vector<std::string>{"declareWar 3"}));

    // A registry without a server queue still accepts the line, but it goes nowhere, and the
    // handler is not run locally in its place.
    CommandSystem bare;
    bool ran = false;
    bare.registerNetworkCommand([&](const CommandArguments&, ServerClient*, Player*) { ran = true; }, "", "sync",
                                "", "", false);
    EXPECT_TRUE(bare.executeLocal("sync", true));
    EXPECT_FALSE(ran);
}

TEST_F(CommandSystemTest, PeersRunOnlyNetworkCommands)
{
    // A plain command from a remote client looks unknown, so the server reports it.
    EXPECT_FALSE(registry.executeFromPeer("setUserVar developer 1", remoteClient, player));
    EXPECT_FALSE(registry.executeFromPeer("privateDump", remoteClient, player));
    EXPECT_TRUE(runs.empty());

    EXPECT_TRUE(registry.executeFromPeer("declareWar 2", remoteClient, player));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].client, remoteClient);
    EXPECT_EQ(runs[0].player, player);
    EXPECT_EQ(runs[0].arguments, (CommandArguments{"2"}));

    // Needs a player: silently not run for a client outside the game.
    EXPECT_TRUE(registry.executeFromPeer("declareWar 2", remoteClient, nullptr));
    EXPECT_TRUE(registry.executeFromPeer("dataRate 9000", remoteClient, nullptr));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].name, "dataRate");

    // Host-only: refused without a test and for other clients.
    EXPECT_TRUE(registry.executeFromPeer("kick 1", hostClient, player));
    EXPECT_EQ(runs.size(), 2u);
    registry.setHostClientTest([this](const ServerClient* client) { return client == hostClient; });
    EXPECT_TRUE(registry.executeFromPeer("kick 1", remoteClient, player));
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_TRUE(registry.executeFromPeer("kick 1", hostClient, player));
    EXPECT_EQ(runs.size(), 3u);
}

TEST_F(CommandSystemTest, ServersRunOnlyFlaggedCommands)
{
    // Without the CommandFromServer flag a command counts as unknown to a server line, so the
    // answer is false and not a silent refusal.
    EXPECT_FALSE(registry.executeFromServer("setUserVar developer 1"));
    EXPECT_FALSE(registry.executeFromServer("printcommands"));
    // A network command coming back from the server is never forwarded to it again.
    EXPECT_FALSE(registry.executeFromServer("declareWar 1"));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(queued.empty());

    EXPECT_TRUE(registry.executeFromServer("kill 12"));
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].name, "kill");

    // The flag is looked up by the first word of the line, ignoring case. kill carries
    // CommandDeferred; msg may come from the server too but lacks that flag, and an unknown name
    // counts as not deferred.
    EXPECT_TRUE(registry.isDeferred("KILL 12"));
    EXPECT_FALSE(registry.isDeferred("msg hi"));
    EXPECT_FALSE(registry.isDeferred("unknown"));
}

TEST_F(CommandSystemTest, CompletesCommandNamesInOrder)
{
    registry.registerCommand(recorder("printvars"), "", "printvars", "", "");
    registry.registerCommand(recorder("printSecret"), "", "printSecret", "", "", true);
    // An empty second argument asks for the first match in name order, and passing the last answer
    // gives the one after it. So "pri" steps through printcommands, printmem and printvars to
    // empty text, and passing that back starts the round again.
    EXPECT_EQ(registry.completeCommand("pri", ""), "printcommands");
    EXPECT_EQ(registry.completeCommand("pri", "printcommands"), "printmem");
    EXPECT_EQ(registry.completeCommand("PRI", "printmem"), "printvars"); // printSecret is internal
    EXPECT_EQ(registry.completeCommand("pri", "printvars"), "");
    // A previous name that is not registered ends the search instead of restarting it.
    EXPECT_EQ(registry.completeCommand("pri", "notACommand"), "");
    EXPECT_EQ(registry.completeCommand("zz", ""), "");
}

TEST_F(CommandSystemTest, RebuiltLinesSplitBackToTheSameArguments)
{
    const CommandArguments arguments = {"plain", "two words", "", "say \"hi\"", "http://x", "a/*b",
                                        "tab\there", "\x93quoted\x94"};
    const std::string line = CommandSystem::buildLine("msg", arguments);
    Tokenizer tokenizer(line);
    // The command name is read off first, so that back collects nothing but the arguments.
    EXPECT_EQ(tokenizer.readString(false), "msg");
    CommandArguments back;
    std::string token;
    while (tokenizer.nextToken(token, false))
        back.push_back(token);
    EXPECT_EQ(back, arguments) << line;

    // A line break becomes a space, so unlike the arguments above, such a text does not come back
    // equal.
    EXPECT_EQ(CommandSystem::quoteArgument("two\nlines"), "\"two lines\"");
    EXPECT_EQ(CommandSystem::quoteArgument("x"), "x");
}

TEST_F(CommandSystemTest, KeepsListAndVerifyFunctions)
{
    // The expectation inside the callback shows that fillList empties the list before it calls the
    // function; the stale row below would otherwise fail it.
    registry.registerListFunction("getSpeakerTypes", [](std::vector<InfoRow>& list) {
        EXPECT_TRUE(list.empty());
        list = {{"Dolby", "$$SpeakerHelp$$", "5.1", "1", true}, {"Mono", "", "", "0", false}};
    });
    registry.registerVerifyFunction("canSave", [] { return true; });
    registry.registerVerifyFunction("never", [] { return false; });

    std::vector<InfoRow> list = {{"stale", "", "", "", true}};
    registry.fillList(list, "GETSPEAKERTYPES");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], (InfoRow{"Dolby", "$$SpeakerHelp$$", "5.1", "1", true}));
    EXPECT_EQ(list[1], (InfoRow{"Mono", "", "", "0", false}));
    // An unknown name empties the list as well, so rows of the previous list are not mistaken for
    // its result.
    registry.fillList(list, "unknownList");
    EXPECT_TRUE(list.empty());

    EXPECT_TRUE(registry.verify("canSave"));
    EXPECT_FALSE(registry.verify("never"));
    // An unknown name gives the same answer as a check that fails, so false alone does not tell
    // the two apart.
    EXPECT_FALSE(registry.verify("unknown"));
    EXPECT_NE(registry.findVerifyFunction("CANSAVE"), nullptr);
}
