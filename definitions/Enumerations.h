// The game's fixed named enumerations: stats, inventory groups, equipment places, item kinds and
// slots, rarities, damage types, behaviours and the rest of the shared vocabulary. Each list is a
// constant table of names in value order (the data names values by these names, ignoring case)
// and a C++ enumeration of the same values for code. Built before start-up, read-only, used from
// the main thread. The palette's colour names live with the colour system in core.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Each list is written once, as X(name) rows; the enumeration and its name table both come from it.
#define TE_ENUM_VALUE(name) name,

// Row order fixes the values, so a row inserted mid-list renumbers those after it. Some offsets
// follow from the order: the Base stats are 0 to 5 and their plain counterparts 6 to 11, so
// Strength is BaseStrength + 6; Skill1 is 12 and Skill60 is 71, so skill n is 11 + n. Num (158)
// and None (159) are ordinary rows with names of their own, and Count, 160, comes after both.
#define TE_CHARACTER_STATS(X)                                                                                    \
    X(BaseStrength) X(BaseDexterity) X(BaseVitality) X(BaseIntelligence) X(BaseSpirit) X(BaseCaptain)          \
    X(Strength) X(Dexterity) X(Vitality) X(Intelligence) X(Spirit) X(Captain)                                  \
    X(Skill1) X(Skill2) X(Skill3) X(Skill4) X(Skill5) X(Skill6) X(Skill7) X(Skill8) X(Skill9) X(Skill10)      \
    X(Skill11) X(Skill12) X(Skill13) X(Skill14) X(Skill15) X(Skill16) X(Skill17) X(Skill18) X(Skill19)        \
    X(Skill20) X(Skill21) X(Skill22) X(Skill23) X(Skill24) X(Skill25) X(Skill26) X(Skill27) X(Skill28)        \
    X(Skill29) X(Skill30) X(Skill31) X(Skill32) X(Skill33) X(Skill34) X(Skill35) X(Skill36) X(Skill37)        \
    X(Skill38) X(Skill39) X(Skill40) X(Skill41) X(Skill42) X(Skill43) X(Skill44) X(Skill45) X(Skill46)        \
    X(Skill47) X(Skill48) X(Skill49) X(Skill50) X(Skill51) X(Skill52) X(Skill53) X(Skill54) X(Skill55)        \
    X(Skill56) X(Skill57) X(Skill58) X(Skill59) X(Skill60)                                                     \
    X(Defense) X(Block) X(Parry) X(Deflection) X(Evade) X(Dodge) X(Attack) X(AttackSpeed) X(Armor)             \
    X(ArmorPiercing) X(Power) X(MaxPower) X(MaxHealth) X(PowerRising) X(Level) X(Xp) X(XpNeeded) X(XpDebt)     \
    X(MinDamage) X(MaxDamage) X(HealthRegen) X(PowerRegen) X(Class) X(AttributePointsLeft) X(SkillPointsLeft)  \
    X(Movement) X(Money) X(ResistancePhysical) X(ResistanceFire) X(ResistanceCold) X(ResistancePoison)         \
    X(ResistanceLightning) X(ResistanceMagic) X(ExtraMoney) X(ItemsChance) X(MagicChance) X(LightIntensity)    \
    X(Size) X(LastSkillRaised) X(DisarmTrap) X(SecretsFound) X(SpecificSecrets) X(Score) X(Lives) X(Stamina)   \
    X(MaxStamina) X(SkillTree1) X(SkillTree2) X(ReputationLevel) X(ReputationPoints)                           \
    X(ReputationPointsNeeded) X(Perception) X(LockPicking) X(SkillSpeed) X(TempCriticalHit)                    \
    X(TempCrushingBlow) X(TempStunningBlow) X(TempDeepWounds) X(TempCriticalHeal) X(TempMagicCriticalHit)      \
    X(TempMagicCrushingBlow) X(TempHealthRegen) X(TempPowerRegen) X(TempArmorPlatingRegen)                     \
    X(TempShieldsRegen) X(Hunger) X(Happiness) X(Thrust) X(PowerLoad) X(MaxPowerLoad) X(Shields)              \
    X(MaxShields) X(ShieldsRegen) X(ArmorPlating) X(MaxArmorPlating) X(ArmorRegen) X(Hull) X(Weight)           \
    X(Population) X(Food) X(Minerals) X(InitialGroupStrength) X(Radar) X(ECM) X(ECCM) X(ItemDps) X(Num)        \
    X(None)

