// The tooltip of an item as a character sees it: a gamble offer or an unidentified item in short,
// else the name, the guard or kind block, sockets, durability, crew, combat numbers and every
// bonus line, the skills it grants, then its set, stack and reuse, the requirements in the
// viewer's colours, refusals, installation, hints and every money line. Narrow text of
// translation tokens, colour codes (^cNNN) and font codes (^fNNN) that the display expands.
#include "model/ItemBase.h"

#include "core/Database.h"
#include "core/LocalizationSystem.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "definitions/CharacterClass.h"
#include "definitions/CovenantDefinition.h"
#include "definitions/CovenantTrait.h"
#include "definitions/GameSettings.h"
#include "definitions/MonsterArchetype.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/RuleFormulas.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "model/InventoryBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/SkillText.h"
#include "world/WorldServices.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// A coloured stretch opens with one of these codes and ends with Pop, so a new exit between the
// two must write Pop as well.
constexpr const char* Red = "^c001";
constexpr const char* Green = "^c002";
constexpr const char* Yellow = "^c005";
constexpr const char* Cyan = "^c008";
constexpr const char* DarkCyan = "^c032";
constexpr const char* Gold = "^c061";
constexpr const char* Pop = "^c145";
constexpr const char* LightPurple = "^c147";
constexpr const char* DefaultFont = "^f001";
constexpr const char* ItemFont = "^f007";

// The change in percent of a signed fraction.
double percentChange(float fraction)
{
    // signedMultiplier yields a factor around 1, so a factor of 1.25 becomes 25 for the signed
    // percent formats.
    return (signedMultiplier(fraction, false) - 1.0f) * 100.0f;
}

std::string descriptionMoney(int32_t amount)
{
    return formatMoney(amount, true);
}

std::string rarityColorCode(int32_t rarity)
{
    // The empty result still lets callers append their text and Pop, so missing settings cost the
    // colour and not the line.
    if (!g_gameSettings || rarity < 0 || rarity >= ItemRarity::Count)
        return std::string();
    return g_gameSettings->itemColor[static_cast<size_t>(rarity)].code;
}

std::string rarityLine(int32_t rarity)
{
    // The name is glued into a translation token, so the entries of itemRarityNames have to match
    // the ends of the $$Rarity...$$ keys.
    const char* name = rarity >= 0 && rarity < ItemRarity::Count ? itemRarityNames[rarity] : "";
    return "\n$$Rarity$$: " + rarityColorCode(rarity) + "$$Rarity" + name + "$$" + Pop;
}

bool pluralEndings()
{
    return !g_localizationSystem || g_localizationSystem->addsPluralEnding();
}

int32_t worldDifficulty()
{
    // A difficulty outside the known range falls back to 0, so the result can index the
    // per-difficulty tables of the settings directly.
    const int32_t difficulty = g_worldServices ? g_worldServices->worldDifficultyLevel() : 0;
    return difficulty >= 0 && difficulty < WorldDifficultyLevel::Count ? difficulty : 0;
}

// The power that a Mana or Faith item restores is named by the class that uses it.
const CharacterClass* powerClassOf(int32_t itemRequirement)
{
    // Null is a normal answer here: writeRestoring then falls back to the general $$PowerName$$
    // token.
    if (!g_gameSettings)
        return nullptr;
    if (itemRequirement == ItemRequirement::Mana)
        return g_gameSettings->findCharacterClass("Mage");
    if (itemRequirement == ItemRequirement::Faith)
        return g_gameSettings->findCharacterClass("Priest");
    return nullptr;
}

// The requirement line of each ItemRequirement, "" for those that write none.
constexpr const char* requirementTexts[ItemRequirement::Count] = {
    "",
    "",
    "\n$$RequiresClassMage$$",
    "\n$$RequiresClassPriest$$",
    "\n$$RequiresArmorSkillCloth$$",
    "\n$$RequiresArmorSkillLeather$$",
    "\n$$RequiresArmorSkillMail$$",
    "\n$$RequiresArmorSkillPlate$$",
    "\n$$RequiresWeaponSkillDagger$$",
    "\n$$RequiresWeaponSkillAxe$$",
    "\n$$RequiresWeaponSkillTwoHandedAxe$$",
    "\n$$RequiresWeaponSkillSword$$",
    "\n$$RequiresWeaponSkillTwoHandedSword$$",
    "\n$$RequiresWeaponSkillMace$$",
    "\n$$RequiresWeaponSkillTwoHandedMace$$",
    "\n$$RequiresWeaponSkillStaff$$",
    "\n$$RequiresWeaponSkillBow$$",
    "\n$$RequiresSkillShield$$",
    "\n$$RequiresSkillCape$$",
};

// A steal or repair amount of the item, with the item attribute that highlights it (-1: none).
struct StealLine
{
    // A pointer to member lets one loop read a different field of the item for each row, so a new
    // amount needs a new row and no new code.
    float ItemBase::*field;
    const char* token;
    int32_t highlight;
};
// The order of the rows is the order of the lines in the tooltip. The tokens are bare keys,
// because makeLocKey builds the translation text from them.
constexpr StealLine stealLines[] = {
    {&ItemBase::lifeStealPerHit, "LifeStealPerHitX", -1},
    {&ItemBase::lifeStealPerKill, "LifeStealPerKillX", ItemAttribute::LifeStealPerKill},
    {&ItemBase::armorPlatingRepairPerKill, "ArmorPlatingRepairPerKillX", ItemAttribute::ArmorPlatingRepairPerKill},
    {&ItemBase::manaStealPerHit, "ManaStealPerHitX", -1},
    {&ItemBase::manaStealPerKill, "ManaStealPerKillX", -1},
    {&ItemBase::manaStealPerBlock, "ManaStealPerBlockX", -1},
};

// Multipliers shown with their value times 100, only when above 0.
struct MultiplierLine
{
    float ItemBase::*field;
    const char* token;
    int32_t highlight;
};
// Unlike the steal tokens, these already carry their $$ marks, since they are printed as they are.
// The damage and range multipliers are missing here because writeBonuses gives them lines of their
// own.
constexpr MultiplierLine multiplierLines[] = {
    {&ItemBase::armorMult, "$$armor$$", -1},
    {&ItemBase::maxShieldsMult, "$$MaxShields$$", -1},
    {&ItemBase::maxPowerLoadMult, "$$MaxPowerLoad$$", -1},
    {&ItemBase::maxPowerMult, "$$MaxPower$$", -1},
    {&ItemBase::weaponSpeedMult, "$$WeaponSpeed$$", ItemAttribute::SpeedMult},
    {&ItemBase::durabilityMult, "$$durability$$", -1},
};

