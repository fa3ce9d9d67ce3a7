/*
 * Fills a hull from its database entry and answers questions about its equipment positions,
 * attribute bonuses and upgrade line. The offered positions and their screen places are stored
 * apart but share one index, the equipment position, and are filled together. The queries only
 * read what initFromDatabase stored, while following the upgrade line also needs the global
 * settings and the index given by the registry. The free functions at the end tell whether an item
 * type is tied to one position.
 */
#include "definitions/Hull.h"

#include "core/VectorMath.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"

#include <string>
#include <vector>

namespace
{
// Bonuses are stored from place 0, so this offset is added when they are read and subtracted when
// they are looked up.
constexpr int32_t firstBonusStat = CharacterStat::Strength;
}

Hull::~Hull() = default;

void Hull::initFromDatabase(DatabaseEntry* newEntry)
{
    static const KeyRow<Hull, int32_t> intKeys[] = {
        {"BaseStructure", &Hull::baseStructure},
        {"Weight", &Hull::weight},
        {"Defense", &Hull::defense},
        {"MinCaptain", &Hull::minCaptain},
    };
    // Cleared before the null test because the loop below only ever adds positions; without this,
    // a second call would keep those of the earlier entry. With a null entry the other fields stay
    // as they were.
    slots.reset();
    slotPositions.fill(Vector2{});
    if (!newEntry)
        return;
    KeyTable::readRows(*newEntry, *this, intKeys);
    name = newEntry->getString("Name");
    modelName = newEntry->getString("ModelName");

    // The two lists pair by place; unequal lists give the hull no positions at all.
    std::vector<int32_t> indexes;
    std::vector<std::string> places;
    newEntry->getIntList("SlotIndex", indexes, true, false);
    newEntry->getStringList("SlotPosition", places, true, false);
    if (indexes.size() == places.size())
    {
        for (size_t i = 0; i < indexes.size(); ++i)
        {
            // Skipping an index also skips its place, so later pairs stay matched. With indexes 2
            // and 40, position 2 gets the first place and 40 is dropped. If an index occurs twice,
            // its last place wins.
            const int32_t position = indexes[i];
            if (position < 0 || position >= PositionCount)
                continue;
            slots.set(static_cast<size_t>(position));
            slotPositions[static_cast<size_t>(position)] = parseVector2(places[i]);
        }
    }

    for (int32_t i = 0; i < BonusCount; ++i)
        bonuses[static_cast<size_t>(i)] =
            newEntry->getInt(std::string("Bonus") + characterStatNames[firstBonusStat + i]);
    scale = newEntry->getFloat("Scale", 0.0f);
}

// The range must be checked first, because std::bitset::test throws for a position outside the
// set.
bool Hull::hasEquipSlot(int32_t position) const
{
    return position >= 0 && position < PositionCount && slots.test(static_cast<size_t>(position));
}

Vector2 Hull::getSlotPosition(int32_t group, int32_t position) const
{
    if (group != InventoryGroupIndex::Equipment && group != InventoryGroupIndex::Loot)
        return {};
    if (position < 0 || position >= PositionCount)
        return {};
    return slotPositions[static_cast<size_t>(position)];
}

// Without a class every offered position of the slot type counts, and freeOnly then has no effect.
int32_t Hull::countEquipSlots(int32_t slotType, const CharacterClass* characterClass, bool freeOnly) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < PositionCount; ++i)
    {
        if (!slots.test(static_cast<size_t>(i)) || slotTypeOfEquipedLocation(i) != slotType)
            continue;
        // Positions beyond the class's own list are open to it.
        if (characterClass && i < characterClass->raceSlotCount())
        {
            if (!characterClass->isRaceSlotAllowed(i))
                continue;
            // A nonzero slot type means the class reserves this position for a particular item
            // kind.
            if (freeOnly && characterClass->raceSlotType(i))
                continue;
        }
        ++count;
    }
    return count;
}

int32_t Hull::getStatBonus(int32_t stat) const
{
    // Captain (11) gives place 5, the last one; 12 would give 6 and is answered with 0.
    const int32_t place = stat - firstBonusStat;
    if (place < 0 || place >= BonusCount)
        return 0;
    return bonuses[static_cast<size_t>(place)];
}

Hull* Hull::nextHull() const
{
    // A hull outside the registry has no line to follow.
    if (!g_gameSettings || index < 0)
        return nullptr;
    Hull* next = g_gameSettings->getHull(index + 1);
    // A drop in the captain rating marks the start of another line, while an equal rating
    // continues it. With ratings 10, 20, 20, 5 the third hull has no successor.
    if (!next || next->minCaptain < minCaptain)
        return nullptr;
    return next;
}

int32_t fixedEquipedLocationOfItemType(int32_t itemType)
{
    return itemType == ItemType::HandEither ? static_cast<int32_t>(EquipedLocation::Hold) : -1;
}

bool isFixedEquipedLocation(int32_t location)
{
    return location != EquipedLocation::Hold && location != -1;
}
