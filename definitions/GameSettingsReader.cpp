// The reader of the "GameSystem" entry: the key tables of GameSettingsKeys.h, the keys with rules
// of their own, the derived values and the lookups into the tunables.
#include "definitions/GameSettings.h"

#include "core/BitStream.h"
#include "core/ColorSystem.h"
#include "core/Database.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/PlatformSystem.h"
#include "core/StringUtil.h"
#include "core/VectorMath.h"
#include "definitions/KeyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <variant>

namespace
{
// ---- reading one value by its kind ----

void readValue(const DatabaseEntry& entry, std::string_view key, int32_t& out)
{
    out = entry.getInt(key);
}

void readValue(const DatabaseEntry& entry, std::string_view key, float& out)
{
    out = entry.getFloat(key, 0.0f);
}

void readValue(const DatabaseEntry& entry, std::string_view key, bool& out)
{
    out = entry.getInt(key) != 0;
}

void readValue(const DatabaseEntry& entry, std::string_view key, uint8_t& out)
{
    // The cast keeps the low eight bits, so 256 in the data arrives as 0.
    out = static_cast<uint8_t>(entry.getInt(key));
}

void readValue(const DatabaseEntry& entry, std::string_view key, std::string& out)
{
    out = entry.getString(key);
}

void readValue(const DatabaseEntry& entry, std::string_view key, std::vector<std::string>& out)
{
    entry.getStringList(key, out, true, false);
}

void readValue(const DatabaseEntry& entry, std::string_view key, std::vector<int32_t>& out)
{
    entry.getIntList(key, out, true, false);
}

void readValue(const DatabaseEntry& entry, std::string_view key, std::vector<float>& out)
{
    entry.getFloatList(key, out, true, false);
}

void readValue(const DatabaseEntry& entry, std::string_view key, std::vector<DatabaseEntry*>& out)
{
    entry.getEntryList(key, out);
}

void readValue(const DatabaseEntry& entry, std::string_view key, Vector2& out)
{
    out = parseVector2(entry.getString(key));
}

void readValue(const DatabaseEntry& entry, std::string_view key, Color& out)
{
    const std::string text = entry.getString(key);
    // The palette is fixed, so a private copy parses alike when no colour system runs (tools).
    out = g_colorSystem ? g_colorSystem->parseColor(text) : ColorSystem().parseColor(text);
}

// A missing key is the empty name, which is no palette colour: None, quietly.
void readValue(const DatabaseEntry& entry, std::string_view key, SettingsColorCode& out)
{
    out.color = colorTypeFromName(entry.getString(key));
    // Derived from the colour just stored, so the two members of the pair cannot disagree.
    out.code = makeColorCode(out.color);
}

// ---- composed keys: prefix + a value's name + suffix, the names made once ----

template <typename Value, size_t Count, typename Names>
void readComposed(const DatabaseEntry& entry, const char* prefix, const char* suffix, Names names,
                  std::array<Value, Count>& out)
{
    // keys[i] belongs to out[i], so the order of the names fixes which array element a key fills;
    // reordering them moves values to other elements.
    const std::vector<std::string>& keys = KeyTable::composedKeys(prefix, names, Count, suffix);
    for (size_t i = 0; i < Count; ++i)
        readValue(entry, keys[i], out[i]);
}

// More levels than any game has; a larger count in the data would only cost memory and time.
constexpr int32_t LevelFactorLimit = 1000;

// Factors per level: element 0 is 1 and a missing or zero key repeats the factor before it.
// The keys are the name followed by the level: "XpMultEachLevel" + 1, 2, ...
void readLevelFactors(const DatabaseEntry& entry, const char* name, int32_t maxLevel, std::vector<float>& out)
{
    if (maxLevel > LevelFactorLimit)
    {
        logPrint(LogError, "GameSystem: %d levels for %s%%d is out of range, reading %d\n", maxLevel, name,
                 LevelFactorLimit);
        // Lowers the local copy alone; the setting the caller passed keeps its value. An index
        // into the factors is therefore bounded by the vector's size, not by that setting.
        maxLevel = LevelFactorLimit;
    }
    // The clamp to 0 leaves one element even for a negative level count, so the write to out[0]
    // below has a place to go.
    out.assign(static_cast<size_t>(std::max(0, maxLevel)) + 1, 0.0f);
    out[0] = 1.0f;
    const std::vector<std::string>& keys = KeyTable::numberedKeys(name, std::max(0, maxLevel) + 1);
    for (int32_t n = 1; n <= maxLevel; ++n)
    {
        const float factor = entry.getFloat(keys[static_cast<size_t>(n)], 0.0f);
        // Must run in ascending order, since a gap copies its already finished predecessor. Keys
        // giving 1.5 for level 1, nothing for level 2 and 2.0 for level 3 produce 1, 1.5, 1.5, 2.
        out[static_cast<size_t>(n)] = factor == 0.0f ? out[static_cast<size_t>(n) - 1] : factor;
    }
}

// ---- lists that pair by position ----

using ListPointer = std::variant<std::vector<std::string> GameSettings::*, std::vector<float> GameSettings::*,
                                 std::vector<DatabaseEntry*> GameSettings::*>;

// Holds pointers to members rather than to vectors, so one constant group can be applied to
// whichever settings object is being loaded.
struct ParallelLists
{
    const char* message;                 // logged once on a mismatch
    // An initializer_list does not own its elements. The groups below are brace-initialised at
    // namespace scope, which keeps their arrays alive as long as the groups; a group returned from
    // a function would refer to a dead array.
    std::initializer_list<ListPointer> lists; // the first is compared with each of the others
};

// On a mismatch every list of the group is emptied, so no reader ever pairs a wrong element.
void checkParallelLists(GameSettings& settings, const ParallelLists& group)
{
    auto sizeOf = [&settings](const ListPointer& list) {
        return std::visit([&settings](auto member) { return (settings.*member).size(); }, list);
    };
    // Comparing with the first list is enough, as equal sizes are transitive. Sizes 3, 3 and 2
    // empty all three lists, while lists that are all empty count as a match.
    const size_t first = sizeOf(*group.lists.begin());
    bool match = true;
    for (const ListPointer& list : group.lists)
        match = match && sizeOf(list) == first;
    if (match)
        return;
    logPrint(LogNormal, "%s\n", group.message);
    for (const ListPointer& list : group.lists)
        std::visit([&settings](auto member) { (settings.*member).clear(); }, list);
}

const ParallelLists fillLists = {"FillSource/FillTarget/FillRemoveChance don't match",
                                 {&GameSettings::fillSource, &GameSettings::fillTarget, &GameSettings::fillRemoveChance}};
const ParallelLists planetChestLists = {
    "PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't match",
    {&GameSettings::planetChestName, &GameSettings::planetChestRequiredStatusEffect, &GameSettings::planetChestText,
     &GameSettings::planetChestChance}};
const ParallelLists karmaNegativeLists = {"KarmaNegativeQuestName/KarmaNegativeQuestChance don't match",
                                          {&GameSettings::karmaNegativeQuestChance, &GameSettings::karmaNegativeQuestName}};
const ParallelLists karmaPositiveLists = {"KarmaPositiveQuestName/KarmaPositiveQuestChance don't match",
                                          {&GameSettings::karmaPositiveQuestChance, &GameSettings::karmaPositiveQuestName}};

// The four values of a trade-route kind, after "TradeRoute" + the kind's name.
struct TradeRouteKey
{
    // The variant lets one table hold bool and float members; visiting it in loadFromDatabase
    // picks the readValue overload that fits the member.
    const char* suffix;
    std::variant<bool TradeRouteRecord::*, float TradeRouteRecord::*> field;
};
const TradeRouteKey tradeRouteKeys[] = {
    {"Valid", &TradeRouteRecord::valid},
    {"Start", &TradeRouteRecord::start},
    {"MaxPercent", &TradeRouteRecord::maxPercent},
    {"IncreasePerHour", &TradeRouteRecord::increasePerHour},
};

// A font name as a path of the folder "Fonts" with the extension "fnt"; empty stays empty.
std::string fontPath(const std::string& name)
{
    if (name.empty())
        return name;
    return ensureExtension(FileSystem::prependDirectory("Fonts", name), "fnt");
}
}

