// The read-only description of one kind of covenant (a race or faction of the sector): names and
// pictures, start, expansion, trade, ships and starbases, quests, and the tuning of relations,
// diplomacy, raids and war. The settings object builds one per "Covenant" entry at start-up and
// owns it until shutdown; the covenant logic reads the fields directly and asks for the draws and
// computed values below. Main thread only.
#pragma once

#include "core/SimpleData.h"
#include "core/TimeSpan.h"
#include "definitions/Enumerations.h"
#include "definitions/SettingsEnumerations.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// These types appear below only behind pointers and references, so naming them is enough. Code
// that looks inside one through a field of this class has to include its full definition.
class DatabaseEntry;
class MonsterType;
class PlanetType;

// A name with its case-sensitive character sum, compared sum first.
struct HashedName
{
    std::string text;             // the name as written
    // Must be recomputed whenever the text changes, because hasAttribute rejects a name on an
    // unequal sum without looking at the text.
    int32_t sum = 0;              // sumChars of text
    // Takes effect on the attribute stored in the covenant, not on the name being searched for.
    bool caseInsensitive = false; // compare the texts ignoring case
};

// A straight line through two points of the data, kept as slope and intercept.
struct ChanceLine
{
    float slope = 0.0f;
    // The value at x = 0, which equals the data's StartY just when the line starts at X 0 or is
    // flat.
    float intercept = 0.0f;
};

// The field type of each kind of key in the table below.
namespace CovenantField
{
using Text = std::string;
using TextList = std::vector<std::string>;
using TextListFirstLevel = std::vector<std::string>; // an entry's own values hide its base's
using Float = float;
using FloatList = std::vector<float>;
using FloatListFirstLevel = std::vector<float>;
using Int = int32_t;
using Flag = bool;
using Time = TimeSpan;                                 // the key's integer taken as minutes
using Color = int32_t;                                 // a ColorType value
using MonsterTypeRef = const MonsterType*;
using MonsterTypeList = std::vector<const MonsterType*>; // names that find no type are dropped
using Entry = const DatabaseEntry*;
using EntryList = std::vector<const DatabaseEntry*>;     // null where a name finds no entry
using EntryListFirstLevel = std::vector<const DatabaseEntry*>;
using PlanetTypeList = std::vector<const PlanetType*>;   // null where a name finds no type
using AttributeSet = std::vector<HashedName>;
using DifficultyArray = std::array<float, CovenantDifficultyLevel::Count>; // key prefix + level name
using TreatyArray = std::array<float, CovenantTreaty::Count>;              // key prefix + treaty name
using RouteArray = std::array<float, TradeRoute::Count>;                   // key prefix + route name
using Line = ChanceLine; // keys name + "StartX", "StartY", "EndX", "EndY"
}

// Every key of a "Covenant" entry, X(kind, key), in the declaration order of the fields. The field
// is named after its key, so each spelling lives here once, odd ones included: "Similated",
// "Comparision" and "NonAggresion" are what the data writes.
#define TE_COVENANT_IDENTITY(X)                                                                                  \
    X(Text, Name) X(Text, ShortName) X(Text, Desc) X(Text, SmallCrestName) X(Text, CrestName)                  \
    X(Text, PortraitName)

// Each row of a table supplies both a field and its read, so a new key needs one new row and
// nothing else. A // comment cannot be put on a continued line: the backslash would join the next
// rows to the comment. A DifficultyArray row stands for one key per difficulty level.
#define TE_COVENANT_DIFFICULTY_MULTS(X)                                                                          \
    X(DifficultyArray, TimeBetweenSimilatedBattles) X(DifficultyArray, PositiveRelationMult)                    \
    X(DifficultyArray, NegativeRelationMult)

// These durations are Float rows and are stored as the numbers in the data, without the conversion
// to TimeSpan that Time rows get.
#define TE_COVENANT_TIMERS(X)                                                                                    \
    X(Float, TimePerAdventure) X(Float, TimeBetweenAdventures) X(Float, TimeBetweenRandomRelationChanges)      \
    X(Float, TimeBetweenGuardChanges) X(Float, AdventureTypeTime) X(Float, StopRaidTime)

