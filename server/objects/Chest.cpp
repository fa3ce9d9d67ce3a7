// The chest: its keys, the traps, hazards, facing, health, keys and names rolled for its level,
// opening over a timed action, its contents and rewards, breaking, lock picking, named triggers,
// what each viewer is told of its lock and traps, and its save record.
#include "server/objects/Chest.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/DatabaseCache.h"
#include "core/EventSystem.h"
#include "core/LocalizationText.h"
#include "core/Log.h"
#include "core/NameGenerator.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/Enumerations.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterType.h"
#include "definitions/SettingsEnumerations.h"
#include "net/server/ServerSystem.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "server/objects/LockPicking.h"
#include "server/objects/Trap.h"
#include "server/player/Player.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// The texts among the keys, turned into values after reading.
struct ChestTexts
{
    std::string timedAction;
    std::string rarity;
};

// Everything a chest reads from its definition, read once per definition.
struct ChestDefinitionRecord
{
    // Kept apart from the two flags below, because loadFromEntry copies this block over the chest
    // whole while the flags are merged with what the chest already has.
    ChestDefinitionValues values;
    bool canAttack = false;
    bool usableObject = false;
    ChestTexts texts;
};

using C = ChestDefinitionValues;
// Each row ties a key to the member it fills, and loadFromEntry reads the whole table in one call.
// A Trap or Covenant row also carries the type of the entry its value must name.
const MixedKeyRow<C> chestKeys[] = {
    {"ItemChance", &C::itemChance},
    {"TrapChance", &C::trapChance},
    {"HazardChance", &C::hazardChance},
    {"MinItems", &C::minItems},
    {"MaxItems", &C::maxItems},
    {"IncreasedMagicChance", &C::increasedMagicChance},
    {"ExtraMoney", &C::extraMoney},
    {"SecretLevelChance", &C::secretLevelChance},
    {"AnyDirection", &C::anyDirection},
    {"FadeTime", &C::fadeTime},
    {"CollectDist", &C::collectDist},
    {"RequiresKey", &C::requiresKey},
    {"MinHealth", &C::minLevelHealth},
    {"MaxHealth", &C::maxLevelHealth},
    {"DamageNoiseRange", &C::damageNoiseRange},
    {"NoLootIfTrap", &C::noLootIfTrap},
    {"BasicKeyChance", &C::basicKeyChance},
    {"GoldOnly", &C::goldOnly},
    {"WeaponOnly", &C::weaponOnly},
    {"ArmorOnly", &C::armorOnly},
    {"FoodOnly", &C::foodOnly},
    {"TechOnly", &C::techOnly},
    {"NoGold", &C::noGold},
    {"NoTech", &C::noTech},
    {"NoCrew", &C::noCrew},
    {"ChanceToStartBroken", &C::chanceToStartBroken},
    {"HitDurabilityMult", &C::hitDurabilityMult},
    {"OpenTime", &C::openTime},
    {"ReputationChange", &C::reputationChange},
    {"ChestItemBreakChance", &C::chestItemBreakChance},
    {"QuestLocked", &C::questLocked},
    {"OpenText", &C::openText},
    {"Trap", TypedEntryField<C>{&C::trapEntry, DatabaseEntryType::Trap}},
    {"XpReward", &C::xpReward},
    {"LegendReward", &C::legendReward},
    {"TriggerTrapWhenOpened", &C::triggerTrapWhenOpened},
    {"Covenant", TypedEntryField<C>{&C::covenantEntry, DatabaseEntryType::Covenant}},
    {"TriggerDistance", &C::triggerDistance},
    {"Quiet", &C::quiet},
    {"NotifyGameWhenOpened", &C::notifyGameWhenOpened},
    {"AlarmOnStartOpenDistance", &C::alarmOnStartOpenDistance},
};

using T = ChestTexts;
// Read as text first, then turned into values by loadFromEntry; an empty text becomes no timed
// action, or rarity 0.
const KeyRow<T, std::string> chestTextKeys[] = {
    {"TimedAction", &T::timedAction},
    {"AtLeastOneOrAboveRarity", &T::rarity},
};

// Chests are made by the hundred from a few definitions: each is read once.
DatabaseCache<ChestDefinitionRecord> chestDefinitions;

const char* const BasicKey = "KeyBasic";
const char* const LockedSound = "Sounds/Objects/doorLocked.ogg";
const char* const SecretSound = "Sounds/secretFound.ogg";
constexpr float ObjectSoundRange = 100.0f;
// Animation priorities: the looping states, the one-shot opening, breaking and the broken state.
constexpr int32_t StatePriority = EntityBase::IdlePriority;
constexpr int32_t OpeningPriority = 9;
constexpr int32_t BrokenPriority = 12;
constexpr int32_t BreakPriority = 13;
// The experience kind of opening a chest.
constexpr int32_t OpenExperience = 9;
// Who hears a user start to open an alarmed chest: every living entity in range.
constexpr uint32_t AlarmFlags = EntityQueryFlags::Any | EntityQueryFlags::Alive;
// The facing of a chest made directly.
constexpr int32_t SpecialChestDirection = 3;

