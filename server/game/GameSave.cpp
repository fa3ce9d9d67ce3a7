// The world save file chars/<name>.wld: one word-form stream of the world's identity (regenerated
// from its seeds on load) and what play has changed since: level records, the clock, the victory
// state, covenants, weather, world modifiers, the saved entities, town NPC slots, quests and the
// sector's records. References between entities are resolved once every entity of the file
// exists. A file that cannot be read whole is refused like a newer one: the load builds no world
// from it and the file on disk stays as it is.
#include "server/game/Game.h"
#include "server/game/WorldSecretSeed.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/SmallHelpers.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantRecords.h"
#include "server/covenants/FactionSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/objects/Chest.h"
#include "server/objects/Door.h"
#include "server/objects/Entity.h"
#include "server/objects/Gate.h"
#include "server/objects/ItemGround.h"
#include "server/objects/Secret.h"
#include "server/objects/Torch.h"
#include "server/objects/TrapGround.h"
#include "server/objects/Trigger.h"
#include "server/objects/WorldModifier.h"
#include "server/player/PersistentWorld.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <memory>

namespace
{
// Fields added over the versions, read only from files at least this new.
constexpr int32_t SecondSeedVersion = 148;
constexpr int32_t LossCountdownVersion = 113;
constexpr int32_t ProgressVersion = 121;
constexpr int32_t VictoryKindVersion = 130;
constexpr int32_t DefeatKindVersion = 132;
constexpr int32_t WinConfirmationVersion = 147;
constexpr int32_t WinBonusVersion = 126;
constexpr int32_t PairBonusVersion = 138;
constexpr int32_t BonusEarnedVersion = 144;
constexpr int32_t PersistentWorldVersion = 137;
// Files older than this had no leadership involvement of their own.
constexpr int32_t LeadershipModifierVersion = 146;
// The watcher that keeps the first level built.
constexpr int32_t FirstLevelWatcherId = -2;
// Bytes of the smallest record of each list, for checking counts against what is left.
constexpr int64_t WordBits = 32;

bool readCount(BitStream& stream, int32_t& count, int64_t minBitsEach, int32_t limit)
{
    count = stream.readInt(32);
    if (stream.hasFailed() || count < 0 || count > limit || !stream.fitsRemaining(count, minBitsEach))
    {
        stream.markFailed();
        return false;
    }
    return true;
}

std::string entryNameOf(const DatabaseEntry* entry)
{
    return entry ? entry->name() : std::string();
}

// A covenant definition entry by name; none for "" or a name the database no longer knows.
const DatabaseEntry* covenantEntryNamed(const std::string& name)
{
    if (name.empty() || !g_database)
        return nullptr;
    const DatabaseEntry* entry = g_database->findEntry(name, "", DatabaseEntryType::Covenant);
    return entry && entry->getType() == DatabaseEntryType::Covenant ? entry : nullptr;
}

// An object entry becomes the class its "ObjectType" names (the class whose record was written),
// made by the spawn system's factory; scenery without one, or of a kind the factory makes only
// with its model, is a plain entity.
Entity* newObjectOfType(const DatabaseEntry& entry)
{
    const std::string type = entry.getString("ObjectType");
    Entity* made = type.empty() ? nullptr : SpawnSystem::newObjectOfKind(objectTypeTable.findValue(type));
    return made ? made : new Entity();
}

void writeTimeSpan(const TimeSpan& time, BitStream& stream)
{
    stream.writeInt(32, time.days);
    stream.writeInt(32, time.hours);
    stream.writeInt(32, time.minutes);
    stream.writeFloat(time.seconds);
}
}

// ---------------------------------------------------------------------------------------------
// Saved entities

Entity* Game::createSavedEntity(const EntitySaveHeader& header)
{
    DatabaseEntry* entry = g_database && !header.entryName.empty() ? g_database->findEntry(header.entryName) : nullptr;
    if (!entry)
        return nullptr;
    Entity* entity = nullptr;
    switch (entry->getType())
    {
    case DatabaseEntryType::Chest:
        entity = new Chest();
        break;
    case DatabaseEntryType::Door:
        entity = new Door();
        break;
    case DatabaseEntryType::Trap:
        entity = new TrapGround();
        break;
    case DatabaseEntryType::Item:
    case DatabaseEntryType::Money: // credits lying where they were dropped
        entity = new ItemGround();
        break;
    case DatabaseEntryType::MonsterType:
    {
        const MonsterType* type = g_gameSettings ? g_gameSettings->findMonsterTypeByEntryId(entry->id()) : nullptr;
        // A vendor comes back as a vendor, with the stock its record carries.
        Actor* actor = type && type->vendor ? new Vendor() : new Actor();
        // Rebuilt from a save: the random parts come from the saved record.
        actor->initFromDefinition(type, 1, true);
        entity = actor;
        break;
    }
    case DatabaseEntryType::Object:
        entity = newObjectOfType(*entry);
        break;
    default:
        return nullptr;
    }
    if (entry->getType() != DatabaseEntryType::MonsterType)
        entity->setEntry(entry);
    if (!header.modelName.empty() && entity->modelName != header.modelName)
        entity->setModel(header.modelName);
    entity->setPosition(header.position);
    entity->setDestination(header.position);
    entity->facing = header.facing;
    return entity;
}

