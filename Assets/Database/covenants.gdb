// Covenants: the races and factions of the sector. CovenantDefaults holds the tuning every kind
// shares; each kind then gives its identity, ships, starbases, quests and how it deals with the
// others. Ships and starbases name monster types, crews name character classes, quests name quest
// entries; a "StartingRelation" key followed by another kind's entry name sets the relation this
// kind starts with towards that one.

CovenantDefaults
{
	Type					Covenant
	BaseOnly				1
	NumTraits				2
	MinDifficultyLevel			1
	MinDifficultyModifier			0.8
	MaxDifficultyModifier			1.25

	// Relations by difficulty
	TimeBetweenSimilatedBattlesEasy		600
	TimeBetweenSimilatedBattlesAverage	450
	TimeBetweenSimilatedBattlesHard		300
	TimeBetweenSimilatedBattlesVeryHard	200
	PositiveRelationMultEasy		1.5
	PositiveRelationMultAverage		1
	PositiveRelationMultHard		0.8
	PositiveRelationMultVeryHard		0.6
	NegativeRelationMultEasy		0.6
	NegativeRelationMultAverage		1
	NegativeRelationMultHard		1.25
	NegativeRelationMultVeryHard		1.5
	RelationStartRaidEasy			10
	RelationStartRaidAverage		15
	RelationStartRaidHard			20
	RelationStartRaidVeryHard		25
	RelationForPeaceTreatyEasy		30
	RelationForPeaceTreatyAverage		35
	RelationForPeaceTreatyHard		40
	RelationForPeaceTreatyVeryHard		45

	// Timers, in seconds of game time
	TimePerAdventure			120
	TimeBetweenAdventures			300
	TimeBetweenRandomRelationChanges	240
	TimeBetweenGuardChanges			180
	AdventureTypeTime			90
	StopRaidTime				60

	// Relation changes that events cause
	RelationChangeMinNonAggression		0.5
	RelationChangeMaxNonAggression		1
	RelationChangeMinMutualProtection	1
	RelationChangeMaxMutualProtection	2
	RelationChangeMinAlliance		2
	RelationChangeMaxAlliance		3
	RelationChangeMinNormal			-1
	RelationChangeMaxNormal			1
	RelationChangeMinViolatingThirdPartyTreaty	-12
	RelationChangeMaxViolatingThirdPartyTreaty	-6
	RelationChangeMinEnemyOfFriend		-4
	RelationChangeMaxEnemyOfFriend		-2
	RelationChangeMinEnemyOfEnemy		1
	RelationChangeMaxEnemyOfEnemy		3
	RelationChangeMinFriendOfEnemy		-3
	RelationChangeMaxFriendOfEnemy		-1
	RelationChangeMinLongWar		1
	RelationChangeMaxLongWar		2
	RelationChangeMinWarStart		-20
	RelationChangeMaxWarStart		-10
	RelationChangeMinRaidStart		-10
	RelationChangeMaxRaidStart		-5
	RelationChangeMinSignedPeaceTreaty	5
	RelationChangeMaxSignedPeaceTreaty	10
	RelationChangeMinSignedNonAggressionPact	3
	RelationChangeMaxSignedNonAggressionPact	6
	RelationChangeMinSignedMutualProtectionPact	5
	RelationChangeMaxSignedMutualProtectionPact	8
	RelationChangeMinSignedAlliance		8
	RelationChangeMaxSignedAlliance		12
	RelationChangeMinDemandRejected		-8
	RelationChangeMaxDemandRejected		-4
	RelationChangeDemandAcceptedMult	0.5
	RelationChangeMinTradeIgnored		-2
	RelationChangeMaxTradeIgnored		-1
	RelationChangeMinWeakLifeStone		-3
	RelationChangeMaxWeakLifeStone		-1
	RelationChangeMinWeakPeople		-3
	RelationChangeMaxWeakPeople		-1
	RelationChangeMinDifferentLevels	-2
	RelationChangeMaxDifferentLevels	0
	RelationChangeMinShareTerritory		-2
	RelationChangeMaxShareTerritory		-1
	RelationChangeMinDesiredWar		-4
	RelationChangeMaxDesiredWar		-2
	RelationChangeMinDemandOfFriend		-2
	RelationChangeMaxDemandOfFriend		-1
	RelationChangeMinTradeWithEnemy		-3
	RelationChangeMaxTradeWithEnemy		-1
	RelationChangeMinKilledEnemy		1
	RelationChangeMaxKilledEnemy		3
	RelationChangeMinKilledPlanet		-15
	RelationChangeMaxKilledPlanet		-8
	RelationChangeMinKilledOurPlanet	-40
	RelationChangeMaxKilledOurPlanet	-25
	RelationChangeMinKilledOurMember	-5
	RelationChangeMaxKilledOurMember	-2
	RelationChangeMinKilledThreateningQuestMonster	2
	RelationChangeMaxKilledThreateningQuestMonster	5
	RelationChangeMinKilledThreateningMonster	1
	RelationChangeMaxKilledThreateningMonster	2
	RelationChangeMinBeaconOurDeath		-6
	RelationChangeMaxBeaconOurDeath		-3
	RelationMultRaceKillNearBeacon		2

	// Trades
	RelationChangeEqualTrade		1
	MaxRelationChangePersistentTrade	10
	RelationChangePersistentTradeMult	0.1
	RelationChangePersistentTradeExtraMult	0.05
	RelationChangeCrapItemsMult		0.5
	MinComparisionGold			100
	ComparisionStartGoldMult		0.25
	RelationChangeMinDemand			-3
	RelationChangeMaxDemand			-1
	RelationChangeInfluenceMaxPerTrade	5
	RelationChangeMultMyInfluence		0.02
	RelationChangeMultTheirInfluence	0.01
	MinComparisionInfluenceNumKills		2
	GenericValueChunkPercent		0.1
	RelationChangeCrystalsMaxPerTrade	5
	RelationChangeMultMyCrystals		0.02
	RelationChangeMultTheirCrystals		0.01
	MinComparisionCrystals			10

	// War and raids; times in minutes (a raid runs about an hour, with an hour's rest before the next)
	MaxWarTime				1440
	MaxWarRelation				20
	RelationForNonAggresionPact		55
	RelationForMutualProtectionPact		70
	RelationForAlliance			85
	RelationForAdventure			60
	RelationForAdventureMin			40
	RelationForAdventureChangeLowerLevel	-2
	RelationForAdventureChangeHigherLevel	3
	// Weakness is a fraction: another covenant counts as weak while its lifestone holds less than
	// this share of its maximum, or while it has less than this share of our people (at 30 every
	// covenant always counted as weak, and every think cost each pair up to six points)
	MaxWeakLifeStone			0.3
	MaxWeakPeople				0.3
	CanRaid					1
	RaidChanceMultBadRelations		2
	RaidChanceMultEnemyOfAlly		1.5
	RaidChanceMultEnemyRaiding		1.25
	RaidChanceMultEnemyBeingRaided		1.5
	RaidChanceMultBeingRaided		0.5
	RaidChanceMultRaidedLately		0.5
	RaidChanceMultLifeStoneDanger		0.25
	RaidChanceMultLifeStoneThreatened	0.5
	RaidChanceMultLifeStoneDamaged		0.75
	RaidChanceMultEnemyRaidingFriendTrade	1.1
	RaidChanceMultEnemyRaidingFriendNonAggressionPact	1.2
	RaidChanceMultEnemyRaidingFriendMutualProtectionPact	1.5
	RaidChanceMultEnemyRaidingFriendAlliance	2
	RaidChanceMultEnemyBeingRaidedByFriendTrade	1.1
	RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact	1.2
	RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact	1.5
	RaidChanceMultEnemyBeingRaidedByFriendAlliance	2
	MinimumTimeBetweenRaids			60
	SlowStartTime				1800
	LifeStoneDangerLevel			0.25
	LifeStoneThreatenedLevel		0.5
	LifeStoneDamagedLevel			0.75
	StopRaidChanceChangeLifeStoneDanger	-1
	StopRaidChanceChangeLifeStoneThreatened	-0.5
	StopRaidChanceChangeLifeStoneDamaged	-0.25
	StopRaidChanceChangeWinningRaid		0.25
	StopRaidChanceChangeWinningRaidWell	0.5
	StopRaidChanceChangeLosingRaid		-0.5
	StopRaidChanceChangeLosingRaidBadly	-1
	StopRaidChanceChangeBeingRaided		-1
	StopRaidChanceChangeMediumRaid		-0.5
	StopRaidChanceChangeLongRaid		-1.5
	WinningRaidLifeStoneDifference		0.1
	WinningRaidWellLifeStoneDifference	0.25
	MediumRaidTime				30
	LongRaidTime				60

	// Demands and cancelled treaties
	BaseDemandValue				200
	RelationChangeCancelledTreatyNonAggressionPact	-10
	RelationChangeCancelledTreatyMutualProtectionPact	-15
	RelationChangeCancelledTreatyAlliance	-25
	RelationChangeCancelledTreatyPeace	-20
	CancelledTreatyMultiplierNotMe		0.25
	NaturalHateMultCancelledTreaty		1.5

	// Offers and covert actions: chance lines over the relation 0..100
	TotalTradeChance			0.2
	TradeRelationFearMult			0.5
	DemandChanceStartX			0
	DemandChanceStartY			40
	DemandChanceEndX			100
	DemandChanceEndY			0
	TradeChanceStartX			0
	TradeChanceStartY			5
	TradeChanceEndX				100
	TradeChanceEndY				60
	GiftChanceStartX			50
	GiftChanceStartY			0
	GiftChanceEndX				100
	GiftChanceEndY				30
	InfluenceRumorChanceStartX		0
	InfluenceRumorChanceStartY		10
	InfluenceRumorChanceEndX		100
	InfluenceRumorChanceEndY		2
	PositiveRumorChanceStartX		0
	PositiveRumorChanceStartY		0
	PositiveRumorChanceEndX			100
	PositiveRumorChanceEndY			8
	NegativeRumorChanceStartX		0
	NegativeRumorChanceStartY		12
	NegativeRumorChanceEndX			100
	NegativeRumorChanceEndY			0
	PropagandaChanceStartX			0
	PropagandaChanceStartY			8
	PropagandaChanceEndX			100
	PropagandaChanceEndY			1
	EspionageChanceStartX			0
	EspionageChanceStartY			10
	EspionageChanceEndX			100
	EspionageChanceEndY			2
	SabotageChanceStartX			0
	SabotageChanceStartY			6
	SabotageChanceEndX			100
	SabotageChanceEndY			0
	RumorChanceQuick			0.3
	RumorChancePlanned			0.5
	RumorChanceCrafted			0.7
	TradeChanceWithPlayer			0.1
	GiftChanceWithPlayer			0.05
	DemandChanceWithPlayer			0.05
	MaxGiftPercentWithPlayer		0.1

	// Fear and power
	BaseFear				10
	MaxFear					100
	FearMultLifeStoneDamaged		1.2
	FearMultLifeStoneThreatened		1.5
	FearMultLifeStoneDanger			2
	FearMultWinningRaidWell			0.6
	FearMultWinningRaid			0.8
	FearMultLosingRaidBadly			1.6
	FearMultLosingRaid			1.3
	FearMultWinningWarWell			0.6
	FearMultWinningWar			0.8
	FearMultLosingWarBadly			1.6
	FearMultLosingWar			1.3
	FearMultAlreadyRaidingSomeone		1.2
	FearMultEnemyAlreadyRaidingSomeone	0.8
	FearMultBeingRaided			1.3
	FearMultEnemyBeingRaided		0.8
	FearMultOtherWars			1.2
	FearMultEnemyOtherWars			0.8
	FearMultProtectionPacts			0.8
	FearMultEnemyProtectionPacts		1.2
	FearMultAlliances			0.7
	FearMultEnemyAlliances			1.3
	MinPowerDiff				0.5
	MaxPowerDiff				2
	TradeFactorRelation			1
	TradeFactorFear				0.5
	DemandFactorRelationCutoff		40
	DemandFactorRelation			1
	DemandFactorFear			1.5
	MinRezTime				60
	MaxRezTime				300
	HeroRezTimeMult				2

	// Trade routes, by size
	RelationChangeTradeRouteStartTiny	1
	RelationChangeTradeRouteStartSmall	2
	RelationChangeTradeRouteStartMedium	4
	RelationChangeTradeRouteStartLarge	6
	RelationChangeTradeRouteStartHuge	8
	RelationChangeCancelledTradeRouteTiny	-1
	RelationChangeCancelledTradeRouteSmall	-2
	RelationChangeCancelledTradeRouteMedium	-4
	RelationChangeCancelledTradeRouteLarge	-6
	RelationChangeCancelledTradeRouteHuge	-8
	RelationForTradeRouteTiny		40
	RelationForTradeRouteSmall		50
	RelationForTradeRouteMedium		60
	RelationForTradeRouteLarge		70
	RelationForTradeRouteHuge		80
	RelationChangeTradeRouteVariance	0.25
	CancelledTradeRouteMultiplierNotMe	0.25

	// Agreements
	RelationForAgreementBreakTrade		60
	RelationForAgreementBreakTreaty		70
	RelationForAgreementPeace		50
	RelationForAgreementWar			75
	AgreementBreakTradeMultSmall		0.5
	AgreementBreakTradeMultMedium		1
	AgreementBreakTradeMultLarge		1.5
	AgreementBreakTradeMultHuge		2
	AgreementBreakTreatyMultNonAggressionPact	1
	AgreementBreakTreatyMultMutualProtectionPact	1.5
	AgreementBreakTreatyMultAlliance	2
	AgreementBreakTreatyMultPlayerNonAggressionPact	1.25
	AgreementBreakTreatyMultPlayerMutualProtectionPact	1.75
	AgreementBreakTreatyMultPlayerAlliance	2.5
	AgreementPeaceMult			1
	AgreementPeaceMultPlayer		1.2
	AgreementWarMult			1
	AgreementWarMultPlayer			1.2
	AgreementPeaceMinRelation		30
	AgreementWarMaxRelation			40
	GiftChanceInfluence			0.3
	GiftChanceCrystals			0.5
	DemandChanceInfluence			0.3
	DemandChanceCrystals			0.5
	DemandChancePeace			0.2
	DemandChanceWar				0.1
	DemandChanceBreakTreaty			0.1
	DemandChanceBreakTradeRoute		0.1
	TradeChanceItem				0.4
	TradeChancePeace			0.3
	TradeChanceWar				0.1
	TradeChanceBreakTreaty			0.1
	TradeChanceBreakTradeRoute		0.1
	AgreementBonusMinRelation		50
	AgreementBonusMult			1.1

	// Start
	StartNumRecruitsPerLevel		0.5
	StartRecruitMinLevelPercent		50
	StartRecruitMaxLevelPercent		90
	StartMoneyDropsBase			3
	StartMoneyDropsPerLevel			0.5
	StartNumRandomItems			2
	StartRandomItemMagicChance		20
	StartRandomItemMinSpread		-1
	StartRandomItemMaxSpread		1
	StartNumRelicsPerLevel			0.3
	BaseStartItem				ItemRepairKit

	// Battles, quests and the lifestone
	ChestChancePerBattle			0.2
	AnnounceGoodItemFinds			1
	QuestChancePerBattle			0.1
	QuestXpMultMin				0.8
	QuestXpMultMax				1.2
	LifestoneHealthMult			1
	LifestoneRegenMult			1

	// Moods over the relation; a mood name is also the ending of the diplomacy keys for that mood
	MoodMaxValue				20
	MoodMaxValue				40
	MoodMaxValue				60
	MoodMaxValue				80
	MoodMaxValue				101
	MoodName				Hostile
	MoodName				Wary
	MoodName				Neutral
	MoodName				Friendly
	MoodName				Devoted

	// Guards, hate and trade
	MinGuardBoost				1.2
	IgnoreMinGuardBoostMult			3
	DamageForgetPerSec			0.05
	// Natural hate is what a relation (0..100) loses at every think, as small as the treaty drift
	// of a think (at 30 a relation fell by up to 45 a think, and every pair went to war within
	// minutes)
	MaxNaturalHate				0.3
	FriendNaturalHateMult			0.5
	EnemyNaturalHateMult			1.5
	NaturalHateMult				1
	SellPercent				0.5
	TradeAdvantage				1.1
	CrystalsPercentNeededForTradeRoute	0.05

	// Shared adventures, rumours and raids
	SharedAdventureXp			200
	RelationChangeSharedAdventureXp		1
	SharedAdventureJealousMinRelation	30
	RelationChangeSharedAdventureJealous	-1
	RelationChangeSharedAdventureDeath	-2
	RelationChangeSharedAdventurePartnerDeath	2
	RelationChangeMinStartedInfluenceRumor	-3
	RelationChangeMaxStartedInfluenceRumor	-1
	RelationChangeMinStartedPositiveRumor	1
	RelationChangeMaxStartedPositiveRumor	3
	RelationChangeMinStartedNegativeRumor	-4
	RelationChangeMaxStartedNegativeRumor	-2
	RelationChangeMinPositiveRumor		1
	RelationChangeMaxPositiveRumor		2
	RelationChangeMinNegativeRumor		-2
	RelationChangeMaxNegativeRumor		-1
	RelationChangeMinStartedPropaganda	-5
	RelationChangeMaxStartedPropaganda	-2
	RelationChangeMinStartedEspionage	-6
	RelationChangeMaxStartedEspionage	-3
	RelationChangeMinStartedSabotage	-10
	RelationChangeMaxStartedSabotage	-5
	RelationChangeMinEndedSharedWar		-5
	RelationChangeMaxEndedSharedWar		-2
	CloseToWantingTreaty			5
	CloseToWantingTradeRoute		5
	SharedRaidMinTotalDamagePercent		0.2
	SharedRaidMinDamagePercent		0.05
	SharedRaidSuccessMinRelation		2
	SharedRaidSuccessMaxRelation		5
	SharedRaidFailureMinRelation		-3
	SharedRaidFailureMaxRelation		-1
	AlertTime				60
	AlertAdventureTypeTimeMult		0.5
	DestroyBonusIfRaiding			1.5

	// Ships and expansion
	ShipFreighter				MonsterCovenantFreighter
	ShipCruise				MonsterCovenantLiner
	ShipColony				MonsterCovenantColonyShip
	ShipDiplomat				MonsterCovenantEnvoy
	// A free planet rated below this is left alone. Free planets rate from about 5 to a few
	// hundred; at 10 only the smallest were passed over and the covenants took some thirty
	// planets in the first game hour, at 60 so few were worth it that one covenant overran the
	// others before they had spread
	MinPlanetWorthToColonize		30
	DesiredNumScouts			2
	InitialDesiredScoutShipGuardPower	50
	InitialDesiredColonyShipGuardPower	80
	InitialDesiredAttackShipGuardPower	150
	GuardPowerIncreaseMult			1.1
	MinGuardPowerIncrease			10
	InitialResearchedTechs			1

	// Quests
	QuestJealousyNeutral			-0.2
	QuestJealousyFriend			0.3
	QuestJealousyEnemy			-1
	RandomQuestName				QuestKillMonsters
	RandomQuestChance			0.06
	RandomQuestName				QuestDelivery
	RandomQuestChance			0.04
	RandomQuestName				QuestScoutLocation
	RandomQuestChance			0.02
	// crew wanted: whoever brings the recruit round first has a new member
	RandomQuestName				QuestRecruit
	RandomQuestChance			0.03
	WarQuestName				QuestKillCovenantMember
	WarQuestChance				0.08
	WarQuestName				QuestDestroyPlanet
	WarQuestChance				0.04
	LeadershipQuestName			QuestGangUpOnLeader
	LeadershipQuestChance			1
	LeadershipQuestName			QuestNotMostPowerfulCovenant
	LeadershipQuestChance			1
	MinQuestAtAllTimes			2
	ImprovementQuestName			QuestTechnologyBreakthrough
	ImprovementQuestName			QuestPopulationChange

	// Contact, gates, civilian ships and statements
	ContactValueBase			100
	ContactValuePerLevel			20
	ContactValueNumCovenantAlreadyKnowMult	0.8
	JumpGateActivateValueMult		1
	JumpGateActivateValueNumCovenantAlreadyHaveMult	0.8
	ShipChanceFreighterFood			0.3
	ShipChanceFreighterMinerals		0.3
	ShipChanceFreighterQuestGood		0.1
	ShipChanceCruiseLiner			0.1
	ShipChanceDiplomat			0.1
	ChanceCruiseToOwnCovenant		0.5
	ChanceQuestGoodFreighterToOwnCovenant	0.5
	RelationChangeDiplomatShip		2
	StartingRelation			50
	StartingRelationRange			10
	RelationMultStolenPlanet		2
	GiftMinPercent				0.05
	GiftMaxPercent				0.15
	DemandMinPercent			0.1
	DemandMaxPercent			0.25
	PlanetGuardPowerMult			1
	JumpGateInQuestAreaPriceMult		1.5
	ComplainStatementChance			0.1
	PraiseStatementChance			0.1
	StatementMinRepeatTime			300
	// Money beyond this many times its starting money becomes technology. The purse it leaves
	// must hold a station's price (at three times a covenant of level 5 kept 42 gold, a station
	// cost it 60, and its planets waited for ships they could never pay); at seven times it pays
	// a level 5 escort too, and the first covenant to colonise took a planet a minute and
	// overran the others within two hours
	TooMuchMoneyMult			5
	DesiredWarLeaderMult			1.5
	DesiredWarWeakRaceMult			1.2
	SharedDesiredWarGiftMult		0.5
	SharedDesiredWarCovenantWeightMult	1

	// Crew, services, starbases and vendors
	MaxRelationAboveMinNeeded		20
	MaxNumCivilianShips			4
	ReverseEngineeringChance		0.05
	CanEnhanceItem				1
	CanIncreaseDurability			1
	CanOrderNewItem				1
	CanOrderNewCrew				1
	StarbaseFood				MonsterFarmingStation
	StarbaseMinerals			MonsterMiningStation
	StarbaseTech				MonsterResearchStation
	StarbaseMoney				MonsterTradingPost
	StarbaseMilitary			MonsterSentinelFortress
	StarbaseCostNonMilitaryBase		400
	StarbaseCostNonMilitaryPerLevel		50
	StarbaseCostMilitaryBase		800
	StarbaseCostMilitaryPerLevel		100
	StarbaseGateChance			0.1
	VendorGoodsChance			0.3
	RepairCostMult				1
	BoardingDefenseBonus			0
	BoardingAttackBonus			0
	BoardingDamageBonus			0
	BoardingDamageTakenBonus		0

	// Legend, limits and persistence
	LegendChangePlanetDestroyed		5
	LegendChangeCovenantMemberKilled	1
	LegendChangeCovenantMemberKilledCivilian	-1
	MaxMilitaryStarbases			3
	StartingLevelBoost			0
	ThirdPartyTreatyTime			600
	PersistentCovenantAppearanceUnlockPoints	1
	PersistentCovenantReleasedUnlockPoints	2
	PersistentCovenantEliminatedUnlockPoints	-2
	PersistentCovenantWinUnlockPointsMult	2
	PersistentCovenantUnlockPointsToLock	-5
	PersistentCovenantUnlockPointsToUnlock	5

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferBlank	"$$DiplomacyDefaultOfferBlank1$$"
	DiplomacyTextResponseOfferGood	"$$DiplomacyDefaultOfferGood1$$"
	DiplomacyTextResponseOfferGood	"$$DiplomacyDefaultOfferGood2$$"
	DiplomacyTextResponseOfferGood	"$$DiplomacyDefaultOfferGood3$$"
	DiplomacyTextResponseOfferClose	"$$DiplomacyDefaultOfferClose1$$"
	DiplomacyTextResponseOfferClose	"$$DiplomacyDefaultOfferClose2$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyDefaultOfferBad1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyDefaultOfferBad2$$"
	DiplomacyTextResponseTrade	"$$DiplomacyDefaultTrade1$$"
	DiplomacyTextResponseGift	"$$DiplomacyDefaultGift1$$"
	DiplomacyTextResponseGift	"$$DiplomacyDefaultGift2$$"
	DiplomacyTextResponseDemand	"$$DiplomacyDefaultDemand1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyDefaultDemand2$$"
	DiplomacyTextResponseTradeAccepted	"$$DiplomacyDefaultTradeAccepted1$$"
	DiplomacyTextResponseTradeRejected	"$$DiplomacyDefaultTradeRejected1$$"
	DiplomacyTextResponseDemandAccepted	"$$DiplomacyDefaultDemandAccepted1$$"
	DiplomacyTextResponseDemandRejected	"$$DiplomacyDefaultDemandRejected1$$"
	DiplomacyTextResponseTradeAcceptedConfirmation	"$$DiplomacyDefaultTradeAcceptedConfirmation1$$"
	DiplomacyTextResponseTradeRejectedConfirmation	"$$DiplomacyDefaultTradeRejectedConfirmation1$$"
	DiplomacyTextResponseDemandAcceptedConfirmation	"$$DiplomacyDefaultDemandAcceptedConfirmation1$$"
	DiplomacyTextResponseDemandRejectedConfirmation	"$$DiplomacyDefaultDemandRejectedConfirmation1$$"
	DiplomacyTextResponseOfferExpired	"$$DiplomacyDefaultOfferExpired1$$"
	DiplomacyTextResponseNoTradePossible	"$$DiplomacyDefaultNoTradePossible1$$"
	DiplomacyTextResponseCantAfford	"$$DiplomacyDefaultCantAfford1$$"
	DiplomacyTextResponseDontWant	"$$DiplomacyDefaultDontWant1$$"
	DiplomacyTextResponseGiftAccepted	"$$DiplomacyDefaultGiftAccepted1$$"
	DiplomacyTextResponseDemandHostile	"$$DiplomacyDefaultDemandHostile1$$"
	DiplomacyTextResponseOfferBadHostile	"$$DiplomacyDefaultOfferBadHostile1$$"
	DiplomacyTextResponseOfferGoodFriendly	"$$DiplomacyDefaultOfferGoodFriendly1$$"
	DiplomacyTextResponseGiftDevoted	"$$DiplomacyDefaultGiftDevoted1$$"

	// What it says unasked; a mood name after the key speaks in that mood.
	DiplomacyTextFirstContact		"$$DiplomacyDefaultFirstContact1$$"
	DiplomacyTextFirstContact		"$$DiplomacyDefaultFirstContact2$$"
	DiplomacyTextFirstContactHostile	"$$DiplomacyDefaultFirstContactHostile1$$"
	DiplomacyTextFirstContactFriendly	"$$DiplomacyDefaultFirstContactFriendly1$$"
	DiplomacyTextProtectingPlanet		"$$DiplomacyDefaultProtectingPlanet1$$"
	DiplomacyTextProtectingPlanetDevoted	"$$DiplomacyDefaultProtectingPlanetDevoted1$$"
	DiplomacyTextTradeWithEnemy		"$$DiplomacyDefaultTradeWithEnemy1$$"
	DiplomacyTextTradeWithEnemyHostile	"$$DiplomacyDefaultTradeWithEnemyHostile1$$"
	DiplomacyTextKillingEnemy		"$$DiplomacyDefaultKillingEnemy1$$"
	DiplomacyTextKillingFriend		"$$DiplomacyDefaultKillingFriend1$$"
	DiplomacyTextKillingUs			"$$DiplomacyDefaultKillingUs1$$"
	DiplomacyTextKillingUsHostile		"$$DiplomacyDefaultKillingUsHostile1$$"
	DiplomacyTextEnemyAttackingPlanet	"$$DiplomacyDefaultEnemyAttackingPlanet1$$"
	// Someone did a quest for a covenant this one hates or likes (the first parameter)
	DiplomacyTextQuestForEnemy		"$$DiplomacyDefaultQuestForEnemy1$$"
	DiplomacyTextQuestForEnemy		"$$DiplomacyDefaultQuestForEnemy2$$"
	DiplomacyTextQuestForFriend		"$$DiplomacyDefaultQuestForFriend1$$"
	DiplomacyTextQuestForFriend		"$$DiplomacyDefaultQuestForFriend2$$"
}

