// The named value sets of the game rules that the data names: quest kinds, treaties, trade-route
// sizes, diplomacy responses, attack sounds, fonts, object and NPC kinds, directions and the rest.
// Each is a program-wide EnumTable, empty until the settings object fills them all once while it
// is constructed (fillSettingsEnumerations); they keep their content until the program exits.
// The item attribute names are a constant list. Main thread; read-only once filled.
#pragma once

#include "core/EnumTable.h"
#include "definitions/Enumerations.h"

#include <cstdint>
#include <string>
#include <string_view>

// Each list applies the macro X to its names in order. One expansion declares the enumerators and
// another makes the text, so both always agree, and the Count that follows the last enumerator
// equals the number of names. Here None is 0, Beacon 7 and Count 8. Renaming an entry also changes
// the spelling that the data must use.
#define TE_ITEM_TIMERS(X) X(None) X(HealthPotion) X(ManaPotion) X(Food) X(Drink) X(ShieldBoost) X(ThrustBoost) X(Beacon)

// The source file asserts 84 entries with Plague at 38, so a new kind needs those checks updated;
// one added at the end leaves existing values alone. Inside these multi-line lists a // comment
// would swallow the rest, because lines ending in a backslash are joined before comments are
// removed.
#define TE_QUEST_TYPES(X)                                                                                        \
    X(None) X(Boss) X(KillMonsters) X(UniqueMonsterSpotted) X(IncomingObject) X(Assassin) X(MonsterQuestItem)  \
    X(LevelQuestItem) X(Traps) X(Recruit) X(KillMonsterGroup) X(RescueNpc) X(ClearLevel) X(ScoutLocation)      \
    X(Delivery) X(Sabotage) X(Propaganda) X(CovenantStatChange) X(CovenantRelationChange)                      \
    X(PlanetStatChange) X(PopulationChange) X(TechnologyBreakthrough) X(InfluenceGain) X(InfluenceLoss)        \
    X(TechStolenSold) X(Uprising) X(Renegade) X(RenegadeAttack) X(GhostRevenge) X(Revenge) X(War) X(Truce)     \
    X(Escort) X(TreasureMap) X(MonsterQuest) X(PoisonedSupply) X(DeadlyPoison) X(Petrify) X(Plague)            \
    X(NewNpc) X(TownAttack) X(GuardBreaksFree) X(Thief) X(Kidnapping) X(Siege) X(WanderingVendor)              \
    X(MonsterScout) X(MonsterHunter) X(WarAgainstBarbarians) X(Meeting) X(TutorialGetQuest) X(Trigger)         \
    X(Ambush) X(Shell) X(UseSkill) X(Illness) X(SpawnSomething) X(Debt) X(Evidence) X(Infestation)             \
    X(LocateAnyRace) X(LocateAnySystem) X(NeededItem) X(PlanetEnhancementChange) X(PlanetTypeChange)           \
    X(PlanetKnowledge) X(TechnologyKnowledge) X(Colonize) X(KillCovenantMember) X(DestroyPlanet)               \
    X(GuardPlanet) X(Reinforcements) X(Defection) X(GangUpOnLeader) X(DestroyCovenant) X(ProtectCovenant)      \
    X(AllyCovenant) X(StartWar) X(StartAlliance) X(StopWar) X(PreventWinType) X(MostPowerfulCovenant)          \
    X(NotMostPowerfulCovenant) X(ActivateAllGates)

// Zero is Unknown and None is 1, unlike the lists that start with None, so a test against 0 does
// not test for None.
#define TE_COVENANT_TREATIES(X)                                                                                  \
    X(Unknown) X(None) X(Peace) X(War) X(Raid) X(Ceasefire) X(NonAggressionPact) X(MutualProtectionPact)       \
    X(Alliance) X(GiveBribe) X(DemandBribe) X(BreakTreaty) X(BreakTradeRoute)

