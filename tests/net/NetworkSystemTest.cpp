/*
 * Exercises the transport from sending and receiving to port choice, address text, scrambling
 * choices and traces, mostly through the in-process queue and near the end over real loopback
 * sockets. Queue tests send from a NetSocket that holds just a bound address, then collect what
 * arrived with drain and compare it byte for byte. Settings go in as text through the user
 * variables, and traces are compared as exact log text. A fresh fixture starts in local-only mode,
 * so a test about network behaviour must switch that off first; openLoopbackSocket does it itself.
 */
#include "net/NetworkSystem.h"

#include "platform/host/HostSockets.h"
#include "tests/core/CapturedLog.h"
#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace net_testing;

namespace
{
// The two ports are also the server and client defaults that the port test expects, and the length
// trace and bandwidth counts tell direction by them, so changing them here breaks those tests.
const NetAddress loopbackServerAt = NetAddress::fromOctets(127, 0, 0, 1, 26504);
const NetAddress loopbackClientAt = NetAddress::fromOctets(127, 0, 0, 1, 26503);

// The socket is never opened: in local-only mode the queue matches on the bound port alone, so an
// address is enough to send from and to receive at.
NetSocket socketAt(const NetAddress& address)
{
    NetSocket socket;
    socket.bound = address;
    return socket;
}

// Everything waiting for the socket, oldest first.
std::vector<Bytes> drain(NetworkSystem& network, const NetSocket& socket, std::vector<NetAddress>* senders = nullptr)
{
    // When senders is given, it gains one entry per message, so index i in both lists belongs to
    // the same datagram.
    std::vector<Bytes> received;
    network.receiveAll(socket, [&](const NetAddress& from, BitStream& stream) {
        received.push_back(bytesOf(stream));
        if (senders)
            senders->push_back(from);
    });
    return received;
}
}

// In local-only mode no socket exists: a datagram waits in the process's queue until the socket
// bound to its port takes it, in the order sent, and comes from the sender's address marked local.
TEST_F(NetFixture, InProcessQueueDeliversToTheBoundPortInOrder)
{
    NetSocket server = socketAt(loopbackServerAt);
    NetSocket client = socketAt(loopbackClientAt);
    ASSERT_TRUE(network.openSocket(server, true));
    EXPECT_FALSE(server.open) << "local-only: no operating-system socket";

    const BitStream join = patternMessage(4, 10, 1);
    const BitStream alive = patternMessage(12, 5, 2);
    const BitStream answer = patternMessage(5, 3, 3);
    // The answer to the client is queued between the two messages to the server, so the server's
    // drain must step over it without taking it or losing the order of its own.
    ASSERT_TRUE(network.send(join, client, loopbackServerAt));
    ASSERT_TRUE(network.send(answer, server, loopbackClientAt));
    ASSERT_TRUE(network.send(alive, client, loopbackServerAt));

    std::vector<NetAddress> senders;
    EXPECT_EQ(drain(network, server, &senders), (std::vector<Bytes>{bytesOf(join), bytesOf(alive)}));
    ASSERT_EQ(senders.size(), 2u);
    EXPECT_EQ(senders[0].family, NetFamilyLocal);
    EXPECT_EQ(senders[0].hostPort(), 26503);
    EXPECT_EQ(drain(network, client), (std::vector<Bytes>{bytesOf(answer)}));
    EXPECT_EQ(network.countQueued(), 0u);

    // An address marked local keeps to the queue when the transport plays over the network.
    network.setLocalOnly(false);
    // The sender address taken from the first delivery serves as the reply address: its port 26503
    // leads back to the client, and its local mark picks the queue.
    ASSERT_TRUE(network.send(alive, server, senders[0]));
    EXPECT_EQ(network.countQueued(), 1u);
    EXPECT_EQ(drain(network, client), (std::vector<Bytes>{bytesOf(alive)}));
}

// The receiving stream takes the form the message was written in only when it was bit-packed.
TEST_F(NetFixture, InProcessPacketBringsTheBitPackedForm)
{
    NetSocket server = socketAt(loopbackServerAt);
    NetSocket client = socketAt(loopbackClientAt);
    BitStream packedMessage = patternMessage(3, 4);
    BitStream words;
    words.writeInt(32, 7);
    for (bool packed : {true, false})
    {
        ASSERT_TRUE(network.send(packed ? packedMessage : words, client, loopbackServerAt));
        BitStream in;
        // The stream starts as not packed, so a packed result can only have come from the
        // delivery.
        in.setBitPacked(false);
        NetAddress from;
        ASSERT_TRUE(network.receive(from, in, server));
        EXPECT_EQ(in.isBitPacked(), packed);
    }
}

