// The keys of the "GameSystem" entry that the settings object reads, one row per key: its kind,
// the settings field it lands in and its spelling in the data. GameSettings.h declares the fields
// from these rows and GameSettingsReader.cpp reads them with the same rows, so a key is spelled in
// one place. Groups are read in the order given here (GameSettings::loadFromDatabase).
//
// Kinds: Int (int32_t), Float (float), Flag (bool), Small (uint8_t), Text (std::string),
// TextList, IntList, FloatList, EntryList (database entries, null for a name no entry has),
// Pair (Vector2, "x y"), Rgb (Color from the colour parser), ColorCode (palette number and its
// "^cNNN" code), ColorNumber (palette number only).
//
// Composed rows C(kind, field, prefix, suffix, count, names) read one key per enumeration value:
// prefix + the value's name + suffix, into std::array<kind, count> indexed by the value. names is
// either a constant name array or a function from index to name.
#pragma once

#include "core/ColorSystem.h"
#include "core/Vector2.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"

#include <cstdint>
#include <string>
#include <vector>

// A declaration is enough here because the rows name DatabaseEntry just as a pointer inside
// std::vector, and a vector of pointers needs no complete type behind them. Code that follows one
// of these pointers has to include the class's own header. Keeping the include out of this file
// matters because GameSettings.h is built from these rows, so whatever is included here reaches
// the users of the settings too.
class DatabaseEntry;

// A palette colour named in the data: its ColorType number (146, None, for a name the palette
// lacks) and the in-text code that switches to it ("^c146").
struct SettingsColorCode
{
    // The 0 is what the field holds before a colour is stored in it and does not mark an unknown
    // name. Code that wants to detect a name the palette lacks compares with 146. The number and
    // the code below describe the same colour, so whoever assigns one by hand has to assign the
    // other as well, or text and graphics drawn from the same setting would differ.
    int32_t color = 0;
    // Text put after this code takes the colour, so a caller joins the code and the words, for
    // instance "^c146" followed by an item's name. It is kept ready beside the number so that
    // callers need not build it for each piece of text. Before a colour is stored it is an empty
    // string, and joining that adds nothing, which leaves the text in whatever colour was already
    // in force.
    std::string code;
};

// The growth of one trade-route kind ("TradeRoute" + kind + "Valid", "Start", "MaxPercent",
// "IncreasePerHour").
struct TradeRouteRecord
{
    // tradeRouteValue and tradeRouteStartCost check that the kind lies inside the table but do not
    // look at this flag: they compute from the other three numbers whatever it says. A caller that
    // wants to leave out a kind marked as not valid therefore has to test the flag itself before
    // asking for a value or a cost. A record that was not filled in starts as not valid, with
    // zeros in the other fields.
    bool valid = false;
    // The route's value at zero elapsed time. It may be negative, and then the route first costs
    // money. With start -100 and 50 per hour the value reaches 0 after two hours.
    // tradeRouteStartCost adds up that shortfall as a triangle: half of 100, times 2 hours, times
    // the tax periods in an hour. With a taxPeriod of 3600 seconds this is 0.5 x 100 x 2 x 1 =
    // 100.
    float start = 0.0f;
    // A plain factor of the route's base value, not a number out of a hundred: 0.25 with a base
    // value of 1000 stops the growth at 250. tradeRouteValue takes the smaller of this cap and the
    // grown value, so the cap also holds back a start that already lies above it. With the default
    // of 0 the cap is 0: a negative start still shows its loss, but the value cannot rise above
    // zero.
    float maxPercent = 0.0f;
    // Growth is linear and counted from elapsed seconds, hence the division by 3600 in
    // tradeRouteValue. With start 10 and 120 per hour, 1800 seconds give 10 + 1800 x 120 / 3600 =
    // 70, before the cap. tradeRouteStartCost divides by this number to find how long the
    // shortfall lasts, so it returns 0 early when the rate is exactly 0 instead of dividing by it.
    float increasePerHour = 0.0f;
};

// The armour-piece percentages cover the first item types, Head to Tome.
constexpr int ArmorPieceTypeCount = 19;

// The field types of the kinds.
#define TE_SETTINGS_TYPE_Int int32_t
// The price rules rely on these fields being 32 bits wide, since server and client must round
// alike at each step; a double here would shift some results. Fields with Percent in their name
// can be plain fractions. With minSellPercentPrice 1000, minSellPercent 0.2 and maxSellPercent
// 0.5, a price of 500 gives 0.5 - 0.3 x 500 / 1000 = 0.35, and identifyCost multiplies the price
// by that directly, with no division by 100.
#define TE_SETTINGS_TYPE_Float float
// A yes-or-no setting takes one bool member of the settings object. A row states no default, so
// what a flag holds when the data lacks its key is not decided here but where the fields are
// declared and read. Whoever adds a flag should choose its name so that the value for a missing
// key is the wanted behaviour, because existing data will not have the new key.
#define TE_SETTINGS_TYPE_Flag bool
// One byte, so the field can hold 0 to 255, and a larger number converted to it keeps its
// remainder modulo 256: 300 would become 44. Two rows use this kind, unexploredMapColor and
// outOfLevelMapColor. Since uint8_t is a character type on the usual platforms, writing such a
// field to a stream prints a character, not a number; cast it to int first. In arithmetic it is
// promoted to int by itself.
#define TE_SETTINGS_TYPE_Small uint8_t
// The field owns its characters, so it stays valid independently of the buffer it was read from.
// The type is written with its namespace because the macro is expanded where the rows are used,
// and that place need not have a using declaration. Composed rows can use this kind too:
// attackSound, combatEffect and combatElementalEffect are arrays of strings, one per enumeration
// value, where an empty string is a possible element.
#define TE_SETTINGS_TYPE_Text std::string
// Several of these lists are paired by place with a list of chances. pickWeightedName uses the
// shorter length of the two, so with three names and two chances the third name cannot be drawn.
// Removing a name from the middle of the data without its chance shifts the later names onto the
// wrong weights. Lists such as startGameText stand alone: uniformText gives every place the same
// share and returns an empty string, without a draw, for an empty list.
#define TE_SETTINGS_TYPE_TextList std::vector<std::string>
// One row uses this kind, earthquakeWeaknessHazardLevel. Its numbers are compared for equality
// with the level asked for and are not minimums: a hazard listed for level 2 is not a candidate at
// level 3. Place i belongs to place i of the hazard names and chances. The same level may appear
// many times, and those places then compete with each other by their chances.
#define TE_SETTINGS_TYPE_IntList std::vector<int32_t>
// Where such a list holds chances for a weighted pick, the numbers are relative and need not add
// up to 1. For chances 1 and 3 the total is 4, so a draw of 0.3 gives 1.2. The running sum is 1
// after the first place, which is not above 1.2, and 4 after the second, so the second is chosen.
// Multiplying the whole list by ten would leave the odds unchanged.
#define TE_SETTINGS_TYPE_FloatList std::vector<float>
// Used by fillSource and fillTarget. A name without an entry leaves a null in its place instead of
// being dropped, so the places after it keep their numbers and a list read alongside stays
// aligned. Code that walks the list therefore has to test each pointer before following it. The
// vector holds raw pointers and deletes nothing when it is cleared or copied; the entries must
// outlive their use through the settings.
#define TE_SETTINGS_TYPE_EntryList std::vector<DatabaseEntry*>
// One key fills both coordinates, so x and y cannot come from different places in the data. Four
// rows use it: startPosition, drawDistance, playerStashOffset and sharedStashOffset. By contrast
// the distances for sending entities, entitySendDistX and entitySendDistY, are two Float rows with
// a key each. Turning one form into the other needs a change of the data as well as of the row,
// since the number of keys differs.
#define TE_SETTINGS_TYPE_Pair Vector2
// Used by playerLightColor alone. This kind keeps the colour itself, with no palette number and no
// in-text code, so it suits lighting but cannot be put into a string to colour words. A setting
// that has to be shown in text needs the ColorCode kind instead. Changing the kind of a row
// changes the member's type, so the code using the field has to change along with it.
#define TE_SETTINGS_TYPE_Rgb Color
// A single string in the data yields both members of the record. It is used in composed rows:
// itemColor, monsterColor, treatyColor and tradeRouteColor, each an array indexed by its
// enumeration. A caller takes .color for drawing and .code for text from the same element. The
// index is not checked by std::array's square brackets, so a value from outside has to be tested
// against the enumeration's Count first.
#define TE_SETTINGS_TYPE_ColorCode SettingsColorCode

// The groups in reading order.
#define TE_SETTINGS_GROUPS(G) \
    G(PROGRESSION) G(ITEMS) G(MONEY) G(INVENTORY) G(COMBAT) G(SHIP) G(CHECKS) G(WORLD) G(DISPLAY) \
    G(MONSTERS) G(SESSIONS) G(COVENANTS) G(SPYING) G(PLANETS) G(TOWN) G(CREW) G(QUESTS) G(VICTORY)

// Keys for progression (experience, levels, points).
#define TE_SETTINGS_PROGRESSION_KEYS(X) \
    X(Int, maxLevel, "MaxLevel") \
    X(Int, maxXpLevelDiff, "MaxXpLevelDiff") \
    X(Int, maxReputationLevel, "MaxReputationLevel") \
    X(Int, baseSkillPointsPerLevel, "BaseSkillPointsPerLevel") \
    X(Int, levelsBetweenSkillPointRaises, "LevelsBetweenSkillPointRaises") \
    X(Int, skillPointRaise, "SkillPointRaise") \
    X(Int, startingSkillPoints, "StartingSkillPoints") \
    X(Int, attributePointsPerLevel, "AttributePointsPerLevel") \
    X(Int, parsedCharacterLevelShift, "ParsedCharacterLevelShift") \
    X(Float, baseXpNeededEachLevel, "BaseXpNeededEachLevel") \
    X(Float, easyGoalEachLevel, "EasyGoalEachLevel") \
    X(Float, hardGoalEachLevel, "HardGoalEachLevel") \
    X(Float, baseReputationNeededEachLevel, "BaseReputationNeededEachLevel") \
    X(Float, xpBonusWeakRecruits, "XpBonusWeakRecruits") \
    X(Float, levelDiscoveryXpMult, "LevelDiscoveryXpMult") \
    X(Float, planetDiscoveryXpMult, "PlanetDiscoveryXpMult") \
    X(Float, secretDiscoveryXpMult, "SecretDiscoveryXpMult") \
    X(Float, pickLockXpMult, "PickLockXpMult") \
    X(Float, disarmedTrapXpMult, "DisarmedTrapXpMult") \
    X(Float, levelClearedXpMult, "LevelClearedXpMult") \
    X(Float, legendWinXpMult, "LegendWinXpMult") \
    X(Float, magicChancePerXpMult, "MagicChancePerXpMult") \
    X(Flag, canLoseReputationLevel, "CanLoseReputationLevel") \
    X(Text, modelNameLevelUp, "ModelNameLevelUp")