// Sizes ascend from Tiny at 1 to Huge at 5, so comparing values compares sizes as long as this
// order is kept.
#define TE_TRADE_ROUTES(X) X(None) X(Tiny) X(Small) X(Medium) X(Large) X(Huge)

// The trade and demand verdicts at 8 to 11 and their confirmations at 12 to 15 stand in the same
// order, four apart: TradeAccepted is 8 and TradeAcceptedConfirmation 12. The asserted total is
// 21.
#define TE_COVENANT_RESPONSES(X)                                                                                 \
    X(None) X(OfferBlank) X(OfferGood) X(OfferClose) X(OfferBad) X(Trade) X(Gift) X(Demand) X(TradeAccepted)   \
    X(TradeRejected) X(DemandAccepted) X(DemandRejected) X(TradeAcceptedConfirmation)                          \
    X(TradeRejectedConfirmation) X(DemandAcceptedConfirmation) X(DemandRejectedConfirmation) X(OfferExpired)   \
    X(NoTradePossible) X(CantAfford) X(DontWant) X(GiftAccepted)

// There is no None here: 0 is DeadlyHit, a real sound, so code that needs "no sound" has to use a
// value outside the list, as the hit-sound helper does with -1. Each Big sound is 3 above its
// plain one, but attackSoundTypeFor names both and does not rely on that distance.
#define TE_ATTACK_SOUND_TYPES(X)                                                                                 \
    X(DeadlyHit) X(CriticalHit) X(CrushingBlow) X(DeepWounds) X(NormalHit) X(Block) X(Parry) X(NormalMiss)     \
    X(HitShields) X(HitArmor) X(HitComponent) X(HitShieldsBig) X(HitArmorBig) X(HitComponentBig)

// The asserted total is 32, from None at 0 to ColonyShipCost at 31. InitialPlanetGuardPowerDesired
// and PlanetGuardPowerDesired are separate multipliers with separate values, 20 and 23.
#define TE_COVENANT_MULTIPLIERS(X)                                                                               \
    X(None) X(Influence) X(Taxes) X(Adventure) X(LifeStone) X(DiplomacyNegative) X(DiplomacyPositive)          \
    X(Recruiting) X(StartWar) X(StartRaid) X(Honor) X(Gifts) X(Demands) X(Trading) X(StartingMoney)            \
    X(MoneyProduced) X(MineralsProduced) X(FoodProduced) X(TechnologyProduced) X(NumScouts)                    \
    X(InitialPlanetGuardPowerDesired) X(ScoutGuardPowerDesired) X(ColonyShipGuardPowerDesired)                 \
    X(PlanetGuardPowerDesired) X(FoodNeeded) X(PopulationGrowth) X(MaxPopulation) X(SpyTryChance)              \
    X(SpySuccessChance) X(SpyResistance) X(InitialPopulation) X(ColonyShipCost)

// CriticalHit is 5 here but 1 among the attack sounds. Each enumeration sits in its own namespace,
// since unscoped enumerators sharing one would collide.
#define TE_FONT_TYPES(X)                                                                                         \
    X(None) X(Default) X(SmallDefault) X(LargeDefault) X(VeryLargeDefault) X(CriticalHit) X(XP) X(Item)        \
    X(VeryLargeDefault2) X(VeryLargeDefault3) X(VeryLargeDefault4)

// South is 2 and East 3 here, while Direction has East at 2 and South at 4, so values of the two
// sets must not be exchanged.
#define TE_IN_WAY_ALPHA_TYPES(X) X(Never) X(Normal) X(South) X(East) X(Below)

// Zero is Normal, so the default is an ordinary object and not an absent one. Gate is 8 here but 1
// among the solid types.
#define TE_OBJECT_TYPES(X)                                                                                       \
    X(Normal) X(Door) X(Torch) X(Secret) X(Item) X(Monster) X(Chest) X(Trap) X(Gate) X(Trigger)                \
    X(SimpleAnimating)