// The Min and Max keys come in pairs. The four signed-treaty pairs are drawn by
// drawSignedTreatyRelationChange and the others by the operations in TE_COVENANT_RANGE_DRAWS, so
// renaming a key here means renaming it there as well. The two Mult keys stand alone and are used
// without a draw.
#define TE_COVENANT_RELATION_CHANGES(X)                                                                          \
    X(Float, RelationChangeMinNonAggression) X(Float, RelationChangeMaxNonAggression)                           \
    X(Float, RelationChangeMinMutualProtection) X(Float, RelationChangeMaxMutualProtection)                     \
    X(Float, RelationChangeMinAlliance) X(Float, RelationChangeMaxAlliance)                                     \
    X(Float, RelationChangeMinNormal) X(Float, RelationChangeMaxNormal)                                         \
    X(Float, RelationChangeMinViolatingThirdPartyTreaty) X(Float, RelationChangeMaxViolatingThirdPartyTreaty)   \
    X(Float, RelationChangeMinEnemyOfFriend) X(Float, RelationChangeMaxEnemyOfFriend)                           \
    X(Float, RelationChangeMinEnemyOfEnemy) X(Float, RelationChangeMaxEnemyOfEnemy)                             \
    X(Float, RelationChangeMinFriendOfEnemy) X(Float, RelationChangeMaxFriendOfEnemy)                           \
    X(Float, RelationChangeMinLongWar) X(Float, RelationChangeMaxLongWar)                                       \
    X(Float, RelationChangeMinWarStart) X(Float, RelationChangeMaxWarStart)                                     \
    X(Float, RelationChangeMinRaidStart) X(Float, RelationChangeMaxRaidStart)                                   \
    X(Float, RelationChangeMinSignedPeaceTreaty) X(Float, RelationChangeMaxSignedPeaceTreaty)                   \
    X(Float, RelationChangeMinSignedNonAggressionPact) X(Float, RelationChangeMaxSignedNonAggressionPact)       \
    X(Float, RelationChangeMinSignedMutualProtectionPact) X(Float, RelationChangeMaxSignedMutualProtectionPact) \
    X(Float, RelationChangeMinSignedAlliance) X(Float, RelationChangeMaxSignedAlliance)                         \
    X(Float, RelationChangeMinDemandRejected) X(Float, RelationChangeMaxDemandRejected)                         \
    X(Float, RelationChangeDemandAcceptedMult)                                                                  \
    X(Float, RelationChangeMinTradeIgnored) X(Float, RelationChangeMaxTradeIgnored)                             \
    X(Float, RelationChangeMinWeakLifeStone) X(Float, RelationChangeMaxWeakLifeStone)                           \
    X(Float, RelationChangeMinWeakPeople) X(Float, RelationChangeMaxWeakPeople)                                 \
    X(Float, RelationChangeMinDifferentLevels) X(Float, RelationChangeMaxDifferentLevels)                       \
    X(Float, RelationChangeMinShareTerritory) X(Float, RelationChangeMaxShareTerritory)                         \
    X(Float, RelationChangeMinDesiredWar) X(Float, RelationChangeMaxDesiredWar)                                 \
    X(Float, RelationChangeMinDemandOfFriend) X(Float, RelationChangeMaxDemandOfFriend)                         \
    X(Float, RelationChangeMinTradeWithEnemy) X(Float, RelationChangeMaxTradeWithEnemy)                         \
    X(Float, RelationChangeMinKilledEnemy) X(Float, RelationChangeMaxKilledEnemy)                               \
    X(Float, RelationChangeMinKilledPlanet) X(Float, RelationChangeMaxKilledPlanet)                             \
    X(Float, RelationChangeMinKilledOurPlanet) X(Float, RelationChangeMaxKilledOurPlanet)                       \
    X(Float, RelationChangeMinKilledOurMember) X(Float, RelationChangeMaxKilledOurMember)                       \
    X(Float, RelationChangeMinKilledThreateningQuestMonster)                                                    \
    X(Float, RelationChangeMaxKilledThreateningQuestMonster)                                                    \
    X(Float, RelationChangeMinKilledThreateningMonster) X(Float, RelationChangeMaxKilledThreateningMonster)     \
    X(Float, RelationChangeMinBeaconOurDeath) X(Float, RelationChangeMaxBeaconOurDeath)                         \
    X(Float, RelationMultRaceKillNearBeacon)

// Int and Float rows are mixed, and the kind fixes the field type, so changing a kind changes how
// the key is read. MinComparisionInfluenceNumKills feeds minComparisonInfluence, and the MinDemand
// and MaxDemand pair feeds drawRelationChangeDemand.
#define TE_COVENANT_TRADE_COMPARISON(X)                                                                          \
    X(Float, RelationChangeEqualTrade) X(Float, MaxRelationChangePersistentTrade)                               \
    X(Float, RelationChangePersistentTradeMult) X(Float, RelationChangePersistentTradeExtraMult)                \
    X(Float, RelationChangeCrapItemsMult) X(Int, MinComparisionGold) X(Float, ComparisionStartGoldMult)         \
    X(Float, RelationChangeMinDemand) X(Float, RelationChangeMaxDemand)                                         \
    X(Float, RelationChangeInfluenceMaxPerTrade) X(Float, RelationChangeMultMyInfluence)                        \
    X(Float, RelationChangeMultTheirInfluence) X(Int, MinComparisionInfluenceNumKills)                          \
    X(Float, GenericValueChunkPercent) X(Float, RelationChangeCrystalsMaxPerTrade)                              \
    X(Float, RelationChangeMultMyCrystals) X(Float, RelationChangeMultTheirCrystals)                            \
    X(Int, MinComparisionCrystals)

// MaxWarTime is a normalized TimeSpan, unlike the Float durations among the timers, so the two
// sorts cannot be compared without a conversion.
#define TE_COVENANT_WAR(X) X(Time, MaxWarTime) X(Float, MaxWarRelation)

// Both thresholds have one value per difficulty level. There is no accessor that checks the index,
// so a caller must index with a valid level below CovenantDifficultyLevel::Count.
#define TE_COVENANT_RAID_THRESHOLDS(X) X(DifficultyArray, RelationStartRaid) X(DifficultyArray, RelationForPeaceTreaty)

// relationForDefensiveTreaty returns the mutual protection and alliance values. The four
// RelationForAdventure keys work together in relationForAdventure: a base, a change per level in
// either direction, and a floor under the result.
#define TE_COVENANT_RELATION_THRESHOLDS(X)                                                                       \
    X(Float, RelationForNonAggresionPact) X(Float, RelationForMutualProtectionPact) X(Float, RelationForAlliance) \
    X(Float, RelationForAdventure) X(Float, RelationForAdventureMin) X(Float, RelationForAdventureChangeLowerLevel) \
    X(Float, RelationForAdventureChangeHigherLevel) X(Float, MaxWeakLifeStone) X(Float, MaxWeakPeople)

