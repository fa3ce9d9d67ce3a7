// The one serialisation stream: every datagram, save file and event payload is written and read
// through it, either bit-packed (datagrams between remote peers) or in the word form (files and
// datagrams inside the process: every integer, bool and float a little-endian 4-byte word).
// In message mode typed values go to a DeltaMessage instead of the bytes. A stream is a value
// owned by whoever builds or receives the message; one thread at a time, no lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class DatabaseEntry;
class DeltaMessage;
class SimpleData;

class BitStream
{
public:
    BitStream();
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;
    // Moving rebinds the message tree to the new stream object.
    BitStream(BitStream&& other) noexcept;
    BitStream& operator=(BitStream&& other) noexcept;

    // Form and position. A stream is either written or read: to read back what was written,
    // rewind. Switch to the bit-packed form before the first write.
    bool isBitPacked() const { return bitPacked; }
    void setBitPacked(bool packed) { bitPacked = packed; }
    int32_t getCursor() const { return cursor; }
    int32_t getBitOffset() const { return bitOffset; }
    void setPosition(int32_t byteIndex, int32_t bitIndex);
    void rewind() { setPosition(0, 0); }
    int32_t getBitCount() const { return bitCount; }
    int32_t size() const { return static_cast<int32_t>(bytes.size()); }
    bool empty() const { return bytes.empty(); }
    // The first byte (null when empty): with size() what the network layer sends and files save.
    const uint8_t* data() const { return bytes.empty() ? nullptr : bytes.data(); }
    uint8_t* data() { return bytes.empty() ? nullptr : bytes.data(); }
    // Replaces the content with received or loaded bytes, ready to be read from the start.
    void assignBytes(const void* source, std::size_t count);

    // Failure. A read past the end, a stored count larger than the remaining bits could hold or
    // a damaged delta message sets this flag; the reader must test it and reject the message.
    bool hasFailed() const { return failed; }
    void markFailed() { failed = true; }
    // True when count (>= 0) elements of at least bitsEach bits can still follow the read
    // position; otherwise marks the stream failed. bitsEach <= 0 checks only the sign.
    bool fitsRemaining(int64_t count, int64_t bitsEach);
    int64_t remainingBits() const;
    // Smallest encoding of one 32-bit int or one bool in this form, for checks of stored counts.
    int32_t minIntBits() const { return bitPacked ? 17 : 32; }
    int32_t minBoolBits() const { return bitPacked ? 1 : 32; }

    // Typed writes. The reliable flag matters only in message mode (resend until acknowledged).
    void writeInt(int32_t bits, int32_t value, bool reliable = false);
    void writeUInt(int32_t bits, uint32_t value, bool reliable = false);
    void writeFloat(float value, bool reliable = false);
    void writeBool(bool value, bool reliable = false);
    // Text ends at its first 0 byte, as the reader sees it, so the stream never falls out of step.
    void writeString(std::string_view text, bool reliable = false);
    void writeIntList(const std::vector<int32_t>& list, bool reliable = false);
    void writeBoolList(const std::vector<bool>& list, bool reliable = false);
    void writeDouble(double value);
    void writeChar(int8_t value);
    void writeStringList(const std::vector<std::string>& list);
    // The name of a database entry as a string (how saved files name a definition); the empty
    // string for none.
    void writeEntryName(const DatabaseEntry* entry);
    // The same for the entry an object was built from; the empty string for no object or entry.
    void writeDataName(const SimpleData* object);
    // The list-count encoding alone (never recorded in a message).
    void writeCount(int32_t count);
    // Raw bit-packed writes under the typed ones: the low bits (1..32) of value, or all 64.
    void writeBits(uint32_t value, int32_t bits);
    void writeBits64(uint64_t value);

