// The player joining: its character block of the Connect upload, read and checked before anything
// is stored, and a new character's starting money and equipment from its class.
#include "server/player/Player.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "model/ConnectCharacterRecord.h"
#include "model/KnownGateTable.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Skill.h"
#include "server/creatures/SkillList.h"
#include "server/objects/Inventory.h"
#include "server/objects/Item.h"
#include "server/game/Game.h"
#include "world/World.h"

#include <algorithm>

namespace
{
constexpr int32_t EscapePodFlag = 80;

// The starter weapons: requirement, normal and prima-donna definitions, tried in this order.
struct StarterWeaponRow
{
    // The number is handed as it stands to meetsItemRequirement, and the two names are looked up
    // in the database when the row is chosen.
    int32_t requirement;
    const char* normal;
    const char* primaDonna;
};
constexpr StarterWeaponRow starterWeapons[] = {
    {16, "Bow1-Crude", "BowUniqueStarter"},     {9, "Axe1-Crude", "AxeUniqueStarter"},
    {13, "Mace1-Crude", "MaceUniqueStarter"},   {11, "Sword1-Crude", "SwordUniqueStarter"},
    {8, "Dagger1-Crude", "DaggerUniqueStarter"}, {15, "Staff1-Crude", "StaffUniqueStarter"},
};

// The result is false in every case, so a check can log, mark the stream and leave its function in
// a single return statement.
bool fail(BitStream& stream, const char* why, int32_t value)
{
    logPrint(LogWarning, "Connect: %s (%d)\n", why, value);
    stream.markFailed();
    return false;
}

int32_t registrySize(bool hulls)
{
    // Without settings both sizes are 0, so checkClassChoice refuses every class index.
    if (!g_gameSettings)
        return 0;
    return hulls ? g_gameSettings->hulls().size() : g_gameSettings->characterClasses().size();
}

// The class (and a returning character's hull) must name a definition.
bool checkClassChoice(BitStream& stream, const ConnectCharacterRecord& record)
{
    if (record.classIndex < 0 || record.classIndex >= registrySize(false))
        return fail(stream, "class index names no class", record.classIndex);
    // Unlike the class, the hull may be -1. The index is used only for a returning character; a
    // new one gets its class's starting hull.
    if (record.hullIndex < -1 || record.hullIndex >= registrySize(true))
        return fail(stream, "hull index names no hull", record.hullIndex);
    return true;
}

bool inheritsFromNamed(const DatabaseEntry* entry, const char* name)
{
    const DatabaseEntry* base = g_database ? g_database->findEntry(name) : nullptr;
    // An entry counts as inheriting from itself. A null entry or a name the database lacks gives
    // false, so callers need no test of their own.
    return entry && base && (entry == base || entry->inheritsFrom(base));
}
}

// Both are defined here, where Inventory and KnownGateTable are complete types, because destroying
// the unique_ptr members requires them.
PlayerConnectUpload::PlayerConnectUpload() = default;
PlayerConnectUpload::~PlayerConnectUpload() = default;

// ---------------------------------------------------------------------------------------------
// Reading