// Loss is set to just 0.0 or 1.0, so the counts don't depend on the random stream. Ten sends
// arrive as 10, or as 20 when duplicated; with loss at 1.0 duplication rescues nothing and 0
// arrive. Each round drains the queue, so the next count starts from empty.
TEST_F(NetFixture, LossAndDuplicateSimulation)
{
    NetSocket server = socketAt(loopbackServerAt);
    NetSocket client = socketAt(loopbackClientAt);
    struct Case
    {
        const char* loss;
        const char* duplicate;
        size_t arrivals; // of ten sends
    };
    for (const Case& c : {Case{"1.0", "0", 0}, Case{"0.0", "0", 10}, Case{"0.0", "1", 20}, Case{"1.0", "1", 0}})
    {
        SCOPED_TRACE(std::string(c.loss) + " " + c.duplicate);
        set("n_simulatePacketLoss", c.loss);
        set("n_simulateDuplicateMessages", c.duplicate);
        for (int i = 0; i < 10; ++i)
            EXPECT_TRUE(network.send(patternMessage(12, 5, static_cast<uint8_t>(i)), client, loopbackServerAt))
                << "a dropped datagram counts as sent";
        EXPECT_EQ(drain(network, server).size(), c.arrivals);
    }
    // Duplication is still on from the last case, yet one dropped message must give one line, not
    // two.
    CapturedLog log;
    set("n_simulatePacketLoss", "1.0");
    set("n_printPacketLoss", "1");
    network.send(patternMessage(12, 5), client, loopbackServerAt);
    EXPECT_EQ(log.text(), "Packet dropped (sending/testing)\n");
}

TEST_F(RecordingFixture, SendFailures)
{
    NetSocket client = socketAt(loopbackClientAt);
    EXPECT_FALSE(network.send(BitStream(), client, loopbackServerAt)) << "an empty message";
    // failSends acts in sendDatagram, which only datagrams meant for a socket reach, so local-only
    // mode has to be off for the failure to show.
    network.setLocalOnly(false);
    network.failSends = true;
    CapturedLog log;
    EXPECT_FALSE(network.send(patternMessage(12, 5), client, loopbackServerAt));
    EXPECT_EQ(log.text(), "Failed to send network message\n");
    EXPECT_EQ(log.lines().at(0).level, LogNormal);
}

// Level 0 logs nothing, level 1 logs only traffic that really leaves for the network, and level 2
// logs local traffic as well. Either local-only mode or a peer marked local is enough to silence
// level 1.
TEST_F(NetFixture, MessageNameTrace)
{
    // Only the family differs from the server's address; the port is copied as stored, with no
    // conversion of byte order.
    const NetAddress local{NetFamilyLocal, loopbackServerAt.port, loopbackServerAt.address};
    struct Case
    {
        const char* level;
        bool localOnly;
        NetAddress peer;
        bool logged;
    };
    const Case cases[] = {
        {"0", false, loopbackServerAt, false}, {"1", false, loopbackServerAt, true}, {"1", false, local, false},
        {"1", true, loopbackServerAt, false},  {"2", false, local, true},    {"2", true, loopbackServerAt, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + (c.localOnly ? " local-only" : "") + (c.peer.isLocal() ? " local peer" : ""));
        set("n_printMessageNames", c.level);
        network.setLocalOnly(c.localOnly);
        CapturedLog log;
        network.printMessageName("SR - Join", c.peer);
        EXPECT_EQ(log.text(), c.logged ? "SR - Join\n" : "");
    }
}

TEST_F(NetFixture, SequenceGapTrace)
{
    CapturedLog log;
    network.logSequenceGap(loopbackServerAt, 9, 5);
    EXPECT_EQ(log.text(), "") << "only with n_printPacketLoss";
    set("n_printPacketLoss", "1");
    // The second argument is the number that arrived and the third the last one before it. From 6
    // to 9 the numbers strictly between, 7 and 8, are lost; 3 after 6 is out of order; 6 after 6
    // logs nothing.
    network.logSequenceGap(loopbackServerAt, 9, 6);
    network.logSequenceGap(loopbackServerAt, 3, 6);
    network.logSequenceGap(loopbackServerAt, 6, 6);
    EXPECT_EQ(log.text(), "Lost packet - 7 (127.0.0.1)\nLost packet - 8 (127.0.0.1)\n"
                          "Out of order packet - 3 (127.0.0.1)\n");
    // A peer's number may claim any gap: the trace names a bounded run of them.
    log.clear();
    // Over two billion numbers are missing here. The trace starts at 1 as usual and stops after
    // 100 lines, so one message can't flood the log.
    network.logSequenceGap(loopbackServerAt, 2147483647, 0);
    EXPECT_EQ(log.lines().size(), 100u);
    EXPECT_EQ(log.lines().back().text, "Lost packet - 100 (127.0.0.1)\n");
}