// The player's own people.
CovenantTolv
{
	Base					CovenantDefaults
	Name					"$$CovenantTolvName$$"
	ShortName				"$$CovenantTolvShort$$"
	Desc					"$$CovenantTolvDesc$$"
	SmallCrestName				Crests/tolvSmall
	CrestName				Crests/tolv
	PortraitName				Portraits/tolv
	Color					Cyan
	NumTraits				1
	Trait					TraitSeafarers
	CanStart				1
	CanUnlockStart				1
	Crew					ClassVanguard
	CovenantAttribute			Human
	CovenantAttribute			Player
	MonsterType				MonsterGunDrone
	MonsterType				MonsterLancerDrone
	PlanetBonusPlanetType			PlanetTypeOcean
	PlanetBonusMaxPopulationMult		0.2
	PlanetBonusFoodProduced			1
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		2
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		1
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		1
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		1
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1
	VendorItemSkew				ItemBeamEmitter
	VendorItemSkew				ItemDeflectorScreen
	FactionName				TolvFleet
	Music					Music/tolvTheme
	CanGamble				1
	CanRetrain				1
	StartingRelationCovenantVashari		40
	StartingRelationCovenantKorrath		55
	StartingRelationCovenantSelune		60
	StartingRelationCovenantDrask		35
}

