// A SkillDefinition is the read-only record of everything one skill can do: power, damage,
// projectiles, status effects, spawned monsters, teleports, stat changes, requirements and the
// conditions of its use. Built from a Skill entry by the settings object's skill registry, which
// owns it; skills, skill slots and skill trees refer to it. Read-only after the settings are
// built. Main thread only.
#pragma once

#include "core/IntArray.h"
#include "core/SimpleData.h"
#include "definitions/Enumerations.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DamageList;
class EntityBase;
class ItemBase;
class SkillBase;
class StatusEffectBase;
// The codes of a skill's use check, with the rules that need them, in model/SkillBase.h.
enum class SkillUseResult : int32_t;

// The plain key values of a skill, each under the key that its name spells (first letter in
// upper case); a missing key leaves 0, false or empty. Enumerated keys hold their value.
struct SkillDefinitionValues
{
    // Identity and presentation.
    std::string name;
    std::string desc;
    std::string baseName;
    std::string textureName;
    std::string soundName;
    bool soundOnlyOnSuccess = false;
    // Power and stamina.
    float power = 0.0f;
    int32_t stamina = 0;
    int32_t powerAdded = 0;
    bool powerAddedOnKill = false;
    // Conditions.
    bool needsEnemy = false;
    bool needsDeadBody = false;
    bool needsFriend = false;
    bool needsLockAbleObject = false;
    // Animation and attack kind.
    std::string animation;
    std::string castingAnimation;
    bool attack = false;
    bool basicAttack = false;
    bool magicAttack = false;
    bool canMiss = false;
    int32_t requiredEnemyStatus = 0; // a StatusType value
    int32_t enemyEvent = 0; // a SimpleEvent value
    // Projectiles.
    std::string projectile;
    std::string projectileExtra;
    float projMinDamage = 0.0f;
    float projMaxDamage = 0.0f;
    float projDamageInflation = 0.0f;
    float projRadiusMinDamage = 0.0f;
    float projRadiusMaxDamage = 0.0f;
    float projRadiusDamageInflation = 0.0f;
    int32_t projDamageType = 0; // a DamageType value
    float projRadius = 0.0f;
    bool projNormalAttack = false;
    bool projMagicAttack = false;
    bool projPhysicalAttack = false;
    bool projStatusEffect = false;
    float projStatusEffectChance = 0.0f;
    std::vector<int32_t> projAdditionalDir;
    float projExtras = 0.0f;
    float projEarthquake = 0.0f;
    bool projectileOnKill = false;
    // Duration, healing and explosion (the explosion values only when Explosion is set).
    float totalTime = 0.0f;
    bool self = false;
    int32_t heal = 0;
    float healPercent = 0.0f;
    bool shareHealth = false;
    int32_t refresh = 0;
    bool explosion = false;
    int32_t explosionDamage = 0;
    float explosionRange = 0.0f;
    int32_t explosionDamageType = 0;
    float earthquake = 0.0f;
    // Kind and conditions of use.
    int32_t skillType = 0; // a SkillType value
    float basePriority = 0.0f;
    bool saveForToughEnemies = false;
    int32_t maxUserRarity = 0; // a MonsterRarity value
    bool combatOnly = false;
    float minRange = 0.0f;
    float maxRange = 0.0f;
    float lineOfSightDegrees = 0.0f;
    float minMorale = 0.0f;
    float maxMorale = 0.0f;
    float minHealthPercent = 0.0f;
    float maxHealthPercent = 0.0f;
    // Status effect.
    float statusEffectChance = 0.0f;
    // Damage and targets.
    float damagePerExtraRage = 0.0f;
    float minDamage = 0.0f;
    float maxDamage = 0.0f;
    float damageInflation = 0.0f;
    int32_t damageType = 0; // a DamageType value
    float fullDamageRange = 0.0f;
    float maxRangeDamageMult = 0.0f;
    int32_t extraEnemies = 0;
    bool allEnemies = false;
    bool victimMustMove = false;
    bool allAllies = false;
    bool allPets = false;
    bool allObjects = false;
    // Hate, rage and interruption.
    float hateChange = 0.0f;
    float silentHateChange = 0.0f;
    float reduceAllHate = 0.0f;
    bool randomHateVictim = false;
    bool useAllRage = false;
    bool interrupt = false;
    bool alwaysWorks = false;
    bool dontLookAtTarget = false;
    // Reuse, dispel, cure and hit strength.
    float reuseTime = 0.0f;
    bool reuseTimeBasedOnAttackTime = false;
    float useCheckTime = 0.0f;
    float useCheckChance = 0.0f;
    std::string dispelEffectName;
    int32_t dispelEffectStrength = 0;
    std::string cureEffectName;
    float cureEffectStrength = 0.0f;
    float hitStrength = 0.0f;
    bool useHitStrengthForBasicSuccess = false;
    // Alert, morale, blink, teleport and effects.
    std::string alertFaction;
    float alertHateMult = 0.0f;
    float moraleChange = 0.0f;
    std::string moraleFaction;
    bool moraleEveryone = false;
    bool moraleSelf = false;
    bool blink = false;
    float blinkMinDist = 0.0f;
    float blinkMaxDist = 0.0f;
    bool teleport = false;
    bool teleportDown = false;
    int32_t teleportDownMinLevels = 0;
    int32_t teleportDownMaxLevels = 0;
    bool teleportRandom = false;
    bool teleportRandomLevel = false;
    float teleportAway = 0.0f;
    bool hideSecondTeleportEffect = false;
    std::string targetEffect;
    std::string areaEffect;
    float effectTime = 0.0f;
    // Cost.
    int32_t baseCost = 0;
    int32_t costIncreasePerLevel = 0;
    bool stopAttacking = false;
    // Spawning monsters and objects.
    int32_t monstersToSpawn = 0;
    int32_t minMonstersToSpawn = 0;
    int32_t maxMonstersToSpawn = 0;
    bool monsterAddAsFollower = false;
    float monsterTimeLimit = 0.0f;
    float monsterLevel = 0.0f;
    float monsterLevelPerUserLevel = 0.0f;
    float monsterMaxCount = 0.0f;
    bool monsterSpawnAtMouse = false;
    bool monsterResurrect = false;
    bool monsterSyncDirection = false;
    bool monsterSyncVelocity = false;
    bool markAsPet = false;
    bool dontReplaceSpawns = false;
    bool monsterCountPerItem = false;
    std::string spawnObject;
    float spawnObjectTime = 0.0f;
    float spawnObjectDistToEnemy = 0.0f;
    std::string spawnFromBaseItemType;
    bool spawnObjectAdditional = false;
    // Damage multipliers.
    float damageMultAll = 0.0f;
    // Requirements and levels.
    std::vector<int32_t> itemRequirement; // ItemRequirement values
    std::vector<int32_t> weaponType; // ItemRequirement values
    bool requiresShield = false;
    int32_t maxSkillLevel = 0;
    int32_t startingSkillLevel = 0;
    int32_t steal = 0;
    // Stat change per attribute (stat and attribute only when the change is not 0).
    float statChangePerAttributeChange = 0.0f;
    // Other behaviour.
    bool passive = false;
    bool reverseProjectile = false;
    bool reverseProjectileDecoy = false;
    std::string linked;
    bool linkedEnd = false;
    bool haltsPowerDrop = false;
    bool projectileDamage = false;
    bool radiusDamage = false;
    bool basicSkill = false;
    bool hardCodedLocation = false;
    bool canAutoAttack = false;
    float windDistance = 0.0f;
    float windPower = 0.0f;
    float shutDoorDistance = 0.0f;
    float lockDoorDistance = 0.0f;
    bool unhide = false;
    bool hide = false;
    bool identifyAll = false;
    bool repairAll = false;
    bool suicide = false;
    bool showAttackTime = false;
    bool showSkillHint = false;
    bool noAttackers = false;
    float noiseRange = 0.0f;
    float comparePointsMult = 0.0f;
    bool turnLeft = false;
    bool turnRight = false;
    bool statusEffectOnSelf = false;
    int32_t changePowerupTries = 0;
    int32_t upgradeItemType = 0; // an ItemType value
    bool applyStatsOnIncrease = false;
    bool applyStatsOnUse = false;
    bool waitForAnim = false;
    bool lowPriority = false;
    bool tryToDisappear = false;
    float powerGainOnHit = 0.0f;
    float powerGainOnCriticalHit = 0.0f;
    float powerGainOnCrushingBlow = 0.0f;
    float powerGainOnDeepWounds = 0.0f;
    float powerGainWhenHit = 0.0f;
    float powerGainWhenBlock = 0.0f;
    float powerGainWhenParry = 0.0f;
    float powerGainOnKill = 0.0f;
    bool destroysBody = false;
    bool targetMustBeEdible = false;
    float successChance = 0.0f;
    std::string effectCancelEffect;
    bool spell = false;
    bool standStillToCast = false;
    bool useMousePosition = false;
    bool checkMousePosition = false;
    bool clearEnemies = false;
    int32_t minCharLevel = 0;
    float targetProjectileMaxSpeed = 0.0f;
    bool targetProjectileEnemiesOnly = false;
    float relationChange = 0.0f;
    bool planetOnly = false;
    bool destroysPlanet = false;
    bool autoUse = false;
    bool detonatesLastProjectile = false;
    bool boardEnemy = false;
    bool compactText = false;
};

