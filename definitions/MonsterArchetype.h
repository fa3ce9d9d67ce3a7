// A monster archetype: what a whole family of monster types shares (senses, speed, combat and
// skill timing, loot, NPC roles, followers, morale, sounds and light), read from one database
// entry of type MonsterArchetype. The settings own every archetype, build them once at start-up
// and nobody changes them afterwards; main thread only.
#pragma once

#include "core/ColorSystem.h"
#include "core/DatabaseEntry.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Attachment;
class Formation;
class MonsterType;
class NpcChat;

class MonsterArchetype
{
public:
    static constexpr int damageTypeCount = 6;       // Physical ... Magic
    static constexpr int attackSoundTypeCount = 14; // DeadlyHit ... HitComponentBig

    // Fills the record from its entry; called once, after the classes, attachments, chats and
    // formations exist.
    void load(DatabaseEntry* entry);

    // The archetype's types whose difficulty-adjusted level range holds the level, each once.
    void typesForLevel(int32_t level, std::vector<MonsterType*>& out) const;
    // One of typesForLevel, drawn from random stream 0; null when none fits.
    MonsterType* randomTypeForLevel(int32_t level) const;
    // AttackTime spread by AttackTimeSpread either way, drawn from stream 0.
    float randomAttackTime() const;
    // The wait before the next skill at the fraction of health left; 0 without skill waits.
    float skillWaitTime(float healthFraction) const;
    // MoraleChangeWhenDamaged of the type per whole multiple of the maximum health in the damage.
    float moraleChangeForDamage(int32_t damageType, int32_t damage, int32_t maxHealth) const;
    // One of DonationRewardStatusEffect, drawn from stream 0; "" for none.
    std::string randomDonationStatusEffect() const;

    // Registry bookkeeping: the builder appends the archetype's ordinary types (not Unique or
    // Legend) in registry order.
    void addMonsterType(MonsterType* type) { monsterTypes.push_back(type); }
    DatabaseEntry* getEntry() const { return entry; }
    const std::string& getName() const { return name; }
    const std::string& getArchetypeName() const { return archetypeName; }
    const std::vector<MonsterType*>& getMonsterTypes() const { return monsterTypes; }

    std::string name;                        // its entry's name
    DatabaseEntry* entry = nullptr;          // not owned
    std::vector<MonsterType*> monsterTypes;  // not owned; its types that are not Unique or Legend
    bool usesSkillWait = false;              // a maximum skill wait is above 0

    // Identity, model and light.
    int32_t classIndex = 0;                  // "Class": index of the CharacterClass, 0 when unknown
    std::string archetypeName;               // name as shown
    std::string modelName;
    std::string factionName;
    bool npc = false;
    float alpha = 0.0f;
    std::string randomNameFile;
    float lightIntensity = 0.0f;
    Color lightColor{};
    int32_t lightType = 0;                   // LightType
    bool randomColor = false;                // the light colour is random between the limits
    Color randomColorMin{};
    Color randomColorMax{};
    std::vector<int32_t> hideSurface;        // surface indices hidden on the model
    std::vector<std::string> precache;       // resources loaded in advance
    int32_t headSurface = 0;
    std::vector<std::string> randomHeadTexture;
    bool randomScale = false;
    float minRandomScale = 0.0f;
    float maxRandomScale = 0.0f;
    bool randomYawRotation = false;
    float minRandomYawRotation = 0.0f;
    float maxRandomYawRotation = 0.0f;
    std::string introText;
    float scale = 0.0f;
    float radius = 0.0f;
    float selectRadius = 0.0f;
    int32_t npcType = 0;                     // NpcType; None unless Npc is set
    std::string textFile;
    std::string collisionMask;
    bool male = false;
    bool useFancyExplosion = false;

