// The fixed name tables of the interface: the UI conditions and text sources that widgets name in
// menu files, the entities and colour sources a widget is about, the UI modes and the formats of
// stat values. A value is its name's position in its list. The UISystem's name tables are filled
// from these lists; the lists themselves are constant data, read on any thread.
#pragma once

#include "definitions/Enumerations.h"

#include <cstdint>

// X is applied to each name in turn, once to make the enumerators and once, in UINames.cpp, to
// make the strings, so the two cannot drift apart. None is 0, AttributePoints 1 and the final
// WinGamePreventedLegend 231, which makes Count 232. Adding or removing a condition means changing
// the static_assert on that count as well. The numbered names stand in unbroken runs: ValidQuest0
// to ValidQuest9 are followed directly by InvalidQuest0 to InvalidQuest9, so InvalidQuest3 is
// ValidQuest3 + 10. A name put inside a run would end that arithmetic.
#define TE_UI_CONDITIONS(X)                                                                                      \
    X(None) X(AttributePoints) X(SkillPoints) X(UserPoints) X(CovenantPoints) X(QuestNotice)                     \
    X(ParentWidgetSelected) X(ParentWidgetVisible) X(AtWar) X(AtWarWithCovenant) X(OutstandingDiplomacyRequest)  \
    X(OutstandingTradeRequest) X(OutstandingCovenantStatement) X(BeingRaided) X(BeingRaidedOrAttacked)           \
    X(FriendBeingRaided) X(Raiding) X(TextMatchesUserVar) X(StatMaxed) X(BaseStatAtMin) X(ImportantCovenant)     \
    X(AliveKnownAiCovenant) X(ChampionMonster) X(EliteMonster) X(UniqueMonster) X(LegendMonster) X(BossMonster)  \
    X(SubmenuSelected) X(UserVarSet) X(UserVarNotSet) X(UserVarHasValue) X(UserVarDeleteVerification)            \
    X(NormalVendor) X(VendorCanRepairItems) X(VendorCanGamble) X(VendorCanReducePowerLoad)                       \
    X(VendorCanEnhanceItem) X(VendorCanIncreaseDurability) X(VendorCanCustomOrder) X(VendorHasRepairDiscount)    \
    X(VendorCanOrderNewItem) X(VendorCanOrderNewGoodsItem) X(VendorCanOrderNewCrew) X(VendorCanOrderBomb)        \
    X(VendorCanHireSpy) X(VendorCanRetrain) X(AreGambling) X(AreReducingPowerLoad) X(AreEnhancingItem)           \
    X(AreIncreasingDurability) X(AreCustomOrdering) X(GuardVendor) X(Gambler) X(LowHealth) X(LowMana)            \
    X(NearLevelUp) X(HasQuestAvailable) X(HasQuestAvailableInSystem) X(HasPurchaseDesire) X(TutorialQuest)       \
    X(EntityValid) X(CovenantValid) X(ClientValid) X(MultiplayerClientValid) X(EntityDead) X(EntityHasHealth)    \
    X(EntityHasPower) X(ValidSelectedQuest) X(FailedSelectedQuest) X(CompletedSelectedQuest)                     \
    X(NeedItemFromSelectedQuest) X(CanSearchForEnemyFromSelectedQuest) X(CanSkipSelectedPlayerQuest)             \
    X(CanSkipSelectedQuest) X(ValidTimedEvent) X(CanResumeGame) X(CanPlayChampion) X(CanPlayElite)               \
    X(CanPlayLegendary) X(CanPlayUltimate) X(TownBeingAttacked) X(TownBeingSieged) X(TimedQuest)                 \
    X(TimedLeadershipQuest) X(LostGame) X(WonGame) X(WonGameDiplomatic) X(WonGameMilitary) X(WonGameEconomic)    \
    X(WonGameFear) X(WonGameLegend) X(ConfirmWin) X(ShowTreaties) X(ShowTradeRoutes) X(MiniMapOn) X(GateMapOn)   \
    X(ExtraTextEvents) X(ItemSet1) X(ItemSet2) X(AlwaysTrue) X(NothingEquipped) X(BelowDifficultyMinLevel)       \
    X(OutOfDifficultyRange) X(UltimateDifficulty) X(PotentialRecruit) X(PlayerWarrior) X(PlayerRogue)            \
    X(PlayerPriest) X(PlayerMage) X(CanReturnToGame) X(Hardcore) X(SemiHardcore) X(CanResurrect)                 \
    X(CanPlayHardcore) X(Cursed) X(CanPlayCursed) X(LonerChallenge) X(CanPlayLonerChallenge) X(HasTeleportStone) \
    X(UserLoaded) X(Unlocked) X(UserVarMatchesDefault) X(ValidDatabaseEntry) X(BestTrophyBronze)                 \
    X(BestTrophySilver) X(BestTrophyGold) X(ScoreTrophyBronze) X(ScoreTrophySilver) X(ScoreTrophyGold)           \
    X(LivesLeft) X(ClassWonAdventure) X(TutorialRecommended) X(NewBeastiaryUnlocked) X(NewAwardUnlocked)         \
    X(NewSuperSecretUnlocked) X(SpecificUnlockUnlocked) X(ValidQuest0) X(ValidQuest1) X(ValidQuest2)             \
    X(ValidQuest3) X(ValidQuest4) X(ValidQuest5) X(ValidQuest6) X(ValidQuest7) X(ValidQuest8) X(ValidQuest9)     \
    X(InvalidQuest0) X(InvalidQuest1) X(InvalidQuest2) X(InvalidQuest3) X(InvalidQuest4) X(InvalidQuest5)        \
    X(InvalidQuest6) X(InvalidQuest7) X(InvalidQuest8) X(InvalidQuest9) X(IsWindows) X(IsMac) X(IsLinux)         \
    X(AdventureTimed) X(MultiLanguageSupport) X(HaveUserAdventureSave) X(HasStoryVoice) X(IsMultiplayer)         \
    X(IsMultiplayerServer) X(IsServer) X(IsMultiplayerClient) X(IsMultiplayerClientOnly) X(MultiplayerUIPath)    \
    X(NewWorldUIPath) X(CanGetMoreInternetServers) X(CanSearchForServer) X(NoServersFound) X(ItemAlmostBroken)   \
    X(ItemBroken) X(CrewUnhappy) X(CrewLeft) X(HasQuestAnswer0) X(HasQuestAnswer1) X(HasQuestAnswer2)            \
    X(HasQuestAnswer3) X(EditorFullLevelMode) X(FoodSupplyLow) X(DrinkSupplyLow) X(ItemSupplyLow)                \
    X(ParentSkillIsPassive) X(StayStill) X(FullUseSlots) X(NewCharacter) X(TradeFinalized)                       \
    X(TradeFinalizedOtherSide) X(HasTradeWait) X(RequestingTrade) X(WeaponEquipped) X(AggressivePets)            \
    X(DefensivePets) X(InactivePets) X(HavePets) X(ShowingItems) X(CanFight) X(HasInventory) X(IsWarmaster)      \
    X(OutOfStarSystem) X(IsGalaxyMap) X(HasSolvedQuest) X(NotEnoughPowerLoad) X(AlmostNotEnoughPowerLoad)        \
    X(CanSave) X(IsSpecifiedClass) X(HaveCovenant) X(AnyBagsOpen) X(AreLosing) X(AreLosingDiplomatic)            \
    X(AreLosingMilitary) X(AreLosingEconomic) X(AreLosingQuests) X(PlayerFlagSet) X(PreviousPlayerFlagSet)       \
    X(ReadyChallenge) X(HaveAnyUnacknowledgedQuests) X(AreIgnoringCovenant) X(AlliedWithCovenant)                \
    X(HasWorldName) X(ShowingLootText) X(HasLeadershipQuestAvailable) X(HasLeadershipQuest)                      \
    X(HasCompletedLeadershipQuest) X(WinGamePreventedDiplomatic) X(WinGamePreventedMilitary)                     \
    X(WinGamePreventedEconomic) X(WinGamePreventedFear) X(WinGamePreventedLegend)