// The 28 rows take values 0 to 27. Numbered bags form runs: Bag n is 1 + n, StashBag n is 6 + n
// and LootBag n is 15 + n, so LootBag3 is 18. A row added at the end takes 28, the first unnamed
// value, and leaves Count at 37.
#define TE_INVENTORY_GROUP_INDEXES(X)                                                                            \
    X(Main) X(Equipment) X(Bag1) X(Bag2) X(Bag3) X(Bag4) X(Stash) X(StashBag1) X(StashBag2) X(StashBag3)        \
    X(StashBag4) X(StashBag5) X(StashBag6) X(StashBag7) X(StashBag8) X(Loot) X(LootBag1) X(LootBag2)           \
    X(LootBag3) X(LootBag4) X(LootBag5) X(LootBag6) X(LootBag7) X(LootBag8) X(House) X(Bookshelf) X(Backup)    \
    X(Crafting)

// Equipment places of a ship. The slot size of each follows from its value (slotTypeOfEquipedLocation):
// 0 to 9 and 30 heavy, 10 to 19 and 31 medium, 20 to 29, 32 and 33 light, 34 none.
#define TE_EQUIPED_LOCATIONS(X)                                                                                  \
    X(None) X(Heavy1) X(Heavy2) X(Heavy3) X(Heavy4) X(Heavy5) X(Heavy6) X(Heavy7) X(Heavy8) X(Heavy9)           \
    X(Medium1) X(Medium2) X(Medium3) X(Medium4) X(Medium5) X(Medium6) X(Medium7) X(Medium8) X(Medium9)         \
    X(Medium10) X(Light1) X(Light2) X(Light3) X(Light4) X(Light5) X(Light6) X(Light7) X(Light8) X(Light9)      \
    X(Light10) X(Engine) X(Shield) X(Radar) X(Computer) X(Hold)

// Item types and slot types agree from Head (0) to HandSecondary (13) and then part: Ranged is 16
// here but 14 as a slot type, Heavy is 25 here but 22 there. HandEither and HandBoth have no slot
// type of the same name, so going from type to slot needs a mapping, not a cast.
#define TE_ITEM_TYPES(X)                                                                                         \
    X(Head) X(Neck) X(Shoulders) X(Back) X(Chest) X(Wrists) X(Hands) X(Waist) X(Legs) X(Feet) X(Ring)          \
    X(Jewelry) X(HandPrimary) X(HandSecondary) X(HandEither) X(HandBoth) X(Ranged) X(Bag) X(Tome) X(Guard)     \
    X(Relic) X(QuestStart) X(Food) X(Drink) X(Potion) X(Heavy) X(Medium) X(Light) X(Technology) X(Other)

// None stands last, at 25, so a zero-filled slot type means Head, not None. The number 25 is also
// ItemType::Heavy, and once both are held as int32_t the compiler cannot tell them apart.
#define TE_ITEM_SLOT_TYPES(X)                                                                                    \
    X(Head) X(Neck) X(Shoulders) X(Back) X(Chest) X(Wrists) X(Hands) X(Waist) X(Legs) X(Feet) X(Ring)          \
    X(Jewelry) X(HandPrimary) X(HandSecondary) X(Ranged) X(Bag) X(Guard) X(Relic) X(Tome) X(General) X(Key)    \
    X(Powerup) X(Heavy) X(Medium) X(Light) X(None)

// MaxCount is a row like the others, with value 8 and a name in the table, while Count is 9. A
// loop bounded by Count therefore also visits MaxCount.
#define TE_STATUS_EFFECT_TYPES(X)                                                                                \
    X(Normal) X(Combine) X(OnlyOne) X(OnePerInflicter) X(OnlyOneExact) X(OnlyOneKeepOld)                       \
    X(OnlyOneKeepOldResetTime) X(Cancel) X(MaxCount)

// Values climb from None (0) to HighestPriority (15), so code that compares priorities as numbers
// depends on the row order: Dying (13) then outranks Dead (12), and both outrank the attack rows,
// 9 to 11.
#define TE_ANIMATION_PRIORITIES(X)                                                                               \
    X(None) X(Override) X(Idle) X(IdleHidden) X(IdleSound) X(Movement) X(ClientSideIdle)                       \
    X(ClientSideIdleStealth) X(ClientSideMovement) X(Attack) X(SpecialAttackStart) X(SpecialAttack) X(Dead)    \
    X(Dying) X(ServerControlled) X(HighestPriority)

