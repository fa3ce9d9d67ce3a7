/*
 * Sends messages, covenant news, sounds and chat, and compares what each client of the server was
 * given with the expected lines. Three clients share the scene: two with players 30 units apart on
 * level 0, and one that has no player, so that delivery by type, by distance and by having a
 * player can be told apart. Sent lines pile up in each client's command list, so a test that sends
 * more than once has to empty the lists in between.
 */
#include "core/PeerText.h"
#include "core/Tokenizer.h"
#include "server/covenants/PlayerCovenant.h"
#include "tests/server/game/GameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using testing_support::GameFixture;

using TestCovenant = PlayerCovenant;

class GameMessagesTest : public GameFixture
{
protected:
    GameMessagesTest()
    {
        ada = connectPlayer("Ada", 0, 10.0f, 10.0f);
        bo = connectPlayer("Bo", 0, 40.0f, 10.0f);
        // A client that has joined but has no player yet.
        lobby = new ServerClient();
        lobby->name = "Lobby";
        server.addClient(lobby);
    }

    // The server's client list may hold null entries, hence the check.
    void clearLines()
    {
        for (ServerClient* client : server.getClients())
            if (client)
                client->commands.clear();
    }

    Player* ada = nullptr;
    Player* bo = nullptr;
    ServerClient* lobby = nullptr; // owned by the server
};

TEST_F(GameMessagesTest, MessagesReachPlayersByTypeAndRange)
{
    // The numbers after the text keep the order of the arguments; later checks rely on this when
    // they read single fields.
    const std::string line = "msg 3 \"$$SecretFound$$\" 1 5 2 -1";
    EXPECT_EQ(Game::buildMessageLine(3, "$$SecretFound$$", 1, 5, 2, -1), line);

    EXPECT_TRUE(game->sendMessage(3, "$$SecretFound$$", 1, 5, 2, -1));
    EXPECT_EQ(linesOf(ada), (std::vector<std::string>{line}));
    EXPECT_EQ(linesOf(bo), (std::vector<std::string>{line}));
    EXPECT_TRUE(lobby->commands.empty()) << "only clients with a player";

    clearLines();
    // The same kind of call with type 7 instead of 3 is what lets the client without a player hear
    // it.
    EXPECT_TRUE(game->sendMessage(7, "$$ServerRestarting$$", 1, 0, -1, -1));
    ASSERT_EQ(lobby->commands.size(), 1u) << "a system line reaches every client";
    EXPECT_EQ(lobby->commands[0].line, "msg 7 \"$$ServerRestarting$$\" 1 0 -1 -1");
    EXPECT_EQ(linesOf(ada).size(), 1u);

    clearLines();
    // Ada is 2 units from the centre at x 12 and inside the range of 5; Bo is 28 away. The last
    // argument, 4, becomes the second number of the line.
    EXPECT_TRUE(game->sendMessageInRange(2, "$$Nearby$$", at(0, 12.0f, 10.0f), 5.0f, 4));
    EXPECT_EQ(linesOf(ada), (std::vector<std::string>{"msg 2 \"$$Nearby$$\" 1 4 -1 -1"}));
    EXPECT_TRUE(linesOf(bo).empty());

    clearLines();
    // Ada stands exactly on the centre and still gets nothing, while Bo, 30 units off, gets the
    // line because he is passed as the last argument.
    game->sendToPlayersInRange("shake 1.0 2.0", ada->position, 0.0f, bo);
    EXPECT_TRUE(linesOf(ada).empty()) << "a range of 0 reaches nobody by distance";
    EXPECT_EQ(linesOf(bo), (std::vector<std::string>{"shake 1.0 2.0"}));

    clearLines();
    // Here the text comes before the type, and the final 0 becomes the first number, which is 1 in
    // the broadcasts above.
    EXPECT_TRUE(game->sendMessageTo("$$CantDropItem$$", 4, bo, 0));
    EXPECT_EQ(linesOf(bo), (std::vector<std::string>{"msg 4 \"$$CantDropItem$$\" 0 0 -1 -1"}));
    EXPECT_TRUE(linesOf(ada).empty());
}

TEST_F(GameMessagesTest, OnlyAnnouncementsAreHeldBackWhileOnlyChatIsSent)
{
    settings.sendOnlyChatMessages = true;
    EXPECT_FALSE(game->sendMessage(3, "$$News$$", 1, 0, -1, -1));
    EXPECT_FALSE(game->sendMessageInRange(3, "$$News$$", ada->position, 100.0f, 0));
    // Addressing one player directly does not get round the setting for type 3.
    EXPECT_FALSE(game->sendMessageTo("$$News$$", 3, ada, 1));
    EXPECT_TRUE(linesOf(ada).empty());
    for (int32_t type : {2, 4, 5, 6, 7})
        EXPECT_TRUE(game->sendMessage(type, "$$Shown$$", 1, 0, -1, -1)) << type;
    EXPECT_EQ(linesOf(ada).size(), 5u);
}

