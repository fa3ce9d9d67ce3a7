/*
 * Loads a class from its database entry and answers questions about its combat factors, skill
 * trees, names and equipment positions. Plain values are read through key tables, while names of
 * other entries are resolved during loading to registry indexes or pointers, so what they refer to
 * has to be in the database or settings by then. Later queries work on these stored results and
 * consult the settings again for trees the player has chosen. The race-specific flags and item
 * kinds form two parallel lists, both empty or both covering each position, and the equipment
 * checks depend on that.
 */
#include "definitions/CharacterClass.h"

#include "core/Database.h"
#include "core/Log.h"
#include "core/NumericUtil.h"
#include "core/RandomSystem.h"
#include "core/StringUtil.h"
#include "definitions/GameSettings.h"
#include "definitions/KeyTable.h"
#include "definitions/SettingsEnumerations.h"
#include "definitions/SkillTree.h"
#include "model/EntityBase.h"
#include "model/ItemBase.h"


namespace
{
using Values = CharacterClassValues;

// Each row ties a database key to a member of the values struct, and the tables below do the same
// for their own types. A new plain value needs both a field and a row in the table of its type;
// without the row the field keeps its initial value.
const KeyRow<Values, float> floatKeys[] = {
    {"DamageMultPerStr", &Values::damageMultPerStr},
    {"CrushingBlowPerStr", &Values::crushingBlowPerStr},
    {"DefensePerDex", &Values::defensePerDex},
    {"AttackPerDex", &Values::attackPerDex},
    {"DeepWoundsPerDex", &Values::deepWoundsPerDex},
    {"MagicCrushingBlowPerDex", &Values::magicCrushingBlowPerDex},
    {"HealthPerVit", &Values::healthPerVit},
    {"StaminaPerVit", &Values::staminaPerVit},
    {"HealthRegenPerVit", &Values::healthRegenPerVit},
    {"PowerPerInt", &Values::powerPerInt},
    {"PowerRegenPerInt", &Values::powerRegenPerInt},
    {"CriticalPerInt", &Values::criticalPerInt},
    {"PerceptionPerInt", &Values::perceptionPerInt},
    {"PowerPerSpr", &Values::powerPerSpr},
    {"HealthRegenPerSpr", &Values::healthRegenPerSpr},
    {"PowerRegenPerSpr", &Values::powerRegenPerSpr},
    {"ResistancePerSpr", &Values::resistancePerSpr},
    {"AttackPerSpr", &Values::attackPerSpr},
    {"PowerRegenFromUnusedPowerLoad", &Values::powerRegenFromUnusedPowerLoad},
    {"PowerGainOnHit", &Values::powerGainOnHit},
    {"PowerGainOnCriticalHit", &Values::powerGainOnCriticalHit},
    {"PowerGainOnCrushingBlow", &Values::powerGainOnCrushingBlow},
    {"PowerGainOnDeepWounds", &Values::powerGainOnDeepWounds},
    {"PowerGainOnDamage", &Values::powerGainOnDamage},
    {"PowerGainOnBlockOrParry", &Values::powerGainOnBlockOrParry},
    {"PowerGainOnKill", &Values::powerGainOnKill},
    {"PowerRegenOutsideCombat", &Values::powerRegenOutsideCombat},
    {"PowerTimer", &Values::powerTimer},
    {"PowerDecay", &Values::powerDecay},
    {"SpecificMissTypePercent", &Values::specificMissTypePercent},
    {"CombatPowerRegenMultiplier", &Values::combatPowerRegenMultiplier},
    {"CombatHealthRegenMultiplier", &Values::combatHealthRegenMultiplier},
    {"CombatShieldsRegenMultiplier", &Values::combatShieldsRegenMultiplier},
    {"BasePowerRegen", &Values::basePowerRegen},
    {"BaseShieldsRegen", &Values::baseShieldsRegen},
    {"Radius", &Values::radius},
    {"Scale", &Values::scale},
    {"StaminaDrain", &Values::staminaDrain},
    {"StaminaRegen", &Values::staminaRegen},
    {"StaminaPauseTime", &Values::staminaPauseTime},
};

const KeyRow<Values, int32_t> intKeys[] = {
    {"MaxPower", &Values::maxPower},
    {"BasePower", &Values::basePower},
    {"PowerStart", &Values::powerStart},
    {"PowerRegen", &Values::powerRegen},
    {"StrengthPerLevel", &Values::strengthPerLevel},
    {"DexterityPerLevel", &Values::dexterityPerLevel},
    {"VitalityPerLevel", &Values::vitalityPerLevel},
    {"IntelligencePerLevel", &Values::intelligencePerLevel},
    {"SpiritPerLevel", &Values::spiritPerLevel},
    {"HealthPerLevel", &Values::healthPerLevel},
    {"PlayerChosenSkillTrees", &Values::playerChosenSkillTrees},
    {"StaminaBase", &Values::staminaBase},
};

const KeyRow<Values, bool> boolKeys[] = {
    {"CanRegenPower", &Values::canRegenPower},
    {"CanDrainPower", &Values::canDrainPower},
    {"MaxPowerOnLevelUp", &Values::maxPowerOnLevelUp},
    {"PowerDirection", &Values::powerDirection},
    {"Male", &Values::male},
};

const KeyRow<Values, std::string> textKeys[] = {
    {"Name", &Values::name},
    {"Desc", &Values::desc},
    {"PowerName", &Values::powerName},
    {"ModelName", &Values::modelName},
    {"PainSound", &Values::painSound},
    {"RandomNameFile", &Values::randomNameFile},
};

const KeyRow<Values, Color> colorKeys[] = {
    {"PowerColor", &Values::powerColor},
    {"DecreasingPowerColor", &Values::decreasingPowerColor},
};

// The factors that the class bonus text compares with a reference class; DamageMultPerStr is
// kept divided by 100, so the reference's value is divided too.
struct ComparedFactor
{
    // Serves both as the database key read from the reference and as the translation token printed
    // in the text.
    const char* key;
    float Values::*field;
    // True when the entry holds a percentage but the field holds a fraction: 5 in the entry
    // corresponds to 0.05 in the field.
    bool percentKey;
};
const ComparedFactor comparedFactors[] = {
    {"DamageMultPerStr", &Values::damageMultPerStr, true},
    {"DefensePerDex", &Values::defensePerDex, false},
    {"HealthPerVit", &Values::healthPerVit, false},
    {"PowerPerInt", &Values::powerPerInt, false},
    {"PowerRegenPerInt", &Values::powerRegenPerInt, false},
    {"AttackPerSpr", &Values::attackPerSpr, false},
};

// The attribute names are read as a run of six starting here, so Strength to Captain must stay
// adjacent and in this order in both the enumeration and the name table.
constexpr int32_t firstAttributeStat = CharacterStat::Strength;

// A hull's registry index from the Hull entry a key names; -1 for none.
int32_t hullIndexOf(const std::string& name)
{
    if (name.empty() || !g_database || !g_gameSettings)
        return -1;
    return g_gameSettings->findHullIndexByEntry(g_database->findEntry(name, "", DatabaseEntryType::Hull));
}

// The bonus raises the worth of each point and is not added to the result. A factor of 1.5 with a
// bonus of 0.25 and 7 points gives 1.75 x 7 = 12.25, so 12. Rounding goes down for negative
// products too: -1.5 becomes -2.
int32_t factorTimesPoints(float factor, int32_t points, float bonus)
{
    const float sum = factor + bonus;
    const float product = sum * static_cast<float>(points);
    return floorToInt(product);
}
}