// The kind argument is ignored here: the C++ type of the field chooses the readValue overload. A
// field of a new type needs an overload of its own above.
#define TE_SETTINGS_READ(kind, field, key) readValue(entry, key, field);
#define TE_SETTINGS_READ_COMPOSED(kind, field, prefix, suffix, count, names) \
    readComposed(entry, prefix, suffix, names, field);
// Pastes the group's name into two table macros, so MONEY expands TE_SETTINGS_MONEY_KEYS and
// TE_SETTINGS_MONEY_COMPOSED, and a group must define both. The expansion expects a local named
// entry.
#define TE_SETTINGS_READ_GROUP(group) \
    TE_SETTINGS_##group##_KEYS(TE_SETTINGS_READ) TE_SETTINGS_##group##_COMPOSED(TE_SETTINGS_READ_COMPOSED)

// Fills the settings in an order that matters: raw keys are read first, then the values, checks
// and registries that build on them. Without a database or a "GameSystem" entry it returns early,
// leaving settingsEntry null and the other members as they were.
void GameSettings::loadFromDatabase()
{
    settingsEntry = g_database ? g_database->findEntry("GameSystem") : nullptr;
    if (!settingsEntry)
        return;
    const DatabaseEntry& entry = *settingsEntry;

    TE_SETTINGS_READ_GROUP(PROGRESSION)
    maxItemLevel = 100;
    // Uses maxLevel as it stands at this point, so whatever sets it has to come earlier; the same
    // holds for maxReputationLevel in the next call.
    readLevelFactors(entry, "XpMultEachLevel", maxLevel, xpMultEachLevel);
    readLevelFactors(entry, "ReputationMultEachLevel", maxReputationLevel, reputationMultEachLevel);
    // The key is phrased the other way round from the member: 0 keeps the penalty and another
    // number switches it off.
    abandonXpPenalty = entry.getInt("SkipAbandonXpPenalty") == 0;

    TE_SETTINGS_READ_GROUP(ITEMS)
    for (float& percent : balanceArmorPiecePercent)
        percent *= 0.01f;
    // Has to precede the item levels below. A mismatch empties fillTarget, and the levels are then
    // built from the emptied list and stay in step with it.
    checkParallelLists(*this, fillLists);
    fillTargetItemLevel.clear();
    // A null target still takes a slot, with level 0, because findFillTarget uses one index for
    // the sources, targets, levels and chances.
    for (const DatabaseEntry* target : fillTarget)
        fillTargetItemLevel.push_back(target ? target->getInt("ItemLevel") : 0);

    TE_SETTINGS_READ_GROUP(MONEY)
    TE_SETTINGS_READ_GROUP(INVENTORY)
    TE_SETTINGS_READ_GROUP(COMBAT)
    buildPlanetTypeRegistry();
    // Must come before checkQuestChains, which walks the registry built here. The count of loops
    // it returns is not used; loops show up as warnings in the log and loading goes on.
    buildQuestDefinitionRegistry();
    // Follow-up references are names; a loop among them would make quest set-up run for ever.
    checkQuestChains();

    TE_SETTINGS_READ_GROUP(SHIP)
    TE_SETTINGS_READ_GROUP(CHECKS)

    TE_SETTINGS_READ_GROUP(WORLD)
    tileWidth = tileSize;
    tileHeight = tileSize;
    gridWidth = gridSize;
    gridHeight = gridSize;
    gridInverse = gridSize != 0.0f ? 1.0f / gridSize : 0.0f;
    gridHalfX = gridSize * 0.5f;
    gridHalfY = gridSize * 0.5f;
    gridOffsetX = gridOffset;
    gridOffsetY = gridOffset;
    // Reads tileSize, tileWidth and gridWidth, so it belongs after the assignments above.
    loadLevelGeometry(entry);
    // Needs the level's size in tiles, so it waits for the geometry.
    startTileX = floorToInt(static_cast<float>(levelTileWidth) * startPosition.x);
    // The start position is scaled by the level's size in tiles: 0.5 in a level 200 tiles high
    // gives tile 100.
    startTileY = floorToInt(static_cast<float>(levelTileHeight) * startPosition.y);

    TE_SETTINGS_READ_GROUP(DISPLAY)
    const std::vector<std::string>& fontKeys = KeyTable::composedKeys("Font", fontTypeNames, FontType::Count);
    for (int i = 0; i < FontType::Count; ++i)
        fontPaths[static_cast<size_t>(i)] = fontPath(entry.getString(fontKeys[static_cast<size_t>(i)]));
    std::vector<std::string> hintOffsets;
    entry.getStringList("UseHintOffset", hintOffsets, true, false);
    // Cleared first because the loop appends; a second load would otherwise add to the offsets of
    // the first.
    useHintOffset.clear();
    for (const std::string& text : hintOffsets)
        useHintOffset.push_back(parseVector2(text));

    TE_SETTINGS_READ_GROUP(MONSTERS)
    checkParallelLists(*this, planetChestLists);
    buildPersonalityRegistry();
    buildActivityRegistry();
    buildCrimeRegistry();
    buildBackgroundRegistry();
    buildMagicModifierRegistry();

    TE_SETTINGS_READ_GROUP(SESSIONS)
    TE_SETTINGS_READ_GROUP(COVENANTS)
    for (int kind = 0; kind < TradeRoute::Count; ++kind)
    {
        TradeRouteRecord& record = tradeRoutes[static_cast<size_t>(kind)];
        for (const TradeRouteKey& key : tradeRouteKeys)
        {
            // composedKeys yields the names of all kinds for one suffix, and the subscript picks
            // this kind's. The reference points into that list, which therefore has to outlive the
            // visit below.
            const std::string& name =
                KeyTable::composedKeys("TradeRoute", tradeRouteNames, TradeRoute::Count, key.suffix)[static_cast<size_t>(kind)];
            std::visit([&](auto member) { readValue(entry, name, record.*member); }, key.field);
        }
    }
    checkParallelLists(*this, karmaNegativeLists);
    checkParallelLists(*this, karmaPositiveLists);
    TE_SETTINGS_READ_GROUP(SPYING)
    TE_SETTINGS_READ_GROUP(PLANETS)
    buildFormationRegistry();

    TE_SETTINGS_READ_GROUP(TOWN)
    TE_SETTINGS_READ_GROUP(CREW)
    TE_SETTINGS_READ_GROUP(QUESTS)
    TE_SETTINGS_READ_GROUP(VICTORY)
}

