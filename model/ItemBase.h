// ItemBase is the one class behind every item, on both sides: the server's Item and the client's
// ItemClient derive from it. It carries the values of the item's definition (an Item entry of the
// database, its SimpleData entry; null for an empty item) and the state of this one item: its
// seed, the magic modifiers rolled onto it and what they added, durability, identification,
// stack, place in an inventory, owner, crew happiness and install timer.
//
// Building an item: construct (or resetToDefaults), set the seed, set the entry (which loads the
// definition and records the definition's own modifiers with rolls of stream 6 reseeded from the
// seed), add further modifiers, then applyMagicModifiers once. The same entry, seed and modifiers
// give the same item on the server and on the client. Owned by the inventory, level or vendor
// that holds it; main thread only.
//
// The definitions library, which links below this one, uses only inline and virtual members of it.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"
#include "core/IntArray.h"
#include "core/NumericUtil.h"
#include "core/SafeClass.h"
#include "core/SafePointer.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"
#include "model/StatusEffectBase.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class BitStream;
class CovenantBase;
class EntityBase;
class GameBase;
class InventoryBase;
class MonsterArchetype;
class SkillBase;

// The shared stash's groups of an inventory, which have no names of their own: its container
// group and the eight bag groups that its places 0 to 7 open.
namespace SharedStashGroup
{
enum Value : int32_t
{
    Container = 28,
    FirstBag = 29,
    LastBag = 36,
};
}

// One magic modifier recorded on an item: its MagicModifier entry and the roll in [0, 1) that
// places each of its numbers inside a band of +-20 % around the nominal value.
struct MagicModifierRoll
{
    DatabaseEntry* entry = nullptr;
    float value = 0.0f;
};

// What one item record carries (the fields that cannot be rebuilt from the definition), read into
// locals before the item decides whether it must be rebuilt.
struct ItemRecord
{
    DatabaseEntry* definition = nullptr;   // null: the reference named no entry
    uint32_t seed = 0;
    bool identified = false;
    std::vector<MagicModifierRoll> modifiers; // the trailing, rolled ones; null entries kept
    int32_t armor = 0;
    int32_t defense = 0;
    int32_t powerLoad = 0;                 // 0 in saves older than the power-load field
    int32_t minDamage = 0;                 // Physical
    int32_t maxDamage = 0;
    int32_t stackCount = 1;
    DatabaseEntry* archetype = nullptr;
    int32_t durability = 0;
    int32_t maxDurability = 0;
    bool permanentlyBroken = false;
    float crewHappiness = 0.0f;            // CrewHappinessStart in saves older than the field
    int32_t egoLevel = 0;
    bool boarding = false;
    bool hasBoarding = false;              // the record carried the boarding state

    // Reads one record. False, with the stream marked failed, when it runs out or its modifier
    // count is negative or beyond MaxModifiers; an unknown definition is not a failure here.
    bool read(BitStream& stream, bool byName, int32_t saveVersion);

    // Saves from this version on hold the power load, and from the other the crew's happiness.
    static constexpr int32_t PowerLoadVersion = 115;
    static constexpr int32_t CrewHappinessVersion = 106;
    // More modifiers than an item can ever hold mark a damaged record.
    static constexpr int32_t MaxModifiers = 64;
};

// Where an item's tooltip is shown and which of its optional lines are asked for.
struct ItemDescriptionOptions
{
    bool vendorOffer = false;        // a vendor offers the item for sale
    bool gambleOffer = false;        // the offer is a gamble (only with vendorOffer)
    bool repurchaseOffer = false;    // the item is in the vendor's buy-back list
    bool tradingWithVendor = false;  // the viewer trades with a vendor: its items sell and repair
    bool viewOnly = false;           // the viewer cannot act on the item here
    bool tomeOnBookshelf = false;    // the covenant's bookshelf holds this tome already
    bool noLootOrUse = false;        // no loot or use hints
    bool showSellValue = false;
    bool showHints = false;          // the action hints
    bool highlightName = false;      // the name in Gold
    bool sellAtPrice = false;        // the sell value shown is the full price
    bool showReducePowerLoadCost = false;
    bool showIncreaseDurabilityCost = false;
    bool showCustomOrderCost = false;
    bool showEnhanceCost = false;
};