// The covenant's boarding bonuses that a boarding skill's item lists, in order.
struct BoardingLine
{
    // The field belongs to the covenant definition and not to the item, so writeSkills applies it
    // to the definition it has looked up.
    float CovenantDefinition::*field;
    const char* token;
};
constexpr BoardingLine boardingLines[] = {
    {&CovenantDefinition::BoardingDefenseBonus, "BoardingDefenseBonus"},
    {&CovenantDefinition::BoardingAttackBonus, "BoardingAttackBonus"},
    {&CovenantDefinition::BoardingDamageBonus, "BoardingDamageBonus"},
    {&CovenantDefinition::BoardingDamageTakenBonus, "BoardingDamageTakenBonus"},
};

// Writes the tooltip; one object per call, so the steps share the viewer's values.
class DescriptionWriter
{
public:
    // The writer stores references to its arguments and copies nothing but the covenant pointer,
    // so it must not outlive the call that made it.
    DescriptionWriter(const ItemBase& item, const EntityBase& viewer, const IntArray& stats,
                      const InventoryBase& inventory, const CovenantBase* covenant,
                      const ItemDescriptionOptions& options, std::string& out)
        : item(item), viewer(viewer), stats(stats), inventory(inventory), covenant(covenant), o(options), out(out)
    {
    }

    void write()
    {
        // Text is appended, so what the caller already put into out normally stays in front of the
        // tooltip.
        out += ItemFont;
        // A gamble offer is settled before the identify check and the full text, so the buyer sees
        // the base name and the price but no bonuses. Both options have to be set.
        if (o.gambleOffer && o.vendorOffer)
        {
            writeGambleOffer();
            return;
        }
        // Returning here keeps the bonuses, skills and prices of an unidentified item out of its
        // text.
        if (item.needsIdentify())
        {
            writeUnidentified();
            return;
        }
        // The calls run in the order of the tooltip. The identity has to come first, because a
        // guard's card empties out and would wipe whatever stood before it.
        writeIdentity();
        writeCondition();
        writeCombat();
        writeBonuses();
        writeSkills();
        writeSet();
        writeRequirements();
        writeHints();
        writePrices();
    }

private:
    int32_t viewerMoney() const { return stats.get(CharacterStat::Money); }
    int32_t viewerLevel() const { return stats.get(CharacterStat::Level); }
    // Both conditions matter: an item without an archetype definition is priced in money even when
    // buyWithCrystals is set.
    bool paidInCrystals() const { return item.archetypeEntry && item.buyWithCrystals; }

    // The flags tell what the key indexes: stat for CharacterStat, dynamicStat for
    // DynamicCharacterStat, and neither for ItemAttribute. The matching highlightEnd must get the
    // same key and flags.
    void highlightStart(int32_t key, bool stat, bool dynamicStat) { item.appendHighlightStart(key, out, stat, dynamicStat); }
    void highlightEnd(int32_t key, bool stat, bool dynamicStat) { item.appendHighlightEnd(key, out, stat, dynamicStat); }

    void writeGambleOffer()
    {
        out += item.baseName;
        out += Cyan;
        out += "\n$$RightClickToGambleOn$$";
        out += Pop;
        const int32_t price = item.getGamblePrice();
        const bool unaffordable = price > viewerMoney();
        // Red covers the label alone; it is popped before the amount, which keeps its own
        // formatting. writeRetailValue does the same.
        if (unaffordable)
            out += Red;
        out += "\n$$GamblePrice$$: ";
        if (unaffordable)
            out += Pop;
        out += descriptionMoney(price);
    }

    void writeUnidentified()
    {
        if (g_gameSettings)
            out += g_gameSettings->itemNameColorCode(item.itemType, item.getEntry(), item.rarity);
        // For normal rarity the quality name goes in as a translation token in front of the name,
        // inside the name's colour.
        if (item.rarity == ItemRarity::Normal && !item.qualityName.empty())
            out.append("$$").append(item.qualityName + "$$" + " ");
        // Items of special rarity or with a random name file show their base name here, where the
        // full tooltip asks getDisplayName.
        if (item.hasSpecialRarity() || !item.randomNameFile.empty())
        {
            out += item.baseName;
        }
        else
        {
            std::string plain;
            out += item.getDisplayName(plain, false, false);
        }
        // The version follows the name while its colour is still open, so this must stay above the
        // Pop. Technologies are left out.
        if (item.techVersion >= 1 && item.itemType != ItemType::Technology)
            out.append(" ").append(romanNumeral(item.techVersion));
        out += Pop;
        out += rarityLine(item.rarity);
        const std::string basicType = item.getBasicTypeText();
        if (!basicType.empty())
            out.append("    $$Type$$: ").append(basicType);
        out += Cyan;
        // The first match wins: looting comes before the view-only note, and the identify hint is
        // what remains. With noLootOrUse set, a lootable item falls through to the other two.
        if (item.isLootable() && !o.noLootOrUse)
            out += "\n$$RightClickToLoot$$";
        else if (o.viewOnly)
            out += "\n$$Unidentified$$";
        else
            out += "\n$$RightClickToIdentify$$";
        out += Pop;
    }

    // Steps of the name, the kind and the guard block.
    void writeIdentity()
    {
        // A highlighted name is gold as a whole, so getDisplayName gets false for its last
        // argument and the gold is popped here afterwards.
        if (o.highlightName)
            out += Gold;
        std::string name;
        out += item.getDisplayName(name, true, !o.highlightName);
        if (o.highlightName)
            out += Pop;
        // Special items carry a name of their own, so the base name goes on a second line to tell
        // what kind of thing it is, if the settings ask for it.
        if (item.hasSpecialRarity() && g_gameSettings && g_gameSettings->showUniqueItemBaseName)
            out.append("\n").append(rarityColorCode(item.rarity) + item.baseName + Pop);
        if (!item.description.empty())
            out.append("\n").append(item.description);
        // The bounds are tested before itemTypeNames is indexed, so an unknown type drops the line
        // instead of reading past the table.
        if (item.itemType != ItemType::Other && item.itemType != ItemType::Technology &&
            item.itemType != ItemType::QuestStart && item.itemType >= 0 && item.itemType < ItemType::Count)
            out += std::string("\n$$ItemType") + itemTypeNames[item.itemType] + "$$";
        // The socket requirement comes from the first magic modifier alone, so the order of
        // magicModifiers matters for socketed items.
        if (item.fitsIntoSocket && !item.magicModifiers.empty() && item.magicModifiers.front().entry)
            out.append("\n$$SocketRequirement")
                .append(item.magicModifiers.front().entry->getString("MagicRequirement") + "$$");

        // The three cases are an ordinary item, a guard whose archetype was found, and a component
        // that has a definition but no archetype. setArchetype decides between the last two.
        if (!item.archetypeEntry)
        {
            if (!item.useOnPickup)
            {
                if (g_gameSettings && g_gameSettings->showItemRarities)
                    out += rarityLine(item.rarity);
                const std::string basicType = item.getBasicTypeText();
                if (!basicType.empty())
                    out.append("    $$BasicType$$: ").append(basicType);
            }
        }
        else if (item.archetype)
        {
            writeGuard();
        }
        else
        {
            out.append("\n").append(
                makeLocKey("LevelXComponent", "%s", item.archetypeEntry->getString("ItemLevel").c_str()));
        }
        out += "\n^g000";
    }

