/*
 * Picks which named world's records are in use, stores hardcore characters as they die and lets
 * quests draw their items back out, and turns quest counts into extra random weight. chooseWorld
 * only sets the name; the records change when load clears the registry and reads the file that
 * getFileName derives from that name. Deaths flow from recordDeath through addFallenHero to
 * appendFallenHero, which trims the list. Later, pickFallenHero yields an index that the other
 * fallen-hero calls take.
 */
#include "server/player/PersistentWorld.h"

#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/NameGenerator.h"
#include "core/PlatformSystem.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "core/UserVarSystem.h"
#include "definitions/GameSettings.h"
#include "definitions/QuestDefinition.h"
#include "definitions/QuestEntries.h"
#include "model/ItemBase.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "server/objects/Inventory.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cctype>
#include <cmath>

PersistentWorld* g_persistentWorld = nullptr;

bool persistentWorldActive()
{
    return g_platform && g_platform->expansionPresent();
}

namespace
{
bool inAdventureMode()
{
    return g_game && g_game->isAdventureMode();
}
}

PersistentWorld::PersistentWorld() = default;

PersistentWorld::~PersistentWorld() = default;

// ---------------------------------------------------------------------------------------------
// Lifetime

void PersistentWorld::create()
{
    if (!g_persistentWorld)
        g_persistentWorld = new PersistentWorld();
}

// The clear call reads g_gameSettings to rebuild the quest records, so at this point the settings
// must either still exist or their pointer must be null.
void PersistentWorld::destroy()
{
    if (!g_persistentWorld)
        return;
    g_persistentWorld->clear();
    delete g_persistentWorld;
    g_persistentWorld = nullptr;
}

void PersistentWorld::clearCharacters()
{
    characters.clear();
}

void PersistentWorld::clear()
{
    clearCharacters();
    races.clear();
    quests.clear();
    if (!g_gameSettings)
        return;
    // A name without an entry still gets a record, with a null entry, so code that walks the
    // records has to check for null.
    for (const std::string& name : g_gameSettings->persistentQuest)
        quests.push_back({findQuestEntry(name), 0, 0});
}

// ---------------------------------------------------------------------------------------------
// Choice of the world

std::string PersistentWorld::cleanWorldName(const std::string& name)
{
    std::string clean;
    for (const char c : name)
    {
        // The limit counts kept characters, not input ones, so dropped characters don't use up the
        // length.
        if (clean.size() >= MaxNameLength)
            break;
        // std::isalnum is undefined for negative values, which a plain char can hold for bytes
        // above 127.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == ' ' || c == '_' || c == '-')
            clean += c;
    }
    return clean;
}

void PersistentWorld::chooseWorld(const std::string& name)
{
    if (!persistentWorldActive())
        return;
    // Must run before worldName changes, because save takes its file name from it. The old records
    // stay in memory afterwards, so load has to follow before the next save, or they would be
    // written under the new name.
    if (!worldName.empty())
        save();
    if (inAdventureMode())
    {
        worldName.clear();
        return;
    }
    std::string chosen;
    // The "new" marker has to be caught here: cleaning would only strip its dollar signs and leave
    // a usable name. It leaves chosen empty, as does a "last" marker with no stored name, and both
    // then get a generated name.
    if (!name.empty() && !equalsNoCase(name, "$$NewPersistentWorld$$"))
        chosen = equalsNoCase(name, "$$LastPersistentWorld$$")
                     ? (g_userVarSystem ? g_userVarSystem->getString("LastPersistentWorldName") : std::string())
                     : name;
    chosen = cleanWorldName(chosen);
    // A name that keeps nothing a file name may hold is a new world, as no name is.
    if (chosen.empty() && g_nameGenerator && g_randomSystem)
        chosen = cleanWorldName(g_nameGenerator->generateName("galaxies", g_randomSystem->nextState(0)));
    worldName = chosen;
    if (g_userVarSystem)
        g_userVarSystem->setString("LastPersistentWorldName", worldName);
}

std::string PersistentWorld::getFileName() const
{
    return FileSystem::buildSafeFileName("chars", persistentWorldActive() ? cleanWorldName(worldName) : "global", "pwl");
}

// ---------------------------------------------------------------------------------------------
// Fallen heroes

void PersistentWorld::recordDeath(const Player* player, const Entity* killer)
{
    addFallenHero(player, killer);
}

void PersistentWorld::addFallenHero(const Sentient* dying, const Entity* killer)
{
    if (!dying || !dying->isHardcoreMode())
        return;
    auto character = std::make_unique<PersistentCharacter>();
    character->name = dying->name;
    character->money = dying->getStat(CharacterStat::Money);
    character->level = dying->getStat(CharacterStat::Level);
    const int32_t levelIndex = dying->position.zone;
    // A character outside any level, or dying with no world loaded, counts as area level 1, so
    // ranges that include 1 can still pick it.
    character->areaLevel = levelIndex < 0 || !g_world ? 1 : g_world->getLevelMonsterLevel(levelIndex);
    if (const InventoryBase* carried = dying->getInventory())
        for (int32_t group = InventoryGroupIndex::Main; group <= InventoryGroupIndex::Main + 5; ++group)
            character->inventory->copyGroupFrom(group, *carried);
    character->pruneItems();
    // The cast gives null for a missing killer and for one that is not an Actor; killerType then
    // keeps its initial value.
    if (const auto* actor = dynamic_cast<const Actor*>(killer))
        character->killerType = actor->monsterType;
    appendFallenHero(std::move(character));
}