// The first row joins "Max" to a stat name and takes the first six names, so maxBaseAttribute has
// six places and index 6 is already outside. Its prefix is short and shared with plain keys such
// as MaxLevel: a stat called Level would compose that very key and both fields would read one
// value. The other two rows share the MonsterRarity index, so one rarity selects both its
// experience and its score factor.
#define TE_SETTINGS_PROGRESSION_COMPOSED(C) \
    C(Int, maxBaseAttribute, "Max", "", 6, characterStatNames) \
    C(Float, xpMultMonster, "XpMultMonster", "", MonsterRarity::Count, monsterRarityNames) \
    C(Float, scoreMultMonster, "ScoreMultMonster", "", MonsterRarity::Count, monsterRarityNames)

// Keys for items (value, prices and services).
#define TE_SETTINGS_ITEMS_KEYS(X) \
    X(Float, intervalForPriceIncrease, "IntervalForPriceIncrease") \
    X(Float, priceIncreaseEachInterval, "PriceIncreaseEachInterval") \
    X(Float, armorValueMultCloth, "ArmorValueMultCloth") \
    X(Float, armorValueMultLeather, "ArmorValueMultLeather") \
    X(Float, armorValueMultMail, "ArmorValueMultMail") \
    X(Float, armorValueMultPlate, "ArmorValueMultPlate") \
    X(Float, baseItemTimeOnGround, "BaseItemTimeOnGround") \
    X(Float, minSellPercent, "MinSellPercent") \
    X(Float, maxSellPercent, "MaxSellPercent") \
    X(Float, minRepairCostPercent, "MinRepairCostPercent") \
    X(Float, maxRepairCostPercent, "MaxRepairCostPercent") \
    X(Float, minIdentifyCostPercent, "MinIdentifyCostPercent") \
    X(Float, maxIdentifyCostPercent, "MaxIdentifyCostPercent") \
    X(Float, tradeAdditionPercent, "TradeAdditionPercent") \
    X(Float, gamblePercent, "GamblePercent") \
    X(Float, gamblePriceMult, "GamblePriceMult") \
    X(Float, initDurabilityMin, "InitDurabilityMin") \
    X(Float, initDurabilityMax, "InitDurabilityMax") \
    X(Float, cursedItemRequirementsMult, "CursedItemRequirementsMult") \
    X(Float, egoDamageMult, "EgoDamageMult") \
    X(Float, egoArmorMult, "EgoArmorMult") \
    X(Float, egoDefenseMult, "EgoDefenseMult") \
    X(Float, crystalDamageMult, "CrystalDamageMult") \
    X(Float, crystalArmorMult, "CrystalArmorMult") \
    X(Float, obsidianDamageMult, "ObsidianDamageMult") \
    X(Float, obsidianArmorMult, "ObsidianArmorMult") \
    X(Float, vendorMarketValueMult, "VendorMarketValueMult") \
    X(Float, vendorMarketSellPercent, "VendorMarketSellPercent") \
    X(Float, reducePowerLoadMinMult, "ReducePowerLoadMinMult") \
    X(Float, reducePowerLoadChanceMult, "ReducePowerLoadChanceMult") \
    X(Float, reducePowerLoadMinReduceMult, "ReducePowerLoadMinReduceMult") \
    X(Float, reducePowerLoadMaxReduceMult, "ReducePowerLoadMaxReduceMult") \
    X(Float, reducePowerLoadCostMult, "ReducePowerLoadCostMult") \
    X(Float, reducePowerLoadDamageChance, "ReducePowerLoadDamageChance") \
    X(Float, enhanceItemChanceMult, "EnhanceItemChanceMult") \
    X(Float, enhanceItemDamageChance, "EnhanceItemDamageChance") \
    X(Float, enhanceItemCostMultPerRarity, "EnhanceItemCostMultPerRarity") \
    X(Float, increaseDurabilityMaxMult, "IncreaseDurabilityMaxMult") \
    X(Float, increaseDurabilityChanceMult, "IncreaseDurabilityChanceMult") \
    X(Float, increaseDurabilityMinIncreaseMult, "IncreaseDurabilityMinIncreaseMult") \
    X(Float, increaseDurabilityMaxIncreaseMult, "IncreaseDurabilityMaxIncreaseMult") \
    X(Float, increaseDurabilityMinDamageMult, "IncreaseDurabilityMinDamageMult") \
    X(Float, increaseDurabilityMaxDamageMult, "IncreaseDurabilityMaxDamageMult") \
    X(Float, increaseDurabilityCostMult, "IncreaseDurabilityCostMult") \
    X(Float, increaseDurabilityDamageChance, "IncreaseDurabilityDamageChance") \
    X(Float, customOrderCostBase, "CustomOrderCostBase") \
    X(Float, customOrderCostPerLevel, "CustomOrderCostPerLevel") \
    X(Float, tradingPostSkipEmptySlotMult, "TradingPostSkipEmptySlotMult") \
    X(Float, orderNewItemBaseCost, "OrderNewItemBaseCost") \
    X(Float, orderNewItemPerLevelCost, "OrderNewItemPerLevelCost") \
    X(Float, orderNewGoodsItemBaseCost, "OrderNewGoodsItemBaseCost") \
    X(Float, orderNewGoodsItemPerLevelCost, "OrderNewGoodsItemPerLevelCost") \
    X(Float, orderNewCrewBaseCost, "OrderNewCrewBaseCost") \
    X(Float, orderNewCrewPerLevelCost, "OrderNewCrewPerLevelCost") \
    X(Float, donationMult, "DonationMult") \
    X(Int, minSellPercentPrice, "MinSellPercentPrice") \
    X(Int, reducePowerLoadMin, "ReducePowerLoadMin") \
    X(Int, customOrderVendorLevelBoost, "CustomOrderVendorLevelBoost") \
    X(Int, tradingPostExtraMagicChance, "TradingPostExtraMagicChance") \
    X(Flag, vendorsUseRealMoney, "VendorsUseRealMoney") \
    X(Flag, allowDuplicateMagicModifierTypes, "AllowDuplicateMagicModifierTypes") \
    X(Flag, usingItemPrefixSuffix, "UsingItemPrefixSuffix") \
    X(Flag, usingSetStatusEffects, "UsingSetStatusEffects") \
    X(Flag, showUniqueItemBaseName, "ShowUniqueItemBaseName") \
    X(EntryList, fillSource, "FillSource") \
    X(EntryList, fillTarget, "FillTarget") \
    X(FloatList, fillRemoveChance, "FillRemoveChance")

// In the Item rows the rarity name stands in the middle of the key, between prefix and suffix.
// GameSettingsItems.cpp reads four of those tables with a bounds check. repairCost uses
// valueEachPoint: 40 missing points at 5 each make 200. With intervalForPriceIncrease 100 and
// priceIncreaseEachInterval 10, the multiplier is 1 + (2 + 1) x 10 x (10 / 100) = 4, so the repair
// costs 800. balanceArmorPiecePercent stops after 19 item types; its lookup answers 0 from index
// 19 on.
#define TE_SETTINGS_ITEMS_COMPOSED(C) \
    C(Float, valueEachPoint, "ValueEachPoint", "", ItemAttribute::Count, itemAttributeNames) \
    C(ColorCode, itemColor, "Item", "Color", ItemRarity::Count, itemRarityNames) \
    C(Float, itemTimeOnGroundMult, "Item", "TimeOnGroundMult", ItemRarity::Count, itemRarityNames) \
    C(Int, itemRandomMagicModifiers, "Item", "RandomMagicModifiers", ItemRarity::Count, itemRarityNames) \
    C(Float, itemDamageMult, "Item", "DamageMult", ItemRarity::Count, itemRarityNames) \
    C(Float, itemArmorMult, "Item", "ArmorMult", ItemRarity::Count, itemRarityNames) \
    C(ColorCode, monsterColor, "Monster", "Color", MonsterRarity::Count, monsterRarityNames) \
    C(Float, balanceBase, "Balance", "Base", ItemRequirement::Count, itemRequirementNames) \
    C(Float, balancePerLevel, "Balance", "PerLevel", ItemRequirement::Count, itemRequirementNames) \
    C(Float, balanceArmorPiecePercent, "BalanceArmorPiecePercent", "", ArmorPieceTypeCount, itemTypeNames)

// Keys for money.
#define TE_SETTINGS_MONEY_KEYS(X) \
    X(Float, moneyChance, "MoneyChance") \
    X(Float, technologyChance, "TechnologyChance") \
    X(Float, minMoneyBase, "MinMoneyBase") \
    X(Float, maxMoneyBase, "MaxMoneyBase") \
    X(Float, minMoneyPerLevel, "MinMoneyPerLevel") \
    X(Float, maxMoneyPerLevel, "MaxMoneyPerLevel") \
    X(Float, cloneCostBase, "CloneCostBase") \
    X(Float, cloneCostPerLevel, "CloneCostPerLevel") \
    X(Int, maxMoney, "MaxMoney") \
    X(Int, copperToSilverConversion, "CopperToSilverConversion") \
    X(Int, silverToGoldConversion, "SilverToGoldConversion")

