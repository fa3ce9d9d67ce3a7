// The peer program's protocol client of the multi-process join test.
#include "tools/netpeer/JoinClient.h"

#include "core/BitStream.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "net/server/ServerClient.h"
#include "net/transport/CommandBlock.h"
#include "net/transport/DeltaReferences.h"
#include "net/transport/FragmentAssembly.h"
#include "net/transport/GameMessages.h"
#include "platform/win/WinNetworkSystem.h"
#include "tests/server/player/ConnectUploadWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Seconds between repeats of an unanswered handshake message.
constexpr double RepeatSeconds = 0.3;
// Seconds between two ClientInputs.
constexpr double InputSeconds = 0.05;
constexpr int32_t MarkLines = 5;
// Compared with the whole text of a received line, so a change in the server's wording or spacing
// would leave allHandsSeen at zero.
const char* const AllHandsLine = "msg 2 \"AllHands\" 1 0 -1 -1";

// How far the session has come. sendStep repeats the message of the current step, and the matching
// reply in handle moves on to the next, so a lost message or reply only costs another repeat.
// Steps go forward only.
enum class Step
{
    Joining,
    Readying,
    Connecting,
    Starting, // ReadyToPlay sent, no ServerData yet
    Playing
};

// Plays one client against the server on a single thread. run alternates between receiving and
// sending; the two sides meet in step, the acknowledgement numbers and the queue of lines waiting
// to be confirmed.
class JoinClient
{
public:
    JoinClient(NetworkSystem& network, const NetSocket& socket, const NetAddress& server, std::string name)
        : network(network), socket(socket), server(server), name(std::move(name))
    {
    }

    // Plays for the seconds; false with the reason when the session broke off.
    bool run(double seconds)
    {
        const Clock::time_point end = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
        Clock::time_point nextSend = Clock::now();
        while (Clock::now() < end)
        {
            // Receiving comes first so that a send in the same pass already uses the new step and
            // the latest acknowledgements. A step change does not bring the next send forward.
            receiveAll();
            if (Clock::now() >= nextSend)
            {
                sendStep();
                nextSend = Clock::now() + std::chrono::microseconds(
                                              static_cast<int64_t>((step == Step::Playing ? InputSeconds : RepeatSeconds) * 1e6));
            }
            const timespec pause{0, 2000000};
            // Rests 2 milliseconds so that the loop does not take a whole processor while it
            // waits.
            nanosleep(&pause, nullptr);
        }
        // Checked only when the time is up: a refused or unanswered handshake keeps repeating
        // until then.
        if (step != Step::Playing)
            return fail("the handshake did not complete");
        return true;
    }

    // Counts how often the line was run, not how often it arrived; repeats in later messages are
    // filtered out by runLines.
    int32_t allHandsSeen = 0;
    std::string reason;

private:
    bool fail(const std::string& text)
    {
        reason = text;
        return false;
    }

    void sendStep()
    {
        BitStream stream;
        switch (step)
        {
        case Step::Joining:
        {
            JoinMessage join;
            join.playerName = name;
            join.dataRate = 20000;
            writeMessage(stream, join);
            break;
        }
        case Step::Readying:
            writeClientIdMessage(stream, NetMessageId::ReadyToConnect, clientId);
            break;
        case Step::Connecting:
        {
            // This message is put together by hand, so the bit packing and the 8-bit id that
            // handle reads first have to be written here.
            stream.setBitPacked(true);
            stream.writeUInt(8, static_cast<uint32_t>(NetMessageId::Connect));
            connect_testing::CovenantUpload crew;
            crew.name = name + "'s crew";
            connect_testing::writeCovenantBlock(stream, crew);
            connect_testing::CharacterUpload character;
            character.name = name;
            connect_testing::writeCharacterBlock(stream, character, false);
            break;
        }
        case Step::Starting:
            writeClientIdMessage(stream, NetMessageId::ReadyToPlay, clientId);
            break;
        case Step::Playing:
        {
            // The first input goes again, the same bits under its own number, until the server
            // acknowledged it: before that the server holds no reference to decode a later one
            // against (as the server does with its first ServerData).
            if (firstInput && serverAcknowledged < 1)
            {
                ServerClient::copyMessage(*firstInput, stream);
                break;
            }
            ClientInputMessage input;
            input.acknowledgement = lastServerData;
            // Numbers start at 1, which is why an acknowledgement below 1 means that the first
            // input has not arrived. Resending that input leaves the number unchanged.
            input.sequence = ++inputSequence;
            input.peerAcknowledgement = serverAcknowledged;
            // The position follows from the number rather than from a running sum: input 1 stands
            // at 100.5 and input 20 at 110. That is half a unit per 0.05 seconds, matching the
            // speed of 10 below.
            const float x = 100.0f + 10.0f * static_cast<float>(inputSequence) * static_cast<float>(InputSeconds);
            input.position = WorldPosition{0, x, 100.0f};
            input.destination = WorldPosition{0, x + 10.0f, 100.0f};
            input.speed = 10.0f;
            input.moving = true;
            // A new line now and then, each repeated until the server acknowledged its message.
            if (marksQueued < MarkLines && inputSequence % 10 == 0)
                lines.push_back({inputSequence, "testMark " + std::to_string(marksQueued++)});
            // Lines are queued in rising order of number, so looking at the front is enough. A
            // line numbered 10 goes out with each new input until the server acknowledges 10 or
            // later.
            while (!lines.empty() && lines.front().number <= serverAcknowledged)
                lines.erase(lines.begin());
            input.commands = lines;
            writeMessage(stream, input, &inputReferences);
            if (!firstInput)
            {
                firstInput = std::make_unique<BitStream>();
                ServerClient::copyMessage(stream, *firstInput);
            }
            break;
        }
        }
        network.sendMessage(stream, socket, server, clientId);
    }

