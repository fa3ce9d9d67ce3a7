/*
 * Keeps a growing list of factions with their opinions of each other, and turns those opinions
 * into attitudes, the consequences of kills and save blocks. A faction's index is its place in the
 * list and nothing here removes or reorders factions, so indices held by creatures and opinion
 * entries stay valid; the save writes keys instead. Construction reads the thresholds and the two
 * special faction names first, because loadFactions ends by looking those names up. Attitudes ask
 * the covenants first, then wars, then the reputation bands. Kills move opinions without a clamp,
 * so a value may leave 0..100.
 */
#include "server/covenants/FactionSystem.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/player/Player.h"

#include <algorithm>

FactionSystem* g_factionSystem = nullptr;

namespace
{
// The reputation value halfway between hate and love, not to be confused with Attitude::Neutral,
// which is a band.
constexpr float Neutral = 50.0f;
// The smallest record of each block, for the counts' checks: a key and an entry count; a
// string, a float and a bool; an NPC record's six fields.
constexpr int64_t MinFactionBits = 8 + 32;
// 41 bits. A count read from the stream is refused before its loop when even records this small
// could not fit: 1000 entries need at least 41000 bits to remain.
constexpr int64_t MinEntryBits = 8 + 32 + 1;
constexpr int64_t MinNpcRecordBits = 32 * 5 + 1;

// The "FactionSystem" entry's values, one row a key.
struct FloatKey
{
    const char* key;
    float FactionSystem::*member;
};
// load() writes each value through its member pointer, so a new float setting needs a member and a
// row here and no other reading code.
constexpr FloatKey floatKeys[] = {
    {"ChangePerKill", &FactionSystem::changePerKill},
    {"MaxHateReputation", &FactionSystem::maxHateReputation},
    {"MaxDislikeReputation", &FactionSystem::maxDislikeReputation},
    {"MinLikeReputation", &FactionSystem::minLikeReputation},
    {"MinLoveReputation", &FactionSystem::minLoveReputation},
};
}

// ---------------------------------------------------------------------------------------------
// Faction

FactionReputation* Faction::findEntry(int32_t other)
{
    // A linear search over the entries. The pointer it returns is into the vector, so it is dead
    // once setReputation or setAtWar appends an entry.
    for (FactionReputation& entry : reputations)
        if (entry.faction == other)
            return &entry;
    return nullptr;
}

const FactionReputation* Faction::findEntry(int32_t other) const
{
    // Shares the search above; casting const away is harmless because the search modifies nothing.
    return const_cast<Faction*>(this)->findEntry(other);
}

float Faction::getReputation(int32_t other) const
{
    if (const FactionReputation* entry = findEntry(other))
        return entry->value;
    // A stored entry wins even for the faction itself. With a change of -5 per kill, a kill inside
    // one faction takes its opinion of itself from this 100 to a stored 95.
    return other == index ? 100.0f : defaultReputation;
}

void Faction::setReputation(int32_t other, float value)
{
    // An existing entry keeps its atWar flag; a new one starts at peace.
    if (FactionReputation* entry = findEntry(other))
        entry->value = value;
    else
        reputations.push_back({other, value, false});
}

void Faction::changeReputation(int32_t other, float amount)
{
    // The first change turns a default into a stored entry: from a default of 50, an amount of -5
    // stores 45, and defaultReputation no longer counts towards that faction.
    setReputation(other, getReputation(other) + amount);
}

void Faction::setAtWar(int32_t other)
{
    // The new entry starts at 50 even when defaultReputation is something else, so going to war
    // can also change the stored opinion.
    if (!findEntry(other))
        reputations.push_back({other, Neutral, false});
    // Searched again rather than kept from above, since the append may have moved the entries.
    findEntry(other)->atWar = true;
}

// ---------------------------------------------------------------------------------------------
// Life cycle and the database

FactionSystem::FactionSystem()
{
    // Must come before loadFactions, which resolves playerFactionName and npcFactionName to
    // indices.
    load();
    loadFactions();
}