// A rarity whose items have their own definitions (Set, Unique, Artifact, Legendary).
bool isSpecialRarity(int32_t rarity);
// A nominal number placed inside its +-20 % band by a roll in [0, 1). Integers never roll to 0
// or across it; floats never below 0.
int32_t spreadIntByRoll(int32_t nominal, float roll);
float spreadFloatByRoll(float nominal, float roll);
// True for a modifier that is "Unbreakable" or raises the durability ("DurabilityMultBase" > 0).
bool isDurabilityModifier(const DatabaseEntry* modifier);

class ItemBase : public SafeClass
{
public:
    static constexpr int32_t StatCount = CharacterStat::Num;                 // 158
    static constexpr int32_t DynamicStatCount = DynamicCharacterStat::Count;  // 35
    static constexpr int32_t AttributeCount = 6;                              // Strength ... Captain
    static constexpr int32_t AllDamageTypes = DamageType::Count + 1;          // 7: the damage getters' sum
    static constexpr int32_t NoGroup = InventoryGroupIndex::Count;            // 37

    // An empty item with every default (construct, then resetToDefaults).
    ItemBase();
    // An item owns its status effects and is one object of the game; it is not copied.
    ItemBase(const ItemBase&) = delete;
    ItemBase& operator=(const ItemBase&) = delete;

    // ---- virtual operations, in the order every item answers them ----
    // They are defined here, so that the definitions library, which asks items but links below
    // this one, needs nothing of it; the work is done by the members they call.
    // Deletes the owned status effects; weak pointers to the item become null.
    ~ItemBase() override { clearStatusEffects(); }
    void initFromDatabase(DatabaseEntry* newEntry) override { loadFromEntry(newEntry); }
    // Whether a right click on the item does something where it lies.
    virtual bool hasRightClickAction() const
    {
        return isLootable() || needsIdentify() || canEquipFromBag() || isUsable();
    }
    // Factor from value to price; the server's item prices food and drink apart.
    virtual float getPriceFactor() const { return 1.0f; }
    // Rolls the instance numbers of a freshly built item; an item without definition ends the
    // program, since saving it would corrupt the character.
    virtual void validate() { rollInstanceNumbers(); }
    // The game object the item belongs to; the server's and the client's items answer.
    virtual GameBase* getGame() const { return nullptr; }
    virtual bool isServerItem() const { return true; }
    // Per-frame upkeep: counts a running install timer down, not below 0.
    virtual void update(float seconds)
    {
        if (installing)
            installTimeLeft = std::max(0.0f, installTimeLeft - seconds);
    }
    // Upkeep of a crew member in a bag; nothing here.
    virtual void updateCrew(float /*seconds*/) {}
    // Part of the use skill's reuse time left, and the skills the item carries; none here.
    virtual float getSkillCooldownFraction() const { return 0.0f; }
    virtual SkillBase* getUseSkill() const { return nullptr; }
    virtual SkillBase* getSecondSkill() const { return nullptr; }
    // Starts the install timer for an entity (nothing without one, or for no time at all).
    virtual void startInstall(const EntityBase* entity) { beginInstall(entity); }
    virtual void cancelInstall() { installing = false; }
    virtual float getSkillDamagePerSecond() const { return 0.0f; }
    virtual bool isBoardingSkill() const { return false; }
    virtual bool isBoarding() const { return false; }
    virtual void setBoarding(bool /*boarding*/) {}
    // Returns the item to an empty state without reading an entry; see restoreDefaults.
    virtual void resetToDefaults() { restoreDefaults(); }
    // The price in copper: the value (computed on first use) times the price factor, times the
    // stack count when asked and the item stacks (a quest item always counts its stack). Virtual
    // only so that the definitions library can ask it without linking this one
    // (ItemBaseValue.cpp).
    virtual int32_t getPrice(bool withStack) const;

