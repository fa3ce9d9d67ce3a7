// A CharacterClass says how a character or creature of that class turns attribute points into
// combat values, how its power works, what it gains per level, which skill trees, items and
// equipment positions it may use, its body and sounds, and the hulls it starts and ends with.
// Monster classes are classes too. Built from a Class entry; owned by the settings object's
// registry and read-only after the settings are built. Main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/SimpleData.h"
#include "definitions/Enumerations.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class EntityBase;
class ItemBase;
class SkillTree;

// The plain key values of a class, each under the key that names it.
struct CharacterClassValues
{
    std::string name; // "Name": display name
    std::string desc; // "Desc"

    // Attribute factors: what one point of an attribute is worth.
    float damageMultPerStr = 0.0f; // "DamageMultPerStr", kept divided by 100
    float crushingBlowPerStr = 0.0f;
    float defensePerDex = 0.0f;
    float attackPerDex = 0.0f;
    float deepWoundsPerDex = 0.0f;
    float magicCrushingBlowPerDex = 0.0f;
    float healthPerVit = 0.0f;
    float staminaPerVit = 0.0f;
    float healthRegenPerVit = 0.0f;
    float powerPerInt = 0.0f;
    float powerRegenPerInt = 0.0f;
    float criticalPerInt = 0.0f;
    float perceptionPerInt = 0.0f;
    float powerPerSpr = 0.0f;
    float healthRegenPerSpr = 0.0f;
    float powerRegenPerSpr = 0.0f;
    float resistancePerSpr = 0.0f;
    float attackPerSpr = 0.0f;
    float powerRegenFromUnusedPowerLoad = 0.0f;

    // Power gains and the power pool.
    float powerGainOnHit = 0.0f;
    float powerGainOnCriticalHit = 0.0f;
    float powerGainOnCrushingBlow = 0.0f;
    float powerGainOnDeepWounds = 0.0f;
    float powerGainOnDamage = 0.0f;
    float powerGainOnBlockOrParry = 0.0f;
    float powerGainOnKill = 0.0f;
    float powerRegenOutsideCombat = 0.0f;
    bool canRegenPower = false;
    bool canDrainPower = false;
    bool maxPowerOnLevelUp = false;
    int32_t maxPower = 0;
    int32_t basePower = 0;
    int32_t powerStart = 0;
    int32_t powerRegen = 0;

    // Attribute points gained per level.
    int32_t strengthPerLevel = 0;
    int32_t dexterityPerLevel = 0;
    int32_t vitalityPerLevel = 0;
    int32_t intelligencePerLevel = 0;
    int32_t spiritPerLevel = 0;

    // How the power bar looks.
    std::string powerName;
    Color powerColor;
    Color decreasingPowerColor;
    bool powerDirection = false;
    float powerTimer = 0.0f;
    float powerDecay = 0.0f;
    float specificMissTypePercent = 0.0f;

    // Regeneration.
    float combatPowerRegenMultiplier = 0.0f;
    float combatHealthRegenMultiplier = 0.0f;
    float combatShieldsRegenMultiplier = 0.0f;
    float basePowerRegen = 0.0f;
    float baseShieldsRegen = 0.0f;
    int32_t healthPerLevel = 0;

    // Body.
    std::string modelName;
    float radius = 0.0f;
    float scale = 0.0f;
    bool male = false;

    int32_t playerChosenSkillTrees = 0; // "PlayerChosenSkillTrees": trees the player picks

    // Stamina.
    int32_t staminaBase = 0;
    float staminaDrain = 0.0f;
    float staminaRegen = 0.0f;
    float staminaPauseTime = 0.0f;
    std::string painSound;

    std::string randomNameFile; // "RandomNameFile"
};

class CharacterClass : public SimpleData
{
public:
    static constexpr int32_t PositionCount = EquipedLocation::Count; // equipment positions 0 to 34
    static constexpr int32_t AttributeCount = 6; // Strength, Dexterity, Vitality, Intelligence, Spirit, Captain
    static constexpr int32_t CombatEffectCount = 14; // one per AttackSoundType

    ~CharacterClass() override;
    void initFromDatabase(DatabaseEntry* entry) override;