// Proud warrior clans of the rim.
CovenantKorrath
{
	Base					CovenantDefaults
	Name					"$$CovenantKorrathName$$"
	ShortName				"$$CovenantKorrathShort$$"
	ColorName				"$$CovenantKorrathShort$$"
	RebelsVersion				CovenantKorrathRebels
	BoardingAttackBonus			0.25
	BoardingDamageBonus			0.25
	BoardingDefenseBonus			-0.25
	Desc					"$$CovenantKorrathDesc$$"
	SmallCrestName				Crests/korrathSmall
	CrestName				Crests/korrath
	PortraitName				Portraits/korrath
	Color					Red
	Beacon					ItemBeaconKorrath
	Trait					TraitMilitant
	Crew					ClassCorsair
	CovenantAttribute			Warlike
	MonsterType				MonsterPirateRaider
	MonsterType				MonsterPirateCorsair
	MonsterType				MonsterPirateDreadnought
	PlanetBonusPlanetType			PlanetTypeDesert
	PlanetBonusMaxPopulationMult		0.3
	PlanetBonusFoodProduced			0
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		1
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		1
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		1.5
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		1
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		2
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		2
	VendorItemSkew				ItemAutocannon
	VendorItemSkew				ItemHeavyRailgun
	FactionName				KorrathClans
	Music					Music/korrathTheme
	CanOrderBomb				1
	RelationChangeMinWarStart		-30
	RelationChangeMaxWarStart		-15
	RaidChanceMultBadRelations		3
	StarbaseMilitary			MonsterSentinelFortress
	StarbaseMilitary			MonsterSentinelPost
	MaxMilitaryStarbases			5
	StartingRelation			40
	StartingRelationCovenantDrask		20
	StartingRelationCovenantKorrath		70

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacyKorrathOfferGood1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyKorrathOfferBad1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyKorrathDemand1$$"
	DiplomacyTextResponseGift	"$$DiplomacyKorrathGift1$$"
	DiplomacyTextResponseDemandHostile	"$$DiplomacyKorrathDemandHostile1$$"
}