#undef TE_SETTINGS_READ_GROUP
#undef TE_SETTINGS_READ_COMPOSED
#undef TE_SETTINGS_READ

// A zero block size or grid size leaves the counts that would divide by it at 0.
void GameSettings::loadLevelGeometry(const DatabaseEntry& entry)
{
    levelTileWidth = entry.getInt("LevelTileWidth");
    levelTileHeight = entry.getInt("LevelTileHeight");
    blockTileWidth = entry.getInt("BlockTileWidth");
    blockTileHeight = entry.getInt("BlockTileHeight");
    // Integer division drops a partial block: 100 tiles in blocks of 32 give 3 blocks across, and
    // the last 4 tiles belong to none.
    blocksAcross = blockTileWidth != 0 ? levelTileWidth / blockTileWidth : 0;
    blocksDown = blockTileHeight != 0 ? levelTileHeight / blockTileHeight : 0;
    blockCount = blocksAcross * blocksDown;
    levelWidth = static_cast<float>(levelTileWidth) * tileSize;
    levelHeight = static_cast<float>(levelTileHeight) * tileSize;
    blockWidth = static_cast<float>(blockTileWidth) * tileSize;
    blockHeight = static_cast<float>(blockTileHeight) * tileSize;
    levelCenterX = levelWidth * 0.5f;
    levelCenterY = levelHeight * 0.5f;
    levelMiddleX = levelCenterX;
    levelMiddleY = levelCenterY;
    // Adding 0.5 before the floor rounds to the nearest whole number, so a quotient of 1.9999 from
    // float error still gives 2 cells. The grid sizes below are multiples of this count and become
    // 0 with it.
    gridCellsPerTile = gridWidth > 0.0f ? floorToInt(tileWidth / gridWidth + 0.5f) : 0;
    levelGridWidth = levelTileWidth * gridCellsPerTile;
    levelGridHeight = levelTileHeight * gridCellsPerTile;
    blockGridWidth = blockTileWidth * gridCellsPerTile;
    blockGridHeight = blockTileHeight * gridCellsPerTile;
}

