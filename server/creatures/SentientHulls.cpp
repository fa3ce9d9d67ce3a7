// A ship's hull: setting it (its model for ships, its index in the stat Hull) and the ship upgrade
// that picks the best hull of the class's range for a captain level and tells the player what
// changed.
#include "server/creatures/Sentient.h"

#include "core/LocalizationText.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "server/game/Game.h"

namespace
{
constexpr const char* UpgradeSound = "Sounds/shipUpgraded.ogg";
constexpr float UpgradeSoundRange = 100.0f;
// The component slot kinds whose counts an upgrade reports.
constexpr int32_t ComponentSlotTypes[] = {ItemSlotType::Heavy, ItemSlotType::Medium, ItemSlotType::Light};

int32_t countComponentSlots(const Hull& hull, const CharacterClass* characterClass)
{
    int32_t count = 0;
    for (const int32_t slotType : ComponentSlotTypes)
        count += hull.countEquipSlots(slotType, characterClass, false);
    return count;
}

// The text of an upgrade from one hull to the next: structure, weight, slots, the last attribute
// whose bonus rose (with its rise) and defence, as differences.
std::string describeUpgrade(const Hull& from, const Hull& to, const CharacterClass* characterClass)
{
    const int32_t slots = countComponentSlots(to, characterClass) - countComponentSlots(from, characterClass);
    int32_t attribute = CharacterStat::BaseStrength;
    int32_t rise = 0;
    for (int32_t stat = CharacterStat::Strength; stat <= CharacterStat::Captain; ++stat)
    {
        const int32_t difference = to.getStatBonus(stat) - from.getStatBonus(stat);
        if (difference > 0)
        {
            attribute = stat;
            rise = difference;
        }
    }
    return makeLocKey(slots != 0 ? "ShipUpgradeDetailSlot" : "ShipUpgradeDetailStructure", "%s %d %d %d %d %s %d",
                      to.getName().c_str(), to.getBaseStructure() - from.getBaseStructure(),
                      to.getWeight() - from.getWeight(), slots, rise, makeLocKey(characterStatNames[attribute]).c_str(),
                      to.getDefense() - from.getDefense());
}
}

void Sentient::setHull(const Hull* newHull, bool update)
{
    hull = newHull;
    if (hull && usesShipUpgrades())
    {
        setModel(hull->getModelName());
        playIdleAnimation(0);
    }
    stats.set(CharacterStat::Hull, hull ? hull->getIndex() : -1);
    if (update)
        updateStats(false);
}

void Sentient::setHullByName(const std::string& name)
{
    const DatabaseEntry* definition = findEntryOfType(name, DatabaseEntryType::Hull);
    const Hull* found = definition && g_gameSettings
                            ? g_gameSettings->getHull(g_gameSettings->findHullIndexByEntry(definition))
                            : nullptr;
    setHull(found, true);
}

void Sentient::setHullByIndex(int32_t index, bool update)
{
    setHull(g_gameSettings ? g_gameSettings->getHull(index) : nullptr, update);
}

void Sentient::applyShipUpgrade(int32_t captainLevel)
{
    if (!characterClass || !g_gameSettings)
        return;
    const int32_t first = characterClass->getStartingHull();
    const int32_t last = characterClass->getEndingHull();
    const int32_t count = g_gameSettings->hulls().size();
    if (first < 0 || first >= count || last < 0 || last >= count)
        return;

    const Hull* best = nullptr;
    for (int32_t index = first; index <= last; ++index)
    {
        const Hull* candidate = g_gameSettings->getHull(index);
        if (candidate && candidate->getMinCaptain() <= captainLevel &&
            (!best || candidate->getMinCaptain() > best->getMinCaptain()))
            best = candidate;
    }
    if (best && best != hull)
    {
        const std::string text = hull ? describeUpgrade(*hull, *best, characterClass)
                                      : makeLocKey("ShipUpgrade", "%s", best->getName().c_str());
        if (g_game)
            g_game->sendMessageTo(text, MessageType::Personal, this, 1);
        playSound(UpgradeSound, UpgradeSoundRange, 0.0f);
    }
    setHull(best, true);
}