    // A guard's card stands on its own: what came before it, the caller's text included, goes.
    void writeGuard()
    {
        out.clear();
        const int32_t difficulty = worldDifficulty();
        const GameSettings* settings = g_gameSettings;
        // Level counts from 1, so one is taken off before the start level of the difficulty is
        // added: Level 5 with a start of 10 gives 14. The sum is kept in 64 bits and clamped
        // afterwards.
        int64_t level = int64_t(item.archetypeEntry->getInt("Level")) - 1;
        if (settings)
            level += settings->difficultyMonsterLevelStart[static_cast<size_t>(difficulty)];
        const int32_t guardLevel = clampToInt(level);
        out += item.archetypeEntry->getString("Name") + " $$Guard$$";
        // Without a usable level the card ends after the name, and the lookups below are never
        // asked for a level under 1.
        if (guardLevel < 1)
            return;
        appendFormat(out, " ($$LevelAbrev$$ %d)", guardLevel);
        out += "\n$$GuardDesc$$";
        const MonsterArchetype& archetype = *item.archetype;
        // A class index of -1 means that the archetype has no class, so there are no attributes to
        // compute from and the card ends with its description.
        if (!settings || archetype.classIndex == -1)
            return;
        const MonsterAttributes* attributes = settings->getMonsterAttributes(archetype.classIndex);
        const CharacterClass* characterClass = settings->getCharacterClass(archetype.classIndex);
        if (!attributes || !characterClass)
            return;
        const size_t d = static_cast<size_t>(difficulty);
        const int32_t dexterity = attributes->getAttribute(1, guardLevel);
        const int32_t vitality = attributes->getAttribute(2, guardLevel);
        // Armor, defense and health combine a class value, an archetype factor and a difficulty
        // factor; the attack below takes neither of the last two. An armor of 100 with armorMult 1
        // and a difficulty factor of 1.5 gives 100 * 1.4 * 1.5 = 210.
        const float armor = static_cast<float>(attributes->getArmor(guardLevel)) * (archetype.armorMult * 1.4f) *
                            settings->difficultyArmorMult[d];
        const float attack = static_cast<float>(characterClass->attackFromDexterity(dexterity, 0.0f)) * 1.4f;
        const float defense = static_cast<float>(characterClass->defenseFromDexterity(dexterity, 0.0f)) *
                              (archetype.defenseMult * 1.4f) * settings->difficultyDefenseMult[d];
        const float health = static_cast<float>(characterClass->healthFromVitality(vitality, 0.0f)) *
                             (archetype.healthMult * 6.0f) * settings->difficultyHealthMult[d];
        appendFormat(out, "\n\n$$Armor$$: %d", floorToInt(armor));
        appendFormat(out, "\n$$Attack$$: %d", floorToInt(attack));
        appendFormat(out, "\n$$Defense$$: %d", floorToInt(defense));
        appendFormat(out, "\n$$MaxHealth$$: %d\n", floorToInt(health));
    }

    // Sockets, durability or crew health, and the crew's mood.
    void writeCondition()
    {
        if (item.emptySockets >= 1)
        {
            // The ending travels as a separate argument and is empty for languages that add none,
            // so the translated text decides where it goes.
            const std::string ending = pluralEndings() ? pluralSuffix(item.emptySockets) : std::string();
            out += "\n";
            out += DefaultFont;
            out += Gold;
            out += makeLocKey("XEmptySockets", "%d %s", item.emptySockets, ending.c_str());
            out += Pop;
            out += ItemFont;
        }
        // The lines show the effective maximum, while the test below asks the raw maxDurability
        // whether the item has durability at all.
        const int32_t maximum = item.getEffectiveMaxDurability();
        // Unbreakable wins over the numbers, so such an item shows no durability even if it has a
        // maximum. An item with neither writes nothing here.
        if (item.unbreakable)
        {
            out += Gold;
            out += "\n$$Unbreakable$$";
            out += Pop;
        }
        else if (item.maxDurability >= 1)
        {
            const char* label = item.crew ? "\n$$CrewHealth$$ %d / %d" : "\n$$Durability$$ %d / %d";
            if (item.durability >= 1)
            {
                // The worn text belongs inside the branch for durability of 1 or more:
                // isBadlyDamaged is also true at 0, where the red text applies instead.
                if (item.isBadlyDamaged())
                {
                    out += Yellow;
                    appendFormat(out, item.crew ? "\n$$CrewHealth$$ %d / %d ($$CrewCritical$$)"
                                                : "\n$$Durability$$ %d / %d ($$ItemWorn$$)",
                                 item.durability, maximum);
                    out += Pop;
                }
                else
                {
                    appendFormat(out, label, item.durability, maximum);
                }
            }
            else
            {
                out += Red;
                // Hardcore viewers get the permanent wording. isBroken is asked as well because it
                // is false for plating-tied items even at a durability of 0.
                const bool gone = viewer.isHardcoreMode() && item.isBroken();
                if (item.crew)
                    appendFormat(out, gone ? "\n$$CrewHealth$$ %d / %d ($$CrewPermanentlyDead$$)"
                                           : "\n$$CrewHealth$$ %d / %d ($$CrewDead$$)",
                                 item.durability, maximum);
                else
                    appendFormat(out, gone ? "\n$$Durability$$ %d / %d ($$ItemPermanentlyBroken$$)"
                                           : "\n$$Durability$$ %d / %d ($$ItemBroken$$)",
                                 item.durability, maximum);
                out += Pop;
            }
        }
        if (!item.crew)
            return;
        // Widened once to double, which is what the %.1f of the formats below takes.
        const double happiness = item.crewHappiness;
        // Leaving is tested before unhappy, so a crew to which both apply gets the stronger red
        // text.
        if (item.isCrewLeaving())
        {
            out += Red;
            appendFormat(out, "\n$$CrewHappiness$$: %.1f ($$CrewLeftShort$$)", happiness);
            out += Pop;
        }
        else if (item.isCrewUnhappy())
        {
            out += Yellow;
            appendFormat(out, "\n$$CrewHappiness$$: %.1f ($$CrewUnhappyShort$$)", happiness);
            out += Pop;
        }
        else
        {
            out += "\n$$CrewHappiness$$: ";
            // A crew that is neither leaving nor unhappy is still split by colour: 49.9 is yellow
            // and 50.0 is green.
            out += item.crewHappiness < 50.0f ? Yellow : Green;
            appendFormat(out, "%.1f", happiness);
            out += Pop;
        }
    }