// ---- lookups into the tunables ----

const std::string& GameSettings::getFontName(int fontType) const
{
    // An unknown font type falls back to the first font instead of failing, so the returned
    // reference is to an element of fontPaths in either case.
    if (fontType < 0 || fontType >= FontType::Count)
        fontType = 0;
    return fontPaths[static_cast<size_t>(fontType)];
}

// Gives the raw text of a key in the entry that loadFromDatabase kept. Before a successful load,
// or for a missing key, the result is empty, which a caller cannot tell from a key with an empty
// value.
std::string GameSettings::getSettingText(std::string_view key) const
{
    if (!settingsEntry)
        return std::string();
    const DatabaseKeyValue* value = settingsEntry->findValue(key);
    return value ? value->value : std::string();
}

int32_t GameSettings::getMaxBaseAttribute(int index) const
{
    return index >= 0 && index < static_cast<int>(maxBaseAttribute.size())
               ? maxBaseAttribute[static_cast<size_t>(index)]
               : 0;
}

float GameSettings::deathScoreMult(int index) const
{
    // Outside the list the result is 1, which leaves a score multiplied by it unchanged, unlike
    // the 0 that getMaxBaseAttribute gives.
    return index >= 0 && index < static_cast<int>(deathScoreMultList.size())
               ? deathScoreMultList[static_cast<size_t>(index)]
               : 1.0f;
}