CharacterClass::~CharacterClass() = default;

void CharacterClass::initFromDatabase(DatabaseEntry* newEntry)
{
    // The lists are emptied before the null check because loading appends to them; a repeated load
    // would otherwise double their content. With a null entry the lists end up empty while the
    // plain values stay untouched.
    skillTrees.clear();
    itemRequirements.clear();
    raceSlotAllowed.clear();
    raceSlotTypes.clear();
    if (!newEntry)
        return;
    const DatabaseEntry& source = *newEntry;

    KeyTable::readRows(source, values, textKeys);
    KeyTable::readRows(source, values, floatKeys);
    // Turns the percentage just read into a fraction, 25 into 0.25. It has to follow the float
    // table and run once per read, and classBonusText repeats the same division for its reference.
    values.damageMultPerStr = values.damageMultPerStr / 100.0f;
    KeyTable::readRows(source, values, intKeys);
    KeyTable::readRows(source, values, boolKeys);
    KeyTable::readRows(source, values, colorKeys);

    // A base class is found by its display name among the classes loaded before this one.
    baseClassIndex = -1;
    const std::string baseClassName = source.getString("BaseClass");
    if (g_database && g_gameSettings && !baseClassName.empty())
    {
        // Two steps: the key names a database entry, and that entry's "Name" is then looked up
        // among the loaded classes. The lookup has only the display name to go by, so classes
        // sharing one cannot be told apart here. If either step finds nothing, the index stays -1.
        if (const DatabaseEntry* baseEntry = g_database->findEntry(baseClassName, "", DatabaseEntryType::Class))
            if (const CharacterClass* base = g_gameSettings->findCharacterClassByDisplayName(baseEntry->getString("Name")))
                baseClassIndex = base->getIndex();
    }

    // Joins the prefix with each position name, in position order, so key i belongs to array
    // element i. The combat effects and base attributes below rely on the same match.
    const std::vector<std::string>& surfaceKeys = KeyTable::composedKeys("Surface", equipedLocationNames, PositionCount);
    for (int32_t i = 0; i < PositionCount; ++i)
        surfaces[static_cast<size_t>(i)] = source.getInt(surfaceKeys[static_cast<size_t>(i)]);

    std::vector<std::string> names;
    source.getStringList("SkillTree", names, true, false);
    // A name without a matching tree is dropped and leaves no gap: if the second of three names is
    // unknown, the third tree gets index 1.
    if (g_gameSettings)
        for (const std::string& name : names)
            if (SkillTree* tree = g_gameSettings->findSkillTree(name))
                skillTrees.push_back(tree);
    source.getStringList("ItemRequirement", names, true, false);
    for (const std::string& name : names)
        itemRequirements.push_back(itemRequirementFromName(name));

    const std::vector<std::string>& effectKeys =
        KeyTable::composedKeys("CombatEffect", attackSoundTypeNames, CombatEffectCount);
    for (int32_t i = 0; i < CombatEffectCount; ++i)
        combatEffects[static_cast<size_t>(i)] = source.getString(effectKeys[static_cast<size_t>(i)]);
    // The pointer is moved forward to Strength, so key 0 is "Base" plus the Strength name and the
    // array counts attributes from 0 instead of by stat number.
    const std::vector<std::string>& baseKeys =
        KeyTable::composedKeys("Base", characterStatNames + firstAttributeStat, AttributeCount);
    for (int32_t i = 0; i < AttributeCount; ++i)
        baseAttributes[static_cast<size_t>(i)] = source.getInt(baseKeys[static_cast<size_t>(i)]);

    startingHull = hullIndexOf(source.getString("StartingHull"));
    endingHull = hullIndexOf(source.getString("EndingHull"));

    std::vector<int32_t> slotIndexes;
    std::vector<bool> slotAvailable;
    std::vector<std::string> slotTypes;
    source.getIntList("RaceSpecificEquipSlotIndex", slotIndexes, true, false);
    source.getBoolList("RaceSpecificEquipSlotAvailable", slotAvailable, true, false);
    source.getStringList("RaceSpecificEquipSlotType", slotTypes, true, false);
    // The three lists describe one position per row and are read side by side by index, so their
    // lengths must agree. On a mismatch all three are dropped, and the class then counts as having
    // no race-specific positions, which leaves its positions open.
    if (slotIndexes.size() != slotAvailable.size() || slotIndexes.size() != slotTypes.size())
    {
        logPrint(LogError, "RaceSpecificEquipSlot stuff doesn't match\n");
        slotIndexes.clear();
        slotAvailable.clear();
        slotTypes.clear();
    }
    if (!slotIndexes.empty())
    {
        // Once a single row exists, the lists cover the full set of positions and start out
        // closed. An entry that lists only position 3 as available therefore closes the other 34.
        raceSlotAllowed.assign(PositionCount, false);
        raceSlotTypes.assign(PositionCount, nullptr);
        for (size_t i = 0; i < slotIndexes.size(); ++i)
        {
            const int32_t position = slotIndexes[i];
            // A row with a position outside the range is skipped without affecting the others. If
            // a position is listed twice, the later row wins.
            if (position < 0 || position >= PositionCount)
                continue;
            raceSlotAllowed[static_cast<size_t>(position)] = slotAvailable[i];
            raceSlotTypes[static_cast<size_t>(position)] = g_database ? g_database->findEntry(slotTypes[i]) : nullptr;
        }
    }

    const std::string covenantName = source.getString("Covenant");
    covenant = g_database && !covenantName.empty()
                   ? g_database->findEntry(covenantName, "", DatabaseEntryType::Covenant)
                   : nullptr;
}