// The level number of a level index; 1 outside the world's levels.
int32_t levelNumberOf(int32_t zone)
{
    if (!g_worldServices || zone < 0 || zone >= g_worldServices->getLevelCount())
        return 1;
    return g_worldServices->getLevelMonsterLevel(zone);
}

// n x MinHealth plus up to n x (MaxHealth - MinHealth), at least 1.
int32_t rollLevelHealth(int32_t n, int32_t minimum, int32_t maximum)
{
    // Worked out in 64 bits so that a high level times a large health cannot overflow. With n 10,
    // MinHealth 5 and MaxHealth 8 the spread is 30, added to a base of 50. A MaxHealth below
    // MinHealth gives a spread of 0, so the base stands alone.
    const int64_t spread = std::max<int64_t>(0, int64_t(n) * (int64_t(maximum) - minimum));
    const int64_t drawn = int64_t(n) * minimum +
                          g_randomSystem->randomIntRange(0, static_cast<int32_t>(std::min<int64_t>(spread, INT32_MAX)), 0);
    // The lower bound matters to onAttackedBy, which treats a maximum health below 1 as a chest
    // that cannot be broken.
    return static_cast<int32_t>(std::clamp<int64_t>(drawn, 1, INT32_MAX));
}

// An angle in (-180, 180].
float wrapFacing(float degrees)
{
    // The remainder keeps the sign of its input and lies strictly between -360 and 360, so one
    // correction is enough: 270 becomes -90, and -180 becomes 180.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped > 180.0f)
        wrapped -= 360.0f;
    else if (wrapped <= -180.0f)
        wrapped += 360.0f;
    return wrapped;
}

const Actor* asNpc(const Entity* entity)
{
    // A null entity, one that is no Actor, and an actor without a type or archetype all end as
    // null, so callers need a single test.
    const auto* actor = dynamic_cast<const Actor*>(entity);
    const MonsterType* type = actor ? actor->monsterType : nullptr;
    const MonsterArchetype* archetype = type ? type->getArchetype() : nullptr;
    return archetype && archetype->npc ? actor : nullptr;
}

bool isMaleEntity(const Entity* entity)
{
    // Anything that is not a Sentient counts as not male, so the callers then pick the female
    // definition.
    const auto* creature = dynamic_cast<const Sentient*>(entity);
    return creature && creature->isMale();
}

// A chest of the definition, or none when there is no such Chest entry.
Chest* makeChest(std::string_view definitionName)
{
    DatabaseEntry* definition = Entity::findEntryOfType(definitionName, DatabaseEntryType::Chest);
    if (!definition)
        return nullptr;
    // The caller owns the new chest until it passes it to finishSpecialChest, which either gives
    // it to the Game or deletes it.
    auto* chest = new Chest();
    chest->setEntry(definition);
    return chest;
}
}

Chest::Chest()
{
    solid = true;
}

Chest::~Chest()
{
    // The traps cancel their own events; stored items still inside go with the chest.
    trap.reset();
    decoyTrap.reset();
    storedItems.clear();
}

void Chest::setItemLevel(int32_t newLevel)
{
    // The cap comes from the game settings when they give a positive one, otherwise from
    // MaxItemLevel. Only the upper end is limited: a level below 1 is stored as it is.
    const int32_t cap = g_gameSettings && g_gameSettings->maxItemLevel > 0 ? g_gameSettings->maxItemLevel : MaxItemLevel;
    itemLevel = std::min(newLevel, cap);
}

int32_t Chest::getStat(int32_t stat) const
{
    // Skill1 stands for the chest's item level; every other stat reads as 0.
    return stat == CharacterStat::Skill1 ? itemLevel : 0;
}

int32_t Chest::levelNumber() const
{
    return levelNumberOf(position.zone);
}

bool Chest::isRestricted() const
{
    // These flags send giveContents down its own path, which drops one kind of thing. The flags
    // that merely exclude a kind, such as noGold, do not count here.
    return goldOnly || weaponOnly || armorOnly || foodOnly || techOnly;
}

void Chest::loadFromEntry(DatabaseEntry* definition)
{
    Entity::loadFromEntry(definition);
    if (!definition)
        return;
    // The shared pointer keeps the record alive until this function ends, and the reading callback
    // fills it when the cache has none for the definition yet.
    const std::shared_ptr<const ChestDefinitionRecord> record =
        chestDefinitions.get(*definition, [](const DatabaseEntry& entry, ChestDefinitionRecord& read) {
            KeyTable::readRows(entry, read.values, chestKeys);
            KeyTable::readFlag(entry, "CanAttack", read.canAttack);
            KeyTable::readFlag(entry, "UsableObject", read.usableObject);
            KeyTable::readRows(entry, read.texts, chestTextKeys);
        });
    // Replaces every value of the definition block at once, so whatever was changed in it earlier,
    // such as a rolled key or a zeroed item chance, is lost if the entry is loaded again.
    static_cast<ChestDefinitionValues&>(*this) = record->values;
    // The two flags only ever turn on: a chest made attackable or usable stays so.
    canAttack = canAttack || record->canAttack;
    usableObject = usableObject || record->usableObject;
    const ChestTexts& texts = record->texts;
    timedAction = texts.timedAction.empty() ? TimedAction::None : timedActionFromName(texts.timedAction);
    atLeastOneOrAboveRarity = texts.rarity.empty() ? 0 : itemRarityFromName(texts.rarity);
}