// Three of the durations, MinimumTimeBetweenRaids, MediumRaidTime and LongRaidTime, are Time rows,
// while SlowStartTime is a Float. The multipliers are stored as read, and a key that reads as 0
// would cancel whatever it is multiplied with.
#define TE_COVENANT_RAIDS(X)                                                                                     \
    X(Flag, CanRaid) X(Float, RaidChanceMultBadRelations) X(Float, RaidChanceMultEnemyOfAlly)                   \
    X(Float, RaidChanceMultEnemyRaiding) X(Float, RaidChanceMultEnemyBeingRaided)                               \
    X(Float, RaidChanceMultBeingRaided) X(Float, RaidChanceMultRaidedLately)                                    \
    X(Float, RaidChanceMultLifeStoneDanger) X(Float, RaidChanceMultLifeStoneThreatened)                         \
    X(Float, RaidChanceMultLifeStoneDamaged) X(Float, RaidChanceMultEnemyRaidingFriendTrade)                    \
    X(Float, RaidChanceMultEnemyRaidingFriendNonAggressionPact)                                                 \
    X(Float, RaidChanceMultEnemyRaidingFriendMutualProtectionPact)                                              \
    X(Float, RaidChanceMultEnemyRaidingFriendAlliance) X(Float, RaidChanceMultEnemyBeingRaidedByFriendTrade)    \
    X(Float, RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact)                                           \
    X(Float, RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact)                                        \
    X(Float, RaidChanceMultEnemyBeingRaidedByFriendAlliance) X(Time, MinimumTimeBetweenRaids)                  \
    X(Float, SlowStartTime) X(Float, LifeStoneDangerLevel) X(Float, LifeStoneThreatenedLevel)                   \
    X(Float, LifeStoneDamagedLevel) X(Float, StopRaidChanceChangeLifeStoneDanger)                               \
    X(Float, StopRaidChanceChangeLifeStoneThreatened) X(Float, StopRaidChanceChangeLifeStoneDamaged)            \
    X(Float, StopRaidChanceChangeWinningRaid) X(Float, StopRaidChanceChangeWinningRaidWell)                     \
    X(Float, StopRaidChanceChangeLosingRaid) X(Float, StopRaidChanceChangeLosingRaidBadly)                      \
    X(Float, StopRaidChanceChangeBeingRaided) X(Float, StopRaidChanceChangeMediumRaid)                          \
    X(Float, StopRaidChanceChangeLongRaid) X(Float, WinningRaidLifeStoneDifference)                             \
    X(Float, WinningRaidWellLifeStoneDifference) X(Time, MediumRaidTime) X(Time, LongRaidTime)

// The count and the list are separate keys and loading does not compare them. getTraitName goes by
// the length of the list.
#define TE_COVENANT_TRAITS(X) X(Int, NumTraits) X(TextList, Trait)

// The treaty array has one key per treaty name and is read through cancelledTreatyRelationChange,
// which checks the index. The other keys are single factors.
#define TE_COVENANT_DEMANDS(X)                                                                                   \
    X(Float, BaseDemandValue) X(TreatyArray, RelationChangeCancelledTreaty)                                    \
    X(Float, CancelledTreatyMultiplierNotMe) X(Float, NaturalHateMultCancelledTreaty)

// A Line row reads four keys and none with its bare name: DemandChance comes from
// "DemandChanceStartX", "DemandChanceStartY", "DemandChanceEndX" and "DemandChanceEndY". The field
// then holds slope and intercept, so the corner points cannot be read back; use the method of the
// same name to evaluate it.
#define TE_COVENANT_OFFER_CHANCES(X)                                                                             \
    X(Float, TotalTradeChance) X(Float, TradeRelationFearMult) X(Line, DemandChance) X(Line, TradeChance)       \
    X(Line, GiftChance) X(Line, InfluenceRumorChance) X(Line, PositiveRumorChance) X(Line, NegativeRumorChance) \
    X(Line, PropagandaChance) X(Line, EspionageChance) X(Line, SabotageChance)

// Single values that no method of this class combines or limits. The Min and Max pairs among them
// have no draw either, so code using them applies the bounds itself.
#define TE_COVENANT_FEAR_AND_POWER(X)                                                                            \
    X(Float, RumorChanceQuick) X(Float, RumorChancePlanned) X(Float, RumorChanceCrafted)                        \
    X(Float, TradeChanceWithPlayer) X(Float, GiftChanceWithPlayer) X(Float, DemandChanceWithPlayer)             \
    X(Float, MaxGiftPercentWithPlayer) X(Float, BaseFear) X(Float, MaxFear) X(Float, FearMultLifeStoneDamaged)  \
    X(Float, FearMultLifeStoneThreatened) X(Float, FearMultLifeStoneDanger) X(Float, FearMultWinningRaidWell)   \
    X(Float, FearMultWinningRaid) X(Float, FearMultLosingRaidBadly) X(Float, FearMultLosingRaid)                \
    X(Float, FearMultWinningWarWell) X(Float, FearMultWinningWar) X(Float, FearMultLosingWarBadly)              \
    X(Float, FearMultLosingWar) X(Float, FearMultAlreadyRaidingSomeone)                                         \
    X(Float, FearMultEnemyAlreadyRaidingSomeone) X(Float, FearMultBeingRaided) X(Float, FearMultEnemyBeingRaided) \
    X(Float, FearMultOtherWars) X(Float, FearMultEnemyOtherWars) X(Float, FearMultProtectionPacts)              \
    X(Float, FearMultEnemyProtectionPacts) X(Float, FearMultAlliances) X(Float, FearMultEnemyAlliances)         \
    X(Float, MinPowerDiff) X(Float, MaxPowerDiff) X(Float, TradeFactorRelation) X(Float, TradeFactorFear)       \
    X(Float, DemandFactorRelationCutoff) X(Float, DemandFactorRelation) X(Float, DemandFactorFear)              \
    X(Float, MinRezTime) X(Float, MaxRezTime) X(Float, HeroRezTimeMult)

// The variance is a share of the route's start value, not an absolute amount: a start value of 8
// with variance 0.25 gives a range of 6 to 10. Cancelled routes and needed relations take their
// array element without any spread.
#define TE_COVENANT_TRADE_ROUTES(X)                                                                              \
    X(RouteArray, RelationChangeTradeRouteStart) X(RouteArray, RelationChangeCancelledTradeRoute)               \
    X(RouteArray, RelationForTradeRoute) X(Float, RelationChangeTradeRouteVariance)                             \
    X(Float, CancelledTradeRouteMultiplierNotMe)

