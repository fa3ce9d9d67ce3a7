// The session roster: the last session block of the server's state messages (the world's name and
// one record per player slot) and the queries of the interface, the maps and the client objects.
#include "net/ClientSystem.h"

#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/PeerText.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/EntityBase.h"
#include "world/WorldServices.h"

namespace
{
// Gives the stream's delta message while the stream records one, otherwise null. readSessionBlock
// uses the null to choose between the two ways of reading the slot count and to know whether an
// element has to be closed.
DeltaMessage* readingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}
}

// Reads the whole block into a local Roster and moves it into the member only after the last
// check, so a damaged block leaves the earlier roster as it was. A count of 0 is valid and empties
// the roster.
bool ClientSystem::readSessionBlock(BitStream& stream)
{
    Roster read;
    read.text = stream.readString();
    DeltaMessage* message = readingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    // Each slot is at least its nine numbers of the stream's shortest form and an empty name.
    if (stream.hasFailed() || count < 0 || count > MaxRosterSlots ||
        (!message && !stream.fitsRemaining(count, 9 * static_cast<int64_t>(stream.minIntBits()) + 8)))
    {
        // A bad count alone does not fail the stream, so it is marked here; what is read from the
        // stream afterwards then sees the failure too.
        stream.markFailed();
        return false;
    }
    read.slots.resize(static_cast<size_t>(count));
    for (RosterSlot& slot : read.slots)
    {
        slot.entity = stream.readInt(32);
        slot.name = stream.readString();
        slot.position.zone = stream.readInt(32);
        slot.position.x = stream.readFloat();
        slot.position.y = stream.readFloat();
        // Not part of the record: each roster position is set to wrap.
        slot.position.wraps = true;
        slot.health = stream.readInt(32);
        slot.maxHealth = stream.readInt(32);
        slot.level = stream.readInt(32);
        slot.skillTree1 = stream.readInt(32);
        slot.skillTree2 = stream.readInt(32);
    }
    if (message)
        message->endChild();
    // The reads of the loop are not checked singly; one failure among them rejects the whole block
    // here.
    if (stream.hasFailed())
        return false;
    // entities keeps the order of slots and includes the -1 of unused ones, so both lists share
    // one index.
    for (const RosterSlot& slot : read.slots)
        read.entities.push_back(slot.entity);
    roster = std::move(read);
    return true;
}

// The bounds check behind the slot queries. The pointer leads into roster.slots, so it must not be
// kept past the next session block or sendJoin, which both replace the roster.
const ClientSystem::RosterSlot* ClientSystem::rosterSlot(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(roster.slots.size()))
        return nullptr;
    return &roster.slots[static_cast<size_t>(slot)];
}

int32_t ClientSystem::getSessionPlayerCount() const
{
    int32_t count = 0;
    // Unused slots hold -1 and are skipped: entities 5, -1, 9 give 2.
    for (int32_t entity : roster.entities)
        count += entity != -1 ? 1 : 0;
    return count;
}

// A result of -1 means either an unused slot or an index outside the roster.
int32_t ClientSystem::getSessionEntityNumber(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    return found ? found->entity : -1;
}

std::string ClientSystem::getPlayerName(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    return found ? found->name : std::string();
}

int32_t ClientSystem::getSessionPlayerLevel(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    return found ? found->level : 0;
}

int32_t ClientSystem::getSessionPlayerHealth(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    return found ? found->health : 0;
}

int32_t ClientSystem::getSessionPlayerMaxHealth(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    return found ? found->maxHealth : 0;
}

// On false both outputs keep the values the caller gave them.
bool ClientSystem::getNetworkClientHealth(int32_t slot, int32_t& health, int32_t& maxHealth) const
{
    const RosterSlot* found = rosterSlot(slot);
    if (!found)
        return false;
    health = found->health;
    maxHealth = found->maxHealth;
    return true;
}