// This method and the five after it differ only in the factor they pass on; the rounding and the
// handling of the bonus are shared in factorTimesPoints.
int32_t CharacterClass::defenseFromDexterity(int32_t points, float bonus) const
{
    return factorTimesPoints(values.defensePerDex, points, bonus);
}

int32_t CharacterClass::attackFromDexterity(int32_t points, float bonus) const
{
    return factorTimesPoints(values.attackPerDex, points, bonus);
}

int32_t CharacterClass::healthFromVitality(int32_t points, float bonus) const
{
    return factorTimesPoints(values.healthPerVit, points, bonus);
}

int32_t CharacterClass::powerFromIntelligence(int32_t points, float bonus) const
{
    return factorTimesPoints(values.powerPerInt, points, bonus);
}

int32_t CharacterClass::powerFromSpirit(int32_t points, float bonus) const
{
    return factorTimesPoints(values.powerPerSpr, points, bonus);
}

int32_t CharacterClass::attackFromSpirit(int32_t points, float bonus) const
{
    return factorTimesPoints(values.attackPerSpr, points, bonus);
}

bool CharacterClass::hasItemRequirement(int32_t requirement) const
{
    // An item that asks for nothing suits any class, even one whose own list is empty.
    if (requirement == ItemRequirement::None)
        return true;
    for (int32_t own : itemRequirements)
        if (own == requirement)
            return true;
    return false;
}

