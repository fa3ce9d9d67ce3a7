/*
 * Turns database entries into modifiers that change the whole world (level -1) or one level, and
 * applies and undoes their effects. The lists handed in own their modifiers: picking and reading
 * append objects made by create, and pickForWorld first deletes what the list holds, so it has to
 * run before pickForLevels when both fill one list. The modify functions adjust a value the caller
 * passes in, while activate writes into the Game, the spawn system and the world services. Quest,
 * event, spawn and price changes are taken back by deactivate from the same stored values, so it
 * needs the object that was activated: the spawn key is not part of the saved form.
 */
#include "server/objects/WorldModifier.h"

#include "core/BitStream.h"
#include "core/Database.h"
#include "core/Log.h"
#include "core/SmallHelpers.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"
#include "server/behaviors/SpawnSystem.h"
#include "server/game/Game.h"
#include "world/SpawnTable.h"
#include "world/WorldServices.h"

// Kinds index the per-kind arrays and number the composed key names, so both counts have to grow
// together.
static_assert(WorldModifier::ModifiedChanceTypeCount == ModifiedChanceType::Count);

namespace
{
// Keys of the monster weights a modifier adds to levels; far above those of world events.
int32_t nextSpawnKey = 0x40000000;

// The object tables a modifier's object types change.
constexpr int32_t objectTables[] = {SpawnTableKind::Chest, SpawnTableKind::Trap, SpawnTableKind::Object};

// Each name of a repeated key as an entry of that type (null for a name without one).
void readEntries(const DatabaseEntry& entry, const char* key, DatabaseEntryType type,
                 std::vector<const DatabaseEntry*>& out)
{
    std::vector<std::string> names;
    KeyTable::readTextList(entry, key, names);
    out.clear();
    for (const std::string& name : names)
    {
        // A name without a match still gets a null, so the list stays in step with the multipliers
        // read beside it: for A, unknown, B with 2, 3, 4, B keeps its 4. Users of these lists skip
        // the nulls. Type None accepts an entry of any type.
        const DatabaseEntry* found = g_database ? g_database->findEntry(name, "", type) : nullptr;
        out.push_back(found && (type == DatabaseEntryType::None || found->getType() == type) ? found : nullptr);
    }
}

// Drops both lists of a pair whose lengths differ, with the pair's line.
template <class A>
void dropMismatched(std::vector<A>& names, std::vector<float>& values, const char* format, const DatabaseEntry& entry,
                    int level)
{
    // The two lists are paired by index, so with unequal lengths there is no telling which value
    // belongs to which name; both go, and the rest of the modifier still loads.
    if (names.size() == values.size())
        return;
    logPrint(level, format, entry.name().c_str());
    names.clear();
    values.clear();
}

// The WorldModifier entries whose flag key is set, with their summed "SpawnChance".
float collectCandidates(const char* flagKey, std::vector<DatabaseEntry*>& out)
{
    out.clear();
    float total = 0.0f;
    if (!g_database)
        return total;
    for (DatabaseEntry* entry = g_database->findFirstEntryOfType(DatabaseEntryType::WorldModifier); entry;
         entry = g_database->findNextEntryOfType(entry))
    {
        // An entry with both flags set is a candidate for the world and for levels alike.
        if (entry->getInt(flagKey) == 0)
            continue;
        out.push_back(entry);
        // pickWeighted adds up the same chances in the same order, so its draw is measured against
        // this sum.
        total += entry->getFloat("SpawnChance", 0.0f);
    }
    return total;
}

// Up to MaxPickTries weighted draws among the candidates while picks are left; a taken
// modifier (at the level, for a player of that level, compatible with the list) is appended
// and its count change applies.
void pickWeighted(std::vector<WorldModifier*>& list, const std::vector<DatabaseEntry*>& candidates, float total,
                  int32_t count, int32_t levelIndex, int32_t playerLevel)
{
    // A draw that takes nothing or is turned down still uses up a try, so the loop ends even when
    // no candidate fits.
    for (int32_t attempt = 0; attempt < WorldModifier::MaxPickTries && count >= 1; ++attempt)
    {
        // With chances 2, 3 and 5 the total is 10; a draw of 0.4 gives 4, the running sum goes 2,
        // 5, and the second candidate is taken. A chance of 0 can't win, as it leaves the running
        // sum where it was. Without a random system the draw is 0 and the first candidate with a
        // positive chance wins.
        const float r = (g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f) * total;
        float running = 0.0f;
        DatabaseEntry* taken = nullptr;
        for (DatabaseEntry* candidate : candidates)
        {
            running += candidate->getFloat("SpawnChance", 0.0f);
            if (r < running)
            {
                taken = candidate;
                break;
            }
        }
        if (!taken)
            continue;
        WorldModifier* modifier = WorldModifier::create(taken);
        // The level has to be set before the compatibility check, which compares this modifier
        // just with those of the same level.
        modifier->level = levelIndex;
        if (playerLevel >= modifier->minPlayerLevel && modifier->isCompatibleWith(list))
        {
            list.push_back(modifier);
            // One pick is used up and the modifier's own change is added: with 2 left, a change of
            // 0 leaves 1, a change of 1 leaves 2, and a change of -1 leaves 0 and ends the
            // picking.
            count += modifier->countChange - 1;
        }
        else
            delete modifier;
    }
}

const DatabaseEntry* findModifierEntry(const std::string& name)
{
    DatabaseEntry* entry = g_database ? g_database->findEntry(name, "", DatabaseEntryType::WorldModifier) : nullptr;
    return entry && entry->getType() == DatabaseEntryType::WorldModifier ? entry : nullptr;
}

// Ignores case; a null entry is never named.
bool namesEntry(const std::vector<std::string>& names, const DatabaseEntry* entry)
{
    if (!entry)
        return false;
    for (const std::string& name : names)
        if (compareNoCase(name, entry->name()) == 0)
            return true;
    return false;
}

// Whether the factor changes a price.
bool changesPrice(float factor)
{
    return factor != 0.0f && factor != 1.0f;
}
}