// Breaking a treaty has two arrays, one of them for the player, and agreementBreakTreatyMult
// chooses between them. The GiftChance, DemandChance and TradeChance keys here are the fixed
// values offerChance returns; they are separate from the chance lines, whose names they extend.
#define TE_COVENANT_AGREEMENTS(X)                                                                                \
    X(Float, RelationForAgreementBreakTrade) X(Float, RelationForAgreementBreakTreaty)                          \
    X(Float, RelationForAgreementPeace) X(Float, RelationForAgreementWar) X(RouteArray, AgreementBreakTradeMult) \
    X(TreatyArray, AgreementBreakTreatyMult) X(TreatyArray, AgreementBreakTreatyMultPlayer)                     \
    X(Float, AgreementPeaceMult) X(Float, AgreementPeaceMultPlayer) X(Float, AgreementWarMult)                  \
    X(Float, AgreementWarMultPlayer) X(Float, AgreementPeaceMinRelation) X(Float, AgreementWarMaxRelation)      \
    X(Float, GiftChanceInfluence) X(Float, GiftChanceCrystals) X(Float, DemandChanceInfluence)                  \
    X(Float, DemandChanceCrystals) X(Float, DemandChancePeace) X(Float, DemandChanceWar)                        \
    X(Float, DemandChanceBreakTreaty) X(Float, DemandChanceBreakTradeRoute) X(Float, TradeChanceItem)           \
    X(Float, TradeChancePeace) X(Float, TradeChanceWar) X(Float, TradeChanceBreakTreaty)                        \
    X(Float, TradeChanceBreakTradeRoute) X(Float, AgreementBonusMinRelation) X(Float, AgreementBonusMult)

// Kind and key share a name, which works because the field is declared with the qualified type
// CovenantField::Color. Inside the class, plain Color then means the field.
#define TE_COVENANT_COLOR(X) X(Color, Color)

// startingMoney combines the two StartMoneyDrops keys as base plus per-level times level.
// BaseStartItem keeps a null for a name without an entry, so a loop over it must test each
// element.
#define TE_COVENANT_START(X)                                                                                     \
    X(Float, StartNumRecruitsPerLevel) X(Float, StartRecruitMinLevelPercent) X(Float, StartRecruitMaxLevelPercent) \
    X(Float, StartMoneyDropsBase) X(Float, StartMoneyDropsPerLevel) X(Int, StartNumRandomItems)                 \
    X(Int, StartRandomItemMagicChance) X(Int, StartRandomItemMinSpread) X(Int, StartRandomItemMaxSpread)        \
    X(Float, StartNumRelicsPerLevel) X(EntryList, BaseStartItem)

// In QuestXpMultMin and QuestXpMultMax the bound is at the end of the name, not in the middle as
// in the relation keys. drawQuestXpMult draws between them.
#define TE_COVENANT_BATTLES(X)                                                                                   \
    X(Float, ChestChancePerBattle) X(Float, QuestChancePerBattle) X(Float, QuestXpMultMin)                      \
    X(Float, QuestXpMultMax) X(Float, LifestoneHealthMult) X(Float, LifestoneRegenMult) X(Int, MinDifficultyLevel) \
    X(Float, MinDifficultyModifier) X(Float, MaxDifficultyModifier)

// The lists belong together by position, but loading does not compare their lengths: a bound
// without a name makes moodName return the empty text. The bounds have to be written in ascending
// order, since the first one above the value decides.
#define TE_COVENANT_MOODS(X) X(FloatListFirstLevel, MoodMaxValue) X(TextListFirstLevel, MoodName)

// Stored exactly as read, with no range check, so code using a percentage or multiplier from here
// sees whatever the data holds.
#define TE_COVENANT_GUARDS(X)                                                                                    \
    X(Float, MinGuardBoost) X(Float, IgnoreMinGuardBoostMult) X(Float, DamageForgetPerSec)                      \
    X(Float, MaxNaturalHate) X(Float, FriendNaturalHateMult) X(Float, EnemyNaturalHateMult)                     \
    X(Float, NaturalHateMult) X(Float, SellPercent) X(Float, TradeAdvantage)                                    \
    X(Float, CrystalsPercentNeededForTradeRoute)

// Some pairs have a generated draw, namely the started positive and negative rumors, propaganda,
// espionage, sabotage and the two shared raid outcomes. The remaining Min and Max pairs are plain
// fields without one. Check the range table before expecting an operation for a pair.
#define TE_COVENANT_SHARED_ACTIONS(X)                                                                            \
    X(Int, SharedAdventureXp) X(Float, RelationChangeSharedAdventureXp)                                         \
    X(Float, SharedAdventureJealousMinRelation) X(Float, RelationChangeSharedAdventureJealous)                  \
    X(Float, RelationChangeSharedAdventureDeath) X(Float, RelationChangeSharedAdventurePartnerDeath)            \
    X(Float, RelationChangeMinStartedInfluenceRumor) X(Float, RelationChangeMaxStartedInfluenceRumor)           \
    X(Float, RelationChangeMinStartedPositiveRumor) X(Float, RelationChangeMaxStartedPositiveRumor)             \
    X(Float, RelationChangeMinStartedNegativeRumor) X(Float, RelationChangeMaxStartedNegativeRumor)             \
    X(Float, RelationChangeMinPositiveRumor) X(Float, RelationChangeMaxPositiveRumor)                           \
    X(Float, RelationChangeMinNegativeRumor) X(Float, RelationChangeMaxNegativeRumor)                           \
    X(Float, RelationChangeMinStartedPropaganda) X(Float, RelationChangeMaxStartedPropaganda)                   \
    X(Float, RelationChangeMinStartedEspionage) X(Float, RelationChangeMaxStartedEspionage)                     \
    X(Float, RelationChangeMinStartedSabotage) X(Float, RelationChangeMaxStartedSabotage)                       \
    X(Float, RelationChangeMinEndedSharedWar) X(Float, RelationChangeMaxEndedSharedWar)                         \
    X(Float, CloseToWantingTreaty) X(Float, CloseToWantingTradeRoute) X(Float, SharedRaidMinTotalDamagePercent) \
    X(Float, SharedRaidMinDamagePercent) X(Float, SharedRaidSuccessMinRelation)                                 \
    X(Float, SharedRaidSuccessMaxRelation) X(Float, SharedRaidFailureMinRelation)                               \
    X(Float, SharedRaidFailureMaxRelation) X(Float, AlertTime) X(Float, AlertAdventureTypeTimeMult)             \
    X(Float, DestroyBonusIfRaiding)