// ---------------------------------------------------------------------------------------------
// Deferred references

void Game::beginDeferredReferences()
{
    deferringReferences = true;
    deferredReferences.clear();
    deferredReferenceIds.clear();
}

void Game::resolveDeferredReferences()
{
    deferringReferences = false;
    for (size_t i = 0; i < deferredReferences.size(); ++i)
        deferredReferences[i]->assign(findEntityBySaveId(deferredReferenceIds[i]));
}

void Game::readEntityReference(BitStream& stream, SafePointer& reference)
{
    const int32_t savedId = stream.readInt(32);
    if (deferringReferences)
    {
        deferredReferences.push_back(&reference);
        deferredReferenceIds.push_back(savedId);
    }
    else
        reference.assign(findEntityBySaveId(savedId));
}

// ---------------------------------------------------------------------------------------------
// Writing

void Game::writeWorldSave(BitStream& stream)
{
    World* world = g_world;
    stream.writeInt(32, WorldSaveVersion);
    stream.writeString(world ? world->getName() : std::string());
    stream.writeInt(32, world ? world->getDifficulty() : 0);
    stream.writeUInt(32, world ? world->getSeed() : 0u);
    stream.writeUInt(32, world ? world->getSecondSeed() : 0u);
    stream.writeInt(32, world ? world->getExtraMonsterLevels() : 0);
    stream.writeInt(32, world ? world->getMapMask() : 0);
    stream.writeString(world ? world->getWorldSizeName() : std::string());

    stream.writeInt(32, static_cast<int32_t>(levelRecords.size()));
    // Every record is written at the level geometry's size, as reading sizes it.
    for (LevelRecord& record : levelRecords)
    {
        initializeLevelRecord(record);
        writeLevelRecord(record, stream);
    }

    writeTimeSpan(clock, stream);
    stream.writeDouble(hours);
    stream.writeInt(32, day);
    stream.writeBool(randomQuestsBegun);
    stream.writeBool(gameOver);
    stream.writeBool(rewardsGiven);
    stream.writeBool(gameWon);
    stream.writeBool(gameLost);
    stream.writeFloat(lossCountdown);

    // The list holds the computer covenants only: every one read back is made a computer covenant,
    // and a player's covenant is made again when its player joins (picking up the block after the
    // list). The world makes all its computer covenants before any player joins, so they keep their
    // places. A player's covenant written as a blank block would name no definition, which refuses
    // the whole file when it is read.
    std::vector<const ActorCovenant*> computers;
    for (const Covenant* covenant : covenants)
        if (const auto* computer = dynamic_cast<const ActorCovenant*>(covenant))
            computers.push_back(computer);
    stream.writeInt(32, static_cast<int32_t>(computers.size()));
    for (const ActorCovenant* computer : computers)
        computer->writeState(stream);
    writePlayerCovenantBlock(stream);
    // The faction list and its reputations.
    if (g_factionSystem)
        g_factionSystem->writeSave(stream);
    else
        stream.writeUInt(32, 0);
    weather->writeFronts(stream);
    stream.writeStringList(nameList);
    WorldModifier::write(worldModifiers, stream);

    for (const EntitySlot& slot : entities)
    {
        const Entity* entity = slot.entity;
        if (!entity || !entity->isSaved())
            continue;
        stream.writeBool(true);
        entity->writeSaveHeader(stream);
        entity->writeSave(stream);
    }
    stream.writeBool(false);

    stream.writeInt(32, static_cast<int32_t>(townNpcs.size()));
    // A slot refers to its NPC by the number it is stored under: an NPC the file does not hold
    // could name another entity when the file is read, so its slot is written empty.
    for (const SafePointer& slot : townNpcs)
    {
        const Entity* npc = slot.getAs<Entity>();
        stream.writeInt(32, npc && npc->isSaved() ? npc->entityNumber : -1);
    }
    // The NPCs' personal reputations.
    if (g_factionSystem)
        g_factionSystem->writeNpcReputations(stream);
    else
        stream.writeBool(false);

    stream.writeUInt(32, static_cast<uint32_t>(quests.size()));
    for (const Quest* quest : quests)
    {
        stream.writeBool(quest != nullptr);
        if (quest)
            quest->writeSave(stream);
    }
    writePlayerRecords(stream);

    std::vector<int32_t> masks;
    for (uint32_t mask : planetOwnerMasks)
        masks.push_back(static_cast<int32_t>(mask));
    stream.writeIntList(masks);
    stream.writeInt(32, bestQuestScore);
    stream.writeString(bestQuestTitle);
    stream.writeInt(32, toughestKillValue);
    stream.writeString(toughestKillName);
    // The end-of-game counters in the order the victory text prints them.
    stream.writeInt(32, questsSolvedCount);
    stream.writeInt(32, closedQuestCounts[0]);
    stream.writeInt(32, closedQuestCounts[1]);
    stream.writeInt(32, innocentNpcsKilled);
    stream.writeFloat(economicPoints);
    stream.writeFloat(fearPoints);
    stream.writeFloat(legendPoints);
    stream.writeInt(32, victoryKind);
    stream.writeInt(32, lossKind);
    stream.writeBool(winAwaitingConfirmation);
    stream.writeString(entryNameOf(winBonusKeepAlive));
    stream.writeString(entryNameOf(winBonusDestroy));
    stream.writeString(entryNameOf(winBonusAlliance[0]));
    stream.writeString(entryNameOf(winBonusAlliance[1]));
    stream.writeString(entryNameOf(winBonusWar[0]));
    stream.writeString(entryNameOf(winBonusWar[1]));
    stream.writeBool(allianceBonusEarned);
    stream.writeBool(warBonusEarned);
    stream.writeString(persistentWorldName());
}