#define TE_STATUS_TYPES(X) X(Normal) X(Distracted)

// Names shared with other lists carry other numbers: UseSkill is 2 here and 17 in ActorBehavior,
// Hit is 7 here and 8 in EntityState. Compare a value only with constants of its own namespace.
#define TE_SIMPLE_EVENTS(X)                                                                                      \
    X(None) X(Move) X(UseSkill) X(SkillFinished) X(PathFindingFailed) X(PathFindingSuccess)                    \
    X(AttackSuccessful) X(Hit) X(DamageOverTime) X(Attacked)

// Item and monster rarities share values 0 to 4, Normal to VeryRare, and differ above: 5 is Set
// for an item but Unique for a monster.
#define TE_ITEM_RARITIES(X)                                                                                      \
    X(Normal) X(Common) X(Uncommon) X(Rare) X(VeryRare) X(Set) X(Unique) X(Artifact) X(Legendary)

// The list ends at Boss (7), so item rarity Legendary (8) equals MonsterRarity::Count and would
// index past a table of monster rarities. The row is spelled Legend here, not Legendary, and data
// must follow that.
#define TE_MONSTER_RARITIES(X)                                                                                   \
    X(Normal) X(Common) X(Uncommon) X(Rare) X(VeryRare) X(Unique) X(Legend) X(Boss)

// None is 0, so a cleared value means no action. The opening actions run from OpeningChest (3) to
// OpeningObject (6), and a range test on them holds only while those rows stay together.
#define TE_TIMED_ACTIONS(X)                                                                                      \
    X(None) X(UsingSkill) X(IdentifyingItem) X(OpeningChest) X(OpeningStash) X(OpeningDeadBody)                \
    X(OpeningObject) X(CreatingGate) X(Resurrecting) X(Scanning) X(EscapePodRescue) X(ResearchingAnomaly)      \
    X(MiningRock) X(Sabotage) X(Propaganda) X(Espionage) X(Rumor) X(PlantingBomb) X(DefusingBomb)

// A two-handed axe, sword or mace directly follows its one-handed form, as WeaponSword 11 and
// WeaponSwordTwoHanded 12. Adding 1 is still no general rule: WeaponDagger + 1 is WeaponAxe.
#define TE_ITEM_REQUIREMENTS(X)                                                                                  \
    X(None) X(Health) X(Mana) X(Faith) X(ArmorCloth) X(ArmorLeather) X(ArmorMail) X(ArmorPlate)                \
    X(WeaponDagger) X(WeaponAxe) X(WeaponAxeTwoHanded) X(WeaponSword) X(WeaponSwordTwoHanded) X(WeaponMace)    \
    X(WeaponMaceTwoHanded) X(WeaponStaff) X(WeaponBow) X(Shield) X(Cape)

// Shield (6) and Shields (14) are distinct requirements one letter apart, so a slip in the data
// still finds a valid row and logs nothing. Neither has the value of ItemRequirement::Shield, 17.
#define TE_MAGIC_REQUIREMENTS(X)                                                                                 \
    X(None) X(Weapon) X(Armor) X(Relic) X(PowerRegenClass) X(Durability) X(Shield) X(SpellFocus) X(Crew)       \
    X(RealCrew) X(Component) X(WeaponBeam) X(WeaponProjectile) X(UsesPower) X(Shields)                         \
    X(GeneratesPowerLoad) X(StoresPower)

// The order is that of the Resistance rows in CharacterStat, so type t pairs with stat 99 + t:
// Fire is 1 and ResistanceFire 100. Extend both lists together; a seventh type added here alone
// would pair, by that sum, with ExtraMoney (105).
#define TE_DAMAGE_TYPES(X) X(Physical) X(Fire) X(Cold) X(Poison) X(Lightning) X(Magic)

// There is no None row. A zero-filled behaviour reads as Sleep, so a holder that needs an unset
// state has to use a value outside 0 to 28.
#define TE_ACTOR_BEHAVIORS(X)                                                                                    \
    X(Sleep) X(Idle) X(Melee) X(ReturnHome) X(Ranged) X(Approach) X(Retreat) X(Suicide) X(Teleport)            \
    X(Spawner) X(RaiseDead) X(DestroyCorpse) X(EatCorpse) X(FollowLeader) X(AvoidLeader)                       \
    X(TeleportToLeader) X(TeleportRaid) X(UseSkill) X(Pray) X(LifestoneRegen) X(Adventure) X(Jump)             \
    X(UseObject) X(Activity) X(Scout) X(Colonize) X(AttackPlanet) X(Deliver) X(Transfer)