// ---------------------------------------------------------------------------------------------
// Set-up for a level

void Chest::initForLevel(int32_t levelIndex)
{
    // Set the item level before calling this, since the traps are picked by it. The rolls share
    // random stream 0, so adding, removing or reordering one shifts the results of those after it.
    RandomSystem* random = g_randomSystem;
    if (!random)
        return;
    // The number is drawn before trapsAllowed is looked at, so a level without traps still uses up
    // the draw and then goes on to the hazard roll. Once the trap branch is taken no hazard is
    // rolled, even if createTrap finds no trap.
    const bool trapsAllowed = g_worldServices && g_worldServices->areTrapsAllowed(levelIndex);
    const float trapP = g_game ? g_game->getModifiedValue(levelIndex, trapChance, ModifiedChanceType::ObjectTraps)
                               : trapChance;
    if (trapP > 0.0f && random->nextFloat(0) < trapP && trapsAllowed)
        createTrap();
    else if (hazardChance > 0.0f && random->nextFloat(0) < hazardChance)
        rollHazard();
    // Depends on the definition's plain chance, not the modified one, and not on whether a real
    // trap was made. A chest can therefore have a decoy, a trap, both or neither.
    if (trapChance > 0.0f && trapsAllowed)
        createDecoyTrap();

    // A chest standing on a secret level never leads to another one.
    const bool secretArea = g_worldServices && g_worldServices->isSecretLevel(levelIndex);
    if (!secretArea && secretLevelChance > 0.0f && random->nextFloat(0) < secretLevelChance)
        secretLevelChest = true;

    if (anyDirection)
        facing = directionToAngle(random->randomInt(8, 0));
    else
    {
        // The definition may list the directions to choose from. With no list, direction 4 comes
        // up about 33% of the time and directions 5 and 6 share the rest, about 33.5% each.
        std::vector<std::string> directions;
        if (entry)
            KeyTable::readTextList(*entry, "InitDirection", directions);
        if (!directions.empty())
        {
            const int32_t index = random->randomInt(static_cast<int32_t>(directions.size()), 0);
            const int32_t direction = directionFromName(directions[static_cast<size_t>(index)]);
            // A name that gives no direction from 0 to 7 leaves the chest at angle 0.
            facing = direction >= 0 && direction < 8 ? directionToAngle(direction) : 0.0f;
        }
        else if (random->nextFloat(0) < 0.33f)
            facing = directionToAngle(4);
        else
            facing = directionToAngle(random->nextFloat(0) < 0.5f ? 5 : 6);
    }

    if (canAttack)
    {
        // Uses the level index passed in rather than levelNumber(), because finishSpecialChest
        // sets the position only after this set-up has run.
        maxHealth = rollLevelHealth(levelNumberOf(levelIndex), minLevelHealth, maxLevelHealth);
        health = maxHealth;
    }

    // A successful roll replaces any key the definition asks for with the basic one.
    const float keyP = g_game ? g_game->getModifiedValue(levelIndex, basicKeyChance, ModifiedChanceType::Locks)
                              : basicKeyChance;
    if (keyP > 0.0f && random->nextFloat(0) < keyP)
        requiresKey = BasicKey;

    rollName();
}

void Chest::createTrap()
{
    // A chest keeps the trap it has; calling this again changes nothing.
    if (trap)
        return;
    // A trap named by the definition wins over one picked for the item level.
    DatabaseEntry* definition = trapEntry;
    if (!definition && g_spawnSystem)
        definition = g_spawnSystem->randomTrapForLevel(itemLevel);
    if (!definition)
        return;
    trap = std::make_unique<Trap>();
    trap->setOwner(this);
    trap->setEntry(definition);
    // Whether a trap may sit on an object is known only after its entry is set, so a random pick
    // is made first and then thrown away if unsuitable. A trap named by the definition is exempt
    // from this test.
    if (!trapEntry && !trap->allowedOnObjects)
        trap.reset();
}

void Chest::createDecoyTrap()
{
    // The decoy is only handed to Trap::writePerceivedState with the real trap; nothing in the
    // chest's opening or breaking ever triggers it.
    if (decoyTrap || !g_spawnSystem)
        return;
    DatabaseEntry* definition = g_spawnSystem->randomTrapForLevel(itemLevel);
    if (!definition)
        return;
    decoyTrap = std::make_unique<Trap>();
    decoyTrap->setOwner(this);
    decoyTrap->setEntry(definition);
}

