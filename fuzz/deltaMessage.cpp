// Delta messages read from outside bytes against a reference the reader holds, as a client reads
// entity updates: nothing may read outside the bytes, take values from a reference entry of
// another kind or index out of the reference's values.
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/MessagePool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The reader's side of one message kind: an entity with a nested optional part and a list of
// elements. The element count is checked as the network layer checks it.
void readEntity(BitStream& stream)
{
    DeltaMessage& message = *stream.getMessage();
    stream.readInt(32);
    stream.readFloat();
    stream.readBool();
    stream.readString();
    if (message.readBeginChild(nullptr))
    {
        std::vector<int32_t> ints;
        stream.readIntList(ints);
        stream.readDouble();
    }
    message.endChild();
    const int32_t count = stream.readInt(8);
    for (int32_t i = 0; i < count && i < 64 && !stream.hasFailed(); ++i)
    {
        message.readBeginElement();
        stream.readUInt(16);
        std::vector<bool> flags(3);
        stream.readBoolList(flags, false);
        std::vector<std::string> names;
        stream.readStringList(names);
        message.endChild();
    }
    stream.readChar();
}

void writeEntity(BitStream& stream)
{
    DeltaMessage& message = *stream.getMessage();
    stream.writeInt(32, 77);
    stream.writeFloat(1.5f);
    stream.writeBool(true);
    stream.writeString("Wolf");
    message.beginChild(true, nullptr);
    stream.writeIntList({1, 2, 3});
    stream.writeDouble(0.5);
    message.endChild();
    stream.writeInt(8, 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        message.beginElement(i);
        stream.writeUInt(16, 9);
        stream.writeBoolList({true, false, true});
        stream.writeStringList({"a"});
        message.endChild();
    }
    stream.writeChar(5);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    MessagePool pool;
    g_messagePool = &pool;
    {
        // The reference as the reader would hold it: read from a genuine message.
        BitStream genuine;
        genuine.setBitPacked(true);
        genuine.beginMessageWrite(nullptr, true);
        writeEntity(genuine);
        genuine.setMessageMode(false);
        genuine.getMessage()->writeEntries();
        BitStream first;
        first.setBitPacked(true);
        first.assignBytes(genuine.data(), static_cast<size_t>(genuine.size()));
        first.beginMessageRead(nullptr, true);
        readEntity(first);
        first.setMessageMode(false);
        std::unique_ptr<DeltaMessage> reference = first.takeMessage();

        // The outside bytes, read against it (or against none) with either mask.
        const bool withReference = (data[0] & 1) != 0;
        const bool compact = (data[0] & 2) != 0;
        BitStream stream;
        stream.setBitPacked(true);
        stream.assignBytes(data + 1, size - 1);
        stream.beginMessageRead(withReference ? reference.get() : nullptr, compact);
        readEntity(stream);
        stream.setMessageMode(false);
    }
    g_messagePool = nullptr;
    return 0;
}
