// The master-server client against the test master server (tools/masterserver) in its own process
// on 127.0.0.1:26508: login with zones.cfg, the list with its cool-down, a forgotten session's
// quiet relogin, registration while hosting, the join relay, and the login time-out. The game's
// timers run on the test's clock; only the datagrams take real time. The game's own sockets use
// 26903 (client), 26904 (server) and 26905 (master-server client), or ports the system picks when
// another run holds them.
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "net/ClientSystem.h"
#include "net/master/MasterServerClient.h"
#include "net/server/ServerSystem.h"
#include "tests/net/FreePort.h"
#include "tests/net/NetFixture.h"
#include "tests/support/FileSystemFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// The master server process, ended by its id when the test ends.
class MasterProcess
{
public:
    explicit MasterProcess(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), TE_MASTER_SERVER);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, TE_MASTER_SERVER, nullptr, nullptr, argv.data(), environ) != 0)
            pid = -1;
    }
    ~MasterProcess()
    {
        if (pid > 0)
        {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    MasterProcess(const MasterProcess&) = delete;
    MasterProcess& operator=(const MasterProcess&) = delete;

private:
    pid_t pid = -1;
};

class RecordingServer : public ServerSystem
{
public:
    void handleJoin(BitStream&, const NetAddress& sender) override { joinsFrom.push_back(sender); }
    std::vector<NetAddress> joinsFrom;
};

std::string readText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

int countLines(const std::string& text, const std::string& start)
{
    int count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

class MasterServerProcessTest : public net_testing::NetFixtureOf<WinNetworkSystem>
{
protected:
    MasterServerProcessTest() : root("master"), files(testing_support::installTestFileSystem(root))
    {
        g_commandSystem = &commands;
        g_clientSystem = &client;
        g_serverSystem = &server;
        g_masterServerClient = &master;
        EXPECT_TRUE(MasterCipher::generateKeyPair(privateKey, publicKey));
        root.write("master.key", privateKey);
        vars.setString("MasterServerPublicKey", publicKey);
        vars.setString("MasterServerHost", "127.0.0.1");
        vars.setString("PortMSClient", std::to_string(net_testing::pickPort(26905)));
        vars.setString("PortClient", std::to_string(clientPort));
        vars.setString("PortServer", std::to_string(serverPort));
        vars.setString("ParsedCharacterLevel", "3");
        client.registerCommands();
        server.registerCommands();
        master.registerCommands();
    }
    ~MasterServerProcessTest() override
    {
        master.shutdown();
        client.shutdown();
        server.shutdown();
        g_masterServerClient = nullptr;
        g_serverSystem = nullptr;
        g_clientSystem = nullptr;
        g_commandSystem = nullptr;
        FileSystem::uninstall();
    }
    // Runs the receivers until the condition holds (at most three seconds of real time).
    bool pump(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end)
        {
            master.update(0.0f);
            server.receive();
            client.receive();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    std::string events() const { return readText(root.path() + "/events.txt"); }

    const uint16_t clientPort = net_testing::pickPort(26903);
    const uint16_t serverPort = net_testing::pickPort(26904);
    testing_support::TempFolder root;
    testing_support::TestFileSystem& files;
    CommandSystem commands;
    ClientSystem client;
    RecordingServer server;
    MasterServerClient master;
    std::string privateKey;
    std::string publicKey;
};
}

TEST_F(MasterServerProcessTest, LoginListRelogRegisterAndRelayAgainstTheMasterServerProcess)
{
    // The master server's port is the protocol's own.
    if (net_testing::pickPort(MasterServerPort) != MasterServerPort)
        GTEST_SKIP() << "port " << MasterServerPort << " is held: run the test in a network namespace of its own";
    MasterProcess process({root.path() + "/master.key", std::to_string(MasterServerPort), "60", "forget", "events",
                           root.path() + "/events.txt", "zone", "Zone_A", "127.0.0.1", "zone", "Zone_B", "127.0.0.1",
                           "zone", "Zone_C", "LocalHost"});
    // Its socket is open once it has made its event file.
    for (int wait = 0; wait < 300 && !std::ifstream(root.path() + "/events.txt").good(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // The login block made here opens in the master server, and its zone list lands in zones.cfg.
    master.login(false, false);
    ASSERT_TRUE(pump([&] { return master.getState() == MasterSessionState::LoggedIn; })) << events();
    EXPECT_EQ(master.getPending(), -1);
    const std::string zones = readText(g_fileSystem->fullPath("zones.cfg", DirUser));
    EXPECT_EQ(countLines(zones, ""), 8) << zones;
    EXPECT_EQ(master.getZoneCount(), 3);
    const int32_t firstSession = master.getSessionId();

    // Two requests within the cool-down send one; the master server has forgotten the session,
    // so the client logs in again quietly and repeats the request, which gets an empty list.
    const int32_t sentBefore = master.getSentCount();
    commands.executeLocal("getInternetServers", false);
    commands.executeLocal("getInternetServers", false);
    EXPECT_EQ(master.getSentCount(), sentBefore + 1);
    ASSERT_TRUE(pump([&] { return master.isListEmpty() && master.getPending() == -1; })) << events();
    EXPECT_NE(master.getSessionId(), firstSession);
    EXPECT_EQ(countLines(events(), "list "), 2);
    EXPECT_EQ(countLines(events(), "notloggedin "), 1);
    EXPECT_EQ(countLines(events(), "login "), 2);
    EXPECT_FALSE(master.canRequestServerList());
    master.update(5.1f);
    EXPECT_TRUE(master.canRequestServerList());

    // Hosting registers from the game server's socket, again after 120 s, and at most twice more
    // for a full server.
    ASSERT_TRUE(server.openSocket(true));
    vars.setString("ServerName", "Alpha");
    vars.setString("ServerMaxPlayers", "4");
    master.startHosting();
    ASSERT_TRUE(pump([&] { return countLines(events(), "register ") == 1; })) << events();
    EXPECT_NE(events().find("register " + std::to_string(master.getSessionId()) + " Alpha 1/4 level -1 port " +
                                  std::to_string(serverPort)),
              std::string::npos)
        << events();
    master.update(119.0f);
    master.update(1.5f);
    ASSERT_TRUE(pump([&] { return countLines(events(), "register ") == 2; })) << events();
    for (int i = 0; i < 3; ++i)
        master.noteServerFull();
    EXPECT_EQ(master.getFullCount(), 2);
    ASSERT_TRUE(pump([&] { return countLines(events(), "register ") == 4; })) << events();
    // The server has free places again: the count starts over.
    EXPECT_EQ(master.getFullCount(), 0);

    // The list now holds the hosted game with its master-server id.
    commands.executeLocal("getInternetServers", false);
    ASSERT_TRUE(pump([&] { return !client.getServerList().empty(); })) << events();
    const ListedServer listed = client.getServerList()[0];
    EXPECT_EQ(listed.line, "Alpha - 1 / 4 (?) $$NoPasswordRequiredShort$$");
    EXPECT_EQ(listed.masterServerId, master.getSessionId());

    // A relayed join: the master server hands the game server an AssistedJoin, the game server
    // invites the client, and the client's Join follows the invitation.
    client.setUpSocket(true);
    client.setServerAddress(listed.firstAddress);
    client.sendJoin(listed.firstAddress, true);
    ASSERT_TRUE(pump([&] { return !server.joinsFrom.empty(); }));
    server.joinsFrom.clear();
    master.requestJoinInvite(listed.secondAddress, listed.masterServerId);
    ASSERT_TRUE(pump([&] { return !server.joinsFrom.empty(); })) << events();
    EXPECT_EQ(server.joinsFrom[0].hostPort(), clientPort);
    EXPECT_EQ(countLines(events(), "relay "), 1);
}

TEST_F(MasterServerProcessTest, ALoginWithoutAnAnswerFailsAfterThirtySeconds)
{
    // No master server listens on this zone's host: resends every 5 s, then the time-out.
    vars.setString("zone", "0");
    master.login(false, false);
    ASSERT_EQ(master.getState(), MasterSessionState::WaitingForLogin);
    for (int second = 1; second <= 29; ++second)
        master.update(1.0f);
    EXPECT_EQ(master.getState(), MasterSessionState::WaitingForLogin);
    // The login, and a resend each time the 5 s have run below zero: at 6, 12, 18 and 24 s.
    EXPECT_EQ(master.getSentCount(), 5);
    master.update(1.5f);
    EXPECT_EQ(master.getState(), MasterSessionState::Idle);
    EXPECT_EQ(master.getLastError(), "$$NetworkMessageMasterServerTimeOut$$");
    EXPECT_EQ(master.getPending(), -1);
}
