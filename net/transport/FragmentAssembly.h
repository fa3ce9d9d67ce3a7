// Puts a long message together again from its Fragment datagrams. One per remote peer (the client
// session owns one, every ServerClient one); the owner hands it each Fragment datagram, dispatches
// the whole message once it is complete and then resets it. Fragments may arrive out of order or
// twice; those that do not follow in order wait in pending slots until they do. A fragment of
// another message number discards the half-built message. Main thread only.
//
// A fragment datagram: the id byte (16), the message number (16 bits), the fragment's byte offset
// in the message (24 bits), the fragment's length (16 bits), then its bytes; a fragment of
// FragmentBytes or more means that more follow.
#pragma once

#include "core/BitStream.h"

#include <cstdint>
#include <memory>
#include <vector>

class FragmentAssembly
{
public:
    static constexpr int32_t FragmentBytes = 1300;
    static constexpr int32_t HeaderBytes = 8; // FragmentMessage's fields after the id
    // Bounds on what a peer can make us hold: the whole message, and the fragments waiting.
    static constexpr int32_t MaxMessageBytes = 256 * 1024;
    static constexpr int32_t MaxPendingFragments = 64;

    FragmentAssembly() = default;
    FragmentAssembly(const FragmentAssembly&) = delete;
    FragmentAssembly& operator=(const FragmentAssembly&) = delete;

    // Takes one Fragment datagram, read up to just after its id byte. Returns the fragment's byte
    // offset, or -1 when the fragment was dropped: a damaged header (its length unlike the bytes
    // present, its end beyond MaxMessageBytes, a negative offset) or too many waiting fragments
    // drop the half-built message with it.
    int32_t addFragment(BitStream& datagram);
    // Forgets the message being built and every waiting fragment.
    void reset();

    bool isComplete() const { return complete; }
    // The whole message while complete: bit-packed, to be read from its start.
    BitStream& getMessage() { return message; }
    // Once complete, moves the whole message to out and resets; false while it is not.
    bool takeMessage(BitStream& out);
    // Number of the message being built (0..65535), -1 when none.
    int32_t getMessageNumber() const { return messageNumber; }
    int32_t countPending() const;

private:
    struct PendingFragment
    {
        std::vector<uint8_t> bytes;
        int32_t offset = 0;
    };

    // Appends a fragment in order; a short one completes the message.
    void append(const uint8_t* bytes, int32_t offset, int32_t length);
    // Appends the waiting fragments that now follow in order.
    void appendWaiting();
    void finish();

    std::vector<uint8_t> bytes;   // the message so far
    BitStream message;            // the whole message, filled when complete
    int32_t messageNumber = -1;   // the message being built, -1 when none
    int32_t nextOffset = 0;       // byte offset the next in-order fragment starts at
    bool started = false;         // the first fragment is in
    bool complete = false;
    std::vector<std::unique_ptr<PendingFragment>> pending; // slots; an empty slot is null
};
