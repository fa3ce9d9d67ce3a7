#include "client/objects/PlayerCovenantClient.h"

#include "client/objects/InventoryClient.h"
#include "core/BitStream.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "model/RecruitBase.h"

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// Beyond this a recruit count or slot is damaged without settings to say how many slots there are.
constexpr int32_t MaxRecruitSlots = 1024;

int32_t recruitSlots()
{
    return g_gameSettings ? std::clamp(g_gameSettings->maxRecruits, 0, MaxRecruitSlots) : MaxRecruitSlots;
}
}

PlayerCovenantClient::PlayerCovenantClient()
{
    inventory = std::make_unique<InventoryClient>();
}

PlayerCovenantClient::~PlayerCovenantClient() = default;

std::string PlayerCovenantClient::getCovenantStatementText(int32_t covenantIndex) const
{
    for (const Statement& statement : statements)
        if (statement.covenantIndex == covenantIndex)
            return statement.text;
    return std::string();
}

bool PlayerCovenantClient::isPotentialRecruit(const EntityBase* entity) const
{
    return entity && recruitOffer != -1 && entity->entityNumber == recruitOffer;
}

void PlayerCovenantClient::writeConnectData(BitStream& stream) const
{
    stream.writeString(name);
    stream.writeBool(false); // no stash inventory yet: the server gives the new stash its own
    stream.writeBool(false); // no members
}

bool PlayerCovenantClient::readNetworkState(BitStream& stream)
{
    const std::string readName = stream.readString();
    WorldPosition home;
    home.read(stream);
    const int32_t index = stream.readInt(32);
    if (stream.hasFailed() || !inventory->readAll(stream, true, false, 0))
    {
        stream.markFailed();
        return false;
    }

    // The recruits, each a slot and its record; one record at least holds a slot, a definition
    // and the stats.
    const int32_t slots = recruitSlots();
    const int32_t recruits = stream.readInt(32);
    if (stream.hasFailed() || recruits < 0 || recruits > slots ||
        !stream.fitsRemaining(recruits, static_cast<int64_t>(2 + CharacterStat::Num) * stream.minIntBits()))
    {
        stream.markFailed();
        return false;
    }
    for (int32_t i = 0; i < recruits; ++i)
    {
        const int32_t slot = stream.readInt(32);
        RecruitBase record;
        int32_t entity = -1;
        if (stream.hasFailed() || slot < 0 || slot >= slots || !record.readNetwork(stream, &entity))
        {
            stream.markFailed();
            return false;
        }
    }

    std::array<int32_t, CovenantFunStat::Count> worldFunStats{};
    for (int32_t& value : worldFunStats)
        value = stream.readInt(32);
    const int32_t maxNpcs = stream.readInt(32);
    const int32_t maxLifestone = stream.readInt(32);
    const int32_t money = stream.readInt(32);
    const bool readEliminated = stream.readBool();
    const bool raided = stream.readBool();
    const bool alert = stream.readBool();
    const bool hasRaidTarget = stream.readBool();
    const int32_t readRaidTarget = stream.readInt(32);
    const int32_t health = stream.readInt(32);
    const int32_t maxHealth = stream.readInt(32);
    if (stream.readBool())
    {
        RecruitBase partner;
        int32_t entity = -1;
        if (!partner.readNetwork(stream, &entity))
            return false;
    }
    if (stream.hasFailed())
        return false;

    name = readName;
    lifestonePosition = home;
    covenantIndex = index;
    recruitCount = recruits;
    // A counter that moved adds its step to the total over the character's life.
    for (int32_t stat = 0; stat < CovenantFunStat::Count; ++stat)
        if (const int32_t value = worldFunStats[static_cast<size_t>(stat)]; value != lastFunStats.get(stat))
        {
            const int64_t total = static_cast<int64_t>(funStats.get(stat)) + value - lastFunStats.get(stat);
            funStats.set(stat, static_cast<int32_t>(std::clamp<int64_t>(total, std::numeric_limits<int32_t>::min(),
                                                                         std::numeric_limits<int32_t>::max())));
            lastFunStats.set(stat, value);
        }
    stats.set(CovenantStat::MaxNPCs, maxNpcs);
    stats.set(CovenantStat::MaxLifeStone, maxLifestone);
    stats.set(CovenantStat::Money, money);
    eliminated = readEliminated;
    beingRaided = raided;
    beingAttacked = alert;
    raiding = hasRaidTarget;
    raidTarget = readRaidTarget;
    setLifestoneHealth(health);
    setLifestoneMaxHealth(maxHealth);
    return true;
}
