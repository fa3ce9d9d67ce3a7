// The player's side in diplomacy: its making at Connect (the home base, the client's upload), its
// block of every ServerData, and how the offers of other covenants reach its player.
#include "server/covenants/PlayerCovenant.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/GameSettings.h"
#include "definitions/TradeOffer.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Gate.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/objects/Stash.h"
#include "server/covenants/Recruit.h"

#include <algorithm>

namespace
{
// The home base: each object's entry, tile offset from the start tile, and what it becomes.
enum class HomeObject
{
    // Stash and PersonalStash both become a Stash object; the two kinds differ in that a
    // PersonalStash row is skipped while the settings turn personal stashes on.
    Stash,
    PersonalStash,
    Lifestone,
    Gate
};
struct HomeBaseRow
{
    const char* entry;
    int32_t tileX;
    int32_t tileY;
    HomeObject kind;
};
constexpr HomeBaseRow homeBaseRows[] = {
    {"ObjectCovenantStash", -5, -2, HomeObject::Stash},
    {"ObjectBookshelf", -5, 0, HomeObject::Stash},
    {"ObjectPlayerStash", -5, 2, HomeObject::PersonalStash},
    {"ObjectLifestone", 0, 0, HomeObject::Lifestone},
    {"ObjectGateCovenant", 3, 0, HomeObject::Gate},
};

// A negative setting counts as 0 and so do missing settings, because the result is cast to size_t
// where it sizes the member list and the slot table.
int32_t maxRecruits()
{
    return g_gameSettings ? std::max(0, g_gameSettings->maxRecruits) : 0;
}
}

// These are defaulted here rather than in the header, where Inventory is merely declared:
// unique_ptr needs the complete type to destroy what it holds.
PlayerCovenantUpload::PlayerCovenantUpload() = default;
PlayerCovenantUpload::~PlayerCovenantUpload() = default;
PlayerCovenantUpload::PlayerCovenantUpload(PlayerCovenantUpload&&) noexcept = default;
PlayerCovenantUpload& PlayerCovenantUpload::operator=(PlayerCovenantUpload&&) noexcept = default;

PlayerCovenant::PlayerCovenant()
{
    reset();
    inventory->setGroupSize(InventoryGroupIndex::Stash, StashPlaces);
    // A member's slot is its index in this list and an empty place holds null. applyConnectData
    // indexes it with slots that readConnectBlock checked against the same setting, so the two
    // sizes must agree.
    members.resize(static_cast<size_t>(maxRecruits()));
    partnerRecord = std::make_unique<Recruit>();
    setDefinitionByName("RacePlayer");
    if (g_factionSystem)
        factionIndex = g_factionSystem->getOrAddFaction("FactionPlayer")->index;
}

PlayerCovenant::~PlayerCovenant()
{
    // This lets go of the gate link but leaves the home base objects in the world; taking them out
    // is the work of removeHomeBase.
    reset();
}

void PlayerCovenant::receiveOffer(Covenant* from, const TradeOffer& offer, Player* player)
{
    // The parameter hides the member of the same name, so the offer goes to the player it was
    // addressed to, whoever the side's own link holds.
    if (g_game)
        g_game->sendOfferToPlayer(from, player, offer);
}

void PlayerCovenant::notifyOfferResult(Covenant* other, int32_t response)
{
    // The response comes first, then the other covenant's index: response 1 from covenant 3 is
    // sent as "dipRes 1 3".
    if (g_game && other)
        g_game->sendToClientOf(player.getAs<Entity>(), formatString("dipRes %d %d", response, other->covenantIndex));
}

void PlayerCovenant::onOfferExpired(Covenant* other)
{
    if (g_game && other)
        g_game->sendToClientOf(player.getAs<Entity>(), formatString("offerExpired %d", other->covenantIndex));
}

void PlayerCovenant::reset()
{
    covenantGate = nullptr;
    // -1 stands for no raid; writeServerData derives its raid flag from it.
    raidTarget = -1;
    eliminated = false;
    clearRelationRecords();
    alertUntil = TimeSpan();
}

// ---------------------------------------------------------------------------------------------
// The home base

