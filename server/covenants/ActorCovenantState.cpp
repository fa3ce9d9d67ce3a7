// A computer covenant's block of the world save: written at SaveVersion, read back from any version
// the world save accepts, with every count checked against its limit and the bytes left and every
// index against its range before anything of it is used.
#include "server/covenants/ActorCovenant.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/CovenantTrait.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/covenants/Recruit.h"

#include <algorithm>

namespace
{
// Bits a value takes at the least in the save's word form.
constexpr int64_t WordBits = 32;
// The most traits, members, researched technologies and statements a block may hold.
constexpr int32_t MaxSavedEntries = 1 << 12;
// Trade offer kinds that are goods.
constexpr int32_t OfferKindGold = 6;
constexpr int32_t OfferKindItem = 7;

// Reads a count into out; false, with the stream failed and the block refused in the log, when it
// is negative, above the limit or more than the rest of the stream could hold.
bool readCount(BitStream& stream, int32_t& out, int32_t limit, int64_t minBitsEach, const char* what)
{
    out = stream.readInt(32);
    // After a failed read the value means nothing, so it is neither tested nor logged.
    if (stream.hasFailed())
        return false;
    // The size test comes before callers allocate or loop. A count of 1000 at 32 bits each needs
    // 32000 bits left in the stream; with fewer the count is refused even when it is below the
    // limit.
    if (out < 0 || out > limit || !stream.fitsRemaining(out, minBitsEach))
    {
        logPrint(LogError, "Covenant save block: bad %s count %d\n", what, out);
        // Marking the stream failed lets callers further up notice the refusal through hasFailed,
        // even where no result is returned.
        stream.markFailed();
        return false;
    }
    return true;
}

// An index read from the block that must lie in [low, high]; else the block is refused.
bool checkIndex(BitStream& stream, int32_t value, int32_t low, int32_t high, const char* what)
{
    if (stream.hasFailed())
        return false;
    // Both ends are allowed values. Fields that may be unset are checked with a low end of -1.
    if (value < low || value > high)
    {
        logPrint(LogError, "Covenant save block: bad %s %d\n", what, value);
        stream.markFailed();
        return false;
    }
    return true;
}

// Must take the fields in the order WorldPosition's write puts them, since writeState uses that
// for the home and the exploration targets.
bool readPosition(BitStream& stream, WorldPosition& position)
{
    position.zone = stream.readInt(32);
    position.x = stream.readFloat();
    position.y = stream.readFloat();
    return !stream.hasFailed();
}

// An empty list gives true, so an index without an offer is also marked goodsOnly when it is read
// back.
bool isGoodsOnly(const std::vector<TradeOfferItem>& items)
{
    return std::all_of(items.begin(), items.end(),
                       [](const TradeOfferItem& item) { return item.kind == OfferKindGold || item.kind == OfferKindItem; });
}
}