// No money key is spelled per enumeration value, so this expands to nothing, but the name must
// exist for code that handles each group by pasting its name before _KEYS and _COMPOSED. The plain
// rows feed rollMoneyForLevel. With a base of 10 to 20, 5 to 10 per level, level 3 and two draws
// of 0.5, the base gives 15, the two levels above the first add 15 from the range 10 to 20, and
// the result is 30.
#define TE_SETTINGS_MONEY_COMPOSED(C)

// Keys for the inventory layout.
#define TE_SETTINGS_INVENTORY_KEYS(X) \
    X(Int, inventorySize, "InventorySize") \
    X(Int, inventoryPowerupsStart, "InventoryPowerupsStart") \
    X(Int, inventoryNumPowerups, "InventoryNumPowerups") \
    X(Int, inventoryKeysStart, "InventoryKeysStart") \
    X(Int, inventoryNumKeys, "InventoryNumKeys") \
    X(Int, inventoryTempSlot, "InventoryTempSlot")

// The six inventory rows are whole numbers with fixed names, so nothing is composed. A start and
// its count are separate keys, as with inventoryKeysStart and inventoryNumKeys, and a row cannot
// state that two ranges must not overlap or must fit into inventorySize. Whoever changes one of
// these numbers in the data has to compare it with the other five. The parameter C stays in the
// definition so that this macro is called like those that use it.
#define TE_SETTINGS_INVENTORY_COMPOSED(C)

// Keys for combat and damage.
#define TE_SETTINGS_COMBAT_KEYS(X) \
    X(Float, pvpDamageMult, "PvpDamageMult") \
    X(Float, monsterToNonPlayerCovenantDamageMult, "MonsterToNonPlayerCovenantDamageMult") \
    X(Float, armorReasonablePerLevel, "ArmorReasonablePerLevel") \
    X(Float, armorReasonableBase, "ArmorReasonableBase") \
    X(Float, armorMaxPercent, "ArmorMaxPercent") \
    X(Float, resistanceReasonablePerLevel, "ResistanceReasonablePerLevel") \
    X(Float, resistanceReasonableBase, "ResistanceReasonableBase") \
    X(Float, resistanceMaxPercent, "ResistanceMaxPercent") \
    X(Float, resurrectHealthPercent, "ResurrectHealthPercent") \
    X(Float, resurrectPowerPercent, "ResurrectPowerPercent") \
    X(Float, guardHateMult, "GuardHateMult") \
    X(Float, healHateMult, "HealHateMult") \
    X(Float, specialHitScreenShakeStrength, "SpecialHitScreenShakeStrength") \
    X(Float, specialHitScreenShakeTime, "SpecialHitScreenShakeTime") \
    X(Float, specialHitDamagePercent, "SpecialHitDamagePercent") \
    X(Float, teleportConfuseProjectilesDistance, "TeleportConfuseProjectilesDistance") \
    X(Float, lowHealthStatusEffectMult, "LowHealthStatusEffectMult") \
    X(Float, criticalHitBonusFromAttackMult, "CriticalHitBonusFromAttackMult") \
    X(Float, criticalHitBonusFromAttackMax, "CriticalHitBonusFromAttackMax") \
    X(Float, criticalHitBonusFromDefenseMult, "CriticalHitBonusFromDefenseMult") \
    X(Float, criticalHitBonusFromDefenseMax, "CriticalHitBonusFromDefenseMax") \
    X(Float, boardingAttackChance, "BoardingAttackChance") \
    X(Float, boardingBoostPerBoarder, "BoardingBoostPerBoarder") \
    X(Float, boardingBoarderAttackPerLevel, "BoardingBoarderAttackPerLevel") \
    X(Float, boardingBoarderDefensePerLevel, "BoardingBoarderDefensePerLevel") \
    X(Float, boardingVictimAttackPerLevel, "BoardingVictimAttackPerLevel") \
    X(Float, boardingVictimDefensePerLevel, "BoardingVictimDefensePerLevel") \
    X(Float, boardingBoarderMinDamagePerLevel, "BoardingBoarderMinDamagePerLevel") \
    X(Float, boardingBoarderMaxDamagePerLevel, "BoardingBoarderMaxDamagePerLevel") \
    X(Float, boardingVictimDamageMult, "BoardingVictimDamageMult") \
    X(Float, boardingFailMinDamagePercent, "BoardingFailMinDamagePercent") \
    X(Float, boardingFailMaxDamagePercent, "BoardingFailMaxDamagePercent") \
    X(Int, boardingExtraLoot, "BoardingExtraLoot") \
    X(Int, boardingExtraLootItemsChance, "BoardingExtraLootItemsChance") \
    X(Flag, useDpsForSkills, "UseDpsForSkills") \
    X(Flag, enemySpecificCombatEvents, "EnemySpecificCombatEvents") \
    X(Flag, enforceSpellStandStill, "EnforceSpellStandStill") \
    X(Flag, useStrengthDamageBonusDynamicSkillDamage, "UseStrengthDamageBonusDynamicSkillDamage") \
    X(Flag, usingStatusEffectRecentlyHurt, "UsingStatusEffectRecentlyHurt") \
    X(Flag, inanimatePoisonImmune, "InanimatePoisonImmune") \
    X(Text, statusEffectAtFriendlyPlanet, "StatusEffectAtFriendlyPlanet") \
    X(TextList, lowHealthStatusEffectName, "LowHealthStatusEffectName")

// Two different indexes meet here. attackSound and combatEffect go by AttackSoundType, while the
// five damage tables and combatElementalEffect go by DamageType, so an index for combatEffect must
// not be used on combatElementalEffect although both hold effect texts. Adding a damage type
// lengthens six tables at once and calls for six new keys in the data, one per row. The names
// argument is passed bare, and the code that expands the rows has to accept an array as well as a
// function there.
#define TE_SETTINGS_COMBAT_COMPOSED(C) \
    C(Float, directDamagePercent, "DirectDamagePercent", "", DamageType::Count, damageTypeNames) \
    C(Float, damageOverTimePercent, "DamageOverTimePercent", "", DamageType::Count, damageTypeNames) \
    C(Float, damageAgainstShields, "DamageAgainstShields", "", DamageType::Count, damageTypeNames) \
    C(Float, damageAgainstArmorPlating, "DamageAgainstArmorPlating", "", DamageType::Count, damageTypeNames) \
    C(Float, damageAgainstStructure, "DamageAgainstStructure", "", DamageType::Count, damageTypeNames) \
    C(Text, attackSound, "AttackSound", "", AttackSoundType::Count, attackSoundTypeName) \
    C(Text, combatEffect, "CombatEffect", "", AttackSoundType::Count, attackSoundTypeName) \
    C(Text, combatElementalEffect, "CombatElementalEffect", "", DamageType::Count, damageTypeNames)

// Keys for the ship (movement, power, radar).
#define TE_SETTINGS_SHIP_KEYS(X) \
    X(Int, baseThrust, "BaseThrust") \
    X(Int, baseMaxPowerLoad, "BaseMaxPowerLoad") \
    X(Int, powerOverloadMaxPenalties, "PowerOverloadMaxPenalties") \
    X(Int, baseRadar, "BaseRadar") \
    X(Int, escapePodWeight, "EscapePodWeight") \
    X(Float, thrustMaxSpeedMult, "ThrustMaxSpeedMult") \
    X(Float, maxSpeedAccelMult, "MaxSpeedAccelMult") \
    X(Float, maxSpeedDecelMult, "MaxSpeedDecelMult") \
    X(Float, maxSpeedTurnMult, "MaxSpeedTurnMult") \
    X(Float, maxSpeed, "MaxSpeed") \
    X(Float, maxTurnSpeed, "MaxTurnSpeed") \
    X(Float, powerOverloadPenaltyPercent, "PowerOverloadPenaltyPercent") \
    X(Float, structureDamageCompareMult, "StructureDamageCompareMult") \
    X(Float, componentMinDamagePercent, "ComponentMinDamagePercent") \
    X(Float, componentMaxDamagePercent, "ComponentMaxDamagePercent") \
    X(Float, safeZoneDistance, "SafeZoneDistance") \
    X(Float, shipRollMin, "ShipRollMin") \
    X(Float, shipRollMax, "ShipRollMax") \
    X(Float, shipRollMult, "ShipRollMult") \
    X(Float, shipRollSpeed, "ShipRollSpeed") \
    X(Float, escapePodRescueTime, "EscapePodRescueTime") \
    X(Float, radarForMaxRangeBase, "RadarForMaxRangeBase") \
    X(Float, radarForMaxRangePerLevel, "RadarForMaxRangePerLevel") \
    X(Float, minRadarRange, "MinRadarRange") \
    X(Float, maxRadarRange, "MaxRadarRange") \
    X(Float, radarAttackBonus, "RadarAttackBonus") \
    X(Float, raceSpecificSlotPowerLoadMult, "RaceSpecificSlotPowerLoadMult") \
    X(Flag, checkRadar, "CheckRadar") \
    X(Flag, useEscapePods, "UseEscapePods") \
    X(Flag, canEverChangeDirectionInstantly, "CanEverChangeDirectionInstantly")

// The ship has plain keys alone. A row consists of kind, field and spelling; it has no place for a
// default, a unit or a permitted range. Pairs such as minRadarRange and maxRadarRange, or
// shipRollMin and shipRollMax, are therefore independent fields, and nothing in the rows keeps the
// lower one below the upper one. Code that interpolates or clamps between such a pair has to cope
// with equal or swapped bounds, or the data has to rule them out.
#define TE_SETTINGS_SHIP_COMPOSED(C)

// Keys for character checks and dynamic stats.
#define TE_SETTINGS_CHECKS_KEYS(X) \
    X(Float, perceptionMult, "PerceptionMult") \
    X(Float, perceptionChanceChange, "PerceptionChanceChange") \
    X(Float, lockPickMult, "LockPickMult") \
    X(Float, lockPickChanceChange, "LockPickChanceChange") \
    X(Float, lockPickFailTrapChance, "LockPickFailTrapChance")