int32_t CharacterClass::getBaseAttribute(int32_t attribute) const
{
    if (attribute < 0 || attribute >= AttributeCount)
        return 0;
    return baseAttributes[static_cast<size_t>(attribute)];
}

SkillTree* CharacterClass::getSkillTree(int32_t treeIndex, const EntityBase* owner) const
{
    if (treeIndex < 0)
        return nullptr;
    // Only the first two places can come from the owner, whose choices sit in consecutive stats
    // from SkillTree1. With one chosen tree, index 0 reads the owner's stat and index 1 reads
    // element 1 of the class list, not element 0. Without an owner, each index goes to the class
    // list.
    if (treeIndex < values.playerChosenSkillTrees && treeIndex < 2 && owner)
        return g_gameSettings ? g_gameSettings->getSkillTree(owner->getStat(CharacterStat::SkillTree1 + treeIndex))
                              : nullptr;
    if (treeIndex < static_cast<int32_t>(skillTrees.size()))
        return skillTrees[static_cast<size_t>(treeIndex)];
    return nullptr;
}

std::string CharacterClass::getDisplayName(const EntityBase* owner, int32_t firstTree, int32_t secondTree) const
{
    if (values.playerChosenSkillTrees < 1)
        return values.name;
    std::string text;
    for (int32_t i = 0; i < values.playerChosenSkillTrees; ++i)
    {
        // The separator goes in before the place is checked, so a skipped place still leaves it.
        if (i > 0)
            text += " / ";
        // An argument other than -1 takes precedence over the owner's stat, so a name can be built
        // for a choice the owner does not have. Trees named Fire and Ice give "Fire / Ice".
        int32_t tree = i == 0 ? firstTree : (i == 1 ? secondTree : -1);
        if (tree == -1 || i > 1)
        {
            if (!owner)
                continue;
            tree = owner->getStat(CharacterStat::SkillTree1 + i);
        }
        const SkillTree* found = tree >= 0 && g_gameSettings ? g_gameSettings->getSkillTree(tree) : nullptr;
        if (found)
            text += found->getName();
    }
    // With a single chosen place and neither an argument nor an owner, nothing was appended and
    // the plain name is used.
    return text.empty() ? values.name : text;
}