void GameSettings::getPlanetChest(int index, std::string& name, std::string& requiredStatusEffect,
                                  std::string& text, float& chance) const
{
    const size_t i = static_cast<size_t>(index);
    // Testing one list covers all four, since checkParallelLists left them equally long or all
    // empty. On a bad index the outputs stay untouched, so callers need to preset them.
    if (index < 0 || i >= planetChestName.size())
        return;
    name = planetChestName[i];
    requiredStatusEffect = planetChestRequiredStatusEffect[i];
    text = planetChestText[i];
    chance = planetChestChance[i];
}

// A source may be listed several times with targets of different item levels; the target nearest
// to the wanted level wins. With targets of levels 10 and 20, level 14 picks the first (distance 4
// against 6). If the source is not listed, the result is null and removeChance keeps its old
// value.
DatabaseEntry* GameSettings::findFillTarget(const DatabaseEntry* source, int32_t level, float& removeChance) const
{
    int best = -1;
    int32_t bestDistance = 0;
    for (size_t i = 0; i < fillSource.size(); ++i)
    {
        if (fillSource[i] != source)
            continue;
        const int32_t distance = std::abs(fillTargetItemLevel[i] - level);
        // The strict comparison keeps the earlier entry on a tie: level 15 between targets of 10
        // and 20 takes whichever is listed first.
        if (best < 0 || distance < bestDistance)
        {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    if (best < 0)
        return nullptr;
    removeChance = fillRemoveChance[static_cast<size_t>(best)];
    return fillTarget[static_cast<size_t>(best)];
}

// ---- definition references on streams ----

void writeEntryReference(BitStream& stream, DatabaseEntryId id, bool byName)
{
    // The stream does not record which form was used, so the reader must be given the same byName
    // as the writer or everything after it is misread.
    if (!byName)
    {
        stream.writeInt(32, id);
        return;
    }
    const DatabaseEntry* entry = g_database ? g_database->getEntryById(id) : nullptr;
    // An unknown id still writes a string, an empty one, which readEntryReference consumes and
    // turns into null.
    stream.writeString(entry ? entry->name() : std::string());
}

DatabaseEntry* readEntryReference(BitStream& stream, bool byName)
{
    if (!byName)
    {
        const DatabaseEntryId id = stream.readInt(32);
        return g_database ? g_database->getEntryById(id) : nullptr;
    }
    const std::string name = stream.readString();
    return g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
}

void writeMonsterTypeReference(const MonsterType* type, BitStream& stream, bool byName)
{
    if (!byName)
    {
        // The number is the index in the type registry, not the entry's id that
        // writeEntryReference sends, so both sides need the same registry order. -1 stands for no
        // type.
        stream.writeInt(32, type ? type->getRegistryIndex() : -1);
        return;
    }
    const DatabaseEntry* entry = type ? type->getEntry() : nullptr;
    stream.writeString(entry ? entry->name() : std::string());
}

MonsterType* readMonsterTypeReference(BitStream& stream, bool byName)
{
    // Without settings there is nothing to look up, but the value is still consumed so that the
    // next read starts at the right place.
    if (!g_gameSettings)
    {
        if (byName)
            stream.readString();
        else
            stream.readInt(32);
        return nullptr;
    }
    if (!byName)
        return g_gameSettings->getMonsterType(stream.readInt(32));
    return g_gameSettings->findMonsterType(stream.readString());
}

// Does not return to its caller. If the platform's error call comes back, or there is no platform,
// the message is logged and the process ends with code 1; std::exit does not run the destructors
// of locals still on the stack.
void fatalBadSaveGame(const std::string& fileName)
{
    // Sized from the text: a long path must reach the box whole.
    const std::string message =
        formatString("Save game is either corrupt or from a newer version than the game: %s", fileName.c_str());
    if (g_platform)
        g_platform->fatalError(message.c_str());
    logPrint(LogError, "%s\n", message.c_str());
    std::exit(1);
}