// Position is the only thing that gives a source its number: AreaName is 25, Text 71, PlayerStat
// 147 and the last, GameBlurb, 189. A name added at the end leaves the existing numbers alone and
// changes only Count, while one added earlier moves everything behind it. Renaming an entry
// changes the enumerator and the string together, so menu files that use the old spelling no
// longer match. A new source whose argument is text also needs a case in textSourceTakesText. Keep
// // comments out of the list: the backslash joins the lines first, and the comment would swallow
// the rest of the names.
#define TE_UI_TEXT_SOURCES(X)                                                                                    \
    X(None) X(PlayerName) X(PlayerNameAndTitle) X(PlayerTitle) X(PlayerOptions) X(PlayerOptionsFull)             \
    X(PlayerClassName) X(PlayerLevel) X(PowerName) X(PowerSources) X(SelectedFullName) X(SelectedName)           \
    X(SelectedTitle) X(EntityName) X(EntityNameSimple) X(ClientName) X(ClientInfo) X(EntityLevel) X(UserVar)     \
    X(SpecifiedUserVar) X(CovenantName) X(CovenantShortName) X(ColoredCovenantName) X(ColoredCovenantShortName)  \
    X(CovenantDesc) X(AreaName) X(AreaNameNoKey) X(WorldMapAreaName) X(WorldMapAreaNameNoKey) X(WorldName)       \
    X(PersistentWorldName) X(SkillTreeName) X(ShelfName) X(QuestText) X(QuestTitle) X(PotentialQuestText)        \
    X(PotentialLeadershipQuestText) X(SolvedQuestText) X(SolvedQuestTitle) X(DiplomacyResponse)                  \
    X(CovenantStatement) X(NpcChatText) X(TimedEventType) X(Version) X(SelectedCharacterClassDescription)        \
    X(SelectedCharacterClassBonus) X(CharacterClassBonus) X(SelectedHybridTreeDescription)                       \
    X(CovenantInfluenceRank) X(CovenantPowerRank) X(CovenantTaxesSimple) X(CovenantTaxes)                        \
    X(CovenantTaxesVerbose) X(CovenantHas) X(CovenantOffers) X(WeOffer) X(PlayerOffers) X(SubmenuName)           \
    X(TextFile) X(TextFileDirect) X(TextFileUserVar) X(RecruitSkills) X(HelpTopic) X(HelpTopicTitle)             \
    X(TomesOnBookshelf) X(ShortestTimeQuestTitle) X(ShortestTimeQuestTime) X(ShortestTimeLeadershipQuestTime)    \
    X(GameTime) X(LoseTime) X(ColoredGameTime) X(Text) X(RelationWithPlayerCovenant) X(VirtualKeyRealKeyName)    \
    X(VirtualKeyJoystickButtonName) X(BagCapacity) X(IdentifyAll) X(RepairAll) X(RepairStructure)                \
    X(OrderNewItem) X(OrderNewGoodsItem) X(OrderNewCrew) X(OrderBomb) X(HotKey) X(NamedHotKey)                   \
    X(MilitaryWinProgress) X(MilitaryWinRemaining) X(DiplomaticWinProgress) X(DiplomaticWinRemaining)            \
    X(AllianceWinProgress) X(AllianceWinRemaining) X(TolvWinProgressMilitary) X(TolvWinProgressDiplomatic)       \
    X(TolvWinProgressEconomic) X(TolvWinProgressFear) X(TolvWinProgressLegend) X(TolvWinProgressLegendDesc)      \
    X(TolvLoseProgressMilitary) X(TolvLoseProgressDiplomatic) X(TolvLoseProgressEconomic)                        \
    X(TolvLoseProgressAncients) X(TolvLoseProgressBountyHunters) X(TolvLoseProgressLeadershipQuests)             \
    X(TolvWinBonusKeepAlive) X(TolvWinBonusDestroy) X(TolvBonusBuildAlliance) X(TolvBonusStartWar)               \
    X(RaidingCovenant) X(PositiveRumorText) X(NegativeRumorText) X(PropagandaText) X(EspionageText)              \
    X(SabotageText) X(PositiveRumorTextRace) X(NegativeRumorTextRace) X(PropagandaTextRace) X(EspionageTextRace) \
    X(SabotageTextRace) X(HireSpyPropagandaText) X(HireSpyEspionageText) X(HireSpySabotageText)                  \
    X(HireSpyPositiveRumorText) X(HireSpyNegativeRumorText) X(WonGameText) X(LostGameText) X(SkillName)          \
    X(UserName) X(UserDifficulty) X(UserTotalScore) X(UserTotalStat) X(UserTotalFunStat) X(UserBestStat)         \
    X(UserBestFunStat) X(TrophyScores) X(UnlockText) X(UnlockTextSimple) X(NumTrophies) X(NumAdventuresClassWon) \
    X(WorldTimes) X(TimeScoreBonus) X(DeathsScoreBonus) X(KillAllMonstersScoreBonus)                             \
    X(FoundAllSecretsScoreBonus) X(AdventureHighestStat) X(AdventureLowestStat) X(AdventureHighestFunStat)       \
    X(AdventureLowestFunStat) X(PlayerStat) X(AdventureNumSecrets) X(NewUnlocks) X(AdventureEpilog)              \
    X(UserMonsterStatKills) X(UserMonsterStatDeaths) X(PlayerMonsterStatKills) X(PlayerMonsterStatDeaths)        \
    X(NetworkInfo) X(MasterServerZoneName) X(QuestQuestion) X(QuestAnswer) X(WorldModifierNames)                 \
    X(WorldModifierDescs) X(PlayerNamesAndLocations) X(FoodSupplyPrice) X(DrinkSupplyPrice) X(ItemSupplyPrice)   \
    X(CreateWorldInfo) X(StartChallengeInfo) X(CreateCharacterInfo) X(TradeRequest) X(ClockTime)                 \
    X(DecreaseAttributeMoney) X(BrokenItemList) X(UnhappyCrewList) X(NpcHappiness) X(NpcMoney) X(NpcDonation)    \
    X(HardcoreTop10) X(BindJumpGateInfo) X(SearchForItemInfo) X(SearchForEnemyInfo) X(CovenantRelationCause)     \
    X(PlanetStatus) X(AvailableQuestsOnLevel) X(AvailableQuestsOnMapLevel) X(ExtraCovenantInfo) X(NumPets)       \
    X(CeasefireInfo) X(EliminatedBy) X(RepairDiscount) X(GameBlurb)

