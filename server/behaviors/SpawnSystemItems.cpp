// Item creation: the rarity climbed under magic find, the level at which the tables are asked,
// the definition from the rarity's table with its fall-backs, money and technology in place of a
// Normal roll, and the random magic modifiers; the items of a family and the next modifier of a
// family. Every draw comes from stream 0 in the order written here.
#include "server/behaviors/SpawnSystem.h"

#include "core/Database.h"
#include "core/DatabaseEntry.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "definitions/GameSettings.h"
#include "server/game/Game.h"
#include "server/objects/Item.h"
#include "server/objects/ItemGround.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <climits>

namespace
{
// The item level a table is asked at never leaves 1..100.
constexpr int32_t MaxItemLevel = 100;
// A technology item's level, at most one above the tables'.
constexpr int32_t MaxTechnologyLevel = 106;
// Technology comes only from world levels up to this monster level.
constexpr int32_t MaxTechnologyMonsterLevel = 100;
// The highest rarity whose random modifiers a fixed definition may take (VeryRare).
constexpr int32_t MaxFixedDefinitionRarity = ItemRarity::VeryRare;
// The highest rarity a modifier count rule applies "AlwaysMagic" to.
constexpr int32_t MaxAlwaysMagicRarity = ItemRarity::VeryRare;
// Tries at a technology source drawn from the plain items.
constexpr int32_t TechnologySourceTries = 10;
// Attempts at random modifiers per modifier wanted.
constexpr int32_t ModifierAttemptsEach = 10;

float itemsDraw()
{
    return g_randomSystem ? g_randomSystem->nextFloat(0) : 0.0f;
}

bool itemsRoll(float chance)
{
    return g_randomSystem && g_randomSystem->chance(chance);
}

// A new item of the definition, loaded but not yet validated.
Item* newItemOf(DatabaseEntry* definition)
{
    auto* item = new Item();
    item->setEntry(definition);
    return item;
}

Item* newValidatedItem(DatabaseEntry* definition)
{
    Item* item = newItemOf(definition);
    item->validate();
    return item;
}

// A chance of the settings passed through the world modifiers of the level.
float modifiedChance(int32_t levelIndex, float value, int32_t kind)
{
    return g_game ? g_game->getModifiedValue(levelIndex, value, kind) : value;
}

int32_t monsterLevelOf(int32_t levelIndex)
{
    return g_worldServices ? g_worldServices->getLevelMonsterLevel(levelIndex) : 1;
}
}

// ---------------------------------------------------------------------------------------------
// Rarity and level

std::array<float, ItemRarity::Count> SpawnSystem::rarityChances(int32_t magicFind) const
{
    std::array<float, ItemRarity::Count> chances{};
    // What is left of the magic find after each rarity's chance took its share, as a factor.
    float factor = 1.0f + static_cast<float>(magicFind) * 0.01f;
    for (int32_t g = ItemRarity::Common; g < ItemRarity::Count; ++g)
    {
        const float base = static_cast<float>(itemRarityChance[static_cast<size_t>(g)]);
        float& chance = chances[static_cast<size_t>(g)];
        if (factor > 1.0f)
        {
            const float cap = std::max(75.0f, base);
            const float raised = factor * base;
            if (raised > cap)
            {
                chance = cap;
                factor = raised / cap;
            }
            else
            {
                chance = raised;
                factor = 1.0f;
            }
        }
        else if (g == ItemRarity::Common)
        {
            // A negative magic find lowers only the Common chance.
            chance = factor * base;
            factor = 1.0f;
        }
        else
            chance = base;
    }
    return chances;
}

int32_t SpawnSystem::rollItemGrade(int32_t magicFind, int32_t minRarity, int32_t maxRarity) const
{
    const std::array<float, ItemRarity::Count> chances = rarityChances(magicFind);
    int32_t result = minRarity;
    const int32_t top = std::min(maxRarity, static_cast<int32_t>(ItemRarity::Legendary));
    for (int32_t g = std::max(minRarity + 1, 1); g <= top; ++g)
    {
        if (!(100.0f * itemsDraw() < chances[static_cast<size_t>(g)]))
            break;
        result = g;
    }
    return result;
}