TEST_F(GameMessagesTest, CovenantNewsIsTypedByTheFirstPlayersCovenant)
{
    auto* own = new TestCovenant();
    auto* ally = new TestCovenant();
    auto* stranger = new TestCovenant();
    game->addCovenant(own);
    game->addCovenant(ally);
    game->addCovenant(stranger);
    // This has to run before Ada is given her covenant, since it checks the refusal without one.
    EXPECT_FALSE(game->sendCovenantMessage(own, 0, "$$X$$", 0)) << "the first player has no covenant yet";
    ada->covenantIndex = own->covenantIndex;
    own->setTreaty(ally->covenantIndex, CovenantTreaty::Alliance);

    struct Case
    {
        const Covenant* covenant;
        int32_t requested;
        const char* line; // nullptr: nothing sent
    };
    // Ada's covenant is 0, ally 1 and stranger 2, as the third number shows. Request 0 gives type
    // 2 for her own covenant only, request 1 for an ally too, and others get type 3. Request 8
    // gives type 3 for an ally or for no covenant, and sends nothing for a stranger. Request 4
    // stays type 4.
    const Case cases[] = {
        {own, 0, "msg 2 \"$$X$$\" 1 6 0 -1"},
        {ally, 0, "msg 3 \"$$X$$\" 1 6 1 -1"},
        {ally, 1, "msg 2 \"$$X$$\" 1 6 1 -1"},
        {stranger, 1, "msg 3 \"$$X$$\" 1 6 2 -1"},
        {ally, 8, "msg 3 \"$$X$$\" 1 6 1 -1"},
        {nullptr, 8, "msg 3 \"$$X$$\" 1 6 -1 -1"},
        {stranger, 8, nullptr},
        {stranger, 4, "msg 4 \"$$X$$\" 1 6 2 -1"},
    };
    for (const Case& c : cases)
    {
        clearLines();
        EXPECT_EQ(game->sendCovenantMessage(c.covenant, c.requested, "$$X$$", 6), c.line != nullptr) << c.requested;
        // Bo has no covenant, yet he gets the same line: the type is worked out once from Ada's
        // side, not per receiver.
        EXPECT_EQ(linesOf(bo), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{}) << c.requested;
    }

    settings.sendOnlyChatMessages = true;
    clearLines();
    EXPECT_FALSE(game->sendCovenantMessage(stranger, 0, "$$X$$", 6)) << "foreign news becomes an announcement";
    EXPECT_TRUE(game->sendCovenantMessage(own, 0, "$$X$$", 6));
    EXPECT_EQ(linesOf(bo).size(), 1u);
}

TEST_F(GameMessagesTest, SoundsPlayForEachPlayerAtItsOwnPlace)
{
    game->playSoundForAllPlayers("Sounds/alarm.snd", 50.0f, 0.5f);
    for (const Player* player : {ada, bo})
    {
        const ServerClient* client = server.findClientOfPlayer(player);
        ASSERT_EQ(client->soundEvents.size(), 1u) << "heard once, by its own player only";
        EXPECT_EQ(client->soundEvents[0].owner, player->entityNumber);
        EXPECT_EQ(client->soundEvents[0].position.x, player->position.x);
        EXPECT_EQ(client->soundEvents[0].startParameter, 0.5f);
    }
}

TEST_F(GameMessagesTest, ChatGoesToEveryClientAsTheSpeakerTypedIt)
{
    ServerClient* speaker = server.findClientOfPlayer(bo);
    // The name holds quotes and a $$ pair, both of which mean something inside a line, so a name
    // copied as it is would break the message apart.
    speaker->name = "Bo \"the$$Bold$$\"";
    EXPECT_TRUE(commands.executeFromPeer("chat \"hi ^c001all\"", speaker, nullptr)) << "no player needed";
    ASSERT_EQ(lobby->commands.size(), 1u);
    const std::string& line = lobby->commands[0].line;

    Tokenizer tokenizer(line);
    std::vector<std::string> parts;
    std::string token;
    while (tokenizer.nextToken(token, false))
        parts.push_back(token);
    // The word msg, the type, the text and four numbers. A quote in the name that ended the text
    // early would change this count.
    ASSERT_EQ(parts.size(), 7u) << line;
    EXPECT_EQ(parts[0], "msg");
    EXPECT_EQ(parts[1], "7");
    EXPECT_EQ(parts[3], "1");
    EXPECT_EQ(parts[4], "0");
    EXPECT_EQ(parts[5], "-1");
    EXPECT_EQ(parts[6], "-1");
    std::string shown = parts[2];
    // Taking out each inert code must leave exactly what was typed. The search goes on from the
    // same place because the rest of the text moves up after an erase.
    for (size_t at = shown.find(InertTextCode); at != std::string::npos; at = shown.find(InertTextCode, at))
        shown.erase(at, InertTextCode.size());
    EXPECT_EQ(shown, "Bo \"the$$Bold$$\": hi ^c001all");
    EXPECT_EQ(parts[2].find("$$"), std::string::npos);

    lobby->commands.clear();
    EXPECT_TRUE(commands.executeFromPeer("chat \"\"", speaker, nullptr));
    EXPECT_TRUE(lobby->commands.empty()) << "an empty text sends nothing";
}
} // namespace