// The field of the "MonsterType" key is MonsterTypes, so that the name keeps meaning the class.
#define TE_COVENANT_SHIPS(X)                                                                                     \
    X(MonsterTypeRef, ShipFreighter) X(MonsterTypeRef, ShipCruise) X(MonsterTypeRef, ShipColony)                \
    X(MonsterTypeRef, ShipDiplomat) X(Text, DerelictNameFreighter)

// RebelsVersion is kept as text and is not resolved to another definition during loading. The
// flags start false and the numbers 0 until an entry is read.
#define TE_COVENANT_EXPANSION(X)                                                                                 \
    X(Float, MinPlanetWorthToColonize) X(Int, DesiredNumScouts) X(Float, InitialDesiredScoutShipGuardPower)     \
    X(Float, InitialDesiredColonyShipGuardPower) X(Float, InitialDesiredAttackShipGuardPower)                   \
    X(Float, GuardPowerIncreaseMult) X(Float, MinGuardPowerIncrease) X(Flag, CanStart) X(Flag, CanUnlockStart)  \
    X(Text, RebelsVersion)

// ResearchTechName and ResearchTechPriorityMult are matched by position and must be equally long,
// or loading empties both. CovenantAttribute stores each name with its character sum, which
// hasAttribute relies on.
#define TE_COVENANT_RESEARCH(X)                                                                                  \
    X(AttributeSet, CovenantAttribute) X(TextList, ResearchTechName) X(FloatList, ResearchTechPriorityMult)     \
    X(Float, InitialResearchedTechs)

// The random, war and leadership lists each pair a name with a chance; a pair of unequal lengths
// is emptied at load without touching the other two. ImprovementQuestName has no chances, and its
// pick draws over the positions alone.
#define TE_COVENANT_QUESTS(X)                                                                                    \
    X(Float, QuestJealousyNeutral) X(Float, QuestJealousyFriend) X(Float, QuestJealousyEnemy)                   \
    X(TextList, RandomQuestName) X(FloatList, RandomQuestChance) X(TextList, WarQuestName)                      \
    X(FloatList, WarQuestChance) X(TextList, LeadershipQuestName) X(FloatList, LeadershipQuestChance)           \
    X(Int, MinQuestAtAllTimes) X(TextList, ImprovementQuestName) X(Text, FactionName)

// The values are kept separate as base, per-level and per-covenant factors. No method here
// combines them, so the formula belongs to the code that reads them.
#define TE_COVENANT_CONTACT(X)                                                                                   \
    X(Float, ContactValueBase) X(Float, ContactValuePerLevel) X(Float, ContactValueNumCovenantAlreadyKnowMult)  \
    X(Float, JumpGateActivateValueMult) X(Float, JumpGateActivateValueNumCovenantAlreadyHaveMult) X(Text, Music)

// StartingRelation is the general value behind startingRelationWith. The keys that add another
// covenant's entry name to it are not rows here, because their spelling depends on the other
// definition. The gift and demand percent pairs have no draw operation.
#define TE_COVENANT_CIVILIANS(X)                                                                                 \
    X(Float, ShipChanceFreighterFood) X(Float, ShipChanceFreighterMinerals) X(Float, ShipChanceFreighterQuestGood) \
    X(Float, ShipChanceCruiseLiner) X(Float, ShipChanceDiplomat) X(Float, ChanceCruiseToOwnCovenant)            \
    X(Float, ChanceQuestGoodFreighterToOwnCovenant) X(Float, RelationChangeDiplomatShip)                        \
    X(Float, StartingRelation) X(Float, StartingRelationRange) X(Float, RelationMultStolenPlanet)               \
    X(Float, GiftMinPercent) X(Float, GiftMaxPercent) X(Float, DemandMinPercent) X(Float, DemandMaxPercent)     \
    X(Flag, AnnounceGoodItemFinds) X(Float, PlanetGuardPowerMult) X(Float, JumpGateInQuestAreaPriceMult)        \
    X(Float, ComplainStatementChance) X(Float, PraiseStatementChance) X(Float, StatementMinRepeatTime)          \
    X(Float, TooMuchMoneyMult) X(Float, DesiredWarLeaderMult) X(Float, DesiredWarWeakRaceMult)                 \
    X(Float, SharedDesiredWarGiftMult) X(Float, SharedDesiredWarCovenantWeightMult)

// Crew and Beacon point to other database entries and are null when the name finds none, so test
// them before use. The Can flags are independent of each other; loading derives none from another.
#define TE_COVENANT_SERVICES(X)                                                                                  \
    X(Entry, Crew) X(Entry, Beacon) X(Float, MaxRelationAboveMinNeeded) X(Int, MaxNumCivilianShips)             \
    X(Float, ReverseEngineeringChance) X(Flag, CanGamble) X(Flag, CanReducePowerLoad) X(Flag, CanEnhanceItem)   \
    X(Flag, CanIncreaseDurability) X(Flag, CanCustomOrder) X(Flag, CanOrderNewItem) X(Flag, CanOrderNewGoodsItem) \
    X(Flag, CanOrderNewCrew) X(Flag, CanOrderBomb) X(Flag, CanHireSpy) X(Flag, CanRetrain)