// Traders who keep the lanes open and the ledgers balanced.
CovenantVashari
{
	Base					CovenantDefaults
	Name					"$$CovenantVashariName$$"
	AddToBestiary				1
	ShortName				"$$CovenantVashariShort$$"
	ColorName				"$$CovenantVashariShort$$"
	RebelsVersion				CovenantVashariRebels
	Desc					"$$CovenantVashariDesc$$"
	SmallCrestName				Crests/vashariSmall
	CrestName				Crests/vashari
	PortraitName				Portraits/vashari
	Color					Yellow
	Trait					TraitMerchants
	Crew					ClassCorsair
	CovenantAttribute			Merchant
	MonsterType				MonsterScoutDrone
	MonsterType				MonsterGunDrone
	PlanetBonusPlanetType			PlanetTypeTerran
	PlanetBonusMaxPopulationMult		0.1
	PlanetBonusFoodProduced			2
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		2
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		1
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		1
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1
	FactionName				VashariGuild
	Music					Music/vashariTheme
	CanGamble				1
	CanCustomOrder				1
	CanOrderNewGoodsItem			1
	Beacon					ItemBeaconVashari
	TradeChanceStartY			20
	TradeChanceEndY				90
	TradeChanceItem				0.7
	ShipChanceFreighterFood			0.4
	ShipChanceFreighterMinerals		0.4
	MaxNumCivilianShips			10
	StartingRelation			60

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacyVashariOfferGood1$$"
	DiplomacyTextResponseOfferClose	"$$DiplomacyVashariOfferClose1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyVashariOfferBad1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyVashariDemand1$$"
	DiplomacyTextResponseGiftFriendly	"$$DiplomacyVashariGiftFriendly1$$"
}