#define TE_SPEAKER_TYPES(X)                                                                                      \
    X(Dolby) X(HeadPhones) X(Mono) X(Quad) X(Stereo) X(Surround) X(Dts) X(Prologic2) X(Prologic2Interior)

#define TE_SKILL_TYPES(X)                                                                                        \
    X(Dot) X(DirectDamage) X(Situational) X(Finish) X(Heal) X(Buff) X(Debuff) X(Stealth) X(Simple)

// Four records take two neighbouring rows, the figure and then its Info: 8 and 9, 10 and 11, 12
// and 13, 14 and 15. A new row between the two would break code that reaches the Info by adding 1.
#define TE_CHARACTER_FUN_STATS(X)                                                                                \
    X(Kills) X(Deaths) X(KillsPerDeath) X(GoldFound) X(TimePlayedMilliSeconds) X(TimePlayedDays)               \
    X(MaxDamageDealt) X(MaxDamageTaken) X(StrongestMonsterDefeated) X(StrongestMonsterDefeatedInfo)            \
    X(ToughestBattleWon) X(ToughestBattleWonInfo) X(StrongestMonsterKilledBy)                                  \
    X(StrongestMonsterKilledByInfo) X(WeakestMonsterKilledBy) X(WeakestMonsterKilledByInfo) X(QuestsSolved)    \
    X(MaxDamageDealtAtOnce) X(MaxHealthHealed) X(RaidsOffensiveWon) X(RaidsOffensiveTotal)                     \
    X(RaidsDefensiveWon) X(RaidsDefensiveTotal) X(DestroyedByMonsters) X(BestTrapDisarmed) X(GemsFound)        \
    X(TotalDamageTaken) X(PowerupsUsed) X(BonusScores) X(GamesWon) X(GamesLost) X(GamesAbandoned)              \
    X(GamesPartiallyWon) X(EscapePodSuccess) X(DoomsdayWeaponsUsed) X(AlliesRisenToPower)                      \
    X(CovenantsDestroyed) X(PlanetsDestroyed) X(GamesWonDiplomatic) X(GamesWonMilitary)                        \
    X(GamesWonEconomic) X(GamesWonFear) X(GamesWonLegend) X(GamesWonQuests)

// Free1 and Free2 occupy values 1 and 2. Dropping them would move AbsoluteInfluence from 3 to 1
// and shift the later rows with it.
#define TE_COVENANT_STATS(X)                                                                                     \
    X(GuardCosts) X(Free1) X(Free2) X(AbsoluteInfluence) X(MaxNPCs) X(MaxLifeStone) X(People) X(Items)         \
    X(LifeStone) X(House) X(Money) X(InfluenceAdventure) X(InfluenceCompetition) X(InfluenceWorld)             \
    X(InfluenceTransferred) X(Technology)

#define TE_COVENANT_FUN_STATS(X) X(WorldsConquered) X(WorldsLost) X(WorldsAbandoned) X(WorldsAllyWin)

// A bare stat index is ambiguous until its list is known: 3 is BaseIntelligence in CharacterStat,
// GoldFound in CharacterFunStat, AbsoluteInfluence in CovenantStat and WorldsAllyWin in
// CovenantFunStat.
#define TE_STAT_TYPES(X)                                                                                         \
    X(Normal) X(Fun) X(Covenant) X(CovenantFun) X(PlayerCovenant) X(GlobalNormal) X(GlobalFun) X(GlobalOther)  \
    X(TotalNormal) X(TotalFun) X(TotalOther) X(Other)

// A Max row stands right after its current value, as Shields 13 and MaxShields 14; MaxSpeed (17)
// is the exception, having no current row. Rows that share a name with CharacterStat have other
// numbers: Power is 2 here and 82 there.
#define TE_STAT_OTHER_INDEXES(X)                                                                                 \
    X(Health) X(MaxHealth) X(Power) X(MaxPower) X(TimedEvent) X(MaxTimedEvent) X(CovenantHealth)               \
    X(CovenantMaxHealth) X(Dps) X(EquipmentWorth) X(InventoryWorth) X(CovenantPower) X(CovenantMaxPower)       \
    X(Shields) X(MaxShields) X(ArmorPlating) X(MaxArmorPlating) X(MaxSpeed)