// One row of data is spread over the three lists: position 0 of each describes the same planet
// type. Adding a fourth list means extending the length check in initFromDatabase too, since that
// check names its lists one by one.
#define TE_COVENANT_PLANET_BONUSES(X)                                                                            \
    X(PlanetTypeList, PlanetBonusPlanetType) X(FloatList, PlanetBonusMaxPopulationMult)                         \
    X(FloatList, PlanetBonusFoodProduced)

// The four StarbaseCost keys form two pairs of base and per-level price, and starbaseCost selects
// a pair by its military argument. The named starbases are single entries, while StarbaseMilitary
// is a list that pickMilitaryStarbase chooses from; any of them can be null.
#define TE_COVENANT_STARBASES(X)                                                                                 \
    X(Entry, StarbaseFood) X(Entry, StarbaseMinerals) X(Entry, StarbaseTech) X(Entry, StarbaseMoney)            \
    X(EntryListFirstLevel, StarbaseMilitary) X(Float, StarbaseCostNonMilitaryBase)                              \
    X(Float, StarbaseCostNonMilitaryPerLevel) X(Float, StarbaseCostMilitaryBase)                                \
    X(Float, StarbaseCostMilitaryPerLevel) X(Float, StarbaseGateChance) X(Flag, UndeadInfection)

// VendorItemSkew is a plain list of texts with no partner list, so its length is not checked
// against anything.
#define TE_COVENANT_VENDORS(X)                                                                                   \
    X(TextList, VendorItemSkew) X(Float, VendorGoodsChance) X(Float, RepairCostMult)                            \
    X(Float, BoardingDefenseBonus) X(Float, BoardingAttackBonus) X(Float, BoardingDamageBonus)                  \
    X(Float, BoardingDamageTakenBonus) X(Flag, Rebels) X(Flag, Ancient)

// Plain values without checks or accessors. They are read once with the rest of the entry and no
// method of this class changes them afterwards.
#define TE_COVENANT_PERSISTENCE(X)                                                                               \
    X(Float, LegendChangePlanetDestroyed) X(Float, LegendChangeCovenantMemberKilled)                            \
    X(Float, LegendChangeCovenantMemberKilledCivilian) X(Int, MaxMilitaryStarbases) X(Int, StartingLevelBoost)  \
    X(Float, ThirdPartyTreatyTime) X(Flag, CanRecruitMonsters) X(Flag, CovenantBehindBonuses)                   \
    X(Float, PersistentCovenantAppearanceUnlockPoints) X(Float, PersistentCovenantReleasedUnlockPoints)         \
    X(Float, PersistentCovenantEliminatedUnlockPoints) X(Float, PersistentCovenantWinUnlockPointsMult)          \
    X(Float, PersistentCovenantUnlockPointsToLock) X(Float, PersistentCovenantUnlockPointsToUnlock)

// Fields before the monster type list, then after it, in declaration order.
#define TE_COVENANT_KEYS_BEFORE_MONSTERS(X)                                                                      \
    TE_COVENANT_IDENTITY(X) TE_COVENANT_DIFFICULTY_MULTS(X) TE_COVENANT_TIMERS(X) TE_COVENANT_RELATION_CHANGES(X) \
    TE_COVENANT_TRADE_COMPARISON(X) TE_COVENANT_WAR(X) TE_COVENANT_RAID_THRESHOLDS(X)                          \
    TE_COVENANT_RELATION_THRESHOLDS(X) TE_COVENANT_RAIDS(X) TE_COVENANT_TRAITS(X) TE_COVENANT_DEMANDS(X)        \
    TE_COVENANT_OFFER_CHANCES(X) TE_COVENANT_FEAR_AND_POWER(X) TE_COVENANT_TRADE_ROUTES(X)                     \
    TE_COVENANT_AGREEMENTS(X) TE_COVENANT_COLOR(X) TE_COVENANT_START(X) TE_COVENANT_BATTLES(X)                 \
    TE_COVENANT_MOODS(X) TE_COVENANT_GUARDS(X) TE_COVENANT_SHARED_ACTIONS(X)
// A new group has to be named in one of these two lists, otherwise its keys are neither declared
// nor read. The split leaves room for the monster type list, whose field name differs from its key
// and which a row therefore cannot express.
#define TE_COVENANT_KEYS_AFTER_MONSTERS(X)                                                                       \
    TE_COVENANT_SHIPS(X) TE_COVENANT_EXPANSION(X) TE_COVENANT_RESEARCH(X) TE_COVENANT_QUESTS(X)                \
    TE_COVENANT_CONTACT(X) TE_COVENANT_CIVILIANS(X) TE_COVENANT_SERVICES(X) TE_COVENANT_PLANET_BONUSES(X)       \
    TE_COVENANT_STARBASES(X) TE_COVENANT_VENDORS(X) TE_COVENANT_PERSISTENCE(X)

