#include "core/MessagePool.h"

#include "core/DeltaMessage.h"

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
    if (freeList.empty())
        return std::make_unique<DeltaMessage>();
    std::unique_ptr<DeltaMessage> message = std::move(freeList.front());
    freeList.pop_front();
    return message;
}

void MessagePool::recycle(std::unique_ptr<DeltaMessage> message)
{
    if (!message || message->entryCount() >= largeMessageEntries)
        return; // a large message is freed here
    DeltaMessage* kept = message.get();
    freeList.push_back(std::move(message));
    kept->reset();
}
