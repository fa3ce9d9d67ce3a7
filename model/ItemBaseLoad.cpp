// The definition load of an item: every key of an Item entry in the order the server and the
// client both read it. The order matters beyond the fields: the definition's own modifiers draw
// their rolls from stream 6 as they are read, and the log names unknown enumeration values in it.
#include "model/ItemBase.h"

#include "core/Database.h"
#include "core/RandomSystem.h"
#include "definitions/KeyTable.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
using I = ItemBase;
using Enum = EnumField<I>;
using EnumList = EnumListField<I>;

// Rows 1 to 16.
const MixedKeyRow<I> identityRows[] = {
    {"TextureName", &I::textureName},
    {"Color", &I::color},
    {"DropSoundName", &I::dropSoundName},
    {"Name", &I::name},
    {"Desc", &I::description},
    {"QualityName", &I::qualityName},
    {"RandomNameFile", &I::randomNameFile},
    {"ItemLevel", &I::itemLevel},
    {"ItemType", Enum{&I::itemType, &itemTypeFromName}},
    {"CanBeUsed", &I::canBeUsed},
    {"MightBeAbleToUse", &I::mightBeAbleToUse},
    {"InfiniteUses", &I::infiniteUses},
    {"MustBeEquippedToUse", &I::mustBeEquippedToUse},
    {"UsedAutomatically", &I::usedAutomatically},
    {"StatusEffect", &I::statusEffectName},
    {"StatusEffectUseLevel", &I::statusEffectUseLevel},
};

// Rows 18 to 21, between the health and the power gains.
const MixedKeyRow<I> gainPercentRows[] = {
    {"HealthGainPercent", &I::healthGainPercent},
    {"ArmorPlatingGainPercent", &I::armorPlatingGainPercent},
    {"ShieldsGainPercent", &I::shieldsGainPercent},
    {"PowerGainPercent", &I::powerGainPercent},
};

// Rows 27 to 30.
const MixedKeyRow<I> levelRows[] = {
    {"IgnoreLevelRequirement", &I::ignoreLevelRequirement},
    {"ModifierLevelRequirement", &I::modifierLevelRequirement},
    {"Size", &I::size},
    {"TeleportHome", &I::teleportHome},
};

// Rows 41 to 44. A missing "ModifiersAllowed" gives false, unlike a fresh item.
const MixedKeyRow<I> modifierRows[] = {
    {"AlwaysMagic", &I::alwaysMagic},
    {"MaxModifiers", &I::maxModifiers},
    {"ModifiersAllowed", &I::modifiersAllowed},
    {"MagicRequirement", EnumList{&I::magicRequirements, &magicRequirementFromName}},
};

// Rows 46 to 48. A missing "MaxStack" gives 0.
const MixedKeyRow<I> stackRows[] = {
    {"MaxStack", &I::maxStack},
    {"ItemTimer", Enum{&I::itemTimer, &itemTimerFromName}},
    {"ItemTimerTime", &I::itemTimerTime},
};

// Rows 50 to 57.
const MixedKeyRow<I> tradeRows[] = {
    {"TextFile", &I::textFile},
    {"NoDrop", &I::noDrop},
    {"NoStash", &I::noStash},
    {"NoTrade", &I::noTrade},
    {"NoBuy", &I::noBuy},
    {"NoSell", &I::noSell},
    {"CanForceUse", &I::canForceUse},
    {"ValueMult", &I::valueMult},
};

