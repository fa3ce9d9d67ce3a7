// The stat value: its keys, where each kind of stat reads its value, the conversions to text, the
// attribute states that colour it, and the cost of buying an attribute point back.
#include "ui/widgets/UIStatValue.h"

#include "client/game/GameClient.h"
#include "client/game/GlobalStatistics.h"
#include "client/objects/PlayerClient.h"
#include "client/objects/PlayerCovenantClient.h"
#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/LocalizationText.h"
#include "core/NumericUtil.h"
#include "core/StringUtil.h"
#include "core/TimeSpan.h"
#include "core/Tokenizer.h"
#include "definitions/CharacterClass.h"
#include "definitions/GameSettings.h"
#include "definitions/RuleFormulas.h"
#include "definitions/SkillDefinition.h"
#include "model/CovenantBase.h"
#include "model/EntityBase.h"
#include "model/MoneyText.h"
#include "model/RecruitBase.h"
#include "model/SkillBase.h"
#include "model/SkillListBase.h"
#include "net/ClientSystem.h"
#include "ui/framework/UINames.h"

#include <cmath>

namespace
{
// Palette indexes the widget writes itself.
constexpr int32_t valueColorRed = 1;
constexpr int32_t valueColorGreen = 2;
// Closes a colour run: buildValueText, buildBaseText and textFromSource write this code after
// whatever they coloured, so the colour does not run on into text appended later.
constexpr int32_t colorPop = 145;

// isAttribute tests these two as a closed range, so the attributes have to stay contiguous in
// CharacterStat with Strength first and Captain last.
constexpr int32_t firstAttribute = CharacterStat::Strength;
constexpr int32_t lastAttribute = CharacterStat::Captain;
// Distance from an attribute's current value to its base value. It serves all attributes only
// while both blocks keep the same order: if Strength were 10 and BaseStrength 4, the offset would
// be 6 and attribute 12 would have its base at 6.
constexpr int32_t baseAttributeOffset = CharacterStat::Strength - CharacterStat::BaseStrength;
// Bounds of the grid getSkillAttributeBonus walks: 3 trees of 20 places, 60 lookups for each call.
constexpr int32_t skillTrees = 3;
constexpr int32_t skillPlaces = 20;
constexpr int32_t equipmentGroup = InventoryGroupIndex::Equipment;

PlayerClient* localPlayer()
{
    return g_clientSystem ? g_clientSystem->localPlayer : nullptr;
}

// The entity answers for health, speed and timed events, while localPlayer() answers for the stat
// lists. The two are looked up separately, so callers test each for null.
EntityBase* valueLocalPlayerEntity()
{
    return g_clientSystem ? g_clientSystem->getLocalPlayerEntity() : nullptr;
}

// The stat index of a name in the table of a kind; -1 for an unknown kind or an empty name.
int32_t statIndexOfKind(int32_t kind, const std::string& name)
{
    // -1 marks a stat as unset: getValue and getMaxValue then give 0, and a second stat of -1
    // means the widget has no maximum.
    if (name.empty())
        return -1;
    switch (kind)
    {
    // The global and total kinds share the name table of their plain kind, so one index means the
    // same stat in all three.
    case StatType::Normal:
    case StatType::GlobalNormal:
    case StatType::TotalNormal: return characterStatFromName(name);
    case StatType::Fun:
    case StatType::GlobalFun:
    case StatType::TotalFun: return characterFunStatFromName(name);
    case StatType::Covenant:
    case StatType::PlayerCovenant: return covenantStatFromName(name);
    case StatType::CovenantFun: return covenantFunStatFromName(name);
    case StatType::GlobalOther:
    case StatType::TotalOther:
    case StatType::Other: return statOtherIndexFromName(name);
    default: return -1;
    }
}

// The kinds whose best record also has a text, which showStringValue prints. The total kinds are
// left out because getRunningTotal yields a number only.
bool isGlobalKind(int32_t kind)
{
    return kind == StatType::GlobalNormal || kind == StatType::GlobalFun || kind == StatType::GlobalOther;
}

// "%s" of a number with "," thousands separators.
std::string withSeparators(int32_t value)
{
    return formatIntWithSeparators(value);
}

// A colour key's value: a ColorType name (an unknown one gives None, 146).
int32_t readColor(Tokenizer& tokenizer)
{
    std::string name;
    tokenizer.nextToken(name, false);
    return colorTypeFromName(name);
}

bool readFlag(Tokenizer& tokenizer)
{
    // Any non-zero number switches the flag on.
    return tokenizer.getInt(false) != 0;
}
}

