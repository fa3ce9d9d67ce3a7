// The baselines: one message per kind of networked record, written whole from a default object of
// that kind, against which the first delta of every object of the kind is coded. Each joining
// client receives the same seventeen records.
#include "server/game/Game.h"

#include "core/Database.h"
#include "definitions/GameSettings.h"
#include "model/NetObjectKind.h"
#include "net/server/ServerSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRecords.h"
#include "server/creatures/Actor.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Entity.h"
#include "server/objects/Gate.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Projectile.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <memory>

namespace
{
// An entity's record as the coders see it: the common state, then its kind's.
void writeEntityRecord(const Entity& entity, BitStream& stream)
{
    entity.writeNetworkState(stream, true, nullptr);
    entity.writeKindState(stream, nullptr);
}

// The default object of a kind, set up from its entry.
template <class Kind = Entity>
std::unique_ptr<Kind> objectOfEntry(const char* entryName)
{
    // The caller owns the object. In the calls below the pointer is a temporary that lives to the
    // end of the full statement, so the dereferenced object outlasts the write that reads it.
    auto object = std::make_unique<Kind>();
    object->setEntryByName(entryName);
    return object;
}
}

// A record's index in the array is its kind; both lookups and writeBaselines rely on that. A
// second call starts again from empty records, so pointers that getBaselineRecord gave out before
// it no longer hold.
void Game::buildBaselines()
{
    baselines.clear();
    baselines.resize(BaselineCount);
    // One default player feeds two records: its server data for kind Player and its entity state
    // for kind PlayerEntity.
    auto player = std::make_unique<Player>();
    for (int32_t kind = 0; kind < BaselineCount; ++kind)
    {
        BitStream& record = baselines[static_cast<size_t>(kind)];
        record.setBitPacked(true);
        // The unused kind keeps its place in the array, so that no other kind's index shifts, but
        // it gets no message and no content.
        if (kind == NetObjectKind::Unused)
            continue;
        // The message is opened once for whichever case runs and written out after the switch; the
        // cases only fill it.
        record.beginMessage(nullptr);
        switch (kind)
        {
        case NetObjectKind::Player:
            player->writeServerData(record);
            break;
        case NetObjectKind::Item:
        {
            Item item;
            item.setEntryByName("BaseItem");
            item.validate();
            item.write(record, false);
            break;
        }
        case NetObjectKind::Quest:
        {
            Quest quest;
            const DatabaseEntry* entry =
                g_database ? g_database->findEntry("BaseQuest", "", DatabaseEntryType::Quest) : nullptr;
            // Without a database or a matching quest entry the quest stays as constructed and is
            // still written, so the kind has a record either way.
            if (entry && entry->getType() == DatabaseEntryType::Quest)
                quest.createWithParent(1, 0, clock, entry, nullptr);
            quest.write(record, false);
            break;
        }
        case NetObjectKind::World:
            writeWorldState(record, nullptr);
            break;
        case NetObjectKind::Actor:
        {
            Actor actor;
            // If the settings or the monster type are missing, the actor stays as constructed and
            // its record is written all the same.
            if (const MonsterType* type = g_gameSettings ? g_gameSettings->findMonsterType("MonsterTalon1_1") : nullptr)
                actor.initFromDefinition(type, 1, false);
            // A new actor stands still: its motion values are all 0.
            writeEntityRecord(actor, record);
            break;
        }
        case NetObjectKind::Chest:
            writeEntityRecord(*objectOfEntry<Chest>("ChestBase"), record);
            break;
        case NetObjectKind::Entity:
            writeEntityRecord(Entity(), record);
            break;
        case NetObjectKind::Gate:
            writeEntityRecord(*objectOfEntry<Gate>("ObjectGate"), record);
            break;
        case NetObjectKind::ItemGround:
        {
            ItemGround ground;
            ground.setEntryByName("BaseItem");
            writeEntityRecord(ground, record);
            break;
        }
        case NetObjectKind::Projectile:
            writeEntityRecord(*objectOfEntry<Projectile>("BaseProj"), record);
            break;
        case NetObjectKind::PlayerEntity:
            writeEntityRecord(*player, record);
            break;
        case NetObjectKind::Door:
            writeEntityRecord(*objectOfEntry<Door>("ObjectBaseDoor"), record);
            break;
        case NetObjectKind::Torch:
            writeEntityRecord(*objectOfEntry<Torch>("ObjectBaseTorch"), record);
            break;
        case NetObjectKind::TrapGround:
            writeEntityRecord(*objectOfEntry<TrapGround>("TrapBase"), record);
            break;
        case NetObjectKind::Covenant:
        {
            ActorCovenant covenant;
            covenant.setDefinitionIndex(0);
            writeCovenantNetworkState(covenant, record);
            break;
        }
        case NetObjectKind::ClientRoster:
            // With no server system the roster adds nothing to its message, which still goes
            // through the closing step after the switch.
            if (g_serverSystem)
                g_serverSystem->writeClientRoster(record, nullptr);
            break;
        default:
            break;
        }
        // The whole message goes into the bytes: a baseline has no reference of its own.
        record.setMessageMode(false);
        // Leaving message mode does not drop the message: its entries are written out here, and
        // getBaseline later hands out the same message. The record thus serves both as a message
        // and as plain bytes.
        if (DeltaMessage* message = record.getMessage())
            message->writeEntries();
    }
}

// Gives null for a kind outside the array, for the unused kind and, while the array is still
// empty, for every kind.
DeltaMessage* Game::getBaseline(int32_t kind)
{
    if (kind < 0 || kind >= static_cast<int32_t>(baselines.size()) || kind == NetObjectKind::Unused)
        return nullptr;
    return baselines[static_cast<size_t>(kind)].getMessage();
}

// Unlike getBaseline, this gives the unused kind a pointer to its empty record instead of null.
const BitStream* Game::getBaselineRecord(int32_t kind) const
{
    if (kind < 0 || kind >= static_cast<int32_t>(baselines.size()))
        return nullptr;
    return &baselines[static_cast<size_t>(kind)];
}

// Each record goes out as a 32-bit count of its bits followed by its bytes; an empty record is the
// count alone. Neither the kind nor the number of records is written, so the reader must know both
// from the fixed order.
void Game::writeBaselines(BitStream& stream)
{
    for (BitStream& record : baselines)
    {
        stream.writeInt(32, record.getBitCount());
        if (record.size() > 0)
            record.copyBytesTo(stream, 0, -1);
    }
}