    // Typed reads, mirroring the writes. A failed read gives 0, false or the text read so far.
    int32_t readInt(int32_t bits);
    uint32_t readUInt(int32_t bits);
    float readFloat();
    double readDouble();
    bool readBool();
    int8_t readChar();
    std::string readString();
    // The list becomes the stored count of strings.
    void readStringList(std::vector<std::string>& list);
    // The list is emptied and given the stored count of values.
    void readIntList(std::vector<int32_t>& list);
    // With resize the list becomes the stored count of values; without, the first
    // min(count, size) slots are read, surplus values dropped and slots from count on set false.
    void readBoolList(std::vector<bool>& list, bool resize);
    // A list count, checked against the bits left for elements of at least minBitsEach bits.
    int32_t readCount(int32_t minBitsEach);
    uint32_t readBits(int32_t bits, bool signExtend);
    uint64_t readBits64();

    // Appends bytes first..last (last -1: the final byte) of this stream to destination, after
    // rewinding this stream. A bit-packed final byte goes as only its valid bits.
    void copyBytesTo(BitStream& destination, int32_t first, int32_t last);

    // clear frees the bytes and the message and returns to the word form; reset does the same but
    // keeps the capacity. The sequence fields keep their values.
    void clear();
    void reset();

    // Message mode. beginMessage always enters it; the write and read variants act only in the
    // bit-packed form (the word form carries every value plainly). The read variant reads the
    // message's change mask at once.
    void beginMessage(DeltaMessage* reference);
    void beginMessageWrite(DeltaMessage* reference, bool compact);
    void beginMessageRead(DeltaMessage* reference, bool compact);
    bool isMessageMode() const { return messageMode; }
    // True while typed operations go to the message rather than the bytes.
    bool isRecordingMessage() const { return routesToMessage(); }
    void setMessageMode(bool on) { messageMode = on; }
    bool isMessageSuspended() const { return messageSuspended; }
    void setMessageSuspended(bool on) { messageSuspended = on; }
    DeltaMessage* getMessage() { return message.get(); }
    // Hands the message to a caller that keeps it as the next reference.
    std::unique_ptr<DeltaMessage> takeMessage();
    // Sequence numbers copied into a message by beginMessageWrite: the datagram being written and
    // the newest one the peer acknowledged (both -1 until set).
    int32_t getMessageSequence() const { return messageSequence; }
    void setMessageSequence(int32_t sequence) { messageSequence = sequence; }
    int32_t getAcknowledgedSequence() const { return acknowledgedSequence; }
    void setAcknowledgedSequence(int32_t sequence) { acknowledgedSequence = sequence; }

    // The packet scrambler of datagrams between remote peers: XORs every byte after the first
    // with the states of random stream 3 seeded from the connection's seed; applying it twice
    // with the same seed restores the bytes. It is an obfuscation kept bit-exact for the
    // protocol: it gives no secrecy and proves nothing about the sender, so nothing may rely on
    // it for either.
    void scramble(uint32_t seed);

private:
    bool routesToMessage() const { return messageMode && !messageSuspended && message; }
    // The encodings in the stream's form, below the message routing.
    void putInt(int32_t bits, int32_t value);
    void putUInt(int32_t bits, uint32_t value);
    void putFloat(float value);
    void putBool(bool value);
    void putString(std::string_view text);
    void putCount(int32_t count);
    int32_t getInt(int32_t bits);
    uint32_t getUInt(int32_t bits);
    float getFloat();
    bool getBool();
    std::string getString();
    // Word-form bytes: appended at the end, read at the cursor.
    void appendWord(uint32_t word);
    void appendBytes(const void* source, std::size_t count);
    bool takeBytes(void* target, std::size_t count);
    uint32_t takeWord();

    std::vector<uint8_t> bytes;            // the encoded content
    int32_t cursor = 0;                    // byte of the next read (bit-packed: also of the next write)
    int32_t bitOffset = 0;                 // bits already used in the byte at cursor (bit-packed)
    bool bitPacked = false;                // bit-packed form, else the word form
    int32_t bitCount = 0;                  // bits written so far
    bool messageMode = false;              // typed operations go to the message
    bool messageSuspended = false;         // typed operations reach the bytes despite message mode
    bool failed = false;                   // a read ran out of data or met damaged data
    std::unique_ptr<DeltaMessage> message; // the current message, made by beginMessage
    int32_t messageSequence = -1;          // sequence number of the datagram being written
    int32_t acknowledgedSequence = -1;     // newest sequence number the peer acknowledged
};
