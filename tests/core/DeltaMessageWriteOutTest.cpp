// The short ways of recording and writing out a delta message (an unchanged or small changed
// message written at once, names compared as two words) checked against the general ones on
// random messages: the same bits, the same change flags.
#include "core/DeltaMessage.h"

#include "core/BitStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using DeltaMessageWriteOutBytes = std::vector<uint8_t>;
using Fill = std::function<void(BitStream&)>;

std::unique_ptr<DeltaMessage> recordReference(const Fill& fill)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.beginMessageWrite(nullptr, true);
    fill(stream);
    stream.setMessageMode(false);
    stream.getMessage()->writeEntries();
    return stream.takeMessage();
}

DeltaMessageWriteOutBytes deltaMessageWriteOutBytesOf(const BitStream& stream)
{
    return stream.empty() ? DeltaMessageWriteOutBytes{} : DeltaMessageWriteOutBytes(stream.data(), stream.data() + stream.size());
}

// Records fill against reference on a fresh stream; written out with writeEntries (whole) or
// with the mask and then each changed entry (piecewise).
BitStream writeAgainst(DeltaMessage* reference, const Fill& fill, bool whole)
{
    BitStream stream;
    stream.setBitPacked(true);
    stream.setMessageSequence(7);
    stream.setAcknowledgedSequence(5);
    stream.beginMessageWrite(reference, true);
    fill(stream);
    stream.setMessageMode(false);
    DeltaMessage& message = *stream.getMessage();
    if (whole)
    {
        message.writeEntries();
        return stream;
    }
    message.computeChanges();
    message.writeChangeMask();
    for (int32_t i = 0; i < message.entryCount(); ++i)
        if (message.isChanged(i))
            message.writeEntry(i);
    return stream;
}

// One random value of the kinds a small message holds, written the same way on every call.
struct Value
{
    int kind;
    int32_t bits;
    bool reliable;
    int32_t number;
    float real;
};

void writeValue(BitStream& stream, const Value& value)
{
    switch (value.kind)
    {
    case 0:
        stream.writeInt(value.bits, value.number, value.reliable);
        break;
    case 1:
        stream.writeUInt(value.bits, static_cast<uint32_t>(value.number), value.reliable);
        break;
    case 2:
        stream.writeFloat(value.real, value.reliable);
        break;
    case 3:
        stream.writeBool((value.number & 1) != 0, value.reliable);
        break;
    default:
        stream.writeDouble(value.real * 0.5);
        break;
    }
}
}

TEST(DeltaMessageWriteOutTest, SmallMessagesWriteWhatTheMaskAndEntriesWrite)
{
    std::mt19937 random(16);
    const float reals[] = {0.0f, 2.5f, -3.0f, 40000.0f, 1250.5f, -0.25f};
    for (int round = 0; round < 400; ++round)
    {
        const int count = 1 + static_cast<int>(random() % 16);
        std::vector<Value> before(static_cast<std::size_t>(count));
        for (Value& value : before)
        {
            value.kind = static_cast<int>(random() % 9 == 0 ? 4 : random() % 4);
            value.bits = random() % 3 == 0 ? 32 : static_cast<int32_t>(random() % 33);
            value.reliable = random() % 3 == 0;
            value.number = random() % 2 == 0 ? static_cast<int32_t>(random() % 600) - 300 : static_cast<int32_t>(random());
            value.real = reals[random() % 6];
        }
        std::vector<Value> after = before;
        for (Value& value : after)
            if (random() % 3 == 0)
            {
                value.number = static_cast<int32_t>(random());
                value.real = reals[random() % 6];
            }
        const auto fillWith = [](const std::vector<Value>& values) {
            return [&values](BitStream& stream) {
                for (const Value& value : values)
                    writeValue(stream, value);
            };
        };
        const std::unique_ptr<DeltaMessage> reference = recordReference(fillWith(before));
        const BitStream whole = writeAgainst(reference.get(), fillWith(after), true);
        const BitStream piecewise = writeAgainst(reference.get(), fillWith(after), false);
        ASSERT_EQ(whole.getBitCount(), piecewise.getBitCount()) << "round " << round;
        ASSERT_EQ(deltaMessageWriteOutBytesOf(whole), deltaMessageWriteOutBytesOf(piecewise)) << "round " << round;
    }
}