class SkillDefinition : public SimpleData
{
public:
    static constexpr int32_t StatCount = CharacterStat::Num;              // stats 0 to 157
    static constexpr int32_t DynamicStatCount = DynamicCharacterStat::Count; // 35
    static constexpr int32_t DamageTypeCount = DamageType::Count;          // 6

    // Makes the empty status effect objects of skills. The shared model links above this
    // library, so the application installs its maker before the settings are built; until then
    // skills get no effect objects.
    using StatusEffectMaker = std::unique_ptr<StatusEffectBase> (*)();
    static void setStatusEffectMaker(StatusEffectMaker maker);

    SkillDefinition();
    ~SkillDefinition() override;
    void initFromDatabase(DatabaseEntry* entry) override;
    // Appends the skills named by its "Skill" list; run once the whole skill registry exists, so
    // a skill may name one written after it. Names that find no skill are passed over.
    void resolveSkillList();

    const SkillDefinitionValues& getValues() const { return values; }

    // Other definitions, owned by the settings object's registries or by the database.
    const SkillDefinition* getPerLevel() const { return perLevel; }
    // The skills a passive skill enhances ("Skill"), filled by resolveSkillList.
    const std::vector<const SkillDefinition*>& getSkillList() const { return skillList; }
    const std::vector<const DatabaseEntry*>& getMonsterArchetypes() const { return monsterArchetypes; }
    const DatabaseEntry* getMonsterType() const { return monsterType; }
    // Same length as the key's values; a name that finds no monster type leaves null.
    const std::vector<const DatabaseEntry*>& getDespawnMonsterTypes() const { return despawnMonsterTypes; }
    const std::vector<const DatabaseEntry*>& getEnhanceStatusEffects() const { return enhanceStatusEffects; }
    const DatabaseEntry* getAddItemInList() const { return addItemInList; }