    // Hands, damage and speed, armour and defence.
    void writeCombat()
    {
        if (item.itemType == ItemType::HandBoth)
            out += "\n$$Twohanded$$";
        int32_t low = item.getMinDamage(ItemBase::AllDamageTypes);
        int32_t high = item.getMaxDamage(ItemBase::AllDamageTypes);
        // The attack time is worked out as in getDamagePerSecond, but without the skill damage,
        // which does not enter this line.
        const float attackTime = item.speed - item.speed * item.weaponSpeedMult;
        if (attackTime > 0.0f && (low >= 1 || high >= 1))
        {
            // The minimum and maximum have separate multipliers, so the minimum can end up higher:
            // 10 doubled to 20 against a maximum of 15. The swap keeps the printed range
            // ascending.
            if (high < low)
                std::swap(low, high);
            out.append("\n").append(makeLocKey("XtoYDamage", "%d %d", low, high));
            appendFormat(out, "     $$Speed$$ %.2f", static_cast<double>(attackTime));
            // The line depends on both damage stats, so it carries the highlight of both.
            highlightStart(CharacterStat::MinDamage, true, false);
            highlightStart(CharacterStat::MaxDamage, true, false);
            // The sum is made in 64 bits because each total may already be clamped to the int
            // limit. 10 to 20 at an attack time of 1.5 prints 10.0.
            const float perSecond = static_cast<float>(int64_t(low) + high) / (attackTime * 2.0f);
            appendFormat(out, "\n%.1f $$DamagePerSecond$$", static_cast<double>(perSecond));
            highlightEnd(CharacterStat::MinDamage, true, false);
            highlightEnd(CharacterStat::MaxDamage, true, false);
        }
        const int32_t armor = item.getArmor();
        if (armor >= 1)
        {
            highlightStart(CharacterStat::Armor, true, false);
            appendFormat(out, "\n%d $$armor$$", armor);
            highlightEnd(CharacterStat::Armor, true, false);
        }
        const int32_t defense = item.getDefense();
        // When the defense is nothing but the stat bonus, writeStatLines prints that same number
        // later, so the line is left out here. Once own defense or a multiplier changes it, this
        // line shows the total.
        if (defense >= 1 && defense != item.getStatBonus(CharacterStat::Defense))
        {
            highlightStart(CharacterStat::Defense, true, false);
            appendFormat(out, "\n%d $$defense$$", defense);
            highlightEnd(CharacterStat::Defense, true, false);
        }
    }

    // The item's modes, ego targets, restoring, steals, stat lines and the other changes.
    void writeBonuses()
    {
        const GameSettings* s = g_gameSettings;
        // The mode percentages come from the settings, not from the item, so without settings
        // these lines are left out.
        if (s)
            writeModes(*s);
        // The bonus is shared by the whole list, so every enemy repeats the same percentage; an
        // unresolved enemy keeps its line with an empty name.
        for (const MonsterArchetype* enemy : item.egoEnemies)
            out.append("\n").append(makeLocKey("EgoEnemyFormat", "%+.0f %s", percentChange(item.egoEnemyBonus),
                                               enemy ? enemy->getName().c_str() : ""));
        for (const MonsterArchetype* friendly : item.egoFriends)
            out.append("\n").append(makeLocKey("EgoFriendFormat", "%+.0f %s", percentChange(item.egoFriendBonus),
                                               friendly ? friendly->getName().c_str() : ""));
        writeRestoring();
        for (const StealLine& line : stealLines)
        {
            // The row's member pointer picks the field. Zero and negative amounts get no line.
            const float value = item.*line.field;
            if (value <= 0.0f)
                continue;
            if (line.highlight >= 0)
                highlightStart(line.highlight, false, false);
            out.append("\n").append(makeLocKey(line.token, "%.1f", static_cast<double>(value)));
            if (line.highlight >= 0)
                highlightEnd(line.highlight, false, false);
        }
        writeStatLines();
        writeDynamicStatLines();
        for (int32_t c = 0; c < CovenantMultiplier::Count; ++c)
        {
            const float value = item.covenantMultipliers[static_cast<size_t>(c)];
            // These multipliers are neutral at 1 and not at 0: 1.1 prints +10.0% and 0.9 prints
            // -10.0%.
            if (value != 1.0f)
                appendFormat(out, "\n%+.1f%% %s", static_cast<double>((value - 1.0f) * 100.0f),
                             covenantMultiplierName(c, true).c_str());
        }
        // The general, minimum and maximum damage multipliers are shown when positive, so a
        // reduction gets no line here, though the damage numbers above already include it.
        if (item.damageMult > 0.0f)
            appendFormat(out, "\n%+.0f%% $$damage$$", percentChange(item.damageMult));
        if (item.minDamageMult > 0.0f)
            appendFormat(out, "\n%+.0f%% $$MinimumDamage$$", percentChange(item.minDamageMult));
        if (item.maxDamageMult > 0.0f)
            appendFormat(out, "\n%+.0f%% $$MaximumDamage$$", percentChange(item.maxDamageMult));
        // Physical is skipped because it has no type line of its own; the total in writeCombat
        // already contains it together with these types.
        for (int32_t t = DamageType::Fire; t <= DamageType::Magic; ++t)
        {
            const int32_t low = item.getMinDamage(t);
            const int32_t high = item.getMaxDamage(t);
            if (low >= 1 || high >= 1)
                out.append("\n+").append(makeLocKey("XtoYDamageType", "%d %d $$%s$$", low, high, damageTypeNames[t]));
        }
        if (item.rangeMult > 0.0f)
            appendFormat(out, "\n%+.0f%% $$Range$$", percentChange(item.rangeMult));
        // Power needed and projectile speed can move either way, so both signs are printed, while
        // the lines around them want a value above 0.
        if (item.powerNeededMult != 0.0f)
            appendFormat(out, "\n%+.0f%% $$PowerNeeded$$", percentChange(item.powerNeededMult));
        if (item.projSpeedMult != 0.0f)
            appendFormat(out, "\n%+.0f%% $$ProjSpeed$$", percentChange(item.projSpeedMult));
        for (const MultiplierLine& line : multiplierLines)
        {
            const float value = item.*line.field;
            if (value <= 0.0f)
                continue;
            if (line.highlight >= 0)
                highlightStart(line.highlight, false, false);
            // The value is multiplied by 100 directly instead of going through percentChange: 0.25
            // prints +25%.
            appendFormat(out, "\n%+.0f%% %s", static_cast<double>(value * 100.0f), line.token);
            if (line.highlight >= 0)
                highlightEnd(line.highlight, false, false);
        }
        if (item.useEffect)
        {
            out += "\n";
            // An effect with its own use level is described with the class that names the power;
            // otherwise the per-level data is handed over and no class.
            if (item.statusEffectUseLevel)
                item.useEffect->describe(out, nullptr, 1, 0, powerClassOf(item.itemRequirement), nullptr);
            else
                item.useEffect->describe(out, item.useEffectPerLevel.get(), 1, 0, nullptr, nullptr);
        }
        // The chance is stored as a fraction and shown in percent, so 0.15 prints 15.0. An empty
        // skill name means that there is no proc.
        if (!item.onHitSkillName.empty())
            out.append("\n").append(makeLocKey("OnHitProcText", "$$%s$$ %.1f %d", item.onHitSkillName.c_str(),
                                               static_cast<double>(item.onHitChance * 100.0f), item.onHitLevel));
        if (!item.whenHitSkillName.empty())
            out.append("\n").append(makeLocKey("WhenHitProcText", "$$%s$$ %.1f %d", item.whenHitSkillName.c_str(),
                                               static_cast<double>(item.whenHitChance * 100.0f), item.whenHitLevel));
    }

