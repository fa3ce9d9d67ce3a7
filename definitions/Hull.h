// A Hull is the frame a ship is built on: structure, weight, defence, the captain rating it asks
// for, its model, attribute bonuses and which equipment positions it offers with their screen
// places. Built from a Hull entry; owned by the settings object's registry, where the hulls of
// one upgrade line follow each other. Read-only after the settings are built. Main thread only.
#pragma once

#include "core/SimpleData.h"
#include "core/Vector2.h"
#include "definitions/Enumerations.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

class CharacterClass;

class Hull : public SimpleData
{
public:
    static constexpr int32_t PositionCount = EquipedLocation::Count; // equipment positions 0 to 34
    static constexpr int32_t BonusCount = 6; // Strength, Dexterity, Vitality, Intelligence, Spirit, Captain

    ~Hull() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Its place in the hull registry; -1 until the registry gives it one.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

    // Equipment positions (EquipedLocation). Positions outside 0 to 34 are never offered.
    bool hasEquipSlot(int32_t position) const;
    // Screen place of a position in the Equipment (1) and Loot (15) inventory groups; (0, 0) for
    // other groups and positions outside the hull's list.
    Vector2 getSlotPosition(int32_t group, int32_t position) const;
    // Offered positions of one ItemSlotType that a class may use; with freeOnly, positions where
    // the class wants a particular item kind do not count.
    int32_t countEquipSlots(int32_t slotType, const CharacterClass* characterClass, bool freeOnly) const;

    // Bonus for a CharacterStat from Strength (6) to Captain (11); 0 for any other stat.
    int32_t getStatBonus(int32_t stat) const;
    // The next hull of the registry when it asks for at least this hull's captain rating; null
    // at the end of a line.
    Hull* nextHull() const;

    int32_t getBaseStructure() const { return baseStructure; }
    int32_t getWeight() const { return weight; }
    int32_t getDefense() const { return defense; }
    int32_t getMinCaptain() const { return minCaptain; }
    const std::string& getName() const { return name; }
    const std::string& getModelName() const { return modelName; }
    float getScale() const { return scale; }

private:
    int32_t baseStructure = 0; // "BaseStructure"
    int32_t weight = 0;        // "Weight"
    int32_t defense = 0;       // "Defense"
    int32_t minCaptain = 0;    // "MinCaptain": captain rating the hull asks for
    std::string name;          // "Name"
    std::string modelName;     // "ModelName"
    int32_t index = -1;        // place in the hull registry
    std::bitset<PositionCount> slots;                 // "SlotIndex": positions offered
    std::array<Vector2, PositionCount> slotPositions; // "SlotPosition": screen place of each
    std::array<int32_t, BonusCount> bonuses{};        // "Bonus" + Strength .. Captain
    float scale = 0.0f;        // "Scale"
};

// The position an item type always goes to: Hold (34) for HandEither, else -1 (no fixed place).
int32_t fixedEquipedLocationOfItemType(int32_t itemType);
// Whether an answer of fixedEquipedLocationOfItemType names a position the item must go to. Hold
// and -1 both mean it has none: the equipment is then searched by slot type (findEquipSlot).
bool isFixedEquipedLocation(int32_t location);