void Chest::rollHazard()
{
    if (!entry || !g_randomSystem)
        return;
    std::vector<float> weights;
    KeyTable::readFloatList(*entry, "HazardTypeChance", weights);
    if (weights.empty())
        return;
    // The weights and the hazard names are parallel lists: the index picked from HazardTypeChance
    // selects the entry at the same place in HazardType. A negative index means nothing was
    // picked.
    const int32_t index = g_randomSystem->pickWeighted(weights);
    if (index < 0)
        return;
    std::vector<std::string> kinds;
    KeyTable::readTextList(*entry, "HazardType", kinds);
    if (static_cast<size_t>(index) < kinds.size())
        addHazard(kinds[static_cast<size_t>(index)]);
    // A hazard counts as a trap for a chest that gives nothing when trapped.
    if (noLootIfTrap)
        itemChance = 0.0f;
}

void Chest::rollName()
{
    if (!entry)
        return;
    // Both name files are needed; with either one missing the chest keeps the name it has and no
    // random number is drawn.
    const std::string prefixFile = entry->getString("RandomNamePrefixFile");
    const std::string suffixFile = entry->getString("RandomNameSuffixFile");
    if (prefixFile.empty() || suffixFile.empty() || !g_randomSystem)
        return;
    // Drawn before the generator is checked, so stream 0 moves on equally whether or not there is
    // one.
    const uint32_t seed = g_randomSystem->nextState(0);
    if (g_nameGenerator)
        displayName = g_nameGenerator->generateCompoundName(prefixFile, suffixFile, seed, true);
}

// ---------------------------------------------------------------------------------------------
// Each tick

void Chest::update(float seconds)
{
    Entity::update(seconds);
    // Set when a broken or open loop actually begins in this tick. Later ticks of the same loop
    // leave it false, which keeps the removal from being started over and over.
    bool started = false;
    bool settled = false; // the idle or closed loop: no fading, on to breaking
    if (broken)
        started = playAnimation("broken", BrokenPriority, Loop, false);
    else if (canAttack && !usableObject)
    {
        playAnimation("idle", StatePriority, Loop, false);
        settled = true;
    }
    else if (closed)
    {
        playAnimation("closed", StatePriority, Loop, false);
        settled = true;
    }
    else
        started = playAnimation("open", StatePriority, Loop, false);
    // The loop starts once, when the one-shot before it ends: fade from then on.
    if (!settled && started && fadeTime > 0.0f)
        fadeRemove(fadeTime);

    if (canAttack && chanceToStartBroken > 0.0f)
    {
        // Rolled in the first update and never again, because the chance is cleared below whatever
        // the result. readSave clears it too, so a loaded chest is not rolled a second time.
        if (g_randomSystem && g_randomSystem->chance(chanceToStartBroken))
            destroyBy(nullptr);
        chanceToStartBroken = 0.0f;
    }

    if (triggerDistance > 0.0f && g_game)
    {
        // Only the nearest player is considered: if that one carries the ignored flag, nothing
        // happens in this tick even with another player in range.
        Player* player = g_game->findNearestPlayer(position, false);
        if (player && !(player->flags & IgnoredPlayerFlag) &&
            EntityBase::distanceTo(player, this, false) < triggerDistance)
        {
            // Walking close opens a usable chest through activate, which skips the quest lock, key
            // and opening time checked by use. A chest that is only attackable breaks instead.
            if (usableObject)
            {
                if (closed)
                    activate(player);
            }
            else if (canAttack && !broken)
                destroyBy(player);
        }
    }
}

void Chest::destroyBy(Entity* destroyer)
{
    // The damage equals the health left, so that onAttackedBy finds the chest at zero and goes
    // through the full breaking sequence. Its broken flag keeps that sequence from running twice.
    // The destroyer may be null, as when a chest starts broken.
    applyDamage(health, destroyer, false, false, false, false, false, false, false, true);
    onAttackedBy(destroyer);
}

// ---------------------------------------------------------------------------------------------
// Opening

void Chest::tell(Entity* user, const std::string& text, int32_t messageType)
{
    if (g_game && user)
        g_game->sendMessageTo(text, messageType, user, 1);
}

void Chest::refuse(Entity* user, const std::string& text, int32_t messageType)
{
    tell(user, text, messageType);
    if (g_serverSystem)
        g_serverSystem->playSoundAt(LockedSound, entityNumber, position, ObjectSoundRange, 0.0f, false);
}

