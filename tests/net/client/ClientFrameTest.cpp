// The client's frame: the fixed update steps, the ClientInput with its send rate and the queue of
// lines for the server, and the application of ServerData (its acknowledgement, sequence check
// and server lines) and of the server's shared resource names.
#include "tests/net/client/ClientFixture.h"

#include "client/game/GameClient.h"
#include "client/objects/PlayerClient.h"
#include "core/UserVarSystem.h"
#include "graphics/effects/EffectServices.h"
#include "tests/core/CapturedLog.h"

using namespace client_testing;

namespace
{
const NetAddress localServer{NetFamilyLocal, hostToNetwork16(26504), NetAddress::fromOctets(127, 0, 0, 1, 0).address};

class SteppedGame : public GameClient
{
public:
    void update(float step, float frameSeconds) override { steps.push_back({step, frameSeconds}); }
    struct Step
    {
        float step;
        float frame;
    };
    std::vector<Step> steps;
};

class SteppedPlayer : public PlayerClient
{
public:
    void update(float seconds) override { steps.push_back(seconds); }
    std::vector<float> steps;
};

class SteppedEffects : public EffectServices
{
public:
    void update(float step) override { steps.push_back(step); }
    std::vector<float> steps;
};

class FrameFixture : public ClientFixture
{
protected:
    FrameFixture()
    {
        g_gameClient = &game;
        g_effectServices = &effects;
        client.localPlayer = &player;
        client.inGame = true;
        client.state = ClientPlaying;
    }
    ~FrameFixture() override
    {
        client.localPlayer = nullptr;
        g_effectServices = nullptr;
        g_gameClient = nullptr;
    }

    // A ServerData of the local server in the word form: the acknowledgement, the sequence, the
    // lines and an empty session block (the game's blocks end the message on this client).
    void deliverServerData(int32_t acknowledgement, int32_t sequence, const std::vector<QueuedCommand>& lines)
    {
        ServerDataMessage data;
        data.wordForm = true;
        data.acknowledgement = acknowledgement;
        data.sequence = sequence;
        data.commands = lines;
        data.session.write = [](BitStream& out) {
            out.writeString("World");
            out.writeInt(32, 0);
        };
        deliver(data, localServer);
    }
    // The ClientInputs sent to the remote server, read as the server reads them.
    std::vector<ClientInputMessage> sentInputs()
    {
        std::vector<ClientInputMessage> inputs;
        for (const RecordingNetwork::Datagram& datagram : network.sent)
        {
            if (datagram.bytes.empty() || datagram.bytes[0] != static_cast<uint8_t>(NetMessageId::ClientInput))
                continue;
            BitStream stream = net_testing::streamOf(datagram.bytes);
            if (network.isScrambledId(datagram.bytes[0], datagram.destination))
                stream.scramble(client.getClientId());
            stream.rewind();
            stream.readUInt(8);
            ClientInputMessage input;
            EXPECT_TRUE(readMessage(stream, input, &serverReferences));
            inputs.push_back(input);
        }
        network.sent.clear();
        return inputs;
    }

    SteppedGame game;
    SteppedPlayer player;
    SteppedEffects effects;
    DeltaReferences serverReferences;
};
}

// dt 0.12 s is three steps of 0.05, 0.05 and 0.02 s for the client game (with the frame's dt), the
// local player and the effects; dt 0 steps nothing but still sends the ClientInput, which the
// local server gets every frame.
TEST_F(FrameFixture, FixedStepsAndTheInputOfEachFrame)
{
    network.setLocalOnly(true);
    client.update(0.12f);
    ASSERT_EQ(game.steps.size(), 3u);
    const float expected[] = {0.05f, 0.05f, 0.02f};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(game.steps[i].step, expected[i], 1e-6f);
        EXPECT_FLOAT_EQ(game.steps[i].frame, 0.12f);
        EXPECT_NEAR(player.steps[i], expected[i], 1e-6f);
        EXPECT_NEAR(effects.steps[i], expected[i], 1e-6f);
    }
    EXPECT_EQ(network.countQueued(), 1u);
    client.update(0.0f);
    EXPECT_EQ(game.steps.size(), 3u);
    EXPECT_EQ(network.countQueued(), 2u) << "dt 0: no step, still an input";
    EXPECT_EQ(client.getClientSequence(), 2);
}