    // ---- lifecycle ----
    // Reads the definition (with a null entry nothing happens): draws a seed when it is 0,
    // reseeds stream 6 with it, and reads the 131 keys of the entry in their order
    // (ItemBaseLoad.cpp).
    void loadFromEntry(DatabaseEntry* newEntry);
    // Deletes the five owned status effects.
    void clearStatusEffects()
    {
        useEffect.reset();
        useEffectPerLevel.reset();
        partialBonusEffect.reset();
        partialBonusEffect2.reset();
        fullBonusEffect.reset();
    }
    // The item can be used: "CanBeUsed", or maybe so and a use skill exists.
    bool isUsable() const { return canBeUsed || (mightBeAbleToUse && getUseSkill() != nullptr); }

    // ---- magic modifiers (ItemBaseModifiers.cpp) ----
    // Whether the modifier may join the item; forced skips the item's own admission rules but
    // not the ego-target and skill conflicts.
    bool canAddMagicModifier(const DatabaseEntry* modifier, bool forced) const;
    // Records the modifier with the value (a negative value rolls one on stream 0): names,
    // counts, rarity and level requirement change now, the numbers only when applied.
    bool addMagicModifier(DatabaseEntry* modifier, float value, bool forced);
    // Turns every recorded modifier into numbers, in order; the bonuses of the item's kind and
    // the requirement scaling come with the last one. Run once per build.
    void applyMagicModifiers();
    void applyMagicModifier(int32_t index, bool isLast, bool raiseEgoLevel);
    // Forgets one modifier; the numbers it added stay until the item is rebuilt.
    void removeMagicModifier(int32_t index);
    // The first recorded pair of exactly this entry and value; -1 when none.
    int32_t findMagicModifier(const DatabaseEntry* modifier, float value) const;
    // The modifier of the item's "RequiredMagicModifierType" family for a level: the last of
    // the entries that follow the type entry and derive from it, up to that level; null when
    // none.
    DatabaseEntry* findRequiredModifier(int32_t level) const;
    // "ItemLevel" of the first recorded modifier derived from the entry; -1 when none is.
    int32_t getModifierLevelOfType(const DatabaseEntry* modifierBase) const;
    void updateRarityFromModifiers();
    // A roll for a new modifier from stream 0; two thirds fall in [0, 0.5).
    static float rollModifierValue();

    // ---- combat numbers, durability, installation and archetype (ItemBaseCombat.cpp) ----
    // Both layers together: the definition's numbers and what the modifiers added.
    int32_t getArmor() const;
    int32_t getDefense() const;
    int32_t getMaxShields() const;
    int32_t getMaxPowerLoad() const;
    int32_t getMaxPower() const;
    // By DamageType; AllDamageTypes (7) sums the six. Only Physical takes the multipliers.
    int32_t getMinDamage(int32_t damageType) const;
    int32_t getMaxDamage(int32_t damageType) const;
    float getDamagePerSecond(bool withSkill) const;
    // trunc((1 + durabilityMult) x maxDurability), saturating.
    int32_t getEffectiveMaxDurability() const
    {
        const float effective = (1.0f + durabilityMult) * static_cast<float>(maxDurability);
        return effective < 0.0f ? ceilToInt(effective) : floorToInt(effective);
    }
    // Changes the maximum unless that would take a durable item to 0 or below.
    void changeMaxDurability(int32_t delta);
    bool isBreakable() const;
    bool isBroken() const;
    // Under a quarter of the effective maximum left.
    bool isBadlyDamaged() const;
    bool isWeaponBasicType() const;
    bool isArmorRequirement() const;
    int32_t getStatBonus(int32_t stat) const { return statBonuses.get(stat); }
    bool hasSpecialRarity() const { return isSpecialRarity(rarity); }
    bool hasArchetype() const { return archetypeEntry && archetype; }
    bool isInstalling() const;
    // The attribute (0 Strength ... 5 Captain) the item needs: its own requirement, or one more
    // than an attribute it lowers.
    int32_t getStatRequirement(int32_t attribute) const;
    // The definition layer, from the entry being loaded (the load calls them).
    void computeBaseCombatValues(const DatabaseEntry& source);
    void loadDurabilityValues(const DatabaseEntry& source);
    // The definition whose name a special item shows as its base: one step up the Base chain for
    // Set and Unique, two for Artifact, three for Legendary; the entry itself otherwise, or with
    // `quality` its Base when the entry is a lower-level quality variant. Null for a missing step.
    static DatabaseEntry* findBaseDefinition(DatabaseEntry* entry, int32_t rarity, bool quality);
    // A crew member's durability is its health: moves the maximum from level 1 to level N.
    void rebaseCrewDurability(int32_t level);
    // Seconds the entity needs to install the item: shorter the more it exceeds the requirements,
    // never below installTimeMin.
    float computeInstallTime(const EntityBase* entity) const;
    // The creature the item stands for (guards, crew) or whose technology it carries.
    void setArchetype(DatabaseEntry* archetypeDefinition);