// dynamicStatBase gives one number per DynamicCharacterStat, and its key is the prefix followed
// directly by the stat's name. Among the plain keys, perceptionChanceChange also sets how far
// randomizeDifficulty spreads a difficulty. At 0.1 per point, half the chance is covered by 5
// points, so a difficulty of 30 becomes a whole number from 25 to 35, both ends included. At 0 or
// below the difficulty comes back unchanged and no random number is used up.
#define TE_SETTINGS_CHECKS_COMPOSED(C) \
    C(Float, dynamicStatBase, "DynamicStatBase", "", DynamicCharacterStat::Count, dynamicCharacterStatNames)

// Keys for the world, levels and time.
#define TE_SETTINGS_WORLD_KEYS(X) \
    X(Float, tileSize, "TileSize") \
    X(Float, gridSize, "GridSize") \
    X(Float, gridOffset, "GridOffset") \
    X(Float, tileViewHalfWidth, "TileViewHalfWidth") \
    X(Float, tileViewHalfHeight, "TileViewHalfHeight") \
    X(Float, unitsPerFoot, "UnitsPerFoot") \
    X(Float, outOfLevelDistance, "OutOfLevelDistance") \
    X(Float, outOfStarDistance, "OutOfStarDistance") \
    X(Float, outOfSecretLevelDistance, "OutOfSecretLevelDistance") \
    X(Float, realToWorldTimeFactor, "RealToWorldTimeFactor") \
    X(Float, sunsetStart, "SunsetStart") \
    X(Float, sunsetEnd, "SunsetEnd") \
    X(Float, sunriseStart, "SunriseStart") \
    X(Float, sunriseEnd, "SunriseEnd") \
    X(Float, createGateTime, "CreateGateTime") \
    X(Float, earthquakeStepDistance, "EarthquakeStepDistance") \
    X(Float, earthquakeMaxStrength, "EarthquakeMaxStrength") \
    X(Float, earthquakeInitialWeakenChance, "EarthquakeInitialWeakenChance") \
    X(Float, earthquakeFurtherWeakenChance, "EarthquakeFurtherWeakenChance") \
    X(Float, earthquakeScreenShakeStrength, "EarthquakeScreenShakeStrength") \
    X(Float, earthquakeScreenShakeTime, "EarthquakeScreenShakeTime") \
    X(Float, screenShakeEarthquakeMax, "ScreenShakeEarthquakeMax") \
    X(Float, earthquakeScreenShakeStrengthDistMult, "EarthquakeScreenShakeStrengthDistMult") \
    X(Float, earthquakeScreenShakeTimeDistMult, "EarthquakeScreenShakeTimeDistMult") \
    X(Float, nextToDistance, "NextToDistance") \
    X(Float, nextToDistanceForItems, "NextToDistanceForItems") \
    X(Float, closeEnoughDistance, "CloseEnoughDistance") \
    X(Float, minDistanceBetweenPlanets, "MinDistanceBetweenPlanets") \
    X(Float, minDistanceBetweenStars, "MinDistanceBetweenStars") \
    X(Float, maxDistanceBetweenStars, "MaxDistanceBetweenStars") \
    X(Float, binaryStarSystemChance, "BinaryStarSystemChance") \
    X(Float, trinaryStarSystemChance, "TrinaryStarSystemChance") \
    X(Float, nebulaChance, "NebulaChance") \
    X(Float, partiallySettledSectorPercent, "PartiallySettledSectorPercent") \
    X(Float, settledSectorPercent, "SettledSectorPercent") \
    X(Float, levelModifierChance, "LevelModifierChance") \
    X(Float, starbaseDistanceFromPlanet, "StarbaseDistanceFromPlanet") \
    X(Int, bookshelfSize, "BookshelfSize") \
    X(Int, minWorldModifiers, "MinWorldModifiers") \
    X(Int, maxWorldModifiers, "MaxWorldModifiers") \
    X(Int, earthquakeMaxGroundWeakness, "EarthquakeMaxGroundWeakness") \
    X(Int, maxNumThingsLookedAtInSearches, "MaxNumThingsLookedAtInSearches") \
    X(Small, unexploredMapColor, "UnexploredMapColor") \
    X(Small, outOfLevelMapColor, "OutOfLevelMapColor") \
    X(Flag, useLevelStartPosition, "UseLevelStartPosition") \
    X(Flag, spawnConnectingGates, "SpawnConnectingGates") \
    X(Flag, levelUpOnDungeonDepth, "LevelUpOnDungeonDepth") \
    X(Flag, clearKeysOnDungeonDepth, "ClearKeysOnDungeonDepth") \
    X(Flag, startingLevelOnGalaxyEdge, "StartingLevelOnGalaxyEdge") \
    X(Flag, canAlwaysSeeInSameLevel, "CanAlwaysSeeInSameLevel") \
    X(Flag, spawnGatesInAllNormalLevels, "SpawnGatesInAllNormalLevels") \
    X(Text, gameName, "GameName") \
    X(Text, version, "Version") \
    X(Pair, startPosition, "StartPosition") \
    X(TextList, earthquakeWeaknessHazardName, "EarthquakeWeaknessHazardName") \
    X(IntList, earthquakeWeaknessHazardLevel, "EarthquakeWeaknessHazardLevel") \
    X(FloatList, earthquakeWeaknessHazardChance, "EarthquakeWeaknessHazardChance")

// Nothing is composed for the world. The three earthquake lists above work as columns of one
// table. With levels 1, 2, 2 and chances 5, 1, 3, a request for level 2 keeps the second and third
// places with a total of 4. A draw of 0.5 gives 2, which passes the sum 1 and stops at 4, so the
// third name is returned. A level without a match still uses up one draw and returns an empty
// string.
#define TE_SETTINGS_WORLD_COMPOSED(C)

// Keys for display and input.
#define TE_SETTINGS_DISPLAY_KEYS(X) \
    X(Float, damageEventSpeed, "DamageEventSpeed") \
    X(Float, damageEventMaxTime, "DamageEventMaxTime") \
    X(Float, relationEventMaxTime, "RelationEventMaxTime") \
    X(Float, damageEventFadeTime, "DamageEventFadeTime") \
    X(Float, maxSelectedEntityDistance, "MaxSelectedEntityDistance") \
    X(Float, overHeadIconSize, "OverHeadIconSize") \
    X(Float, overHeadIconAlpha, "OverHeadIconAlpha") \
    X(Float, useHintFadeInSpeed, "UseHintFadeInSpeed") \
    X(Float, useHintFadeOutSpeed, "UseHintFadeOutSpeed") \
    X(Float, useHintSize, "UseHintSize") \
    X(Float, minSelectionSize, "MinSelectionSize") \
    X(Float, onScreenDistance, "OnScreenDistance") \
    X(Float, playerBaseLightIntensity, "PlayerBaseLightIntensity") \
    X(Float, minTimerBarTime, "MinTimerBarTime") \
    X(Float, clientTurnSpeed, "ClientTurnSpeed") \
    X(Float, clientTurnSpeedThreshold, "ClientTurnSpeedThreshold") \
    X(Float, clientFastTurnSpeed, "ClientFastTurnSpeed") \
    X(Float, screenShakeControllerLeftMult, "ScreenShakeControllerLeftMult") \
    X(Float, screenShakeControllerRightMult, "ScreenShakeControllerRightMult") \
    X(Int, lowHealthSoundWarningLevel, "LowHealthSoundWarningLevel") \
    X(Int, rightClickSkillSlotIndex, "RightClickSkillSlotIndex") \
    X(Flag, showItemRarities, "ShowItemRarities") \
    X(Flag, showLineOfSight, "ShowLineOfSight") \
    X(Flag, showSelectedEntityIcon, "ShowSelectedEntityIcon") \
    X(Flag, showInGameDescriptions, "ShowInGameDescriptions") \
    X(Flag, rightClickSelectsOnly, "RightClickSelectsOnly") \
    X(Flag, showSkillDetails, "ShowSkillDetails") \
    X(Flag, showStatusEffectDetails, "ShowStatusEffectDetails") \
    X(Flag, showItemDetails, "ShowItemDetails") \
    X(Flag, eitherButtonToUseItem, "EitherButtonToUseItem") \
    X(Flag, rightClickSelects, "RightClickSelects") \
    X(Flag, rightClickUsesSkill, "RightClickUsesSkill") \
    X(Flag, displayHistory, "DisplayHistory") \
    X(Flag, displayEgoText, "DisplayEgoText") \
    X(Flag, usePathfinding, "UsePathfinding") \
    X(Flag, useCollision, "UseCollision") \
    X(Flag, pointAndClickDirectionOnly, "PointAndClickDirectionOnly") \
    X(Flag, showQuestLevelIndex, "ShowQuestLevelIndex") \
    X(Flag, use3dLighting, "Use3dLighting") \
    X(Flag, showTrapPerceptionInfo, "ShowTrapPerceptionInfo") \
    X(Flag, showTrapDisarmInfo, "ShowTrapDisarmInfo") \
    X(Pair, drawDistance, "DrawDistance") \
    X(Rgb, playerLightColor, "PlayerLightColor")

// Display settings have fixed names, so there is nothing to compose. A new group of keys needs
// three additions that agree in spelling: its name in TE_SETTINGS_GROUPS, a _KEYS list and a
// _COMPOSED list, even if that one is empty like this. If a list is missing, the preprocessor
// leaves the pasted name as it stands and the compiler rejects it. If the name is missing from
// TE_SETTINGS_GROUPS, no error appears: code that walks the groups passes over the new keys.
#define TE_SETTINGS_DISPLAY_COMPOSED(C)

