// A game command typed at this machine's console runs on the server: the client queues the line
// for its next input, and a command with a handler of its own here still runs here.
#include "tests/net/client/ClientFixture.h"

#include "tests/core/CapturedLog.h"

using namespace client_testing;

namespace
{
class ClientCommandForwardingTest : public ClientFixture
{
protected:
    ClientCommandForwardingTest()
    {
        commands.registerNetworkCommand([](const CommandArguments&, ServerClient*, Player*) {}, "d", "entityInfo",
                                        "entityNum", "Prints out info about the specified entity", false);
        commands.registerNetworkCommand([](const CommandArguments&, ServerClient*, Player*) {}, "d", "gate",
                                        "gateNum", "Teleports to the specified gate", true, true);
    }
    std::vector<std::string> queuedLines() const
    {
        std::vector<std::string> lines;
        for (const QueuedCommand& queued : client.getCommandQueue())
            lines.push_back(queued.line);
        return lines;
    }
};
}

TEST_F(ClientCommandForwardingTest, AServerCommandTypedHereIsQueuedForTheServer)
{
    CapturedLog log;
    EXPECT_TRUE(commands.executeLocal("entityInfo 7", false));
    // A local command still runs here, and an internal one typed at the console goes nowhere.
    EXPECT_TRUE(commands.executeLocal("msg hello", false));
    EXPECT_TRUE(commands.executeLocal("gate 2", false));
    EXPECT_EQ(queuedLines(), std::vector<std::string>{"entityInfo 7"});
    EXPECT_EQ(ran, std::vector<std::string>{"hello"});
    EXPECT_EQ(log.text().find("No server to send"), std::string::npos) << log.text();

    // After the client's shutdown the registry no longer reaches it.
    client.shutdown();
    EXPECT_TRUE(commands.executeLocal("entityInfo 8", false));
    EXPECT_TRUE(queuedLines().empty());
}