    // Status effects the skill lays, each at level 1, and what one more level adds; null when
    // the skill names none.
    const StatusEffectBase* getStatusEffect() const { return statusEffect.get(); }
    const StatusEffectBase* getStatusEffectPerLevel() const { return statusEffectPerLevel.get(); }
    const StatusEffectBase* getMonsterStatusEffect() const { return monsterStatusEffect.get(); }
    const StatusEffectBase* getMonsterStatusEffectPerLevel() const { return monsterStatusEffectPerLevel.get(); }

    // The level-1 tables as read. Stat changes by CharacterStat (0 to 157); multipliers in
    // thousandths.
    const IntArray& getStatChangeTable() const { return statChange; }
    const IntArray& getStatMultTable() const { return statMult; }
    // By DynamicCharacterStat; an index outside 0 to 34 gives 0.
    float getBaseDynamicStatChange(int32_t stat) const;
    float getBaseDynamicStatMult(int32_t stat) const;
    float getBaseDefendingDynamicStatChange(int32_t stat) const;
    float getBaseDefendingDynamicStatMult(int32_t stat) const;
    // By DamageType; an index outside 0 to 5 gives 0.
    float getBaseDamageMult(int32_t damageType) const;

    // ---- The rules of a skill at a level. They work on entities, items and damage lists of the
    // shared model, so they are defined there, beside SkillBase (model/SkillDefinition*.cpp);
    // nothing in this library calls them. ----

