// A gate's passage for a player by its type, the quests' veto of a world gate's passage, the
// teleporter pairing, the linked gate's kind part and the gate's save record.
#include "server/objects/Gate.h"

#include "core/BitStream.h"
#include "core/DatabaseEntry.h"
#include "core/StringUtil.h"
#include "core/Vector2.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

namespace
{
// Holds what one definition entry says about a gate while its keys are read. The initial values
// stand for keys the entry lacks, so a gate without "TeleportLevelOffset" gets an offset of 0 and
// one without "ReplaceWhenUsed" gets an empty name.
struct GateValues
{
    std::string gateName;
    std::string soundName;
    std::string effectName;
    int32_t teleportLevelOffset = 0;
    std::string replaceWhenUsed;
    bool gateToSpecialRoom = false;
};

// Ties each key name to the member that receives it. A new key needs a row here, a member in
// GateValues and a copy in loadFromEntry; without the copy its value is lost with the local
// struct.
const MixedKeyRow<GateValues> gateKeys[] = {
    {"GateName", &GateValues::gateName},
    {"SoundName", &GateValues::soundName},
    {"EffectName", &GateValues::effectName},
    {"TeleportLevelOffset", &GateValues::teleportLevelOffset},
    {"ReplaceWhenUsed", &GateValues::replaceWhenUsed},
    {"GateToSpecialRoom", &GateValues::gateToSpecialRoom},
};

// The veto line: a system message of the quests' reason.
constexpr int32_t VetoMessageType = 4;

float distanceBetween(const WorldPosition& a, const WorldPosition& b)
{
    return WorldPosition::difference(a, b).length();
}

// Where a level's travellers arrive: its world or jump gate, else a random point in it.
WorldPosition arrivalPointOf(int32_t level)
{
    // Without a Game the search counts as finding no gate, so the random point is tried next.
    if (const Gate* gate = g_game ? g_game->findLevelGate(level) : nullptr)
        return gate->position;
    return g_worldServices ? g_worldServices->randomPositionInLevel(level) : WorldPosition();
}
}

// Runs the base load first, then copies the gate's own keys over whatever the members held. A null
// definition leaves the gate untouched.
void Gate::loadFromEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    Entity::loadFromEntry(definition);
    GateValues values;
    KeyTable::readRows(*definition, values, gateKeys);
    // The type is assigned only when the key is present, so a type set before loading survives an
    // entry that names none.
    if (definition->findValue("GateType"))
        gateType = gateTypeTable.findValue(definition->getString("GateType"));
    gateName = values.gateName;
    soundName = values.soundName;
    effectName = values.effectName;
    teleportLevelOffset = values.teleportLevelOffset;
    // The name is resolved to its Object entry once, here; null means the gate stays in place
    // after use.
    replaceWhenUsed =
        values.replaceWhenUsed.empty() ? nullptr : findEntryOfType(values.replaceWhenUsed, DatabaseEntryType::Object);
    gateToSpecialRoom = values.gateToSpecialRoom;
}

// Both branches write one integer and two floats, so the record keeps the same number of entries
// whether or not the partner exists. Zone -1 marks a gate without one.
void Gate::writeKindState(BitStream& stream, const Entity* /*receiver*/) const
{
    if (const Gate* other = getLinkedGate())
    {
        stream.writeInt(32, other->position.zone, true);
        stream.writeFloat(other->position.x, true);
        stream.writeFloat(other->position.y, true);
        return;
    }
    stream.writeInt(32, -1);
    stream.writeFloat(0.0f);
    stream.writeFloat(0.0f);
}

bool Gate::isSaved() const
{
    switch (gateType)
    {
    case GateType::World:
    case GateType::Dungeon:
    case GateType::Dungeon2:
    case GateType::Town:
    case GateType::JumpGate:
        return false;
    default:
        return Entity::isSaved();
    }
}

// readSave takes these three values back in the same order and widths. The partner is stored by
// entity number, with -1 for none, because a pointer means nothing in a file.
void Gate::writeSave(BitStream& stream) const
{
    stream.writeInt(32, gateType);
    stream.writeBool(used);
    const Gate* other = getLinkedGate();
    stream.writeInt(32, other ? other->entityNumber : -1);
}

void Gate::readSave(int32_t /*version*/, BitStream& stream)
{
    const int32_t type = stream.readInt(32);
    // A stored type outside the enumeration becomes a world gate, so the switches on gateType meet
    // only known values from a save.
    gateType = type >= 0 && type < GateType::Count ? type : GateType::World;
    used = stream.readBool();
    // The partner may come later in the file: the Game points the link at it once every saved
    // entity is back.
    if (g_game)
        g_game->readEntityReference(stream, linkedGate);
    else
        stream.readInt(32);
}