// Keys for monsters, respawning, difficulty and chests.
#define TE_SETTINGS_MONSTERS_KEYS(X) \
    X(Float, monsterRespawnTime, "MonsterRespawnTime") \
    X(Float, monsterRespawnTimePlayerKilled, "MonsterRespawnTimePlayerKilled") \
    X(Float, monsterRespawnTimeFakeGame, "MonsterRespawnTimeFakeGame") \
    X(Float, respawnMinPlayerDistance, "RespawnMinPlayerDistance") \
    X(Float, respawnMinInhabitedPlanetDistance, "RespawnMinInhabitedPlanetDistance") \
    X(Float, respawnTimeChangePerKill, "RespawnTimeChangePerKill") \
    X(Float, respawnTimeMultActivePlayerAndQuest, "RespawnTimeMultActivePlayerAndQuest") \
    X(Float, respawnNearInhabitedPlanetChance, "RespawnNearInhabitedPlanetChance") \
    X(Float, monsterHealthIncreasePerExtraPlayer, "MonsterHealthIncreasePerExtraPlayer") \
    X(Float, extraItemsPerExtraPlayer, "ExtraItemsPerExtraPlayer") \
    X(Float, undeadSpreadUprisingChance, "UndeadSpreadUprisingChance") \
    X(Float, monsterKilledWarOnTownChance, "MonsterKilledWarOnTownChance") \
    X(Float, monsterKilledMonsterWarChance, "MonsterKilledMonsterWarChance") \
    X(Float, monsterKillMonsterUpgradeChance, "MonsterKillMonsterUpgradeChance") \
    X(Float, monsterKillNpcUpgradeChance, "MonsterKillNpcUpgradeChance") \
    X(Float, monsterKillPlayerUpgradeChance, "MonsterKillPlayerUpgradeChance") \
    X(Float, maxDistanceThreateningMonster, "MaxDistanceThreateningMonster") \
    X(Int, bonusChestGoodDepth, "BonusChestGoodDepth") \
    X(Int, bonusChestGreatDepth, "BonusChestGreatDepth") \
    X(Int, rewardChestLevelBonus, "RewardChestLevelBonus") \
    X(Int, minLevelForHigherLevelMonsters, "MinLevelForHigherLevelMonsters") \
    X(Flag, shouldAlwaysRespawn, "ShouldAlwaysRespawn") \
    X(Text, bonusChestNormalName, "BonusChestNormalName") \
    X(Text, bonusChestDecentName, "BonusChestDecentName") \
    X(Text, bonusChestGoodName, "BonusChestGoodName") \
    X(Text, bonusChestGreatName, "BonusChestGreatName") \
    X(TextList, planetChestName, "PlanetChestName") \
    X(TextList, planetChestRequiredStatusEffect, "PlanetChestRequiredStatusEffect") \
    X(TextList, planetChestText, "PlanetChestText") \
    X(FloatList, planetChestChance, "PlanetChestChance")