// This list has no None, so 0 is a real entity, PlayerServer, and a zeroed field cannot stand for
// "no entity". The values run to SelectedCovenant at 10, with Count 11. The enums are unscoped and
// convert to int32_t without a cast, so a number carries no sign of its list: 9 is Client here but
// PowerSources among the text sources.
#define TE_UI_ENTITIES(X)                                                                                        \
    X(PlayerServer) X(PlayerClient) X(Selected) X(SelectedRecruit) X(PartyMember) X(PlayerCovenant)              \
    X(PlayerCovenantServer) X(EnemyCovenant) X(SortedCovenantByPower) X(Client) X(SelectedCovenant)

// None is 0, EntityClass 1 and Covenant 2, so Count is 3. None also appears in the condition, text
// source and stat conversion lists; the namespace around each enum keeps these enumerators, and
// the Count of each list, from clashing. Within one list a name must be unique, and Count is
// already taken.
#define TE_UI_COLOR_SOURCES(X) X(None) X(EntityClass) X(Covenant)

// Normal is 0 and IncreaseSkill 1, so a zeroed mode is Normal. The entries carry no commas of
// their own; whatever is passed as X has to add one after each name, as TE_ENUM_NAME does, because
// the enum places Count straight after the list.
#define TE_UI_MODES(X) X(Normal) X(IncreaseSkill)