FactionSystem::~FactionSystem() = default;

void FactionSystem::load()
{
    const DatabaseEntry* entry = g_database ? g_database->findEntry("FactionSystem") : nullptr;
    if (!entry)
        return;
    // A key the entry lacks sets its value to 0 rather than leaving the old one.
    for (const FloatKey& row : floatKeys)
        this->*row.member = entry->getFloat(row.key, 0.0f);
    playerFactionName = entry->getString("PlayerFactionName");
    npcFactionName = entry->getString("NpcFactionName");
}

void FactionSystem::loadFactions()
{
    if (g_database)
        for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Faction); entry;
             entry = g_database->findNextEntryOfType(entry))
        {
            // The faction may already exist because an earlier entry listed it; it is then filled
            // in at the index it got there. The pointer survives the additions below because the
            // list owns each faction through a unique_ptr, so growing the list does not move the
            // faction.
            Faction* faction = getOrAddFaction(entry->name());
            faction->name = entry->getString("Name");
            faction->canGoToWar = entry->getInt("CanGoToWar") != 0;
            // A faction that does not say keeps the neutral default towards those it does not list.
            faction->defaultReputation = entry->getFloat("DefaultReputation", Neutral);
            std::vector<std::string> others;
            entry->getStringList("ReputationWith", others, true, false);
            for (const std::string& name : others)
            {
                // A listed name counts only when it leads to a real Faction entry. From here on
                // the found entry's own name is the key, not the spelling in the list.
                const DatabaseEntry* found = g_database->findEntry(name, "", DatabaseEntryType::Faction);
                if (!found || found->getType() != DatabaseEntryType::Faction || found->name().empty())
                    continue;
                const int32_t other = getOrAddFaction(found->name())->index;
                // The value sits under a key built from the other's name, such as
                // "ReputationWolves" for "Wolves". A faction that is listed without such a value
                // gets 0, not the neutral 50 of one that is not listed.
                faction->setReputation(other, entry->getFloat("Reputation" + found->name(), 0.0f));
            }
        }
    // The covenants' factions follow, in database order, so that their indices do not depend on
    // which covenants a world happened to set up first (a world loaded again saves the same list).
    if (g_database)
        for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::Covenant); entry;
             entry = g_database->findNextEntryOfType(entry))
            if (const std::string name = entry->getString("FactionName"); !name.empty())
                getOrAddFaction(name);
    // Looked up only after both loops, so a name supplied by a covenant is found too. The lookup
    // adds nothing: an unknown name gives -1.
    playerFactionIndex = findFactionIndex(playerFactionName);
    npcFactionIndex = findFactionIndex(npcFactionName);
}

void FactionSystem::resetReputations()
{
    // The factions themselves stay, since their indices are in use elsewhere. The entries must be
    // cleared before the reload, which only overwrites the pairs the database lists and would
    // leave wars and other learned opinions standing. A faction without a Faction entry of its own
    // keeps the plain values set here.
    for (const std::unique_ptr<Faction>& faction : factions)
    {
        faction->reputations.clear();
        faction->canGoToWar = true;
        faction->defaultReputation = Neutral;
    }
    loadFactions();
}

// ---------------------------------------------------------------------------------------------
// Factions by key and index

Faction* FactionSystem::getOrAddFaction(const std::string& key)
{
    if (Faction* found = findFaction(key))
        return found;
    auto made = std::make_unique<Faction>();
    made->key = key;
    // Taken before the append, so it equals the place the faction is about to get.
    made->index = static_cast<int32_t>(factions.size());
    factions.push_back(std::move(made));
    return factions.back().get();
}

Faction* FactionSystem::findFaction(const std::string& key) const
{
    for (const std::unique_ptr<Faction>& faction : factions)
        if (faction->key == key)
            return faction.get();
    return nullptr;
}

int32_t FactionSystem::findFactionIndex(const std::string& key) const
{
    const Faction* found = findFaction(key);
    return found ? found->index : -1;
}