// The order of the writes is the format, and readState has to follow it field by field. Only the
// newest layout is written here; the version tests for older layouts are all in readState. A new
// field therefore needs a write here and a read at the same place there, behind a version test.
void ActorCovenant::writeState(BitStream& stream) const
{
    // The relation questions of the base make records on the way; the block itself is const.
    auto& self = const_cast<ActorCovenant&>(*this);

    lifestonePosition.write(stream);
    stream.writeBool(eliminated);
    stream.writeEntryName(destroyedBy);
    stream.writeInt(32, definitionIndex);
    stream.writeInt(32, level);
    // Health and maximum are stored as they stand, because readState puts these two numbers back
    // after the lifestone's stats have been worked out again.
    stream.writeInt(32, getLifestoneHealth());
    stream.writeInt(32, getLifestoneMaxHealth());

    stream.writeUInt(32, static_cast<uint32_t>(traits.size()));
    for (int32_t place = 0; place < getTraitCount(); ++place)
        stream.writeInt(32, getTrait(place));

    // Empty member slots are skipped, so the count has to equal the number of filled slots. If the
    // two differed, the reader would take a member for the influence data or the other way round.
    stream.writeInt(32, countMembers());
    for (const auto& member : members)
        if (member)
            member->write(stream);

    influence.write(stream);
    std::vector<int32_t> values(static_cast<size_t>(stats.size()));
    for (int32_t stat = 0; stat < stats.size(); ++stat)
        values[static_cast<size_t>(stat)] = stats.get(stat);
    // The stats go out as one list that carries its own length, which readState compares with the
    // number of stats it knows.
    stream.writeIntList(values);
    stream.writeInt(32, reservedCounters[0]);
    stream.writeInt(32, reservedCounters[1]);
    lastRaidEnd.write(stream);
    raidStart.write(stream);
    stream.writeInt(32, raidTarget);
    stream.writeInt(32, difficulty);
    stream.writeFloat(difficultyModifier);

    // Without a game the count is 0 and no relation records follow.
    const int32_t count = g_game ? g_game->getCovenantCount() : 0;
    stream.writeInt(32, count);
    // Default records for indices that have no place in the fixed arrays. Such an index still
    // writes a complete record, so the records that follow stay where the reader expects them.
    const PendingOffer none;
    const CovenantOpinion neutral;
    for (int32_t index = 0; index < count; ++index)
    {
        const bool held = index < MaxCovenants;
        // Without a record an index reads relation 0, Peace and no route.
        stream.writeFloat(held ? self.getRelation(index) : 0.0f);
        stream.writeInt(32, held ? self.getTreaty(index) : CovenantTreaty::Peace);
        (held ? self.getTreatyStart(index) : TimeSpan()).write(stream);
        stream.writeInt(32, held ? self.getTradeRoute(index) : TradeRoute::None);
        (held ? self.getTradeRouteStart(index) : TimeSpan()).write(stream);
        const PendingOffer& offer = held ? pendingOffers[static_cast<size_t>(index)] : none;
        stream.writeInt(32, offer.kind);
        stream.writeFloat(offer.duration);
        // A timer that is not running is stored as 0, whatever remaining still holds.
        stream.writeFloat(offer.timerRunning ? offer.remaining : 0.0f);
        stream.writeInt(32, offer.repeatsLeft);
        stream.writeUInt(32, static_cast<uint32_t>(offer.items.size()));
        for (const TradeOfferItem& item : offer.items)
        {
            stream.writeInt(32, item.side);
            stream.writeInt(32, item.kind);
            stream.writeInt(32, item.amount);
        }
        const CovenantOpinion& opinion = held ? opinions[static_cast<size_t>(index)] : neutral;
        // The order of these five values is repeated in readRelationRecord, and both lists have to
        // change together.
        for (float value : {opinion.fear, opinion.tradeFactor, opinion.demandFactor, opinion.grievance, opinion.naturalHate})
            stream.writeFloat(value);
        stream.writeInt(32, opinion.sharedAdventureXp);
    }

    adventureQuest.write(stream, true);
    inventory->writeAll(stream, true);
    stream.writeBoolList(visitedZones);
    stream.writeFloat(monsterGrievance);
    stream.writeInt(32, raidPartner);
    stream.writeFloat(raidBaselineOwn);
    stream.writeFloat(raidBaselinePartner);
    alertUntil.write(stream);
    stream.writeInt(32, static_cast<int32_t>(exploredSystems.size()));
    // Each zone has a list of its own, preceded by its length, so zones may have different numbers
    // of systems.
    for (const std::vector<bool>& systems : exploredSystems)
        stream.writeBoolList(systems);
    stream.writeBoolList(fullyExploredZones);
    stream.writeBoolList(exploredZones);
    stream.writeInt(32, static_cast<int32_t>(explorationTargets.size()));
    for (const auto& target : explorationTargets)
    {
        target->position.write(stream);
        stream.writeInt(32, target->kind);
        stream.writeFloat(target->weight);
        target->noted.write(stream);
    }
    stream.writeFloat(desiredScoutGuardPower);
    stream.writeFloat(desiredColonyGuardPower);
    stream.writeFloat(desiredAttackGuardPower);
    // The array has a fixed length, so no count is written. Changing that length changes the
    // format and needs a new version. The same holds for relationCauses below.
    for (int32_t credits : freeShipCredits)
        stream.writeInt(32, credits);
    stream.writeInt(32, static_cast<int32_t>(researchedTechs.size()));
    for (const std::string& tech : researchedTechs)
        stream.writeString(tech);
    for (float total : relationCauses)
        stream.writeFloat(total);
    stream.writeInt(32, static_cast<int32_t>(recentStatements.size()));
    for (const auto& statement : recentStatements)
    {
        stream.writeString(statement->key);
        stream.writeString(statement->first);
        stream.writeString(statement->second);
        stream.writeFloat(statement->remaining);
    }
    const Entity* beaconEntity = allyBeacon.getAs<Entity>();
    // An entity that is not saved itself would leave a number pointing at nothing after loading,
    // so it is written as -1, like a missing beacon.
    stream.writeInt(32, beaconEntity && beaconEntity->isSaved() ? beaconEntity->entityNumber : -1);
}