// The first 13 states repeat in the same order with the Enemy prefix, so the enemy form is the
// value + 13: Dodge 3 gives EnemyDodge 16. HasEnemies (26) has no pair. A state added to one half
// needs its twin at the same place in the other, and the offset then becomes 14.
#define TE_ENTITY_STATES(X)                                                                                      \
    X(Block) X(Parry) X(Deflection) X(Dodge) X(Evade) X(CriticalHit) X(CrushingBlow) X(DeepWounds) X(Hit)      \
    X(MinorDistraction) X(DecentDistraction) X(MajorDistraction) X(Stealthed) X(EnemyBlock) X(EnemyParry)      \
    X(EnemyDeflection) X(EnemyDodge) X(EnemyEvade) X(EnemyCriticalHit) X(EnemyCrushingBlow)                    \
    X(EnemyDeepWounds) X(EnemyHit) X(EnemyMinorDistraction) X(EnemyDecentDistraction)                          \
    X(EnemyMajorDistraction) X(EnemyStealthed) X(HasEnemies)

// Several names also occur in CharacterStat, but no fixed offset links them: PowerRegen is 17 here
// and 93 there, HealthRegen 18 here and 92 there, in reversed order.
#define TE_DYNAMIC_CHARACTER_STATS(X)                                                                            \
    X(CriticalHit) X(CrushingBlow) X(StunningBlow) X(DeepWounds) X(ExtraDamage) X(HealthChange) X(TotalTime)   \
    X(ExtraPowerGainChance) X(PowerGainMult) X(InCombatPowerGainMult) X(HateChange) X(GeneralPower)            \
    X(CastTime) X(CriticalHeal) X(HealingHate) X(SkillDamage) X(PowerNeeded) X(PowerRegen) X(HealthRegen)      \
    X(ShieldsRegen) X(ArmorRegen) X(MagicCriticalHit) X(MagicCrushingBlow) X(Attack) X(ScoreKillMult)          \
    X(ScoreItemMult) X(EscapeNotice) X(ItemHealMult) X(ItemPowerGainMult) X(AggressionMult)                    \
    X(FoodProduction) X(MineralsProduction) X(TechnologyProduction) X(MoneyProduction) X(PopulationGrowth)

// Miss comes first, so Block to Evade are their EntityState values + 1. CharacterStat swaps the
// last two rows: kind + 72 is right for Block (73), Parry and Deflection, but for Dodge (4) it
// gives 76, which is Evade.
#define TE_AVOIDANCE_KINDS(X) X(Miss) X(Block) X(Parry) X(Deflection) X(Dodge) X(Evade)

#define TE_COVENANT_DIFFICULTY_LEVELS(X) X(Easy) X(Average) X(Hard) X(VeryHard)

// The digit belongs to the name, not the value: Ultimate is 4 and Ultimate4 is 7.
#define TE_WORLD_DIFFICULTY_LEVELS(X)                                                                            \
    X(Normal) X(Champion) X(Elite) X(Legendary) X(Ultimate) X(Ultimate2) X(Ultimate3) X(Ultimate4)