void PlayerCovenant::createHomeBase()
{
    // Without one of these there is no home base and no pedestals, and the lifestone and gate
    // positions keep their earlier values.
    if (!g_gameSettings || !g_game || !g_database)
        return;
    const GameSettings& settings = *g_gameSettings;
    const int32_t zone = settings.getStartPosition().zone;
    for (const HomeBaseRow& row : homeBaseRows)
    {
        if (row.kind == HomeObject::PersonalStash && settings.usePersonalStashes)
            continue;
        DatabaseEntry* entry = g_database->findEntry(row.entry);
        if (!entry)
            continue;
        Entity* object = nullptr;
        if (row.kind == HomeObject::Stash || row.kind == HomeObject::PersonalStash)
            object = new Stash();
        else if (row.kind == HomeObject::Gate)
            object = new Gate();
        else
            object = new Entity();
        object->setEntry(entry);
        WorldPosition point;
        point.zone = zone;
        point.wraps = true;
        // Offsets are added in whole tiles before scaling. With start tile (50, 50) and tile size
        // 64, the covenant stash at (-5, -2) lands at x = 45 * 64 = 2880, y = 48 * 64 = 3072.
        point.x = static_cast<float>(settings.startTileX + row.tileX) * settings.tileSize;
        point.y = static_cast<float>(settings.startTileY + row.tileY) * settings.tileSize;
        if (settings.useCollision)
            point.snapAndWrap();
        object->setPosition(point);
        object->setDestination(point);
        // The object takes the index before it enters the Game, so this covenant must have been
        // given its own index by the time createHomeBase runs.
        object->setCovenantIndex(covenantIndex);
        if (row.kind != HomeObject::Lifestone && row.kind != HomeObject::Gate)
            object->facing = directionToAngle(0);
        if (row.kind == HomeObject::Lifestone)
        {
            object->health = -1;
            object->maxHealth = -1;
        }
        // On -1 the Game has not taken the object, so it is still ours to delete. This comes
        // before any link to it is stored, so a refused object leaves none behind.
        if (g_game->addEntity(object, -1, true) == -1)
        {
            delete object;
            continue;
        }
        homeBase.emplace_back(object);
        if (row.kind == HomeObject::Lifestone)
        {
            lifestone.assign(object);
            // The position is read back from the object instead of taken from point, so it is
            // where the object really stands after being added.
            lifestonePosition = object->position;
        }
        else if (row.kind == HomeObject::Gate)
        {
            covenantGate.assign(object);
            gatePosition = object->position;
        }
    }
    createPedestals();
}

void PlayerCovenant::dissolve()
{
    // The members' actors leave the world, but their records stay in their places.
    for (auto& member : members)
        if (member)
            member->withdrawNpc();
    removeHomeBase();
    eliminated = true;
}