// Replaces all members with those in the stream and puts their actors back into the world. It
// relies on lifestonePosition and eliminated, which readState has read before calling it. A false
// return can come after some members were already placed.
bool ActorCovenant::readMembers(BitStream& stream, int32_t version)
{
    int32_t count = 0;
    if (!readCount(stream, count, MaxSavedEntries, WordBits, "member"))
        return false;
    for (auto& member : members)
        member.reset();
    for (int32_t i = 0; i < count; ++i)
    {
        auto recruit = std::make_unique<Recruit>();
        // The record is read in full before it is judged, so a member that is dropped below still
        // moves the stream on to the next one.
        if (!recruit->read(version, stream))
            return false;
        const MonsterType* type =
            g_gameSettings && recruit->definitionId >= 0 ? g_gameSettings->findMonsterTypeByEntryId(recruit->definitionId)
                                                          : nullptr;
        auto free = std::find(members.begin(), members.end(), nullptr);
        // A member whose monster type no longer exists, or for whom no slot is free, is dropped
        // without failing the rest of the block.
        if (!type || free == members.end())
            continue;
        // An eliminated covenant keeps its member records but gets no actors for them.
        if (!eliminated && g_spawnSystem && g_game)
            if (Actor* actor = g_spawnSystem->createMonster(type, MonsterRarity::Normal,
                                                            std::max(1, recruit->stats.get(CharacterStat::Level)), false,
                                                            true, true, -1))
            {
                actor->setCovenantIndex(covenantIndex);
                // Members are made again from their records whenever the covenant is read.
                actor->dontSave = true;
                WorldPosition spot;
                // When no free spot is found the member stands at the lifestone's own position.
                if (!g_game->findFreeSpot(lifestonePosition, spot, 4, actor, false, false, false, 0))
                    spot = lifestonePosition;
                actor->setPosition(spot);
                actor->setDestination(spot);
                // A negative result means the entity was not taken in, so the actor is still owned
                // here and is deleted. The recruit keeps its slot without an actor.
                if (g_game->addEntity(actor, 0, true) < 0)
                    delete actor;
                else
                    recruit->actor.assign(actor);
            }
        *free = std::move(recruit);
    }
    return true;
}