// Values for code, one namespace per enumeration so that stat vectors index by them directly.
namespace CharacterStat { enum Value : int32_t { TE_CHARACTER_STATS(TE_ENUM_VALUE) Count }; }
namespace InventoryGroupIndex
{
// 28 to 36 are groups without a name of their own.
enum Value : int32_t { TE_INVENTORY_GROUP_INDEXES(TE_ENUM_VALUE) Count = 37 };
}
namespace EquipedLocation { enum Value : int32_t { TE_EQUIPED_LOCATIONS(TE_ENUM_VALUE) Count }; }
namespace ItemType { enum Value : int32_t { TE_ITEM_TYPES(TE_ENUM_VALUE) Count }; }
namespace ItemSlotType { enum Value : int32_t { TE_ITEM_SLOT_TYPES(TE_ENUM_VALUE) Count }; }
namespace StatusEffectType { enum Value : int32_t { TE_STATUS_EFFECT_TYPES(TE_ENUM_VALUE) Count }; }
namespace AnimationPriority { enum Value : int32_t { TE_ANIMATION_PRIORITIES(TE_ENUM_VALUE) Count }; }
namespace StatusType { enum Value : int32_t { TE_STATUS_TYPES(TE_ENUM_VALUE) Count }; }
namespace SimpleEvent { enum Value : int32_t { TE_SIMPLE_EVENTS(TE_ENUM_VALUE) Count }; }
namespace ItemRarity { enum Value : int32_t { TE_ITEM_RARITIES(TE_ENUM_VALUE) Count }; }
namespace MonsterRarity { enum Value : int32_t { TE_MONSTER_RARITIES(TE_ENUM_VALUE) Count }; }
namespace TimedAction { enum Value : int32_t { TE_TIMED_ACTIONS(TE_ENUM_VALUE) Count }; }
namespace ItemRequirement { enum Value : int32_t { TE_ITEM_REQUIREMENTS(TE_ENUM_VALUE) Count }; }
namespace MagicRequirement { enum Value : int32_t { TE_MAGIC_REQUIREMENTS(TE_ENUM_VALUE) Count }; }
namespace DamageType { enum Value : int32_t { TE_DAMAGE_TYPES(TE_ENUM_VALUE) Count }; }
namespace ActorBehavior { enum Value : int32_t { TE_ACTOR_BEHAVIORS(TE_ENUM_VALUE) Count }; }
namespace SpeakerType { enum Value : int32_t { TE_SPEAKER_TYPES(TE_ENUM_VALUE) Count }; }
namespace SkillType { enum Value : int32_t { TE_SKILL_TYPES(TE_ENUM_VALUE) Count }; }
namespace CharacterFunStat { enum Value : int32_t { TE_CHARACTER_FUN_STATS(TE_ENUM_VALUE) Count }; }
namespace CovenantStat { enum Value : int32_t { TE_COVENANT_STATS(TE_ENUM_VALUE) Count }; }
namespace CovenantFunStat { enum Value : int32_t { TE_COVENANT_FUN_STATS(TE_ENUM_VALUE) Count }; }
namespace StatType { enum Value : int32_t { TE_STAT_TYPES(TE_ENUM_VALUE) Count }; }
namespace StatOtherIndex { enum Value : int32_t { TE_STAT_OTHER_INDEXES(TE_ENUM_VALUE) Count }; }
// The data spells these "2d" and "3d".
namespace ModelType { enum Value : int32_t { Model2d, Model3d, Count }; }
namespace EntityState { enum Value : int32_t { TE_ENTITY_STATES(TE_ENUM_VALUE) Count }; }
namespace DynamicCharacterStat { enum Value : int32_t { TE_DYNAMIC_CHARACTER_STATS(TE_ENUM_VALUE) Count }; }
namespace AvoidanceKind { enum Value : int32_t { TE_AVOIDANCE_KINDS(TE_ENUM_VALUE) Count }; }
namespace CovenantDifficultyLevel { enum Value : int32_t { TE_COVENANT_DIFFICULTY_LEVELS(TE_ENUM_VALUE) Count }; }
namespace WorldDifficultyLevel { enum Value : int32_t { TE_WORLD_DIFFICULTY_LEVELS(TE_ENUM_VALUE) Count }; }