// The vendor kinds are not contiguous: VendorBasic to VendorGuard are 6 to 9 and VendorWandering
// is 12, so a range test would miss the last. Normal is 13; the default 0 is None.
#define TE_NPC_TYPES(X)                                                                                          \
    X(None) X(Warmaster) X(Apothecary) X(Steward) X(Recruit) X(OneShot) X(VendorBasic) X(VendorWeapon)         \
    X(VendorArmor) X(VendorGuard) X(Gambler) X(Tutor) X(VendorWandering) X(Normal) X(Avatar)

// Runs clockwise from North in steps of 45 degrees, so the opposite direction is 4 further on,
// modulo 8: East 2 faces West 6, and SouthEast 3 faces NorthWest 7.
#define TE_DIRECTIONS(X) X(North) X(NorthEast) X(East) X(SouthEast) X(South) X(SouthWest) X(West) X(NorthWest)

// Normal has to stay first: solidTypeFromName answers the empty name with the table's default,
// which is 0.
#define TE_SOLID_TYPES(X) X(Normal) X(Gate) X(Transparent) X(Liquid) X(Web) X(Pet)

// The entry is spelled Lifestone here and among the item attributes, but LifeStone among the
// covenant multipliers, and the name strings keep that difference.
#define TE_COVENANT_POWERS(X) X(House) X(Influence) X(People) X(Items) X(Lifestone)

// The default, 0, is Quick.
#define TE_RUMOR_PLANNINGS(X) X(Quick) X(Planned) X(WellCrafted)

// No entry stands for the absence of a failure; 0 is Partial.
#define TE_RUMOR_FAILURE_TYPES(X) X(Partial) X(NotCaught) X(Complete) X(UnknownBackfire) X(CompleteBackfire)

#define TE_MORALE_SOURCE_TYPES(X) X(None) X(Faction) X(Hazard)

#define TE_LIGHT_TYPES(X) X(Normal) X(Sun) X(Player) X(Negative) X(Star) X(Planet)

// The digit in Dungeon2 is part of its name and not its value, which is 3. Secret is 4 here and 3
// among the object types.
#define TE_GATE_TYPES(X)                                                                                         \
    X(World) X(Player) X(Dungeon) X(Dungeon2) X(Secret) X(Town) X(SimpleDown) X(TeleporterStart)               \
    X(TeleporterEnd) X(TeleporterLevelOffset) X(JumpGate)

// Digits in the spiral names are not values either: Spiral2 is 2, but Spiral4 is 3 and Spiral8 is
// 4. Random is itself an entry, at 14, so the concrete shapes are 0 to 13 and a draw over the
// whole range below Count would include Random.
#define TE_WORLD_SHAPES(X)                                                                                       \
    X(Disc) X(Clusters) X(Spiral2) X(Spiral4) X(Spiral8) X(Elliptical) X(Irregular) X(Ring) X(Hourglass)       \
    X(Sinusoid) X(Cross) X(Line) X(Eight) X(Cartwheel) X(Random)

// The concrete levels ascend from Minimal at 0 to Heavy at 3; Random at 4 is no higher level, so
// comparisons must treat it apart.
#define TE_LEADERSHIP_INVOLVEMENTS(X) X(Minimal) X(Light) X(Medium) X(Heavy) X(Random)