// The accepted range is 1000 to 100000 with both ends included. Anything else, including text that
// is no number, gives the default of that particular port: 26504, 26503 or 26505.
TEST_F(NetFixture, PortVariablesOutsideTheirRangeFallBack)
{
    struct Case
    {
        const char* value;
        int32_t port;
    };
    for (const Case& c : {Case{"999", 26504}, Case{"1000", 1000}, Case{"27000", 27000}, Case{"100000", 100000},
                          Case{"100001", 26504}, Case{"-5", 26504}, Case{"none", 26504}})
    {
        set("PortServer", c.value);
        EXPECT_EQ(network.getPort(NetworkSystem::Port::Server), c.port) << c.value;
    }
    set("PortClient", "999");
    set("PortMSClient", "100001");
    EXPECT_EQ(network.getPort(NetworkSystem::Port::Client), 26503);
    EXPECT_EQ(network.getPort(NetworkSystem::Port::MasterServerClient), 26505);
}

// The length trace names the direction by the fixed port numbers; the bandwidth sample closes
// once a second has passed, as bytes per second of the ports 26504 and 26503.
TEST_F(NetFixture, LengthTraceAndBandwidth)
{
    NetSocket from = socketAt(loopbackClientAt);
    set("n_printMessageLengths", "1");
    CapturedLog log;
    // Port 4000 matches none of the known ports, so five sends give four lines.
    for (uint16_t port : {26504, 26503, 26505, 26508, 4000})
        network.send(patternMessage(12, 5), from, NetAddress::fromOctets(127, 0, 0, 1, port));
    EXPECT_EQ(log.text(), "c2s 5 to 127.0.0.1\ns2c 5 to 127.0.0.1\n2msc 5 to 127.0.0.1\n2ms 5 to 127.0.0.1\n");

    clock.now = 1000;
    clock.tick();
    network.send(patternMessage(1, 295), from, loopbackServerAt); // 300 to the server with the 5 above
    network.send(patternMessage(3, 95), from, loopbackClientAt);  // 100 to the client
    EXPECT_EQ(network.bytesPerSecondToServer, 0.0f);
    clock.now = 3000;
    clock.tick();
    // The sample closes at this send: 300 bytes over the two seconds from 1000 to 3000 give 150,
    // and 100 bytes give 50. The 10 bytes sent now are not part of it, or the result would be 155.
    network.send(patternMessage(1, 10), from, loopbackServerAt);
    EXPECT_FLOAT_EQ(network.bytesPerSecondToServer, 150.0f);
    EXPECT_FLOAT_EQ(network.bytesPerSecondToClient, 50.0f);
}

TEST_F(NetFixture, Addresses)
{
    // The trailing newline must be accepted, because the look-up and own-address functions return
    // text ending in one and that text is passed straight back in.
    const NetAddress parsed = network.addressFromText("192.168.4.20\n", 26503);
    EXPECT_EQ(parsed.family, NetFamilyInternet);
    EXPECT_EQ(parsed.hostPort(), 26503);
    int32_t a = 0, b = 0, c = 0, d = 0;
    NetworkSystem::splitAddress(parsed, a, b, c, d);
    EXPECT_EQ((std::vector<int32_t>{a, b, c, d}), (std::vector<int32_t>{192, 168, 4, 20}));
    EXPECT_EQ(network.addressToText(parsed), "192.168.4.20");
    EXPECT_EQ(network.addressFromText("", 1).address, 0u) << "a failed look-up's empty text";
    EXPECT_EQ(network.addressFromText("300.1.1.1", 1).address, 0u);

    // Four octets first octet first, then the port in host order.
    BitStream stream;
    stream.setBitPacked(true);
    NetworkSystem::writeAddress(stream, parsed);
    // Port 26503 is 0x6787 and goes out low byte first, hence 0x87 before 0x67.
    EXPECT_EQ(bytesOf(stream), (Bytes{192, 168, 4, 20, 0x87, 0x67}));
    NetAddress back;
    stream.rewind();
    ASSERT_TRUE(NetworkSystem::readAddress(stream, back));
    EXPECT_EQ(back, parsed);
    // An address takes six bytes, so three must make the read fail.
    BitStream shortStream = streamOf({1, 2, 3});
    EXPECT_FALSE(NetworkSystem::readAddress(shortStream, back));

    EXPECT_EQ(network.lookUpHostAddress("localhost"), "127.0.0.1\n");
    // The .invalid domain is reserved and never resolves, so this look-up fails on any network.
    EXPECT_EQ(network.lookUpHostAddress("no-such-host.invalid"), "");
    const std::string own = network.getLocalAddressText();
    EXPECT_EQ(own.back(), '\n');
    EXPECT_NE(own, "127.0.1.1\n") << "never the host name's loopback alias";
    EXPECT_NE(network.addressFromText(own, 1).address, 0u);

    struct Case
    {
        bool localOnly;
        bool broadcast;
        bool any;
        const char* text;
    };
    // The rows show the precedence: local-only wins over both flags, and broadcast wins over any.
    for (const Case& m : {Case{true, true, true, "127.0.0.1"}, Case{false, true, true, "255.255.255.255"},
                          Case{false, false, true, "0.0.0.0"}})
    {
        network.setLocalOnly(m.localOnly);
        NetAddress made;
        network.makeAddress(made, 26504, m.broadcast, m.any);
        EXPECT_EQ(network.addressToText(made), m.text);
        EXPECT_EQ(made.hostPort(), 26504);
    }
    // With neither flag set the machine's own address is used. Local-only mode is still off from
    // the last row, and the newline is added because own ends in one.
    NetAddress own2;
    network.makeAddress(own2, 26504, false, false);
    EXPECT_EQ(network.addressToText(own2) + "\n", own);
}