// Mystics who read the currents of the void.
CovenantSelune
{
	Base					CovenantDefaults
	Name					"$$CovenantSeluneName$$"
	AddToBestiary				1
	ShortName				"$$CovenantSeluneShort$$"
	ColorName				"$$CovenantSeluneShort$$"
	RebelsVersion				CovenantSeluneRebels
	Desc					"$$CovenantSeluneDesc$$"
	SmallCrestName				Crests/seluneSmall
	CrestName				Crests/selune
	PortraitName				Portraits/selune
	Color					Purple
	Beacon					ItemBeaconSelune
	Trait					TraitSeers
	Crew					ClassMystic
	CovenantAttribute			Psionic
	MonsterType				MonsterVoidLarva
	MonsterType				MonsterVoidStalker
	PlanetBonusPlanetType			PlanetTypeToxic
	PlanetBonusMaxPopulationMult		0.5
	PlanetBonusFoodProduced			1
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		1
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		1
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		1
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		2
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		2
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		0.5
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1
	FactionName				SeluneCircle
	Music					Music/seluneTheme
	CanHireSpy				1
	CanRetrain				1
	EspionageChanceStartY			20
	SabotageChanceStartY			10
	StartingRelationCovenantKorrath		35

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacySeluneOfferGood1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacySeluneOfferBad1$$"
	DiplomacyTextResponseGift	"$$DiplomacySeluneGift1$$"
	DiplomacyTextResponseDemandWary	"$$DiplomacySeluneDemandWary1$$"
}