// Reads the whole record into local values first and changes the covenant only after the checks,
// so a refused record leaves this index as it was. It returns nothing; the caller learns of a
// refusal from the stream.
void ActorCovenant::readRelationRecord(BitStream& stream, int32_t index)
{
    const float relation = stream.readFloat();
    const int32_t treaty = stream.readInt(32);
    TimeSpan treatyStart;
    treatyStart.read(stream);
    const int32_t route = stream.readInt(32);
    TimeSpan routeStart;
    routeStart.read(stream);
    PendingOffer offer;
    offer.kind = stream.readInt(32);
    offer.duration = stream.readFloat();
    const float remaining = stream.readFloat();
    offer.repeatsLeft = stream.readInt(32);
    const uint32_t items = stream.readUInt(32);
    if (stream.hasFailed())
        return;
    // Each item takes three words, so 5 items need at least 5 * 96 = 480 bits left. The test comes
    // before the resize, so a damaged count cannot ask for a huge allocation.
    if (items > static_cast<uint32_t>(MaxSavedOfferItems) || !stream.fitsRemaining(items, 3 * WordBits))
    {
        logPrint(LogError, "Covenant save block: bad offer item count %u\n", items);
        stream.markFailed();
        return;
    }
    offer.items.resize(items);
    for (TradeOfferItem& item : offer.items)
    {
        item.side = stream.readInt(32);
        item.kind = stream.readInt(32);
        item.amount = stream.readInt(32);
    }
    CovenantOpinion opinion;
    for (float* value : {&opinion.fear, &opinion.tradeFactor, &opinion.demandFactor, &opinion.grievance, &opinion.naturalHate})
        *value = stream.readFloat();
    opinion.sharedAdventureXp = stream.readInt(32);
    // The checks wait until the whole record has been read. If an earlier read failed, checkIndex
    // returns false without logging a value that was never there.
    if (!checkIndex(stream, treaty, 0, CovenantTreaty::Count - 1, "treaty") ||
        !checkIndex(stream, route, 0, TradeRoute::Count - 1, "trade route"))
        return;
    if (index >= MaxCovenants)
        return;
    setRelation(index, relation);
    setTreatyAt(index, treaty, treatyStart, true);
    setTradeRouteAt(index, route, routeStart);
    if (!offer.items.empty())
    {
        // Only an offer with items gets its timer started again, from the time that was left. An
        // offer saved with 12.5 remaining continues at 12.5, and that is also taken as its last
        // duration; the full duration is kept separately.
        offer.timerRunning = true;
        offer.remaining = remaining;
        offer.lastDuration = remaining;
    }
    offer.goodsOnly = isGoodsOnly(offer.items);
    offer.firstOffer = true;
    pendingOffers[static_cast<size_t>(index)] = std::move(offer);
    opinions[static_cast<size_t>(index)] = opinion;
}