    // ---- categories, placement and identification (ItemBase.cpp) ----
    // Whether a place of the slot type takes items of this item's type.
    bool fitsCategory(int32_t slotType) const;
    // Whether the entity may put the item into a place of one of its inventory's groups, the
    // place being of the slot type; other is the object whose stash the entity looks into (a
    // shared stash lets bags in that the entity could not use). A null entity passes its own
    // tests but may use nothing.
    static bool canPlaceItem(const EntityBase* entity, int32_t place, const ItemBase* item, int32_t slotType,
                             int32_t group, const EntityBase* other);
    // The same with the slot type of the place: Bag in Main, the equipment place's size in
    // Equipment (Head for -1), General elsewhere.
    static bool canPlaceItemAt(const EntityBase* entity, int32_t group, int32_t place, const ItemBase* item);
    bool isLootable() const;
    bool isEquipmentType() const;
    bool canEquipFromBag() const;
    bool isOpenableBag() const;
    bool isIdentified() const;
    // True while the item hides its properties until identified.
    bool needsIdentify() const
    {
        if (identified || alwaysIdentified)
            return false;
        if (needToIdentify)
            return true;
        if (rarity == ItemRarity::Normal)
            return false;
        return suffixCount > 0 || prefixCount > 0;
    }
    // True when the item names no classes, or names this class's entry.
    bool allowsClass(const DatabaseEntry* classEntry) const
    {
        return requiredClasses.empty() ||
               std::find(requiredClasses.begin(), requiredClasses.end(), classEntry) != requiredClasses.end();
    }

    // ---- stream record (ItemBaseStream.cpp) ----
    // Appends the item's record: saves name definitions (byName), the network sends their ids and,
    // when expansion data is present, the boarding state.
    void write(BitStream& stream, bool byName) const;
    // Reads one record into this item, rebuilding it from its definition only when its shape
    // changed (or when forced). The save version counts only for saves. False, and the item left
    // as it was, when the stream fails or the record names a definition that does not exist
    // ("Bad item, erroring out now to prevent character corruption later!" is logged): the caller
    // must reject the message or refuse the save.
    bool read(BitStream& stream, bool byName, int32_t saveVersion, bool force);
    // Whether the values read differ from the item's in anything that shapes it.
    bool needsRebuild(const ItemRecord& record) const;
    // Builds the item again from the record's definition, seed and modifiers, keeping the rolled
    // numbers that the record carries.
    void rebuildFromStream(const ItemRecord& record);
    // Set, unique, artifact and legendary items, food and items with set attributes hold more
    // modifiers than their record carries.
    bool keepsExtraModifiers() const;
    // Takes over the instance state of another item through one wire record.
    void copyFrom(const ItemBase& source);
    // The integer of the half-spread roll of validate, from stream 0: uniform between
    // floor(value - value x randomHalfSpread) (at least 1) and the ceiling of the sum; 0 for a
    // value of 0 or less.
    int32_t rollWithHalfSpread(int32_t value) const;