// Count sizes the itemAttributeNames array, so a new entry extends enumeration and array together,
// but the asserted total of 80 has to be raised with it.
#define TE_ITEM_ATTRIBUTES(X)                                                                                    \
    X(BagSlot) X(Dps) X(Armor) X(Defense) X(HealthGain) X(PowerGain) X(Attribute) X(Resistance) X(Attack)      \
    X(Power) X(MaxPower) X(MaxHealth) X(HealthRegen) X(ShieldsRegen) X(PowerRegen) X(ArmorRegen) X(Movement)   \
    X(HealthChangeOverTime) X(PowerChangeOverTime) X(TwoHanded) X(Influence) X(Taxes) X(Lifestone)             \
    X(Diplomacy) X(TemporaryAttribute) X(TemporaryResistance) X(TemporaryMagicChance)                          \
    X(TemporaryHealthRegen) X(TemporaryShieldsRegen) X(TemporaryArmorRegen) X(TemporaryThrust) X(Training)     \
    X(GuardLevel) X(GuardLevelTax) X(ExtraMoney) X(ItemsChance) X(MagicChance) X(LightIntensity)               \
    X(DurabilityMult) X(RequirementsMult) X(Unbreakable) X(Perception) X(Enemy) X(Friend) X(ArmorPiercing)     \
    X(CriticalHit) X(CrushingBlow) X(StunningBlow) X(DeepWounds) X(CastTime) X(DisarmTrap)                     \
    X(AttributeBuyBack) X(MaxStamina) X(Thrust) X(MaxPowerLoadMult) X(MaxShieldsMult) X(MaxHealthMult)         \
    X(MaxPowerMult) X(ShieldsRegenMult) X(ThrustMult) X(Shields) X(MaxShields) X(MaxArmorPlating)              \
    X(MaxPowerLoad) X(StructureRepair) X(HullLevel) X(CrewPay) X(CrewPayNumModifiersMult) X(Ecm) X(Eccm)       \
    X(SpeedMult) X(CanBoard) X(Radar) X(EmptySocket) X(FitsIntoSocket) X(RangeMult) X(PowerNeededMult)         \
    X(ProjSpeedMult) X(LifeStealPerKill) X(ArmorPlatingRepairPerKill)

namespace ItemTimer { enum Value : int32_t { TE_ITEM_TIMERS(TE_ENUM_VALUE) Count }; }
namespace QuestType { enum Value : int32_t { TE_QUEST_TYPES(TE_ENUM_VALUE) Count }; }
namespace CovenantTreaty { enum Value : int32_t { TE_COVENANT_TREATIES(TE_ENUM_VALUE) Count }; }
namespace TradeRoute { enum Value : int32_t { TE_TRADE_ROUTES(TE_ENUM_VALUE) Count }; }
namespace CovenantResponse { enum Value : int32_t { TE_COVENANT_RESPONSES(TE_ENUM_VALUE) Count }; }
namespace AttackSoundType { enum Value : int32_t { TE_ATTACK_SOUND_TYPES(TE_ENUM_VALUE) Count }; }
namespace CovenantMultiplier { enum Value : int32_t { TE_COVENANT_MULTIPLIERS(TE_ENUM_VALUE) Count }; }
namespace FontType { enum Value : int32_t { TE_FONT_TYPES(TE_ENUM_VALUE) Count }; }
namespace InWayAlphaType { enum Value : int32_t { TE_IN_WAY_ALPHA_TYPES(TE_ENUM_VALUE) Count }; }
namespace ObjectType { enum Value : int32_t { TE_OBJECT_TYPES(TE_ENUM_VALUE) Count }; }
namespace NpcType { enum Value : int32_t { TE_NPC_TYPES(TE_ENUM_VALUE) Count }; }
namespace Direction { enum Value : int32_t { TE_DIRECTIONS(TE_ENUM_VALUE) Count }; }
namespace SolidType { enum Value : int32_t { TE_SOLID_TYPES(TE_ENUM_VALUE) Count }; }
namespace CovenantPower { enum Value : int32_t { TE_COVENANT_POWERS(TE_ENUM_VALUE) Count }; }
namespace RumorPlanning { enum Value : int32_t { TE_RUMOR_PLANNINGS(TE_ENUM_VALUE) Count }; }
namespace RumorFailureType { enum Value : int32_t { TE_RUMOR_FAILURE_TYPES(TE_ENUM_VALUE) Count }; }
// The data spells these as the operators themselves: ">", ">=", "=", "<", "<=".
namespace CompareFunction { enum Value : int32_t { Greater, GreaterOrEqual, Equal, Less, LessOrEqual, Count }; }
namespace MoraleSourceType { enum Value : int32_t { TE_MORALE_SOURCE_TYPES(TE_ENUM_VALUE) Count }; }
namespace LightType { enum Value : int32_t { TE_LIGHT_TYPES(TE_ENUM_VALUE) Count }; }
namespace GateType { enum Value : int32_t { TE_GATE_TYPES(TE_ENUM_VALUE) Count }; }
namespace WorldShape { enum Value : int32_t { TE_WORLD_SHAPES(TE_ENUM_VALUE) Count }; }
namespace LeadershipInvolvement { enum Value : int32_t { TE_LEADERSHIP_INVOLVEMENTS(TE_ENUM_VALUE) Count }; }
namespace ItemAttribute { enum Value : int32_t { TE_ITEM_ATTRIBUTES(TE_ENUM_VALUE) Count }; }

