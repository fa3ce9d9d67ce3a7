/*
 * Keeps the client's copy of one covenant up to date and answers questions about it. Each record
 * of the world block is read in a fixed order and applied over the previous state, and the old
 * values are compared before they are replaced, so that a destruction or a falling relation is
 * noticed once. The queries for quests, offered items, traits, trade routes and the crest work on
 * what the last record left, together with the global game, player and settings objects, and most
 * give an empty answer when one of these is absent.
 */
#include "client/objects/CovenantClient.h"

#include "client/game/GameClient.h"
#include "client/objects/MirrorList.h"
#include "client/objects/PlayerClient.h"
#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/DeltaMessage.h"
#include "definitions/GameSettings.h"
#include "definitions/InfluenceTally.h"
#include "definitions/CovenantTrait.h"
#include "definitions/QuestDefinition.h"
#include "graphics/render/RendererServices.h"
#include "graphics/sound/SoundServices.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The relation below which a fall toward the last covenant of the game offers its help topic.
constexpr float LowRelation = 45.0f;
}

CovenantClient::CovenantClient()
{
    inventory = std::make_unique<InventoryClient>();
    // The loot group gets its fixed number of places first, since setLootItem puts items at place
    // numbers and does not append.
    offeredItems.setGroupSize(InventoryGroupIndex::Loot, OfferedItemPlaces);
}

CovenantClient::~CovenantClient() = default;

// Gives 0 when the partner or the settings are missing. With taxes of 500 the base is 300 if the
// partner collects 300, and 0 if the partner's taxes are negative. Without a start the elapsed
// time runs from a default TimeSpan.
int32_t CovenantClient::getTradeRouteIncome(int32_t taxes, int32_t covenantIndex, int32_t route,
                                            const TimeSpan* start) const
{
    const CovenantBase* partner = g_gameClient ? g_gameClient->getCovenantClient(covenantIndex) : nullptr;
    if (!partner || !g_gameSettings)
        return 0;
    const TimeSpan began = start ? *start : TimeSpan();
    const TimeSpan elapsed = began.difference(g_gameClient->gameTime);
    // A route pays no more than the poorer partner collects.
    const int32_t base = std::min(taxes, std::max(0, partner->getTaxes()));
    return g_gameSettings->tradeRouteValue(elapsed, route, base);
}

void CovenantClient::setLootItem(int32_t place, DatabaseEntry* entry)
{
    if (place < 0 || place >= OfferedItemPlaces || !entry)
        return;
    const ItemBase* held = offeredItems.getItem(InventoryGroupIndex::Loot, place);
    // The same offer arrives again with each record. Keeping the held item avoids building a new
    // one and keeps pointers from getLootItem usable.
    if (held && held->getEntry() == entry)
        return;
    offeredItems.deleteItemAt(InventoryGroupIndex::Loot, place);
    // The order matters: the modifiers need the entry, and the effective maximum durability is
    // asked for only after they are applied, so the item starts at full durability. The new item
    // is handed to offeredItems, and nothing here deletes it.
    auto* item = new ItemClient();
    item->setEntry(entry);
    item->applyMagicModifiers();
    item->validate();
    item->durability = item->getEffectiveMaxDurability();
    offeredItems.placeItem(place, InventoryGroupIndex::Loot, item, 0, true);
}

ItemBase* CovenantClient::getLootItem(int32_t place) const
{
    return offeredItems.getItem(InventoryGroupIndex::Loot, place);
}

// Whether the player could still take the quest: it exists, is neither failed nor completed, is
// not kept hidden, and the player does not have it yet. A negative level accepts any level.
bool CovenantClient::isAvailable(int32_t questIndex, int32_t levelIndex) const
{
    const PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    const QuestBase* quest = g_gameClient ? g_gameClient->getQuest(questIndex) : nullptr;
    if (!player || !quest || quest->failed || quest->completed || !quest->definition || quest->definition->stayHidden)
        return false;
    if (player->findQuest(questIndex))
        return false;
    return levelIndex < 0 || quest->involvesLevel(levelIndex);
}