// Name tables, in value order. Unnamed values hold "".
extern const char* const characterStatNames[CharacterStat::Count];
// The named rows fill only part of the 37 entries. Elements that an initialiser leaves out become
// null pointers, so the table has to spell out "" for 28 to 36.
extern const char* const inventoryGroupIndexNames[InventoryGroupIndex::Count];
// Entry n is Heavy n for 1 to 9, entry 9 + n is Medium n and entry 19 + n is Light n, so index 12
// is "Medium3". There is no Heavy10, as None takes the first of the ten low heavy values.
extern const char* const equipedLocationNames[EquipedLocation::Count];
extern const char* const itemTypeNames[ItemType::Count];
extern const char* const itemSlotTypeNames[ItemSlotType::Count];
extern const char* const statusEffectTypeNames[StatusEffectType::Count];
extern const char* const animationPriorityNames[AnimationPriority::Count];
extern const char* const statusTypeNames[StatusType::Count];
extern const char* const simpleEventNames[SimpleEvent::Count];
extern const char* const itemRarityNames[ItemRarity::Count];
extern const char* const monsterRarityNames[MonsterRarity::Count];
extern const char* const timedActionNames[TimedAction::Count];
extern const char* const itemRequirementNames[ItemRequirement::Count];
extern const char* const magicRequirementNames[MagicRequirement::Count];
extern const char* const damageTypeNames[DamageType::Count];
extern const char* const actorBehaviorNames[ActorBehavior::Count];
extern const char* const speakerTypeNames[SpeakerType::Count];
extern const char* const skillTypeNames[SkillType::Count];
extern const char* const characterFunStatNames[CharacterFunStat::Count];
extern const char* const covenantStatNames[CovenantStat::Count];
extern const char* const covenantFunStatNames[CovenantFunStat::Count];
extern const char* const statTypeNames[StatType::Count];
extern const char* const statOtherIndexNames[StatOtherIndex::Count];
// A C++ identifier cannot begin with a digit, so one X list cannot yield both the enumerators and
// the data's spellings. The order here has to be matched to the enumeration by hand: 0 for "2d", 1
// for "3d".
extern const char* const modelTypeNames[ModelType::Count];
extern const char* const entityStateNames[EntityState::Count];
extern const char* const dynamicCharacterStatNames[DynamicCharacterStat::Count];
extern const char* const avoidanceKindNames[AvoidanceKind::Count];
extern const char* const covenantDifficultyLevelNames[CovenantDifficultyLevel::Count];
extern const char* const worldDifficultyLevelNames[WorldDifficultyLevel::Count];

// Lookups by name: case-blind, from value 0; an unknown name logs "Unknown <Enumeration> name <text>"
// at the error level and gives the enumeration's default.
int32_t characterStatFromName(std::string_view text);
int32_t inventoryGroupIndexFromName(std::string_view text);
// Takes the name of a place, such as "Medium3" for 12. The bare sizes "Heavy", "Medium" and
// "Light" name item types and slot types and are unknown here.
int32_t equipedLocationFromName(std::string_view text);
int32_t itemTypeFromName(std::string_view text);
// The same text can give another number than itemTypeFromName does: "Ranged" is 14 here and 16
// there.
int32_t itemSlotTypeFromName(std::string_view text);
int32_t statusEffectTypeFromName(std::string_view text);
int32_t statusTypeFromName(std::string_view text);
int32_t simpleEventFromName(std::string_view text);
int32_t itemRarityFromName(std::string_view text);
int32_t monsterRarityFromName(std::string_view text);
int32_t timedActionFromName(std::string_view text);
int32_t itemRequirementFromName(std::string_view text);
int32_t magicRequirementFromName(std::string_view text);
int32_t damageTypeFromName(std::string_view text);
int32_t actorBehaviorFromName(std::string_view text);
int32_t skillTypeFromName(std::string_view text);
int32_t characterFunStatFromName(std::string_view text);
int32_t covenantStatFromName(std::string_view text);
int32_t covenantFunStatFromName(std::string_view text);
int32_t statTypeFromName(std::string_view text);
int32_t statOtherIndexFromName(std::string_view text);
int32_t modelTypeFromName(std::string_view text);
int32_t entityStateFromName(std::string_view text);
int32_t dynamicCharacterStatFromName(std::string_view text);
int32_t covenantDifficultyLevelFromName(std::string_view text);
int32_t worldDifficultyLevelFromName(std::string_view text);

// Index to name. The table's size comes with it, so a value outside the list gives "" instead of
// reading past the table; asToken gives the translation token "$$name$$".
std::string enumValueTextOf(int index, const char* const* names, int count, bool asToken);
// Taking the array by reference lets the compiler deduce Count from its type, so the bound fits
// the table; a plain pointer does not compile. With damageTypeNames Count is 6: index 2 gives
// "Cold", or "$$Cold$$" as a token, and index 6 as plain text gives "".
template <int Count>
std::string enumValueText(int index, const char* const (&names)[Count], bool asToken)
{
    // The array decays to a pointer in this call and loses its length, so Count has to go along
    // with it.
    return enumValueTextOf(index, names, Count, asToken);
}
// "" outside 0 to 7.
const std::string& worldDifficultyLevelName(int index);

// Rules tied to the lists.
int32_t slotTypeOfEquipedLocation(int32_t location);
// ResistancePoison (102) belongs to Poison (3), as 102 - 99 shows; this relies on both lists
// keeping the same order.
int32_t damageTypeOfResistanceStat(int32_t stat);
// The opposite direction: Lightning (4) belongs to ResistanceLightning (103).
int32_t resistanceStatOfDamageType(int32_t type);
