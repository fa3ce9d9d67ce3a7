/*
 * Fills a recruit from the server's record and writes it out again for the Connect message. A
 * successful read stores the entity number before refreshing the name, since the name is looked up
 * through that number.
 */
#include "client/objects/RecruitClient.h"

#include "client/game/GameClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"

RecruitClient::RecruitClient()
{
    inventory = std::make_unique<InventoryClient>();
}

bool RecruitClient::readNetworkState(BitStream& stream)
{
    int32_t number = -1;
    if (!readNetwork(stream, &number))
        return false;
    // Set only after the whole record was read, so a damaged one leaves the old number.
    entityNumber = number;
    refreshName();
    return true;
}

void RecruitClient::refreshName()
{
    const EntityClient* entity = entityNumber >= 0 && g_gameClient ? g_gameClient->getEntityClient(entityNumber) : nullptr;
    // An entity that is not in the table leaves the last known name standing.
    if (!entity)
        return;
    if (!name.empty() && entity->getLevel() == nameLevel)
        return;
    name = entity->getTooltipText(true, true, true, false);
    nameLevel = entity->getLevel();
}

void RecruitClient::writeConnectRecord(BitStream& stream) const
{
    // The counts go as the server's recruit reads them, 32-bit signed.
    stream.writeInt(32, definitionId);
    stats.writeValues(stream);
    inventory->writeAll(stream, false);
    // Each list is preceded by its length, so the reader knows where the ids end.
    stream.writeInt(32, static_cast<int32_t>(enhancements.size()));
    for (int32_t id : enhancements)
        stream.writeInt(32, id);
    stream.writeUInt(32, nameIndex);
    stream.writeInt(32, static_cast<int32_t>(skills.size()));
    for (int32_t id : skills)
        stream.writeInt(32, id);
}
