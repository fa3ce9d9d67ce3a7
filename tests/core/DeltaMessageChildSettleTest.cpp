// A nested or element message's entry is settled as the child closes; the same message with its
// sequence changed after recording (which settles every flag again, entry by entry) must end with
// the same bits, change flags and sequences of change.
#include "core/DeltaMessage.h"

#include "core/BitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
// A random tree of values and children, fixed by a seed, so that two recordings are equal.
struct Shape
{
    std::mt19937 random;
    int32_t variant; // changes some values between the reference and the message
    // Without emit the same numbers are drawn and nothing is written (an absent child's content).
    void write(BitStream& stream, int depth, bool emit)
    {
        const int count = static_cast<int>(random() % 5);
        for (int k = 0; k < count; ++k)
        {
            const uint32_t pick = random() % 7;
            const bool changes = random() % 4 == 0;
            const int32_t value = static_cast<int32_t>(random() % 3) + (changes ? variant : 0);
            const bool reliable = random() % 2 == 0;
            DeltaMessage* message = stream.getMessage();
            if (pick < 3 || depth >= 3)
            {
                if (emit)
                    stream.writeInt(16, value, reliable);
            }
            else if (pick == 3)
            {
                if (emit)
                    stream.writeFloat(static_cast<float>(value) * 0.5f, reliable);
            }
            else if (pick == 4)
            {
                const bool present = random() % 3 != 0 || !changes || variant == 0;
                if (emit)
                    message->beginChild(present, nullptr);
                write(stream, depth + 1, emit && present);
                if (emit)
                    message->endChild();
            }
            else
            {
                const int elements = static_cast<int>(random() % 3);
                for (int e = 0; e < elements; ++e)
                {
                    const bool renumbered = random() % 2 == 0;
                    if (emit)
                        message->beginElement(changes && renumbered ? e + variant : e);
                    write(stream, depth + 1, emit);
                    if (emit)
                        message->endChild();
                }
            }
        }
    }
};

struct Written
{
    std::vector<uint8_t> bytes;
    int32_t bits = 0;
    std::string flags; // kind, change flag and sequence of change of every entry, depth-first
};

void describe(const DeltaMessage& message, std::string& out)
{
    out += "{" + std::to_string(message.countChanged());
    for (int32_t i = 0; i < message.entryCount(); ++i)
        out += " " + std::to_string(static_cast<int>(message.entry(i).kind)) + (message.isChanged(i) ? "*" : ".") +
               std::to_string(message.entry(i).changedInSequence);
    for (int32_t k = 0; k < message.childCount(); ++k)
        describe(*message.child(k), out);
    out += "}";
}

// A sequence changed and set back: every flag of the message and its children is settled again.
void settleAgain(DeltaMessage& message, int32_t sequence)
{
    for (int32_t k = 0; k < message.childCount(); ++k)
        settleAgain(*message.child(k), sequence);
    message.setMessageSequence(sequence + 1);
    message.setMessageSequence(sequence);
}

std::unique_ptr<DeltaMessage> deltaMessageChildSettleRecord(uint32_t seed, int32_t variant, DeltaMessage* reference, int32_t sequence,
                                     int32_t acknowledged, bool resettle, Written* written)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.setMessageSequence(sequence);
    stream.setAcknowledgedSequence(acknowledged);
    stream.beginMessageWrite(reference, true);
    Shape shape{std::mt19937(seed), variant};
    shape.write(stream, 0, true);
    stream.setMessageMode(false);
    DeltaMessage& message = *stream.getMessage();
    if (resettle)
        settleAgain(message, sequence);
    message.writeEntries();
    if (written)
    {
        written->bits = stream.getBitCount();
        written->bytes.assign(stream.data(), stream.data() + stream.size());
        describe(message, written->flags);
    }
    return stream.takeMessage();
}
}

TEST(DeltaMessageChildSettleTest, ClosingSettlesChildrenAsComputingChangesDoes)
{
    for (uint32_t seed = 1; seed <= 400; ++seed)
    {
        // Reliable entries unchanged since sequence 4 are sent again while the peer has not
        // acknowledged it.
        const std::unique_ptr<DeltaMessage> reference = deltaMessageChildSettleRecord(seed, 0, nullptr, 4, 2, false, nullptr);
        for (int32_t acknowledged : {3, 4})
            for (int32_t variant : {0, 5})
            {
                Written atClose;
                Written resettled;
                deltaMessageChildSettleRecord(seed, variant, reference.get(), 6, acknowledged, false, &atClose);
                deltaMessageChildSettleRecord(seed, variant, reference.get(), 6, acknowledged, true, &resettled);
                ASSERT_EQ(atClose.bits, resettled.bits) << "seed " << seed;
                ASSERT_EQ(atClose.bytes, resettled.bytes) << "seed " << seed;
                ASSERT_EQ(atClose.flags, resettled.flags) << "seed " << seed;
            }
    }
}