// ---------------------------------------------------------------------------------------------
// Loading

WorldModifier* WorldModifier::create(DatabaseEntry* entry)
{
    if (!entry)
        return nullptr;
    auto* modifier = new WorldModifier();
    // Each modifier made here gets its own key, so that two copies of one entry on the same level
    // add and remove their monster weights under different keys.
    modifier->spawnKey = nextSpawnKey++;
    modifier->setEntry(entry);
    return modifier;
}

void WorldModifier::initFromDatabase(DatabaseEntry* newEntry)
{
    if (!newEntry)
        return;
    const DatabaseEntry& e = *newEntry;
    KeyTable::readInt(e, "MaxCopiesOfSelf", maxCopies);
    KeyTable::readInt(e, "NumModifiersChange", countChange);
    KeyTable::readTextList(e, "IncompatibleModifier", incompatible);
    // Multiplier and change of a kind come from two separate keys, matched by the kind's index in
    // both lists.
    const std::vector<std::string>& multKeys =
        KeyTable::composedKeys("ModifiedNumberMult", &modifiedChanceTypeName, ModifiedChanceTypeCount);
    const std::vector<std::string>& changeKeys =
        KeyTable::composedKeys("ModifiedNumberChange", &modifiedChanceTypeName, ModifiedChanceTypeCount);
    for (size_t i = 0; i < static_cast<size_t>(ModifiedChanceTypeCount); ++i)
    {
        KeyTable::readFloat(e, multKeys[i], numberMults[i]);
        KeyTable::readFloat(e, changeKeys[i], numberChanges[i]);
    }
    readEntries(e, "ModifiedActivityName", DatabaseEntryType::Activity, activities);
    KeyTable::readFloatList(e, "ModifiedActivityChanceMult", activityMults);
    dropMismatched(activities, activityMults, "Activity name count doesn't match activity chance mult in %s\n", e,
                   LogWarning);
    KeyTable::readTextList(e, "MonsterArchetype", monsterArchetypes);
    KeyTable::readFloatList(e, "MonsterChanceMult", monsterMults);
    dropMismatched(monsterArchetypes, monsterMults,
                   "Mismatched MonsterArchetype and MonsterChanceMult list size in %s\n", e, LogDeveloper);
    // Read without a type, so the list can mix entries of different types.
    readEntries(e, "ObjectType", DatabaseEntryType::None, objectTypes);
    KeyTable::readFloatList(e, "ObjectChanceMult", objectMults);
    dropMismatched(objectTypes, objectMults, "Mismatched ObjectType and ObjectChanceMult list size in %s\n", e,
                   LogDeveloper);
    readEntries(e, "AmbientObjectType", DatabaseEntryType::None, ambientObjects);
    KeyTable::readFloatList(e, "AmbientObjectChanceMult", ambientMults);
    dropMismatched(ambientObjects, ambientMults,
                   "Mismatched AmbientObjectType and AmbientObjectChanceMult list size in %s\n", e, LogDeveloper);
    readEntries(e, "EnhancementType", DatabaseEntryType::None, enhancements);
    KeyTable::readFloatList(e, "EnhancementChanceMult", enhancementMults);
    dropMismatched(enhancements, enhancementMults,
                   "Mismatched EnhancementType and EnhancementChanceMult list size in %s\n", e, LogDeveloper);
    KeyTable::readTextList(e, "QuestType", questTypes);
    KeyTable::readFloatList(e, "QuestExtraChance", questChances);
    dropMismatched(questTypes, questChances, "Mismatched QuestType and QuestExtraChance list size in %s\n", e,
                   LogDeveloper);
    KeyTable::readTextList(e, "EventType", eventTypes);
    KeyTable::readFloatList(e, "EventExtraChance", eventChances);
    dropMismatched(eventTypes, eventChances, "Mismatched EventType and EventExtraChance list size in %s\n", e,
                   LogDeveloper);
    KeyTable::readInt(e, "MinPlayerLevel", minPlayerLevel);
    KeyTable::readFlag(e, "Secret", secret);
    KeyTable::readFloat(e, "FoodPriceMult", foodPriceMult);
    KeyTable::readFloat(e, "DrinkPriceMult", drinkPriceMult);
    KeyTable::readFloat(e, "ItemPriceMult", itemPriceMult);
    KeyTable::readEnumList(e, "DisallowNpcTypeOnStart", &npcTypeFromName, bannedNpcTypes);
    KeyTable::readFlag(e, "PreventsHighStressQuests", preventsHighStressQuests);
}