// None at 0 doubles as the fallback of statConversionTypeFromName, so a result of 0 can mean
// either that the name None was given or that the name was unknown. Otherwise the result is the
// position in this list: "Money" gives 1, "Percent" 10 and "SimplePlusAndPercent" 14, the highest.
// Since the names are matched as text, reordering them does not affect the lookup, but it does
// change every number that moves. Similar names such as Percent and FloatPercent are separate
// entries with separate numbers.
#define TE_STAT_CONVERSION_TYPES(X)                                                                              \
    X(None) X(Money) X(MoneyShort) X(CovenantMoney) X(Float) X(Float2) X(LargeFloat) X(TimeInTwoStats)           \
    X(MonsterType) X(MonsterTypeAtPlayerLevel) X(Percent) X(FloatPercent) X(Level) X(LargeNumber)                \
    X(SimplePlusAndPercent)

namespace UICondition { enum Value : int32_t { TE_UI_CONDITIONS(TE_ENUM_VALUE) Count }; }
namespace UITextSource { enum Value : int32_t { TE_UI_TEXT_SOURCES(TE_ENUM_VALUE) Count }; }
namespace UIEntity { enum Value : int32_t { TE_UI_ENTITIES(TE_ENUM_VALUE) Count }; }
namespace UIColorSource { enum Value : int32_t { TE_UI_COLOR_SOURCES(TE_ENUM_VALUE) Count }; }
namespace UIMode { enum Value : int32_t { TE_UI_MODES(TE_ENUM_VALUE) Count }; }
namespace StatConversionType { enum Value : int32_t { TE_STAT_CONVERSION_TYPES(TE_ENUM_VALUE) Count }; }

