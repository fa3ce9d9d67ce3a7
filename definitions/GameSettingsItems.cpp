/*
 * Looks up item tuning numbers by rarity, requirement or item type, with each method passing its
 * own settings table to one shared bounds-checked helper, so that indexes may come unchecked from
 * callers.
 */
#include "definitions/GameSettings.h"

#include <array>
#include <cstddef>

namespace
{
template <typename T, std::size_t N>
T valueAt(const std::array<T, N>& values, int32_t index)
{
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number. An
    // index outside the table gives T{}, so an unknown rarity makes a damage multiplier of 0, not
    // 1.
    return index >= 0 && static_cast<std::size_t>(index) < N ? values[static_cast<std::size_t>(index)] : T{};
}
}

float GameSettings::balanceArmorBase(int32_t itemRequirement) const
{
    return valueAt(balanceBase, itemRequirement);
}

float GameSettings::balanceArmorPerLevel(int32_t itemRequirement) const
{
    return valueAt(balancePerLevel, itemRequirement);
}

float GameSettings::balanceArmorPiecePercentOf(int32_t itemType) const
{
    return valueAt(balanceArmorPiecePercent, itemType);
}

int32_t GameSettings::randomMagicModifierCount(int32_t rarity) const
{
    return valueAt(itemRandomMagicModifiers, rarity);
}

float GameSettings::rarityDamageMult(int32_t rarity) const
{
    return valueAt(itemDamageMult, rarity);
}

float GameSettings::rarityArmorMult(int32_t rarity) const
{
    return valueAt(itemArmorMult, rarity);
}

float GameSettings::rarityTimeOnGroundMult(int32_t rarity) const
{
    return valueAt(itemTimeOnGroundMult, rarity);
}