// The draws between the two keys of a range: X(operation, min key, max key).
#define TE_COVENANT_RANGE_DRAWS(X)                                                                               \
    X(drawRelationChangeNonAggression, RelationChangeMinNonAggression, RelationChangeMaxNonAggression)          \
    X(drawRelationChangeMutualProtection, RelationChangeMinMutualProtection, RelationChangeMaxMutualProtection) \
    X(drawRelationChangeAlliance, RelationChangeMinAlliance, RelationChangeMaxAlliance)                         \
    X(drawRelationChangeNormal, RelationChangeMinNormal, RelationChangeMaxNormal)                               \
    X(drawRelationChangeViolatingThirdPartyTreaty, RelationChangeMinViolatingThirdPartyTreaty,                  \
      RelationChangeMaxViolatingThirdPartyTreaty)                                                               \
    X(drawRelationChangeEnemyOfFriend, RelationChangeMinEnemyOfFriend, RelationChangeMaxEnemyOfFriend)          \
    X(drawRelationChangeEnemyOfEnemy, RelationChangeMinEnemyOfEnemy, RelationChangeMaxEnemyOfEnemy)             \
    X(drawRelationChangeFriendOfEnemy, RelationChangeMinFriendOfEnemy, RelationChangeMaxFriendOfEnemy)          \
    X(drawRelationChangeLongWar, RelationChangeMinLongWar, RelationChangeMaxLongWar)                            \
    X(drawRelationChangeWarStart, RelationChangeMinWarStart, RelationChangeMaxWarStart)                         \
    X(drawRelationChangeRaidStart, RelationChangeMinRaidStart, RelationChangeMaxRaidStart)                      \
    X(drawRelationChangeDemandRejected, RelationChangeMinDemandRejected, RelationChangeMaxDemandRejected)       \
    X(drawRelationChangeTradeIgnored, RelationChangeMinTradeIgnored, RelationChangeMaxTradeIgnored)             \
    X(drawRelationChangeWeakLifeStone, RelationChangeMinWeakLifeStone, RelationChangeMaxWeakLifeStone)          \
    X(drawRelationChangeWeakPeople, RelationChangeMinWeakPeople, RelationChangeMaxWeakPeople)                   \
    X(drawRelationChangeDifferentLevels, RelationChangeMinDifferentLevels, RelationChangeMaxDifferentLevels)    \
    X(drawRelationChangeShareTerritory, RelationChangeMinShareTerritory, RelationChangeMaxShareTerritory)       \
    X(drawRelationChangeDesiredWar, RelationChangeMinDesiredWar, RelationChangeMaxDesiredWar)                   \
    X(drawRelationChangeDemandOfFriend, RelationChangeMinDemandOfFriend, RelationChangeMaxDemandOfFriend)       \
    X(drawRelationChangeTradeWithEnemy, RelationChangeMinTradeWithEnemy, RelationChangeMaxTradeWithEnemy)       \
    X(drawRelationChangeKilledEnemy, RelationChangeMinKilledEnemy, RelationChangeMaxKilledEnemy)                \
    X(drawRelationChangeKilledPlanet, RelationChangeMinKilledPlanet, RelationChangeMaxKilledPlanet)             \
    X(drawRelationChangeKilledOurPlanet, RelationChangeMinKilledOurPlanet, RelationChangeMaxKilledOurPlanet)    \
    X(drawRelationChangeKilledOurMember, RelationChangeMinKilledOurMember, RelationChangeMaxKilledOurMember)    \
    X(drawRelationChangeKilledThreateningQuestMonster, RelationChangeMinKilledThreateningQuestMonster,          \
      RelationChangeMaxKilledThreateningQuestMonster)                                                           \
    X(drawRelationChangeKilledThreateningMonster, RelationChangeMinKilledThreateningMonster,                    \
      RelationChangeMaxKilledThreateningMonster)                                                                \
    X(drawRelationChangeBeaconOurDeath, RelationChangeMinBeaconOurDeath, RelationChangeMaxBeaconOurDeath)       \
    X(drawRelationChangeDemand, RelationChangeMinDemand, RelationChangeMaxDemand)                               \
    X(drawQuestXpMult, QuestXpMultMin, QuestXpMultMax)                                                          \
    X(drawRelationChangeStartedPositiveRumor, RelationChangeMinStartedPositiveRumor,                            \
      RelationChangeMaxStartedPositiveRumor)                                                                    \
    X(drawRelationChangeStartedNegativeRumor, RelationChangeMinStartedNegativeRumor,                            \
      RelationChangeMaxStartedNegativeRumor)                                                                    \
    X(drawRelationChangeStartedPropaganda, RelationChangeMinStartedPropaganda, RelationChangeMaxStartedPropaganda) \
    X(drawRelationChangeStartedEspionage, RelationChangeMinStartedEspionage, RelationChangeMaxStartedEspionage) \
    X(drawRelationChangeStartedSabotage, RelationChangeMinStartedSabotage, RelationChangeMaxStartedSabotage)    \
    X(drawSharedRaidSuccessRelation, SharedRaidSuccessMinRelation, SharedRaidSuccessMaxRelation)                \
    X(drawSharedRaidFailureRelation, SharedRaidFailureMinRelation, SharedRaidFailureMaxRelation)

// The empty braces give every field a defined start: numbers 0, flags false, pointers null, texts
// and lists empty. X(Float, BaseFear) becomes CovenantField::Float BaseFear{};
#define TE_COVENANT_DECLARE_FIELD(kind, key) CovenantField::kind key{};
// Declares just the operation; the two keys are used where the source file defines the bodies from
// the same table.
#define TE_COVENANT_DECLARE_DRAW(operation, minKey, maxKey) float operation() const;

// Construction gives neutral defaults, initFromDatabase then fills the fields once, and setIndex
// records the place in the settings' list. After that the object is meant to be read only: the
// fields are public and nothing stops a write, but the paired lists are checked at load alone, so
// a later change could break their matching positions.
class CovenantDefinition : public SimpleData
{
public:
    // Sets the colour to None; the other fields get their start values from their own
    // initializers.
    CovenantDefinition();
    // The pointers to entries, monster types and planet types are borrowed, so nothing is deleted
    // through them and their targets must outlive this object's use.
    ~CovenantDefinition() override;

    // Reads every key of the entry; the registry calls it once with the definition's own entry.
    void initFromDatabase(DatabaseEntry* entry) override;

    // The loader's step for one chance line: the keys name + "StartX", "StartY", "EndX", "EndY".
    static void readChanceLine(const DatabaseEntry& entry, const char* lineName, float& slope,
                               float& intercept);