// Acts for players only; another user leaves the gate unchanged. Each case settles its destination
// before cancelling the timed action and teleporting. Every case ends in replaceAfterUse, even
// when nobody travelled, for instance because the partner is gone.
void Gate::use(Entity* user)
{
    auto* player = dynamic_cast<Player*>(user);
    if (!player)
        return;
    Gate* other = getLinkedGate();
    const int32_t level = levelIndex();
    switch (gateType)
    {
    case GateType::World:
        // A world gate the player has not yet activated is only activated by this use; travel
        // needs a later one.
        if (player->hasActivatedGate(level))
        {
            player->cancelTimedAction();
            teleport(g_game ? g_game->getPlayerGatePosition(player) : WorldPosition(), player);
        }
        else if (g_game)
            g_game->activateGateForPlayers(level, player);
        break;
    case GateType::Player:
        if (other)
        {
            const WorldPosition destination = arrivalBesideLinkedGate(player);
            player->cancelTimedAction();
            teleport(destination, player);
        }
        break;
    case GateType::Dungeon:
    case GateType::Dungeon2:
        if (other)
        {
            // The starting place is copied before the teleport moves the player, because the
            // escorts are gathered with both the old and the new position.
            const WorldPosition before = player->position;
            const WorldPosition destination = other->position;
            player->cancelTimedAction();
            teleport(destination, player);
            if (g_game)
                g_game->bringEscortsThroughGate(player, before, destination);
        }
        break;
    case GateType::Secret:
        if (other)
        {
            const WorldPosition destination = arrivalBesideLinkedGate(player);
            player->cancelTimedAction();
            teleport(destination, player);
            // The used flag is shared by both ends, so the secret level is populated on the first
            // passage only, from whichever side it comes.
            if (!used)
                populateSecretLevel(player);
        }
        break;
    case GateType::Town:
        player->cancelTimedAction();
        teleport(g_game ? g_game->getPlayerGatePosition(player) : WorldPosition(), player);
        break;
    case GateType::SimpleDown:
    {
        // Missing world services also give -1, so the break below covers both a level without a
        // parent and the null pointer that the next call would use.
        const int32_t target = g_worldServices ? g_worldServices->getParentLevel(player->position.zone) : -1;
        if (target < 0)
            break;
        const Vector2 start = g_worldServices->getAreaStartPosition(target, gateName);
        WorldPosition destination;
        destination.zone = target;
        destination.x = start.x;
        destination.y = start.y;
        player->cancelTimedAction();
        teleport(destination, player);
        if (g_gameSettings && g_gameSettings->levelUpOnDungeonDepth)
            player->levelUp(false);
        if (g_gameSettings && g_gameSettings->clearKeysOnDungeonDepth)
            player->clearKeys();
        break;
    }
    case GateType::TeleporterStart:
        if (Gate* target = findTeleporterEnd(gateName))
        {
            const WorldPosition destination = target->position;
            player->cancelTimedAction();
            teleport(destination, player);
        }
        break;
    case GateType::TeleporterLevelOffset:
    {
        const int32_t count = g_worldServices ? g_worldServices->getLevelCount() : 0;
        // The wanted level is clamped to 1 through count - 1, keeping level 0 out of reach. With 6
        // levels, level 3 and offset 5 give min(8, 5) = 5, while level 2 and offset -4 give max(1,
        // -2) = 1. The lower bound is applied last, so it wins when there are fewer than two
        // levels.
        const int32_t wanted = std::max(1, std::min(level + teleportLevelOffset, count - 1));
        if (Gate* target = g_game ? g_game->findLevelGate(wanted) : nullptr)
        {
            const WorldPosition destination = target->position;
            player->cancelTimedAction();
            teleport(destination, player);
        }
        break;
    }
    case GateType::JumpGate:
        // A jump gate moves nobody here; using it only activates it for players.
        if (!player->hasActivatedGate(level) && g_game)
            g_game->activateGateForPlayers(level, player);
        break;
    default: // TeleporterEnd: arrivals only
        break;
    }
    replaceAfterUse();
}

// Searches outward from the linked gate, ring 0 first and ArrivalRings included, and takes the
// first free spot. If that level is not built or every ring is full, the player arrives exactly on
// the gate. Without a partner the result is this gate's own position.
WorldPosition Gate::arrivalBesideLinkedGate(const Player* player) const
{
    const Gate* other = getLinkedGate();
    if (!other)
        return position;
    if (g_game && g_game->isLevelBuilt(other->position.zone))
    {
        WorldPosition free;
        for (int32_t ring = 0; ring <= ArrivalRings; ++ring)
            if (g_game->findFreeSpotOnRing(other->position, ring, free, player, false, false, ArrivalCollisionMask))
                return free;
    }
    return other->position;
}

