// Game datagrams from outside, each read by the reader of its id byte as a session reads it: the
// first input byte picks the local (word-form) reading of a ServerData, the rest is the datagram.
// The state messages are read against references that a genuine message left, with block
// readers like the game's (texts, values, lists of elements). Nothing may read outside the bytes,
// trust a count or keep a reference from a datagram that failed.
#include "core/BitStream.h"
#include "core/MessagePool.h"
#include "net/transport/GameMessages.h"

#include <cstddef>
#include <cstdint>

namespace
{
// A block as the game's objects write one: a text, a value, a list of elements.
void writeBlock(BitStream& stream)
{
    // readBlock takes these fields in the same order and widths, so the two functions must change
    // together or the genuine message no longer matches its reader.
    stream.writeString("Terra", true);
    stream.writeInt(32, 70000);
    // While a message is being recorded, the list is a nested element opened with its count, and
    // each beginElement below needs its endChild. In the plain form the count is a 32-bit integer
    // and nothing has to be closed.
    DeltaMessage* message = stream.isRecordingMessage() ? stream.getMessage() : nullptr;
    if (message)
        message->beginElement(2);
    else
        stream.writeInt(32, 2);
    for (int i = 0; i < 2; ++i)
    {
        if (message)
            message->beginElement(i);
        stream.writeFloat(1.5f * i);
        if (message)
            message->endChild();
    }
    if (message)
        message->endChild();
}

bool readBlock(BitStream& stream)
{
    stream.readString();
    stream.readInt(32);
    DeltaMessage* message = stream.isMessageMode() ? stream.getMessage() : nullptr;
    // Both forms give the count here, either as the value of the opened element or as a plain
    // integer.
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    // The count comes from the input, so it is bounded before the loop: 64 passes, 65 and -1 are
    // refused, and a block from writeBlock has 2.
    if (count < 0 || count > 64)
        return false;
    // A failed stream ends the loop, so a large count with few bytes behind it does not run to its
    // end.
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        // The number the writer gave the element is read and dropped; the elements are simply
        // taken in order.
        if (message)
            message->readBeginElement();
        stream.readFloat();
        if (message)
            message->endChild();
    }
    if (message)
        message->endChild();
    // The reads above do not check for failure one by one, so a block cut short is refused here.
    return !stream.hasFailed();
}

void setReaders(ServerDataMessage& m)
{
    m.session.read = readBlock;
    m.world.read = readBlock;
    m.player.read = readBlock;
    // The two numbers that come with an entity are ignored, because each entity here carries the
    // same kind of block.
    m.readEntity = [](int32_t, int32_t, BitStream& s) { return readBlock(s); };
}

template <class Message>
void read(BitStream& stream, DeltaReferences* references = nullptr)
{
    // Whether the message was accepted is not checked: a refused datagram is an ordinary outcome
    // for this target.
    Message message;
    readMessage(stream, message, references);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte of choices and at least the id byte of the datagram are needed.
    if (size < 2)
        return 0;
    MessagePool pool;
    // The pool lives for this call alone. The references, streams and messages sit in the inner
    // block, so they are gone before the pointer is cleared and the pool is destroyed.
    g_messagePool = &pool;
    {
        // Bit 0 picks the word form and bit 1, tested in the ServerData case, the covenant block:
        // a first byte of 3 turns both on, 2 only the covenant.
        const bool wordForm = (data[0] & 1) != 0;
        // The references a genuine ServerData and ClientInput left on the reader's side.
        DeltaReferences references;
        {
            ServerDataMessage genuine;
            genuine.session.write = writeBlock;
            genuine.world.write = writeBlock;
            genuine.player.write = writeBlock;
            genuine.entities = {{5, 6, writeBlock}};
            // The writer keeps references of its own. The reader's are filled by reading the
            // written bytes back, so they come about as they would on a receiving side.
            DeltaReferences writer;
            BitStream out;
            writeMessage(out, genuine, &writer);
            BitStream in;
            in.setBitPacked(true);
            in.assignBytes(out.data(), static_cast<size_t>(out.size()));
            // The id byte is taken off first, since readMessage is given a stream that stands just
            // past it.
            in.readUInt(8);
            ServerDataMessage first;
            setReaders(first);
            readMessage(in, first, &references);
        }

        BitStream stream;
        stream.setBitPacked(true);
        stream.assignBytes(data + 1, size - 1);
        const int32_t id = static_cast<int32_t>(stream.readUInt(8));
        // An id that matches no case leaves the rest of the datagram unread.
        switch (static_cast<NetMessageId>(id))
        {
        case NetMessageId::FindServer:
            read<FindServerMessage>(stream);
            break;
        case NetMessageId::ClientInput:
            // ClientInput, ServerData and OutOfGameServerData are read against the references; the
            // other messages get none.
            read<ClientInputMessage>(stream, &references);
            break;
        case NetMessageId::FindServerResponse:
            read<FindServerResponseMessage>(stream);
            break;
        case NetMessageId::ServerData:
        {
            ServerDataMessage message;
            // The form and the covenant flag come from the choice byte, not from the datagram, so
            // they are set before readMessage starts.
            message.wordForm = wordForm;
            message.hasPlayerCovenant = (data[0] & 2) != 0;
            message.playerCovenant.read = readBlock;
            setReaders(message);
            readMessage(stream, message, &references);
            break;
        }
        case NetMessageId::Join:
            read<JoinMessage>(stream);
            break;
        case NetMessageId::JoinResponse:
        {
            JoinResponseMessage message;
            message.baselines.read = readBlock;
            readMessage(stream, message);
            break;
        }
        case NetMessageId::ReadyToConnect:
        case NetMessageId::Disconnect:
        case NetMessageId::Alive:
        case NetMessageId::LeaveGame:
        case NetMessageId::ReadyToPlay:
            read<AliveMessage>(stream);
            break;
        case NetMessageId::ReadyToConnectResponse:
            read<ReadyToConnectResponseMessage>(stream);
            break;
        case NetMessageId::Connect:
        {
            ConnectMessage message;
            message.covenant.read = readBlock;
            message.character.read = readBlock;
            readMessage(stream, message);
            break;
        }
        case NetMessageId::ConnectResponse:
            read<ConnectResponseMessage>(stream);
            break;
        case NetMessageId::NewWorld:
            read<NewWorldMessage>(stream);
            break;
        case NetMessageId::OutOfGameClientData:
            read<OutOfGameClientDataMessage>(stream);
            break;
        case NetMessageId::OutOfGameServerData:
        {
            OutOfGameServerDataMessage message;
            message.session.read = readBlock;
            readMessage(stream, message, &references);
            break;
        }
        case NetMessageId::Fragment:
            read<FragmentMessage>(stream);
            break;
        case NetMessageId::AssistedJoin:
            read<AssistedJoinMessage>(stream);
            break;
        case NetMessageId::JoinInvite:
            read<JoinInviteMessage>(stream);
            break;
        case NetMessageId::NotLoggedIntoMasterServer:
            read<NotLoggedIntoMasterServerMessage>(stream);
            break;
        }
    }
    g_messagePool = nullptr;
    return 0;
}