void PlayerCovenant::removeHomeBase()
{
    // Deletion is posted as an event instead of done here, and a link whose object is already gone
    // yields null and is passed over.
    for (SafePointer& object : homeBase)
        if (Entity* entity = object.getAs<Entity>())
            entity->postEvent(EntityEvent::Delete, 0.0f);
    homeBase.clear();
    // createPedestals makes these and they are not in homeBase, so they need a pass of their own.
    for (SafePointer& pedestal : pedestals)
        if (Entity* entity = pedestal.getAs<Entity>())
            entity->postEvent(EntityEvent::Delete, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The Connect block

bool PlayerCovenant::readConnectBlock(BitStream& stream, PlayerCovenantUpload& upload)
{
    // The order of reads is the wire format. The statistics and lifestone values are in the block
    // only when the member flag is set.
    upload.name = stream.readString();
    if (stream.readBool())
    {
        upload.inventory = std::make_unique<Inventory>();
        if (stream.hasFailed() || !upload.inventory->readAll(stream, true, false, 0))
        {
            logPrint(LogWarning, "Connect: damaged covenant inventory\n");
            stream.markFailed();
            return false;
        }
    }
    upload.hasMembers = stream.readBool();
    if (upload.hasMembers)
    {
        const int32_t limit = maxRecruits();
        const int32_t count = stream.readInt(32);
        // The count is checked before it drives the loop: with a limit of 4, a count of 4 passes
        // and 5 is refused.
        if (stream.hasFailed() || count < 0 || count > limit)
        {
            logPrint(LogWarning, "Connect: covenant member count %d outside 0..%d\n", count, limit);
            stream.markFailed();
            return false;
        }
        // Marks the slots already used. With a limit of 4, slots 0, 2, 2 fail at the third;
        // otherwise the later record would replace the earlier one in applyConnectData.
        std::vector<bool> taken(static_cast<size_t>(limit), false);
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t slot = stream.readInt(32);
            if (stream.hasFailed() || slot < 0 || slot >= limit || taken[static_cast<size_t>(slot)])
            {
                logPrint(LogWarning, "Connect: covenant member slot %d outside 0..%d or given twice\n", slot,
                         limit - 1);
                stream.markFailed();
                return false;
            }
            taken[static_cast<size_t>(slot)] = true;
            auto record = std::make_unique<Recruit>();
            if (!record->readConnect(stream))
            {
                logPrint(LogWarning, "Connect: damaged covenant member in slot %d\n", slot);
                return false;
            }
            upload.members.emplace_back(slot, std::move(record));
        }
        upload.stats.readValues(stream);
        upload.lifestoneHealth = stream.readInt(32);
        upload.lifestoneMaxHealth = stream.readInt(32);
    }
    // One check covers the reads not tested on their own: the name, the flags, the statistics and
    // the lifestone values.
    if (stream.hasFailed())
    {
        logPrint(LogWarning, "Connect: short covenant block\n");
        return false;
    }
    return true;
}

void PlayerCovenant::applyConnectData(PlayerCovenantUpload& upload)
{
    // This must come first: the members are placed at lifestonePosition, and the lifestone's
    // health is set further down.
    createHomeBase();
    name = upload.name;
    if (upload.inventory)
        inventory->copyFrom(*upload.inventory);
    else if (DatabaseEntry* bag = g_database ? g_database->findEntry("Bag1") : nullptr)
    {
        auto* item = new Item();
        item->setEntry(bag);
        item->validate();
        // A result of 0 means the inventory took the item; otherwise it is still ours to delete.
        // The entry is tested again after validate(), and an item left without one is not offered.
        if (!item->getEntry() || inventory->addToFreePlace(0, 0, InventoryGroupIndex::Stash, item, 0) != 0)
            delete item;
    }
    if (!upload.hasMembers)
    {
        setLifestoneMaxHealth(-1);
        // A health of 50 becomes -1, and one already at -1 stays. The return skips the statistics,
        // which were not read for an upload without members.
        setLifestoneHealth(std::min(getLifestoneHealth(), -1));
        return;
    }
    for (auto& [slot, record] : upload.members)
    {
        record->covenantIndex = covenantIndex;
        // The plain pointer is taken before the move, which leaves record empty.
        Recruit* member = record.get();
        members[static_cast<size_t>(slot)] = std::move(record);
        // An eliminated covenant keeps the record, so writeServerData still sends it, but no actor
        // is made.
        if (eliminated)
            continue;
        member->createNpc(this, true);
        member->placeNpc(lifestonePosition);
    }
    stats.copyFrom(upload.stats);
    setLifestoneHealth(upload.lifestoneHealth);
    setLifestoneMaxHealth(upload.lifestoneMaxHealth);
    // The cap uses the uploaded maximum: a health of 900 with a maximum of 500 ends at 500, while
    // 300 stays.
    setLifestoneHealth(std::min(getLifestoneHealth(), upload.lifestoneMaxHealth));
}

// ---------------------------------------------------------------------------------------------
// The ServerData block

void PlayerCovenant::writeServerData(BitStream& stream)
{
    stream.writeString(name.empty() ? getDefinitionName() : name);
    stream.writeInt(32, lifestonePosition.zone);
    stream.writeFloat(lifestonePosition.x);
    stream.writeFloat(lifestonePosition.y);
    stream.writeInt(32, covenantIndex);
    inventory->writeAll(stream, false);
    // Empty places are skipped, so each record follows its slot number: members in places 0 and 3
    // go out as 2, 0, record, 3, record. The count must match the records written, or the reader
    // loses its place.
    stream.writeInt(32, countMembers());
    for (size_t slot = 0; slot < members.size(); ++slot)
        if (members[slot])
        {
            stream.writeInt(32, static_cast<int32_t>(slot));
            members[slot]->writeNetwork(stream);
        }
    reservedCounters.writeValues(stream);
    stream.writeInt(32, stats.get(CovenantStat::MaxNPCs));
    stream.writeInt(32, stats.get(CovenantStat::MaxLifeStone));
    stream.writeInt(32, stats.get(CovenantStat::Money));
    stream.writeBool(eliminated);
    stream.writeBool(isBeingRaided(-1));
    // The client gets a yes or no measured against the Game's clock, not the time itself; without
    // a Game it is no.
    stream.writeBool(g_game && TimeSpan::isGreater(alertUntil, g_game->clock));
    stream.writeBool(raidTarget != -1);
    // The index is written even when the flag before it is false, as -1, so the reader must take
    // it in both cases.
    stream.writeInt(32, raidTarget);
    stream.writeInt(32, getLifestoneHealth());
    stream.writeInt(32, getLifestoneMaxHealth());
    // The constructor makes the record up front, so its actor decides whether there is a partner.
    // When the flag is false no record follows.
    const bool hasPartner = partnerRecord && partnerRecord->actor.get();
    stream.writeBool(hasPartner);
    if (hasPartner)
        partnerRecord->writeNetwork(stream);
}