// Reports the secret as found, spawns the special room's group if one was drawn, and marks both
// ends used. The report is made even when no room was drawn, with a null room.
void Gate::populateSecretLevel(Player* player)
{
    Gate* other = getLinkedGate();
    const int32_t level = levelIndex();
    const bool inWorld = g_worldServices && level >= 0 && level < g_worldServices->getLevelCount();
    // A level index outside the world falls back to monster level 1 instead of being passed to the
    // lookup.
    const int32_t monsterLevel = inWorld ? g_worldServices->getLevelMonsterLevel(level) : 1;
    const DatabaseEntry* room = gateToSpecialRoom && g_spawnSystem ? g_spawnSystem->drawSpecialRoom(monsterLevel) : nullptr;
    if (g_game)
        g_game->secretFound(player, level, true, false, false, room);
    if (room && other && g_spawnSystem && g_gameSettings)
    {
        const GameSettings& s = *g_gameSettings;
        const Vector2 halfBlock{static_cast<float>(s.blockTileWidth) * s.tileSize / 2.0f,
                                static_cast<float>(s.blockTileHeight) * s.tileSize / 2.0f};
        // The group's origin is moved back by half a block on both axes, which puts the linked
        // gate at the middle of the block. A block 10 tiles wide with tile size 2 gives a shift of
        // -10 in x.
        g_spawnSystem->spawnGroup(*room, WorldPosition::offsetCopy(other->position, {-halfBlock.x, -halfBlock.y}),
                                  monsterLevel);
    }
    used = true;
    if (other)
        other->used = true;
}

// The successor takes this gate's place and facing. The gate is deleted only once the spawn has
// succeeded, so a failed spawn leaves it usable, and it goes through an event because use is still
// running on it.
void Gate::replaceAfterUse()
{
    if (!replaceWhenUsed || !g_spawnSystem || isBeingRemoved())
        return;
    Entity* successor = g_spawnSystem->spawnObject(replaceWhenUsed->name(), position, false);
    if (!successor)
        return;
    successor->facing = facing;
    postEvent(EntityEvent::Delete, 0.0f);
}

void Gate::teleport(const WorldPosition& destination, Player* player)
{
    if (!player)
        return;
    // Kept for the departure effect, since warp changes the player's position.
    const WorldPosition from = player->position;
    WorldPosition target = destination;
    if (gateType == GateType::World && g_game)
    {
        // The check answers true while every quest allows the passage.
        std::string reason;
        if (!g_game->checkGateBlockedByQuests(position, target, reason))
        {
            bool allowed = false;
            // Only a refused passage to zone 0 gets a substitute: the levels below this gate's own
            // are tried from 1 upward and the first allowed one wins. A gate in level 4 tries 1, 2
            // and 3; one in level 1 has none to try.
            if (target.zone == 0)
                for (int32_t level = 1; level < levelIndex() && !allowed; ++level)
                {
                    const WorldPosition substitute = arrivalPointOf(level);
                    // A separate string keeps the first refusal's reason intact for the message
                    // below.
                    std::string ignored;
                    if (substitute.zone >= 0 && g_game->checkGateBlockedByQuests(position, substitute, ignored))
                    {
                        target = substitute;
                        allowed = true;
                    }
                }
            // The player is told the reason even when a substitute was found and the passage goes
            // ahead.
            g_game->sendToClientOf(player, formatString("msg %d \"%s\" %d %d %d %d", VetoMessageType,
                                                        reason.c_str(), 1, 0, -1, -1));
            if (!allowed)
                return;
        }
    }
    player->warp(target, 1);
    if (!soundName.empty())
    {
        // Played at the gate and again at the player, who has been warped by now, so both ends of
        // the passage hear it.
        playSound(soundName, SoundRange, 0.0f);
        player->playSound(soundName, SoundRange, 0.0f);
    }
    if (!effectName.empty() && g_game)
    {
        g_game->spawnTemporaryModel(effectName, from, EffectSeconds, nullptr);
        createTimedAttachment(effectName, "origin", player, EffectSeconds);
    }
}

// Scans the whole entity table for ends whose name matches without regard to case. An end in this
// gate's level beats any end elsewhere, however near; distance decides only between ends of equal
// standing, and on a tie the lower entity number stays.
Gate* Gate::findTeleporterEnd(const std::string& name) const
{
    if (!g_game)
        return nullptr;
    Gate* best = nullptr;
    bool bestSameLevel = false;
    float bestDistance = 0.0f;
    for (int32_t number = 0; number < Game::EntityTableSize; ++number)
    {
        // An empty table place gives null from the cast and is skipped like any other entity that
        // is not a gate.
        auto* gate = dynamic_cast<Gate*>(g_game->getEntity(number));
        if (!gate || gate->gateType != GateType::TeleporterEnd || compareNoCase(gate->gateName, name) != 0)
            continue;
        const bool sameLevel = gate->position.zone == position.zone;
        const float distance = distanceBetween(position, gate->position);
        if (!best || (sameLevel && !bestSameLevel) || (sameLevel == bestSameLevel && distance < bestDistance))
        {
            best = gate;
            bestSameLevel = sameLevel;
            bestDistance = distance;
        }
    }
    return best;
}
