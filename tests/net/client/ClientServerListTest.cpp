// The server list: its lines, duplicates, the LAN answer path, the typed address check and the
// commands that pick and join a server.
#include "core/UserVarSystem.h"
#include "tests/net/client/ClientFixture.h"

#include <vector>

using namespace client_testing;

namespace
{
// The two addresses differ only in the last octet and share a port, so tests can send the same
// answer from both and see whether the address alone separates two servers.
const NetAddress alphaAt = NetAddress::fromOctets(192, 168, 1, 21, 26504);
const NetAddress betaAt = NetAddress::fromOctets(192, 168, 1, 22, 26504);

class ClientServerListTest : public ClientFixture
{
protected:
    // The level is the server's own first level, not the difference shown in the line; the client
    // works that out when the answer is delivered.
    FindServerResponseMessage answer(const char* name, int32_t players, int32_t maximum, bool password, int32_t level)
    {
        FindServerResponseMessage message;
        message.serverName = name;
        message.clientCount = players;
        message.maxPlayers = maximum;
        message.passwordSet = password;
        message.firstLevel = level;
        return message;
    }
    // Copies only the text, in list order, so comparing the result with a one-element vector
    // checks the number of entries too.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const ListedServer& entry : client.getServerList())
            out.push_back(entry.line);
        return out;
    }
};
}

TEST_F(ClientServerListTest, LinesShowPlayersLevelDifferenceAndPasswordMark)
{
    // The bracketed number is the server's level minus this one: 12 - 10 gives +2, 7 - 10 gives -3
    // and 10 - 10 gives +0. A level of -1 shows as "?" instead of -11.
    vars.setString("ParsedCharacterLevel", "10");
    struct Case
    {
        const char* name;
        int32_t players, maximum;
        bool password;
        int32_t level;
        const char* line;
    };
    const Case cases[] = {
        {"Alpha", 2, 4, false, 12, "Alpha - 2 / 4 (+2) $$NoPasswordRequiredShort$$"},
        {"Alpha", 2, 4, false, -1, "Alpha - 2 / 4 (?) $$NoPasswordRequiredShort$$"},
        {"Low", 1, 8, true, 7, "Low - 1 / 8 (-3) $$PasswordRequiredShort$$"},
        {"Even", 0, 2, false, 10, "Even - 0 / 2 (+0) $$NoPasswordRequiredShort$$"},
    };
    for (const Case& c : cases)
    {
        // Every case reuses one address, so without clearing, the line of an earlier case would
        // still be listed and the comparison would fail.
        client.clearServerList();
        client.formatServerListLine(alphaAt, alphaAt, c.name, c.players, c.maximum, c.password, -1, c.level);
        EXPECT_EQ(lines(), std::vector<std::string>{c.line}) << c.name;
    }
}

TEST_F(ClientServerListTest, LanAnswersFillTheListOnceEachAndASearchClearsIt)
{
    vars.setString("ParsedCharacterLevel", "10");
    // Three answers give two lines: the repeat from the same address adds nothing, while the same
    // name from another address counts as a second server.
    deliver(answer("Alpha", 2, 4, false, 12), alphaAt);
    deliver(answer("Alpha", 2, 4, false, 12), alphaAt);
    deliver(answer("Alpha", 2, 4, false, 12), betaAt);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(client.getServerList()[0].line, "Alpha - 2 / 4 (+2) $$NoPasswordRequiredShort$$");
    EXPECT_EQ(client.getServerList()[0].masterServerId, -1);
    EXPECT_EQ(client.getServerListFirstAddress(betaAt), betaAt);
    EXPECT_EQ(client.getServerListMasterId(betaAt), -1);

    std::vector<InfoRow> rows;
    // A row's value is its index in the list as text, the form joinServer takes from
    // ServerSelectedIndex.
    commands.fillList(rows, "getAvailableServers");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].value, "1");
    EXPECT_EQ(rows[1].helpText, "$$ServerInfoHelp$$");

    // The search empties the list before it asks (FindServerAddress points it at one address).
    vars.setString("FindServerAddress", "127.0.0.1:26904");
    // Emptied so that the count below covers the search's datagram alone.
    network.sent.clear();
    client.sendFindServer();
    EXPECT_TRUE(client.getServerList().empty());
    ASSERT_EQ(network.sent.size(), 1u);
    EXPECT_EQ(network.sent[0].destination, NetAddress::fromOctets(127, 0, 0, 1, 26904));
    EXPECT_EQ(network.sent[0].bytes[0], static_cast<uint8_t>(NetMessageId::FindServer));
}

TEST_F(ClientServerListTest, TypedAddressesAreCheckedAndAChosenLineIsJoined)
{
    struct Case
    {
        const char* text;
        bool good;
    };
    for (const Case& c : {Case{"192.168.1.30", true}, Case{"255.255.255.255", false}, Case{"0.0.0.0", false},
                          Case{"not an address", false}, Case{"", false}})
    {
        // Reset for each case, or the error left by one bad address would satisfy the check of the
        // next.
        vars.setString("LastError", "");
        vars.setString("ServerIPAddress", c.text);
        EXPECT_EQ(commands.verify("verifyIpAddress"), c.good) << c.text;
        EXPECT_EQ(vars.getString("LastError"), c.good ? "" : "$$ErrorBadIpAddress$$") << c.text;
    }

    // Two entries make 0 and 1 the valid choices, so "2" is the first index past the end, and "1x"
    // shows that a valid leading digit is not enough.
    client.formatServerListLine(alphaAt, alphaAt, "Alpha", 1, 4, false, -1, 3);
    client.formatServerListLine(betaAt, betaAt, "Beta", 1, 4, false, -1, 3);
    // A malformed or out-of-range choice leaves the session alone.
    for (const char* bad : {"", "x", "2", "-1", "1x"})
    {
        vars.setString("ServerSelectedIndex", bad);
        network.sent.clear();
        commands.executeLocal("joinServer", false);
        EXPECT_TRUE(network.sent.empty()) << bad;
        EXPECT_EQ(client.getState(), ClientIdle);
    }
    vars.setString("ServerSelectedIndex", "1");
    commands.executeLocal("joinServer", false);
    // Stops the test here if nothing was sent, since back() on an empty vector is undefined.
    ASSERT_FALSE(network.sent.empty());
    EXPECT_EQ(network.sent.back().destination, betaAt);
    EXPECT_EQ(client.getState(), ClientJoining);
    // No session update has run since the join, so the timer still holds its full starting value.
    EXPECT_EQ(client.getTimeoutTimer(), ClientSystem::JoinTimeoutSeconds);
}