bool Player::readConnectBlock(BitStream& stream, PlayerConnectUpload& upload)
{
    // The record only borrows pointers to the inventory, quests and gate tables that upload owns,
    // so read fills those in place. On false they may be partly filled, and such an upload must
    // not go on to applyConnectData.
    upload.knownGates = std::make_unique<KnownGateTable>(false);
    upload.knownGatesByName = std::make_unique<KnownGateTable>(true);
    upload.knownGates->build();
    upload.knownGatesByName->build();
    upload.inventory = std::make_unique<Inventory>();
    ConnectCharacterRecord record;
    record.inventory = upload.inventory.get();
    for (size_t slot = 0; slot < upload.quests.size(); ++slot)
    {
        upload.quests[slot] = std::make_unique<Quest>();
        upload.quests[slot]->isLinkedCopy = true; // it becomes one of the player's slots
        record.quests[slot] = upload.quests[slot].get();
    }
    // The flags get their full size before reading.
    record.flags.assign(static_cast<size_t>(FlagCount), false);
    record.knownGates = upload.knownGates.get();
    record.knownGatesByName = upload.knownGatesByName.get();
    const bool withBonuses = g_gameSettings && g_gameSettings->useNewCharSkillBonuses;
    const bool carryGates = g_gameSettings && g_gameSettings->carryGatesToNextWorld;
    if (!record.read(stream, withBonuses, carryGates))
        return fail(stream, "short or damaged character block", 0);
    if (!checkClassChoice(stream, record))
        return false;
    // Level and money are checked only for a character that brings its state, since a new one gets
    // neither from the stats in this upload. A level of 1 or 100 passes, 0 or 101 does not.
    if (record.hasState)
    {
        const int32_t level = record.stats.get(CharacterStat::Level);
        if (level < 1 || level > PlayerConnectUpload::MaxLevel)
            return fail(stream, "level outside 1..100", level);
        const int32_t money = record.stats.get(CharacterStat::Money);
        if (g_gameSettings && money > g_gameSettings->maxMoney)
            return fail(stream, "money above MaxMoney", money);
    }
    // Bonuses are checked whether or not there is state, because applyConnectData later uses the
    // stat as an index. An amount of 1000 or -1000 is still accepted.
    for (const auto& [stat, amount] : record.bonuses)
    {
        if (stat < 0 || stat >= CharacterStat::Num)
            return fail(stream, "bonus stat outside 0..157", stat);
        if (amount < -PlayerConnectUpload::MaxBonusAmount || amount > PlayerConnectUpload::MaxBonusAmount)
            return fail(stream, "bonus amount beyond 1000", amount);
    }
    // The plain fields are handed over only after all checks have passed. Names, flags, level
    // bits, recruits and bonuses are moved, so the record is spent afterwards.
    upload.hasState = record.hasState;
    upload.name = std::move(record.name);
    upload.maxHealth = record.maxHealth;
    upload.health = record.health;
    upload.skillTree1 = record.skillTree1;
    upload.skillTree2 = record.skillTree2;
    upload.classIndex = record.classIndex;
    upload.hullIndex = record.hullIndex;
    upload.characterId = record.characterId;
    upload.stats.copyFrom(record.stats);
    upload.funStats.copyFrom(record.funStats);
    upload.flags = std::move(record.flags);
    upload.gatesPresent = record.gatesPresent;
    upload.playerGate = record.playerGate;
    upload.raidGate = record.raidGate;
    upload.levelBits = std::move(record.levelBits);
    upload.worldSizeId = record.worldSizeId;
    upload.firstSeed = record.firstSeed;
    upload.secondSeed = record.secondSeed;
    upload.sameWorld = record.sameWorld;
    upload.recruits = std::move(record.recruits);
    upload.positionPresent = record.positionPresent;
    upload.position = record.position;
    upload.bonuses = std::move(record.bonuses);
    upload.challenges = record.challenges;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Storing

void Player::applyConnectData(PlayerConnectUpload& upload)
{
    // The upload is consumed here: the gate tables and, for a returning character, the quests are
    // moved out of it, so it can be applied only once. A returning character gets its state back;
    // a new one is built from its class. Both then share the last steps.
    const GameSettings* settings = g_gameSettings;
    const int32_t levelCount = g_world ? g_world->getLevelCount() : 0;
    levelBits.resize(static_cast<size_t>(std::max(0, levelCount)), false);
    name = upload.name;
    knownGates = std::move(upload.knownGates);
    knownGatesByName = std::move(upload.knownGatesByName);
    if (upload.hasState)
    {
        maxHealth = upload.maxHealth;
        // Health is capped at the uploaded maximum; a value below 1 is kept and leads to the
        // "dead" animation near the end.
        health = std::min(upload.health, maxHealth);
        setCharacterClass(upload.classIndex, true);
        setHullByIndex(upload.hullIndex, false);
        characterId = upload.characterId;
        // The stats are copied after class and hull are set, so the uploaded values win over
        // whatever those calls wrote. The two skill trees come from fields of their own and must
        // follow the loop, which would overwrite them.
        for (int32_t stat = 0; stat < CharacterStat::Num; ++stat)
            stats.set(stat, upload.stats.get(stat));
        stats.set(CharacterStat::SkillTree1, upload.skillTree1);
        stats.set(CharacterStat::SkillTree2, upload.skillTree2);
        funStats.copyFrom(upload.funStats);
        getItems().copyFrom(*upload.inventory);
        getItems().resizeContainerGroups();
        for (size_t slot = 0; slot < questSlots.size(); ++slot)
            questSlots[slot] = std::move(upload.quests[slot]);
        for (int32_t flag = 0; flag < FlagCount && flag < static_cast<int32_t>(upload.flags.size()); ++flag)
            setFlag(flag, upload.flags[static_cast<size_t>(flag)]);
        // The uploaded bits replace the vector sized above as a whole, along with its length.
        if (upload.gatesPresent)
            levelBits = upload.levelBits;
        // The personal gates stand again where they stood, on the nearest free spot.
        if (upload.gatesPresent && upload.playerGate.zone != -1)
            createGatePair(upload.playerGate, false, true);
        if (upload.gatesPresent && upload.raidGate.zone != -1)
            createGatePair(upload.raidGate, true, true);
        // This flag comes from the upload and decides only about recruits and gates. Whether the
        // world is really the same is worked out separately below.
        if (upload.sameWorld)
        {
            for (int32_t member : upload.recruits)
                if (getPlayerCovenant())
                    inviteRecruit(g_game ? g_game->getTunables().maxRaidGroupSize : 0, member);
        }
        else
            knownGates->mergeFrom(*knownGatesByName);
        if (upload.positionPresent)
            warp(upload.position, 1);
        update(0.0f);
        updateStats(false);
        // Size and both seeds must match the running world. Without a world or Game the character
        // is treated as entering a new one.
        const bool sameWorld = g_world && g_game && upload.worldSizeId == g_game->getWorldSizeId() &&
                               upload.firstSeed == g_world->getSeed() && upload.secondSeed == g_world->getSecondSeed();
        // resetForNewWorld also clears the quest slots filled above. It calls resetStatusEffects
        // itself, so the other branch only has to do that part.
        if (!sameWorld)
            resetForNewWorld();
        else
            resetStatusEffects();
    }
    else
    {
        stats.set(CharacterStat::SkillTree1, upload.skillTree1);
        stats.set(CharacterStat::SkillTree2, upload.skillTree2);
        setCharacterClass(upload.classIndex, false);
        if (const CharacterClass* characterClass = getCharacterClass())
            setHullByIndex(characterClass->getStartingHull(), true);
        characterId = upload.characterId;
        if (skills)
            skills->update(this, getCharacterClass(), 0.0f);
        // The base attributes go in before the bonuses, which are added on top of them.
        setClassBaseAttributes();
        getItems().copyFrom(*upload.inventory);
        getItems().resizeContainerGroups();
        for (const auto& [stat, amount] : upload.bonuses)
        {
            stats.addClamped(stat, amount, -1);
            // Stats 12 to 71 stand for skills, with the index counted from 12: stat 15 is skill
            // index 3. Other stats need nothing beyond the addition.
            if (stat < 12 || stat >= 72 || !skills)
                continue;
            if (auto* skill = dynamic_cast<Skill*>(skills->findByTreeAndIndex(0, stat - 12)))
                for (int32_t level = 2; level <= amount + 1; ++level)
                    skill->onLevelRaised(level);
        }
        for (int32_t i = 0; i < PlayerConnectUpload::ChallengeCount; ++i)
            if (upload.challenges[static_cast<size_t>(i)])
                setFlag(ConnectCharacterRecord::challengeFlags[static_cast<size_t>(i)], true);
        if (settings && settings->limitedLives)
        {
            int32_t lives = g_world ? g_world->getPlayerLives() : 0;
            const int32_t difficulty = g_world ? g_world->getDifficulty() : 0;
            if (difficulty >= 0 && difficulty < static_cast<int32_t>(settings->difficultyLivesChange.size()))
                lives += settings->difficultyLivesChange[static_cast<size_t>(difficulty)];
            // The stat holds one less than the total and never drops below 0. Three lives with a
            // difficulty change of -1 make 2 and store 1; a total of 0 or less stores 0.
            stats.set(CharacterStat::Lives, std::max(1, lives) - 1);
        }
        if (settings)
            stats.addClamped(CharacterStat::SkillPointsLeft, settings->startingSkillPoints, -1);
        // The stats are brought up to date before the equipment is given, because
        // giveStarterWeapon tests requirements, and once more afterwards with the items in place.
        updateStats(false);
        giveStartingEquipment();
        arrangeBagItems();
        updateStats(true);
        resetForNewWorld();
    }
    if (health < 1)
        playAnimation("dead", 15, 1, true);
    // A character that left in its pod is back in it, with the whole rescue time to wait.
    if (hasFlag(EscapePodFlag))
        enterEscapePod(true);
    // These two run last on either path, after the inventory, the resets and a possible return to
    // the pod.
    onEquipmentChanged();
    checkSkillPoints();
}

// ---------------------------------------------------------------------------------------------
// Starting equipment

void Player::giveStartingEquipment()
{
    const CharacterClass* characterClass = getCharacterClass();
    const DatabaseEntry* entry = characterClass ? characterClass->getEntry() : nullptr;
    // Without a class entry or database the player gets nothing, not even the starting money.
    if (!entry || !g_database)
        return;
    stats.addClamped(CharacterStat::Money, entry->getInt("StartingMoney"), -1);
    std::vector<std::string> names;
    entry->getStringList("StartingItem", names, true, false);
    for (const std::string& itemName : names)
    {
        DatabaseEntry* definition = g_database->findEntry(itemName);
        if (definition && isBareBonesMode())
        {
            const DatabaseEntry* parent = definition->base();
            // In this mode the item's parent must be or derive from a bag or beam weapon base,
            // whereas for the health boost the item's own entry is tested. An item without a
            // parent can therefore pass only as a health boost.
            const bool allowed = inheritsFromNamed(parent, "BaseBag") || inheritsFromNamed(parent, "BaseWeaponBeam") ||
                                 inheritsFromNamed(definition, "BaseConsumableHealthBoost");
            if (!allowed)
                continue;
        }
        giveStartItem(definition, this, 2);
    }
    if (entry->getInt("StartingWeapon") != 0)
        giveStarterWeapon();
    entry->getStringList("AutoStartItem", names, true, false);
    // These items are not filtered by the bare bones mode, and they go to group 1 instead of 2.
    for (const std::string& itemName : names)
        giveStartItem(g_database->findEntry(itemName), this, 1);
}

void Player::giveStarterWeapon()
{
    for (const StarterWeaponRow& row : starterWeapons)
    {
        // The first row whose requirement is met wins, so a character that qualifies for several
        // weapons gets the one listed earliest, and the row order is a priority. If none is met,
        // no weapon is given.
        if (!meetsItemRequirement(row.requirement))
            continue;
        const char* definition = isPrimaDonnaMode() ? row.primaDonna : row.normal;
        giveStartItem(g_database ? g_database->findEntry(definition) : nullptr, this, 2);
        return;
    }
}

// False means only that there was no definition. True does not promise that the receiver holds a
// separate new item, as it may have been merged into a stack.
bool Player::giveStartItem(DatabaseEntry* definition, Sentient* receiver, int32_t group)
{
    if (!definition)
        return false;
    auto* item = new Item();
    if (item->getEntry() != definition)
        item->setEntry(definition);
    // The curse and the random modifiers are attached first, and applyMagicModifiers then runs
    // once for all of them. An item added by a later step would miss that call.
    if (isCursedMode() && g_database)
        if (DatabaseEntry* curse = g_database->findEntry("ModifierIntelligenceCursed1"))
            item->addMagicModifier(curse, 1.0f, true);
    if (g_spawnSystem)
        g_spawnSystem->applyRandomModifiers(item, 0, getStat(CharacterStat::Level));
    item->applyMagicModifiers();
    item->validate();
    item->repairFully(receiver);
    item->identified = true;
    if (!receiver)
    {
        // Nobody takes ownership without a receiver, so the item is destroyed here.
        delete item;
        return true;
    }
    // Bags go to the main group whatever group the caller asked for.
    if (item->itemType == ItemType::Bag)
        group = InventoryGroupIndex::Main;
    // From group 2 the backpack tries the bags 2 to 5 in turn. A merged stack is deleted by it.
    if (receiver->receiveItem(item, group, true) == 1)
        delete item;
    return true;
}