// Rows 61 to 124. A missing "CanSpawnOnVendor" gives false, unlike a fresh item.
const MixedKeyRow<I> behaviourRows[] = {
    {"ForcedItemSlot", &I::forcedItemSlot},
    {"AlwaysIdentified", &I::alwaysIdentified},
    {"NeedToIdentify", &I::needToIdentify},
    {"CanSpawnOnVendor", &I::canSpawnOnVendor},
    {"UseEffectName", &I::useEffectName},
    {"UseEffectTime", &I::useEffectTime},
    {"UseSoundName", &I::useSoundName},
    {"DisappearSoundName", &I::disappearSoundName},
    {"UseOnPickup", &I::useOnPickup},
    {"UseStatChanges", &I::useStatChanges},
    {"OnUseSkill", &I::onUseSkillName},
    {"OnHitSkill", &I::onHitSkillName},
    {"WhenHitSkill", &I::whenHitSkillName},
    {"PassiveSkill", &I::passiveSkillName},
    {"NextItemInCycle", &I::nextItemInCycle},
    {"KeyName", &I::keyNames},
    {"Gem", &I::gem},
    {"SpawnChance", &I::spawnChance},
    {"RandomDirection", &I::randomDirection},
    {"Disappear", &I::disappear},
    {"FadeOnPickup", &I::fadeOnPickup},
    {"TimeOnGround", &I::timeOnGround},
    {"PickupText", &I::pickupText},
    {"UseText", &I::useText},
    {"OnlySpawnFromKills", &I::onlySpawnFromKills},
    {"BaseValue", &I::baseValue},
    {"BaseValuePerLevel", &I::baseValuePerLevel},
    {"BaseValuePerEgoLevel", &I::baseValuePerEgoLevel},
    {"PerLevelCost", &I::perLevelCost},
    {"OnlyUseBaseValue", &I::onlyUseBaseValue},
    {"RandomHalfSpread", &I::randomHalfSpread},
    {"QuestName", &I::questName},
    {"StartQuestOnDrop", &I::startQuestOnDrop},
    {"CanBeThrown", &I::canBeThrown},
    {"CanBeFilled", &I::canBeFilled},
    {"BuyWithCrystals", &I::buyWithCrystals},
    {"SomeSetAttributes", &I::someSetAttributes},
    {"DurabilityTiedToStat", Enum{&I::durabilityTiedToStat, &characterStatFromName}},
    {"HighlightStat", EnumList{&I::highlightStats, &characterStatFromName}},
    {"HighlightDynamicStat", EnumList{&I::highlightDynamicStats, &dynamicCharacterStatFromName}},
    {"HighlightItemAttribute", EnumList{&I::highlightItemAttributes, &itemAttributeFromName}},
    {"TechVersion", &I::techVersion},
    {"ShowTechVersionOnIcon", &I::showTechVersionOnIcon},
    {"AutoTarget", &I::autoTarget},
    {"AutoTargetMissiles", &I::autoTargetMissiles},
    {"AutoTargetSkipProjectiles", &I::autoTargetSkipProjectiles},
    {"ShowLevel", &I::showLevel},
    {"ShowEgoLevel", &I::showEgoLevel},
    {"SetEgoLevel", &I::setEgoLevel},
    {"Weapon", &I::weapon},
    {"Crew", &I::crew},
    {"Drone", &I::drone},
    {"Beacon", &I::beacon},
    {"Covenant", TypedEntryField<I>{&I::covenantEntry, DatabaseEntryType::Covenant}},
    {"CanBeCombined", &I::canBeCombined},
    {"EscapePod", &I::escapePod},
    {"CanUseInEscapePod", &I::canUseInEscapePod},
    {"HasFighterBay", &I::hasFighterBay},
    {"InstallTimeMin", &I::installTimeMin},
    {"InstallTimeMax", &I::installTimeMax},
    {"InstallStatReductionMult", &I::installStatReductionMult},
    {"RequiredMagicModifierType", &I::requiredMagicModifierType},
    {"HideQuality", &I::hideQuality},
    {"ExclusiveItemGroup", &I::exclusiveItemGroup},
};

// Rows 126 to 131.
const MixedKeyRow<I> closingRows[] = {
    {"BasicTypeName", &I::basicTypeName},
    {"IgnoreForDpsPrint", &I::ignoreForDpsPrint},
    {"HealChance", &I::healChance},
    {"TightGroupIndex", &I::tightGroupIndex},
    {"CompareBase", &I::compareBase},
    {"FitsIntoSocket", &I::fitsIntoSocket},
};

