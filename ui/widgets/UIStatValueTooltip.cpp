// The stat value's tooltip: what the stat is, its base and current amount, what each attribute
// point gives now and at the next point, the next bonus skill, what the combat values mean against
// a monster of the player's level, and the regeneration line of the pools.
#include "ui/widgets/UIStatValue.h"

#include "client/objects/PlayerClient.h"
#include "core/LocalizationSystem.h"
#include "core/IntArray.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/Hull.h"
#include "definitions/MonsterAttributes.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/EntityBase.h"
#include "model/MoneyText.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UINames.h"
#include "ui/framework/UISystem.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// Subtracted from an attribute's index to reach its base stat, as baseAttributeOffset does for the
// value code; both depend on the two blocks having the same order.
constexpr int32_t valueTooltipBaseAttributeOffset = CharacterStat::Strength - CharacterStat::BaseStrength;
constexpr int32_t monsterDexterity = 1; // MonsterAttributes index of Dexterity

// The regeneration line of a tooltip: which stats show one, its token and the player stat it
// reads (hundredths per second). The health row's entity type is the caller's.
struct RegenerationLine
{
    int32_t entityType; // -1: the caller's health entity type
    // Kind and stat have to match the widget together, since an index has a meaning only within
    // its kind.
    int32_t kind;
    int32_t stat;
    // Localisation key without the $$ marks; token() adds the key's parameter block.
    const char* token;
    int32_t playerStat;
};

// Searched from the top, with the first matching row ending the search. The rate is read from the
// local player's stats in every row, also in those matched by another entity type.
const RegenerationLine regenerationLines[] = {
    {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::Shields, "RegeneratesShieldsPerSecond",
     CharacterStat::TempShieldsRegen},
    {UIEntity::PlayerServer, StatType::Other, StatOtherIndex::ArmorPlating, "RegeneratesArmorPlatingPerSecond",
     CharacterStat::TempArmorPlatingRegen},
    {-1, StatType::Other, StatOtherIndex::Health, "RegeneratesXHealthPerSecond", CharacterStat::TempHealthRegen},
    {UIEntity::PlayerClient, StatType::Normal, CharacterStat::Power, "RegeneratesPowerPerSecond",
     CharacterStat::TempPowerRegen},
};

// The stats of kind Normal whose tooltip is the title and the current amount; some titles carry
// a description token.
struct PlainStat
{
    int32_t stat;
    // Put directly behind the title, so a description brings its own leading line break and ""
    // adds nothing.
    const char* extra;
};

// buildNormalTooltip searches this table before its switch, so a stat listed here does not reach a
// case there.
const PlainStat plainStats[] = {
    {CharacterStat::ExtraMoney, ""},
    {CharacterStat::ItemsChance, ""},
    {CharacterStat::MagicChance, "\n$$MagicChanceDesc$$"},
    {CharacterStat::LightIntensity, ""},
    {CharacterStat::TempCriticalHit, "\n$$CriticalHitDesc$$"},
    {CharacterStat::TempCrushingBlow, "\n$$CrushingBlowDesc$$"},
    {CharacterStat::TempStunningBlow, ""},
    {CharacterStat::TempDeepWounds, ""},
    {CharacterStat::TempCriticalHeal, ""},
    {CharacterStat::TempMagicCriticalHit, ""},
    {CharacterStat::TempMagicCrushingBlow, ""},
};

// The regeneration stats of kind Normal: the title and one token with the value text.
struct RegenerationStat
{
    int32_t stat;
    const char* token;
};

// These stats are the rates themselves, so the token is given the widget's own value text,
// conversion included, and not a number worked out here as in appendRegenerationLine.
const RegenerationStat regenerationStats[] = {
    {CharacterStat::TempHealthRegen, "RegeneratesXHealthPerSecond"},
    {CharacterStat::TempPowerRegen, "RegeneratesPowerPerSecond"},
    {CharacterStat::TempArmorPlatingRegen, "RegeneratesArmorPlatingPerSecond"},
    {CharacterStat::TempShieldsRegen, "RegeneratesShieldsPerSecond"},
};