// The extern matters here: a const array at namespace scope is otherwise private to its source
// file, so UINames.cpp has to see this declaration before its definition for other files to link
// to the array. The contents are string literals, set up before any code runs, so static
// initialisers elsewhere can already read them, and a pointer taken from the array stays valid for
// the whole program and is not to be freed.
extern const char* const uiConditionNames[UICondition::Count];
// Valid indexes are 0 to 189, and index 71 gives "Text". Count is the size and not an entry, so
// using it as an index reads past the end; check a number that comes from elsewhere against 0 and
// Count first.
extern const char* const uiTextSourceNames[UITextSource::Count];
// Index 0 gives "PlayerServer" and index 10 "SelectedCovenant". No slot is null, because the enum
// that sets the size and the strings that fill it expand the same list.
extern const char* const uiEntityNames[UIEntity::Count];
// The second const fixes the pointers as well as the characters, so an entry cannot be redirected
// at run time; a colour source is renamed in the list macro.
extern const char* const uiColorSourceNames[UIColorSource::Count];
// Holds two strings, "Normal" and "IncreaseSkill", indexed by UIMode values.
extern const char* const uiModeNames[UIMode::Count];
// statConversionTypeFromName hands this array to the lookup together with Count. Passed on as a
// plain pointer, the array loses its length, so the two have to belong to the same list.
extern const char* const statConversionTypeNames[StatConversionType::Count];

// The stat widgets' conversionType: the position of the name (any case) in the list; an unknown
// name is reported with the table name "StatConversionType" and gives None.
int32_t statConversionTypeFromName(const char* name);

// Whether a text source takes the next token of its menu line as its text argument (the others
// take it as an integer when it is a number).
bool textSourceTakesText(int32_t id);