// Takes ownership and ignores null. Trimming from the front shifts the remaining indices, so an
// index obtained earlier may then name another hero. More than one can go at once: 1500 records
// read from a file become 1501 with the next death, and the oldest 501 are erased.
void PersistentWorld::appendFallenHero(std::unique_ptr<PersistentCharacter> character)
{
    if (!character)
        return;
    characters.push_back(std::move(character));
    if (characters.size() > static_cast<size_t>(MaxFallenHeroes))
        characters.erase(characters.begin(), characters.end() - MaxFallenHeroes);
}

const PersistentCharacter* PersistentWorld::getFallenHero(int32_t index) const
{
    return index >= 0 && index < getFallenHeroCount() ? characters[static_cast<size_t>(index)].get() : nullptr;
}

int32_t PersistentWorld::pickFallenHero(int32_t minimum, int32_t maximum) const
{
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < getFallenHeroCount(); ++i)
    {
        const PersistentCharacter& character = *characters[static_cast<size_t>(i)];
        if (character.areaLevel >= minimum && character.areaLevel <= maximum && character.hasItems())
            candidates.push_back(i);
    }
    if (candidates.empty() || !g_randomSystem)
        return -1;
    const auto count = static_cast<int32_t>(candidates.size());
    // With 4 candidates a roll of 0.6 gives floor(2.4) = 2, the third one. The min keeps the index
    // in range should the product reach count. What is returned is the position in characters, not
    // in candidates.
    const int32_t pick = std::min(static_cast<int32_t>(std::floor(g_randomSystem->nextFloat(0) * static_cast<float>(count))),
                                  count - 1);
    return candidates[static_cast<size_t>(pick)];
}

std::string PersistentWorld::getFallenHeroName(int32_t index) const
{
    const PersistentCharacter* character = getFallenHero(index);
    return character ? character->name : std::string();
}

const MonsterType* PersistentWorld::getFallenHeroKillerType(int32_t index) const
{
    const PersistentCharacter* character = getFallenHero(index);
    return character ? character->killerType : nullptr;
}

void PersistentWorld::takeFallenHeroItems(int32_t count, bool take, std::vector<ItemBase*>& out, int32_t index)
{
    const PersistentCharacter* character = getFallenHero(index);
    if (!character || !g_randomSystem)
        return;
    // The record is const, but its inventory is held by pointer and can still be changed, which
    // taking relies on.
    Inventory& inventory = *character->inventory;
    // Lists the occupied places of every group except 0 first, so that each item has the same
    // weight however the groups are filled.
    std::vector<InventoryPlace> places;
    for (int32_t group = 1; group < InventoryBase::GroupCount; ++group)
        for (int32_t place = 0; place < inventory.getGroupSize(group); ++place)
            if (inventory.getItem(group, place))
                places.push_back({group, place});
    std::vector<int32_t> drawn;
    g_randomSystem->pickDistinct(static_cast<int32_t>(places.size()), count, drawn);
    for (const int32_t pick : drawn)
    {
        const InventoryPlace& place = places[static_cast<size_t>(pick)];
        // Appends to out without clearing it. Without take the inventory still holds the item, so
        // the caller must not delete it.
        out.push_back(inventory.getItem(place.group, place.place));
        if (!take)
            continue;
        inventory.placeItem(place.place, place.group, nullptr, 0, true);
        if (place.group == InventoryGroupIndex::Main || place.group == InventoryGroupIndex::Stash ||
            place.group == InventoryGroupIndex::Loot || place.group == 28)
            inventory.resizeContainerGroups();
    }
}

// ---------------------------------------------------------------------------------------------
// Quest records

PersistentQuestRecord* PersistentWorld::findQuestRecord(const DatabaseEntry* entry)
{
    // Without this check a null entry would match a record whose quest name was not found. The
    // returned pointer is into the quests vector and is invalid after clear.
    if (!entry)
        return nullptr;
    for (PersistentQuestRecord& record : quests)
        if (record.entry == entry)
            return &record;
    return nullptr;
}

void PersistentWorld::onQuestCreated(const DatabaseEntry* entry)
{
    if (!persistentWorldActive())
        return;
    if (PersistentQuestRecord* record = findQuestRecord(entry))
        ++record->timesCreated;
}

// load calls this after a successful read, when the stored counts are in place.
void PersistentWorld::applyQuestEscalation()
{
    if (!persistentWorldActive() || !g_gameSettings || !g_game)
        return;
    const GameSettings& s = *g_gameSettings;
    for (const PersistentQuestRecord& record : quests)
    {
        if (!record.entry)
            continue;
        // With an escalation factor of 2, 3 escalations and 4 creations leave 3 * 2 - 4 = 2. A
        // chance factor of 0.5 makes that 1.0, a maximum of 0.75 cuts it to 0.75, and an entry
        // with RandomQuestChance 10 passes 7.5 to the Game. Zero or less adds nothing, so frequent
        // creation never lowers a chance.
        const float excess = static_cast<float>(record.timesEscalated) * s.persistentQuestEscalationMult -
                             static_cast<float>(record.timesCreated);
        if (excess <= 0.0f)
            continue;
        const float mult = std::min(excess * s.persistentQuestChanceMult, s.persistentQuestMaxChanceMult);
        g_game->addRandomQuestChance(record.entry->name(), record.entry->getFloat("RandomQuestChance", 0.0f) * mult);
        g_game->addRandomEventChance(record.entry->name(), record.entry->getFloat("RandomEventChance", 0.0f) * mult);
    }
}