// Stringises each entry of the TE_ATTACK_SOUND_TYPES list, so the names come from the list itself.
// The macro is needed for the one table below and is undefined right after it.
#define TE_ITEM_SOUND_NAME(name) #name,
// Indexed by attack sound type. The bound is AttackSoundType::Count, so a list with too many names
// does not compile, while a shorter one would leave null pointers that the string concatenation in
// ComposedItemKeys cannot take.
const char* const attackSoundNames[AttackSoundType::Count] = {TE_ATTACK_SOUND_TYPES(TE_ITEM_SOUND_NAME)};
#undef TE_ITEM_SOUND_NAME

// The keys made of a word and a value name, spelt once for the whole program.
struct ComposedItemKeys
{
    // Slot i belongs to the stat CharacterStat::Strength + i, and loadRequirements uses the same i
    // for statRequirements. The two requirement arrays and that member must keep one common order.
    std::array<std::string, ItemBase::AttributeCount> requirementBase;
    std::array<std::string, ItemBase::AttributeCount> requirementPerLevel;
    std::array<std::string, AttackSoundType::Count> attackSounds;

    ComposedItemKeys()
    {
        for (int32_t i = 0; i < ItemBase::AttributeCount; ++i)
        {
            // Relies on the attribute stats being consecutive in characterStatNames, starting at
            // Strength. A stat named X gives the keys XReqBase and XReqPerLevel, so renaming a
            // stat in that table also changes which keys are read from the definitions.
            const std::string attribute = characterStatNames[CharacterStat::Strength + i];
            requirementBase[static_cast<size_t>(i)] = attribute + "ReqBase";
            requirementPerLevel[static_cast<size_t>(i)] = attribute + "ReqPerLevel";
        }
        for (int32_t t = 0; t < AttackSoundType::Count; ++t)
            attackSounds[static_cast<size_t>(t)] = std::string("AttackSound") + attackSoundNames[t];
    }
};

const ComposedItemKeys& composedItemKeys()
{
    // Built on the first call and kept until the program ends, so loading many items does not
    // compose the same strings again. The language makes this initialisation happen once even if
    // several threads arrive together.
    static const ComposedItemKeys keys;
    return keys;
}

// Gives null when no database is set or the name is empty, without attempting a lookup.
// loadRarityAndSet tests for null, while makeEffect and loadDefinitionModifiers pass it on.
DatabaseEntry* findNamedEntry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->findEntry(name) : nullptr;
}

// floor(base + level x per level), each step in single precision.
int32_t levelScaled(const DatabaseEntry& entry, const std::string& baseKey, const std::string& perLevelKey,
                    int32_t level)
{
    // With a base of 10, 1.5 per level and level 5, the product is 7.5, the sum 17.5 and the
    // result 17. Working in double or regrouping the terms can move a sum across a whole number
    // and change the result by one.
    const float perLevel = static_cast<float>(level) * entry.getFloat(perLevelKey, 0.0f);
    return floorToInt(entry.getFloat(baseKey, 0.0f) + perLevel);
}

// An effect object comes back even when the name has no entry, since setDefinition is then called
// with null. Callers that want no effect for an empty name must test the name first.
std::unique_ptr<StatusEffectBase> makeEffect(const std::string& effectName, int32_t level)
{
    auto effect = StatusEffectBase::make();
    effect->setDefinition(findNamedEntry(effectName), level);
    return effect;
}
}