// The avoidance lines of the Defense tooltip, each under a line break of its own.
struct AvoidanceLine
{
    int32_t stat;
    // Has to hold exactly one %d, which receives the player's amount of the stat.
    const char* format;
};

const AvoidanceLine avoidanceLines[] = {
    {CharacterStat::Block, "\n\n$$Block$$: %d"},
    {CharacterStat::Parry, "\n$$Parry$$: %d"},
    {CharacterStat::Deflection, "\n$$Deflection$$: %d"},
    {CharacterStat::Evade, "\n$$Evade$$: %d"},
    {CharacterStat::Dodge, "\n$$Dodge$$: %d"},
};

// The Spirit tooltip gives one figure for all four, the lowest of their gains.
const int32_t elementalResistances[] = {CharacterStat::ResistanceFire, CharacterStat::ResistanceCold,
                                        CharacterStat::ResistancePoison, CharacterStat::ResistanceLightning};

// The hull slot types the Captain tooltip counts.
const int32_t hullSlotTypes[] = {22, 23, 24};

const PlayerClient* tooltipPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

std::string fixed(double value, int decimals)
{
    return formatFixed(value, decimals);
}

// "%.0f%%" of a fraction as a per cent, locale-free.
std::string percent(float fraction)
{
    // Takes a share, not a percentage, and rounds to whole numbers: 0.256 gives "26%".
    return fixed(100.0 * static_cast<double>(fraction), 0) + "%";
}

// A tooltip token with a parameter block of the given text (the text may hold blanks, which
// separate the block's parameters).
std::string token(const char* key, const std::string& parameters)
{
    // The text goes in as an argument of "%s" and not as the format, so a per cent sign inside it
    // is not read as a conversion.
    return makeLocKey(key, "%s", parameters.c_str());
}

// The generic monster's class and its attributes; null without them.
const CharacterClass* genericMonsterClass()
{
    return g_gameSettings ? g_gameSettings->findCharacterClass("ClassMonsterGeneric") : nullptr;
}

const MonsterAttributes* genericMonsterAttributes()
{
    const CharacterClass* monster = genericMonsterClass();
    // A monster class can only have come from g_gameSettings, so the settings need no test of
    // their own here.
    return monster ? g_gameSettings->getMonsterAttributes(monster->getIndex()) : nullptr;
}

// The world's difficulty as an index of the per-difficulty lists.
size_t worldDifficulty()
{
    const int32_t difficulty = g_world ? g_world->getDifficulty() : 0;
    // A missing world or a value outside the list falls back to entry 0, which keeps the
    // multiplier lookups for attack and defence within their arrays.
    return difficulty >= 0 && difficulty < WorldDifficultyLevel::Count ? static_cast<size_t>(difficulty) : 0;
}

// The hull block of the Captain tooltip: slots, structure, weight, defence, attribute bonuses.
void appendHull(std::string& out, const Hull* hull, const CharacterClass* characterClass)
{
    // Without a hull the slots and figures are written as zeros, so the block keeps its shape; the
    // bonus loop below then ends before its first pass. The count of 3 has to match hullSlotTypes.
    int32_t slots[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i)
        slots[i] = hull ? hull->countEquipSlots(hullSlotTypes[i], characterClass, false) : 0;
    out += makeLocKey("HullSlotsPrint", "%d %d %d", slots[0], slots[1], slots[2]);
    out += "\n";
    appendFormat(out, "  $$BaseStructure$$: %d\n", hull ? hull->getBaseStructure() : 0);
    appendFormat(out, "  $$HullWeight$$: %d\n", hull ? hull->getWeight() : 0);
    appendFormat(out, "  $$HullDefense$$: %d\n", hull ? hull->getDefense() : 0);
    // Bonuses of zero are skipped and the others carry their sign, as in "+5" or "-3" before the
    // attribute's name.
    for (int32_t attribute = CharacterStat::Strength; hull && attribute <= CharacterStat::Captain; ++attribute)
        if (const int32_t bonus = hull->getStatBonus(attribute); bonus != 0)
            appendFormat(out, "  %+d %s\n", bonus, makeLocKey(characterStatNames[attribute]).c_str());
}
}