// Reads the block in the order writeState uses and stops at the first bad value. Fields are set as
// they are read, so after a false return the covenant holds a mix of new and old values. Steps
// that depend on others come later: members need the home and elimination state, guards and relics
// need the inventory.
bool ActorCovenant::readState(BitStream& stream, int32_t version)
{
    // 1: home, elimination, definition, level.
    readPosition(stream, lifestonePosition);
    eliminated = stream.readBool();
    destroyedBy = nullptr;
    // Saves from before EliminatorVersion have no name here. Reading one anyway would shift every
    // later field, so destroyedBy just stays null.
    if (version >= EliminatorVersion)
    {
        const std::string eliminator = stream.readString();
        destroyedBy = !eliminator.empty() && g_database ? g_database->findEntry(eliminator) : nullptr;
    }
    const int32_t definition = stream.readInt(32);
    const int32_t definitions = g_gameSettings ? g_gameSettings->covenantDefinitions().size() : 0;
    if (!checkIndex(stream, definition, 0, std::max(0, definitions - 1), "definition index"))
        return false;
    setDefinitionIndex(definition);
    // The level has had two places in the block: here from LevelVersion on, and after the visited
    // zones in versions below LateLevelVersion. Each read has to keep its own test.
    if (version >= LevelVersion)
        level = stream.readInt(32);

    // 2: the lifestone and its pedestals.
    const int32_t lifestoneHealthRead = stream.readInt(32);
    const int32_t lifestoneMaxRead = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    // Both numbers are kept in local variables as well, because they are applied a second time at
    // the end.
    createLifestone(lifestoneHealthRead, lifestoneMaxRead);
    createPedestals();

    // 3-4: traits and members.
    const uint32_t traitCount = stream.readUInt(32);
    const int32_t known = g_gameSettings ? g_gameSettings->covenantTraits().size() : 0;
    if (stream.hasFailed())
        return false;
    // The limit is the number of traits known to the settings, so a list longer than that is
    // refused before any trait is read.
    if (traitCount > static_cast<uint32_t>(std::max(known, 0)) || !stream.fitsRemaining(traitCount, WordBits))
    {
        logPrint(LogError, "Covenant save block: bad trait count %u\n", traitCount);
        stream.markFailed();
        return false;
    }
    traits.clear();
    for (uint32_t i = 0; i < traitCount; ++i)
    {
        const int32_t trait = stream.readInt(32);
        // An index of -1 is accepted and kept as a null entry, so the traits after it stay at
        // their places.
        if (!checkIndex(stream, trait, -1, known - 1, "trait"))
            return false;
        traits.push_back(trait >= 0 ? g_gameSettings->covenantTraits().get(trait) : nullptr);
    }
    // Has to come after the home position and the elimination flag, since both decide whether and
    // where the members' actors appear.
    if (!readMembers(stream, version))
        return false;

    // 5: influence, stats, counters, raids, difficulty.
    influence.read(stream);
    std::vector<int32_t> values;
    stream.readIntList(values);
    if (stream.hasFailed())
        return false;
    // The list must have exactly as many values as there are stats now. A longer or shorter list
    // cannot be matched to the stats by position, so the block is refused before any stat is set.
    if (static_cast<int32_t>(values.size()) != stats.size())
    {
        logPrint(LogError, "Covenant save block: bad stat count %d\n", static_cast<int32_t>(values.size()));
        stream.markFailed();
        return false;
    }
    for (int32_t stat = 0; stat < stats.size(); ++stat)
        stats.set(stat, values[static_cast<size_t>(stat)]);
    reservedCounters[0] = stream.readInt(32);
    reservedCounters[1] = stream.readInt(32);
    lastRaidEnd.read(stream);
    raidStart.read(stream);
    raidTarget = stream.readInt(32);
    difficulty = stream.readInt(32);
    difficultyModifier = stream.readFloat();
    // A raid target of -1 is allowed; the difficulty has no such value and must be one of the
    // known levels.
    if (!checkIndex(stream, raidTarget, -1, MaxCovenants - 1, "raid target") ||
        !checkIndex(stream, difficulty, 0, CovenantDifficultyLevel::Count - 1, "difficulty"))
        return false;

    // 6: the relation records, offers and opinions of every covenant.
    int32_t count = 0;
    // Each record takes at least 20 words, or 640 bits, so 8 covenants need 5120 bits left. Offer
    // items come on top and are checked record by record.
    if (!readCount(stream, count, MaxCovenants, 20 * WordBits, "covenant"))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        readRelationRecord(stream, index);
        // Tested after every record, because readRelationRecord reports a refusal only through the
        // stream. Without it the next record would be read from a failed stream.
        if (stream.hasFailed())
            return false;
    }

    // 7: the adventure quest, the inventory and the visited zones.
    adventureQuest.read(stream, false, true, version);
    if (stream.hasFailed() || !inventory->readAll(stream, true, true, version))
    {
        // The inventory can refuse its data by its return value alone, so the stream is marked
        // failed here to make both signs agree.
        stream.markFailed();
        return false;
    }
    stream.readBoolList(visitedZones, true);
    if (version < LateLevelVersion)
        level = stream.readInt(32);

    // 8: grievance, raids, exploration, guard powers, credits, research, causes, statements.
    monsterGrievance = stream.readFloat();
    raidPartner = stream.readInt(32);
    raidBaselineOwn = stream.readFloat();
    raidBaselinePartner = stream.readFloat();
    alertUntil.read(stream);
    if (!checkIndex(stream, raidPartner, -1, MaxCovenants - 1, "raid partner"))
        return false;
    if (!readCount(stream, count, MaxSavedZones, WordBits, "zone"))
        return false;
    // Sized only after the count was checked. The old lists are thrown away, so nothing explored
    // before the load remains.
    exploredSystems.assign(static_cast<size_t>(count), std::vector<bool>());
    for (std::vector<bool>& systems : exploredSystems)
        stream.readBoolList(systems, true);
    // Failures in these lists are not tested one by one: the next readCount finds the stream
    // failed and ends the read.
    stream.readBoolList(fullyExploredZones, true);
    stream.readBoolList(exploredZones, true);
    if (!readCount(stream, count, MaxSavedTargets, 9 * WordBits, "exploration target"))
        return false;
    // The new targets are added one at a time, so the old ones must go first.
    explorationTargets.clear();
    for (int32_t i = 0; i < count; ++i)
    {
        auto target = std::make_unique<ExplorationTarget>();
        readPosition(stream, target->position);
        target->kind = stream.readInt(32);
        target->weight = stream.readFloat();
        target->noted.read(stream);
        explorationTargets.push_back(std::move(target));
    }
    desiredScoutGuardPower = stream.readFloat();
    desiredColonyGuardPower = stream.readFloat();
    desiredAttackGuardPower = stream.readFloat();
    // Older saves have no credits, and the array then keeps the values it had before the read. The
    // relation causes below behave the same way.
    if (version >= FreeShipCreditsVersion)
        for (int32_t& credits : freeShipCredits)
            credits = stream.readInt(32);
    // A string takes at least 8 bits, so 100 technologies need 800 bits left. The strings
    // themselves may of course be longer.
    if (!readCount(stream, count, MaxSavedEntries, 8, "technology"))
        return false;
    researchedTechs.clear();
    for (int32_t i = 0; i < count; ++i)
        researchedTechs.push_back(stream.readString());
    if (version >= RelationCausesVersion)
        for (float& total : relationCauses)
            total = stream.readFloat();
    // Cleared before the version test, so a save without statements ends with an empty list and
    // not with the previous one.
    recentStatements.clear();
    if (version >= StatementsVersion)
    {
        // Three strings at 8 bits or more and one 32-bit value make at least 56 bits, so 100
        // statements need 5600 bits left.
        if (!readCount(stream, count, MaxSavedEntries, 3 * 8 + WordBits, "statement"))
            return false;
        for (int32_t i = 0; i < count; ++i)
        {
            auto statement = std::make_unique<StatementRecord>();
            statement->key = stream.readString();
            statement->first = stream.readString();
            statement->second = stream.readString();
            statement->remaining = stream.readFloat();
            recentStatements.push_back(std::move(statement));
        }
    }
    if (version >= AllyBeaconVersion)
    {
        if (g_game)
            g_game->readEntityReference(stream, allyBeacon);
        else
            stream.readInt(32);
    }
    // Last test before the guards and relics are set up. It also catches failures in reads that
    // were not tested singly, such as the strings of the statements.
    if (stream.hasFailed())
        return false;

    // 9-11: the guards and relics come back, the lifestone keeps exactly what was saved, the
    // timers and the faction are set up again.
    for (int32_t place = 0; place < GuardPlaces; ++place)
        if (const ItemBase* item = inventory->getItem(InventoryGroupIndex::House, place); item && item->archetypeEntry)
            spawnGuard(item, place);
    for (int32_t place = FirstRelicPlace; place < FirstRelicPlace + RelicPlaces; ++place)
        if (ItemBase* relic = inventory->getItem(InventoryGroupIndex::House, place))
            showRelic(relic, place);
    // Runs after the guards and relics are back, and before the saved numbers are set, so its
    // result cannot replace them.
    updateLifestoneStats();
    setLifestoneMaxHealth(lifestoneMaxRead);
    // Health is held to the saved maximum: a block with 900 health and a maximum of 800 loads with
    // 800.
    setLifestoneHealth(std::min(lifestoneHealthRead, lifestoneMaxRead));
    setUpTimersAndFaction();
    loadResearchBases();
    return true;
}
