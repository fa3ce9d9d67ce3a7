// The game's part of a ServerData as the client reads it: the world block, the removed entities
// and the entity updates, and the baselines they are delta-coded against. Each reader mirrors the
// server's writer entry for entry (in the bit-packed form each value is an entry of the block's
// delta message, lists are list elements and optional records nested messages), so that the
// blocks that follow are read in step. What has no client mirror yet is decoded and dropped.
#include "client/game/GameClient.h"

#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/DeltaMessage.h"
#include "core/IntArray.h"
#include "core/PlatformSystem.h"
#include "definitions/Enumerations.h"
#include "definitions/InfluenceTally.h"
#include "model/CreatureStateBlock.h"
#include "model/ItemBase.h"
#include "model/NetObjectKind.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"

#include <array>
#include <vector>

namespace
{
// Ceilings of the lists a block carries; a longer list is damage.
constexpr int32_t MaxListedCovenants = 4096;
constexpr int32_t MaxListedNpcs = 4096;
constexpr int32_t MaxListedQuests = 65536;
constexpr int32_t MaxListedModifiers = 4096;
constexpr int32_t MaxListedLevels = 65536;
constexpr int32_t MaxStatusEffects = 4096;

DeltaMessage* readingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
}

// A list opens as a list element numbered by its count in a delta message, as a plain count in
// the word form. -1, the stream failed, for a count outside 0..max (or, plainly, longer than the
// stream could hold at one int per entry).
int32_t beginList(BitStream& stream, int32_t max)
{
    DeltaMessage* message = readingMessage(stream);
    const int32_t count = message ? message->readBeginElement() : stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > max ||
        (!message && !stream.fitsRemaining(count, stream.minIntBits())))
    {
        stream.markFailed();
        return -1;
    }
    return count;
}

void endList(BitStream& stream)
{
    if (DeltaMessage* message = readingMessage(stream))
        message->endChild();
}

// An optional record: a nested message in a delta message (coded against the fallback where the
// reference holds none), a present flag in the word form.
bool beginRecord(BitStream& stream, DeltaMessage* fallback)
{
    DeltaMessage* message = readingMessage(stream);
    return message ? message->readBeginChild(fallback) : stream.readBool();
}

void endRecord(BitStream& stream)
{
    if (DeltaMessage* message = readingMessage(stream))
        message->endChild();
}

void skipInts(BitStream& stream, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        stream.readInt(32);
}

void skipFloats(BitStream& stream, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        stream.readFloat();
}

// What a viewer perceives of a trap: the perception chance, the trap seen and the disarm chance.
void skipPerceivedTrap(BitStream& stream)
{
    stream.readFloat();
    stream.readInt(32);
    stream.readFloat();
}

// The record every entity sends: definition, flags, solidity, covenant, position, destination,
// attachment, light, model, health, animation, facing, scale, alpha, hidden surfaces, relevance
// and the status effects. Gives the definition's id.
int32_t readEntityCommonState(BitStream& stream)
{
    const int32_t definition = stream.readInt(32);
    stream.readUInt(32);
    stream.readBool();
    stream.readInt(32);
    for (int i = 0; i < 2; ++i)
    {
        stream.readInt(32);
        skipFloats(stream, 2);
    }
    stream.readInt(13);
    stream.readInt(32);
    skipFloats(stream, 4);
    stream.readInt(32);
    skipFloats(stream, 2);
    skipInts(stream, 4);
    stream.readUInt(2);
    stream.readInt(32);
    skipFloats(stream, 3);
    std::vector<bool> hiddenSurfaces;
    stream.readBoolList(hiddenSurfaces, true);
    stream.readBool();

    DeltaMessage* message = readingMessage(stream);
    const int32_t effects = beginList(stream, MaxStatusEffects);
    for (int32_t i = 0; i < effects && !stream.hasFailed(); ++i)
    {
        if (message)
            message->readBeginElement();
        skipInts(stream, 3);
        if (message)
            message->endChild();
    }
    if (effects >= 0)
        endList(stream);
    return definition;
}

bool readCreatureState(BitStream& stream)
{
    IntArray stats(CharacterStat::Count);
    std::array<int32_t, CreatureStateBlock::AppearanceCount> appearance{};
    return CreatureStateBlock::read(stream, stats, appearance);
}