// ---------------------------------------------------------------------------------------------
// The tooltip

const CharacterClass* UIStatValue::tooltipClass() const
{
    // A null result makes buildNormalTooltip fail, so a widget of kind Normal without a resolvable
    // class shows no tooltip.
    const EntityBase* entity = resolveEntity();
    if (!entity)
        return nullptr;
    if (const CharacterClass* own = entity->getCharacterClass())
        return own;
    // The local player's entity answers for its class through the client's record of it.
    return g_clientSystem && entity == g_clientSystem->getLocalPlayerEntity() ? localPlayerClass() : nullptr;
}

// What skills add to a stat for each point of an attribute. The parameter stat hides the widget's
// field of that name, so here it is the stat gained and not the one shown.
float UIStatValue::skillBonus(int32_t stat, int32_t attribute) const
{
    // The player's skill list; without one, the entity's own answer.
    const PlayerClient* player = tooltipPlayer();
    const EntityBase* entity = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
    const SkillListBase* skills = player ? player->getSkillList() : nullptr;
    if (!skills)
        return entity ? entity->getSkillBonus(stat, attribute) : 0.0f;
    return skills->sumAttributeStatBonus(entity, stat, attribute);
}

// Builds the tooltip in layers: title and value first, replaced or extended by kind, then the
// widget's own text, the hint and the regeneration line. On false, out may already hold text, so
// callers have to go by the result.
bool UIStatValue::getHighlightText(int32_t x, int32_t y, std::string& out, std::string& secondText)
{
    if (!highlightRedirect.empty() && g_uiSystem)
    {
        // Another widget may supply the tooltip. The test against this stops a widget that names
        // itself from calling itself without end, and a redirect that has nothing to show falls
        // through to the widget's own text.
        UIWidget* redirect = g_uiSystem->findWidgetByPath(highlightRedirect);
        if (redirect && redirect != this && redirect->getHighlightText(x, y, out, secondText))
            return true;
    }
    // Has to come before the parts below: buildNormalTooltip and attributeTooltip use the player
    // without testing it again.
    if (!tooltipPlayer())
        return false;

    // The default of title and value. Fun, global, total and most covenant stats keep it as it
    // stands, while kinds Other and Normal work on it further.
    out = "$$" + statName + "$$\n" + buildValueText(false, true);
    if (kind == StatType::Covenant && stat == CovenantStat::Money)
        out = formatString("$$Money$$\n\n%d $$Crystals$$", getValue(0));
    else if (kind == StatType::Other)
        appendOtherTooltip(out);
    else if (kind == StatType::Normal && !buildNormalTooltip(out))
        return false;

    if (!highlightText.empty())
        out += highlightText;
    if (hasHighlightTextSource())
        out += buildSourceText(highlightTextSource);
    // Both of these append only, so they follow the parts that may replace the whole text; run
    // earlier, their lines would be lost.
    appendIncreaseHint(out);
    appendRegenerationLine(out, UIEntity::PlayerClient);
    return true;
}

void UIStatValue::appendIncreaseHint(std::string& out) const
{
    const std::string key = statName + "IncreaseHint";
    // A stat named "Armor" looks for "ArmorIncreaseHint". The key is tested first so that a stat
    // without a hint adds nothing to the tooltip.
    if (g_localizationSystem && g_localizationSystem->hasKey(key))
        out += makeLocKey(key);
}