    // ---- value and prices (ItemBaseValue.cpp) ----
    // Fills cachedValue: the worth in copper of everything the item does.
    void computeValue() const;
    // The base term of the value: the price basis by level and ego level plus the weighted damage
    // per second, armour (by armour kind) and defence.
    float computeBaseValue(float damagePerSecond, int32_t armorValue, int32_t defenseValue) const;
    // Creature items (guards): the creature's level in this world, its value and its upkeep.
    int32_t getGuardLevel() const;
    int32_t computeGuardValue() const;
    int32_t computeCrystalCostPerTaxPeriod() const;
    int32_t getCrystalCostPerTaxPeriod() const;
    // What a vendor pays, what repairs cost, a crew member's pay, and the vendors' services.
    int32_t getSellValue() const;
    int32_t getRepairCost() const;
    int32_t getCrewPayCost() const;
    int32_t getGamblePrice() const;
    int32_t getEnhanceCost() const;
    int32_t getReducePowerLoadCost() const;
    int32_t getIncreaseDurabilityCost() const;
    // Sets the stack; a change forgets the cached value and upkeep.
    void setStackCount(int32_t count);

    // ---- tooltip (ItemBaseDescription.cpp) ----
    // Appends the tooltip of the item as the viewer sees it: which requirements it misses (in
    // red), which set pieces it wears, what it can afford; the covenant prices crystals. Nothing
    // for a viewer without stats or inventory. A guard item's tooltip replaces whatever out held.
    void buildDescription(const EntityBase* viewer, const CovenantBase* viewerCovenant,
                          const ItemDescriptionOptions& options, std::string& out) const;

    // ---- requirements, names and comparisons (ItemBaseRules.cpp) ----
    // Whether the entity may use the item: challenge modes, requirement kind, class, then level
    // and attributes; with identifyFlag an item still to be identified passes the last two.
    bool canBeUsedBy(const EntityBase* entity, bool identifyFlag) const;
    bool requiresCurseFor(const EntityBase* entity) const;
    bool isRefusedByPrimaDonna(const EntityBase* entity) const;
    bool isRefusedByNoLife(const EntityBase* entity) const;
    // The name on screen into out (which is returned): decorated with quality, prefix, suffix,
    // tech version and modes, and coloured by rarity when asked.
    std::string& getDisplayName(std::string& out, bool decorated, bool colored) const;
    std::string getBasicTypeText() const;
    // The name generated from randomNameFile and the seed, made once.
    const std::string& getRandomName() const;
    // Whether this item should replace `current` when equipping automatically.
    bool isBetterThan(const ItemBase* current, bool byPrice) const;
    // Whether the tooltip marks the item as better than what the entity wears at the item type's
    // fixed place; false for a type without one.
    bool isUpgradeFor(const EntityBase* entity) const;
    // Whether going into the group would equip a second item of the item's exclusive group.
    bool isDuplicateEquipped(int32_t group, const InventoryBase* inventory) const;
    // Tooltip highlights of a stat, dynamic stat or item attribute that the item lists.
    void appendHighlightStart(int32_t key, std::string& text, bool stat, bool dynamicStat) const;
    void appendHighlightEnd(int32_t key, std::string& text, bool stat, bool dynamicStat) const;
    bool isCrewUnhappy() const;
    bool isCrewLeaving() const;
    // Stores the owner and hands it to the use skill.
    void setOwner(EntityBase* entity);
    bool isStacked() const { return maxStack > 1 && stackCount > 1; }
    bool isManuallyUsable() const { return canBeUsed && !useOnPickup; }
    bool isKey() const { return !keyNames.empty(); }
    bool opensLock(std::string_view lockName) const;
    bool isUndroppable() const { return isBoarding() || noDrop; }
    bool isInSharedStashBag() const
    {
        return groupIndex >= SharedStashGroup::FirstBag && groupIndex <= SharedStashGroup::LastBag;
    }
    // Seconds the item lies on the ground before it goes: its own time, else the rarity's.
    float getTimeOnGround() const;
    // Items of the set that the effect needs, when it is one of the item's set bonuses; else 0.
    int32_t getSetBonusItemCount(const StatusEffectBase* effect) const;