// ---------------------------------------------------------------------------------------------
// Picking

void WorldModifier::pickForWorld(std::vector<WorldModifier*>& list, int32_t playerLevel)
{
    // The list owns its modifiers, so pointers to them kept elsewhere are dangling after this.
    deleteAllPointers(list);
    std::vector<std::string> names;
    if (g_worldServices)
        g_worldServices->getWorldModifierNames(names);
    // Named modifiers replace the random choice altogether: player level, compatibility and the
    // count limits are not checked. Unknown names are skipped, and no random pick makes up for
    // them.
    if (!names.empty())
    {
        for (const std::string& name : names)
            if (const DatabaseEntry* entry = findModifierEntry(name))
                list.push_back(create(const_cast<DatabaseEntry*>(entry)));
        return;
    }
    const int32_t minimum = g_gameSettings ? g_gameSettings->minWorldModifiers : 0;
    const int32_t maximum = g_gameSettings ? g_gameSettings->maxWorldModifiers : 0;
    // A negative count adds nothing either, as pickWeighted needs at least 1 to draw.
    const int32_t count = g_randomSystem ? g_randomSystem->randomIntRange(minimum, maximum, 0) : minimum;
    if (count == 0)
        return;
    std::vector<DatabaseEntry*> candidates;
    const float total = collectCandidates("World", candidates);
    pickWeighted(list, candidates, total, count, -1, playerLevel);
}

// Appends to the list without clearing it, so world modifiers picked earlier stay. Every level
// that isn't secret rolls for itself, and one that wins starts with a single pick, which a
// modifier's count change can extend.
void WorldModifier::pickForLevels(std::vector<WorldModifier*>& list, int32_t playerLevel)
{
    std::vector<DatabaseEntry*> candidates;
    const float total = collectCandidates("Level", candidates);
    if (candidates.empty() || !g_worldServices)
        return;
    const float chance = g_gameSettings ? g_gameSettings->levelModifierChance : 0.0f;
    const int32_t levels = g_worldServices->getLevelCount();
    for (int32_t i = 0; i < levels; ++i)
    {
        if (g_worldServices->isSecretLevel(i))
            continue;
        if (chance > 0.0f && g_randomSystem && g_randomSystem->chance(chance, 0))
            pickWeighted(list, candidates, total, 1, i, playerLevel);
    }
}

// Compares with modifiers of the same level value, so a world modifier and a level modifier never
// exclude each other. This modifier must not be in the list yet, or it would count itself as a
// second copy.
bool WorldModifier::isCompatibleWith(const std::vector<WorldModifier*>& list) const
{
    // Starts at 1 for this modifier itself. With maxCopies 2, one other copy gives 2 and passes, a
    // second gives 3 and fails; maxCopies of 0 or less counts as 1.
    int32_t copies = 1;
    for (const WorldModifier* other : list)
    {
        if (!other || other->level != level)
            continue;
        if (other->getEntry() == getEntry())
        {
            // Copies are judged by their number alone; the incompatible names are not looked at
            // for the same entry.
            ++copies;
            // std::max keeps a first copy possible whatever the entry says.
            if (std::max(maxCopies, 1) < copies)
                return false;
        }
        else if (namesEntry(incompatible, other->getEntry()) || namesEntry(other->incompatible, getEntry()))
            return false;
    }
    return true;
}