int32_t SpawnSystem::rollItemLevel(int32_t level, int32_t minSpread, int32_t maxSpread, int32_t rarity,
                                   float aboveChance, int32_t aboveBonus, bool forModifier) const
{
    // Worked in 64 bits: the level of a console command, and the data's bonuses, may be anything.
    int64_t bonus = aboveBonus;
    if (rarity == ItemRarity::Normal)
    {
        aboveChance += normalItemAboveLevelChance;
        bonus += normalItemAboveLevelBonus;
    }
    if (forModifier && (rarity == ItemRarity::Common || rarity == ItemRarity::Uncommon))
    {
        aboveChance += commonModifierAboveLevelChance;
        bonus += commonModifierAboveLevelBonus;
    }
    const int32_t r = std::min(static_cast<int32_t>(100.0f * itemsDraw()), 99);
    int64_t low = 0;
    int64_t high = 0;
    if (aboveChance > static_cast<float>(r))
    {
        low = int64_t(level) + 1;
        high = int64_t(level) + bonus;
    }
    else
    {
        // The added term is always the setting MinLevelSpread, whatever minSpread was passed.
        const int64_t scaled = spreadTerm(level, int64_t(maxSpread) - minSpread) + minLevelSpread;
        const float mult = rarity >= 0 && rarity < ItemRarity::Count ? itemLevelSpreadMult[static_cast<size_t>(rarity)]
                                                                      : 0.0f;
        low = int64_t(level) - floorToInt(static_cast<float>(scaled) * mult);
        high = level;
    }
    low = std::clamp<int64_t>(low, 1, MaxItemLevel);
    high = high <= low ? low : std::min<int64_t>(high, MaxItemLevel);
    const int32_t span = static_cast<int32_t>(high - low + 1);
    return static_cast<int32_t>(low) + (g_randomSystem ? g_randomSystem->randomInt(span, 0) : 0);
}

// ---------------------------------------------------------------------------------------------
// Random items

Item* SpawnSystem::createRandomItem(int32_t level, bool allowMoney, int32_t moneyBonusPercent, int32_t magicFind,
                                    int32_t minSpread, int32_t maxSpread, float aboveChance, int32_t aboveBonus,
                                    DatabaseEntry* definition, int32_t minRarity, int32_t maxRarity,
                                    bool allowTechnology, bool fixedLevel, int32_t levelIndex)
{
    int32_t rarity = rollItemGrade(magicFind, minRarity, maxRarity);
    if (minSpread < 0)
        minSpread = minItemDropLevelSpread;
    if (maxSpread < 0)
        maxSpread = maxItemDropLevelSpread;
    if (aboveChance < 0.0f)
        aboveChance = itemDropAboveBaseLevel;
    if (aboveBonus < 0)
        aboveBonus = maxItemDropLevelAboveBase;
    const int32_t itemLevel =
        fixedLevel ? level : rollItemLevel(level, minSpread, maxSpread, rarity, aboveChance, aboveBonus, false);

    Item* item = nullptr;
    if (definition)
    {
        item = newValidatedItem(definition);
        rarity = item->modifiersAllowed ? std::min(rarity, MaxFixedDefinitionRarity) : ItemRarity::Normal;
    }
    else
    {
        const GameSettings* settings = g_gameSettings;
        if (allowMoney && rarity == ItemRarity::Normal && settings &&
            itemsRoll(modifiedChance(levelIndex, settings->moneyChance, ModifiedChanceType::Money)))
            return createMoneyItem(itemLevel, moneyBonusPercent);
        if (allowTechnology && rarity == ItemRarity::Normal && settings &&
            (levelIndex < 0 || monsterLevelOf(levelIndex) <= MaxTechnologyMonsterLevel) &&
            itemsRoll(modifiedChance(levelIndex, settings->technologyChance, ModifiedChanceType::Technology)))
        {
            const int32_t bonus =
                g_randomSystem ? g_randomSystem->randomIntRange(technologyMinLevelBonus, technologyMaxLevelBonus, 0) : 0;
            const int64_t techLevel = std::clamp<int64_t>(int64_t(itemLevel) + bonus, 1, MaxTechnologyLevel);
            return createTechnologyItem(static_cast<int32_t>(techLevel), nullptr);
        }
        item = createItemOfRarity(rarity, itemLevel);
        if (!item)
            return nullptr;
    }
    return finishRandomItem(item, rarity, level, itemLevel) ? item : nullptr;
}