TEST_F(NetFixture, ScrambledIds)
{
    network.setLocalOnly(false);
    for (int32_t id = 0; id <= 22; ++id)
    {
        const bool plain = id == 0 || id == 2 || id == 4 || id == 5 || (id >= 16 && id <= 19);
        EXPECT_EQ(network.isScrambledId(id, loopbackServerAt), !plain) << id;
    }
    const NetAddress local{NetFamilyLocal, loopbackServerAt.port, loopbackServerAt.address};
    // The loop has just shown id 3 scrambled for a network peer, so the refusals here come from
    // the local mark and from local-only mode, not from the id.
    EXPECT_FALSE(network.isScrambledId(3, local));
    network.setLocalOnly(true);
    EXPECT_FALSE(network.isScrambledId(3, loopbackServerAt));
}

// Over real sockets on the loopback: polling never waits, a datagram arrives whole with its
// sender, an empty datagram is dropped, and a send after one to a closed port still goes out.
TEST_F(NetFixture, LoopbackSockets)
{
    NetSocket first = openLoopbackSocket();
    NetSocket second = openLoopbackSocket();
    EXPECT_TRUE(network.isStarted());
    EXPECT_FALSE(network.isReadable(first));

    const BitStream message = patternMessage(12, 1300);
    ASSERT_TRUE(network.send(message, second, first.bound));
    ASSERT_TRUE(waitReadable(first));
    BitStream in;
    NetAddress from;
    ASSERT_TRUE(network.receive(from, in, first));
    EXPECT_EQ(bytesOf(in), bytesOf(message));
    EXPECT_EQ(from, second.bound);

    // A zero-length datagram reaches the socket and is dropped there.
    ASSERT_TRUE(hostSendDatagram(second.handle, nullptr, 0, nullptr, 0, first.bound.address, first.bound.port));
    ASSERT_TRUE(waitReadable(first));
    EXPECT_FALSE(network.receive(from, in, first));
    // The address still held the second socket's from the earlier receive, so a family of 0 shows
    // that a dropped datagram clears it.
    EXPECT_EQ(from.family, 0);
    EXPECT_FALSE(network.isReadable(first));

    // The port of a socket that was closed refuses; the next send is no failure.
    NetSocket closed = openLoopbackSocket();
    const NetAddress gone = closed.bound;
    network.closeSocket(closed);
    // A system may report a refused datagram on a later call on the same socket, so the sends are
    // repeated and the last goes to a live port, where its arrival is checked.
    EXPECT_TRUE(network.send(message, second, gone));
    EXPECT_TRUE(network.send(message, second, gone));
    EXPECT_TRUE(network.send(message, second, first.bound));
    EXPECT_TRUE(waitReadable(first));
    network.drainSocket(first);
    EXPECT_FALSE(network.isReadable(first));
}

// The base transport has no sockets: without the platform's layer nothing opens.
TEST(NetworkSystemBaseTest, HasNoSockets)
{
    // Ready and started are separate states: with local-only off, being ready depends on a
    // start-up that the base class can't provide, while a local-only transport is ready without
    // ever having started.
    NetworkSystem network;
    network.setLocalOnly(false);
    network.init();
    EXPECT_FALSE(network.isReady());
    NetSocket socket;
    EXPECT_FALSE(network.openSocket(socket, false));
    network.init();
    EXPECT_FALSE(network.isStarted()) << "the start-up is tried once";

    WinNetworkSystem local;
    local.init();
    EXPECT_TRUE(local.isReady()) << "local-only needs no start-up";
    EXPECT_FALSE(local.isStarted());
}