    // Movement, senses, timing and behaviour.
    float baseAggressionRange = 0.0f;
    float baseHidingAggressionRange = 0.0f;
    int32_t baseSpeed = 0;
    int32_t minSprintSpeed = 0;
    int32_t maxSprintSpeed = 0;
    float idleDistance = 0.0f;
    float enemyStealthedAggressionMultiplier = 0.0f;
    float enemyStealthedAggressionChance = 0.0f;
    float invisibleDistance = 0.0f;
    float maxLookAtDistance = 0.0f;
    float attackTime = 0.0f;
    float attackTimeSpread = 0.0f;           // relative spread of attackTime
    float sensesTime = 0.0f;
    float hearingTime = 0.0f;
    float knowledgeTime = 0.0f;
    bool startActive = false;
    float healingHateMult = 0.0f;
    bool canTurn = false;
    bool canMove = false;
    bool canFly = false;
    bool simpleDefenseOnly = false;
    float minSkillWaitFullHealth = 0.0f;
    float maxSkillWaitFullHealth = 0.0f;
    float minSkillWaitLowHealth = 0.0f;
    float maxSkillWaitLowHealth = 0.0f;
    float lowHealthPercent = 0.0f;           // health fraction below which health is low
    bool alwaysWander = false;
    float hideChance = 0.0f;
    float groupExtraHideChance = 0.0f;
    bool hiddenWhenDead = false;
    float deathFadeTime = 0.0f;
    float removeFadeTime = 0.0f;
    bool attackObjectsInWay = false;
    float painNoiseRange = 0.0f;
    bool changeEnemyEveryHateChange = false;
    bool neverChangeEnemies = false;
    float chanceToAttackEnemyUseObjects = 0.0f;
    float accelerationMult = 0.0f;
    float turnSpeedMult = 0.0f;

    // Combat, skills and rewards for kills.
    std::string deathSkill;
    float autoRezTime = 0.0f;
    std::vector<std::string> skills;         // "Skill"
    std::vector<std::string> requiredSkills; // "RequiredSkill"
    std::vector<std::string> randomSkills;   // "RandomSkill"
    int32_t numRandomSkills = 0;
    bool useSkillPoints = false;
    std::vector<std::string> enhancements;   // "Enhancement"
    float armorMult = 0.0f;
    float defenseMult = 0.0f;
    float attackMult = 0.0f;
    float healthMult = 0.0f;
    float ecmMult = 0.0f;
    float eccmMult = 0.0f;
    int32_t startingSkillPoints = 0;
    float xpMult = 0.0f;                     // multiplier of the experience for a kill
    int32_t scoreForKill = 0;
    int32_t reputationChangeForKill = 0;
    float hitDurabilityMult = 0.0f;
    float healthToShieldsMult = 0.0f;
    float healthToArmorPlatingMult = 0.0f;

    // Items, loot and donations.
    std::vector<DatabaseEntry*> startingItems; // "StartingItem"; unknown names dropped
    bool randomItems = false;
    int32_t lootExtraMoney = 0;
    int32_t lootExtraItemsChance = 0;
    int32_t lootExtraMagicChance = 0;
    bool noLoot = false;
    float startingMoneyMult = 0.0f;
    std::vector<const Attachment*> attachments; // "Attachment"; unknown names dropped
    DatabaseEntry* questItem = nullptr;
    float questItemDropChance = 0.0f;
    std::string questItemName;
    DatabaseEntry* guardItem = nullptr;
    float guardValueMult = 0.0f;
    bool alwaysNormalRarity = false;
    bool canRepairItems = false;
    bool attachmentsAllowed = true;          // the opposite of "NoAttachments"
    bool itemsCanChangeSkin = false;
    float donationRewardChance = 0.0f;
    float donationRewardChanceSuccessMult = 0.0f;
    std::vector<std::string> donationRewardStatusEffects; // "DonationRewardStatusEffect"
    bool donationRewardOnSelf = false;
    float upgradeChanceMult = 0.0f;
    int32_t lootRarity = 0;                  // MonsterRarity