    // Values at a level: a key K is K + (level - 1) x the PerLevel skill's K when there is one and
    // the level is not 0, else K itself.
    float getDamageMultAll(int32_t level) const;
    int32_t getExplosionDamage(int32_t level) const;
    float getExplosionRange(int32_t level) const;
    float getUseCheckTime(int32_t level) const;
    float getUseCheckChance(int32_t level) const;
    int32_t getStamina(int32_t level) const;
    float getHateChange(int32_t level) const;
    float getSilentHateChange(int32_t level) const;
    float getReduceAllHate(int32_t level) const;
    float getTotalTime(int32_t level) const;
    float getProjRadius(int32_t level) const;
    float getExtraDamagePerRage(int32_t level) const;
    float getCureEffectStrength(int32_t level) const;
    float getMonsterTimeLimit(int32_t level) const;
    float getSuccessChance(int32_t level) const;
    float getPowerGainOnHit(int32_t level) const;
    float getPowerGainOnCriticalHit(int32_t level) const;
    float getPowerGainOnCrushingBlow(int32_t level) const;
    float getPowerGainOnDeepWounds(int32_t level) const;
    float getPowerGainWhenHit(int32_t level) const;
    float getPowerGainWhenBlock(int32_t level) const;
    float getPowerGainWhenParry(int32_t level) const;
    float getPowerGainOnKill(int32_t level) const;
    // The gains of a dealt hit of those kinds (a normal hit, a critical, crushing, deep wounds).
    float getPowerGainOnDealtHit(int32_t level, bool hit, bool critical, bool crushing, bool deepWounds) const;
    int32_t getMinCharLevel(int32_t level) const;
    // DamageMultAll when it is set, else the DamageType's own multiplier, at the level.
    float getDamageMult(int32_t level, int32_t damageType) const;
    int32_t getProjExtras(int32_t level) const;
    int32_t getMonsterMaxCount(int32_t level) const;
    // MonsterLevel at the level, plus MonsterLevelPerUserLevel for each user level above 1.
    int32_t getMonsterLevel(int32_t level, int32_t userLevel) const;
    bool countsMonstersPerItem() const;
    // Heal at the level, plus HealPercent of the target's maximum health when there is a target.
    int32_t getHeal(int32_t level, const EntityBase* target) const;
    // ReuseTime at the level, shortened by the item's weapon speed.
    float getReuseTime(int32_t level, const ItemBase* item) const;
    // 0.5, moved 5% per level of HitStrength above or below the target's level, in 0..1.
    float getHitStrengthChance(int32_t level, int32_t targetLevel) const;
    // The type of the direct damage, else of the projectile's, else Physical.
    int32_t getMainDamageType() const;

    // Stat tables at a level. getStatMult is a factor (1 at level 0, 0 for a stat the skill does
    // not multiply).
    float getStatMult(int32_t stat, int32_t level) const;
    float getDynamicStatChange(int32_t level, int32_t index) const;
    float getDefendingDynamicStatChange(int32_t level, int32_t index) const;
    float getDynamicStatMult(int32_t level, int32_t index) const;
    float getDefendingDynamicStatMult(int32_t level, int32_t index) const;

    // Damage at a level, inflated per level and scaled by the item's damage fractions.
    int32_t getProjMinDamage(int32_t level, const ItemBase* item) const;
    int32_t getProjMaxDamage(int32_t level, const ItemBase* item) const;
    int32_t getProjRadiusMinDamage(int32_t level, const ItemBase* item) const;
    int32_t getProjRadiusMaxDamage(int32_t level, const ItemBase* item) const;
    int32_t getMinDamage(int32_t level, const ItemBase* item) const;
    int32_t getMaxDamage(int32_t level, const ItemBase* item) const;
    // Adds the direct damage at a distance: full up to FullDamageRange, then falling linearly to
    // MaxRangeDamageMult at MaxRange and on beyond it, but never below nothing.
    void addDamage(const ItemBase* item, int32_t level, DamageList& list, float distance) const;
    // Whether a passive skill's bonuses apply to a skill or a status effect entry: a passive with
    // neither a skill list nor effects applies to all unless explicitOnly.
    bool enhances(const SkillBase* skill, const DatabaseEntry* effectEntry, bool explicitOnly) const;

    // Levels and requirements.
    // 1 for a BasicSkill, else MaxSkillLevel (below 1: no cap).
    int32_t getMaxSkillLevel() const;
    // The skill lets its holder use items of that ItemRequirement.
    bool grantsItemRequirement(int32_t requirement) const;
    // The shared use check: the first failing test's code, in the order power (not for actors),
    // stamina, enemy, dead body, lockable object, combat, entity states, range; Success when all
    // pass. stats is the user's stat array, entityStates its EntityState bits.
    SkillUseResult checkUse(const IntArray& stats, const EntityBase* user, const EntityBase* target,
                            uint32_t entityStates, int32_t level, bool ignoreStates, bool skipEnemy,
                            const ItemBase* item) const;
    // At least one of RequiredEntityState-One and all of RequiredEntityState-All are in the mask.
    bool meetsEntityStates(uint32_t mask) const;
    // After a use: the required states are used up, except Stealthed, EnemyStealthed and
    // HasEnemies, which belong to other rules.
    void consumeEntityStates(EntityBase* entity) const;
    // Range and firing arc: the target between MinRange and MaxRange (scaled by the item's range)
    // and inside LineOfSightDegrees around the user's facing.
    bool isInRange(const EntityBase* user, const ItemBase* item, const EntityBase* target) const;
    // The range a user prefers to be at before choosing the skill: a quarter inside MaxRange and
    // a quarter outside MinRange.
    bool isInPreferredRange(const EntityBase* target, const EntityBase* user) const;
    bool isMoraleInWindow(float morale) const;
    // HealthPercent windows are fractions of 1; false for a maximum of 0 or less.
    bool isHealthInWindow(int32_t health, int32_t maxHealth) const;