Item* SpawnSystem::createItemOfRarity(int32_t rarity, int32_t itemLevel)
{
    // A Legendary roll falls back to Artifact, then Unique, then a plain item; Set to a plain one.
    if (rarity == ItemRarity::Legendary && !legendaryItems.empty())
        return createItemFromTable(itemLevel, legendaryItems);
    if (rarity >= ItemRarity::Artifact && !artifactItems.empty())
        return createItemFromTable(itemLevel, artifactItems);
    if (rarity >= ItemRarity::Unique && !uniqueItems.empty())
        return createItemFromTable(itemLevel, uniqueItems);
    if (rarity == ItemRarity::Set && !setItems.empty())
        return createItemFromTable(itemLevel, setItems);
    Item* item = createItemFromTable(itemLevel, normalItems);
    if (item && rarity != ItemRarity::Normal && !item->modifiersAllowed)
    {
        delete item;
        item = createItemFromTable(itemLevel, normalItems);
    }
    return item;
}

bool SpawnSystem::finishRandomItem(Item* item, int32_t rarity, int32_t level, int32_t itemLevel)
{
    // Modifiers are rolled for the base level, not the level the table was asked at.
    if (!applyRandomModifiers(item, rarity, level) ||
        (item->covenantEntry && !(g_game && g_game->isCovenantDefinitionInPlay(item->covenantEntry))))
    {
        delete item;
        return false;
    }
    if (item->setEgoLevel)
        item->egoLevel = itemLevel;
    item->applyMagicModifiers();
    item->validate();
    if (item->itemType == ItemType::QuestStart && g_worldServices)
        item->setStackCount(std::max(g_worldServices->getLowestMonsterLevel(),
                                     std::min(itemLevel, g_worldServices->getHighestMonsterLevel())));
    return true;
}