TEST(DeltaMessageWriteOutTest, TextsCountAsChangedExactlyWhenTheyDiffer)
{
    std::mt19937 random(61);
    const auto randomText = [&random] {
        std::string text(random() % 4 == 0 ? random() % 40 : 2 + random() % 17, 'a');
        for (char& c : text)
            c = static_cast<char>(random() % 40 == 0 ? 0 : 'a' + random() % 3);
        return text;
    };
    for (int round = 0; round < 600; ++round)
    {
        std::vector<std::string> before(6);
        std::vector<std::string> after(6);
        for (std::size_t i = 0; i < before.size(); ++i)
        {
            before[i] = randomText();
            after[i] = random() % 3 == 0 ? randomText() : before[i];
            // Mostly one character apart: a compare of part of the text would miss it.
            if (!after[i].empty() && random() % 2 == 0)
                after[i][random() % after[i].size()] = 'd';
        }
        const auto fillWith = [](const std::vector<std::string>& texts) {
            return [&texts](BitStream& stream) {
                for (const std::string& text : texts)
                    stream.writeString(text);
            };
        };
        const std::unique_ptr<DeltaMessage> reference = recordReference(fillWith(before));
        BitStream written = writeAgainst(reference.get(), fillWith(after), true);
        DeltaMessage& message = *written.getMessage();
        for (std::size_t i = 0; i < after.size(); ++i)
        {
            // A stream carries a text up to its first 0 byte.
            const std::string sent = after[i].substr(0, after[i].find('\0'));
            const std::string held = before[i].substr(0, before[i].find('\0'));
            EXPECT_EQ(message.isChanged(static_cast<int32_t>(i)), sent != held) << "round " << round << " text " << i;
        }
    }
}

// One changed value, the commonest datagram after an unchanged one: at every place of a message of
// up to 17 entries and of each kind, beside an unchanged nested message whose run the mask skips,
// its mask and value are the bits the general write-out gives.
TEST(DeltaMessageWriteOutTest, OneChangedValueWritesWhatTheMaskAndEntriesWrite)
{
    // Before and after values of each kind: ints in the short and the long form, a narrow unsigned
    // int, floats in the short and the long form, a bool, a double (another kind: the general way).
    const Value changes[][2] = {
        {{0, 32, false, 5, 0.0f}, {0, 32, false, -300, 0.0f}},
        {{0, 32, true, 5, 0.0f}, {0, 32, true, 1 << 20, 0.0f}},
        {{1, 5, false, 3, 0.0f}, {1, 5, false, 30, 0.0f}},
        {{2, 32, false, 0, 2.0f}, {2, 32, false, 0, -3.0f}},
        {{2, 32, false, 0, 2.0f}, {2, 32, false, 0, 1250.5f}},
        {{3, 1, false, 0, 0.0f}, {3, 1, false, 1, 0.0f}},
        {{4, 64, false, 0, 2.0f}, {4, 64, false, 0, 40000.0f}},
    };
    for (int32_t width = 1; width <= 17; ++width)
        for (int32_t place = 0; place < width; ++place)
            for (const auto& change : changes)
            {
                // The root's own entries: the nested message first (last when the value is first),
                // the changed value at place, unchanged ints elsewhere.
                const int32_t childAt = width == 1 ? -1 : place == 0 ? width - 1 : 0;
                const auto fill = [&](const Value& value) {
                    return [&, value](BitStream& stream) {
                        for (int32_t i = 0; i < width; ++i)
                            if (i == childAt)
                            {
                                stream.getMessage()->beginChild(true, nullptr);
                                stream.writeInt(32, 9000);
                                stream.writeInt(32, 9001);
                                stream.getMessage()->endChild();
                            }
                            else
                                writeValue(stream, i == place ? value : Value{0, 16, false, i, 0.0f});
                    };
                };
                const std::unique_ptr<DeltaMessage> reference = recordReference(fill(change[0]));
                const BitStream whole = writeAgainst(reference.get(), fill(change[1]), true);
                const BitStream piecewise = writeAgainst(reference.get(), fill(change[1]), false);
                ASSERT_EQ(whole.getBitCount(), piecewise.getBitCount()) << width << " " << place;
                ASSERT_EQ(deltaMessageWriteOutBytesOf(whole), deltaMessageWriteOutBytesOf(piecewise))
                    << "width " << width << " place " << place << " kind " << change[0].kind;
            }
}