// The send rate is clamped to 10..100 and written back; the remote server gets a ClientInput
// once per interval.
TEST_F(FrameFixture, SendRateIsClamped)
{
    client.setServerAddress(serverAt);
    struct Row
    {
        const char* set;
        const char* kept;
        float interval;
    };
    const Row rows[] = {{"5", "10", 0.1f}, {"250", "100", 0.01f}, {"20", "20", 0.05f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.set);
        set("n_clientSendFrameRate", row.set);
        client.resetSendTimer();
        EXPECT_EQ(vars.getString("n_clientSendFrameRate"), row.kept);
        EXPECT_FLOAT_EQ(client.getSendTimer(), row.interval);
    }
    set("n_clientSendFrameRate", "10");
    client.resetSendTimer();
    network.sent.clear();
    for (int frame = 0; frame < 10; ++frame)
        client.sendClientInput(0.03f);
    EXPECT_EQ(sentInputs().size(), 2u) << "every fourth frame of 30 ms";
}

// ClientInput carries the player's motion and action; a queued line rides in every ClientInput
// until the server acknowledges its number: still sent after an acknowledgement of 6, dropped
// after one of 7.
TEST_F(FrameFixture, QueuedLinesRideUntilAcknowledged)
{
    client.setServerAddress(serverAt);
    player.position = {2, 10.0f, 20.0f, true};
    player.destination = {2, 30.0f, 40.0f, true};
    player.facing = 90.0f;
    player.actionCode = 4;
    EntityClient selected;
    selected.entityNumber = 17;
    player.setTarget(&selected, false);
    for (int i = 0; i < 7; ++i)
        client.sendClientInput(1.0f);
    ASSERT_EQ(client.getClientSequence(), 7);
    client.queueServerCommand("dataRate 8000");
    sentInputs();

    client.sendClientInput(1.0f);
    std::vector<ClientInputMessage> inputs = sentInputs();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].sequence, 7);
    EXPECT_EQ(inputs[0].commands, (std::vector<QueuedCommand>{{7, "dataRate 8000"}}));
    EXPECT_EQ(inputs[0].position.zone, 2);
    EXPECT_FLOAT_EQ(inputs[0].destination.y, 40.0f);
    EXPECT_EQ(inputs[0].action, 4);
    EXPECT_EQ(inputs[0].target, 17);

    client.setServerAddress(localServer);
    deliverServerData(6, 1, {});
    EXPECT_EQ(client.getLastServerAcknowledgement(), 6);
    EXPECT_EQ(client.getCommandQueue().size(), 1u);
    deliverServerData(7, 2, {});
    EXPECT_TRUE(client.getCommandQueue().empty());
}

// A game command typed into the console has no handler on the client: it is queued for the
// server like the client's own lines, not dropped.
TEST_F(FrameFixture, TypedGameCommandsAreQueuedForTheServer)
{
    commands.registerNetworkCommand([](const CommandArguments&, ServerClient*, Player*) {}, "d", "entityInfo",
                                    "entityNum", "Prints out info about the specified entity", false, false, 0);
    EXPECT_TRUE(commands.executeLine("entityInfo 12", CommandOrigin::Local, nullptr, nullptr, false));
    ASSERT_EQ(client.getCommandQueue().size(), 1u);
    EXPECT_EQ(client.getCommandQueue()[0].line, "entityInfo 12");
}