// An actor's own values after the creature's: speed, recruit, rarity, the quests it is a target
// of, name seed, level, money, happiness, attack speed, fighting, hull.
void skipActorState(BitStream& stream)
{
    skipInts(stream, 1);
    stream.readBool();
    skipInts(stream, 1);
    std::vector<int32_t> quests;
    stream.readIntList(quests);
    stream.readUInt(32);
    skipInts(stream, 4);
    stream.readBool();
    skipInts(stream, 1);
}

// A ground item's own values follow the kind of its definition: two for an item, money or a
// quest item, none for anything else; then whether it is identified.
void skipGroundItemState(BitStream& stream, int32_t definition)
{
    const DatabaseEntry* entry = g_database && definition >= 0 ? g_database->getEntryById(definition) : nullptr;
    switch (entry ? entry->getType() : DatabaseEntryType::None)
    {
    case DatabaseEntryType::Item:
    case DatabaseEntryType::Money:
    case DatabaseEntryType::QuestItem:
        skipInts(stream, 2);
        break;
    default:
        break;
    }
    stream.readBool();
}
}

bool GameClient::readEntityState(int32_t kind, BitStream& stream)
{
    const int32_t definition = readEntityCommonState(stream);
    switch (kind)
    {
    case NetObjectKind::Actor:
        readCreatureState(stream);
        skipActorState(stream);
        break;
    case NetObjectKind::PlayerEntity:
        readCreatureState(stream);
        break;
    case NetObjectKind::Chest:
        stream.readBool();
        stream.readString();
        stream.readBool();
        stream.readFloat();
        skipPerceivedTrap(stream);
        break;
    case NetObjectKind::Door:
        stream.readBool();
        stream.readFloat();
        skipPerceivedTrap(stream);
        break;
    case NetObjectKind::Gate:
        stream.readInt(32);
        skipFloats(stream, 2);
        break;
    case NetObjectKind::ItemGround:
        skipGroundItemState(stream, definition);
        break;
    case NetObjectKind::Projectile:
        stream.readBool();
        stream.readInt(13);
        stream.readInt(32);
        stream.readInt(13);
        skipInts(stream, 2); // the target's tag and the target point's zone
        skipFloats(stream, 3);
        break;
    case NetObjectKind::Entity:
    case NetObjectKind::Torch:
    case NetObjectKind::TrapGround:
        break;
    default:
        stream.markFailed(); // no entity sends a record of another kind
        break;
    }
    return !stream.hasFailed();
}

bool GameClient::readCovenantState(BitStream& stream)
{
    stream.readInt(32);
    stream.readString();
    stream.readInt(32);
    skipFloats(stream, 2);
    stream.readBool();
    // Who destroyed it, the influence by source, six stats, level and the lifestone's health.
    skipInts(stream, 1 + InfluenceTally::SourceCount + 6 + 3);
    const int32_t relations = beginList(stream, MaxListedCovenants);
    for (int32_t i = 0; i < relations && !stream.hasFailed(); ++i)
    {
        stream.readFloat();
        skipInts(stream, 5);
        stream.readFloat();
    }
    if (relations >= 0)
        endList(stream);
    stream.readInt(32);
    std::vector<int32_t> list;
    stream.readIntList(list);
    stream.readInt(32);
    stream.readBool();
    stream.readInt(32);
    stream.readIntList(list);
    // Planets, other holdings and the ten research entries.
    skipInts(stream, 2 + 10);
    // The kind's own part: a computer covenant's side treaties (first, second, kind, the expiry's
    // days, hours, minutes and seconds, active, flag); none for the others.
    const int32_t treaties = beginList(stream, MaxListedCovenants);
    for (int32_t i = 0; i < treaties && !stream.hasFailed(); ++i)
    {
        skipInts(stream, 6);
        stream.readFloat();
        stream.readBool();
        stream.readBool();
    }
    if (treaties >= 0)
        endList(stream);
    return !stream.hasFailed();
}