// A hive that spreads from world to world.
CovenantDrask
{
	Base					CovenantDefaults
	Name					"$$CovenantDraskName$$"
	ShortName				"$$CovenantDraskShort$$"
	ColorName				"$$CovenantDraskShort$$"
	Desc					"$$CovenantDraskDesc$$"
	SmallCrestName				Crests/draskSmall
	CrestName				Crests/drask
	PortraitName				Portraits/drask
	Color					Green
	Beacon					ItemBeaconDrask
	Trait					TraitSwarming
	Crew					ClassMonsterGeneric
	CovenantAttribute			Hive
	MonsterType				MonsterHiveMite
	MonsterType				MonsterHiveWarrior
	PlanetBonusPlanetType			PlanetTypeBarren
	PlanetBonusMaxPopulationMult		0.4
	PlanetBonusFoodProduced			0.5
	PlanetBonusPlanetType			PlanetTypeToxic
	PlanetBonusMaxPopulationMult		0.2
	PlanetBonusFoodProduced			0.5
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		1
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		2
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		2
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		1
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		0.5
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		0.5
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1
	FactionName				DraskHive
	Music					Music/draskTheme
	CanRecruitMonsters			1
	UndeadInfection				1
	DesiredNumScouts			4
	StartingRelation			30
	StartingRelationRange			5

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacyDraskOfferGood1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyDraskOfferBad1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyDraskDemand1$$"
	DiplomacyTextResponseDemandHostile	"$$DiplomacyDraskDemandHostile1$$"
}

