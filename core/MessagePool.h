// The free list that recycles nested and list-element delta messages, so that an entity update
// does not allocate a message object per nested message. Made empty at start-up and emptied at
// shutdown by the application; reached through g_messagePool. Main thread only, no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class DeltaMessage;

class MessagePool
{
public:
    MessagePool();
    ~MessagePool();

    // The message at the front of the free list, or a new one when it is empty.
    std::unique_ptr<DeltaMessage> get();
    // Takes a message back: null is ignored; a message of 10 or more entries is freed so that the
    // pool keeps no big buffers; any other goes to the back of the list, reset, with the compact
    // mask allowed as in a new message.
    void recycle(std::unique_ptr<DeltaMessage> message);

    int32_t freeCount() const { return static_cast<int32_t>(count); }

    // Messages of this many entries or more are freed, not pooled.
    static constexpr int32_t largeMessageEntries = 10;

private:
    // The free list, first in, first out, as a ring over slots (a power of two of them): taking
    // and returning messages at the rate of every entity update allocates nothing once the ring
    // is large enough.
    std::vector<std::unique_ptr<DeltaMessage>> slots;
    std::size_t head = 0;  // slot of the oldest free message
    std::size_t count = 0; // free messages in the ring
};

// The program's pool; null before start-up has made it. Without one, nested messages are
// allocated and freed plainly.
extern MessagePool* g_messagePool;