// Tests on a temporary modifier, which takes no spawn key and leaves the list unchanged.
bool WorldModifier::canAddByName(const std::string& name, int32_t playerLevel, const std::vector<WorldModifier*>& list)
{
    const DatabaseEntry* entry = findModifierEntry(name);
    if (!entry)
        return false;
    WorldModifier probe;
    probe.setEntry(const_cast<DatabaseEntry*>(entry));
    return playerLevel >= probe.minPlayerLevel && probe.isCompatibleWith(list);
}

// ---------------------------------------------------------------------------------------------
// Saved form

void WorldModifier::write(const std::vector<WorldModifier*>& list, BitStream& stream)
{
    // The count includes null modifiers, so each of them still writes a name and a level to keep
    // the records aligned.
    stream.writeInt(32, static_cast<int32_t>(list.size()));
    for (const WorldModifier* modifier : list)
    {
        stream.writeString(modifier ? modifier->getEntryName() : std::string());
        stream.writeInt(32, modifier ? modifier->level : -1);
    }
}

// Appends what it reads and doesn't clear the list. On a failed stream it returns false, but
// modifiers read before the failure stay in the list and belong to the caller.
bool WorldModifier::read(std::vector<WorldModifier*>& list, BitStream& stream, int32_t saveVersion)
{
    const int32_t count = stream.readInt(32);
    const int32_t levels = g_worldServices ? g_worldServices->getLevelCount() : 0;
    for (int32_t i = 0; i < count && !stream.hasFailed(); ++i)
    {
        const std::string name = stream.readString();
        // Older saves hold no level, and their modifiers cover the world. The level is read before
        // the name is looked up, so that skipping an unknown entry leaves the stream at the next
        // record.
        const int32_t levelIndex = saveVersion >= LevelSaveVersion ? stream.readInt(32) : -1;
        if (stream.hasFailed())
            break;
        const DatabaseEntry* entry = findModifierEntry(name);
        if (!entry)
            continue;
        // -1 is valid even without world services; then the level count is 0 and every other level
        // is turned away.
        if (levelIndex < -1 || levelIndex >= levels)
        {
            logPrint(LogWarning, "World modifier %s on level %d is outside the world\n", name.c_str(), levelIndex);
            continue;
        }
        WorldModifier* modifier = create(const_cast<DatabaseEntry*>(entry));
        modifier->level = levelIndex;
        list.push_back(modifier);
    }
    return !stream.hasFailed();
}

// ---------------------------------------------------------------------------------------------
// Effects

void WorldModifier::modifyValue(int32_t kind, int32_t levelIndex, float& value) const
{
    // A world modifier applies to whatever level is asked for, a level modifier to its own.
    if (kind < 0 || kind >= ModifiedChanceTypeCount || (level != -1 && level != levelIndex))
        return;
    const float multiplier = numberMults[static_cast<size_t>(kind)];
    // A multiplier of 0 means no effect, not a value of 0. Multiplying comes before adding: if the
    // curve gives 2 and the change is 5, a value of 10 becomes 25, not 30.
    if (multiplier != 0.0f)
        value *= curve(multiplier);
    const float change = numberChanges[static_cast<size_t>(kind)];
    if (change != 0.0f)
        value += change;
}

void WorldModifier::modifyActivityChance(const DatabaseEntry* activity, float& chance) const
{
    // Activities are chosen for the world as a whole here, so a modifier bound to a level leaves
    // them alone.
    if (level != -1 || !activity)
        return;
    for (size_t i = 0; i < activities.size(); ++i)
    {
        const DatabaseEntry* listed = activities[i];
        if (!listed)
            continue;
        const DatabaseEntry* base = listed->base();
        // Matches the listed activity, its base, or an entry the base inherits from. Several
        // listed entries can match one activity, and their multipliers then stack.
        if (activity == listed || (base && (activity == base || base->inheritsFrom(activity))))
            chance *= curve(activityMults[i]);
    }
}

