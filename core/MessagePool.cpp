#include "core/MessagePool.h"

#include "core/DeltaMessage.h"

#include <algorithm>

MessagePool* g_messagePool = nullptr;

MessagePool::MessagePool() = default;

MessagePool::~MessagePool()
{
    // Messages still alive elsewhere must not hand their children to a pool that is gone.
    if (g_messagePool == this)
        g_messagePool = nullptr;
}

std::unique_ptr<DeltaMessage> MessagePool::get()
{
    if (count == 0)
        return std::make_unique<DeltaMessage>();
    std::unique_ptr<DeltaMessage> message = std::move(slots[head]);
    head = (head + 1) & (slots.size() - 1);
    --count;
    return message;
}

void MessagePool::recycle(std::unique_ptr<DeltaMessage> message)
{
    if (!message || static_cast<int32_t>(message->storedEntryCount()) >= largeMessageEntries)
        return; // a large message is freed here
    if (count == slots.size())
    {
        // Full: a ring twice the size, the oldest message first.
        std::vector<std::unique_ptr<DeltaMessage>> larger(std::max<std::size_t>(16, slots.size() * 2));
        for (std::size_t i = 0; i < count; ++i)
            larger[i] = std::move(slots[(head + i) & (slots.size() - 1)]);
        slots = std::move(larger);
        head = 0;
    }
    DeltaMessage* kept = message.get();
    slots[(head + count) & (slots.size() - 1)] = std::move(message);
    ++count;
    kept->reset();
    // A pooled message comes back as a nested or element message, whose mask form must not
    // depend on the message it was before: a root written without the compact mask would
    // otherwise hand that setting on, and its reader, with an object of its own, would take the
    // mask in the other form. It serves as a new message does.
    kept->setCompactMask(true);
}