void Game::writePlayerCovenantBlock(BitStream& stream)
{
    Covenant* own = getLocalPlayer() ? getLocalPlayer()->getCovenant() : nullptr;
    stream.writeBool(own != nullptr);
    if (!own)
        return;
    for (int32_t counter : {own->memberCounter, own->level, own->raidTarget, own->getLifestoneHealth()})
        stream.writeInt(32, counter);
    const int32_t count = static_cast<int32_t>(covenants.size());
    stream.writeInt(32, count);
    for (int32_t other = 0; other < count; ++other)
        stream.writeInt(32, other < CovenantBase::MaxCovenants ? own->getTreaty(other) : CovenantTreaty::Peace);
    stream.writeInt(32, count);
    for (int32_t other = 0; other < count; ++other)
        stream.writeInt(32, other < CovenantBase::MaxCovenants ? own->getTradeRoute(other) : TradeRoute::None);
    stream.writeInt(32, own->getLifestoneMaxHealth());
}

void Game::saveWorld(const std::string& playerName)
{
    // An empty name would make the file ".wld": nothing is saved under it.
    if (!worldCreated || !getLocalPlayer() || playerName.empty() || !g_fileSystem)
        return;
    BitStream stream;
    writeWorldSave(stream);
    const std::string name = FileSystem::buildSafeFileName("chars", playerName, "wld");
    if (name.empty())
        return;
    const std::string_view bytes(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(stream.size()));
    if (!g_fileSystem->saveFileSafely(name, bytes))
        logPrint(LogError, "Failed to save the world %s\n", name.c_str());
}

// ---------------------------------------------------------------------------------------------
// Reading

bool Game::loadWorld(const std::string& playerName)
{
    if (playerName.empty() || !g_fileSystem)
        return false;
    const std::string name = FileSystem::buildSafeFileName("chars", playerName, "wld");
    std::string bytes;
    bool fromBackup = false;
    if (name.empty() || !g_fileSystem->readWholeFileOrBackup(name, bytes, fromBackup))
        return false;
    if (fromBackup)
        logPrint(LogWarning, "%s was missing: read %s.bak instead\n", name.c_str(), name.c_str());
    BitStream stream;
    stream.assignBytes(bytes.data(), bytes.size());
    if (readWorldSave(stream))
        return true;
    // Nothing half-built may run: the world goes as a newer file's would.
    reset();
    if (g_platform)
        g_platform->fatalError(formatString("Save game is either corrupt or from a newer version than the game: %s",
                                            name.c_str())
                                   .c_str());
    return false;
}