const CharacterClass* localPlayerClass()
{
    // The class index is asked for only once a player exists; a negative index means no class and
    // gives null like the other missing pieces.
    if (!g_clientSystem || !g_gameSettings || !localPlayer())
        return nullptr;
    const int32_t index = g_clientSystem->getLocalPlayerClass();
    return index >= 0 ? g_gameSettings->getCharacterClass(index) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Keys and the stat

bool UIStatValue::parseParm(const std::string& key, Tokenizer& tokenizer)
{
    if (equalsNoCase(key, "stat"))
    {
        // The three tokens are read in the fixed order kind, stat, second stat, and handed over
        // together because the names cannot be looked up before the kind is known.
        std::string kindName, name, second;
        tokenizer.nextToken(kindName, false);
        tokenizer.nextToken(name, false);
        tokenizer.nextToken(second, false);
        setStat(kindName, name, second);
    }
    else if (equalsNoCase(key, "showName"))
        showName = readFlag(tokenizer);
    else if (equalsNoCase(key, "divider"))
        tokenizer.nextToken(divider, false);
    else if (equalsNoCase(key, "conversionType"))
    {
        std::string name;
        tokenizer.nextToken(name, false);
        conversionType = statConversionTypeFromName(name.c_str());
    }
    else if (equalsNoCase(key, "showStringValue"))
        showStringValue = readFlag(tokenizer);
    else if (equalsNoCase(key, "showStat"))
        showStat = readFlag(tokenizer);
    else if (equalsNoCase(key, "maxedColor"))
        maxedColor = readColor(tokenizer);
    else if (equalsNoCase(key, "increasedColor"))
        increasedColor = readColor(tokenizer);
    else if (equalsNoCase(key, "decreasedColor"))
        decreasedColor = readColor(tokenizer);
    else
        return UIWidget::parseParm(key, tokenizer);
    // Every key handled here ends in this false; for other keys the result is that of UIWidget.
    return false;
}

void UIStatValue::setStat(const std::string& kindName, const std::string& name, const std::string& secondName)
{
    // The kind has to be set first, since it picks the table for both names. Value and maximum
    // therefore come from the same kind. statName keeps the name as written even when the lookup
    // gives -1, because titles and localisation keys are built from it.
    kind = statTypeFromName(kindName);
    stat = statIndexOfKind(kind, name);
    secondStat = statIndexOfKind(kind, secondName);
    statName = name;
}

// ---------------------------------------------------------------------------------------------
// Values

int32_t UIStatValue::getValue(int32_t offset) const
{
    // The unset test comes before the offset is added; otherwise -1 with an offset of 1 would read
    // index 0. An offset of 1 reads the neighbouring stat, which the conversions that need two
    // stats rely on.
    return stat < 0 ? 0 : resolveValue(stat + offset);
}

int32_t UIStatValue::getMaxValue() const
{
    return secondStat < 0 ? 0 : resolveValue(secondStat);
}

// Chooses the source by the widget's entity type: the local player's mirror, the health record of
// a network client, or for all other types whatever covenant, recruit or entity the widget
// resolves to.
int32_t UIStatValue::resolveValue(int32_t index) const
{
    if (entityType == UIEntity::PlayerClient)
        return getLocalStat(index);
    if (entityType == UIEntity::Client)
    {
        // A network client is known here by health and maximum health alone, so any other kind or
        // index reads 0.
        if (kind != StatType::Other || !g_clientSystem)
            return 0;
        int32_t health = 0;
        int32_t maxHealth = 0;
        if (!g_clientSystem->getNetworkClientHealth(entityIndex, health, maxHealth))
            return 0;
        if (index == StatOtherIndex::Health)
            return health;
        return index == StatOtherIndex::MaxHealth ? maxHealth : 0;
    }
    return getEntityStat(index);
}

// Reads one index for the local player. The stat kinds return straight from the switch; kind Other
// leaves it and goes on to the entity below, and a kind without a case, such as Count, gives 0.
int32_t UIStatValue::getLocalStat(int32_t index) const
{
    const PlayerClient* player = localPlayer();
    switch (kind)
    {
    case StatType::Normal: return player ? player->getStat(index) : 0;
    case StatType::Fun: return player ? player->getFunStat(index) : 0;
    case StatType::Covenant:
    {
        // Kind Covenant reads the covenant chosen by covenantIndex, whereas PlayerCovenant and
        // CovenantFun below read the player's own.
        const CovenantBase* covenant = g_gameClient ? g_gameClient->getCovenantClient(covenantIndex) : nullptr;
        return covenant ? covenant->stats.get(index) : 0;
    }
    case StatType::PlayerCovenant:
    case StatType::CovenantFun:
    {
        const CovenantBase* covenant = g_clientSystem ? g_clientSystem->getPlayerCovenant() : nullptr;
        if (!covenant)
            return 0;
        if (kind == StatType::PlayerCovenant)
            return covenant->stats.get(index);
        // Fun statistics exist only on PlayerCovenantClient, so a covenant object of another type
        // fails the cast and reads 0.
        const auto* own = dynamic_cast<const PlayerCovenantClient*>(covenant);
        return own ? own->funStats.get(index) : 0;
    }
    case StatType::GlobalNormal:
    case StatType::GlobalFun:
    case StatType::GlobalOther:
    {
        // One call fills both the record's text and its number. The text is dropped here;
        // buildValueText asks for it again when showStringValue is set.
        std::string text;
        int32_t value = 0;
        if (g_globalStatistics)
            g_globalStatistics->getBestRecordText(kind, index, nullptr, nullptr, text, value);
        return value;
    }
    case StatType::TotalNormal:
    case StatType::TotalFun:
    case StatType::TotalOther: return g_globalStatistics ? g_globalStatistics->getRunningTotal(kind, index) : 0;
    case StatType::Other: break;
    default: return 0;
    }

    // Kind Other, on the local player's entity.
    const EntityBase* entity = valueLocalPlayerEntity();
    if (!entity)
        return 0;
    switch (index)
    {
    case StatOtherIndex::Health: return entity->getHealth();
    case StatOtherIndex::MaxHealth: return entity->getMaxHealth();
    // Fractions travel as whole hundredths, since values are integers, and the Float conversions
    // divide by 100 again: 2.5 becomes 250 and prints as "2.5". Anything finer is cut off, so
    // 1.239 becomes 123.
    case StatOtherIndex::TimedEvent: return static_cast<int32_t>(entity->getTimedEventValue(false) * 100.0f);
    case StatOtherIndex::MaxTimedEvent: return static_cast<int32_t>(entity->getTimedEventValue(true) * 100.0f);
    case StatOtherIndex::Dps: return static_cast<int32_t>(entity->getDamagePerSecond() * 100.0f);
    case StatOtherIndex::EquipmentWorth: return player ? player->getGroupWorth(equipmentGroup) : 0;
    case StatOtherIndex::InventoryWorth: return player ? player->getTotalWorth() : 0;
    // Unlike the timed event and damage values this one is in whole units, rounded down, so it
    // needs no Float conversion.
    case StatOtherIndex::MaxSpeed:
    {
        const float moveSpeed = entity->getMoveSpeed();
        const int32_t thrust = player ? player->getStat(CharacterStat::Thrust) : 0;
        // Thrust stays 0 without a player, so this test also covers the use of player in the
        // formula. With no thrust the entity's move speed is shown unchanged.
        if (thrust >= 1 && g_gameSettings)
            return static_cast<int32_t>(std::floor(g_gameSettings->speedFromThrust(
                thrust, player->getStat(CharacterStat::Weight), moveSpeed, 100.0f, true)));
        return static_cast<int32_t>(std::floor(moveSpeed));
    }
    default: return 0;
    }
}

int32_t UIStatValue::getEntityStat(int32_t index) const
{
    // A covenant, when the widget resolves to one, answers alone: an index or kind it does not
    // know gives 0 and is not tried on a recruit or entity.
    if (CovenantBase* covenant = resolveCovenant(false))
    {
        if (kind == StatType::Covenant)
            return covenant->stats.get(index);
        if (kind != StatType::Other)
            return 0;
        switch (index)
        {
        case StatOtherIndex::CovenantHealth: return covenant->getLifestoneHealth();
        case StatOtherIndex::CovenantMaxHealth: return covenant->getLifestoneMaxHealth();
        case StatOtherIndex::CovenantPower: return covenant->getPower();
        case StatOtherIndex::CovenantMaxPower:
        {
            // The maximum is no limit of the covenant itself but the power of the one at list
            // place 0. With 120 there, a covenant of power 30 fills a quarter of a UIStatBar.
            const CovenantBase* top = g_gameClient ? g_gameClient->getCovenantClient(g_gameClient->getListedCovenant(0))
                                                   : nullptr;
            return top ? top->getPower() : 0;
        }
        default: return 0;
        }
    }
    if (entityType == UIEntity::SelectedRecruit)
    {
        // A recruit is read from its stat list instead of an entity. Its damage per second is
        // worked out from those stats and scaled to hundredths, as for the local player.
        const RecruitBase* recruit = g_gameClient ? g_gameClient->getTargetRecruit() : nullptr;
        if (!recruit)
            return 0;
        if (kind == StatType::Normal)
            return recruit->stats.get(index);
        if (kind == StatType::Other && index == StatOtherIndex::Dps)
            return static_cast<int32_t>(damagePerSecond(recruit->stats) * 100.0f);
        return 0;
    }
    const EntityBase* entity = resolveEntity();
    // Other entities answer kind Other only; the pools below are taken from their stats under the
    // matching CharacterStat index.
    if (!entity || kind != StatType::Other)
        return 0;
    switch (index)
    {
    case StatOtherIndex::Health: return entity->getHealth();
    case StatOtherIndex::MaxHealth: return entity->getMaxHealth();
    case StatOtherIndex::Power: return entity->getStat(CharacterStat::Power);
    case StatOtherIndex::MaxPower: return entity->getStat(CharacterStat::MaxPower);
    case StatOtherIndex::Shields: return entity->getStat(CharacterStat::Shields);
    case StatOtherIndex::MaxShields: return entity->getStat(CharacterStat::MaxShields);
    case StatOtherIndex::ArmorPlating: return entity->getStat(CharacterStat::ArmorPlating);
    case StatOtherIndex::MaxArmorPlating: return entity->getStat(CharacterStat::MaxArmorPlating);
    case StatOtherIndex::TimedEvent: return static_cast<int32_t>(entity->getTimedEventValue(false) * 100.0f);
    case StatOtherIndex::MaxTimedEvent: return static_cast<int32_t>(entity->getTimedEventValue(true) * 100.0f);
    default: return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Text

std::string UIStatValue::convertValue(int32_t value) const
{
    // The value is the caller's, but TimeInTwoStats, the monster types and Percent read a second
    // number from the widget's own stats. For those the value passed in has to belong to this
    // widget's stat.
    switch (conversionType)
    {
    case StatConversionType::Money: return formatMoney(value, false);
    case StatConversionType::MoneyShort: return formatMoneyShort(value);
    case StatConversionType::CovenantMoney: return formatString("%d $$Crystals$$", value);
    // Hundredths to a decimal number: 1234 gives "12.3" here and "12.34" with Float2.
    case StatConversionType::Float: return formatFixed(value / 100.0, 1);
    case StatConversionType::Float2: return formatFixed(value / 100.0, 2);
    case StatConversionType::LargeFloat: return formatFloatWithSeparators(static_cast<float>(value) / 100.0f);
    case StatConversionType::TimeInTwoStats:
        // The time is spread over two neighbouring stats, the one at stat + 1 being passed first.
        // The cast keeps the bits of this half, so -1 counts as 4294967295.
        return formatShortDuration(getValue(1), static_cast<uint32_t>(value));
    case StatConversionType::MonsterType:
    case StatConversionType::MonsterTypeAtPlayerLevel:
        return g_gameClient ? g_gameClient->getSavedMonsterText(
                                  value, getValue(1), conversionType == StatConversionType::MonsterTypeAtPlayerLevel)
                            : std::string();
    case StatConversionType::Percent:
    {
        // A maximum below 1 gives "0%" and avoids a division by zero. The result is not capped: 45
        // of 60 is "75%", 90 of 60 is "150%".
        const int32_t maximum = getMaxValue();
        const double percent = maximum < 1 ? 0.0 : 100.0 * value / maximum;
        return formatFixed(percent, 0) + "%";
    }
    // Needs no second stat, as the value already is a percentage in hundredths: 1250 gives
    // "12.50%".
    case StatConversionType::FloatPercent: return formatFixed(value / 100.0, 2) + "%";
    case StatConversionType::Level: return formatString("$$LevelAbrev$$ %d", value);
    case StatConversionType::LargeNumber: return withSeparators(value);
    // The sign is written for zero too: 5 gives "+5%", 0 gives "+0%", -3 gives "-3%".
    case StatConversionType::SimplePlusAndPercent: return formatString("%+d%%", value);
    default: return withSeparators(value);
    }
}

std::string UIStatValue::buildValueText(bool forceValue, bool checkMaxed) const
{
    // The first match wins: the widget's own text colour, then maxed, increased, decreased. Each
    // state is tested only when its colour is set, which spares widgets without state colours the
    // skill walk on every frame.
    int32_t colour = 0;
    if (textColor != 0)
        colour = textColor;
    else if (maxedColor != 0 && checkMaxed && isAtMaximum())
        colour = maxedColor;
    else if (increasedColor != 0 && isIncreased())
        colour = increasedColor;
    else if (decreasedColor != 0 && isDecreased())
        colour = decreasedColor;
    std::string out = colour != 0 ? makeColorCode(colour) : std::string();

    if (showName && !forceValue)
        out += makeLocKey(statName);
    else
    {
        // With showStringValue a kind that is not global prints nothing, not its number. Otherwise
        // a conversion comes before the pair form, so the divider and maximum appear only without
        // one: 1250 and 3000 with divider "/" give "1,250 / 3,000".
        if (showStringValue)
        {
            if (isGlobalKind(kind) && g_globalStatistics && stat >= 0)
            {
                std::string record;
                int32_t value = 0;
                g_globalStatistics->getBestRecordText(kind, stat, nullptr, nullptr, record, value);
                out += record;
            }
        }
        else if (conversionType != StatConversionType::None)
            out += convertValue(getValue(0));
        else if (secondStat < 0)
            out += withSeparators(getValue(0));
        else
            out += withSeparators(getValue(0)) + " " + divider + " " + withSeparators(getMaxValue());
        if (forceValue && checkMaxed && isAtMaximum())
            out += " (maxed)";
    }
    if (colour != 0)
        out += makeColorCode(colorPop);
    return out;
}

std::string UIStatValue::buildBaseText() const
{
    // The " (maxed)" mark depends on the state alone; maxedColor decides only whether the number
    // is coloured as well.
    const bool maxed = isAtAttributeMaximum();
    const bool coloured = maxedColor != 0 && maxed;
    std::string out = coloured ? makeColorCode(maxedColor) : std::string();
    out += formatString("%d", getBaseAttribute());
    if (maxed)
        out += " (maxed)";
    if (coloured)
        out += makeColorCode(colorPop);
    return out;
}

void UIStatValue::draw()
{
    // text is overwritten on every frame, so a text set from outside does not last. With showStat
    // off it is empty, but the widget itself is still drawn.
    text = showStat ? buildValueText(false, true) : std::string();
    // Turns a typed backslash and n into a real line break. It has to follow the rebuild, and it
    // does not touch tooltips, which call buildValueText directly.
    replaceAll(text, "\\n", "\n");
    UIWidget::draw();
}

// ---------------------------------------------------------------------------------------------
// Attribute states

bool UIStatValue::isAttribute() const
{
    // The kind is tested as well because indexes repeat between kinds: the same number names
    // another stat in the fun or covenant table.
    return kind == StatType::Normal && stat >= firstAttribute && stat <= lastAttribute;
}

int32_t UIStatValue::getBaseAttribute() const
{
    const PlayerClient* player = localPlayer();
    if (entityType != UIEntity::PlayerClient || !isAttribute() || !player)
        return 0;
    return player->getStat(stat - baseAttributeOffset);
}

// Sums what passive skills add to the attribute shown, so that isIncreased and isDecreased do not
// take a lasting skill bonus for a temporary change.
int32_t UIStatValue::getSkillAttributeBonus() const
{
    const PlayerClient* player = localPlayer();
    const SkillListBase* skills = player ? player->getSkillList() : nullptr;
    if (entityType != UIEntity::PlayerClient || !isAttribute() || !skills)
        return 0;
    int32_t bonus = 0;
    for (int32_t tree = 0; tree < skillTrees; ++tree)
        for (int32_t place = 0; place < skillPlaces; ++place)
        {
            const SkillBase* skill = skills->findByTreeAndIndex(tree, place);
            if (!skill || !skill->definition)
                continue;
            const int32_t level = skill->getLevel();
            const SkillDefinition& definition = *skill->definition;
            // Counts learned passive skills whose stat requirement is Level; a skill that asks for
            // another stat is passed over.
            if (level <= 0 || !definition.getValues().passive || definition.getStatRequirement() != CharacterStat::Level)
                continue;
            // The table holds the change for one skill level: a change of 2 at level 3 adds 6.
            // Negative changes are left out of the sum.
            const int32_t change = definition.getStatChangeTable().get(stat);
            if (change > 0)
                bonus += change * level;
        }
    return bonus;
}

bool UIStatValue::isIncreased() const
{
    if (entityType != UIEntity::PlayerClient || !isAttribute())
        return false;
    // The expected value is base plus skill bonus. With 20 + 6 = 26, a current 30 is increased, 24
    // is decreased by the test in isDecreased, and 26 is neither.
    return getBaseAttribute() + getSkillAttributeBonus() < getValue(0);
}

bool UIStatValue::isDecreased() const
{
    if (entityType != UIEntity::PlayerClient)
        return false;
    // Maximum speed is not an attribute and has no base value, so it counts as decreased when the
    // entity's move speed is below 100, the figure the tooltip also treats as usual.
    if (kind == StatType::Other && stat == StatOtherIndex::MaxSpeed)
    {
        const EntityBase* entity = valueLocalPlayerEntity();
        if (entity && entity->getMoveSpeed() < 100.0f)
            return true;
    }
    return isAttribute() && getValue(0) < getBaseAttribute() + getSkillAttributeBonus();
}

bool UIStatValue::isAtAttributeMaximum() const
{
    const PlayerClient* player = localPlayer();
    if (!isAttribute() || !player || !localPlayerClass() || !g_gameSettings)
        return false;
    const int32_t base = stat - baseAttributeOffset;
    // Compares the base value, not the current one, with the cap, so a bonus on top of the base
    // cannot make an attribute read as maxed.
    return player->getStat(base) >= g_gameSettings->getMaxBaseAttribute(base);
}

bool UIStatValue::isAtMaximum() const
{
    // A second stat takes precedence over the attribute cap. Reaching the maximum exactly is
    // enough, and two reads without an answer compare as 0 with 0 and count as at maximum too.
    if (secondStat >= 0)
        return getValue(0) >= getMaxValue();
    return isAtAttributeMaximum();
}

bool UIStatValue::canChange() const
{
    const PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = localPlayerClass();
    if (!isAttribute() || !player || !characterClass)
        return false;
    const int32_t base = stat - baseAttributeOffset;
    return player->getStat(base) <= characterClass->getBaseAttribute(base);
}

std::string UIStatValue::textFromSource(int32_t id, int32_t intParam, const std::string& strParam)
{
    // Only DecreaseAttributeMoney is answered here. None gives an empty text at once, and other
    // sources go to UIWidget.
    if (id == UITextSource::None)
        return std::string();
    if (id != UITextSource::DecreaseAttributeMoney)
        return UIWidget::textFromSource(id, intParam, strParam);

    const PlayerClient* player = localPlayer();
    const CharacterClass* characterClass = localPlayerClass();
    if (!player || !characterClass || !isAttribute())
        return std::string();
    const int32_t base = stat - baseAttributeOffset;
    const DatabaseEntry* settings = g_gameSettings ? g_gameSettings->getSettingsEntry() : nullptr;
    const float perPoint = settings ? settings->getFloat("AttributeBuyBackValueEachPoint", 0.0f) : 0.0f;
    // The price covers all points above the class's starting value, not just the next one: base
    // 25, class value 20 and 150 for each point make 750. Without the setting the price is 0.
    const int32_t cost = static_cast<int32_t>(
        std::floor(perPoint * static_cast<float>(player->getStat(base) - characterClass->getBaseAttribute(base))));
    // Having exactly the cost is enough for the green colour.
    const bool affordable = player->getStat(CharacterStat::Money) >= cost;
    return "$$CostToDecrease$$:" + makeColorCode(affordable ? valueColorGreen : valueColorRed) +
           formatString("\n  $$Money$$: %s", formatMoney(cost, false).c_str()) + makeColorCode(colorPop);
}