void UIStatValue::appendRegenerationLine(std::string& out, int32_t healthEntityType) const
{
    const PlayerClient* player = tooltipPlayer();
    for (const RegenerationLine& line : regenerationLines)
    {
        // Puts the caller's entity type in place of the -1 in the health row; the other rows keep
        // their own type.
        const int32_t lineEntityType = line.entityType == -1 ? healthEntityType : line.entityType;
        if (entityType != lineEntityType || kind != line.kind || stat != line.stat)
            continue;
        // The stat is in hundredths for each second: 250 is shown as "2.50", and without a player
        // the line reads "0.00".
        const float perSecond = player ? static_cast<float>(player->getStat(line.playerStat)) / 100.0f : 0.0f;
        out += "\n\n" + token(line.token, fixed(perSecond, 2));
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Kind Other

void UIStatValue::appendOtherTooltip(std::string& out) const
{
    // The entity the widget shows, which need not be the local player's. Cases that need it leave
    // the default text alone when it is null.
    const EntityBase* entity = resolveEntity();
    const PlayerClient* player = tooltipPlayer();
    switch (stat)
    {
    case StatOtherIndex::Health:
        if (entity && g_gameSettings)
        {
            // The tooltip prints what the factor leaves of the whole: a factor of 0.25 appears as
            // 75.
            const float factor =
                g_gameSettings->componentDamagePercent(entity->getMaxHealth(), entity->sumEquippedDurability());
            out += "\n\n" + token("StructureDamagePercent", fixed(100.0 * (1.0 - static_cast<double>(factor)), 0)) +
                   "\n\n$$StructureDamageTypeDesc$$";
        }
        break;
    case StatOtherIndex::Dps:
        // Replaces the default text and takes the rate straight from the entity, where it is not
        // yet scaled to hundredths as it is in getValue.
        if (entity)
            out = "$$DPS$$\n\n" + fixed(entity->getDamagePerSecond(), 1) + " $$DamagePerSecond$$";
        break;
    case StatOtherIndex::Shields: out += "\n\n$$ShieldsDamageTypeDesc$$"; break;
    case StatOtherIndex::ArmorPlating: out += "\n\n$$ArmorPlatingDamageTypeDesc$$"; break;
    case StatOtherIndex::MaxSpeed:
    {
        // Feeds the speed formula a huge thrust at weight 1 to read its upper end, with 1 for both
        // speed arguments, where getLocalStat passes the real move speed and 100.
        const float cap = g_gameSettings ? g_gameSettings->speedFromThrust(1000000, 1, 1.0f, 1.0f, true) : 0.0f;
        out = "$$" + statName + "$$\n" + token("MaxSpeedDesc", fixed(cap, 0)) + "\n\n$$CurrentAmount$$: " +
              buildValueText(false, true);
        const EntityBase* own = g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
        const int32_t thrust = player ? player->getStat(CharacterStat::Thrust) : 0;
        const int32_t weight = player ? player->getStat(CharacterStat::Weight) : 0;
        // Below a move speed of 100, the same limit as in isDecreased, the text adds what the
        // speed would be at 100. Without thrust or settings that is simply 100.
        if (own && own->getMoveSpeed() < 100.0f)
        {
            const float usual =
                thrust >= 1 && g_gameSettings ? g_gameSettings->speedFromThrust(thrust, weight, 100.0f, 100.0f, true)
                                              : 100.0f;
            appendFormat(out, " ($$MaxSpeedUsually$$ %d)", floorToInt(usual));
        }
        out += "\n";
        // Both figures stay 0 without a player, so the lines are left out then, as they are for a
        // hull with no thrust.
        if (thrust >= 1 && weight != 0)
            appendFormat(out, "  $$Thrust$$: %d\n  $$Weight$$: %d\n", thrust, weight);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Kind Normal

bool UIStatValue::buildNormalTooltip(std::string& out) const
{
    const CharacterClass* characterClass = tooltipClass();
    if (!characterClass)
        return false;
    // Attributes have a tooltip of their own that replaces the default text; the tables and the
    // switch below see only the remaining stats.
    if (isAttribute())
    {
        out = attributeTooltip(*characterClass);
        return true;
    }

    const PlayerClient* player = tooltipPlayer();
    const int32_t v = getValue(0);
    const int32_t level = player->getStat(CharacterStat::Level);
    // Forces the number, so a widget that displays the stat's name still gives its amount here,
    // with " (maxed)" where it applies. It ends in a line break, so whatever follows starts a new
    // line.
    const std::string current = "$$CurrentAmount$$: " + buildValueText(true, true) + "\n";
    const std::string title = "$$" + statName + "$$";
    const MonsterAttributes* monster = genericMonsterAttributes();
    const CharacterClass* monsterClass = genericMonsterClass();
    // The opponent in the combat lines is the generic monster at the player's own level. Its
    // dexterity yields both the defence and the attack used below, and is 0 when there is no such
    // monster.
    const int32_t monsterDex = monster ? monster->getAttribute(monsterDexterity, level) : 0;

    for (const PlainStat& plain : plainStats)
        if (stat == plain.stat)
        {
            out = title + plain.extra + "\n\n" + current;
            return true;
        }
    // These two tables return at once; a stat found in neither goes on to the resistance range and
    // then the switch.
    for (const RegenerationStat& regeneration : regenerationStats)
        if (stat == regeneration.stat)
        {
            out = title + "\n\n" + token(regeneration.token, buildValueText(false, true));
            return true;
        }
    // The resistances are taken as a contiguous range, and their distance from ResistancePhysical
    // indexes damageTypeNames. The two lists therefore have to keep the same order. A share of
    // 0.125 prints as "12.5%".
    if (stat >= CharacterStat::ResistancePhysical && stat <= CharacterStat::ResistanceMagic)
    {
        const float share = g_gameSettings ? g_gameSettings->resistancePercent(v, level) : 0.0f;
        out = title + "\n\n" + current +
              makeLocKey("AbsorbXYDamageFromLevelZMonster", "%s%% $$%s$$ %d", fixed(100.0 * share, 1).c_str(),
                         damageTypeNames[stat - CharacterStat::ResistancePhysical], level);
        return true;
    }

    // A stat without a case keeps the title and value that getHighlightText prepared, and the
    // tooltip still counts as built.
    switch (stat)
    {
    case CharacterStat::Power:
        // The heading is the class's own name for its power pool, not the name of the stat.
        out = characterClass->getValues().powerName + "\n" + buildValueText(false, true);
        break;
    case CharacterStat::Attack:
    {
        const float mult = g_gameSettings ? g_gameSettings->difficultyDefenseMult[worldDifficulty()] : 0.0f;
        // The monster's defence from dexterity, scaled by the world's difficulty and rounded down:
        // 90 at a multiplier of 1.5 becomes 135.
        const int32_t defense =
            monsterClass ? floorToInt(static_cast<float>(monsterClass->defenseFromDexterity(monsterDex, 0.0f)) * mult)
                         : 0;
        const float critical = g_gameSettings ? g_gameSettings->criticalBonusFromAttack(v, defense) : 0.0f;
        // contestChance takes the attacking side first. The player's value leads here, while the
        // Defense case puts the monster's attack first and the player's value second.
        out = title + "\n\n" + current +
              makeLocKey("XChanceToHitLevelYMonster", "%s %d", percent(contestChance(v, defense)).c_str(), level) +
              "\n" +
              makeLocKey("XCriticalHitBonusFromAttack", "+%s%% %d", fixed(100.0 * critical, 1).c_str(), level);
        break;
    }
    case CharacterStat::Defense:
    {
        const float mult = g_gameSettings ? g_gameSettings->difficultyAttackMult[worldDifficulty()] : 0.0f;
        const int32_t attack =
            monsterClass ? floorToInt(static_cast<float>(monsterClass->attackFromDexterity(monsterDex, 0.0f)) * mult)
                         : 0;
        const float critical = g_gameSettings ? g_gameSettings->criticalBonusFromDefense(v, attack) : 0.0f;
        // The minus turns the bonus round for display: -0.05 from the formula is printed as
        // "+5.0%".
        out = title + "\n\n" + current +
              makeLocKey("XChanceLevelYMonsterWillHitYou", "%s %d", percent(contestChance(attack, v)).c_str(),
                         level) +
              "\n" +
              makeLocKey("XCriticalHitBonusFromDefense", "+%s%% %d", fixed(-100.0 * critical, 1).c_str(), level);
        // Only avoidance stats of at least 1 get a line, so a character without any sees none of
        // this list.
        for (const AvoidanceLine& line : avoidanceLines)
            if (const int32_t amount = player->getStat(line.stat); amount >= 1)
                appendFormat(out, line.format, amount);
        break;
    }
    case CharacterStat::Armor:
    {
        const float share = g_gameSettings ? g_gameSettings->armorPercent(v, level) : 0.0f;
        out = title + "\n\n" + current +
              makeLocKey("AbsorbXDamageFromLevelYMonster", "%s %d", percent(share).c_str(), level);
        break;
    }
    case CharacterStat::MinDamage:
        // One tooltip covers the damage range: the value is the lower end and the widget's second
        // stat the upper. With 12, 18 and the divider "-" it reads "12 - 18"; without a second
        // stat the upper end is 0.
        out = formatString("$$Damage$$\n\n%d %s %d $$DamagePerSuccessulHit$$", v, divider.c_str(), getMaxValue());
        break;
    case CharacterStat::Money:
        out = "$$Money$$\n\n" + formatMoneyLong(v) + "\n\n" + formatMoneyConversion();
        break;
    case CharacterStat::Perception:
    {
        // Takes the level first and the skill second, like lockPickChance; trapDisarmChance has
        // them the other way round.
        const float chance = g_gameSettings ? g_gameSettings->perceptionChance(level, v) : 0.0f;
        out = title + "\n\n" + current + makeLocKey("PerceptionTrapText", "%s %d", percent(chance).c_str(), level);
        break;
    }
    case CharacterStat::DisarmTrap:
    {
        // No skill at all is a flat 0, without asking the formula.
        const float chance = v == 0 ? 0.0f : trapDisarmChance(v, level);
        out = title + "\n\n" + current + makeLocKey("DisarmTrapText", "%s %d", percent(chance).c_str(), level);
        break;
    }
    case CharacterStat::LockPicking:
    {
        const float chance = g_gameSettings ? g_gameSettings->lockPickChance(level, v) : 0.0f;
        out = title + "\n\n" + current + makeLocKey("LockPickingText", "%s %d", percent(chance).c_str(), level);
        break;
    }
    case CharacterStat::ArmorPiercing:
    {
        const int32_t armor = monster ? monster->getArmor(level) : 0;
        // The share of the monster's armour that is pierced: 30 against 120 gives 25%. A value
        // that reaches the armour gives 100%, which also keeps an armour of 0 out of the division
        // when the value is 0 or more.
        const float share = v < armor ? static_cast<float>(v) / static_cast<float>(armor) : 1.0f;
        out = title + "\n\n" + current + makeLocKey("ArmorPiercingText", "%s %d", percent(share).c_str(), level);
        break;
    }
    case CharacterStat::Radar:
    {
        const float maxRange = g_gameSettings ? g_gameSettings->maxRadarRange : 0.0f;
        // A maximum range above 0 can only come from g_gameSettings, so the pointer is good in
        // that branch. Without a maximum the share is given as 100%.
        const float share = maxRange > 0.0f ? g_gameSettings->radarRange(level, v) / maxRange : 1.0f;
        out = title + "\n$$" + statName + "Desc$$\n\n" + current +
              makeLocKey("XMaxRadarWithLevelYMonster", "%s %d", percent(share).c_str(), level) + "\n";
        break;
    }
    case CharacterStat::ECM:
    case CharacterStat::ECCM: out = title + "\n$$" + statName + "Desc$$\n\n" + current; break;
    case CharacterStat::ItemDps: out = title + "\n\n" + buildValueText(false, true) + " $$DamagePerSecond$$"; break;
    default: break;
    }
    return true;
}

// Lists what n points of the attribute shown give in total, not what one more adds. Most gains are
// left out when they are not above zero; damage for Strength and health for Vitality are printed
// in any case.
std::string UIStatValue::attributeGains(const CharacterClass& characterClass, int32_t n) const
{
    const CharacterClassValues& c = characterClass.getValues();
    const float points = static_cast<float>(n);
    const std::string& powerName = c.powerName;
    std::string out;
    switch (stat)
    {
    case CharacterStat::Strength:
        // Class multiplier and skill bonus are shares for each point, so they are added before
        // scaling: (0.01 + 0.005) over 40 points gives "+60.0%".
        out += "  +" +
               fixed(100.0 * (c.damageMultPerStr + skillBonus(CharacterStat::MaxDamage, stat)) * points, 1) +
               "% $$Damage$$\n";
        // This rate is already in per cent for each point, so it is not multiplied by 100: 40
        // points at 0.1 give 4.0%.
        if (const float crushing = points * c.crushingBlowPerStr; crushing > 0.0f)
            out += "  +" + fixed(crushing, 1) + "% $$CrushingBlowChance$$\n";
        break;
    case CharacterStat::Dexterity:
        // The class turns the points and the skill bonus into a whole number itself, so the points
        // are passed in and not multiplied here.
        if (const int32_t defense = characterClass.defenseFromDexterity(n, skillBonus(CharacterStat::Defense, stat));
            defense != 0)
            appendFormat(out, "  +%d $$Defense$$\n", defense);
        if (const int32_t attack = characterClass.attackFromDexterity(n, skillBonus(CharacterStat::Attack, stat));
            attack != 0)
            appendFormat(out, "  +%d $$Attack$$\n", attack);
        if (const float deep = c.deepWoundsPerDex * points; deep > 0.0f)
            out += "  +" + fixed(deep, 1) + "% $$DeepWoundsChance$$\n";
        if (const float crushing = points * c.magicCrushingBlowPerDex; crushing > 0.0f)
            out += "  +" + fixed(crushing, 1) + "% $$MagicCrushingBlowChance$$\n";
        break;
    case CharacterStat::Vitality:
        appendFormat(out, "  +%d $$Health$$\n",
                     characterClass.healthFromVitality(n, skillBonus(CharacterStat::MaxHealth, stat)));
        // The health rate is kept in hundredths: 50 points at 0.5 are 25, shown as "0.250". The
        // power rates under Intelligence and Spirit are not divided.
        if (const float regeneration = c.healthRegenPerVit * points / 100.0f; regeneration > 0.0f)
            out += "  +" + fixed(regeneration, 3) + " $$HealthRegen$$\n";
        if (const float stamina = points * c.staminaPerVit; stamina > 0.0f)
            out += "  +" + fixed(stamina, 1) + " $$Stamina$$\n";
        break;
    case CharacterStat::Intelligence:
        if (const int32_t power =
                characterClass.powerFromIntelligence(n, skillBonus(CharacterStat::MaxPower, stat));
            power >= 1)
            appendFormat(out, "  +%d %s\n", power, powerName.c_str());
        if (const float regeneration = (c.powerRegenPerInt + skillBonus(CharacterStat::PowerRegen, stat)) * points;
            regeneration > 0.0f)
            out += "  +" + fixed(regeneration, 2) + " " + powerName + " $$RegenEverySecond$$\n";
        if (const float critical = points * c.criticalPerInt; critical > 0.0f)
            out += "  +" + fixed(critical, 1) + "% $$CriticalHitSpellChance$$\n";
        if (const float perception = points * c.perceptionPerInt; perception > 0.0f)
            out += "  +" + fixed(perception, 1) + " $$Perception$$\n";
        break;
    case CharacterStat::Spirit:
    {
        if (const float regeneration = (c.powerRegenPerSpr + skillBonus(CharacterStat::PowerRegen, stat)) * points;
            regeneration > 0.0f)
            out += "  +" + fixed(regeneration, 2) + " " + powerName + " $$RegenEverySecond$$\n";
        // One line speaks for all four elements, so it names the lowest gain: 12, 12, 10 and 12
        // give 10. The first element seeds the minimum, as the starting 0 would otherwise win
        // against every positive gain.
        float resistance = 0.0f;
        for (size_t i = 0; i < std::size(elementalResistances); ++i)
        {
            const float one = (skillBonus(elementalResistances[i], stat) + c.resistancePerSpr) * points;
            resistance = i == 0 ? one : std::min(resistance, one);
        }
        if (resistance > 0.0f)
            out += "  +" + fixed(resistance, 2) + " $$ToElementalResistances$$\n";
        if (const int32_t power = characterClass.powerFromSpirit(n, skillBonus(CharacterStat::MaxPower, stat));
            power != 0)
            appendFormat(out, "  +%d %s\n", power, powerName.c_str());
        // Passes a skill bonus of 0, so this line shows the class's own attack from Spirit alone,
        // unlike the power line above.
        if (const int32_t attack = characterClass.attackFromSpirit(n, 0.0f); attack != 0)
            appendFormat(out, "  +%d $$Attack$$\n", attack);
        break;
    }
    // Captain arrives at no case; attributeTooltip describes it by its hulls and does not call
    // this method for it.
    default: break;
    }
    return out;
}

std::string UIStatValue::attributeTooltip(const CharacterClass& characterClass) const
{
    const PlayerClient* player = tooltipPlayer();
    // A text given to the widget takes the place of the usual title and description.
    std::string out = highlightText.empty() ? formatString("$$%s$$\n$$%sDesc$$\n\n", statName.c_str(), statName.c_str())
                                            : highlightText + "\n\n";
    out += "$$BaseAmount$$: " + buildBaseText() + "\n";
    // checkMaxed is off, so the maxed colour and mark stand only on the base line above, the value
    // the cap is measured against.
    out += "$$CurrentAmount$$: " + buildValueText(true, false) + "\n";

    const int32_t v = getValue(0);
    if (stat == CharacterStat::Captain)
    {
        // The hull may be null: the first block then shows zeros, and the text ends with the note
        // that there is no next hull.
        const Hull* hull = player->getHull();
        appendHull(out, hull, &characterClass);
        out += "\n";
        if (const Hull* next = hull ? hull->nextHull() : nullptr)
        {
            out += makeLocKey("NextHullCaptainAmount", "%d", next->getMinCaptain()) + "\n";
            appendHull(out, next, &characterClass);
        }
        else
            out += makeLocKey("NoNextHull");
    }
    else
    {
        // Two full totals for comparison, at the current value and at one more. With 0.015 damage
        // for each point, Strength 40 shows 60.0% and then 61.5%. Both use the current value,
        // bonuses included, not the base.
        out += attributeGains(characterClass, v);
        out += "\n";
        appendFormat(out, "$$StatAt$$ %d $$%s$$:\n", v + 1, statName.c_str());
        out += attributeGains(characterClass, v + 1);
    }

    // The next skill this attribute's base value unlocks.
    const SkillListBase* skills = player->getSkillList();
    const int32_t base = stat - valueTooltipBaseAttributeOffset;
    IntArray stats(CharacterStat::Count);
    // Only this attribute's base value is entered, so the search and the count of missing points
    // go by the player's own points in it, without bonuses.
    stats.set(base, player->getStat(base));
    const SkillBase* next = skills ? skills->findSkillNeedingStatPoints(stats, base) : nullptr;
    if (next)
    {
        const int32_t missing = skillPointsStillNeeded(*next->definition, next->getLevel(), stats);
        // Names the skill's next level and the base value it takes: a skill at level 2 with base
        // 25 and 5 points missing is announced as level 3 at 30.
        out += "\n$$NextBonusSkill$$:\n" +
               makeLocKey("SkillLevelXAtYAttribute", "%s %d %d $$%s$$", next->definition->getValues().name.c_str(),
                          next->getLevel() + 1, player->getStat(base) + missing, statName.c_str()) +
               "\n";
    }
    return out;
}