    void writeModes(const GameSettings& s)
    {
        // Both answers are taken once and shared by the modes below. Armour is tested before
        // weapon, so a mode writes at most one text even if an item counts as both.
        const bool armor = item.isArmorRequirement();
        const bool weapon = item.isWeaponBasicType();
        // The setting is a factor on the requirements, so one is subtracted: 0.8 prints -20. The
        // other modes store the change itself and are multiplied by 100 alone.
        if (item.cursed)
            out.append("\n").append(makeLocKey("ItemCursedBonus", "%+.0f",
                                               static_cast<double>((s.cursedItemRequirementsMult - 1.0f) * 100.0f)));
        // Ego is the mode with a shield text; crystal and obsidian know just armour and weapons.
        if (item.ego)
        {
            out += "\n";
            if (armor)
                out += makeLocKey("ItemEgoBonusArmor", "%+.0f", static_cast<double>(s.egoArmorMult * 100.0f));
            else if (weapon)
                out += makeLocKey("ItemEgoBonusWeapon", "%+.0f", static_cast<double>(s.egoDamageMult * 100.0f));
            else if (item.itemRequirement == ItemRequirement::Shield)
                out += makeLocKey("ItemEgoBonusShield", "%+.0f", static_cast<double>(s.egoDefenseMult * 100.0f));
        }
        if (item.crystal)
        {
            out += "\n";
            if (armor)
                out += makeLocKey("ItemCrystalBonusArmor", "%+.0f", static_cast<double>(s.crystalArmorMult * 100.0f));
            else if (weapon)
                out += makeLocKey("ItemCrystalBonusWeapon", "%+.0f", static_cast<double>(s.crystalDamageMult * 100.0f));
        }
        if (item.obsidian)
        {
            out += "\n";
            if (armor)
                out += makeLocKey("ItemObsidianBonusArmor", "%+.0f", static_cast<double>(s.obsidianArmorMult * 100.0f));
            else if (weapon)
                out += makeLocKey("ItemObsidianBonusWeapon", "%+.0f", static_cast<double>(s.obsidianDamageMult * 100.0f));
        }
    }

    void writeRestoring()
    {
        if (item.minHealthGain >= 1)
            out.append("\n").append(makeLocKey("RegainXtoYHealth", "%d %d", item.minHealthGain, item.maxHealthGain));
        if (item.healthGainPercent > 0.0f)
            appendFormat(out, "\nRegain %.0f%% health", static_cast<double>(item.healthGainPercent * 100.0f));
        // The early return skips the class lookup for items that restore no power, either as an
        // amount or as a share.
        if (item.powerGainPercent <= 0.0f && item.minPowerGain < 1)
            return;
        const CharacterClass* powerClass = powerClassOf(item.itemRequirement);
        // The class that uses the item names its power; other items keep a token for the display
        // to translate.
        const std::string powerName = powerClass ? powerClass->getValues().powerName : std::string("$$PowerName$$");
        if (item.minPowerGain >= 1)
            out.append("\n").append(
                makeLocKey("RegainXtoYPower", "%d %d %s", item.minPowerGain, item.maxPowerGain, powerName.c_str()));
        if (item.powerGainPercent > 0.0f)
            appendFormat(out, "\nRegain %.0f%% %s", static_cast<double>(item.powerGainPercent * 100.0f), powerName.c_str());
    }

    // The value of a stat line: the stats whose maximum the item's own multipliers scale read
    // through them, and plating tied to durability shows the durability.
    int32_t statLineValue(int32_t s) const
    {
        // With plating tied to durability the stored bonus is not what the holder gets, so it is
        // bypassed. The other special cases apply the item's multiplier: 200 shields with a
        // maxShieldsMult of 0.5 read 300.
        if (item.durabilityTiedToStat == CharacterStat::ArmorPlating && s == CharacterStat::MaxArmorPlating)
            return item.getEffectiveMaxDurability();
        if (s == CharacterStat::MaxShields)
            return item.getMaxShields();
        if (s == CharacterStat::MaxPowerLoad)
            return item.getMaxPowerLoad();
        if (s == CharacterStat::MaxPower)
            return item.getMaxPower();
        return item.getStatBonus(s);
    }

    void writeStatLines()
    {
        // The lines follow the order of CharacterStat, so reordering that enum reorders the
        // tooltip.
        for (int32_t s = 0; s < ItemBase::StatCount; ++s)
        {
            const int32_t value = statLineValue(s);
            const std::string name = makeLocKey(characterStatNames[s]);
            // A stat can have a flat value, a percentage or both. A zero value skips the flat line
            // but not the percentage below.
            if (value != 0)
            {
                // This colour stays open past the value and the race slot note; the matching Pop
                // is at the end of the second PowerLoad block, so the two conditions must stay
                // alike.
                if (s == CharacterStat::PowerLoad)
                    out += LightPurple;
                highlightStart(s, true, false);
                if (value < 0)
                    out += Yellow;
                // The stats from ExtraMoney to MagicChance are percentages, which relies on their
                // being neighbours in the enum. The regeneration stats below are stored in
                // hundredths, so a health regeneration of 150 prints +1.50.
                if (s >= CharacterStat::ExtraMoney && s <= CharacterStat::MagicChance)
                    appendFormat(out, "\n%+d%% %s", value, name.c_str());
                else if (s == CharacterStat::HealthRegen || s == CharacterStat::ArmorRegen)
                    appendFormat(out, "\n%+.2f %s", static_cast<double>(static_cast<float>(value) / 100.0f), name.c_str());
                else if (s == CharacterStat::ShieldsRegen)
                    appendFormat(out, "\n%+.1f %s", static_cast<double>(static_cast<float>(value) / 100.0f), name.c_str());
                else if (s == CharacterStat::PowerLoad)
                    appendFormat(out, "\n%+d %s", item.powerLoad, name.c_str());
                else
                    appendFormat(out, "\n%+d %s", value, name.c_str());
                if (value < 0)
                    out += Pop;
                highlightEnd(s, true, false);
                if (s == CharacterStat::PowerLoad)
                {
                    // The note gives the reduced or raised load in a slot of the viewer's race: a
                    // load of 40 with a multiplier of 0.5 reads 20. A vendor's offer is skipped,
                    // since its group and slot are not places on the viewer.
                    if (!o.vendorOffer && viewer.hasRaceSpecificEquipSlot(item.groupIndex, item.slotIndex) && g_gameSettings)
                        out += makeLocKey("PowerLoadInRaceSlot", "%d",
                                          roundToInt(g_gameSettings->raceSpecificSlotPowerLoadMult *
                                                     static_cast<float>(item.powerLoad)));
                    out += Pop;
                }
            }
            // Percentages are stored as whole numbers, so 15 becomes the fraction 0.15 that
            // percentChange works on.
            const float percent = static_cast<float>(item.statPercentBonuses.get(s)) / 100.0f;
            if (percent != 0.0f)
            {
                highlightStart(s, true, false);
                if (value < 0)
                    out += Yellow;
                appendFormat(out, "\n%+.0f%% %s\n", percentChange(percent), name.c_str());
                if (value < 0)
                    out += Pop;
                highlightEnd(s, true, false);
            }
        }
    }