Item* SpawnSystem::createItemFromTable(int32_t level, const LevelChanceTable& table)
{
    const LevelChanceEntry* picked = table.pick(level);
    return picked && picked->definition ? newValidatedItem(picked->definition) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Random magic modifiers

bool SpawnSystem::applyRandomModifiers(Item* item, int32_t rarity, int32_t level)
{
    int32_t count = g_gameSettings ? g_gameSettings->randomMagicModifierCount(rarity) : 0;
    if (count < 1 && item->alwaysMagic && rarity <= MaxAlwaysMagicRarity)
        count = 1;
    if (item->maxModifiers >= 0 && count > item->maxModifiers)
        count = item->maxModifiers;
    if (count <= 0)
        return count == 0;
    int32_t added = 0;
    if (DatabaseEntry* family = item->findRequiredModifier(level))
        if (item->addMagicModifier(family, -1.0f, false))
            added = 1;
    for (int32_t attempts = 0; added < count && attempts < ModifierAttemptsEach * count; ++attempts)
        if (DatabaseEntry* modifier = pickRandomModifier(item, rarity, level))
            if (item->addMagicModifier(modifier, -1.0f, false))
                ++added;
    return added == count;
}

DatabaseEntry* SpawnSystem::pickRandomModifier(const Item* item, int32_t rarity, int32_t level)
{
    const int32_t modifierLevel = rollItemLevel(level, minModifierLevelSpread, maxModifierLevelSpread, rarity,
                                                itemDropAboveBaseLevel, maxItemDropLevelAboveBase, true);
    // With prefix and suffix names an item takes the kind it still lacks.
    const LevelChanceTable* table = nullptr;
    if (g_gameSettings && g_gameSettings->usingItemPrefixSuffix && item->suffixCount > 0 && item->prefixCount == 0)
        table = &prefixModifiers;
    else if (g_gameSettings && g_gameSettings->usingItemPrefixSuffix && item->prefixCount > 0 && item->suffixCount == 0)
        table = &suffixModifiers;
    else
        table = &pickModifierTable();
    const LevelChanceEntry* picked = table->pick(modifierLevel);
    return picked ? picked->definition : nullptr;
}

DatabaseEntry* SpawnSystem::findNextModifier(const DatabaseEntry* modifier, int32_t level) const
{
    if (!modifier)
        return nullptr;
    const LevelChanceTable& table = modifier->getInt("Prefix") != 0 ? prefixModifiers : suffixModifiers;
    return table.findNextDerived(level, modifier, {});
}

// ---------------------------------------------------------------------------------------------
// Money, technology and families

Item* SpawnSystem::createMoneyItem(int32_t level, int32_t bonusPercent)
{
    if (!g_gameSettings)
        return nullptr;
    int64_t amount = g_gameSettings->rollMoneyForLevel(level);
    if (amount <= 0)
        return nullptr;
    if (bonusPercent != 0)
        amount += floorToInt(static_cast<float>(bonusPercent) * 0.01f * static_cast<float>(amount));
    // Without the "Money" entry there is no money item (an item without a definition is none),
    // after the same draws.
    if (amount <= 0 || !moneyDefinition)
        return nullptr;
    Item* item = newItemOf(moneyDefinition);
    item->setStackCount(static_cast<int32_t>(std::min<int64_t>(amount, INT32_MAX)));
    return item;
}

Item* SpawnSystem::createTechnologyItem(int32_t level, const DatabaseEntry* source)
{
    for (int32_t i = 0; !source && i < TechnologySourceTries; ++i)
    {
        Item* probe = createRandomItem(level, false, 0, 0, DefaultSpread, DefaultSpread, DefaultAboveChance,
                                       DefaultSpread, nullptr, ItemRarity::Normal, ItemRarity::Normal, false, true, -1);
        if (!probe)
            continue;
        DatabaseEntry* drawn = probe->getEntry();
        delete probe;
        if (drawn && drawn->getInt("CanBeUsedForTech") != 0)
            source = drawn;
    }
    DatabaseEntry* technology = g_database ? g_database->findEntry("ItemTechnology") : nullptr;
    if (!source || source->getInt("CanBeUsedForTech") == 0 || !technology)
        return nullptr;
    Item* item = newItemOf(technology);
    // The item keeps the database's entry as the database hands it out.
    item->setArchetype(const_cast<DatabaseEntry*>(source));
    item->validate();
    return item;
}

void SpawnSystem::giveTechnologyItem(const DatabaseEntry* source, const WorldPosition& position, int32_t level)
{
    if (Item* item = createTechnologyItem(level, source))
        dropOnGround(item, position, true);
}

Item* SpawnSystem::createItem(const DatabaseEntry* base, int32_t level, int32_t rarity)
{
    DatabaseEntry* definition = getDerivedTable(base).findBestDerived(level, base);
    // A droppable item that nothing derives from at the level is made itself (the town's outfit,
    // a vendor's stock of one kind).
    if (!definition)
        for (const LevelChanceEntry& entry : normalItems.getEntries())
            if (entry.definition == base && entry.minLevel <= level)
            {
                definition = entry.definition;
                break;
            }
    if (!definition)
        return nullptr;
    Item* item = newItemOf(definition);
    if (!applyRandomModifiers(item, rarity, level))
    {
        delete item;
        return nullptr;
    }
    item->applyMagicModifiers();
    item->validate();
    return item;
}

Item* SpawnSystem::createNextItem(const DatabaseEntry* base, int32_t level,
                                  const std::vector<const DatabaseEntry*>& excluded)
{
    DatabaseEntry* definition = normalItems.findNextDerived(level, base, excluded);
    if (!definition)
        return nullptr;
    Item* item = newItemOf(definition);
    if (!applyRandomModifiers(item, ItemRarity::Normal, definition->getInt("ItemLevel")))
    {
        delete item;
        return nullptr;
    }
    item->applyMagicModifiers();
    item->validate();
    return item;
}

ItemGround* SpawnSystem::dropOnGround(Item* item, const WorldPosition& position, bool wide)
{
    ItemGround* ground = ItemGround::dropItem(position, wide, item, false, true, false);
    if (!ground)
        delete item;
    return ground;
}
