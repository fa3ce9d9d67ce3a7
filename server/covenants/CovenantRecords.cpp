#include "server/covenants/CovenantRecords.h"

#include "core/BitStream.h"
#include "core/DatabaseEntry.h"
#include "core/DeltaMessage.h"
#include "core/TimeSpan.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/quests/Quest.h"

#include <string>
#include <vector>

namespace
{
constexpr bool Reliable = true;

// Null tells the list helpers that the stream is not recording a message.
DeltaMessage* recordingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

// A list of count entries opens as a list element in message mode, as a plain count otherwise.
void beginList(BitStream& stream, int32_t count)
{
    if (DeltaMessage* message = recordingMessage(stream))
        message->beginElement(count);
    else
        stream.writeInt(32, count, Reliable);
}

// Closes what beginList opened in message mode; a plain list needs no end mark because its count
// came first.
void endList(BitStream& stream)
{
    if (DeltaMessage* message = recordingMessage(stream))
        message->endChild();
}

// Whether a covenant that targets this one is raiding it.
bool isRaidedByItsTarget(Covenant& covenant)
{
    if (!g_game)
        return false;
    // The raid target and the other covenant's Raid treaty must both point here, and eliminated
    // covenants are passed over even if their target is still set.
    for (Covenant* other : g_game->getCovenants())
        if (other && other != &covenant && !other->eliminated && other->raidTarget == covenant.covenantIndex &&
            other->getTreaty(covenant.covenantIndex) == CovenantTreaty::Raid)
            return true;
    return false;
}
}

void writeCovenantNetworkState(Covenant& covenant, BitStream& stream)
{
    stream.writeInt(32, covenant.definitionIndex, Reliable);
    stream.writeString(covenant.getName(), Reliable);
    stream.writeInt(32, covenant.lifestonePosition.zone, Reliable);
    stream.writeFloat(covenant.lifestonePosition.x, Reliable);
    stream.writeFloat(covenant.lifestonePosition.y, Reliable);
    stream.writeBool(covenant.eliminated, Reliable);
    // An id of -1 stands for no known destroyer, which is also the state after a destruction that
    // was not announced.
    stream.writeInt(32, covenant.destroyedBy ? static_cast<int32_t>(covenant.destroyedBy->id()) : -1, Reliable);
    for (int32_t source = 0; source < InfluenceTally::SourceCount; ++source)
        stream.writeInt(32, covenant.influence.amount(source), Reliable);
    for (int32_t stat : {CovenantStat::GuardCosts, CovenantStat::People, CovenantStat::Items, CovenantStat::LifeStone,
                         CovenantStat::House, CovenantStat::Money})
        stream.writeInt(32, covenant.stats.get(stat), Reliable);
    stream.writeInt(32, covenant.getLevel(), Reliable);
    stream.writeInt(32, covenant.getLifestoneHealth(), Reliable);
    stream.writeInt(32, covenant.getLifestoneMaxHealth(), Reliable);

    // The list covers every covenant index in the game, this covenant's own included, so an
    // entry's position is the covenant index.
    const int32_t count = g_game ? g_game->getCovenantCount() : 0;
    beginList(stream, count);
    for (int32_t other = 0; other < count; ++other)
    {
        // Relations exist only for indexes below MaxCovenants. Later entries are filled with
        // relation 0, peace and no trade route, so that the number of entries still matches the
        // count already written.
        const bool held = other < CovenantBase::MaxCovenants;
        stream.writeFloat(held ? covenant.getRelation(other) : 0.0f, Reliable);
        stream.writeInt(32, held ? covenant.getTreaty(other) : CovenantTreaty::Peace, Reliable);
        stream.writeInt(32, held ? covenant.getTradeRoute(other) : TradeRoute::None, Reliable);
        const TimeSpan start = held ? covenant.getTradeRouteStart(other) : TimeSpan();
        stream.writeInt(32, start.days, Reliable);
        stream.writeInt(32, start.hours, Reliable);
        stream.writeInt(32, start.minutes, Reliable);
        stream.writeFloat(start.seconds, Reliable);
    }
    endList(stream);

    stream.writeInt(32, covenant.getQuestOfferId(), Reliable);
    std::vector<int32_t> traits;
    for (int32_t place = 0; place < covenant.getTraitCount(); ++place)
        traits.push_back(covenant.getTrait(place));
    stream.writeIntList(traits, Reliable);
    stream.writeInt(32, covenant.getMoney(), Reliable);
    stream.writeBool(isRaidedByItsTarget(covenant), Reliable);
    stream.writeInt(32, covenant.raidTarget, Reliable);
    std::vector<int32_t> quests;
    // Quest ids are positions in the game's quest list; empty positions are passed over, and
    // without a game the list is written empty.
    for (int32_t id = 0; g_game && id < g_game->getQuestListSize(); ++id)
        if (const Quest* quest = g_game->getQuest(id); quest && quest->isFromCovenant(&covenant))
            quests.push_back(id);
    stream.writeIntList(quests, Reliable);
    stream.writeInt(32, covenant.countPlanets(), Reliable);
    stream.writeInt(32, covenant.countOtherHoldings(), Reliable);
    // Ten entries are written whatever has been researched, with -1 for a place without a tech, so
    // no count is needed.
    for (int32_t i = 0; i < 10; ++i)
    {
        const DatabaseEntry* tech = covenant.getResearchTech(i);
        stream.writeInt(32, tech ? static_cast<int32_t>(tech->id()) : -1, Reliable);
    }
    // Comes last, so whatever this call adds does not move the fields above.
    covenant.writeKindState(stream);
}