    void writeDynamicStatLines()
    {
        for (int32_t d = 0; d < ItemBase::DynamicStatCount; ++d)
        {
            const size_t i = static_cast<size_t>(d);
            const std::string name = makeLocKey(dynamicCharacterStatNames[d]);
            const float bonus = item.dynamicStatBonuses[i];
            // Flat dynamic bonuses are shown when positive, whereas the multipliers below are
            // neutral at 0 and appear with either sign.
            if (bonus > 0.0f)
            {
                highlightStart(d, false, true);
                out += "\n";
                // Shield regeneration is an amount and prints as a plain number; the other dynamic
                // stats are worded as a chance in percent.
                if (d == DynamicCharacterStat::ShieldsRegen)
                    appendFormat(out, "%+.2f %s", static_cast<double>(bonus), name.c_str());
                else
                    out += makeLocKey("XChanceOfDynamicStat", "%.1f%% %s", static_cast<double>(bonus), name.c_str());
                highlightEnd(d, false, true);
            }
            const float mult = item.dynamicStatMultipliers[i];
            if (mult != 0.0f)
            {
                highlightStart(d, false, true);
                appendFormat(out, "\n%+.0f%% %s", percentChange(mult), name.c_str());
                highlightEnd(d, false, true);
            }
        }
    }

    // The skills the item lets its holder use, as their own tooltips show them.
    void writeSkills()
    {
        // The skill texts are computed for a class, so a viewer without one sees neither the use
        // skill nor the passive.
        const CharacterClass* characterClass = viewer.getCharacterClass();
        if (!characterClass)
            return;
        // The name is tested first, so an item without a use skill never triggers the lookup; the
        // skill and its definition may still be missing and are checked next.
        const SkillBase* useSkill = item.onUseSkillName.empty() ? nullptr : item.getUseSkill();
        if (useSkill && useSkill->definition)
        {
            out += "\n";
            skillDescription(*useSkill->definition, stats, characterClass, useSkill->getTreeStat(false), false,
                             useSkill->getLevel(), false, &item, out);
            // Boarding lines need three things: a skill that boards enemies, a covenant entry on
            // the item and settings to look it up in. If one is missing the pointer stays null and
            // the block is skipped.
            const CovenantDefinition* covenantDefinition =
                useSkill->definition->getValues().boardEnemy && item.covenantEntry && g_gameSettings
                    ? g_gameSettings->findCovenantDefinitionByEntry(item.covenantEntry)
                    : nullptr;
            if (covenantDefinition)
            {
                for (const BoardingLine& line : boardingLines)
                {
                    const float change = signedMultiplier(covenantDefinition->*line.field, true);
                    if (change != 0.0f)
                        out += makeLocKey(line.token, "%+.0f", static_cast<double>(change * 100.0f)) + "\n";
                }
            }
        }
        // The passive skill is handled like the use skill but never lists boarding bonuses.
        const SkillBase* passive = item.passiveSkillName.empty() ? nullptr : item.getSecondSkill();
        if (passive && passive->definition)
        {
            out += "\n";
            skillDescription(*passive->definition, stats, characterClass, passive->getTreeStat(false), false,
                             passive->getLevel(), false, &item, out);
        }
    }

    void writeSet()
    {
        if (!item.itemSetEntry)
            return;
        out += Cyan;
        appendFormat(out, "\n\n%s $$Set$$", item.itemSetEntry->getString("SetName").c_str());
        out += Pop;
        out += ": ";
        std::vector<std::string> names;
        // The count covers the names as listed, so pieces without a definition are left out of the
        // text but still counted in the heading of the full bonus.
        item.itemSetEntry->getStringList("Item", names, true, false);
        const size_t count = names.size();
        int32_t owned = 0;
        for (size_t i = 0; i < count; ++i)
        {
            DatabaseEntry* piece = g_database ? g_database->findEntry(names[i]) : nullptr;
            if (!piece)
                continue;
            const InventoryPlace found = inventory.findItemByDefinition(piece);
            // Wearing is what counts: a piece that lies in a bag is found, yet it stays dark and
            // does not add to owned.
            if (found.place >= 0 && found.group == InventoryGroupIndex::Equipment)
            {
                out += Cyan;
                ++owned;
            }
            else
            {
                out += DarkCyan;
            }
            out += piece->getString("Name");
            out += Pop;
            // With five pieces the line breaks fall after the first, third and fifth; the last
            // piece gets its break even at an odd index.
            const bool last = i + 1 == count;
            if (!last)
                out += ", ";
            // The first piece shares the title's line, the others go two to a line.
            if (i % 2 == 0 || last)
                out += "\n";
        }
        // owned is copied when the lambda is made, so the lambda has to stand after the loop that
        // counts the pieces.
        const auto bonus = [this, owned](const StatusEffectBase* effect, int32_t needed, const std::string& heading) {
            // The heading and the effect share one colour: with 2 pieces worn, a bonus that needs
            // 2 is bright and one that needs 3 is dark. The effect must not be null, which the
            // three callers check.
            out += owned < needed ? DarkCyan : Cyan;
            out.append("\n").append(heading + ":\n");
            effect->describe(out, nullptr, 1, 0, nullptr, nullptr);
            out += Pop;
        };
        if (item.partialBonusEffect)
            bonus(item.partialBonusEffect.get(), item.partialBonusCount,
                  makeLocKey("WithXItems", "%d", item.partialBonusCount));
        if (item.partialBonusEffect2)
            bonus(item.partialBonusEffect2.get(), item.partialBonusCount2,
                  makeLocKey("WithXItems", "%d", item.partialBonusCount2));
        if (item.fullBonusEffect)
            bonus(item.fullBonusEffect.get(), item.setItemCount,
                  makeLocKey("WithAllXItems", "%d", static_cast<int32_t>(count)));
    }