bool Game::readPlayerCovenantBlock(BitStream& stream)
{
    pendingPlayerCovenant = PendingPlayerCovenant();
    if (!stream.readBool())
        return !stream.hasFailed();
    PendingPlayerCovenant pending;
    for (int32_t& counter : pending.counters)
        counter = stream.readInt(32);
    int32_t count = 0;
    if (!readCount(stream, count, WordBits, 1 << 16))
        return false;
    for (int32_t i = 0; i < count; ++i)
        pending.treaties.push_back(stream.readInt(32));
    if (!readCount(stream, count, WordBits, 1 << 16))
        return false;
    for (int32_t i = 0; i < count; ++i)
        pending.routes.push_back(stream.readInt(32));
    pending.last = stream.readInt(32);
    if (stream.hasFailed())
        return false;
    pending.present = true;
    pendingPlayerCovenant = pending;
    return true;
}

void Game::applyPendingPlayerCovenant(Covenant* covenant)
{
    if (!pendingPlayerCovenant.present || !covenant || !covenant->isPlayerCovenant())
        return;
    const PendingPlayerCovenant& pending = pendingPlayerCovenant;
    covenant->memberCounter = pending.counters[0];
    covenant->level = pending.counters[1];
    covenant->raidTarget = pending.counters[2];
    covenant->setLifestoneHealth(pending.counters[3]);
    for (size_t i = 0; i < pending.treaties.size() && i < CovenantBase::MaxCovenants; ++i)
    {
        covenant->setTreaty(static_cast<int32_t>(i), pending.treaties[i]);
        // A side that had met a covenant had started the covenants' strategy before the save.
        if (pending.treaties[i] != CovenantTreaty::Unknown && static_cast<int32_t>(i) != covenant->covenantIndex)
            gameStarted = true;
    }
    for (size_t i = 0; i < pending.routes.size() && i < CovenantBase::MaxCovenants; ++i)
        covenant->setTradeRoute(static_cast<int32_t>(i), pending.routes[i]);
    covenant->setLifestoneMaxHealth(pending.last);
    pendingPlayerCovenant.present = false;
}