bool CovenantClient::hasNewQuest() const
{
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [this](int32_t index) { return isAvailable(index, -1); });
}

bool CovenantClient::hasNewQuestInLevel(int32_t levelIndex) const
{
    // Needed because isAvailable takes a negative level as any level, which would turn an invalid
    // level into a yes.
    if (levelIndex < 0)
        return false;
    return std::any_of(offeredQuests.begin(), offeredQuests.end(),
                       [&](int32_t index) { return isAvailable(index, levelIndex); });
}

bool CovenantClient::hasQuestToTurnIn() const
{
    return g_gameClient && g_gameClient->findSolvedQuest(offeredQuests) != -1;
}

bool CovenantClient::offersQuest(int32_t questIndex) const
{
    return std::find(offeredQuests.begin(), offeredQuests.end(), questIndex) != offeredQuests.end();
}

const CovenantTrait* CovenantClient::getTraitWithIcon(int32_t n) const
{
    // Counts only traits that have a texture, because the decrement is reached last: if the first
    // and third traits have one, n = 1 gives the third. Null entries are expected, since read
    // stores one for an index it cannot resolve.
    for (const CovenantTrait* trait : traits)
        if (trait && !trait->TextureName.empty() && n-- == 0)
            return trait;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The covenant's record of the world block

namespace
{
TimeSpan readTimeSpan(BitStream& stream)
{
    TimeSpan span;
    span.read(stream);
    return span;
}
}

// Fields are applied as they arrive, so a false return leaves the copy partly updated. The order
// must match the sender's field for field.
bool CovenantClient::read(BitStream& stream)
{
    setDefinitionIndex(stream.readInt(32));
    name = stream.readString();
    lifestonePosition.zone = stream.readInt(32);
    lifestonePosition.x = stream.readFloat();
    lifestonePosition.y = stream.readFloat();
    const bool destroyed = stream.readBool();
    // Tested while eliminated still holds the old state, so the sound plays on the change alone.
    // Before the first complete record initialized is false, and a covenant that was already
    // destroyed when the client joined stays silent.
    if (initialized && destroyed && !eliminated && g_soundServices)
        g_soundServices->playAtLocalPlayer(DestroyedSound);
    eliminated = destroyed;
    const int32_t destroyer = stream.readInt(32);
    destroyedBy = destroyer >= 0 && g_database ? g_database->getEntryById(destroyer) : nullptr;
    // Summed in 64 bits and clamped when stored: two sources of 2000000000 give 4000000000, kept
    // as 2147483647 where 32 bits would overflow.
    int64_t influence = 0;
    for (int32_t source = 0; source < InfluenceTally::SourceCount; ++source)
    {
        const int32_t amount = stream.readInt(32);
        // Relies on the influence stats standing next to each other, in the order of the sources,
        // from InfluenceAdventure on.
        stats.set(CovenantStat::InfluenceAdventure + source, amount);
        influence += amount;
    }
    stats.set(CovenantStat::AbsoluteInfluence,
              static_cast<int32_t>(std::clamp<int64_t>(influence, INT32_MIN, INT32_MAX)));
    // The order of this list is the order in the stream, so it cannot be sorted or extended on
    // this side alone.
    for (int32_t stat : {CovenantStat::GuardCosts, CovenantStat::People, CovenantStat::Items, CovenantStat::LifeStone,
                         CovenantStat::House, CovenantStat::Money})
        stats.set(stat, stream.readInt(32));
    level = stream.readInt(32);
    setLifestoneHealth(stream.readInt(32));
    setLifestoneMaxHealth(stream.readInt(32));

    const int32_t relationCount = MirrorList::begin(stream, "relation", MaxCovenants, 8 * static_cast<int64_t>(stream.minIntBits()));
    if (relationCount < 0)
        return false;
    for (int32_t other = 0; other < relationCount; ++other)
    {
        const float relation = stream.readFloat();
        const int32_t treaty = stream.readInt(32);
        const int32_t route = stream.readInt(32);
        const TimeSpan start = readTimeSpan(stream);
        // Checked before anything of this relation is applied, so a cut-off record does not reach
        // the setters and their hooks.
        if (stream.hasFailed())
            return false;
        // Must come before setRelation, because it compares the new value with the one still held.
        if (other == relationCount - 1)
            noticeRelationFall(other, relationCount, relation);
        // Most records repeat what the mirror holds: only a change goes through the setters (and
        // their change hooks).
        const CovenantRelation* held = existingRelation(other);
        // Compared after clamping to 0..100: a received 130 against a held 100 counts as
        // unchanged.
        if (!held || held->relation != std::clamp(relation, 0.0f, 100.0f))
            setRelation(other, relation);
        if (!held || held->treaty != treaty)
            setTreaty(other, treaty);
        if (!held || held->tradeRoute != route)
            setTradeRouteAt(other, route, start);
    }
    MirrorList::end(stream);

    questProgress = stream.readInt(32);
    std::vector<int32_t> traitIndices;
    stream.readIntList(traitIndices);
    traits.clear();
    // An index that cannot be resolved still takes a place, as null, so users of traits must test
    // each entry.
    for (int32_t index : traitIndices)
        traits.push_back(g_gameSettings && index >= 0 ? g_gameSettings->covenantTraits().get(index) : nullptr);
    money = stream.readInt(32);
    beingRaided = stream.readBool();
    raidTarget = stream.readInt(32);
    stream.readIntList(offeredQuests);
    planetCount = stream.readInt(32);
    shipCount = stream.readInt(32);
    for (int32_t place = 0; place < OfferedItemPlaces; ++place)
    {
        const int32_t id = stream.readInt(32);
        setLootItem(place, id >= 0 && g_database ? g_database->getEntryById(id) : nullptr);
    }

    // A computer covenant's memory of the treaties between others; an empty list for the rest.
    const int32_t treaties = MirrorList::begin(stream, "treaty", MaxKnownTreaties, 9 * static_cast<int64_t>(stream.minIntBits()));
    if (treaties < 0)
        return false;
    knownTreaties.resize(static_cast<size_t>(treaties));
    for (ThirdPartyTreaty& treaty : knownTreaties)
    {
        treaty.first = stream.readInt(32);
        treaty.second = stream.readInt(32);
        treaty.kind = stream.readInt(32);
        treaty.end = readTimeSpan(stream);
        treaty.active = stream.readBool();
        treaty.flag = stream.readBool();
    }
    MirrorList::end(stream);
    if (stream.hasFailed())
        return false;
    // Set only after the whole record was read, which is what arms the destruction sound for later
    // records.
    initialized = true;
    return true;
}

void CovenantClient::noticeRelationFall(int32_t other, int32_t covenantCount, float relation)
{
    // Only the last covenant's entry offers the topic, so a record falling toward several
    // covenants offers it once.
    PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
    if (!player || other != covenantCount - 1 || other == covenantIndex || other >= MaxCovenants)
        return;
    // A relation not held yet counts as 0, so the first record cannot look like a fall.
    const float before = getRelationCount() > other ? getRelation(other) : 0.0f;
    // Only the crossing counts: 50 to 45 offers the topic, while 45 to 40 does not because the
    // earlier value was already low.
    if (before > LowRelation && std::clamp(relation, 0.0f, 100.0f) <= LowRelation)
        player->showHelpTopic("LowRelation");
}

const ResourceHandle& CovenantClient::getSmallCrest()
{
    // Alpha blended, as an icon over the world.
    constexpr int32_t CrestShaderKind = 5;
    const DatabaseEntry* entry = getDefinitionEntry();
    const std::string name = entry ? entry->getString("SmallCrestName") : std::string();
    // The shader is assigned again only when the name changed or the handle is empty, so repeated
    // calls are cheap. A definition without a crest name releases the old one.
    if (name.empty())
        smallCrest.release();
    else if (g_rendererServices && (name != smallCrestName || !smallCrest.isSet()))
        g_rendererServices->assignShaderByName(name, smallCrest, CrestShaderKind);
    // Remembered even when there was no renderer to assign the shader; the handle is still unset
    // then, so a later call tries again.
    smallCrestName = name;
    return smallCrest;
}