// Miners who hollow out whole moons.
CovenantMyrr
{
	Base					CovenantDefaults
	Name					"$$CovenantMyrrName$$"
	ShortName				"$$CovenantMyrrShort$$"
	ColorName				"$$CovenantMyrrShort$$"
	Desc					"$$CovenantMyrrDesc$$"
	SmallCrestName				Crests/myrrSmall
	CrestName				Crests/myrr
	PortraitName				Portraits/myrr
	Color					Orange
	// Never among a new sector's races until enough of its colonies were released by events
	CanUnlockStart				1
	Beacon					ItemBeaconMyrr
	Trait					TraitIndustrious
	Crew					ClassVanguard
	CovenantAttribute			Industrial
	MonsterType				MonsterSiegeDrone
	MonsterType				MonsterLivingAsteroid
	PlanetBonusPlanetType			PlanetTypeBarren
	PlanetBonusMaxPopulationMult		0.3
	PlanetBonusFoodProduced			0
	PlanetBonusPlanetType			PlanetTypeDesert
	PlanetBonusMaxPopulationMult		0.2
	PlanetBonusFoodProduced			0
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		1
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		1
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		2
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		2
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		2
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		1.5
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1
	FactionName				MyrrDelvers
	Music					Music/myrrTheme
	CanReducePowerLoad			1
	CanIncreaseDurability			1
	ShipChanceFreighterMinerals		0.6
	StarbaseCostMilitaryBase		650
	StartingRelation			45
	StartingRelationCovenantDrask		25

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacyMyrrOfferGood1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyMyrrOfferBad1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyMyrrDemand1$$"
	DiplomacyTextResponseGift	"$$DiplomacyMyrrGift1$$"
}