Faction* FactionSystem::getFaction(int32_t index) const
{
    // Both ends are checked, so -1 and an index past the list give null, and the callers below
    // need only test the pointer.
    return index >= 0 && index < getFactionCount() ? factions[static_cast<size_t>(index)].get() : nullptr;
}

std::string FactionSystem::getFactionName(int32_t index) const
{
    const Faction* faction = getFaction(index);
    // Can be empty for a real faction as well: one known only from a covenant's FactionName has a
    // key but no display name.
    return faction ? faction->name : std::string();
}

std::string FactionSystem::getFactionKey(int32_t index) const
{
    const Faction* faction = getFaction(index);
    return faction ? faction->key : std::string();
}

// ---------------------------------------------------------------------------------------------
// Reputations and wars

float FactionSystem::getReputation(int32_t faction, int32_t other) const
{
    const Faction* record = getFaction(faction);
    // Without this test an other of -1 would fall through to the faction's defaultReputation,
    // which need not be 50.
    if (!record || other == -1)
        return Neutral;
    return record->getReputation(other);
}

float FactionSystem::getMonsterTypeReputation(const MonsterType* a, const MonsterType* b) const
{
    if (!a || !b)
        return Neutral;
    const auto factionOf = [this](const MonsterType* type) {
        const MonsterArchetype* archetype = type->getArchetype();
        // The type's own faction name goes before its archetype's. Every branch yields an existing
        // string, so the reference binds without a temporary.
        const std::string& name =
            !type->factionName.empty() ? type->factionName : archetype ? archetype->factionName : type->factionName;
        return findFactionIndex(name);
    };
    return getReputation(factionOf(a), factionOf(b));
}

void FactionSystem::changeReputationClamped(int32_t faction, int32_t other, float amount)
{
    // One direction only, and held to the range: 98 moved by 5 stores 100. onKill goes through
    // changeReputation instead, which has no such limit.
    if (Faction* record = getFaction(faction); record && other != -1)
        record->setReputation(other, std::clamp(record->getReputation(other) + amount, 0.0f, 100.0f));
}

void FactionSystem::declareWar(int32_t a, int32_t b)
{
    // Both factions are resolved before either is touched, so an unknown index cannot leave a war
    // that only one side knows of.
    Faction* first = getFaction(a);
    Faction* second = getFaction(b);
    if (!first || !second)
        return;
    first->setAtWar(b);
    second->setAtWar(a);
}

void FactionSystem::makePeace(int32_t a, int32_t b)
{
    Faction* first = getFaction(a);
    Faction* second = getFaction(b);
    if (!first || !second)
        return;
    // Only the flag is cleared. The opinions stay as they are, so the attitude falls back to the
    // band of the stored value, and no entry is made where none existed.
    if (FactionReputation* entry = first->findEntry(b))
        entry->atWar = false;
    if (FactionReputation* entry = second->findEntry(a))
        entry->atWar = false;
}

bool FactionSystem::isAtWar(int32_t a, int32_t b) const
{
    const Faction* first = getFaction(a);
    const FactionReputation* entry = first && b != -1 ? first->findEntry(b) : nullptr;
    return entry && entry->atWar;
}

bool FactionSystem::canBothGoToWar(int32_t a, int32_t b) const
{
    // declareWar does not ask this itself; a caller that wants CanGoToWar respected has to test it
    // first.
    const Faction* first = getFaction(a);
    const Faction* second = getFaction(b);
    return first && second && first->canGoToWar && second->canGoToWar;
}

// ---------------------------------------------------------------------------------------------
// Attitudes

int32_t FactionSystem::attitudeFor(float value) const
{
    // The tests rely on thresholds in ascending order, and a value equal to one belongs to the
    // band above. With 20, 40, 60 and 80: 19 is Hate, 20 Dislike, 40 Neutral, 60 Like and 80 Love.
    if (value < maxHateReputation)
        return Attitude::Hate;
    if (value < maxDislikeReputation)
        return Attitude::Dislike;
    if (value < minLikeReputation)
        return Attitude::Neutral;
    if (value < minLoveReputation)
        return Attitude::Like;
    return Attitude::Love;
}