WorldPosition ClientSystem::getPlayerPosition(int32_t slot) const
{
    const RosterSlot* found = rosterSlot(slot);
    // Zone -1 marks an unknown position; getSessionPlayerZoneName tests for it.
    if (!found)
        return WorldPosition{-1, 0.0f, 0.0f, true};
    const EntityBase* own = const_cast<ClientSystem*>(this)->getLocalPlayerEntity();
    const int32_t ownNumber = own ? own->entityNumber : -1;
    // The client's own slot is answered from its current view instead of the position in the
    // roster.
    if (found->entity == ownNumber)
        return getViewPosition();
    return found->position;
}

std::string ClientSystem::getSessionPlayerZoneName(int32_t slot) const
{
    const WorldPosition position = getPlayerPosition(slot);
    if (position.zone == -1 || !g_worldServices)
        return std::string();
    return g_worldServices->getLevelDisplayName(position.zone);
}

std::string ClientSystem::getSessionPlayerNameByEntity(int32_t entityNumber) const
{
    // Without this test -1 would match the first unused slot and return that slot's name.
    if (entityNumber == -1)
        return std::string();
    for (const RosterSlot& slot : roster.slots)
        if (slot.entity == entityNumber)
            return slot.name;
    return std::string();
}

int32_t ClientSystem::findPlayerSlot(const EntityBase* entity) const
{
    // Ending a session does not empty the roster, so the mode and state are tested first;
    // otherwise an entity could match a slot of the session that is over.
    if (!multiplayer || state == ClientIdle || !entity || entity->entityNumber == -1)
        return -1;
    for (size_t i = 0; i < roster.slots.size(); ++i)
        if (roster.slots[i].entity == entity->entityNumber)
            return static_cast<int32_t>(i);
    return -1;
}

void ClientSystem::getSessionPlayerLabel(const EntityBase* entity, bool withName, bool withLevelAndClass,
                                         std::string& text) const
{
    // For an entity without a slot findPlayerSlot gives -1, which rosterSlot turns into null, and
    // text stays unchanged. Past the return the entity is not null, because findPlayerSlot has
    // already refused that.
    const RosterSlot* slot = rosterSlot(findPlayerSlot(entity));
    if (!slot)
        return;
    if (withName)
    {
        // The roster holds names as they were received, so they pass through inertPeerText before
        // they join a text that carries $$ tags.
        text += inertPeerText(slot->name);
        if (withLevelAndClass)
            text += " - ";
    }
    if (withLevelAndClass)
    {
        appendFormat(text, "$$LevelAbrev$$ %d ", slot->level);
        if (const CharacterClass* characterClass = entity->getCharacterClass())
            text += characterClass->getDisplayName(entity, slot->skillTree1, slot->skillTree2);
    }
}

// Appends one line for each slot, unused ones included. A name Ann with a zone Harbor gives "  Ann
// (Harbor)"; without a zone name the brackets are left out.
void ClientSystem::appendSessionPlayerLines(std::string& text) const
{
    // The local player's own slot carries no zone in the roster, so it shows none.
    const EntityBase* own = const_cast<ClientSystem*>(this)->getLocalPlayerEntity();
    const int32_t ownNumber = own ? own->entityNumber : -1;
    for (int32_t slot = 0; slot < getSessionSlotCount(); ++slot)
    {
        text += "  ";
        text += inertPeerText(getPlayerName(slot));
        const int32_t entity = getSessionEntityNumber(slot);
        const std::string zone = entity != -1 && entity != ownNumber ? getSessionPlayerZoneName(slot) : std::string();
        if (!zone.empty())
            text += " (" + zone + ")";
        text += "\n";
    }
}

// The two line breaks are added even for an empty roster; the heading needs at least one slot.
void ClientSystem::appendServerPlayersText(std::string& text) const
{
    text += "\n\n";
    if (!roster.slots.empty())
        text += "$$ServerPlayers$$:\n";
    appendSessionPlayerLines(text);
}