    void writeRequirements()
    {
        // A stack of 1 is the ordinary case and gets no line.
        if (item.maxStack >= 2)
            appendFormat(out, "\n$$MaxStack$$: %d", item.maxStack);
        if (item.itemTimer != ItemTimer::None)
            appendFormat(out, "\n$$ReuseTime$$: %s", formatDuration(item.itemTimerTime, false, 0.05f, 0.0f).c_str());

        const int32_t level = viewerLevel();
        // The ego level can raise the requirement but not lower it: 12 and 20 in either order ask
        // for 20.
        const int32_t required = std::max(item.egoLevel, item.levelRequirement);
        // A requirement of 1 excludes nobody and is not written, nor is one on an item that can be
        // neither used, equipped nor socketed.
        if (required >= 2 && (item.isUsable() || item.isEquipmentType() || item.fitsIntoSocket))
        {
            if (level < required)
                out += Red;
            appendFormat(out, "\n$$RequiresLevel$$ %d", required);
            // Red ends before the viewer's own level, so the demand stands out and the note after
            // it has the normal colour. The attribute lines below work the same way.
            if (level < required)
                out += Pop + makeLocKey("LowLevelAre", "%d", level);
        }
        // The item level takes precedence; the ego level is shown when showLevel is off.
        if (item.showLevel)
            out.append("\n").append(makeLocKey("ItemLevel", "%d", item.itemLevel));
        else if (item.showEgoLevel)
            out.append("\n").append(makeLocKey("ItemLevel", "%d", item.egoLevel));

        for (int32_t a = 0; a < ItemBase::AttributeCount; ++a)
        {
            // getStatRequirement also covers attributes that the item lowers, so a line can appear
            // without a stored requirement.
            const int32_t requiredValue = item.getStatRequirement(a);
            if (requiredValue < 1)
                continue;
            const int32_t stat = CharacterStat::Strength + a;
            const int32_t has = stats.get(stat);
            if (has < requiredValue)
                out += Red;
            appendFormat(out, "\n$$Requires$$ %d %s", requiredValue, makeLocKey(characterStatNames[stat]).c_str());
            if (has < requiredValue)
                out += Pop + makeLocKey("LowAttributeHave", "%d", has);
        }
        writeRaces();
        // The factor is neutral at 1 and the text speaks of lowering, so 0.8 prints 20.0.
        if (item.requirementsMult != 1.0f)
            out.append("\n").append(
                makeLocKey("LowerRequirements", "%.1f", static_cast<double>((1.0f - item.requirementsMult) * 100.0f)));

        const bool met = viewer.meetsItemRequirement(item.itemRequirement);
        if (!met)
            out += Red;
        // The bounds protect the table. For a requirement whose text is empty, an unmet check
        // still writes the colour codes but no line.
        if (item.itemRequirement >= 0 && item.itemRequirement < ItemRequirement::Count)
            out += requirementTexts[item.itemRequirement];
        if (!viewer.meetsItemRequirement(item.itemRequirement))
            out += Pop;

        if (item.requiresCurseFor(&viewer))
            out += std::string(Red) + "\n$$RequiresCurse$$" + Pop;
        if (item.isRefusedByPrimaDonna(&viewer))
            out += std::string(Red) + "\n$$CantUsePrimaDonna$$" + Pop;
        if (item.isRefusedByNoLife(&viewer))
            out += std::string(Red) + "\n$$CantUseNoLife$$" + Pop;
        // The remaining time is shown while the install flag is set and time is left; a finished
        // component has no line.
        if (item.installing && item.installTimeLeft > 0.0f)
            out += std::string(Red) + "\n" +
                   makeLocKey("InstallingItemXTime", "%.1f", static_cast<double>(item.installTimeLeft)) + Pop;
        // A tome already standing on the bookshelf needs no hint. For others the caller says
        // through tomeOnBookshelf whether the shelf has this one, as the item cannot tell.
        if (item.itemType == ItemType::Tome && item.groupIndex != InventoryGroupIndex::Bookshelf)
            out += o.tomeOnBookshelf ? "\n$$AlreadyHaveThisTomeOnOurBookshelf$$" : "\n$$DontHaveThisTomeOnOurBookshelf$$";
    }

    void writeRaces()
    {
        std::vector<std::string> names;
        // A null entry becomes an empty name instead of being dropped, so the number of names,
        // which picks the sentence below, stays that of requiredClasses.
        for (const DatabaseEntry* classEntry : item.requiredClasses)
            names.push_back(classEntry ? classEntry->getString("Name") : std::string());
        if (names.empty())
            return;
        out += "\n";
        // Each count has its own translated sentence, so languages can join the names in their own
        // way. The last form takes four names, and further ones are not written.
        if (names.size() == 1)
            out += makeLocKey("RaceRequirement", "%s", names[0].c_str());
        else if (names.size() == 2)
            out += makeLocKey("RaceRequirement2", "%s %s", names[0].c_str(), names[1].c_str());
        else if (names.size() == 3)
            out += makeLocKey("RaceRequirement3", "%s %s %s", names[0].c_str(), names[1].c_str(), names[2].c_str());
        else
            out += makeLocKey("RaceRequirement4", "%s %s %s %s", names[0].c_str(), names[1].c_str(), names[2].c_str(),
                              names[3].c_str());
    }

    void writeHints()
    {
        if (!o.showHints)
            return;
        // Cyan stays open over all the hints and is popped once at the end, so an early return
        // between them would leak the colour.
        out += Cyan;
        if (!o.viewOnly)
        {
            if (o.vendorOffer)
            {
                out += "\n\n$$PressSpaceOrRightClickToBuy$$";
            }
            else
            {
                // The length is remembered to see whether an action hint was written, because the
                // history hint is worded differently when it stands alone.
                const size_t before = out.size();
                // The first matching action wins, so a bag that opens is never offered for looting
                // or equipping. noLootOrUse blocks looting and using but leaves opening and
                // equipping.
                if (item.isOpenableBag())
                    out += "\n\n$$RightClickToOpen$$";
                else if (item.isLootable() && !o.noLootOrUse)
                    out += "\n\n$$RightClickToLoot$$";
                else if (item.canEquipFromBag())
                    out += item.hasArchetype() ? "\n\n$$PutHouseLayoutScreenSlot$$" : "\n\n$$RightClickToEquip$$";
                else if (item.isUsable() && !o.noLootOrUse)
                {
                    if (item.itemType == ItemType::Technology)
                        out += "\n\n$$RightClickToDiscoverTechnology$$";
                    else if (g_gameSettings && g_gameSettings->eitherButtonToUseItem)
                        out += "\n\n$$LeftOrRightClickToUse$$";
                    else
                        out += "\n\n$$RightClickToUse$$";
                }
                if (!item.textFile.empty() && g_gameSettings && g_gameSettings->displayHistory)
                    out += out.size() != before ? "\n\n$$PressKeyToReadHistory$$" : "\n\n$$ClickOrPressKeyToReadHistory$$";
            }
        }
        // This stands outside the view-only check, so the sell hint depends on the trade alone. A
        // vendor's own goods are excluded.
        if (o.tradingWithVendor && !o.vendorOffer)
            out += "\n\n$$PressKeyOrDropOntoVendorToSell$$";
        out += Pop;
    }