// The first table goes by CovenantDifficultyLevel and the other eleven by WorldDifficultyLevel.
// Both are plain integers when used as an index, so the compiler does not notice when one is used
// for the other. Three of the world tables are whole numbers, the two monster level bounds and the
// change in lives; the remaining eight are factors. A factor of 1 leaves a value as it is, so a
// new difficulty whose keys end up as 0 would wipe out health or damage instead of leaving them
// alone.
#define TE_SETTINGS_MONSTERS_COMPOSED(C) \
    C(Float, difficultyTimeMult, "DifficultyTimeMult", "", CovenantDifficultyLevel::Count, covenantDifficultyLevelNames) \
    C(Int, difficultyMonsterLevelStart, "DifficultyMonsterLevelStart", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Int, difficultyMonsterLevelEnd, "DifficultyMonsterLevelEnd", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Int, difficultyLivesChange, "DifficultyLivesChange", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyArmorMult, "DifficultyArmorMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyDefenseMult, "DifficultyDefenseMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyAttackMult, "DifficultyAttackMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyHealthMult, "DifficultyHealthMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyPlanetHealthMult, "DifficultyPlanetHealthMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyDamageMult, "DifficultyDamageMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyResistanceMult, "DifficultyResistanceMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames) \
    C(Float, difficultyMoveSpeedMult, "DifficultyMoveSpeedMult", "", WorldDifficultyLevel::Count, worldDifficultyLevelNames)

// Keys for sessions, multiplayer and persistence.
#define TE_SETTINGS_SESSIONS_KEYS(X) \
    X(Flag, limitedLives, "LimitedLives") \
    X(Flag, autoTarget, "AutoTarget") \
    X(Flag, autoAttack, "AutoAttack") \
    X(Flag, usesSaveGamesFlag, "UsesSaveGames") \
    X(Flag, useNewCharSkillBonuses, "UseNewCharSkillBonuses") \
    X(Flag, confirmWin, "ConfirmWin") \
    X(Flag, useUserDifficultyFlag, "UseUserDifficulty") \
    X(Flag, playerGetsCreditForAllKills, "PlayerGetsCreditForAllKills") \
    X(Flag, resurrectBackInTown, "ResurrectBackInTown") \
    X(Flag, saveGlobalStats, "SaveGlobalStats") \
    X(Flag, persistentCharacters, "PersistentCharacters") \
    X(Flag, carryGatesToNextWorld, "CarryGatesToNextWorld") \
    X(Flag, useStamina, "UseStamina") \
    X(Flag, useDurability, "UseDurability") \
    X(Flag, useSharedStash, "UseSharedStash") \
    X(Flag, shouldShareScore, "ShouldShareScore") \
    X(Flag, shouldShareXP, "ShouldShareXP") \
    X(Flag, shouldShareKeys, "ShouldShareKeys") \
    X(Flag, shouldShareQuestBits, "ShouldShareQuestBits") \
    X(Flag, shouldShareGates, "ShouldShareGates") \
    X(Flag, shouldSplitXP, "ShouldSplitXP") \
    X(Flag, shouldSplitGold, "ShouldSplitGold") \
    X(Flag, sendOnlyChatMessages, "SendOnlyChatMessages") \
    X(Flag, usePersonalStashes, "UsePersonalStashes") \
    X(Float, entitySendDistX, "EntitySendDistX") \
    X(Float, entitySendDistY, "EntitySendDistY") \
    X(Float, eventTimeMultPerPlayer, "EventTimeMultPerPlayer") \
    X(Pair, playerStashOffset, "PlayerStashOffset") \
    X(Pair, sharedStashOffset, "SharedStashOffset")

// There are no composed session keys. The group shows that field and key may differ:
// usesSaveGamesFlag is read from "UsesSaveGames" and useUserDifficultyFlag from
// "UseUserDifficulty". The string is what ties a row to the data and the field is what ties it to
// the code. A field can thus be renamed with the compiler's help, while a changed string goes
// unnoticed by the compiler and the setting is then no longer found under the old spelling.
#define TE_SETTINGS_SESSIONS_COMPOSED(C)

// Keys for covenants, diplomacy, trade and power.
#define TE_SETTINGS_COVENANTS_KEYS(X) \
    X(Flag, usingCovenants, "UsingCovenants") \
    X(Flag, playerCovenantHasName, "PlayerCovenantHasName") \
    X(Flag, playersShareCovenant, "PlayersShareCovenant") \
    X(Flag, useTaxes, "UseTaxes") \
    X(Flag, useInfluence, "UseInfluence") \
    X(Flag, useCrystals, "UseCrystals") \
    X(Flag, useCrystalsAsGold, "UseCrystalsAsGold") \
    X(Flag, haveSharedAdventures, "HaveSharedAdventures") \
    X(Flag, canHaveRaids, "CanHaveRaids") \
    X(Flag, havePlayerTradeRoutes, "HavePlayerTradeRoutes") \
    X(Flag, townIsFirstLevel, "TownIsFirstLevel") \
    X(Flag, covenantsPayForQuests, "CovenantsPayForQuests") \
    X(Flag, playerCovenantAFullCovenant, "PlayerCovenantAFullCovenant") \
    X(Int, maxInfluence, "MaxInfluence") \
    X(Int, minAiCovenants, "MinAiCovenants") \
    X(Int, maxAiCovenants, "MaxAiCovenants") \
    X(Int, extraCovenants, "ExtraCovenants") \
    X(Int, maxShipGuards, "MaxShipGuards") \
    X(Int, maxPlanetGuards, "MaxPlanetGuards") \
    X(Int, reduceFleetSizeAfterTotalShips, "ReduceFleetSizeAfterTotalShips") \
    X(Int, maxNumTakeTechTriesOnRaceConquer, "MaxNumTakeTechTriesOnRaceConquer") \
    X(Int, foodPerFreighter, "FoodPerFreighter") \
    X(Float, influenceMultDestroyedCovenant, "InfluenceMultDestroyedCovenant") \
    X(Float, influenceMultCombatXp, "InfluenceMultCombatXp") \
    X(Float, influenceMultSecretXp, "InfluenceMultSecretXp") \
    X(Float, influenceMultQuestXp, "InfluenceMultQuestXp") \
    X(Float, influenceMultExplorationXp, "InfluenceMultExplorationXp") \
    X(Float, taxPeriod, "TaxPeriod") \
    X(Float, taxMult, "TaxMult") \
    X(Float, raceShipMineralCostMult, "RaceShipMineralCostMult") \
    X(Float, raceShipCreditsCostMult, "RaceShipCreditsCostMult") \
    X(Float, researchCreditsToTechMult, "ResearchCreditsToTechMult") \
    X(Float, researchSuccessChance, "ResearchSuccessChance") \
    X(Float, researchFailureLossMult, "ResearchFailureLossMult") \
    X(Float, techWorthMult, "TechWorthMult") \
    X(Float, genericValueChunkPercent, "GenericValueChunkPercent") \
    X(Float, jumpGatePriceBase, "JumpGatePriceBase") \
    X(Float, jumpGatePricePerLevel, "JumpGatePricePerLevel") \
    X(Float, jumpGatePriceMultHate, "JumpGatePriceMultHate") \
    X(Float, jumpGatePriceMultNeutral, "JumpGatePriceMultNeutral") \
    X(Float, jumpGatePriceMultLove, "JumpGatePriceMultLove") \
    X(Float, jumpGateBindPriceMult, "JumpGateBindPriceMult") \
    X(Float, relationForJumpGateEmptySystem, "RelationForJumpGateEmptySystem") \
    X(Float, searchForItemPriceBase, "SearchForItemPriceBase") \
    X(Float, searchForItemPricePerLevel, "SearchForItemPricePerLevel") \
    X(Float, searchForEnemyPriceBase, "SearchForEnemyPriceBase") \
    X(Float, searchForEnemyPricePerLevel, "SearchForEnemyPricePerLevel") \
    X(Float, planetKnowledgeValueBase, "PlanetKnowledgeValueBase") \
    X(Float, planetKnowledgeValuePerLevel, "PlanetKnowledgeValuePerLevel") \
    X(Float, planetKnowledgeValuePopulationMult, "PlanetKnowledgeValuePopulationMult") \
    X(Float, planetKnowledgeValueFoodMult, "PlanetKnowledgeValueFoodMult") \
    X(Float, planetKnowledgeValueMineralMult, "PlanetKnowledgeValueMineralMult") \
    X(Float, planetKnowledgeValueTechnologyMult, "PlanetKnowledgeValueTechnologyMult") \
    X(Float, planetKnowledgeValueMoneyMult, "PlanetKnowledgeValueMoneyMult") \
    X(Float, planetKnowledgeValueDistanceMult, "PlanetKnowledgeValueDistanceMult") \
    X(Float, planetKnowledgeValueOtherCovenantKnowsMult, "PlanetKnowledgeValueOtherCovenantKnowsMult") \
    X(Float, planetKnowledgeValueDestroyedMult, "PlanetKnowledgeValueDestroyedMult") \
    X(Float, technologyKnowledgeValueOtherCovenantKnowsMult, "TechnologyKnowledgeValueOtherCovenantKnowsMult") \
    X(Float, mineralsPerFreighterBase, "MineralsPerFreighterBase") \
    X(Float, mineralsPerFreighterPerLevel, "MineralsPerFreighterPerLevel") \
    X(Float, moneyPerCruiseLinerBase, "MoneyPerCruiseLinerBase") \
    X(Float, moneyPerCruiseLinerPerLevel, "MoneyPerCruiseLinerPerLevel") \
    X(Float, deliveryNeededItemChance, "DeliveryNeededItemChance") \
    X(Float, freighterDestroyedDerelictChance, "FreighterDestroyedDerelictChance") \
    X(Float, freighterDestroyedRescueChance, "FreighterDestroyedRescueChance") \
    X(Float, guardedPlanetDamageMult, "GuardedPlanetDamageMult") \
    X(Float, unguardedPlanetDamageMult, "UnguardedPlanetDamageMult") \
    X(Float, fearChangePlanetDestroyed, "FearChangePlanetDestroyed") \
    X(Float, fearChangeHomePlanetDestroyed, "FearChangeHomePlanetDestroyed") \
    X(Float, fearChangeCovenantMemberKilled, "FearChangeCovenantMemberKilled") \
    X(Float, fearChangePlayerResurrected, "FearChangePlayerResurrected") \
    X(Float, fearChangeDoomsdayWeaponUsed, "FearChangeDoomsdayWeaponUsed") \
    X(Float, fearChangeDestroyedRace, "FearChangeDestroyedRace") \
    X(Float, legendChangeDoomsdayWeaponUsed, "LegendChangeDoomsdayWeaponUsed") \
    X(Float, legendChangeDestroyedRace, "LegendChangeDestroyedRace") \
    X(Float, legendChangePlanetDiscovered, "LegendChangePlanetDiscovered") \
    X(Float, legendChangeSecretFound, "LegendChangeSecretFound") \
    X(Float, legendChangeGateDiscovered, "LegendChangeGateDiscovered") \
    X(Float, legendChangeLevelDiscovered, "LegendChangeLevelDiscovered") \
    X(Float, legendChangeTechnologySold, "LegendChangeTechnologySold") \
    X(Float, legendChangeCovenantDiscovered, "LegendChangeCovenantDiscovered") \
    X(Float, maxCovenantPowerQuestRewardMult, "MaxCovenantPowerQuestRewardMult") \
    X(Float, corruptionMult, "CorruptionMult") \
    X(Float, corruptionMultPerPlanet, "CorruptionMultPerPlanet") \
    X(Float, aiActivatesWorldChance, "AIActivatesWorldChance") \
    X(Float, subraceStartingGoldMult, "SubraceStartingGoldMult") \
    X(Float, ceasefireTime, "CeasefireTime") \
    X(Float, ceasefireCostBase, "CeasefireCostBase") \
    X(Float, ceasefireCostPerLevel, "CeasefireCostPerLevel") \
    X(Float, ceasefireHateMult, "CeasefireHateMult") \
    X(Float, beaconDelay, "BeaconDelay") \
    X(Float, maxBeaconFleet, "MaxBeaconFleet") \
    X(Float, orderBombBaseCost, "OrderBombBaseCost") \
    X(Float, orderBombPerLevelCost, "OrderBombPerLevelCost") \
    X(Float, orderBombAllyCostMult, "OrderBombAllyCostMult") \
    X(Float, orderBombEnemyCostMult, "OrderBombEnemyCostMult") \
    X(Float, hireSpyAllyCostMult, "HireSpyAllyCostMult") \
    X(Float, hireSpyEnemyCostMult, "HireSpyEnemyCostMult") \
    X(Float, hireSpyPropagandaCostMult, "HireSpyPropagandaCostMult") \
    X(Float, hireSpyEspionageCostMult, "HireSpyEspionageCostMult") \
    X(Float, hireSpySabotageCostMult, "HireSpySabotageCostMult") \
    X(Float, hireSpyPositiveRumorCostMult, "HireSpyPositiveRumorCostMult") \
    X(Float, hireSpyNegativeRumorCostMult, "HireSpyNegativeRumorCostMult") \
    X(Float, ancientMaxRelation, "AncientMaxRelation") \
    X(Float, karmaNegativeMaxPowerMult, "KarmaNegativeMaxPowerMult") \
    X(Float, karmaNegativeMinChance, "KarmaNegativeMinChance") \
    X(Float, karmaNegativeMaxChance, "KarmaNegativeMaxChance") \
    X(Float, karmaPositiveMaxPowerMult, "KarmaPositiveMaxPowerMult") \
    X(Float, karmaPositiveMinChance, "KarmaPositiveMinChance") \
    X(Float, karmaPositiveMaxChance, "KarmaPositiveMaxChance") \
    X(Float, raceToRaceQuestMoneyRewardMult, "RaceToRaceQuestMoneyRewardMult") \
    X(Float, covenantBehindBonusFood, "CovenantBehindBonusFood") \
    X(Float, covenantBehindBonusMinerals, "CovenantBehindBonusMinerals") \
    X(Float, covenantBehindBonusTechnology, "CovenantBehindBonusTechnology") \
    X(Float, covenantBehindBonusMoney, "CovenantBehindBonusMoney") \
    X(TextList, karmaNegativeQuestName, "KarmaNegativeQuestName") \
    X(FloatList, karmaNegativeQuestChance, "KarmaNegativeQuestChance") \
    X(TextList, karmaPositiveQuestName, "KarmaPositiveQuestName") \
    X(FloatList, karmaPositiveQuestChance, "KarmaPositiveQuestChance")

#define TE_SETTINGS_COVENANTS_COMPOSED(C) \
    C(Float, fearChangeMonsterKilled, "FearChangeMonsterKilled", "", MonsterRarity::Count, monsterRarityNames) \
    C(Float, legendChangeMonsterKilled, "LegendChangeMonsterKilled", "", MonsterRarity::Count, monsterRarityNames) \
    C(Float, covenantPowerMult, "CovenantPowerMult", "", CovenantPower::Count, covenantPowerName) \
    C(ColorCode, treatyColor, "TreatyColor", "", CovenantTreaty::Count, covenantTreatyName) \
    C(ColorCode, tradeRouteColor, "TradeRouteColor", "", TradeRoute::Count, tradeRouteName)

// Keys for spying.
#define TE_SETTINGS_SPYING_KEYS(X) \
    X(Float, rumorMinPercentChange, "RumorMinPercentChange") \
    X(Float, rumorMaxPercentChange, "RumorMaxPercentChange") \
    X(Float, rumorNotAtPlanetCostMult, "RumorNotAtPlanetCostMult") \
    X(Float, propagandaNotAtPlanetCostMult, "PropagandaNotAtPlanetCostMult") \
    X(Float, espionageNotAtPlanetCostMult, "EspionageNotAtPlanetCostMult") \
    X(Float, sabotageNotAtPlanetCostMult, "SabotageNotAtPlanetCostMult") \
    X(Float, rumorNotAtPlanetChanceMult, "RumorNotAtPlanetChanceMult") \
    X(Float, propagandaNotAtPlanetChanceMult, "PropagandaNotAtPlanetChanceMult") \
    X(Float, espionageNotAtPlanetChanceMult, "EspionageNotAtPlanetChanceMult") \
    X(Float, sabotageNotAtPlanetChanceMult, "SabotageNotAtPlanetChanceMult") \
    X(Float, maxRumorDistance, "MaxRumorDistance") \
    X(Float, maxPropagandaDistance, "MaxPropagandaDistance") \
    X(Float, maxEspionageDistance, "MaxEspionageDistance") \
    X(Float, maxSabotageDistance, "MaxSabotageDistance")

// The four actions share the RumorPlanning index for cost, chance and time. A cost of 10 per level
// at level 5 is 50, and a factor of 2 away from a planet makes it 100 before the price increase.
// The WellCrafted cost is also the base for hired spies. rumorFailureChance and
// propagandaFailureChance are passed to pickWeightedIndex5 as bare pointers, and it reads five
// weights, so RumorFailureType::Count must not fall below 5. If those weights are all 0, the pick
// is index 0.
#define TE_SETTINGS_SPYING_COMPOSED(C) \
    C(Float, rumorCostPerLevel, "RumorCostPerLevel", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, rumorChance, "RumorChance", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, rumorTime, "RumorTime", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, propagandaCostPerLevel, "PropagandaCostPerLevel", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, propagandaChance, "PropagandaChance", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, propagandaTime, "PropagandaTime", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, espionageCostPerLevel, "EspionageCostPerLevel", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, espionageChance, "EspionageChance", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, espionageTime, "EspionageTime", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, sabotageCostPerLevel, "SabotageCostPerLevel", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, sabotageChance, "SabotageChance", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, sabotageTime, "SabotageTime", "", RumorPlanning::Count, rumorPlanningName) \
    C(Float, rumorFailureChance, "RumorFailureChance", "", RumorFailureType::Count, rumorFailureTypeName) \
    C(Float, propagandaFailureChance, "PropagandaFailureChance", "", RumorFailureType::Count, rumorFailureTypeName) \
    C(Float, espionageFailureChance, "EspionageFailureChance", "", RumorFailureType::Count, rumorFailureTypeName) \
    C(Float, sabotageFailureChance, "SabotageFailureChance", "", RumorFailureType::Count, rumorFailureTypeName)

// Keys for planets and population.
#define TE_SETTINGS_PLANETS_KEYS(X) \
    X(Float, planetResourcesTime, "PlanetResourcesTime") \
    X(Float, planetStartingPopulation, "PlanetStartingPopulation") \
    X(Float, homePlanetStartingPopulation, "HomePlanetStartingPopulation") \
    X(Float, foodEatenPerPopulation, "FoodEatenPerPopulation") \
    X(Float, extraFoodPopulationGrowthMult, "ExtraFoodPopulationGrowthMult") \
    X(Float, maxExtraPopulationGrowth, "MaxExtraPopulationGrowth") \
    X(Float, basePopulationGrowth, "BasePopulationGrowth") \
    X(Float, missingFoodPopulationGrowthMult, "MissingFoodPopulationGrowthMult") \
    X(Float, minMissingFoodPopulationGrowth, "MinMissingFoodPopulationGrowth") \
    X(Float, overPopulatedPopulationGrowth, "OverPopulatedPopulationGrowth") \
    X(Float, planetHealthMult, "PlanetHealthMult") \
    X(Float, planetHealthMultPerLevel, "PlanetHealthMultPerLevel") \
    X(Float, degradePlanetAfterDestroyedChance, "DegradePlanetAfterDestroyedChance") \
    X(Flag, showCovenantLocations, "ShowCovenantLocations")

// Planets have no composed keys. The group a row stands in decides when it is read, not where it
// lands: the fields of all the groups become members of the one settings object. The same field
// name in two groups is thus a redeclared member and fails to compile. The same key string under
// two field names compiles and would fill both fields from one value, so search the whole header
// for a spelling before adding it.
#define TE_SETTINGS_PLANETS_COMPOSED(C)

// Keys for the town's inhabitants.
#define TE_SETTINGS_TOWN_KEYS(X) \
    X(Float, obsoleteReputationPercent, "ObsoleteReputationPercent") \
    X(Float, hungerPerSecond, "HungerPerSecond") \
    X(Float, npcHungerPerSecond, "NpcHungerPerSecond") \
    X(Float, npcFoodCostMult, "NpcFoodCostMult") \
    X(Float, foodOnCreditChance, "FoodOnCreditChance") \
    X(Float, reputationToHappinessMult, "ReputationToHappinessMult") \
    X(Float, npcStartingMoneyMinMult, "NpcStartingMoneyMinMult") \
    X(Float, npcStartingMoneyMaxMult, "NpcStartingMoneyMaxMult") \
    X(Float, npcStartingMoneyDebtChance, "NpcStartingMoneyDebtChance") \
    X(Float, defaultNpcReputation, "DefaultNpcReputation") \
    X(Float, reputationStartSpouseMin, "ReputationStartSpouseMin") \
    X(Float, reputationStartSpouseMax, "ReputationStartSpouseMax") \
    X(Float, reputationToNpcReputationMult, "ReputationToNpcReputationMult") \
    X(Float, reputationFight, "ReputationFight") \
    X(Float, reputationFightToDeath, "ReputationFightToDeath") \
    X(Float, minHealthToStartFight, "MinHealthToStartFight") \
    X(Float, maxHealthToStopFight, "MaxHealthToStopFight") \
    X(Float, happinessFightMult, "HappinessFightMult") \
    X(Float, fightHappinessChangeMult, "FightHappinessChangeMult") \
    X(Float, fightReputationChangeMult, "FightReputationChangeMult") \
    X(Float, fightVictimReputationChange, "FightVictimReputationChange") \
    X(Float, fightOthersReputationChange, "FightOthersReputationChange") \
    X(Float, fightKillOthersReputationChange, "FightKillOthersReputationChange") \
    X(Float, roommateSpouseChance, "RoommateSpouseChance") \
    X(Float, npcKilledHappinessChangeFamily, "NpcKilledHappinessChangeFamily") \
    X(Float, npcKilledHappinessChangeInView, "NpcKilledHappinessChangeInView") \
    X(Float, npcKilledHappinessChangeFriendsMult, "NpcKilledHappinessChangeFriendsMult") \
    X(Float, npcSuccessfullKillHappinessChange, "NpcSuccessfullKillHappinessChange") \
    X(Float, npcLeftTownHappinessChangeFamily, "NpcLeftTownHappinessChangeFamily") \
    X(Float, npcLeftTownHappinessChangeFriendsMult, "NpcLeftTownHappinessChangeFriendsMult") \
    X(Float, npcInViewDistance, "NpcInViewDistance") \
    X(Float, minReputationForMarriage, "MinReputationForMarriage") \
    X(Float, minReputationForHappyMarriage, "MinReputationForHappyMarriage") \
    X(Float, minReputationForSuitor, "MinReputationForSuitor") \
    X(Float, minReputationForGoodFriends, "MinReputationForGoodFriends") \
    X(Float, minReputationForFriends, "MinReputationForFriends") \
    X(Float, maxReputationForDivorce, "MaxReputationForDivorce") \
    X(Float, maxReputationForHate, "MaxReputationForHate") \
    X(Float, maxReputationForDislike, "MaxReputationForDislike") \
    X(Float, giftHappinessChange, "GiftHappinessChange") \
    X(Float, giftMoneyChangeMult, "GiftMoneyChangeMult") \
    X(Float, banishReputationLevel, "BanishReputationLevel") \
    X(Float, banishVotePercent, "BanishVotePercent") \
    X(Float, banishHappinessChange, "BanishHappinessChange") \
    X(Float, renegadeHappiness, "RenegadeHappiness") \
    X(Float, minEgoLevelChance, "MinEgoLevelChance") \
    X(Float, egoChanceMult, "EgoChanceMult") \
    X(Float, happyEgoChanceMult, "HappyEgoChanceMult") \
    X(Float, madEgoChanceMult, "MadEgoChanceMult") \
    X(Float, drunkFightChange, "DrunkFightChange") \
    X(Float, positiveReputationMult, "PositiveReputationMult") \
    X(Float, negativeReputationMult, "NegativeReputationMult") \
    X(Float, positiveHappinessMult, "PositiveHappinessMult") \
    X(Float, negativeHappinessMult, "NegativeHappinessMult") \
    X(Float, lotteryChance, "LotteryChance") \
    X(Float, lotteryHappinessChange, "LotteryHappinessChange") \
    X(Float, randomPlayerOptionChance, "RandomPlayerOptionChance") \
    X(Int, townSavedReputationChange, "TownSavedReputationChange") \
    X(Int, maxHunger, "MaxHunger") \
    X(Int, happinessStartMin, "HappinessStartMin") \
    X(Int, happinessStartMax, "HappinessStartMax") \
    X(Int, localHeroMinHappiness, "LocalHeroMinHappiness") \
    X(Flag, townAlwaysActive, "TownAlwaysActive")

// There is nothing to compose for the town. rollNpcStartingMoney uses three of the keys above:
// with an average of 100 and factors 0.5 and 1.5 the result lies between 50 and 150, or between
// -50 and -150 if the debt draw succeeds. A debt chance of 0 skips that draw, so turning debt on
// shifts the later numbers of a seeded stream. Happiness bounds are whole and inclusive: 40 to 60
// has 21 outcomes. Odd spellings such as "NpcSuccessfullKillHappinessChange" must match the data
// letter for letter.
#define TE_SETTINGS_TOWN_COMPOSED(C)

// Keys for the crew.
#define TE_SETTINGS_CREW_KEYS(X) \
    X(Int, maxRecruits, "MaxRecruits") \
    X(Float, crewHappinessStart, "CrewHappinessStart") \
    X(Float, crewHappinessMin, "CrewHappinessMin") \
    X(Float, crewHappinessMax, "CrewHappinessMax") \
    X(Float, crewUnhappinessLevel, "CrewUnhappinessLevel") \
    X(Float, crewLeavesLevel, "CrewLeavesLevel") \
    X(Float, crewHappinessChangeDamage, "CrewHappinessChangeDamage") \
    X(Float, crewHappinessChangeKilled, "CrewHappinessChangeKilled") \
    X(Float, crewHappinessChangeLevelUp, "CrewHappinessChangeLevelUp") \
    X(Float, crewHappinessChangePaid, "CrewHappinessChangePaid") \
    X(Float, crewHappinessPayMultAtStart, "CrewHappinessPayMultAtStart") \
    X(Float, crewHappinessPayMultAtMin, "CrewHappinessPayMultAtMin") \
    X(Float, crewHappinessPayMultAtMax, "CrewHappinessPayMultAtMax") \
    X(Float, crewHappinessDropChance, "CrewHappinessDropChance") \
    X(Float, crewHappinessDropChanceNonActive, "CrewHappinessDropChanceNonActive") \
    X(Float, crewHappinessChangeNormalDrop, "CrewHappinessChangeNormalDrop") \
    X(Float, crewHappinessPositiveRaceRelationsMult, "CrewHappinessPositiveRaceRelationsMult") \
    X(Float, crewHappinessNegativeRaceRelationsMult, "CrewHappinessNegativeRaceRelationsMult") \
    X(Float, crewHealCostMult, "CrewHealCostMult") \
    X(Float, crewSameRaceHappyMult, "CrewSameRaceHappyMult") \
    X(Float, crewSameRaceUnhappyMult, "CrewSameRaceUnhappyMult")

// The crew has no composed keys. When a row is added at the end of a list like the one above, the
// row that was last needs a backslash and the new last row must have none. A backslash left on the
// final row pulls the following line into the macro; here that is an empty line, which would hide
// the slip until somebody removes it. A missing backslash in the middle ends the macro early, and
// the rows after it stand in the header as stray code.
#define TE_SETTINGS_CREW_COMPOSED(C)

// Keys for quests.
#define TE_SETTINGS_QUESTS_KEYS(X) \
    X(Flag, shouldSolveAllQuestsOnWin, "ShouldSolveAllQuestsOnWin") \
    X(Flag, eachCovenantStartsWithAQuest, "EachCovenantStartsWithAQuest") \
    X(Flag, considerUnacceptedTimedQuests, "ConsiderUnacceptedTimedQuests") \
    X(Flag, questLevelIsBasedOnPlayersLevel, "QuestLevelIsBasedOnPlayersLevel") \
    X(Float, chanceToDeliveryIfPlayerHasQuest, "ChanceToDeliveryIfPlayerHasQuest") \
    X(Float, loseTime, "LoseTime") \
    X(Float, personalGiftChanceFromRewardedQuest, "PersonalGiftChanceFromRewardedQuest") \
    X(Float, persistentQuestEscalationMult, "PersistentQuestEscalationMult") \
    X(Float, persistentQuestChanceMult, "PersistentQuestChanceMult") \
    X(Float, persistentQuestMaxChanceMult, "PersistentQuestMaxChanceMult") \
    X(Float, questPerLevelDistanceXpBonus, "QuestPerLevelDistanceXpBonus") \
    X(Float, questPerLevelDistanceMoneyBonus, "QuestPerLevelDistanceMoneyBonus") \
    X(Float, questPerLevelDistanceRelationBonus, "QuestPerLevelDistanceRelationBonus") \
    X(Float, alternativeWeightBase, "AlternativeWeightBase") \
    X(Float, alternativeWeightPerLevel, "AlternativeWeightPerLevel") \
    X(TextList, persistentQuest, "PersistentQuest")

// No quest key is composed. persistentQuest is a list of names, not of entries, so a name that
// matches nothing remains as text and does not turn into null; whoever looks it up has to handle
// the miss. The weights and minimum levels used to draw a quest belong to the quest definitions
// and are not found among these keys. alternativeWeight combines its base and per-level keys and
// rounds up, so 12.1 becomes 13.
#define TE_SETTINGS_QUESTS_COMPOSED(C)

// Keys for victory, loss and score.
#define TE_SETTINGS_VICTORY_KEYS(X) \
    X(Flag, winConditionCovenantsEliminated, "WinConditionCovenantsEliminated") \
    X(Flag, winConditionAllPlayerQuestsSolved, "WinConditionAllPlayerQuestsSolved") \
    X(Flag, winConditionAllWorldQuestsSolved, "WinConditionAllWorldQuestsSolved") \
    X(Flag, winConditionAllCovenantsAllied, "WinConditionAllCovenantsAllied") \
    X(Flag, winConditionAlliedWithWinningCovenant, "WinConditionAlliedWithWinningCovenant") \
    X(Flag, winConditionEconomicPoints, "WinConditionEconomicPoints") \
    X(Flag, winConditionFearPoints, "WinConditionFearPoints") \
    X(Flag, winConditionLegendPoints, "WinConditionLegendPoints") \
    X(Flag, loseConditionCovenantEliminated, "LoseConditionCovenantEliminated") \
    X(Flag, loseConditionMainNpcsDead, "LoseConditionMainNpcsDead") \
    X(Flag, loseConditionAllCovenantsEnemies, "LoseConditionAllCovenantsEnemies") \
    X(Flag, loseConditionWinningCovenantNotAlly, "LoseConditionWinningCovenantNotAlly") \
    X(Flag, loseConditionEconomicPoints, "LoseConditionEconomicPoints") \
    X(Flag, forceWin, "ForceWin") \
    X(Float, economicPointsNeededForWin, "EconomicPointsNeededForWin") \
    X(Float, economicPointsNeededForLoss, "EconomicPointsNeededForLoss") \
    X(Float, fearPointsNeededForWin, "FearPointsNeededForWin") \
    X(Float, legendPointsNeededForWin, "LegendPointsNeededForWin") \
    X(Float, economicPointsMult, "EconomicPointsMult") \
    X(Float, economicWinRewardMult, "EconomicWinRewardMult") \
    X(Float, killAllMonstersScoreMult, "KillAllMonstersScoreMult") \
    X(Float, foundAllSecretsScoreMult, "FoundAllSecretsScoreMult") \
    X(Float, bonusOverkillDamageMult, "BonusOverkillDamageMult") \
    X(Float, bonusKillingSpreeTime, "BonusKillingSpreeTime") \
    X(Float, bonusSpecificKillingSpreeTime, "BonusSpecificKillingSpreeTime") \
    X(Float, bonusObjectKillingSpreeTime, "BonusObjectKillingSpreeTime") \
    X(Float, bonusMassacreTime, "BonusMassacreTime") \
    X(Float, winConfirmTime, "WinConfirmTime") \
    X(Float, scoreMultCursedMode, "ScoreMultCursedMode") \
    X(Float, scoreMultEgoMode, "ScoreMultEgoMode") \
    X(Float, scoreMultUnluckyMode, "ScoreMultUnluckyMode") \
    X(Float, scoreMultPovertyMode, "ScoreMultPovertyMode") \
    X(Float, scoreMultHonorableDeathMode, "ScoreMultHonorableDeathMode") \
    X(Float, scoreMultFragileMode, "ScoreMultFragileMode") \
    X(Float, scoreMultClumsyMode, "ScoreMultClumsyMode") \
    X(Float, scoreMultPermanentlyLostMode, "ScoreMultPermanentlyLostMode") \
    X(Float, scoreMultPrimaDonnaMode, "ScoreMultPrimaDonnaMode") \
    X(Float, scoreMultHungerMode, "ScoreMultHungerMode") \
    X(Float, winBonusKeepCovenantAliveChance, "WinBonusKeepCovenantAliveChance") \
    X(Float, winBonusDestroyCovenantChance, "WinBonusDestroyCovenantChance") \
    X(Float, winBonusBuildAllianceChance, "WinBonusBuildAllianceChance") \
    X(Float, winBonusStartWarChance, "WinBonusStartWarChance") \
    X(Float, persistentRelationMult, "PersistentRelationMult") \
    X(Float, persistentRelationMinChange, "PersistentRelationMinChange") \
    X(Float, persistentRelationMaxChange, "PersistentRelationMaxChange") \
    X(Float, persistentCovenantWinPointsForMilitaryWin, "PersistentCovenantWinPointsForMilitaryWin") \
    X(Float, persistentCovenantWinPointsForDiplomaticWin, "PersistentCovenantWinPointsForDiplomaticWin") \
    X(Float, persistentCovenantWinPointsForOtherWin, "PersistentCovenantWinPointsForOtherWin") \
    X(Float, persistentCovenantMaxPowerMult, "PersistentCovenantMaxPowerMult") \
    X(Float, persistentMinEffect, "PersistentMinEffect") \
    X(Float, persistentMaxEffect, "PersistentMaxEffect") \
    X(Float, persistentCovenantMinWinPoints, "PersistentCovenantMinWinPoints") \
    X(Float, persistentCovenantExtinctionPercent, "PersistentCovenantExtinctionPercent") \
    X(Int, scoreForSecret, "ScoreForSecret") \
    X(Int, scoreForSuperSecret, "ScoreForSuperSecret") \
    X(Int, bronzeTrophyPoints, "BronzeTrophyPoints") \
    X(Int, silverTrophyPoints, "SilverTrophyPoints") \
    X(Int, goldTrophyPoints, "GoldTrophyPoints") \
    X(Int, bonusFirstBloodScore, "BonusFirstBloodScore") \
    X(Int, bonusNoLivesLeftScore, "BonusNoLivesLeftScore") \
    X(Int, bonusBigPainScore, "BonusBigPainScore") \
    X(Int, bonusBigPainDamage, "BonusBigPainDamage") \
    X(Int, bonusOverkillScore, "BonusOverkillScore") \
    X(Int, bonusKillingSpreeScore, "BonusKillingSpreeScore") \
    X(Int, bonusKillingSpreeCount, "BonusKillingSpreeCount") \
    X(Int, bonusSpecificKillingSpreeScore, "BonusSpecificKillingSpreeScore") \
    X(Int, bonusSpecificKillingSpreeCount, "BonusSpecificKillingSpreeCount") \
    X(Int, bonusCourageSpreeScore, "BonusCourageSpreeScore") \
    X(Int, bonusCourageSpreeHealth, "BonusCourageSpreeHealth") \
    X(Int, bonusObjectKillingSpreeScore, "BonusObjectKillingSpreeScore") \
    X(Int, bonusObjectKillingSpreeCount, "BonusObjectKillingSpreeCount") \
    X(Int, bonusMassacreScore, "BonusMassacreScore") \
    X(Int, bonusMassacreCount, "BonusMassacreCount") \
    X(Int, bonusCloseCallScore, "BonusCloseCallScore") \
    X(Int, bonusCloseCallMinHealth, "BonusCloseCallMinHealth") \
    X(Int, bonusCloseCallMaxHealth, "BonusCloseCallMaxHealth") \
    X(Int, bonusNearDeathScore, "BonusNearDeathScore") \
    X(Int, bonusNearDeathMinHealth, "BonusNearDeathMinHealth") \
    X(Int, bonusNearDeathMaxHealth, "BonusNearDeathMaxHealth") \
    X(Int, semiHardcorePenalty, "SemiHardcorePenalty") \
    X(Int, persistentCovenantMinEliminationsForExtinction, "PersistentCovenantMinEliminationsForExtinction") \
    X(TextList, startGameText, "StartGameText") \
    X(TextList, wonGameText, "WonGameText") \
    X(TextList, lostGameText, "LostGameText") \
    X(FloatList, deathScoreMultList, "DeathScoreMult")

// The last group in reading order, again without composed keys. economicPointsForLoss joins its
// own key with the clone costs from the money group: with 2 needed, a base of 100 and 50 per
// level, level 3 gives 2 x (100 + 4 x 50) = 600, and a negative level gives 2 x 100 = 200.
// Changing clone costs therefore also moves this limit. The points for a win are scaled by the
// caller's multiplier, so a multiplier of 0 makes the needed total 0.
#define TE_SETTINGS_VICTORY_COMPOSED(C)