// The tables, empty (no name, no values) until fillSettingsEnumerations.
extern EnumTable itemTimerTable;
// The tables are not const because the fill writes to them. Initialisers of globals in other
// source files have no fixed order relative to these objects, so they should not read them.
extern EnumTable questTypeTable;
extern EnumTable covenantTreatyTable;
extern EnumTable tradeRouteTable;
extern EnumTable covenantResponseTable;
// Holds the same texts as the constant array attackSoundTypeNames, which the fill copies from.
extern EnumTable attackSoundTypeTable;
extern EnumTable covenantMultiplierTable;
extern EnumTable fontTypeTable;
extern EnumTable inWayAlphaTypeTable;
extern EnumTable objectTypeTable;
extern EnumTable npcTypeTable;
extern EnumTable directionTable;
extern EnumTable solidTypeTable;
extern EnumTable covenantPowerTable;
extern EnumTable rumorPlanningTable;
extern EnumTable rumorFailureTypeTable;
// Its names are the operators, so ">=" is found as 1 while the text "GreaterOrEqual" is not a name
// in it.
extern EnumTable compareFunctionTable;
extern EnumTable moraleSourceTypeTable;
extern EnumTable lightTypeTable;
extern EnumTable gateTypeTable;
extern EnumTable worldShapeTable;
// Filled last, as the rows follow the order of these declarations.
extern EnumTable leadershipInvolvementTable;

// Names, sizes and fills the 22 tables in their fixed order, once; every default is 0. Called by
// the settings object's constructor.
void fillSettingsEnumerations();

// Lookups bound to their tables.
int32_t itemTimerFromName(std::string_view text);
// Expects a name such as "SouthEast", which gives 3; the default 0 is North, a real direction.
int32_t directionFromName(std::string_view text);
int32_t questTypeFromName(std::string_view text);
// The default 0 is Unknown here, so it differs from the data naming "None", which gives 1.
int32_t covenantTreatyFromName(std::string_view text);
int32_t npcTypeFromName(std::string_view text);
int32_t leadershipInvolvementFromName(std::string_view text);
// Entity definitions leave "SolidType" out for ordinary obstacles, so the empty name gives Normal
// without the error line; any other unknown name logs it.
int32_t solidTypeFromName(std::string_view text);
// The reverse of questTypeFromName. Like the other name functions, it takes the enumerator's value
// and needs the tables filled.
std::string questTypeName(int index);
std::string npcTypeName(int index);
std::string covenantTreatyName(int index);
std::string tradeRouteName(int index);
std::string attackSoundTypeName(int index);
std::string fontTypeName(int index);
std::string covenantPowerName(int index);
std::string rumorPlanningName(int index);
std::string rumorFailureTypeName(int index);

// The constant item attribute list ("ItemAttribute", default 0).
extern const char* const itemAttributeNames[ItemAttribute::Count];
// Value names of enumerations that also spell keys of the data ("Font" + name and the like).
extern const char* const tradeRouteNames[TradeRoute::Count];
// Plain arrays without a bounds check: the index must be from 0 to Count - 1, and Count itself
// lies past the end.
extern const char* const attackSoundTypeNames[AttackSoundType::Count];
extern const char* const fontTypeNames[FontType::Count];
// Needs no earlier fill, unlike the table lookups, because it searches the constant list.
int32_t itemAttributeFromName(std::string_view text);
