#include "server/covenants/CovenantRecords.h"

#include "core/BitStream.h"
#include "model/CovenantBase.h"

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
