#include "net/transport/FragmentAssembly.h"

#include "net/transport/GameMessages.h"

#include <algorithm>

int32_t FragmentAssembly::countPending() const
{
    return static_cast<int32_t>(std::count_if(pending.begin(), pending.end(), [](const auto& slot) { return slot != nullptr; }));
}

void FragmentAssembly::reset()
{
    // The message stream keeps its bytes: the next whole message replaces them (emptying it here
    // would clear every byte of the last one for nothing).
    bytes.clear();
    messageNumber = -1;
    nextOffset = 0;
    started = false;
    complete = false;
    pending.clear();
}

bool FragmentAssembly::takeMessage(BitStream& out)
{
    if (!complete)
        return false;
    out = std::move(message);
    reset();
    return true;
}

int32_t FragmentAssembly::addFragment(BitStream& datagram)
{
    FragmentMessage header;
    const bool read = readMessage(datagram, header);
    const int32_t number = header.number;
    const int32_t offset = header.offset;
    const int32_t length = header.length;
    const int32_t present = datagram.size() - HeaderBytes;
    if (!read || length != present || offset < 0 || offset > MaxMessageBytes - length)
    {
        reset();
        return -1;
    }
    const uint8_t* fragment = datagram.data() + HeaderBytes;

    if (number != messageNumber || complete)
    {
        reset();
        messageNumber = number;
    }
    // In order is the first fragment, then each at the offset where the last one ended; anything
    // else (a later fragment before the first, one ahead of the order, a repeated first one)
    // waits, once.
    const bool inOrder = started ? offset != 0 && offset == nextOffset : offset == 0;
    if (!inOrder)
    {
        for (const auto& slot : pending)
            if (slot && slot->offset == offset)
                return offset;
        if (countPending() >= MaxPendingFragments)
        {
            reset();
            return -1;
        }
        auto waiting = std::make_unique<PendingFragment>();
        waiting->bytes.assign(fragment, fragment + length);
        waiting->offset = offset;
        const auto empty = std::find(pending.begin(), pending.end(), nullptr);
        if (empty != pending.end())
            *empty = std::move(waiting);
        else
            pending.push_back(std::move(waiting));
        return offset;
    }

    append(fragment, offset, length);
    appendWaiting();
    return offset;
}

void FragmentAssembly::append(const uint8_t* fragment, int32_t offset, int32_t length)
{
    bytes.insert(bytes.end(), fragment, fragment + length);
    started = true;
    nextOffset = offset + length;
    if (length < FragmentBytes)
        finish();
}

void FragmentAssembly::appendWaiting()
{
    while (!complete)
    {
        const auto next = std::find_if(pending.begin(), pending.end(),
                                       [this](const auto& slot) { return slot && slot->offset == nextOffset; });
        if (next == pending.end())
            return;
        const std::unique_ptr<PendingFragment> taken = std::move(*next);
        append(taken->bytes.data(), taken->offset, static_cast<int32_t>(taken->bytes.size()));
    }
}

void FragmentAssembly::finish()
{
    pending.clear();
    // A message of fragments again would come straight back here; an empty one is no message.
    if (bytes.empty() || bytes[0] == static_cast<uint8_t>(NetMessageId::Fragment))
    {
        reset();
        return;
    }
    complete = true;
    message.setBitPacked(true);
    message.assignBytes(bytes.data(), bytes.size());
}