void Chest::use(Entity* user)
{
    // Checked before the key, so a user turned away by a quest does not spend one.
    if (questLocked && g_game && !g_game->isChestFreeOfQuests(this))
    {
        refuse(user, "$$ChestQuestLocked$$", MessageType::Centre);
        return;
    }
    if (!requiresKey.empty())
    {
        auto* creature = dynamic_cast<Sentient*>(user);
        if (creature && creature->hasKeyItem(requiresKey))
            creature->useKeyItem(requiresKey);
        else
        {
            // A quiet chest refuses without either the message or the locked sound.
            if (quiet)
                return;
            if (equalsNoCase(requiresKey, BasicKey))
                refuse(user, "$$ChestLocked$$", MessageType::Centre);
            else
                refuse(user, makeLocKey("RequiresKeyXChest", "$$%s$$", requiresKey.c_str()), MessageType::Personal);
            return;
        }
    }
    if (user)
    {
        // A negative OpenTime means the time is worked out from the chest's item level and the
        // user's level; zero opens at once, and a positive value is used as it is.
        float seconds = openTime;
        if (openTime < 0.0f)
            seconds = g_game ? g_game->chestOpenTime(itemLevel, user->getStat(CharacterStat::Level)) : 0.0f;
        // Only a Sentient can carry out a timed action, so any other user opens the chest
        // immediately, whatever the time.
        auto* creature = dynamic_cast<Sentient*>(user);
        if (seconds > 0.0f && creature)
            creature->startUsingEntity(timedAction, seconds, this);
        else
            activate(user);
        // The trap gets the same number of seconds as the opening. With triggerTrapWhenOpened set
        // it is left alone here, and open springs it instead.
        if (trap && !triggerTrapWhenOpened)
            trap->tryTrigger(seconds, user);
    }
    // Sent when the attempt begins, not when the chest opens, so breaking off the action does not
    // take it back. Refused attempts have already returned and raise no alarm.
    if (alarmOnStartOpenDistance > 0.0f && g_game && g_eventSystem)
    {
        std::unique_ptr<Event> heard = g_eventSystem->createEvent(Actor::heardSoundEvent());
        heard->writeEntity(user);
        g_game->broadcastEventInRange(std::move(heard), this, alarmOnStartOpenDistance, AlarmFlags);
    }
}

void Chest::toggleUse(Entity* user)
{
    if (auto* creature = dynamic_cast<Sentient*>(user))
        creature->cancelUseEntity();
    // The pending trap is called off only if this user is its victim, so one user letting go does
    // not save another whom the trap is about to hit.
    if (trap && user && trap->getVictim() == user && g_game)
        g_game->cancelDelayedEvent(Trap::triggerEvent(), trap.get());
}

void Chest::activate(Entity* user)
{
    if (!closed || !user)
        return;
    open(user);
    // With an opening animation the removal waits until update starts the open loop; without one
    // there is nothing to wait for and it begins here.
    if (!playAnimation("opening", OpeningPriority, PlayOnce, false))
        fadeRemove(fadeTime);
}

void Chest::dropStoredItems()
{
    // Taken out of the list first: each item is either on the ground or deleted here.
    std::vector<std::unique_ptr<Item>> leaving;
    leaving.swap(storedItems);
    for (std::unique_ptr<Item>& item : leaving)
    {
        // True means the item now belongs to the object on the ground, so the pointer must let go
        // of it or it would be deleted twice. On false the pointer deletes the item when the list
        // goes.
        if (ItemGround::dropItem(position, false, item.get(), false, true, false))
            (void)item.release();
    }
}

bool Chest::giveContents(Entity* opener, bool& generated)
{
    // The sources are tried in a fixed order: stored items, a secret level, the restricted kinds,
    // then the spawn system's general filling. The first that applies is the only one used. False
    // means the chest must stay closed, which happens only when the item roll of a restricted
    // chest fails. The out flag is true only if the general filling made something.
    generated = false;
    if (!storedItems.empty())
    {
        dropStoredItems();
        return true;
    }
    if (secretLevelChest)
    {
        // The sound depends on the secret level being given out, but the chest opens either way.
        if (position.zone >= 0 && g_game && g_game->giveOutSecretLevel(position))
            playSound(SecretSound, ObjectSoundRange, 0.0f);
        return true;
    }
    const int32_t openerMagic = opener ? opener->getStat(CharacterStat::MagicChance) : 0;
    const int32_t openerMoney = opener ? opener->getStat(CharacterStat::ExtraMoney) : 0;
    const int32_t openerItems = opener ? opener->getStat(CharacterStat::ItemsChance) : 0;
    if (isRestricted())
    {
        // A trapped chest marked noLootIfTrap has no chance at all; for hazards rollHazard gets
        // the same effect by clearing itemChance.
        const float p = noLootIfTrap && trap ? 0.0f : itemChance;
        if (!g_randomSystem || !g_randomSystem->chance(p))
            return false;
        if (!g_spawnSystem)
            return true;
        // The count is rolled once and every drop is of the same kind. If several flags are set
        // the first in the order gold, weapon, armor, food wins, and technology is what remains.
        const int32_t count = g_spawnSystem->rollDropCount(minItems, maxItems, openerItems);
        for (int32_t i = 0; i < count; ++i)
        {
            if (goldOnly)
                g_spawnSystem->dropMoneyAt(openerMoney + extraMoney, itemLevel, position);
            else if (weaponOnly)
                g_spawnSystem->dropWeapon(itemLevel, openerMagic + increasedMagicChance, position);
            else if (armorOnly)
                g_spawnSystem->dropArmor(itemLevel, openerMagic + increasedMagicChance, position);
            else if (foodOnly)
                g_spawnSystem->dropFood(itemLevel, 0, position);
            else
                g_spawnSystem->giveTechnologyItem(nullptr, position, itemLevel);
        }
        return true;
    }
    if (g_spawnSystem)
    {
        // Items risk breaking only when the chest is dead, as when onAttackedBy opens it at zero
        // health; a chest opened normally passes a chance of 0.
        const float breakChance = isDead() ? chestItemBreakChance : 0.0f;
        generated = g_spawnSystem->fillChest(this, openerMoney, openerItems, openerMagic, breakChance) != 0;
    }
    return true;
}