    // ---- fields, in declaration order ----
    IntArray statBonuses{StatCount};                  // additive bonus to each CharacterStat
    IntArray statPercentBonuses{StatCount};           // integer percent change of each stat
    std::vector<float> dynamicStatBonuses = std::vector<float>(DynamicStatCount, 0.0f); // added chance, %
    std::vector<float> dynamicStatMultipliers = std::vector<float>(DynamicStatCount, 0.0f); // fraction
    std::vector<MagicModifierRoll> magicModifiers;    // in order of adding
    std::string onUseSkillName;                       // skill used when the item is used
    std::string onHitSkillName;                       // skill that may fire when the wearer hits
    float onHitChance = 0.0f;
    int32_t onHitLevel = 0;
    std::string whenHitSkillName;                     // skill that may fire when the wearer is hit
    float whenHitChance = 0.0f;
    int32_t whenHitLevel = 0;
    std::string passiveSkillName;                     // granted while equipped
    int32_t durability = 0;
    int32_t maxDurability = 0;                        // below 1: no durability
    bool unbreakable = false;                         // set by an Unbreakable modifier
    float crewHappiness = 0.0f;                       // CrewHappinessStart after a reset
    float damageChanceOnHit = 0.0f;                   // chances of losing durability
    float damageChanceOnHardMiss = 0.0f;
    float damageChanceWhenHit = 0.0f;
    float damageChanceWhenSpecialHit = 0.0f;
    float damageChanceOnUse = 0.0f;
    std::vector<const MonsterArchetype*> egoEnemies;  // archetypes of the modifiers' "EnemyType"
    float egoEnemyBonus = 0.0f;
    std::vector<const MonsterArchetype*> egoFriends;  // archetypes of the modifiers' "FriendType"
    float egoFriendBonus = 0.0f;
    float lifeStealPerHit = 0.0f;                     // steal and repair amounts of modifiers
    float lifeStealPerKill = 0.0f;
    float armorPlatingRepairPerKill = 0.0f;
    float manaStealPerHit = 0.0f;
    float manaStealPerKill = 0.0f;
    float manaStealPerBlock = 0.0f;
    std::string name;                                 // display name of the definition
    std::string description;
    std::string qualityName;                          // quality word (Technology: the archetype's)
    std::string baseName;                             // base definition's name of a special item
    std::string randomNameFile;                       // name file for generated names
    mutable std::string randomName;                   // this item's generated name, made on first use
    bool canBeUsed = false;
    bool mightBeAbleToUse = false;
    bool infiniteUses = false;
    bool mustBeEquippedToUse = false;
    bool usedAutomatically = false;
    std::string textureName;                          // icon
    int32_t size = 0;                                 // places a bag adds
    int32_t itemLevel = 0;
    int32_t levelRequirement = 1;                     // character level needed
    int32_t egoLevel = 0;
    float modifierLevelRequirement = 0.0f;
    bool ignoreLevelRequirement = false;
    int32_t itemRequirement = ItemRequirement::None;
    std::array<int32_t, AttributeCount> statRequirements{}; // Strength ... Captain
    int32_t itemType = ItemType::Other;
    int32_t rarity = ItemRarity::Normal;
    DatabaseEntry* itemSetEntry = nullptr;            // "Set": the set the item belongs to
    int32_t partialBonusCount = 0;                    // set items for the first partial bonus
    std::unique_ptr<StatusEffectBase> partialBonusEffect;
    int32_t partialBonusCount2 = 0;
    std::unique_ptr<StatusEffectBase> partialBonusEffect2;
    int32_t setItemCount = 0;                         // items the set lists
    std::unique_ptr<StatusEffectBase> fullBonusEffect;
    std::string prefixName;                           // word of the last prefix modifier
    std::string suffixName;                           // word of the last suffix modifier
    int32_t armor = 0;                                // sent and saved
    int32_t defense = 0;                              // sent and saved
    int32_t powerLoad = 0;                            // sent and saved
    int32_t groupIndex = NoGroup;                     // InventoryGroupIndex; 37 for none
    int32_t slotIndex = -1;                           // place in the group; -1 for none
    SafePointer owner;                                // the entity that owns the item
    bool identified = false;
    bool alwaysIdentified = false;
    bool needToIdentify = false;
    int32_t suffixCount = 0;                          // suffix modifiers added
    int32_t prefixCount = 0;                          // prefix modifiers added
    std::string statusEffectName;                     // definition of the use effect
    std::unique_ptr<StatusEffectBase> useEffect;      // laid on use
    std::unique_ptr<StatusEffectBase> useEffectPerLevel; // its per-level entry at level 1
    int32_t minHealthGain = 0;                        // restored on use
    int32_t maxHealthGain = 0;
    int32_t minPowerGain = 0;
    int32_t maxPowerGain = 0;
    float healthGainPercent = 0.0f;                   // restored on use, part of the maximum
    float armorPlatingGainPercent = 0.0f;
    float shieldsGainPercent = 0.0f;
    float powerGainPercent = 0.0f;
    bool teleportHome = false;
    std::array<int32_t, DamageType::Count> minDamage{}; // Physical from the definition
    std::array<int32_t, DamageType::Count> maxDamage{}; // the others from modifiers
    float damageMult = 0.0f;                          // fractions added by modifiers
    float minDamageMult = 0.0f;
    float maxDamageMult = 0.0f;
    float armorMult = 0.0f;
    float defenseMult = 0.0f;
    float maxShieldsMult = 0.0f;
    float maxPowerLoadMult = 0.0f;
    float maxPowerMult = 0.0f;
    float durabilityMult = 0.0f;
    float rangeMult = 0.0f;
    float powerNeededMult = 0.0f;
    float projSpeedMult = 0.0f;
    std::vector<int32_t> magicRequirements;           // MagicRequirement kinds accepted
    mutable int32_t cachedValue = -1;                 // -1: not computed
    mutable int32_t cachedTaxCost = -1;               // -1: not computed
    bool buyWithCrystals = false;
    int32_t stackCount = 1;
    std::string dropSoundName;
    bool statusEffectUseLevel = false;                // the use effect takes the item's level
    float speed = 5.0f;                               // attack time, seconds
    float weaponSpeedMult = 0.0f;                     // attack-time reduction of modifiers
    int32_t maxStack = 1;
    int32_t itemTimer = ItemTimer::None;              // the item timer this item starts
    float itemTimerTime = 0.0f;                       // its reuse time, seconds
    std::array<std::string, AttackSoundType::Count> attackSounds; // by AttackSoundType
    std::string textFile;
    bool alwaysMagic = false;
    int32_t maxModifiers = 0;
    bool modifiersAllowed = true;
    bool noDrop = false;
    bool noStash = false;
    bool noTrade = false;
    bool noBuy = false;
    bool noSell = false;
    DatabaseEntry* archetypeEntry = nullptr;          // creature the item stands for
    const MonsterArchetype* archetype = nullptr;      // resolved from it; registry-owned
    bool canForceUse = false;
    float valueMult = 0.0f;
    std::vector<float> covenantMultipliers = std::vector<float>(CovenantMultiplier::Count, 1.0f); // 1: no change
    Color color;
    int32_t forcedItemSlot = 0;
    bool canSpawnOnVendor = true;
    std::string useEffectName;                        // visual effect played on use
    float useEffectTime = 0.0f;
    std::string useSoundName;
    std::string disappearSoundName;
    bool useOnPickup = false;
    bool useStatChanges = false;
    DatabaseEntry* nextItemInCycle = nullptr;
    std::vector<std::string> keyNames;
    bool gem = false;
    float spawnChance = 0.0f;
    bool randomDirection = false;
    bool disappear = false;
    bool fadeOnPickup = false;
    float timeOnGround = 0.0f;
    std::string pickupText;
    std::string useText;
    bool onlySpawnFromKills = false;
    bool permanentlyBroken = false;                   // can no longer be repaired
    bool cursed = false;                              // modes set by modifiers and the rules
    bool ego = false;
    bool crystal = false;
    bool obsidian = false;
    float baseValue = 0.0f;                           // price basis
    float baseValuePerLevel = 0.0f;
    float baseValuePerEgoLevel = 0.0f;
    bool perLevelCost = false;
    bool onlyUseBaseValue = false;
    float randomHalfSpread = 0.0f;
    float requirementsMult = 1.0f;                    // factor on the requirements
    std::string questName;
    bool startQuestOnDrop = false;
    bool canBeThrown = false;
    bool canBeFilled = false;
    bool someSetAttributes = false;
    int32_t seed = 0;                                 // 0: the next load draws one
    int32_t durabilityTiedToStat = CharacterStat::None; // ArmorPlating: durability is plating
    std::vector<int32_t> highlightStats;              // CharacterStat
    std::vector<int32_t> highlightDynamicStats;       // DynamicCharacterStat
    std::vector<int32_t> highlightItemAttributes;     // ItemAttribute
    int32_t techVersion = 0;
    bool showTechVersionOnIcon = false;
    bool autoTarget = false;
    bool autoTargetMissiles = false;
    bool autoTargetSkipProjectiles = false;
    bool showLevel = false;
    bool showEgoLevel = false;
    bool setEgoLevel = false;
    bool weapon = false;
    bool crew = false;
    bool drone = false;
    bool beacon = false;
    DatabaseEntry* covenantEntry = nullptr;           // a Covenant entry
    bool canBeCombined = false;
    bool escapePod = false;
    bool canUseInEscapePod = false;
    bool hasFighterBay = false;
    bool installing = false;                          // an install timer runs
    float installTime = 0.0f;                         // length of the running install
    float installTimeLeft = 0.0f;
    float installTimeMin = 0.0f;
    float installTimeMax = 0.0f;
    float installStatReductionMult = 0.0f;
    DatabaseEntry* requiredMagicModifierType = nullptr;
    bool hideQuality = false;
    int32_t exclusiveItemGroup = 0;
    std::vector<DatabaseEntry*> requiredClasses;      // Class entries that may use the item
    std::string basicTypeName;
    bool ignoreForDpsPrint = false;
    float healChance = 0.0f;
    int32_t tightGroupIndex = 0;
    DatabaseEntry* compareBase = nullptr;
    int32_t emptySockets = 0;                         // sockets still free
    bool fitsIntoSocket = false;                      // the item goes into a socket

private:
    // The defaults of a fresh item, except the definition values that the next load rewrites
    // anyway, the install timer and the inventory's group, place and owner (ItemBase.cpp lists
    // them).
    void restoreDefaults();
    // The rolls of validate on a freshly built item, and the start of an install (ItemBase.cpp).
    void rollInstanceNumbers();
    void beginInstall(const EntityBase* entity);
    // Steps of the definition load (ItemBaseLoad.cpp).
    void drawSeed();
    void loadUseEffect();
    void loadGains(const DatabaseEntry& source);
    void loadRequirements(const DatabaseEntry& source);
    void loadRarityAndSet(const DatabaseEntry& source);
    void loadDefinitionModifiers(const DatabaseEntry& source);
    void loadBaseName(DatabaseEntry* definition);
    // How many modifiers the definition lists itself.
    int32_t definitionModifierCount() const;
    // The value of an item that stands for no creature, before rounding; its price basis by level
    // and ego level.
    float computeOwnValue() const;
    float priceBasis() const;

    // definitionModifierCount's answer for the definition it was last worked out for: gathering
    // the definition's list for every save of every item costs more than the rest of its record.
    mutable const DatabaseEntry* countedDefinition = nullptr;
    mutable int32_t countedDefinitionModifiers = 0;
};

// Two 16-bit halves in one integer, and back.
int32_t packShortPair(int32_t high, int32_t low);
void unpackShortPair(int32_t value, int32_t& low, int32_t& high);
