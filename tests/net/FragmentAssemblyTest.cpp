#include "net/transport/FragmentAssembly.h"

#include "tests/net/NetFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace net_testing;

namespace
{
const NetAddress remotePeer = NetAddress::fromOctets(10, 0, 0, 2, 26503);

// The fragments a remote send made, and what putting them together gives.
class FragmentTest : public RecordingFixture
{
protected:
    FragmentTest() { network.setLocalOnly(false); }

    // The datagrams of one message sent to the remote peer as the sessions send it.
    std::vector<Bytes> sendToRemote(BitStream message)
    {
        network.sent.clear();
        EXPECT_TRUE(network.sendMessage(message, socket, remotePeer, 0));
        std::vector<Bytes> datagrams;
        for (const RecordingNetwork::Datagram& datagram : network.sent)
            datagrams.push_back(datagram.bytes);
        return datagrams;
    }

    // Feeds the datagrams in the given order (indices); the message once complete, else empty.
    Bytes assemble(const std::vector<Bytes>& datagrams, const std::vector<size_t>& order)
    {
        for (size_t index : order)
        {
            BitStream datagram = streamOf(datagrams.at(index));
            EXPECT_EQ(datagram.readUInt(8), 16u);
            assembly.addFragment(datagram);
            if (assembly.isComplete())
            {
                const Bytes whole = bytesOf(assembly.getMessage());
                assembly.reset();
                return whole;
            }
        }
        return {};
    }

    // A fragment datagram written field by field.
    static Bytes fragment(int32_t number, int32_t offset, int32_t length, size_t present)
    {
        BitStream stream;
        stream.setBitPacked(true);
        stream.writeUInt(8, 16);
        stream.writeUInt(16, static_cast<uint32_t>(number));
        stream.writeInt(24, offset);
        stream.writeInt(16, length);
        for (size_t i = 0; i < present; ++i)
            stream.writeUInt(8, static_cast<uint8_t>(i == 0 && offset == 0 ? 2 : i));
        return bytesOf(stream);
    }

    NetSocket socket;
    FragmentAssembly assembly;
};

std::vector<size_t> sizesOf(const std::vector<Bytes>& datagrams)
{
    std::vector<size_t> sizes;
    for (const Bytes& datagram : datagrams)
        sizes.push_back(datagram.size());
    return sizes;
}
}

// Up to 1,300 bytes a message goes whole; longer ones in fragments of 1,300 bytes (8 bytes of
// header each), and a message that would end on a full fragment gets one zero byte more.
TEST_F(FragmentTest, WholeOrInFragmentsBySize)
{
    struct Case
    {
        int32_t size;
        std::vector<size_t> datagrams;
    };
    for (const Case& c : {Case{1300, {1300}}, Case{1301, {1308, 9}}, Case{2600, {1308, 1308, 9}},
                          Case{3000, {1308, 1308, 408}}})
    {
        SCOPED_TRACE(c.size);
        const BitStream message = patternMessage(2, c.size);
        const std::vector<Bytes> datagrams = sendToRemote(patternMessage(2, c.size));
        EXPECT_EQ(sizesOf(datagrams), c.datagrams);
        if (datagrams.size() == 1)
        {
            EXPECT_EQ(datagrams[0], bytesOf(message));
            continue;
        }
        Bytes expected = bytesOf(message);
        if (c.size % 1300 == 0)
            expected.push_back(0);
        std::vector<size_t> order(datagrams.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        EXPECT_EQ(assemble(datagrams, order), expected);
    }
}

// The header: id 16, the message number (16 bits), the offset (24 bits) and the length (16 bits),
// least significant byte first; the counter moves on with each message, the override is used once.
TEST_F(FragmentTest, HeaderAndNumbering)
{
    std::vector<Bytes> first = sendToRemote(patternMessage(2, 2000));
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(Bytes(first[1].begin(), first[1].begin() + 8), (Bytes{16, 0, 0, 0x14, 0x05, 0, 0xBC, 0x02}));
    EXPECT_EQ(network.getFragmentCounter(), 1);
    network.setFragmentOverride(0x1234);
    std::vector<Bytes> resent = sendToRemote(patternMessage(2, 2000));
    EXPECT_EQ(Bytes(resent[0].begin(), resent[0].begin() + 3), (Bytes{16, 0x34, 0x12}));
    EXPECT_EQ(network.getFragmentCounter(), 1) << "the override leaves the counter";
    std::vector<Bytes> next = sendToRemote(patternMessage(2, 2000));
    EXPECT_EQ(next[0][1], 1) << "and is used once";
    network.stepFragmentCounterBack();
    EXPECT_EQ(sendToRemote(patternMessage(2, 2000))[0][1], 1) << "a resent Connect's own number again";
}

TEST_F(FragmentTest, ArrivalOrders)
{
    const BitStream message = patternMessage(2, 3000);
    const Bytes whole = bytesOf(message);
    const std::vector<Bytes> datagrams = sendToRemote(patternMessage(2, 3000));
    ASSERT_EQ(datagrams.size(), 3u);
    struct Case
    {
        std::vector<size_t> order;
        bool completes;
    };
    const Case cases[] = {
        {{0, 1, 2}, true}, {{1, 0, 2}, true}, {{0, 2, 1}, true}, {{2, 1, 0}, true},
        {{0, 0, 1, 1, 2, 2}, true}, // every datagram twice
        {{1, 2}, false},            // the first never comes
        {{0, 1}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.order));
        assembly.reset();
        EXPECT_EQ(assemble(datagrams, c.order), c.completes ? whole : Bytes());
    }
}