void WorldModifier::modifyAmbientObjectChance(const DatabaseEntry* object, int32_t levelIndex, float& chance) const
{
    if (!object || (level != -1 && level != levelIndex))
        return;
    // Needs the very same entry, without the look at bases that activities get; an object listed
    // twice is scaled twice.
    for (size_t i = 0; i < ambientObjects.size(); ++i)
        if (ambientObjects[i] == object)
            chance *= curve(ambientMults[i]);
}

// Shared by activate and deactivate so that both reach the same levels. It visits nothing without
// world services, which is why the visitors use them unchecked.
template <class Visit>
void WorldModifier::forEachCoveredLevel(Visit visit) const
{
    if (!g_worldServices)
        return;
    if (level != -1)
    {
        // A level outside the world is passed over rather than handed to the world services.
        if (level >= 0 && level < g_worldServices->getLevelCount())
            visit(level);
        return;
    }
    const int32_t levels = g_worldServices->getLevelCount();
    for (int32_t g = 0; g < levels; ++g)
        visit(g);
}

// Multiplies and adds onto running state, so a second call without deactivate between them applies
// the effects twice.
void WorldModifier::activate(Game& game) const
{
    for (size_t i = 0; i < questTypes.size(); ++i)
        game.addRandomQuestChance(questTypes[i], questChances[i]);
    for (size_t i = 0; i < eventTypes.size(); ++i)
        game.addRandomEventChance(eventTypes[i], eventChances[i]);
    for (size_t i = 0; i < enhancements.size(); ++i)
        if (enhancements[i] && g_spawnSystem)
            g_spawnSystem->addWorldModifierEnhancement(enhancements[i], enhancementMults[i]);
    if (!monsterArchetypes.empty() || !objectTypes.empty())
    {
        forEachCoveredLevel([this](int32_t g) {
            for (size_t i = 0; i < monsterArchetypes.size(); ++i)
                if (const MonsterArchetype* archetype =
                        g_gameSettings ? g_gameSettings->findMonsterArchetype(monsterArchetypes[i]) : nullptr)
                    g_worldServices->scaleLevelMonsterArchetypeChance(g, archetype, monsterMults[i], spawnKey);
            // Object chances are scaled in place without a key, so a multiplier of 0 is left out:
            // deactivate undoes the scaling by the inverse, and 0 has none.
            for (size_t i = 0; i < objectTypes.size(); ++i)
                if (objectTypes[i] && objectMults[i] != 0.0f)
                    for (const int32_t table : objectTables)
                        g_worldServices->scaleLevelSpawnChance(g, table, objectTypes[i], objectMults[i]);
        });
    }
    // The order food, drink, item has to match the indexes of the Game's price factors and the
    // same array in deactivate.
    const float factors[3] = {foodPriceMult, drinkPriceMult, itemPriceMult};
    for (size_t i = 0; i < 3; ++i)
        if (changesPrice(factors[i]))
            game.priceFactors[i] *= factors[i];
}

// Must follow an activate of the same object, as the divisions would otherwise change chances and
// prices that were never scaled.
void WorldModifier::deactivate(Game& game) const
{
    for (size_t i = 0; i < questTypes.size(); ++i)
        game.removeRandomQuestChance(questTypes[i], questChances[i]);
    for (size_t i = 0; i < eventTypes.size(); ++i)
        game.removeRandomEventChance(eventTypes[i], eventChances[i]);
    forEachCoveredLevel([this](int32_t g) {
        // Monster weights are removed by the modifier's key, not by archetype, so every name that
        // is found makes the same call for the level.
        for (const std::string& name : monsterArchetypes)
            if (g_gameSettings && g_gameSettings->findMonsterArchetype(name))
                g_worldServices->removeLevelMonsterChanceMults(g, spawnKey);
        // Scales by the inverse: a chance of 3 doubled to 6 is multiplied by 0.5 and returns to 3.
        // With multipliers such as 0.3, float rounding can leave a tiny difference.
        for (size_t i = 0; i < objectTypes.size(); ++i)
            if (objectTypes[i] && objectMults[i] != 0.0f)
                for (const int32_t table : objectTables)
                    g_worldServices->scaleLevelSpawnChance(g, table, objectTypes[i], 1.0f / objectMults[i]);
    });
    const float factors[3] = {foodPriceMult, drinkPriceMult, itemPriceMult};
    // The same test as in activate picks the same factors, and it also keeps a factor of 0 out of
    // the division.
    for (size_t i = 0; i < 3; ++i)
        if (changesPrice(factors[i]))
            game.priceFactors[i] /= factors[i];
}