int32_t FactionSystem::attitudeFaction(const Entity* entity) const
{
    // Tested first, so a player answers with the players' faction whatever faction index it
    // carries itself.
    if (dynamic_cast<const Player*>(entity))
        return playerFactionIndex;
    const auto* creature = dynamic_cast<const Sentient*>(entity);
    return creature ? creature->getFactionIndex() : -1;
}

int32_t FactionSystem::getAttitude(const Sentient* from, const Entity* to) const
{
    if (!from || !to)
        return Attitude::Neutral;
    // Between two covenant members the factions have no say: even when the covenant pointer is
    // missing the answer is neutral, not a faction attitude.
    if (from->getCovenantIndex() != -1 && to->getCovenantIndex() != -1)
    {
        const Covenant* covenant = from->getCovenant();
        return covenant ? covenant->getAttitudeToward(to) : Attitude::Neutral;
    }
    // Reached only when the other has no covenant, since the case of two members has returned
    // above.
    if (from->getCovenantIndex() != -1)
        if (const auto* creature = dynamic_cast<const Sentient*>(to))
        {
            // -1 is no faction: an unset player or NPC faction matches nobody.
            const int32_t faction = creature->getFactionIndex();
            if (faction != -1 && (faction == playerFactionIndex || faction == npcFactionIndex))
                return Attitude::Like;
        }
    const int32_t own = attitudeFaction(from);
    const int32_t other = attitudeFaction(to);
    const Faction* record = getFaction(own);
    if (other == -1 || !record)
        return Attitude::Neutral;
    // War overrides the number: an opinion of 90 still gives Hate while the entry is at war.
    if (const FactionReputation* entry = record->findEntry(other); entry && entry->atWar)
        return Attitude::Hate;
    return attitudeFor(record->getReputation(other));
}

// ---------------------------------------------------------------------------------------------
// Kills

void FactionSystem::onKill(Entity* killer, Entity* victim, bool flag)
{
    if (flag)
        return;
    const auto* killerCreature = dynamic_cast<const Sentient*>(killer);
    const auto* victimCreature = dynamic_cast<const Sentient*>(victim);
    // A kill between two covenant members leaves the factions' opinions alone.
    if (!killerCreature || !victimCreature || (killer->getCovenant() && victim->getCovenant()))
        return;
    // These are the creatures' own indices, without attitudeFaction's substitution for players.
    const int32_t k = killerCreature->getFactionIndex();
    const int32_t v = victimCreature->getFactionIndex();
    if (k == -1 || v == -1)
        return;
    // Walks every faction, the killer's included. The loop changes only each faction's own
    // entries, never the list it walks.
    for (const std::unique_ptr<Faction>& faction : factions)
    {
        if (faction->index == v)
        {
            // The victim's faction takes the full change, whatever it thought of the killer's
            // before.
            faction->changeReputation(k, changePerKill);
            continue;
        }
        const float d = faction->getReputation(v);
        if (d < minLikeReputation)
            continue;
        // Others react in proportion to their liking for the victim's faction, and only if they
        // prefer it to the killer's. With -2 per kill, a faction at 80 for the victim's and 50 for
        // the killer's moves by 80 x -2 x 0.01 = -1.6.
        if (d > faction->getReputation(k))
            faction->changeReputation(k, d * changePerKill * 0.01f);
    }
}

// ---------------------------------------------------------------------------------------------
// The world save

void FactionSystem::writeSave(BitStream& stream) const
{
    stream.writeUInt(32, static_cast<uint32_t>(factions.size()));
    for (const std::unique_ptr<Faction>& faction : factions)
    {
        stream.writeString(faction->key);
        stream.writeUInt(32, static_cast<uint32_t>(faction->reputations.size()));
        for (const FactionReputation& entry : faction->reputations)
        {
            // The key rather than the index, so the entry still finds its faction when the
            // database's order has changed.
            stream.writeString(getFactionKey(entry.faction));
            stream.writeFloat(entry.value);
            stream.writeBool(entry.atWar);
        }
    }
}