void Chest::open(Entity* opener)
{
    // This makes the contents and rewards come out once: breaking a chest that was already opened
    // arrives here again and gets nothing more.
    if (!closed)
        return;
    // The trap goes off before the contents are decided, so it is sprung even if the chest then
    // stays closed.
    if (trap && triggerTrapWhenOpened)
        trap->tryTrigger(0.0f, opener);
    bool generated = false;
    if (!giveContents(opener, generated))
        return;
    // Cleared before the Game is told and the rewards are given, so anything there that tries to
    // open the chest again returns at once.
    closed = false;
    solid = false;
    if (notifyGameWhenOpened && g_game)
        g_game->onChestOpened(opener, this);

    auto* creature = dynamic_cast<Sentient*>(opener);
    if (reputationChange != 0 && creature)
    {
        const int32_t level = creature->getStat(CharacterStat::Level);
        // loseReputation is given a positive amount and its result is negated, so the sign of
        // change tells gain from loss: for a setting of -5 it is called with 5, and a result of 5
        // becomes -5.
        const int32_t change = reputationChange > 0 ? creature->awardReputation(reputationChange, level)
                                                    : -creature->loseReputation(-reputationChange, level);
        if (change != 0 && g_game)
        {
            // The sign goes into the text: a loss's minus comes with the number.
            std::string amount(change > 0 ? "+" : "");
            amount += formatIntWithSeparators(change);
            g_game->sendToClientOf(creature, formatString("dmg %d %s$$rp$$", creature->entityNumber, amount.c_str()));
        }
    }
    // Names the base class version on purpose: the chest's own activate is the function that leads
    // here.
    if (creature)
        Entity::activate(creature);
    // The reward is a percentage, so 150 becomes a factor of 1.5; values below 1 give nothing.
    if (xpReward >= 1 && opener)
        opener->awardExperience(itemLevel, OpenExperience, static_cast<float>(xpReward) / 100.0f);
    if (legendReward != 0.0f && g_game && g_game->isPlayerSide(opener))
        g_game->legendPoints += legendReward;
    if (!openText.empty())
    {
        // The anomaly text promises a find, so it is swapped for the empty-handed one unless the
        // spawn system generated something.
        const std::string text =
            equalsNoCase(openText, "$$AnomalyTextItem$$") && !generated ? "$$AnomalyTextNothing$$" : openText;
        tell(opener, text, MessageType::Personal);
    }
}

// ---------------------------------------------------------------------------------------------
// Breaking, picking and triggers

void Chest::onAttackedBy(Entity* attacker)
{
    // Each attack makes noise, including those that do not break the chest.
    if (damageNoiseRange > 0.0f && g_game)
        g_game->makeNoise(attacker, this, damageNoiseRange);
    // Goes on only for a chest that has health to lose, has lost all of it and is not broken yet.
    if (getMaxHealth() < 1 || getHealth() > 0 || broken)
        return;
    if (trap)
        trap->tryTrigger(0.0f, attacker);
    // The result of opening does not matter here: the chest is marked broken below even if its
    // contents were given out earlier or its item roll failed.
    open(attacker);
    // When the breaking animation does play, update starts the removal later, as the broken loop
    // begins.
    if (!playAnimation("break", BreakPriority, PlayOnce, false) && fadeTime > 0.0f)
        fadeRemove(fadeTime);
    broken = true;
    if (!displayName.empty() && g_game)
        g_game->sendMessage(MessageType::Announcement, makeLocKey("NamedChestDestroyed", "%s", displayName.c_str()),
                            1, 0, -1, -1);
}

void Chest::pickLock(Entity* picker)
{
    if (!g_gameSettings || !g_randomSystem)
        return;
    // A picked lock goes straight to activate, past the key check and the opening time in use.
    if (pickObjectLock(*this, picker, requiresKey, trap.get(), ObjectSoundRange))
        if (auto* creature = dynamic_cast<Sentient*>(picker))
            activate(creature);
}