// Every datagram sent twice still makes the message once; the stray second copy of the last
// fragment starts nothing.
TEST_F(FragmentTest, DuplicatedFragmentsAssembleOnce)
{
    vars.setString("n_simulateDuplicateMessages", "1");
    const std::vector<Bytes> datagrams = sendToRemote(patternMessage(2, 3000));
    ASSERT_EQ(datagrams.size(), 6u);
    int completed = 0;
    for (const Bytes& bytes : datagrams)
    {
        BitStream datagram = streamOf(bytes);
        datagram.readUInt(8);
        assembly.addFragment(datagram);
        if (assembly.isComplete())
        {
            ++completed;
            EXPECT_EQ(bytesOf(assembly.getMessage()), bytesOf(patternMessage(2, 3000)));
            assembly.reset();
        }
    }
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(assembly.isComplete()) << "the late copy of the last fragment makes nothing";
}

// A fragment of another message discards the half-built one; the fragments of two sendings of one
// kept message under the same number combine.
TEST_F(FragmentTest, NewNumberDiscardsAndOverrideCombines)
{
    const std::vector<Bytes> firstMessage = sendToRemote(patternMessage(2, 3000, 1));
    const std::vector<Bytes> secondMessage = sendToRemote(patternMessage(2, 3000, 9));
    EXPECT_EQ(assemble({firstMessage[0], firstMessage[1], secondMessage[0], secondMessage[1], secondMessage[2]},
                       {0, 1, 2, 3, 4}),
              bytesOf(patternMessage(2, 3000, 9)));
    EXPECT_EQ(assemble({firstMessage[0], secondMessage[1], firstMessage[1], firstMessage[2]}, {0, 1, 2, 3}), Bytes())
        << "a stray fragment of another message in between";

    network.setFragmentOverride(7);
    const std::vector<Bytes> sending = sendToRemote(patternMessage(2, 3000, 4));
    network.setFragmentOverride(7);
    const std::vector<Bytes> resending = sendToRemote(patternMessage(2, 3000, 4));
    EXPECT_EQ(assemble({sending[0], resending[1], sending[2]}, {0, 1, 2}), bytesOf(patternMessage(2, 3000, 4)));
}

// As a signed value the number 65535 would be the mark of no message.
TEST_F(FragmentTest, MessageNumber65535Assembles)
{
    network.setFragmentOverride(65535);
    const std::vector<Bytes> datagrams = sendToRemote(patternMessage(2, 1500));
    EXPECT_EQ(assemble(datagrams, {0, 1}), bytesOf(patternMessage(2, 1500)));
}

// Damaged headers drop the fragment and the half-built message with it; too many waiting
// fragments do the same; a message of fragments again is no message.
TEST_F(FragmentTest, DamagedFragmentsAreDropped)
{
    struct Case
    {
        const char* what;
        Bytes datagram;
    };
    const Case cases[] = {
        {"length unlike the bytes present", fragment(3, 1300, 20, 19)},
        {"negative length", fragment(3, 1300, -1, 0)},
        {"negative offset", fragment(3, -1300, 10, 10)},
        {"end beyond 256 KiB", fragment(3, 262144 - 9, 10, 10)},
        {"short header", Bytes{16, 3, 0, 0x14}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        assembly.reset();
        BitStream first = streamOf(fragment(3, 0, 1300, 1300));
        first.readUInt(8);
        ASSERT_EQ(assembly.addFragment(first), 0);
        BitStream damaged = streamOf(c.datagram);
        damaged.readUInt(8);
        EXPECT_EQ(assembly.addFragment(damaged), -1);
        EXPECT_EQ(assembly.getMessageNumber(), -1) << "the half-built message went with it";
    }

    assembly.reset();
    for (int32_t i = 1; i <= FragmentAssembly::MaxPendingFragments; ++i)
    {
        BitStream waiting = streamOf(fragment(4, i * 1300, 1300, 1300));
        waiting.readUInt(8);
        ASSERT_EQ(assembly.addFragment(waiting), i * 1300);
    }
    EXPECT_EQ(assembly.countPending(), FragmentAssembly::MaxPendingFragments);
    BitStream oneMore = streamOf(fragment(4, 200 * 1300, 1300, 1300));
    oneMore.readUInt(8);
    EXPECT_EQ(assembly.addFragment(oneMore), -1);
    EXPECT_EQ(assembly.countPending(), 0);

    assembly.reset();
    Bytes nested = fragment(5, 0, 30, 30);
    nested[8] = 16;
    BitStream inner = streamOf(nested);
    inner.readUInt(8);
    assembly.addFragment(inner);
    EXPECT_FALSE(assembly.isComplete());
}