// The first inputs of a session lost on the way: the next one the server gets still reads whole,
// its motion, its target and its lines (both sides code the first input against the default
// input's baseline, never against nothing).
TEST_F(FrameFixture, InputsAfterLostFirstOnesAreReadWhole)
{
    client.setServerAddress(serverAt);
    player.position = {2, 10.0f, 20.0f, true};
    player.destination = {2, 30.0f, 40.0f, true};
    player.actionCode = 4;
    EntityClient selected;
    selected.entityNumber = 17;
    player.setTarget(&selected, false);
    client.sendClientInput(1.0f);
    client.sendClientInput(1.0f);
    network.sent.clear(); // both lost
    client.queueServerCommand("warpConfirm");
    client.sendClientInput(1.0f);
    std::vector<ClientInputMessage> inputs = sentInputs();
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(inputs[0].sequence, 2);
    EXPECT_EQ(inputs[0].position.zone, 2);
    EXPECT_FLOAT_EQ(inputs[0].position.x, 10.0f);
    EXPECT_FLOAT_EQ(inputs[0].destination.y, 40.0f);
    EXPECT_EQ(inputs[0].action, 4);
    EXPECT_EQ(inputs[0].target, 17);
    EXPECT_EQ(inputs[0].commands, (std::vector<QueuedCommand>{{2, "warpConfirm"}}));
}

// A server line repeated in the next ServerData (not yet acknowledged) runs once; a second
// ServerData with the same sequence applies only its acknowledgement; a line no command takes is
// logged and the next still runs.
TEST_F(FrameFixture, ServerLinesRunOnce)
{
    deliverServerData(-1, 1, {{1, "msg first"}});
    deliverServerData(-1, 2, {{1, "msg first"}, {2, "msg second"}});
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(client.getLastCommandNumber(), 2);

    deliverServerData(5, 2, {{3, "msg late"}});
    EXPECT_EQ(ran.size(), 2u) << "the same sequence again";
    EXPECT_EQ(client.getLastServerAcknowledgement(), 5);

    CapturedLog log;
    deliverServerData(5, 3, {{3, "noSuchCommand 1"}, {3, "keyPress 1 1 0"}, {3, "msg third"}});
    EXPECT_TRUE(log.contains("Unknown command - noSuchCommand 1"));
    EXPECT_TRUE(log.contains("Unknown command - keyPress 1 1 0")) << "no server may send input";
    EXPECT_EQ(ran.back(), "third");

    client.inGame = false;
    deliverServerData(9, 4, {{4, "msg outside"}});
    EXPECT_EQ(client.getLastServerAcknowledgement(), 5) << "ignored outside a game";
}

// "hnd" names a sound or model inside the asset folders by an index below 65,536; anything else
// is refused and the table stays as it was.
TEST_F(FrameFixture, SharedHandles)
{
    struct Row
    {
        const char* line;
        int32_t index;
        const char* name;
    };
    const Row rows[] = {
        {"hnd 3 Sounds/hit.wav", 3, "Sounds/hit.wav"},
        {"hnd 3 Models/ship.mdl", 3, "Models/ship.mdl"},
        {"hnd 65536 Sounds/hit.wav", 65536, ""},
        {"hnd -1 Sounds/hit.wav", -1, ""},
        {"hnd 4 ../User/user.cfg", 4, ""},
        {"hnd 4 /etc/passwd.wav", 4, ""},
        {"hnd 4 Sounds/../../x.wav", 4, ""},
        {"hnd 4 Sounds\\\\x.wav", 4, ""},
        {"hnd 4 Sounds/run.exe", 4, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.line);
        CapturedLog log;
        commands.executeFromServer(row.line);
        EXPECT_EQ(client.getSharedHandleName(row.index), row.name);
        EXPECT_EQ(log.contains("Refused shared handle"), std::string(row.name).empty());
    }
    EXPECT_EQ(client.getSharedHandleName(0), "") << "the entries below grew empty";
}
