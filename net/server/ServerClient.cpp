#include "net/server/ServerClient.h"

#include "core/DeltaMessage.h"
#include "net/NetworkSystem.h"
#include "net/server/ServerSystem.h"
#include "net/transport/GameMessages.h"
#include "server/game/Game.h"
#include "server/objects/Entity.h"

#include <algorithm>

namespace
{
// Bytes of IP and UDP header each datagram costs on the wire.
constexpr int32_t DatagramHeaderBytes = 28;
constexpr int32_t MinDataRate = 1000;
constexpr int32_t MaxDataRate = 100000;
// Until the client acknowledged a message numbered this or above, its rate stays low.
constexpr int32_t StartupAcknowledgement = 5;
constexpr int32_t StartupDataRate = 5000;
// At most 20 state messages a second.
constexpr float MinSendInterval = 0.05f;
}

ServerClient::ServerClient()
    : references([](int32_t kind) { return g_game ? g_game->getBaseline(kind) : nullptr; })
{
}

// ---------------------------------------------------------------------------------------------
// Command lines

void ServerClient::queueCommand(const std::string& line)
{
    if (static_cast<int32_t>(commands.size()) >= MaxQueuedCommands)
    {
        overflowed = true;
        return;
    }
    commands.push_back({sequence, line});
}

void ServerClient::writeCommandBlock(BitStream& stream) const
{
    CommandBlock::write(stream, commands);
}

void ServerClient::onAck(int32_t acknowledgement)
{
    lastAck = acknowledgement;
    // Lines and notices are numbered in queue order, so the acknowledged ones lead the lists.
    const auto lines = std::find_if(commands.begin(), commands.end(),
                                    [acknowledgement](const QueuedCommand& line) { return line.number > acknowledgement; });
    commands.erase(commands.begin(), lines);
    const auto notices =
        std::find_if(removals.begin(), removals.end(),
                     [acknowledgement](const RemovedEntityNotice& notice) { return notice.sequence > acknowledgement; });
    removals.erase(removals.begin(), notices);
    // Once the first ServerData arrived, no later one is kept.
    if (keptId == static_cast<int32_t>(NetMessageId::ServerData) && firstServerDataSequence != -1 &&
        acknowledgement >= firstServerDataSequence)
        releaseKeptMessage();
}

// ---------------------------------------------------------------------------------------------
// Delta references and removal notices

DeltaMessage* ServerClient::getReference(int32_t kind, int32_t entity) const
{
    return references.find(kind, entity);
}

void ServerClient::storeReference(std::unique_ptr<DeltaMessage> message, int32_t kind, int32_t entity)
{
    if (!message)
        message = std::make_unique<DeltaMessage>();
    references.store(kind, entity, std::move(message));
}

bool ServerClient::removeReference(int32_t kind, int32_t entity)
{
    if (kind == NetObjectKind::Entity)
        return entity != -1 && references.removeEntity(entity);
    return references.remove(kind, entity);
}

void ServerClient::dropStaleReferences(const std::vector<Entity*>& inView)
{
    std::vector<int32_t> referenced;
    references.collectEntities(referenced);
    std::vector<int32_t> visible;
    visible.reserve(inView.size());
    for (const Entity* entity : inView)
        if (entity)
            visible.push_back(entity->entityNumber);
    std::sort(visible.begin(), visible.end());
    for (int32_t entity : referenced)
        if (!std::binary_search(visible.begin(), visible.end(), entity))
        {
            addRemovalNotice(entity);
            references.removeEntity(entity);
        }
}

void ServerClient::addRemovalNotice(int32_t entity)
{
    if (static_cast<int32_t>(removals.size()) >= MaxRemovalNotices)
    {
        overflowed = true;
        return;
    }
    removals.push_back({entity, sequence});
}

void ServerClient::writeRemovedEntities(BitStream& stream)
{
    std::vector<int32_t> entities;
    entities.reserve(removals.size());
    for (const RemovedEntityNotice& notice : removals)
        entities.push_back(notice.entity);
    MessageFieldWriter(stream, &references).removals(entities);
}

// ---------------------------------------------------------------------------------------------
// The kept message and the pace of sending

void ServerClient::copyMessage(const BitStream& from, BitStream& to)
{
    to.reset();
    to.setBitPacked(from.isBitPacked());
    if (!from.isBitPacked())
    {
        to.assignBytes(from.data(), static_cast<size_t>(from.size()));
        return;
    }
    // Bit by bit up to the message's own end: scrambling clears the bits after it, so a copy
    // that ended on the byte would go out with other bytes than the message.
    const int32_t bits = from.getBitCount();
    const uint8_t* bytes = from.data();
    for (int32_t done = 0; done < bits; done += 8)
        to.writeUInt(std::min(8, bits - done), bytes[done / 8] & ((1u << std::min(8, bits - done)) - 1u));
}

void ServerClient::keepMessage(NetMessageId id, const BitStream& stream)
{
    // The copy keeps the form and the length in bits; what goes out again is the same bytes.
    kept = std::make_unique<BitStream>();
    copyMessage(stream, *kept);
    keptId = static_cast<int32_t>(id);
}

void ServerClient::releaseKeptMessage()
{
    kept.reset();
    keptId = NoKeptMessage;
    keptFragmentNumber = -1;
}

void ServerClient::updateSendInterval(int32_t lengthBytes)
{
    int32_t rate = dataRate;
    const int32_t serverMaximum = g_serverSystem ? g_serverSystem->getServerMaxDataRate() : 0;
    rate = std::clamp(std::min(rate, serverMaximum), MinDataRate, MaxDataRate);
    if (lastAck < StartupAcknowledgement)
        rate = std::min(rate, StartupDataRate);
    const float interval = static_cast<float>(lengthBytes + DatagramHeaderBytes) / static_cast<float>(rate);
    sendTimer = isLocal() || interval < MinSendInterval ? MinSendInterval : interval;
}

bool ServerClient::isLocal() const
{
    return address.isLocal() || (g_networkSystem && g_networkSystem->isLocalOnly());
}