bool GameClient::readWorldState(BitStream& stream, bool apply)
{
    const bool expansion = g_platform && g_platform->expansionPresent();
    TimeSpan clock;
    clock.read(stream);
    const int32_t readDifficulty = stream.readInt(32);
    const bool won = stream.readBool();
    const bool lost = stream.readBool();
    stream.readBool();
    stream.readFloat();
    skipInts(stream, 2);
    if (expansion)
        for (int i = 0; i < 2; ++i)
        {
            skipInts(stream, 2);
            stream.readBool();
        }
    skipInts(stream, 2);

    const int32_t covenantCount = beginList(stream, MaxListedCovenants);
    for (int32_t i = 0; i < covenantCount && !stream.hasFailed(); ++i)
    {
        if (beginRecord(stream, getBaseline(NetObjectKind::Covenant)))
            readCovenantState(stream);
        endRecord(stream);
    }
    if (covenantCount < 0)
        return false;
    endList(stream);

    stream.readFloat();
    stream.readInt(32);

    const int32_t npcs = beginList(stream, MaxListedNpcs);
    for (int32_t i = 0; i < npcs && !stream.hasFailed(); ++i)
    {
        stream.readInt(32);
        stream.readString();
    }
    if (npcs < 0)
        return false;
    endList(stream);

    const int32_t questCount = beginList(stream, MaxListedQuests);
    for (int32_t i = 0; i < questCount && !stream.hasFailed(); ++i)
    {
        if (beginRecord(stream, getBaseline(NetObjectKind::Quest)))
        {
            QuestStateRecord quest;
            if (!quest.read(stream, false, 0))
                stream.markFailed();
        }
        endRecord(stream);
    }
    if (questCount < 0)
        return false;
    endList(stream);

    float prices[3] = {};
    for (float& price : prices)
        price = stream.readFloat();
    skipFloats(stream, 3); // the viewer's weather: intensity and wind

    std::vector<KnownWorldModifier> modifiers;
    const int32_t modifierCount = beginList(stream, MaxListedModifiers);
    for (int32_t i = 0; i < modifierCount && !stream.hasFailed(); ++i)
    {
        KnownWorldModifier modifier;
        modifier.entryId = stream.readInt(32);
        modifier.level = stream.readInt(32);
        modifiers.push_back(modifier);
    }
    if (modifierCount < 0)
        return false;
    endList(stream);

    const int32_t levels = beginList(stream, MaxListedLevels);
    skipInts(stream, std::max(levels, 0));
    if (levels < 0)
        return false;
    endList(stream);

    // Ally won, awaiting confirmation, the two lighting factors and the three win progresses.
    stream.readBool();
    stream.readBool();
    skipFloats(stream, 2 + 3);
    std::string worldName;
    if (expansion)
        worldName = stream.readString();
    if (stream.hasFailed())
        return false;
    if (apply)
    {
        gameTime = clock;
        difficulty = readDifficulty;
        gameWon = won;
        gameLost = lost;
        endOfGameChangePending = false;
        foodSupplyPriceFactor = prices[0];
        drinkSupplyPriceFactor = prices[1];
        itemSupplyPriceFactor = prices[2];
        knownWorldModifiers = std::move(modifiers);
        persistentWorldName = std::move(worldName);
    }
    return true;
}

bool GameClient::readBaselineRecord(int32_t kind, BitStream& stream)
{
    switch (kind)
    {
    case NetObjectKind::Player:
    {
        PlayerClient player;
        player.fake = true; // a throw-away: no stash guard, no statistics
        return player.readPlayerData(stream);
    }
    case NetObjectKind::Item:
    {
        ItemRecord item;
        return item.read(stream, false, 0);
    }
    case NetObjectKind::Quest:
    {
        QuestStateRecord quest;
        return quest.read(stream, false, 0);
    }
    case NetObjectKind::World:
        return readWorldState(stream, false);
    case NetObjectKind::Covenant:
        return readCovenantState(stream);
    case NetObjectKind::ClientRoster:
        return g_clientSystem && g_clientSystem->readSessionBlock(stream);
    default:
        return kind >= NetObjectKind::Actor && kind <= NetObjectKind::TrapGround && readEntityState(kind, stream);
    }
}

bool GameClient::receiveGameState(MessageFieldReader& reader)
{
    BitStream& stream = reader.stream;
    reader.delta(NetObjectKind::World, -1, [&](auto&) {
        if (!readWorldState(stream, true))
            stream.markFailed();
    });
    std::vector<int32_t> removed;
    reader.removals(removed);
    std::vector<EntityUpdate> updates;
    reader.entityUpdates(updates,
                         [](int32_t, int32_t kind, BitStream& entity) { return readEntityState(kind, entity); });
    return !stream.hasFailed();
}