    // Draws on random stream 0 between the two keys of a range (the values as written, so a
    // range written backwards draws from its max side).
    TE_COVENANT_RANGE_DRAWS(TE_COVENANT_DECLARE_DRAW)
    // Peace, NonAggressionPact, MutualProtectionPact and Alliance draw their signed-treaty range;
    // any other treaty kind is 0 without a draw.
    float drawSignedTreatyRelationChange(int32_t treaty) const;
    // The start-of-route range: the route's base spread by RelationChangeTradeRouteVariance.
    float drawTradeRouteStartRelationChange(int32_t route) const;

    // Chance lines at x clamped to [0, 100]; the first three clamp their result to [0, 100] too.
    float demandChance(float x) const;
    // Lies within 0 to 100 for finite values. Evaluates the TradeChance line, not the fixed
    // TradeChance keys that offerChance returns.
    float tradeChance(float x) const;
    // For a line through (20, 90) and (70, 40), x = 0 evaluates to 110 and is returned as 100.
    float giftChance(float x) const;
    // This and the following five can return values outside 0 to 100, so a caller that needs a
    // true percentage has to limit the result.
    float influenceRumorChance(float x) const;
    // An x above 100 gives the same answer as 100, and a negative x the same as 0.
    float positiveRumorChance(float x) const;
    float negativeRumorChance(float x) const;
    float propagandaChance(float x) const;
    float espionageChance(float x) const;
    // A line whose two X values are equal gives 0 for every x, here as in the other chance
    // methods.
    float sabotageChance(float x) const;

    // Array elements by kind; 0 (or the empty text) for a kind or index outside the list.
    float cancelledTreatyRelationChange(int32_t treaty) const;
    // Takes the exact data value, whereas the change at the start of a route is spread by the
    // variance and drawn.
    float cancelledTradeRouteRelationChange(int32_t route) const;
    // A result of 0 can be the data's own value or stand for a route outside the array, so a
    // caller that must tell them apart checks the route first.
    float relationForTradeRoute(int32_t route) const;
    // forPlayer picks the array before the treaty is checked, and neither array falls back to the
    // other.
    float agreementBreakTreatyMult(int32_t treaty, bool forPlayer) const;
    // Returns a copy, so the text stays valid independently of the definition.
    std::string getTraitName(int32_t traitIndex) const;

    // Computed values.
    float relationForDefensiveTreaty(int32_t treaty) const;
    // Towards the covenant kind at that index of the settings' list: a "StartingRelation" + its
    // entry name key of this entry when there is one, else StartingRelation.
    float startingRelationWith(int32_t otherIndex) const;
    // Offer kinds: 0 influence, 6 item, 7 crystals, 10 a treaty of the given kind.
    float offerChance(int32_t offerKind, int32_t treaty, bool asDemand, bool asGift) const;
    // Rounded down to a whole amount. The level counts twice: in the average from the settings and
    // in the number of drops.
    int32_t startingMoney(int32_t level) const;
    // The influence of a number of kills, at 100 each, scaled by the settings' multiplier for the
    // given level against level 1 and rounded down.
    int32_t minComparisonInfluence(int32_t level) const;
    // The order of the arguments matters, since swapping them turns a higher-level partner into a
    // lower one and applies the other change key. With base 40 and 2 per higher level, levels 13
    // and 10 give 46, provided the floor is not above that.
    float relationForAdventure(int32_t otherLevel, int32_t ownLevel) const;
    // The name of the first mood band whose bound is greater than the value; "" past the last.
    std::string moodName(float value) const;
    // The caller has to fill in both text and sum; a name whose sum was left at 0 fails the first
    // comparison against any attribute with another sum.
    bool hasAttribute(const HashedName& name) const;
    // Returns 0 for a planet type without a bonus. Despite the word Mult, that is not a neutral
    // factor of 1, so the caller must treat 0 as no bonus.
    float planetBonusMaxPopulationMult(const PlanetType* planetType) const;
    // Uses the same type list as the population bonus, so both methods find the same position for
    // a planet type.
    float planetBonusFoodProduced(const PlanetType* planetType) const;
    // Rounded up to a whole price. Level 1 costs the base, and each further level adds one step of
    // the chosen price pair.
    int32_t starbaseCost(int32_t level, bool military) const;

    // Picks on random stream 0.
    std::string pickImprovementQuestName() const;
    // The result may be null even when the list has elements, so test it before use. The entry is
    // borrowed, not handed over.
    const DatabaseEntry* pickMilitaryStarbase() const;
    // Weighted by the chances, unlike the improvement pick. An empty text means there was nothing
    // to pick, so callers must handle it.
    std::string pickLeadershipQuestName() const;

    // Its place in the settings' covenant-definition list, given when it is appended.
    int32_t getIndex() const { return index; }
    // Stores the number without any check; it has to match the real position in the list for
    // lookups by index to find this definition again.
    void setIndex(int32_t value) { index = value; }

    // One field per key, named after it (see the tables above).
    TE_COVENANT_KEYS_BEFORE_MONSTERS(TE_COVENANT_DECLARE_FIELD)
    CovenantField::MonsterTypeList MonsterTypes; // the "MonsterType" key
    // Follows the monster type list both here and in initFromDatabase, which keeps the reads in
    // declaration order.
    TE_COVENANT_KEYS_AFTER_MONSTERS(TE_COVENANT_DECLARE_FIELD)

private:
    // The single way to the random range for the draws above, so the stream number and the
    // fallback to min without a random system are decided in one place.
    float drawBetween(float min, float max) const;

    // Stays 0 until setIndex is called, which looks the same as being first in the list.
    int32_t index = 0; // place in the covenant-definition list
};

#undef TE_COVENANT_DECLARE_FIELD
#undef TE_COVENANT_DECLARE_DRAW