// A null entry leaves the item untouched. Besides the reading order, later steps use earlier
// results: the item level feeds the use effect, gains and requirements, the seed must be in place
// before the modifiers roll, and the rarity and name must be known before loadBaseName.
void ItemBase::loadFromEntry(DatabaseEntry* newEntry)
{
    if (!newEntry)
        return;
    const DatabaseEntry& source = *newEntry;
    drawSeed();

    KeyTable::readRows(source, *this, identityRows);
    loadUseEffect();
    loadGains(source);
    itemRequirement = KeyTable::readEnum(source, "ItemRequirement", &itemRequirementFromName);
    loadRequirements(source);
    KeyTable::readRows(source, *this, levelRows);
    loadRarityAndSet(source);
    KeyTable::readRows(source, *this, modifierRows);
    loadDefinitionModifiers(source);
    KeyTable::readRows(source, *this, stackRows);
    const ComposedItemKeys& keys = composedItemKeys();
    // The index t is the attack sound type in both arrays, so attackSounds must not be larger than
    // the key array.
    for (size_t t = 0; t < attackSounds.size(); ++t)
        attackSounds[t] = source.getString(keys.attackSounds[t]);
    KeyTable::readRows(source, *this, tradeRows);
    loadBaseName(newEntry);
    computeBaseCombatValues(source);
    loadDurabilityValues(source);
    KeyTable::readRows(source, *this, behaviourRows);

    // This is row 125, between the behaviour and closing rows. It is read by hand because each
    // name has to be resolved to a database entry.
    std::vector<std::string> classNames;
    source.getStringList("RequiredClass", classNames, true, false);
    for (const std::string& className : classNames)
    {
        DatabaseEntry* found = g_database ? g_database->findEntry(className, "", DatabaseEntryType::Class) : nullptr;
        // The type is tested again on the result, so that whatever the lookup returns, this loop
        // adds nothing but Class entries. Names that do not resolve are dropped and add no class.
        if (found && found->getType() == DatabaseEntryType::Class)
            requiredClasses.push_back(found);
    }
    KeyTable::readRows(source, *this, closingRows);
}

// A seed of 0 means none has been drawn yet. A nonzero seed is kept, so an item that already has
// one when it is loaded repeats the same modifier rolls. Without a random system the seed stays as
// it is and the rolls become 0.
void ItemBase::drawSeed()
{
    if (!g_randomSystem)
        return;
    if (seed == 0)
        seed = static_cast<int32_t>(g_randomSystem->nextSeed(0, true));
    // Every roll of the definition's modifiers comes from the seed alone.
    g_randomSystem->setState(6, static_cast<uint32_t>(seed));
}

void ItemBase::loadUseEffect()
{
    // Done before the empty-name test, so that a definition without a use effect does not keep one
    // from an earlier load.
    clearStatusEffects();
    if (statusEffectName.empty())
        return;
    // The effect takes the item's level only when StatusEffectUseLevel is set, otherwise level 1.
    // Both values come from the identity rows, which must therefore be read first.
    useEffect = makeEffect(statusEffectName, statusEffectUseLevel ? itemLevel : 1);
    // The second effect exists only when the first one's definition names a per-level entry, so it
    // can be made only after setDefinition has run on the first.
    if (DatabaseEntry* perLevel = useEffect->getPerLevelEntry())
    {
        useEffectPerLevel = StatusEffectBase::make();
        useEffectPerLevel->setDefinition(perLevel, 1);
    }
}

void ItemBase::loadGains(const DatabaseEntry& source)
{
    const float level = static_cast<float>(itemLevel);
    // Same arithmetic as levelScaled, for literal keys: a base of 20 with 2.5 per level at level 7
    // gives 37.5, stored as 37.
    const auto gain = [&source, level](const char* baseKey, const char* perLevelKey) {
        return floorToInt(source.getFloat(baseKey, 0.0f) + level * source.getFloat(perLevelKey, 0.0f));
    };
    minHealthGain = gain("MinHealthGainBase", "MinHealthGainPerLevel");
    maxHealthGain = gain("MaxHealthGainBase", "MaxHealthGainPerLevel");
    KeyTable::readRows(source, *this, gainPercentRows);
    minPowerGain = gain("MinPowerGainBase", "MinPowerGainPerLevel");
    maxPowerGain = gain("MaxPowerGainBase", "MaxPowerGainPerLevel");
}