    // Roles, spawning and kinds.
    bool givesQuests = false;
    bool canBeRescued = false;
    bool canReceiveDelivery = false;
    bool canGiveDelivery = false;
    bool canBeEscorted = false;
    bool canBeRaised = false;
    bool canBeSpawned = false;
    bool canGoRenegade = false;
    bool canBeEaten = false;
    bool canKidnap = false;
    bool canBeScout = false;
    bool canBeAssassin = false;
    float initChance = 0.0f;                 // chance used when a level is first filled
    float spawnChance = 0.0f;                // weight in random spawning
    bool canBeGuard = false;
    bool canBeBoss = false;
    bool canGiveMonsterQuest = false;
    bool canHaveUprising = false;
    bool canBeQuestGoal = false;
    bool canBePurged = false;
    bool hideFromMiniMap = false;
    bool storeInWorldMap = false;
    float minDistanceFromSameType = 0.0f;
    bool trap = false;
    bool inanimate = false;
    bool secretMonster = false;
    bool starbase = false;
    bool starbaseMilitary = false;
    bool requiredLevelObject = false;
    bool nameSeedFromLevel = false;
    bool comesFromFighterBay = false;
    bool canBeBoarded = false;

    // Attackability, NPC kinds, personalities and groups.
    std::vector<const NpcChat*> npcChats;    // "NpcChat"; unknown names dropped
    bool useLeaderFaction = false;
    bool canBeAttacked = false;
    bool canPlayerAttack = false;
    bool canBeSelected = false;
    bool canBeHurt = false;
    bool canBeCriticallyHit = false;
    bool canGetDeepWounds = false;
    bool canBeStunned = false;
    bool canLifeBeStolen = false;
    bool npcGhost = false;
    bool npcRenegade = false;
    bool npcPrisoner = false;
    bool npcVorsCursed = false;
    bool npcThief = false;
    std::vector<std::string> personalityNames; // "PersonalityName"
    int32_t minPersonalities = 0;
    int32_t maxPersonalities = 0;
    bool noRelationships = false;
    const Formation* formation = nullptr;    // null when not found
    std::string subraceName;
    float subracePlanetDestroyedChance = 0.0f;

    // Sounds, calls, followers and special effects.
    std::string onSightSound;
    std::string onHateSound;
    std::string idleSound;
    std::string painSound;
    DatabaseEntry* idleCallGroup = nullptr;  // "IdleCallGroupName"
    std::vector<DatabaseEntry*> followers;   // "Follower"; an unknown name stays as a null
    int32_t maxFollowers = 0;                // negative: no limit
    float followerRange = 0.0f;
    bool clearFollowerEnemies = false;
    std::string followerStatusEffect;
    DatabaseEntry* music = nullptr;
    float victimRaiseDeadTime = 0.0f;
    std::string victimRaiseDeadStatusEffect;
    float gargoyleChance = 0.0f;
    float gargoyleStatueChance = 0.0f;
    std::string successfullKillStatusEffect;

    // Morale.
    float moraleBase = 0.0f;
    float moraleMin = 0.0f;                  // applied only when below 0
    float moraleMax = 0.0f;                  // applied only when above 0
    float moraleChangePerSec = 0.0f;
    float moraleChangeOnHit = 0.0f;
    float moraleChangeWhenHurt = 0.0f;
    float moraleChangeWhenHurtNoEnemy = 0.0f;
    float moraleChangeOnSteal = 0.0f;
    float moraleChangeOnNearbyLightningStrike = 0.0f;
    // The three source lists correspond by position; readers bound each index by its own list.
    std::vector<int32_t> moraleSourceTypes;       // MoraleSourceType
    std::vector<int32_t> moraleSourceHazardTypes; // DamageType
    std::vector<float> moraleSourceChanges;
    float moraleSourceRange = 0.0f;
    float moraleBonusLevel = 0.0f;
    std::string moraleBonusName;
    float moralePenaltyLevel = 0.0f;
    std::string moralePenaltyName;

    // Families by DamageType and AttackSoundType.
    std::array<int32_t, damageTypeCount> baseResistance{};      // "BaseResistance" + damage type
    std::array<float, damageTypeCount> damagePercent{};         // "DamagePercent" + damage type
    std::array<std::string, attackSoundTypeCount> attackSounds;  // "AttackSound" + outcome
    std::array<std::string, attackSoundTypeCount> combatEffects; // "CombatEffect" + outcome
    std::vector<float> moraleChangeWhenDamaged; // six, by damage type
};

// The entry of the archetype of a monster type entry (following its "BaseMonsterType"); null when
// the identifier, the base type or the archetype names no entry.
DatabaseEntry* monsterArchetypeEntry(DatabaseEntryId monsterTypeId);