    // Bit n set for EntityState n: any one of them, or all of them, must hold.
    uint32_t getRequiredEntityStatesAny() const { return requiredEntityStatesAny; }
    uint32_t getRequiredEntityStatesAll() const { return requiredEntityStatesAll; }
    const std::vector<int32_t>& getCureEffectDamageTypes() const { return cureEffectDamageTypes; }

    int32_t getMinMonsterRarity() const { return minMonsterRarity; }
    int32_t getMaxMonsterRarity() const { return maxMonsterRarity; }
    // The opposite of "MonsterNoSave".
    bool spawnedMonstersSaved() const { return monstersSaved; }
    int32_t getStatRequirement() const { return statRequirement; }
    int32_t getPointsRequired() const { return pointsRequired; }
    int32_t getStatChangePerAttributeStat() const { return statChangePerAttributeStat; }
    int32_t getStatChangePerAttributeAttribute() const { return statChangePerAttributeAttribute; }

    // Skills used after a delay: equal lengths, paired by place.
    const std::vector<std::string>& getDelaySkillNames() const { return delaySkillNames; }
    const std::vector<float>& getDelaySkillTimes() const { return delaySkillTimes; }

private:
    // Makes an effect (and its per-level effect) from the entry a key names.
    static void makeStatusEffect(const std::string& name, std::unique_ptr<StatusEffectBase>& effect,
                                 std::unique_ptr<StatusEffectBase>& perLevelEffect);
    void readMonsterKeys(const DatabaseEntry& source);
    void readStatKeys(const DatabaseEntry& source);

    SkillDefinitionValues values;            // plain key values
    const SkillDefinition* perLevel = nullptr; // "PerLevel": a skill loaded before this one
    std::vector<const SkillDefinition*> skillList; // "Skill", filled by resolveSkillList
    std::unique_ptr<StatusEffectBase> statusEffect;                // "StatusEffect"
    std::unique_ptr<StatusEffectBase> statusEffectPerLevel;        // its "PerLevel" entry
    std::unique_ptr<StatusEffectBase> monsterStatusEffect;         // "MonsterStatusEffect"
    std::unique_ptr<StatusEffectBase> monsterStatusEffectPerLevel; // its "PerLevel" entry
    IntArray statChange;                     // "StatChange" + stat name
    IntArray statMult;                       // "StatMult" + stat name, x 1000 truncated
    std::array<float, DynamicStatCount> dynamicStatChange{};          // "DynamicStatChange" + name
    std::array<float, DynamicStatCount> dynamicStatMult{};            // "DynamicStatMult" + name
    std::array<float, DynamicStatCount> defendingDynamicStatChange{}; // "DefendingDynamicStatChange" + name
    std::array<float, DynamicStatCount> defendingDynamicStatMult{};   // "DefendingDynamicStatMult" + name
    std::array<float, DamageTypeCount> damageMult{};                  // "DamageMult" + damage type name
    uint32_t requiredEntityStatesAny = 0;    // "RequiredEntityState-One"
    uint32_t requiredEntityStatesAll = 0;    // "RequiredEntityState-All"
    std::vector<int32_t> cureEffectDamageTypes; // "CureEffectDamageType"
    std::vector<const DatabaseEntry*> monsterArchetypes;   // "MonsterArchetype", misses left out
    const DatabaseEntry* monsterType = nullptr;            // "MonsterType"
    int32_t minMonsterRarity = 0;            // "MinMonsterRarity"
    int32_t maxMonsterRarity = 0;            // "MaxMonsterRarity" (Legend when spawning without it)
    bool monstersSaved = true;               // not "MonsterNoSave"
    std::vector<const DatabaseEntry*> despawnMonsterTypes; // "DespawnMonsterType", misses kept as null
    std::vector<const DatabaseEntry*> enhanceStatusEffects; // "EnhanceStatusEffect", misses left out
    const DatabaseEntry* addItemInList = nullptr; // "AddItemInList"
    int32_t statRequirement = CharacterStat::None; // "StatReq"
    int32_t pointsRequired = 0;              // "PointsReq"
    int32_t statChangePerAttributeStat = CharacterStat::None;      // "StatChangePerAttributeStat"
    int32_t statChangePerAttributeAttribute = CharacterStat::None; // "StatChangePerAttributeAttribute"
    std::vector<std::string> delaySkillNames; // "DelaySkillName"
    std::vector<float> delaySkillTimes;       // "DelaySkillTime"
};