void ItemBase::loadRequirements(const DatabaseEntry& source)
{
    const ComposedItemKeys& keys = composedItemKeys();
    for (size_t i = 0; i < statRequirements.size(); ++i)
        statRequirements[i] = levelScaled(source, keys.requirementBase[i], keys.requirementPerLevel[i], itemLevel);
    // A nonzero LevelRequirement ties the requirement to the item level: level 30 with a
    // difference of -5 gives 25. Otherwise MinLevel is taken as written. The sum is made in 64
    // bits and clamped, because overflow in a signed 32-bit addition is undefined.
    if (source.getInt("LevelRequirement") != 0)
        levelRequirement = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t(source.getInt("LevelRequirementDiff")) + itemLevel, INT32_MIN, INT32_MAX));
    else
        levelRequirement = source.getInt("MinLevel");
    // Applies to both branches: item level 3 with a difference of -5 gives -2, which becomes 0.
    if (levelRequirement < 0)
        levelRequirement = 0;
}

void ItemBase::loadRarityAndSet(const DatabaseEntry& source)
{
    // The flags are tested in rising precedence and the last match wins, so an entry marked both
    // Unique and Legendary ends as Legendary. With no flag set, rarity keeps the value it had.
    if (source.getInt("Unique") != 0)
        rarity = ItemRarity::Unique;
    if (source.getInt("Artifact") != 0)
        rarity = ItemRarity::Artifact;
    if (source.getInt("Legendary") != 0)
        rarity = ItemRarity::Legendary;

    // An empty or unknown set name ends here, leaving the rarity chosen by the flags and the set
    // fields unchanged.
    DatabaseEntry* set = findNamedEntry(source.getString("Set"));
    if (!set)
        return;
    itemSetEntry = set;
    partialBonusCount = set->getInt("PartialBonusCount");
    const std::string partialName = set->getString("PartialBonusStatusEffect");
    // The test is needed because makeEffect would build an effect for an empty name too.
    if (!partialName.empty())
        partialBonusEffect = makeEffect(partialName, 1);
    partialBonusCount2 = set->getInt("PartialBonusCount2");
    const std::string partialName2 = set->getString("PartialBonusStatusEffect2");
    if (!partialName2.empty())
        partialBonusEffect2 = makeEffect(partialName2, 1);
    std::vector<std::string> members;
    set->getStringList("Item", members, true, false);
    // Counts the names listed by the set, without checking that each one has an entry.
    setItemCount = static_cast<int32_t>(members.size());
    const std::string fullName = set->getString("FullBonusStatusEffect");
    if (!fullName.empty())
        fullBonusEffect = makeEffect(fullName, 1);
    // Membership of a set that was found overrides Unique, Artifact and Legendary alike.
    rarity = ItemRarity::Set;
}

// Each listed name uses one roll of stream 6, in list order. With A, an unknown name and C, C
// still gets the third roll. Reordering or inserting names therefore changes what an existing seed
// produces.
void ItemBase::loadDefinitionModifiers(const DatabaseEntry& source)
{
    std::vector<std::string> modifierNames;
    source.getStringList("MagicModifier", modifierNames, true, false);
    for (const std::string& modifierName : modifierNames)
    {
        // Drawn even for a name without an entry, so that the later rolls keep their places.
        const float roll = g_randomSystem ? g_randomSystem->nextFloat(6) : 0.0f;
        addMagicModifier(findNamedEntry(modifierName), roll, false);
    }
}

void ItemBase::loadBaseName(DatabaseEntry* definition)
{
    // Only special rarities look for a base definition. The search takes a non-const entry, which
    // is why loadFromEntry passes its original pointer here and not the const reference.
    const DatabaseEntry* base = isSpecialRarity(rarity) ? findBaseDefinition(definition, rarity, false) : nullptr;
    // Without a base, the item's own name from the identity rows is used.
    baseName = base ? base->getString("Name") : name;
}