    // Empties the socket on each pass. Datagrams from any address but the server's are dropped,
    // fragments are gathered until their message is whole, and the result goes to handle.
    void receiveAll()
    {
        while (network.isReadable(socket))
        {
            NetAddress from;
            BitStream datagram;
            if (!network.receive(from, datagram, socket) || !(from == server))
                continue;
            datagram.setBitPacked(true);
            datagram.rewind();
            const int32_t id = static_cast<int32_t>(datagram.readUInt(8));
            if (id == static_cast<int32_t>(NetMessageId::Fragment))
            {
                BitStream whole;
                // Nothing can be handled while the fragment is refused or the message still lacks
                // pieces; the assembly keeps what it has for the next datagram.
                if (assembly.addFragment(datagram) < 0 || !assembly.takeMessage(whole))
                    continue;
                handle(whole);
                assembly.reset();
                continue;
            }
            // An unfragmented message abandons whatever was partly assembled.
            assembly.reset();
            handle(datagram);
        }
    }

    void handle(BitStream& stream)
    {
        if (stream.empty())
            return;
        // This has to happen before the id is read, as a scrambled first byte would select the
        // wrong case. It needs the clientId taken from JoinResponse.
        if (network.isScrambledId(stream.data()[0], server))
            stream.scramble(clientId);
        stream.setBitPacked(true);
        stream.rewind();
        const auto id = static_cast<NetMessageId>(stream.readUInt(8));
        switch (id)
        {
        case NetMessageId::JoinResponse:
        {
            const int32_t result = stream.readInt(32);
            // The join is repeated until answered, so several responses may come. Only the first
            // accepted one counts; a later one must not replace the clientId in use.
            if (result == JoinAccepted && step == Step::Joining)
            {
                clientId = stream.readUInt(32);
                step = Step::Readying;
            }
            break;
        }
        case NetMessageId::ReadyToConnectResponse:
            if (step == Step::Readying)
                step = Step::Connecting;
            break;
        case NetMessageId::ConnectResponse:
        {
            ConnectResponseMessage response;
            // An unreadable response leaves the step as it is, so Connect is sent again.
            if (!readMessage(stream, response))
                break;
            // Runs for repeated responses too; the mark in runLines keeps their lines from running
            // twice.
            runLines(response.commands, response.sequence);
            if (step == Step::Connecting)
                step = Step::Starting;
            break;
        }
        case NetMessageId::ServerData:
        {
            const int32_t acknowledgement = stream.readInt(32);
            const int32_t sequence = stream.readInt(32);
            std::vector<QueuedCommand> commands;
            CommandBlock::read(stream, commands);
            // Drops repeated and overtaken messages: after sequence 7, a late 6 changes nothing.
            // Only the start of the message, up to the commands, is read here.
            if (stream.hasFailed() || sequence <= lastServerData)
                break;
            lastServerData = sequence;
            serverAcknowledged = std::max(serverAcknowledged, acknowledgement);
            runLines(commands, sequence);
            // The first ServerData shows that ReadyToPlay got through, so the inputs can start.
            if (step == Step::Starting)
                step = Step::Playing;
            break;
        }
        default:
            break;
        }
    }