// Builds the text in three groups: attribute differences, factor ratios and race-specific item
// kinds. The words between $$ marks are tokens for later translation. The flag records whether a
// group wrote a line, since the heading alone makes the text non-empty.
std::string CharacterClass::classBonusText(const DatabaseEntry* reference) const
{
    std::string text = "$$ClassBonus$$\n";
    bool anyLine = false;
    if (reference)
    {
        for (int32_t i = 0; i < AttributeCount; ++i)
        {
            const char* attributeName = characterStatNames[firstAttributeStat + i];
            const int32_t referenceValue = reference->getInt(
                KeyTable::composedKeys("Base", characterStatNames + firstAttributeStat, AttributeCount)[static_cast<size_t>(i)]);
            const int32_t own = baseAttributes[static_cast<size_t>(i)];
            if (own != referenceValue)
            {
                // The sign is always printed: 25 against a reference of 20 gives +5, and 18 gives
                // -2.
                appendFormat(text, "  %+d $$%s$$\n", own - referenceValue, attributeName);
                anyLine = true;
            }
        }
        for (const ComparedFactor& factor : comparedFactors)
        {
            float referenceValue = reference->getFloat(factor.key, 0.0f);
            // Brings the reference to the scale of the loaded field. Without it, equal entries of
            // 5 would be compared as 0.05 against 5 and show up as a large loss.
            if (factor.percentKey)
                referenceValue = referenceValue / 100.0f;
            const float own = values.*factor.field;
            // A reference of zero or less is left out, as the ratio would divide by zero or have a
            // misleading sign. An own value of 1.5 against 1.2 gives a ratio of 1.25 and prints
            // +25%.
            if (referenceValue > 0.0f && own != referenceValue)
            {
                const float ratio = own / referenceValue;
                const float percent = (ratio - 1.0f) * 100.0f;
                appendFormat(text, "  %+.0f%% $$%s$$\n", static_cast<double>(percent), factor.key);
                anyLine = true;
            }
        }
    }
    // Needs no reference, so these lines also appear when a null reference was passed.
    for (const DatabaseEntry* kind : raceSlotTypes)
    {
        if (!kind)
            continue;
        text += "  $$" + kind->name() + "Bonus$$\n";
        anyLine = true;
    }
    if (!anyLine)
        text += "$$ClassBonusNone$$";
    return text;
}

// The checks run from general to specific. The item's own class restriction comes first because it
// also applies to positions without race-specific rules. A null item asks only whether the
// position itself can be used.
bool CharacterClass::canEquipInSlot(int32_t position, const ItemBase* item) const
{
    if (position < 0)
        return false;
    if (item && !item->allowsClass(entry))
        return false;
    // For a class without race-specific positions the count is 0, so each remaining position is
    // accepted here. This check also guards the indexing below.
    if (position >= raceSlotCount())
        return true;
    if (!raceSlotAllowed[static_cast<size_t>(position)])
        return false;
    const DatabaseEntry* kind = raceSlotTypes[static_cast<size_t>(position)];
    if (item && kind)
    {
        const DatabaseEntry* itemEntry = item->getEntry();
        // An item fits when its entry is the required kind or inherits from it; an item without an
        // entry is refused. A position with a null kind skips this test and takes any item that
        // got this far.
        return itemEntry && (itemEntry == kind || itemEntry->inheritsFrom(kind));
    }
    return true;
}

bool CharacterClass::isRaceSlotAllowed(int32_t position) const
{
    // Positions past the list give false here although canEquipInSlot treats them as open, so the
    // two are not interchangeable for a class without race-specific positions.
    return position >= 0 && position < raceSlotCount() && raceSlotAllowed[static_cast<size_t>(position)];
}

const DatabaseEntry* CharacterClass::raceSlotType(int32_t position) const
{
    if (position < 0 || position >= raceSlotCount())
        return nullptr;
    return raceSlotTypes[static_cast<size_t>(position)];
}

const DatabaseEntry* CharacterClass::randomRaceSlotType() const
{
    std::vector<const DatabaseEntry*> kinds;
    // A kind used by two positions is collected twice and so takes up two of the places drawn
    // from.
    for (const DatabaseEntry* kind : raceSlotTypes)
        if (kind && !kind->baseOnly())
            kinds.push_back(kind);
    // Returning here keeps the bound passed to randomInt at 1 or more, and an empty list uses up
    // no draw.
    if (kinds.empty() || !g_randomSystem)
        return nullptr;
    return kinds[static_cast<size_t>(g_randomSystem->randomInt(static_cast<int32_t>(kinds.size()), 0))];
}

int32_t CharacterClass::getSurface(int32_t position) const
{
    if (position < 0 || position >= PositionCount)
        return 0;
    return surfaces[static_cast<size_t>(position)];
}

const std::string& CharacterClass::getCombatEffect(int32_t attackSoundType) const
{
    // The result is a reference, so the out-of-range case needs a string that outlives the call.
    static const std::string none;
    if (attackSoundType < 0 || attackSoundType >= CombatEffectCount)
        return none;
    return combatEffects[static_cast<size_t>(attackSoundType)];
}
