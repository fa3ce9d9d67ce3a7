// The game's part of a ServerData as the client reads it: the world block, the removed entities
// and the entity updates, and the baselines they are delta-coded against. Each reader mirrors the
// server's writer entry for entry (in the bit-packed form each value is an entry of the block's
// delta message, lists are list elements and optional records nested messages) and applies what
// it reads to the client's mirrors: the world's values to the client game, each covenant record
// to its CovenantClient, each quest record to the quest table, each entity update to the entity
// table's EntityClient of its number.
#include "client/game/GameClient.h"

#include "client/objects/CovenantClient.h"
#include "client/objects/EntityClient.h"
#include "client/objects/MirrorList.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/QuestClient.h"
#include "core/BitStream.h"
#include "core/DeltaMessage.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "model/ItemBase.h"
#include "model/NetObjectKind.h"
#include "model/QuestBase.h"
#include "net/ClientSystem.h"
#include "net/transport/GameMessages.h"
#include "definitions/SettingsEnumerations.h"
#include "ui/framework/UIServices.h"
#include "ui/widgets/MapServices.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <vector>

namespace
{
// Ceilings of the lists the world block carries, beyond which a count is damage: the covenants
// of the shared covenant model, and for the rest more than a game makes (town NPC slots, quest
// slots, modifiers, levels); every plain count must also fit in the bytes left.
constexpr int32_t MaxListedNpcs = 256;
constexpr int32_t MaxListedQuests = 4096;
constexpr int32_t MaxListedModifiers = 1024;
constexpr int32_t MaxListedLevels = 4096;

DeltaMessage* readingMessage(BitStream& stream)
{
    return stream.isRecordingMessage() ? stream.getMessage() : nullptr;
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

float totalSeconds(const TimeSpan& span)
{
    return ((static_cast<float>(span.days) * 1440.0f + static_cast<float>(span.hours) * 60.0f +
             static_cast<float>(span.minutes)) *
            60.0f) +
           span.seconds;
}
}

bool GameClient::readGameState(BitStream& stream)
{
    const bool expansion = g_platform && g_platform->expansionPresent();
    TimeSpan clock;
    clock.read(stream);
    // The step the mirrors interpolate over: the game seconds since the last world state, 1 when
    // the clock stood or jumped by more than a second.
    const TimeSpan step = gameTime.difference(clock);
    const float seconds = totalSeconds(step);
    clockStep = seconds <= 0.0f || seconds > 1.0f ? 1.0f : seconds;
    gameTime = clock;
    difficulty = stream.readInt(32);
    gameWon = stream.readBool();
    gameLost = stream.readBool();
    defeatHolds = stream.readBool();
    lossCountdown = stream.readFloat();
    for (int32_t& definition : winBonusDefinitions)
        definition = stream.readInt(32);
    if (expansion)
        for (size_t pair = 0; pair < 2; ++pair)
        {
            expansionBonusDefinitions[pair * 2] = stream.readInt(32);
            expansionBonusDefinitions[pair * 2 + 1] = stream.readInt(32);
            expansionBonusesEarned[pair] = stream.readBool();
        }
    winKind = stream.readInt(32);
    losingKind = stream.readInt(32);

    // The covenants, each a record against the covenant baseline; the table grows in index order.
    const int32_t covenantCount = MirrorList::begin(stream, "covenant", CovenantBase::MaxCovenants, 1);
    if (covenantCount < 0)
        return false;
    if (getCovenantCount() > covenantCount)
        covenants.resize(static_cast<size_t>(covenantCount));
    for (int32_t i = 0; i < covenantCount && !stream.hasFailed(); ++i)
    {
        CovenantBase* covenant = getCovenantClient(true, i);
        if (beginRecord(stream, getBaseline(NetObjectKind::Covenant)))
        {
            // A table entry that is not a mirror (a test's own) still has its record read past.
            if (auto* mirror = dynamic_cast<CovenantClient*>(covenant))
                mirror->read(stream);
            else
                CovenantClient().read(stream);
        }
        endRecord(stream);
    }
    MirrorList::end(stream);

    hourOfDay = stream.readFloat();
    dayOfYear = stream.readInt(32);

    const int32_t npcs = MirrorList::begin(stream, "town NPC", MaxListedNpcs, stream.minIntBits() + 8);
    if (npcs < 0)
        return false;
    townNpcTypes.resize(static_cast<size_t>(npcs));
    townNpcNames.resize(static_cast<size_t>(npcs));
    for (int32_t i = 0; i < npcs; ++i)
    {
        townNpcTypes[static_cast<size_t>(i)] = stream.readInt(32);
        townNpcNames[static_cast<size_t>(i)] = stream.readString();
    }
    MirrorList::end(stream);

    // The quests by slot: a shorter list rebuilds every record from the message.
    const int32_t questCount = MirrorList::begin(stream, "quest", MaxListedQuests, 1);
    if (questCount < 0)
        return false;
    if (getQuestCount() > questCount)
        quests.clear();
    quests.resize(static_cast<size_t>(questCount));
    for (int32_t i = 0; i < questCount && !stream.hasFailed(); ++i)
    {
        std::unique_ptr<QuestBase>& slot = quests[static_cast<size_t>(i)];
        if (beginRecord(stream, getBaseline(NetObjectKind::Quest)))
        {
            const bool fresh = !slot;
            if (fresh)
                slot = std::make_unique<QuestClient>();
            slot->read(stream, true, false, 0);
            slot->questId = i;
            PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr;
            if (fresh && player && slot->questType == QuestType::Recruit)
                player->showHelpTopic("Recruit");
        }
        else
            slot.reset();
        endRecord(stream);
    }
    MirrorList::end(stream);

    foodSupplyPriceFactor = stream.readFloat();
    drinkSupplyPriceFactor = stream.readFloat();
    itemSupplyPriceFactor = stream.readFloat();
    for (float& value : weatherValues)
        value = stream.readFloat();

    const int32_t modifierCount = MirrorList::begin(stream, "world modifier", MaxListedModifiers, 2 * stream.minIntBits());
    if (modifierCount < 0)
        return false;
    knownWorldModifiers.resize(static_cast<size_t>(modifierCount));
    for (KnownWorldModifier& modifier : knownWorldModifiers)
    {
        modifier.entryId = stream.readInt(32);
        modifier.level = stream.readInt(32);
    }
    MirrorList::end(stream);

    const int32_t levels = MirrorList::begin(stream, "level", MaxListedLevels, stream.minIntBits());
    if (levels < 0)
        return false;
    levelCovenantMasks.resize(static_cast<size_t>(levels));
    for (int32_t& mask : levelCovenantMasks)
        mask = stream.readInt(32);
    MirrorList::end(stream);

    const bool alliedVictory = stream.readBool();
    confirmWin = stream.readBool();
    ambientLightScale = stream.readFloat();
    lightLevel = stream.readFloat();
    for (float& progress : winProgress)
        progress = stream.readFloat();
    if (expansion)
        persistentWorldName = stream.readString();
    if (stream.hasFailed())
        return false;
    // The victory flags open and close their menus once per change.
    setAlliedVictoryShown(alliedVictory);
    setConfirmWinShown(confirmWin);
    return true;
}

void GameClient::readRemovedEntities(const std::vector<int32_t>& numbers)
{
    // The references of every number were forgotten by the removal reader; the client's own
    // entities (4000 and above) are never the server's to remove.
    for (int32_t number : numbers)
        if (number >= 0 && number < mirroredEntityCount)
            entities[static_cast<size_t>(number)].reset();
}

bool GameClient::readEntityUpdate(int32_t number, int32_t kind, BitStream& stream)
{
    EntityClient* mirror = nullptr;
    bool fresh = false;
    if (number >= 0 && number < mirroredEntityCount)
    {
        std::unique_ptr<EntityClient>& slot = entities[static_cast<size_t>(number)];
        fresh = !slot;
        if (fresh)
            slot = std::make_unique<EntityClient>();
        mirror = slot.get();
    }
    else
    {
        if (!scratchEntity)
            scratchEntity = std::make_unique<EntityClient>();
        mirror = scratchEntity.get();
    }
    mirror->entityNumber = number;
    const bool read = mirror->readNetworkState(stream) && mirror->readKindState(kind, stream);
    lastKindRead = kind;
    // A new mirror stands where the server put it at once (no interpolation from nowhere).
    if (fresh)
        mirror->destination = mirror->destination.zone == -1 ? mirror->position : mirror->destination;
    // A new kind of entity in view brings its help topics.
    if (fresh && read && g_clientSystem && g_clientSystem->localPlayer)
        g_clientSystem->localPlayer->offerEntityHelpTopics(mirror);
    return read;
}

void GameClient::startLevel()
{
    levelStarted = true;
    // The interface's start-of-game help topic is offered to the player, and the unlocks the
    // profile counted as new during the last game are old news now.
    if (PlayerClient* player = g_clientSystem ? g_clientSystem->localPlayer : nullptr)
        if (g_uiServices)
            if (const std::string topic = g_uiServices->getStartHelpTopic(); !topic.empty())
                player->showHelpTopic(topic);
    attachWeatherEffects();
    if (profile)
        profile->newUnlocks.clear();
    refreshSectorMap();
}

void GameClient::refreshSectorMap()
{
    if (g_worldMapServices)
        g_worldMapServices->rebuildExploredImage();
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
        QuestClient quest;
        quest.read(stream, true, false, 0);
        return !stream.hasFailed();
    }
    case NetObjectKind::World:
        return readGameState(stream);
    case NetObjectKind::Covenant:
        return CovenantClient().read(stream);
    case NetObjectKind::ClientRoster:
        return g_clientSystem && g_clientSystem->readSessionBlock(stream);
    default:
    {
        if (kind < NetObjectKind::Actor || kind > NetObjectKind::TrapGround)
            return false;
        EntityClient entity;
        return entity.readNetworkState(stream) && entity.readKindState(kind, stream);
    }
    }
}

bool GameClient::receiveGameState(MessageFieldReader& reader)
{
    BitStream& stream = reader.stream;
    reader.delta(NetObjectKind::World, -1, [&](auto&) {
        if (!readGameState(stream))
            stream.markFailed();
    });
    if (stream.hasFailed())
        return false;
    if (!levelStarted)
        firstStateSeen = true;
    std::vector<int32_t> removed;
    reader.removals(removed);
    if (!stream.hasFailed())
        readRemovedEntities(removed);
    std::vector<EntityUpdate> updates;
    reader.entityUpdates(updates, [this](int32_t number, int32_t kind, BitStream& entity) {
        return readEntityUpdate(number, kind, entity);
    });
    if (stream.hasFailed())
        return false;
    if (!levelStarted)
        startLevel();
    endOfGameChangePending = false;
    return true;
}