    // Its place in the class registry; 0 until the registry gives it one.
    int32_t getIndex() const { return index; }
    void setIndex(int32_t value) { index = value; }

    const CharacterClassValues& getValues() const { return values; }

    // Attribute points turned into combat values: floor((factor + bonus) x points).
    int32_t defenseFromDexterity(int32_t points, float bonus) const;
    int32_t attackFromDexterity(int32_t points, float bonus) const;
    int32_t healthFromVitality(int32_t points, float bonus) const;
    int32_t powerFromIntelligence(int32_t points, float bonus) const;
    int32_t powerFromSpirit(int32_t points, float bonus) const;
    int32_t attackFromSpirit(int32_t points, float bonus) const;

    // True for requirement 0 (None) and for the class's own "ItemRequirement" values.
    bool hasItemRequirement(int32_t requirement) const;
    // Base attribute 0 to 5 (Strength to Captain); 0 for any other value.
    int32_t getBaseAttribute(int32_t attribute) const;

    // Skill tree `treeIndex` of a creature of this class: the creature's own choice for the
    // places the player picks, else the class's own list; null when there is none.
    SkillTree* getSkillTree(int32_t treeIndex, const EntityBase* owner) const;
    // The class's name as shown: the chosen trees' names joined by " / " for classes whose player
    // picks trees (the tree arguments are registry indexes, -1 for the owner's own choice), else
    // "Name". The form without arguments is for no particular character.
    std::string getDisplayName(const EntityBase* owner, int32_t firstTree, int32_t secondTree) const;
    std::string getDisplayName() const { return getDisplayName(nullptr, -1, -1); }
    // How this class differs from a reference class entry, as a text of translation tokens.
    std::string classBonusText(const DatabaseEntry* reference) const;

    // Equipment positions. A class with race-specific positions has a list of 35 allowed flags
    // and item kinds; positions beyond its list (every position, without one) are open.
    bool canEquipInSlot(int32_t position, const ItemBase* item) const;
    int32_t raceSlotCount() const { return static_cast<int32_t>(raceSlotAllowed.size()); }
    bool isRaceSlotAllowed(int32_t position) const;
    // The item kind a race-specific position takes; null for none or a position outside the list.
    const DatabaseEntry* raceSlotType(int32_t position) const;
    // One of the kinds of the race-specific positions (BaseOnly kinds left out), drawn from
    // random stream 0; null when there is none.
    const DatabaseEntry* randomRaceSlotType() const;

    int32_t getBaseClassIndex() const { return baseClassIndex; }
    const std::vector<SkillTree*>& getSkillTrees() const { return skillTrees; }
    int32_t getSkillTreeCount() const { return static_cast<int32_t>(skillTrees.size()); }
    const std::vector<int32_t>& getItemRequirements() const { return itemRequirements; }
    // "Surface" + position name, for each equipment position.
    int32_t getSurface(int32_t position) const;
    // "CombatEffect" + AttackSoundType name; "" outside 0 to 13.
    const std::string& getCombatEffect(int32_t attackSoundType) const;
    int32_t getStartingHull() const { return startingHull; }
    int32_t getEndingHull() const { return endingHull; }
    const DatabaseEntry* getCovenant() const { return covenant; }

private:
    int32_t index = 0;           // place in the class registry
    int32_t baseClassIndex = -1; // index of the class "BaseClass" names; -1 for none
    CharacterClassValues values; // the plain key values
    std::vector<SkillTree*> skillTrees;    // "SkillTree": registry-owned trees, in key order
    std::vector<int32_t> itemRequirements; // "ItemRequirement" values
    std::array<int32_t, PositionCount> surfaces{};   // "Surface" + position name
    std::array<int32_t, AttributeCount> baseAttributes{}; // "Base" + Strength .. Captain
    std::array<std::string, CombatEffectCount> combatEffects; // "CombatEffect" + attack sound name
    int32_t startingHull = -1;   // "StartingHull": hull registry index, -1 for none
    int32_t endingHull = -1;     // "EndingHull"
    std::vector<bool> raceSlotAllowed;               // empty, or one flag per position
    std::vector<const DatabaseEntry*> raceSlotTypes; // empty, or the item kind of each position
    const DatabaseEntry* covenant = nullptr;         // "Covenant" entry; owned by the database
};