bool Game::readWorldSave(BitStream& stream)
{
    World* world = g_world;
    if (!world)
        return false;
    beginDeferredReferences();
    const int32_t version = stream.readInt(32);
    if (stream.hasFailed() || version > WorldSaveVersion || version < 0)
        return false;

    // The world itself is made again from its identity.
    reset();
    const std::string worldName = stream.readString();
    const int32_t worldDifficulty = stream.readInt(32);
    const uint32_t seed = stream.readUInt(32);
    const uint32_t secondSeed = version >= SecondSeedVersion ? stream.readUInt(32) : 0u;
    const int32_t monsterOffset = stream.readInt(32);
    const int32_t mapMask = stream.readInt(32);
    const std::string sizeName = stream.readString();
    if (stream.hasFailed())
        return false;
    world->reset();
    if (!sizeName.empty())
        world->clearWorldSize();
    world->setSeed(seed);
    world->setSecondSeed(secondSeed);
    if (!world->generate(worldName, worldDifficulty, monsterOffset, sizeName, mapMask))
        return false;
    // The seeds replace the ones the generation drew.
    world->setSeed(seed);
    world->setSecondSeed(secondSeed);
    // The generation above left the world without secret levels, whatever its third seed was:
    // they are made again from the seeds, the same as when the world was new.
    world->setSecretSeed(g_randomSystem ? secretSeedOfWorld(*g_randomSystem, seed, secondSeed) : 0u);
    world->createSecretLevels();
    world->addWatcher(FirstLevelWatcherId, 0, false, false);
    resizeLevelRecords();
    worldCreated = true;

    int32_t count = 0;
    if (!readCount(stream, count, 7 * WordBits, 1 << 20))
        return false;
    for (int32_t level = 0; level < count; ++level)
    {
        // Records beyond the regenerated world's levels are read and dropped.
        LevelRecord scratch;
        LevelRecord& record = level < static_cast<int32_t>(levelRecords.size())
                                  ? levelRecords[static_cast<size_t>(level)]
                                  : scratch;
        if (!readLevelRecord(record, stream))
            return false;
    }

    clock.days = stream.readInt(32);
    clock.hours = stream.readInt(32);
    clock.minutes = stream.readInt(32);
    clock.seconds = stream.readFloat();
    hours = stream.readDouble();
    day = stream.readInt(32);
    randomQuestsBegun = stream.readBool();
    gameOver = stream.readBool();
    rewardsGiven = stream.readBool();
    gameWon = stream.readBool();
    gameLost = stream.readBool();
    if (version >= LossCountdownVersion)
        lossCountdown = stream.readFloat();
    if (stream.hasFailed() || day < 0 || day >= 360)
        return false;

    deleteAllPointers(covenants);
    if (!readCount(stream, count, 12 * WordBits, CovenantBase::MaxCovenants))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto* covenant = new ActorCovenant();
        addCovenant(covenant);
        if (!covenant->readState(stream, version))
            return false;
    }
    if (!readPlayerCovenantBlock(stream))
        return false;
    // The faction list: its reputations over the database's.
    if (!g_factionSystem || !g_factionSystem->readSave(stream))
        return false;
    if (!weather->readFronts(stream))
        return false;
    stream.readStringList(nameList);
    if (stream.hasFailed() || !WorldModifier::read(worldModifiers, stream, version))
        return false;
    if (version < LeadershipModifierVersion)
        addWorldModifier("WorldModifierLeadershipInvolvementMinimal");
    activateWorldModifiers();

    while (stream.readBool())
    {
        EntitySaveHeader header;
        if (!Entity::readSaveHeader(stream, header))
            return false;
        // A record has no length: an entity that cannot be made cannot be skipped.
        Entity* entity = createSavedEntity(header);
        if (!entity)
            return false;
        entity->readSave(version, stream);
        if (stream.hasFailed() || addEntity(entity, 0, true) < 0)
        {
            delete entity;
            return false;
        }
        entity->savedId = header.savedId;
        entity->setCovenantIndex(header.covenantIndex);
    }
    if (stream.hasFailed())
        return false;
    resolveDeferredReferences();

    if (!readCount(stream, count, WordBits, 1 << 16))
        return false;
    townNpcs.assign(static_cast<size_t>(count), SafePointer());
    for (SafePointer& slot : townNpcs)
        readEntityReference(stream, slot);
    createGates(true);
    createStashes();
    if (!g_factionSystem || !g_factionSystem->readNpcReputations(stream))
        return false;

    const uint32_t questCount = stream.readUInt(32);
    if (stream.hasFailed() || questCount > (1u << 16) || !stream.fitsRemaining(questCount, WordBits))
        return false;
    for (uint32_t i = 0; i < questCount; ++i)
    {
        if (!stream.readBool())
        {
            quests.push_back(nullptr);
            continue;
        }
        auto quest = std::make_unique<Quest>();
        if (!quest->readSave(stream, version))
            return false;
        quest->questId = static_cast<int32_t>(quests.size());
        quests.push_back(quest.release());
    }
    if (!readPlayerRecords(stream, version))
        return false;

    std::vector<int32_t> masks;
    stream.readIntList(masks);
    planetOwnerMasks.assign(masks.begin(), masks.end());
    bestQuestScore = stream.readInt(32);
    bestQuestTitle = stream.readString();
    toughestKillValue = stream.readInt(32);
    toughestKillName = stream.readString();
    questsSolvedCount = stream.readInt(32);
    closedQuestCounts[0] = stream.readInt(32);
    closedQuestCounts[1] = stream.readInt(32);
    innocentNpcsKilled = stream.readInt(32);
    if (version >= ProgressVersion)
    {
        economicPoints = stream.readFloat();
        fearPoints = stream.readFloat();
        legendPoints = stream.readFloat();
    }
    if (version >= VictoryKindVersion)
        victoryKind = stream.readInt(32);
    if (version >= DefeatKindVersion)
        lossKind = stream.readInt(32);
    if (version >= WinConfirmationVersion)
        winAwaitingConfirmation = stream.readBool();
    if (version >= WinBonusVersion)
    {
        winBonusKeepAlive = covenantEntryNamed(stream.readString());
        winBonusDestroy = covenantEntryNamed(stream.readString());
    }
    if (version >= PairBonusVersion)
    {
        winBonusAlliance[0] = covenantEntryNamed(stream.readString());
        winBonusAlliance[1] = covenantEntryNamed(stream.readString());
        winBonusWar[0] = covenantEntryNamed(stream.readString());
        winBonusWar[1] = covenantEntryNamed(stream.readString());
    }
    if (version >= BonusEarnedVersion)
    {
        allianceBonusEarned = stream.readBool();
        warBonusEarned = stream.readBool();
    }
    std::string persistentWorld;
    if (version >= PersistentWorldVersion)
        persistentWorld = stream.readString();
    else if (g_userVarSystem)
        persistentWorld = g_userVarSystem->getString("LastPersistentWorldName");
    if (stream.hasFailed())
        return false;
    if (g_persistentWorld)
        g_persistentWorld->select(persistentWorld);
    worldRunning = true;
    return true;
}