void Chest::onTrigger(Entity* source, const std::string& name)
{
    // The key name doubles as the trigger name, so a chest that needs no key ignores all triggers.
    // A matching trigger opens a usable chest without asking for the key, and breaks one that is
    // only attackable.
    if (requiresKey.empty() || !equalsNoCase(requiresKey, name))
        return;
    if (usableObject)
    {
        if (auto* creature = dynamic_cast<Sentient*>(source))
            activate(creature);
    }
    else if (canAttack)
        destroyBy(source);
}

void Chest::jostle(float strength)
{
    if (trap)
        trap->jostle(strength);
}

// ---------------------------------------------------------------------------------------------
// Records

void Chest::writeKindState(BitStream& stream, const Entity* receiver) const
{
    // One flag: the chest can still be used (a closed, unbroken usable object).
    stream.writeBool(closed && usableObject && !broken);
    // The order of these fields is the format of the record: whatever reads it must take the flag,
    // name, lock flag, pick chance and trap state in the same sequence.
    stream.writeString(displayName);
    const bool locked = !requiresKey.empty();
    stream.writeBool(locked);
    const int32_t skill = receiver ? receiver->getStat(CharacterStat::LockPicking) : 0;
    // Worked out for the receiver's own lock picking skill, so two viewers can be sent different
    // chances. An unlocked chest reports 1, and no receiver counts as skill 0.
    stream.writeFloat(locked && g_gameSettings ? g_gameSettings->lockPickChance(position.zone, skill) : 1.0f);
    const int32_t trapLevel = trap ? trap->ownerLevel() : levelNumber();
    Trap::writePerceivedState(stream, trap.get(), decoyTrap.get(), trapLevel, receiver);
}

void Chest::writeSave(BitStream& stream) const
{
    // The layout is the item count, the items, the key and the name, and readSave must follow it
    // exactly. Change both together.
    stream.writeInt(32, static_cast<int32_t>(storedItems.size()));
    for (const std::unique_ptr<Item>& item : storedItems)
        item->write(stream, true);
    stream.writeString(requiresKey);
    stream.writeString(displayName);
}

void Chest::readSave(int32_t version, BitStream& stream)
{
    chanceToStartBroken = 0.0f;
    // The check below allows at most one item per remaining byte: with 320 bits left, 40 items
    // pass and 41 are refused. This also keeps a damaged count from reserving a huge list.
    const int32_t count = stream.readInt(32);
    if (stream.hasFailed())
        return;
    // Each stored item takes at least a few bytes: a count beyond what is left is damage.
    if (count < 0 || count > stream.remainingBits() / 8)
    {
        logPrint(LogError, "Chest %d: bad stored item count %d\n", entityNumber, count);
        stream.markFailed();
        return;
    }
    // Everything is read into locals and moved into the chest only after the last check, so a
    // failed read leaves its items, key and name untouched, and the items read so far are freed.
    std::vector<std::unique_ptr<Item>> items;
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        auto item = std::make_unique<Item>();
        if (!item->read(stream, true, version, false))
        {
            stream.markFailed();
            return;
        }
        items.push_back(std::move(item));
    }
    std::string key = stream.readString();
    std::string name = stream.readString();
    if (stream.hasFailed())
        return;
    storedItems = std::move(items);
    requiresKey = std::move(key);
    displayName = std::move(name);
}

// ---------------------------------------------------------------------------------------------
// Items gathered by a chest

void Chest::storeItem(Item* item)
{
    // Takes ownership of a bare pointer, so the item must have no other owner and must not be
    // stored twice.
    if (item)
        storedItems.emplace_back(item);
}

bool Chest::collectItem(Item* item, const WorldPosition& where)
{
    // True means the chest now owns the item; on false it remains the caller's.
    if (!item || collectDist <= 0.0f)
        return false;
    const DatabaseEntryType type = item->getEntryType();
    if (type != DatabaseEntryType::Item && type != DatabaseEntryType::QuestItem)
        return false;
    // An item at exactly the collecting distance is still taken.
    if (WorldPosition::difference(where, position).length() > collectDist)
        return false;
    storeItem(item);
    return true;
}

void Chest::collectNearbyItems()
{
    if (collectDist <= 0.0f || !g_game)
        return;
    std::vector<Entity*> nearby;
    g_game->findEntitiesInRadius(position, collectDist, false, nearby);
    // Gathered first: removing an entity must not disturb the list being walked.
    std::vector<SafePointer> grounds;
    for (Entity* entity : nearby)
        if (dynamic_cast<ItemGround*>(entity))
            grounds.emplace_back(entity);
    for (const SafePointer& cell : grounds)
    {
        // Null if the entity has been deleted since it was gathered, which removing an earlier one
        // may cause.
        auto* ground = cell.getAs<ItemGround>();
        if (!ground)
            continue;
        // The item leaves the object before the object is deleted, so only the chest owns it.
        const bool owned = !ground->itemNotOwned;
        Item* item = ground->takeItem();
        // An item the ground object did not own is not stored, since the chest would later delete
        // something that belongs elsewhere.
        if (item && owned)
            storeItem(item);
        // The Game must drop both the entity and its pending events before the deletion, or it
        // would be left with pointers to a dead object.
        g_game->removeEntity(ground);
        g_game->cancelEventsFor(ground);
        delete ground;
    }
}