    // Each line once, as the client's command queue does: lines queued in one server frame share
    // a number, so every line of the block above the mark runs, then the message's sequence
    // becomes the mark.
    void runLines(const std::vector<QueuedCommand>& commands, int32_t sequence)
    {
        for (const QueuedCommand& line : commands)
        {
            if (line.number <= lastLineRun)
                continue;
            if (line.line == AllHandsLine)
                ++allHandsSeen;
            confirmWarp(line.line);
        }
        lastLineRun = std::max(lastLineRun, sequence);
    }

    // The server holds the ship where it warped it until the client says it stands there, as
    // the game's client does at once.
    void confirmWarp(const std::string& line)
    {
        int32_t level = 0;
        float x = 0.0f;
        float y = 0.0f;
        // Any line that does not give all three values is no warp and is ignored. "warp 2 100 250"
        // is answered with "warpConfirm 2 100.0 250.0".
        if (std::sscanf(line.c_str(), "warp %d %f %f", &level, &x, &y) != 3)
            return;
        // Numbered for the next new input, the first that can carry it. With the current number,
        // an acknowledgement already received could remove it from the queue unsent.
        lines.push_back({inputSequence + 1, formatString("warpConfirm %d %.1f %.1f", level, static_cast<double>(x),
                                                         static_cast<double>(y))});
    }

    NetworkSystem& network;
    // Held by reference like the network, so the caller must keep both alive as long as the
    // client.
    const NetSocket& socket;
    NetAddress server;
    std::string name;
    Step step = Step::Joining;
    uint32_t clientId = 0;
    // -1 stands for none yet, so a first message numbered 0 is still accepted.
    int32_t lastServerData = -1;
    int32_t serverAcknowledged = -1;
    int32_t inputSequence = 0;
    int32_t lastLineRun = -1;
    int32_t marksQueued = 0;
    std::vector<QueuedCommand> lines;
    DeltaReferences inputReferences;
    std::unique_ptr<BitStream> firstInput; // kept until the server acknowledged it
    FragmentAssembly assembly;
};
}

// Runs one peer process and returns its exit code: 0 when the session held and the line for all
// ran exactly once, 1 when either failed, 2 for wrong arguments or a socket that would not open.
int runJoinClient(int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf(stderr, "usage: netpeer client <server port> <own port> <name> <seconds> <packet loss>\n");
        return 2;
    }
    const int serverPort = std::atoi(argv[2]);
    const int ownPort = std::atoi(argv[3]);
    const std::string name = argv[4];
    const double seconds = std::atof(argv[5]);

    int result = 0;
    UserVarSystem vars;
    // The globals point at objects on this function's stack, so they are set before the network is
    // created and cleared again before returning.
    g_userVarSystem = &vars;
    vars.setSetUp(true);
    // Seeding with the port makes a peer's random numbers repeatable, while peers on different
    // ports get different ones.
    RandomSystem random(static_cast<uint32_t>(ownPort));
    g_randomSystem = &random;
    {
        // The inner block destroys the client, the socket and the network while the random and
        // variable systems are still in place.
        WinNetworkSystem network;
        g_networkSystem = &network;
        network.registerVars();
        vars.setString("n_simulatePacketLoss", argv[6]);
        network.setLocalOnly(false);
        network.init();
        NetSocket socket;
        socket.bound = NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(ownPort));
        if (!network.openSocket(socket, false))
        {
            std::fprintf(stderr, "netpeer: the socket on port %d would not open\n", ownPort);
            // Does not return at once: the result skips the run below, while closing and clearing
            // the globals still take place.
            result = 2;
        }
        const NetAddress server = NetAddress::fromOctets(127, 0, 0, 1, static_cast<uint16_t>(serverPort));
        JoinClient client(network, socket, server, name);
        if (result == 0 && !client.run(seconds))
        {
            std::fprintf(stderr, "netpeer %s: %s\n", name.c_str(), client.reason.c_str());
            result = 1;
        }
        else if (result == 0 && client.allHandsSeen != 1)
        {
            std::fprintf(stderr, "netpeer %s: the line for all arrived %d times\n", name.c_str(), client.allHandsSeen);
            result = 1;
        }
        network.closeSocket(socket);
        g_networkSystem = nullptr;
    }
    g_randomSystem = nullptr;
    g_userVarSystem = nullptr;
    return result;
}