    std::string priceText(int32_t amount) const
    {
        // The currency is chosen here for the sell, repurchase and retail lines; the service costs
        // are in money and call descriptionMoney directly.
        return paidInCrystals() ? formatString("%d $$Crystals$$", amount) : descriptionMoney(amount);
    }

    void writePrices()
    {
        const bool sellingHere = o.tradingWithVendor && !o.vendorOffer;
        bool showSell = o.showSellValue || sellingHere || o.viewOnly;
        // The retail value is hidden in a single case: a repurchase offer for which the sell value
        // is not shown either.
        bool showRetail = showSell || !o.repurchaseOffer;
        if (item.crew)
        {
            out.append("\n$$CrewPayCost$$: ").append(descriptionMoney(item.getCrewPayCost()));
            // Crew always show both values, whatever the options say, so these lines must come
            // after the two flags are computed.
            showSell = true;
            showRetail = true;
        }
        if (showSell)
        {
            out.append("\n$$SellValue$$: ")
                .append(priceText(o.sellAtPrice ? item.getPrice(false) : item.getSellValue()));
            // The repair cost is asked for while trading and is otherwise 0, which suppresses the
            // line.
            const int32_t repair = o.tradingWithVendor ? item.getRepairCost() : 0;
            if (repair >= 1)
            {
                out += item.crew ? "\n$$HealCost$$: " : "\n$$RepairCost$$: ";
                // In hardcore mode a broken item cannot be brought back for money, so the price
                // gives way to the red note.
                if (viewer.isHardcoreMode() && item.isBroken())
                    out += item.crew ? "^c001$$CrewPermanentlyDead$$^c145" : "^c001$$ItemPermanentlyBroken$$^c145";
                else
                    out += descriptionMoney(repair);
            }
            // This cost and the next sit inside the sell block, so their options have no effect
            // while the sell value is hidden. The custom order and enhance costs below stand on
            // their own.
            if (o.showReducePowerLoadCost)
                out.append("\n$$ReducePowerLoadCost$$: ").append(descriptionMoney(item.getReducePowerLoadCost()));
            if (o.showIncreaseDurabilityCost)
                out.append("\n$$IncreaseDurabilityCost$$: ").append(descriptionMoney(item.getIncreaseDurabilityCost()));
        }
        if (o.showCustomOrderCost)
        {
            out += "\n$$CustomOrderCost$$: ";
            if (item.crew)
                out += "$$CantCustomOrderCrew$$";
            else if (g_gameSettings)
                out += descriptionMoney(g_gameSettings->customOrderCost(viewerLevel(), viewerLevel()));
        }
        if (o.showEnhanceCost)
            out.append("\n$$EnhanceItemCost$$: ").append(descriptionMoney(item.getEnhanceCost()));
        // Buying back costs the sell value, even when sellAtPrice makes the sell line show the
        // full price.
        if (o.repurchaseOffer)
            out.append("\n$$RepurchasePrice$$: ").append(priceText(item.getSellValue()));
        if (showRetail)
            writeRetailValue();
        if (paidInCrystals())
        {
            const int32_t upkeep = item.getCrystalCostPerTaxPeriod();
            // Without a covenant the income counts as 0, so at a vendor an upkeep of 1 or more is
            // marked as too much.
            const int32_t income = covenant ? covenant->getTradeIncome() : 0;
            if (upkeep >= 1)
            {
                // The warning compares upkeep with trade income, not with the treasury: 5 against
                // an income of 3 turns yellow, 5 against 5 does not.
                const bool shortOfIncome = o.vendorOffer && income < upkeep;
                if (shortOfIncome)
                    out += Yellow;
                out.append("\n").append(makeLocKey("CrystalCostPerTaxPeriod", "%d", upkeep));
                if (shortOfIncome)
                    out += Pop;
            }
        }
    }

    void writeRetailValue()
    {
        int32_t price = item.getPrice(false);
        // The stored price is per level here: 50 at viewer level 20 gives 1000. The product is
        // made in 64 bits and clamped, so a high price saturates instead of wrapping.
        if (item.perLevelCost)
            price = clampToInt(int64_t(price) * viewerLevel());
        bool unaffordable = false;
        // Affordability is checked for a vendor's offer and nowhere else; for the viewer's own
        // items the value is just information.
        if (o.vendorOffer)
        {
            // Crystals come out of the covenant's treasury, whatever the captain carries.
            if (item.archetypeEntry)
                unaffordable = item.buyWithCrystals && covenant && covenant->stats.get(CovenantStat::Money) < price;
            else
                unaffordable = viewerMoney() < price;
        }
        if (unaffordable)
            out += Red;
        out += "\n$$RetailValue$$: ";
        if (unaffordable)
            out += Pop;
        // An upgrade for the viewer is marked by a different font on the price, after which the
        // tooltip's font is restored.
        const bool upgrade = item.isUpgradeFor(&viewer);
        if (upgrade)
            out += DefaultFont;
        out += priceText(price);
        if (upgrade)
            out += ItemFont;
    }

    // The references tie the writer to the call in buildDescription; out is the caller's own
    // string, so the text is there as soon as write() returns.
    const ItemBase& item;
    const EntityBase& viewer;
    const IntArray& stats;
    const InventoryBase& inventory;
    const CovenantBase* covenant;
    const ItemDescriptionOptions& o;
    std::string& out;
};
}

void ItemBase::buildDescription(const EntityBase* viewer, const CovenantBase* viewerCovenant,
                                const ItemDescriptionOptions& options, std::string& out) const
{
    // Without a viewer, or a viewer without stats or an inventory, nothing is written and out
    // keeps its content. This lets the writer use references without further null checks; the
    // covenant alone may be null.
    const IntArray* stats = viewer ? viewer->getStats() : nullptr;
    const InventoryBase* inventory = viewer ? viewer->getInventory() : nullptr;
    if (!stats || !inventory)
        return;
    // The writer is a temporary that lives for this one statement, so its stored references stay
    // valid for as long as it needs them.
    DescriptionWriter(*this, *viewer, *stats, *inventory, viewerCovenant, options, out).write();
}
