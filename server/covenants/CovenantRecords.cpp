#include "server/covenants/CovenantRecords.h"

#include "core/BitStream.h"
#include "core/DatabaseEntry.h"
#include "core/TimeSpan.h"
#include "core/WorldPosition.h"
#include "model/CovenantBase.h"

#include <string>
#include <vector>

void writeCovenantNetworkState(CovenantBase& covenant, BitStream& stream)
{
    constexpr bool reliable = true;
    stream.writeInt(32, covenant.definitionIndex, reliable);
    stream.writeString(covenant.name, reliable);
    stream.writeInt(32, covenant.covenantIndex, reliable);
    stream.writeInt(32, covenant.getLevel(), reliable);
    stream.writeBool(covenant.eliminated, reliable);
    stream.writeInt(32, covenant.getLifestoneHealth(), reliable);
    stream.writeInt(32, covenant.getLifestoneMaxHealth(), reliable);
    stream.writeInt(32, covenant.raidTarget, reliable);
    stream.writeInt(32, covenant.stats.size(), reliable);
    for (int32_t stat = 0; stat < covenant.stats.size(); ++stat)
        stream.writeInt(32, covenant.stats.get(stat), reliable);
    // Only records that exist are read here, so none is made on the way.
    const int32_t records = covenant.getRelationCount();
    stream.writeInt(32, records, reliable);
    for (int32_t other = 0; other < records; ++other)
    {
        stream.writeFloat(covenant.getRelation(other), reliable);
        stream.writeInt(32, covenant.getTreaty(other), reliable);
        stream.writeInt(32, covenant.getTradeRoute(other), reliable);
    }
}

namespace
{
struct SavedRelation
{
    float relation = 50.0f;
    int32_t treaty = 0;
    TimeSpan treatySince;
    int32_t tradeRoute = 0;
    TimeSpan tradeRouteSince;
};
}

void writeCovenantSave(CovenantBase& covenant, BitStream& stream)
{
    stream.writeString(covenant.getDefinitionEntry() ? covenant.getDefinitionEntry()->name() : std::string());
    stream.writeString(covenant.name);
    stream.writeInt(32, covenant.level);
    stream.writeBool(covenant.eliminated);
    stream.writeInt(32, covenant.memberCounter);
    stream.writeInt(32, covenant.getLifestoneHealth());
    stream.writeInt(32, covenant.getLifestoneMaxHealth());
    stream.writeInt(32, covenant.lifestonePosition.zone);
    stream.writeFloat(covenant.lifestonePosition.x);
    stream.writeFloat(covenant.lifestonePosition.y);
    stream.writeInt(32, covenant.raidTarget);
    stream.writeInt(32, covenant.stats.size());
    for (int32_t stat = 0; stat < covenant.stats.size(); ++stat)
        stream.writeInt(32, covenant.stats.get(stat));
    const int32_t records = covenant.getRelationCount();
    stream.writeInt(32, records);
    for (int32_t other = 0; other < records; ++other)
    {
        stream.writeFloat(covenant.getRelation(other));
        stream.writeInt(32, covenant.getTreaty(other));
        covenant.getTreatyStart(other).write(stream);
        stream.writeInt(32, covenant.getTradeRoute(other));
        covenant.getTradeRouteStart(other).write(stream);
    }
}

bool readCovenantSave(CovenantBase& covenant, BitStream& stream)
{
    const std::string definition = stream.readString();
    const std::string name = stream.readString();
    const int32_t level = stream.readInt(32);
    const bool eliminated = stream.readBool();
    const int32_t members = stream.readInt(32);
    const int32_t lifestoneHealth = stream.readInt(32);
    const int32_t lifestoneMaxHealth = stream.readInt(32);
    WorldPosition lifestone;
    lifestone.read(stream);
    const int32_t raidTarget = stream.readInt(32);
    const int32_t statCount = stream.readInt(32);
    if (stream.hasFailed() || statCount != covenant.stats.size())
    {
        stream.markFailed();
        return false;
    }
    std::vector<int32_t> stats(static_cast<size_t>(statCount));
    for (int32_t& value : stats)
        value = stream.readInt(32);
    const int32_t records = stream.readInt(32);
    if (stream.hasFailed() || records < 0 || records > CovenantBase::MaxCovenants)
    {
        stream.markFailed();
        return false;
    }
    std::vector<SavedRelation> relations(static_cast<size_t>(records));
    for (SavedRelation& saved : relations)
    {
        saved.relation = stream.readFloat();
        saved.treaty = stream.readInt(32);
        saved.treatySince.read(stream);
        saved.tradeRoute = stream.readInt(32);
        saved.tradeRouteSince.read(stream);
    }
    if (stream.hasFailed())
        return false;

    covenant.setDefinitionByName(definition);
    covenant.name = name;
    covenant.level = level;
    covenant.eliminated = eliminated;
    covenant.memberCounter = members;
    covenant.setLifestoneHealth(lifestoneHealth);
    covenant.setLifestoneMaxHealth(lifestoneMaxHealth);
    covenant.lifestonePosition = lifestone;
    covenant.raidTarget = raidTarget;
    for (int32_t stat = 0; stat < statCount; ++stat)
        covenant.stats.set(stat, stats[static_cast<size_t>(stat)]);
    for (int32_t other = 0; other < records; ++other)
    {
        const SavedRelation& saved = relations[static_cast<size_t>(other)];
        covenant.setRelation(other, saved.relation);
        covenant.setTreatyAt(other, saved.treaty, saved.treatySince, true);
        covenant.setTradeRouteAt(other, saved.tradeRoute, saved.tradeRouteSince);
    }
    return true;
}