// ---------------------------------------------------------------------------------------------
// The chests made directly

Chest* Chest::finishSpecialChest(Chest* chest, const WorldPosition& where, bool freeSpot, const char* animation,
                                 float newFacing, const std::string& name)
{
    // Runs first because it rolls a facing and perhaps a name, which the caller's values then
    // overwrite further down. This function takes over the chest: a null result means it has been
    // deleted.
    chest->initForLevel(where.zone);
    WorldPosition spot = where;
    if (freeSpot && g_game && g_worldServices && g_worldServices->isLevelLoaded(where.zone))
    {
        WorldPosition start = where;
        if (g_gameSettings && g_gameSettings->useCollision)
            start.wrapToZone();
        // The search widens ring by ring from the start and stops at the first free spot. With no
        // tile width only ring 0 is tried, and if nothing is free the chest stands at the place
        // asked for.
        const int32_t rings = g_gameSettings ? g_gameSettings->levelTileWidth : 0;
        WorldPosition found;
        for (int32_t ring = 0; ring <= rings; ++ring)
            if (g_game->findFreeSpotOnRing(start, ring, found, chest, false, false, 0))
            {
                spot = found;
                break;
            }
    }
    chest->setPosition(spot);
    chest->setDestination(spot);
    chest->playAnimation(animation, StatePriority, Loop, true);
    chest->facing = newFacing;
    chest->displayName = name;
    if (!g_game || g_game->addEntity(chest, 0, false) < 0)
    {
        // Set-up may already have queued events for the chest, so they are cancelled before it is
        // deleted.
        if (g_game)
            g_game->cancelEventsFor(chest);
        delete chest;
        return nullptr;
    }
    return chest;
}

Chest* Chest::createDeadBody(Entity* creature, const WorldPosition& where, bool freeSpot)
{
    if (!asNpc(creature))
        return nullptr;
    Chest* chest = makeChest(isMaleEntity(creature) ? "ChestDeadBodyUniqueMale" : "ChestDeadBodyUniqueFemale");
    if (!chest)
        return nullptr;
    // Must come before finishSpecialChest, whose set-up picks traps by item level.
    chest->setItemLevel(levelNumberOf(where.zone));
    chest->setModelHandle(creature->model);
    chest->scale = creature->scale;
    const std::string name = makeLocKey("DeadBodyName", "%s",
                                        g_game ? g_game->getDisplayName(creature, false, false).c_str() : "");
    // The creature's facing may have run past a full turn, so it is brought back into range first.
    return finishSpecialChest(chest, where, freeSpot, "closed", wrapFacing(creature->facing), name);
}

Chest* Chest::createStatue(Entity* player, const WorldPosition& where)
{
    if (!player)
        return nullptr;
    Chest* chest = makeChest(isMaleEntity(player) ? "ChestStatueMale" : "ChestStatueFemale");
    if (!chest)
        return nullptr;
    chest->setItemLevel(1);
    const std::string name = makeLocKey("PlayerStatueName", "%s", player->name.c_str());
    return finishSpecialChest(chest, where, true, "idle", directionToAngle(SpecialChestDirection), name);
}

Chest* Chest::createNamedChest(const std::string& definitionName, int32_t chestLevel, const WorldPosition& where,
                               const std::string& nameKey, const std::string& nameText)
{
    Chest* chest = makeChest(definitionName);
    if (!chest)
        return nullptr;
    chest->setItemLevel(chestLevel);
    return finishSpecialChest(chest, where, true, "closed", directionToAngle(SpecialChestDirection),
                              makeLocKey(nameKey, "%s", nameText.c_str()));
}

Chest* Chest::createPersonalGift(Entity* npc, Entity* player, const WorldPosition& where, bool announce)
{
    if (!asNpc(npc))
        return nullptr;
    Chest* chest = makeChest("ChestPersonalGift");
    if (!chest)
        return nullptr;
    // The gift follows the level of the giver, not that of the place where it stands.
    chest->setItemLevel(npc->getLevel());
    std::string covenantName;
    if (g_game)
        g_game->getCovenantName(covenantName, npc->getCovenantIndex());
    const std::string npcName = g_game ? g_game->getDisplayName(npc, false, false) : std::string();
    Chest* made = finishSpecialChest(chest, where, true, "closed", directionToAngle(SpecialChestDirection),
                                     makeLocKey("PersonalGiftChestName", "%s %s", npcName.c_str(), covenantName.c_str()));
    // Announced only once the chest is really in the world. The player's presence is required, but
    // the message does not use it.
    if (made && announce && player && g_game)
        g_game->sendMessage(MessageType::CovenantKnownNews,
                            makeLocKey("AnnouncePersonalGift", "%s %s", npcName.c_str(), covenantName.c_str()), 1, 0,
                            -1, -1);
    return made;
}