// The last of an old people, keepers of the jump gates.
CovenantAeon
{
	Base					CovenantDefaults
	Name					"$$CovenantAeonName$$"
	ShortName				"$$CovenantAeonShort$$"
	ColorName				"$$CovenantAeonShort$$"
	Desc					"$$CovenantAeonDesc$$"
	SmallCrestName				Crests/aeonSmall
	CrestName				Crests/aeon
	PortraitName				Portraits/aeon
	Color					Blue
	Beacon					ItemBeaconAeon
	Trait					TraitPacifist
	Crew					ClassMystic
	CovenantAttribute			Ancient
	MonsterType				MonsterSentinelPost
	MonsterType				MonsterLancerDrone
	PlanetBonusPlanetType			PlanetTypeTerran
	PlanetBonusMaxPopulationMult		0.1
	PlanetBonusFoodProduced			1
	ResearchTechName			BaseEngine
	ResearchTechPriorityMult		2
	ResearchTechName			BaseShield
	ResearchTechPriorityMult		2
	ResearchTechName			BaseArmor
	ResearchTechPriorityMult		1
	ResearchTechName			BaseStructure
	ResearchTechPriorityMult		1
	ResearchTechName			BasePowerPlant
	ResearchTechPriorityMult		2
	ResearchTechName			BaseComputer
	ResearchTechPriorityMult		2
	ResearchTechName			BaseJammer
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponBeam
	ResearchTechPriorityMult		2
	ResearchTechName			BaseWeaponBallistics
	ResearchTechPriorityMult		1
	ResearchTechName			BaseWeaponMissile
	ResearchTechPriorityMult		1.5
	FactionName				AeonKeepers
	Music					Music/aeonTheme
	Ancient					1
	CanRaid					0
	CanEnhanceItem				1
	JumpGateActivateValueMult		0.7
	StarbaseGateChance			0.5
	StartingRelation			55
	StartingRelationCovenantDrask		15

	// Answers to offers, gifts and demands; a mood name after the answer speaks in that mood
	DiplomacyTextResponseOfferGood	"$$DiplomacyAeonOfferGood1$$"
	DiplomacyTextResponseOfferBad	"$$DiplomacyAeonOfferBad1$$"
	DiplomacyTextResponseDemand	"$$DiplomacyAeonDemand1$$"
	DiplomacyTextResponseGiftNeutral	"$$DiplomacyAeonGiftNeutral1$$"
}

// Rebels: what a covenant becomes when it is overthrown, or the rival that rises when it splits.
// They never start a world of their own.
CovenantKorrathRebels
{
	Base					CovenantKorrath
	Name					"$$CovenantKorrathRebelsName$$"
	ShortName				"$$CovenantKorrathRebelsShort$$"
	Desc					"$$CovenantKorrathRebelsDesc$$"
	ColorName				"$$CovenantKorrathRebelsShort$$"
	Color					Orange
	RebelsVersion				""
	Rebels					1
}

CovenantVashariRebels
{
	Base					CovenantVashari
	Name					"$$CovenantVashariRebelsName$$"
	ShortName				"$$CovenantVashariRebelsShort$$"
	Desc					"$$CovenantVashariRebelsDesc$$"
	ColorName				"$$CovenantVashariRebelsShort$$"
	RebelsVersion				""
	Rebels					1
}

CovenantSeluneRebels
{
	Base					CovenantSelune
	Name					"$$CovenantSeluneRebelsName$$"
	ShortName				"$$CovenantSeluneRebelsShort$$"
	Desc					"$$CovenantSeluneRebelsDesc$$"
	ColorName				"$$CovenantSeluneRebelsShort$$"
	RebelsVersion				""
	Rebels					1
}

// The race that takes a world the undead destroyed.
RaceShadowSubraceZombie
{
	Base					CovenantDefaults
	Name					"$$RaceShadowSubraceZombieName$$"
	ShortName				"$$RaceShadowSubraceZombieShort$$"
	Desc					"$$RaceShadowSubraceZombieDesc$$"
	ColorName				"$$RaceShadowSubraceZombieShort$$"
	Color					Green
	Trait					TraitMilitant
	Crew					ClassCorsair
	MonsterType				MonsterPirateRaider
	PlanetBonusPlanetType			PlanetTypeBarren
	PlanetBonusMaxPopulationMult		0.1
	PlanetBonusFoodProduced			0
	CanRecruitMonsters			1
	CanRaid					0
	MinDifficultyLevel			5
}