bool FactionSystem::readSave(BitStream& stream)
{
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || !stream.fitsRemaining(count, MinFactionBits))
    {
        logPrint(LogError, "Faction save block: bad faction count %d\n", count);
        // Marks the stream as well as returning false, so that anything reading on from it can see
        // the failure.
        stream.markFailed();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        // A faction the database no longer has is read into a scratch record and dropped.
        Faction scratch;
        Faction* faction = findFaction(stream.readString());
        if (!faction)
            faction = &scratch;
        const uint32_t entries = stream.readUInt(32);
        if (stream.hasFailed() || !stream.fitsRemaining(entries, MinEntryBits))
        {
            logPrint(LogError, "Faction save block: bad reputation count %u\n", entries);
            stream.markFailed();
            return false;
        }
        for (uint32_t e = 0; e < entries; ++e)
        {
            const std::string key = stream.readString();
            const float value = stream.readFloat();
            const bool atWar = stream.readBool();
            const int32_t other = findFactionIndex(key);
            // Skipped only after all three fields were read, which keeps the stream in step for
            // the next entry.
            if (other == -1)
                continue;
            // The value goes first: setAtWar then finds this entry and only raises its flag,
            // instead of making one at 50.
            faction->setReputation(other, value);
            if (atWar)
                faction->setAtWar(other);
        }
    }
    return !stream.hasFailed();
}

void FactionSystem::writeNpcReputations(BitStream& stream) const
{
    for (int32_t number = 0; g_game && number < Game::EntityTableSize; ++number)
    {
        const auto* actor = dynamic_cast<const Actor*>(g_game->getEntity(number));
        if (!actor || actor->reputations.empty())
            continue;
        // There is no actor count ahead of the block; a true bit announces each actor that has
        // records, and the false bit after the loop ends the list.
        stream.writeBool(true);
        stream.writeInt(32, actor->entityNumber);
        stream.writeInt(32, static_cast<int32_t>(actor->reputations.size()));
        for (const ReputationRecord& record : actor->reputations)
        {
            const Entity* entity = record.entity.getAs<Entity>();
            stream.writeFloat(record.value);
            stream.writeInt(32, record.relationship);
            stream.writeInt(32, record.status);
            // A reference to an entity that is gone or is not saved itself is written as -1, while
            // the rest of the record is kept.
            stream.writeInt(32, entity && entity->isSaved() ? entity->entityNumber : -1);
            stream.writeUInt(32, record.extra);
            stream.writeBool(record.flag);
        }
    }
    stream.writeBool(false);
}

bool FactionSystem::readNpcReputations(BitStream& stream)
{
    while (stream.readBool())
    {
        // Only an Actor takes the records; any other save id has them read and dropped.
        const int32_t savedId = stream.readInt(32);
        Actor* actor = g_game ? dynamic_cast<Actor*>(g_game->findEntityBySaveId(savedId)) : nullptr;
        const uint32_t count = stream.readUInt(32);
        if (stream.hasFailed() || !stream.fitsRemaining(count, MinNpcRecordBits))
        {
            logPrint(LogError, "NPC reputation save block: bad record count %u\n", count);
            stream.markFailed();
            return false;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            ReputationRecord record;
            record.value = stream.readFloat();
            record.relationship = stream.readInt(32);
            record.status = stream.readInt(32);
            const int32_t entityId = stream.readInt(32);
            record.extra = stream.readUInt(32);
            record.flag = stream.readBool();
            // Tested after the whole record was read, so an unknown actor's records still advance
            // the stream.
            if (!actor)
                continue;
            // The world's entities are all in place by now: the reference resolves at once.
            record.entity.assign(g_game->findEntityBySaveId(entityId));
            actor->reputations.push_back(record);
        }
    }
    return !stream.hasFailed();
}
