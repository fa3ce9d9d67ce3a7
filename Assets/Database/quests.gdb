// Quest definitions: one entry for each kind of quest and world event. Weights: RandomQuestChance
// makes a quest that town NPCs offer at random, RandomEventChance a world event of the sector;
// entries without either only start from other quests. ReturnNpcType names the town NPC that
// offers the quest and takes it back: the warmaster the hunts, the apothecary the items to
// find, the steward the scouting.

// What every quest shares unless it says otherwise; never a quest itself.
QuestDefaults
{
	Type							Quest
	BaseOnly						1
	NpcReward						None
	ReturnNpcType					None
	NeedNpcType						None
	MinItemRarity					Normal
	RequiresEmptySlotType			None
	XpMinRewardPerMonster			8
	XpMaxRewardPerMonster			12
	MoneyRewardMinMultiplier		0.8
	MoneyRewardMaxMultiplier		1.2
	MagicChance						20
	MinSpread						0
	MaxSpread						2
	AboveLevelChance				0.1
	AboveLevelSpread				2
	MaxItemGenerationTries			20
	ClassSkewChance					0.5
	UniqueChance					0.01
	ReputationChangeSuccess			5
	ReputationChangeFail			-3
	ScoreBase						50
	MaxSyncTries					10
	MinRelation						0
	MaxRelation						100
	MaxLevelsAway					3
	UseDifficultyTimeMult			1
	UseWorldSizeTimeMult			1
	MinEventLevelDiff	-50
	MaxEventLevelDiff	50
	PlayerNearDistance	400
}

QuestBoss
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						Boss
	RandomQuestChance				2
	TitleText						QuestBossTitle
	Text							QuestBossText
	Count							1
	BossChance						1
	XpMinRewardPerMonster			60
	XpMaxRewardPerMonster			90
	OnSolveQuestName				QuestGhostRevenge
	OnSolveQuestChance				0.1
	ScoreBase						200
	NeedsMonsterType				1
	HasWorldLevel					1
	NeedRandomNpcName				1
	RemoveNpc2						1
	// Bits 40 to 47 of the player's flags, one for each difficulty.
	QuestSolvedBit					40
	OnStartDialog					QuestBossStartTalk
	OnSolveDialog					QuestBossSolvedTalk
}

QuestKillMonsters
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						KillMonsters
	DefaultMonster					MonsterPirateRaider
	RandomQuestChance				1.5
	TitleText						QuestKillMonstersTitle
	Text							QuestKillMonstersText
	MinCountMult					0.5
	MaxCountMult					1.5
	DungeonCountMult				0.75
	ScorePerCount					5
	NeedsMonsterType				1
	HasWorldLevel					1
	AboveGroundOnly					1
}

QuestUniqueMonsterSpotted
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						UniqueMonsterSpotted
	RandomQuestChance				2.5
	TitleText						QuestUniqueMonsterSpottedTitle
	Text							QuestUniqueMonsterSpottedText
	HasUniqueMonster				1
	Count							1
	LegendChance					0.1
	MinLevelChange					1
	MaxLevelChange					3
	Announce						1
	AnnounceText					QuestUniqueMonsterSpottedAnnounce
	NeedsMonsterType				1
	HasWorldLevel					1
}

QuestIncomingObject
{
	Type							Quest
	Base							QuestDefaults
	QuestType						IncomingObject
	DefaultMonster					MonsterLivingAsteroid
	RandomEventChance				0.5
	TitleText						QuestIncomingObjectTitle
	Text							QuestIncomingObjectText
	Announce						1
	AnnounceText					QuestIncomingObjectAnnounce
	CenterAnnouncement				1
	MinTime							120
	MaxTime							240
	ShowTime						1
	Object							1
	EventOnly						1
	NeedsMonsterType				1
	HasWorldLevel					1
	NeedRandomNpcName				1
}

QuestAssassin
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						Assassin
	RandomQuestChance				1
	TitleText						QuestAssassinTitle
	Text							QuestAssassinText
	Count							1
	MinLevelChange					0
	MaxLevelChange					2
	NeedsMonsterType				1
	MaxTime							900
	MinTime							600
	ShowTime						1
}

QuestMonsterQuestItem
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Apothecary
	QuestType						MonsterQuestItem
	RandomQuestChance				3
	TitleText						QuestMonsterQuestItemTitle
	Text							QuestMonsterQuestItemText
	Count							1
	ReturnForReward					1
	NeedsMonsterType				1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	ReturnToSpecificNpc				1
}

QuestLevelQuestItem
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Apothecary
	QuestType						LevelQuestItem
	RandomQuestChance				1
	TitleText						QuestLevelQuestItemTitle
	Text							QuestLevelQuestItemText
	Count							1
	ReturnForReward					1
	HasWorldLevel					1
	DefaultItem						ItemNavigationBeacon
	FailIfItemMoves					1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	ReturnToSpecificNpc				1
}

QuestTraps
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Steward
	QuestType						Traps
	RandomQuestChance				2
	TitleText						QuestTrapsTitle
	Text							QuestTrapsText
	MinCount						3
	MaxCount						6
	HasWorldLevel					1
}

QuestRecruit
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Recruit
	RandomQuestChance				3
	TitleText						QuestRecruitTitle
	Text							QuestRecruitText
	Count							1
	NpcReward						Recruit
	RecruitChance					1
	NeedsMonsterType				1
	DefaultMonster					MonsterPirateRaider
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	HasWorldLevel					1
	// A volunteer nobody signs on waits so long, then leaves town and frees its place.
	MinTime							1200
	MaxTime							1800
	RemoveNpc1						1
}

QuestKillMonsterGroup
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						KillMonsterGroup
	RandomQuestChance				1
	TitleText						QuestKillMonsterGroupTitle
	Text							QuestKillMonsterGroupText
	MinCount						2
	MaxCount						3
	LegendChance					0.05
	HasWorldLevel					1
}

QuestRescueNpc
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	RandomQuestChance				3
	TitleText						QuestRescueNpcTitle
	Text							QuestRescueNpcText
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							600
	MaxTime							900
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	// The one lost comes back for revenge, as a ghost or in the flesh: one of them always.
	OnFailQuestName					QuestGhostRevenge
	OnFailQuestChance				0.3
	OnFailQuestName					QuestRevenge
	OnFailQuestChance				0.2
	OnFailQuestOnlyOne				1
	OnFailQuestAlwaysOne			1
	StartQuestSound					"Sounds/Objects/teleport.ogg"
	OnFailDialog					QuestRescueFailedTalk
}

// A freighter lost with no planet of its covenant near: its crew waits in the wreck, and what
// failed aboard sets the time left to reach them. Only a lost freighter starts these; a planet of
// the freighter's covenant asks for the rescue, and the crew saved crews its next freighter.
QuestRescueContainment
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	TitleText						QuestRescueContainmentTitle
	Text							QuestRescueContainmentText
	PickRandomCovenantPlanet		1
	RescuedFreighter				1
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							300
	MaxTime							450
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	ReputationMult					1.2
}

QuestRescueEngine
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	TitleText						QuestRescueEngineTitle
	Text							QuestRescueEngineText
	PickRandomCovenantPlanet		1
	RescuedFreighter				1
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							600
	MaxTime							900
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	ReputationMult					1.0
}

QuestRescueLifeSupport
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	TitleText						QuestRescueLifeSupportTitle
	Text							QuestRescueLifeSupportText
	PickRandomCovenantPlanet		1
	RescuedFreighter				1
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							420
	MaxTime							600
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	ReputationMult					1.1
}

QuestRescuePowerPlant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	TitleText						QuestRescuePowerPlantTitle
	Text							QuestRescuePowerPlantText
	PickRandomCovenantPlanet		1
	RescuedFreighter				1
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							480
	MaxTime							720
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	ReputationMult					1.0
}

QuestRescueDisabled
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RescueNpc
	TitleText						QuestRescueDisabledTitle
	Text							QuestRescueDisabledText
	PickRandomCovenantPlanet		1
	RescuedFreighter				1
	Count							1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MinTime							900
	MaxTime							1200
	ShowTime						1
	HasWorldLevel					1
	ReturnForReward					1
	ReturnNpcType					Steward
	ReputationMult					0.9
}

QuestClearLevel
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Warmaster
	QuestType						ClearLevel
	RandomQuestChance				1.5
	TitleText						QuestClearLevelTitle
	Text							QuestClearLevelText
	MonsterRarityMultiplier			1.2
	HasWorldLevel					1
	MinCount						10
	MaxCount						20
}

QuestScoutLocation
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Steward
	QuestType						ScoutLocation
	RandomQuestChance				1
	TitleText						QuestScoutLocationTitle
	Text							QuestScoutLocationText
	AutoSolveQuestByPlayer			1
	HasWorldLevel					1
}

// A captain's wager: half the reward is staked when the quest is taken.
QuestKillMonstersWager
{
	Type							Quest
	Base							QuestKillMonsters
	RandomQuestChance				0.5
	TitleText						QuestKillMonstersWagerTitle
	BetNoDeath						1
	MinReputationLevel				2
}

// A relic to carry: the quest fills a free light place with it when it is taken.
QuestKillMonstersRelic
{
	Type							Quest
	Base							QuestKillMonsters
	RandomQuestChance				0.5
	TitleText						QuestKillMonstersRelicTitle
	RequiresEmptySlotType			Light
	DefaultItem						ItemRelicBase
	PlayerCanOnlyDoOneAtATime		1
	MinGameTime						1800
}

// A patrol that is done once its time has run out.
QuestPatrol
{
	Type							Quest
	Base							QuestScoutLocation
	TitleText						QuestPatrolTitle
	Text							QuestPatrolText
	CompleteOnTimeOut				1
	MinTime							300
	MaxTime							600
	ShowTime						1
}

QuestDelivery
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Delivery
	RandomQuestChance				1
	TitleText						QuestDeliveryTitle
	Text							QuestDeliveryText
	MinTime							300
	MaxTime							600
	ShowTime						1
	FailIfItemBreaks				1
	NeedRandomNpcName				1
	HasWorldLevel					1
	NeedRandomNpcGender				1
	PickRandomCovenantPlanet		1
}

QuestSabotage
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Sabotage
	RandomQuestChance				2.5
	TitleText						QuestSabotageTitle
	Text							QuestSabotageText
	CanOnlyAcceptInPerson			1
	OnlyEnemies						1
	RelationReward					5
	HasWorldLevel					1
	PickRandomCovenantPlanet		1
}

QuestPropaganda
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Propaganda
	RandomQuestChance				2.5
	TitleText						QuestPropagandaTitle
	Text							QuestPropagandaText
	CanOnlyAcceptInPerson			1
	RelationReward					3
	HasWorldLevel					1
	PickRandomCovenantPlanet		1
	// Races restless in earlier sectors hire more campaigns.
	WeightByPersistentUnrest		1
	// A campaign that follows another may be hired by a covenant that knows the first one's.
	CrossRaceChance					0.3
}

QuestCovenantStatChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						CovenantStatChange
	RandomEventChance				0.5
	TitleText						QuestCovenantStatChangeTitle
	Text							QuestCovenantStatChangeText
	CovenantStat					Money
	StatMinPercentChange			-0.2
	StatMaxPercentChange			0.2
	EventOnly						1
	AnnounceText					QuestAnnounceCovenantStatChange
}

QuestCovenantRelationChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						CovenantRelationChange
	RandomEventChance				1
	TitleText						QuestCovenantRelationChangeTitle
	Text							QuestCovenantRelationChangeText
	CovenantRelationChange			-10
	EventOnly						1
}

QuestPlanetStatChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PlanetStatChange
	RandomEventChance				0.5
	TitleText						QuestPlanetStatChangeTitle
	Text							QuestPlanetStatChangeText
	StatMinChange					-20
	StatMaxChange					40
	EventOnly						1
}

QuestPopulationChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PopulationChange
	RandomEventChance				2
	TitleText						QuestPopulationChangeTitle
	Text							QuestPopulationChangeText
	StatMinPercentChange			-0.1
	StatMaxPercentChange			0.15
	EventOnly						1
	AnnounceText					QuestAnnouncePopulationChange
}

QuestTechnologyBreakthrough
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TechnologyBreakthrough
	RandomEventChance				0.5
	TitleText						QuestTechnologyBreakthroughTitle
	Text							QuestTechnologyBreakthroughText
	AnnounceText					QuestAnnounceTechnologyBreakthrough
	CovenantStat					Technology
	StatMinChange					5
	StatMaxChange					15
	EventOnly						1
}

QuestInfluenceGain
{
	Type							Quest
	Base							QuestDefaults
	QuestType						InfluenceGain
	RandomEventChance				0.5
	TitleText						QuestInfluenceGainTitle
	Text							QuestInfluenceGainText
	CovenantStat					InfluenceWorld
	StatMinChange					5
	StatMaxChange					10
	EventOnly						1
}

QuestInfluenceLoss
{
	Type							Quest
	Base							QuestDefaults
	QuestType						InfluenceLoss
	RandomEventChance				1
	TitleText						QuestInfluenceLossTitle
	Text							QuestInfluenceLossText
	CovenantStat					InfluenceWorld
	StatMinChange					-10
	StatMaxChange					-5
	EventOnly						1
}

QuestTechStolenSold
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TechStolenSold
	RandomEventChance				0.5
	TitleText						QuestTechStolenSoldTitle
	Text							QuestTechStolenSoldText
	AnnounceText					QuestAnnounceTechStolenSold
	StealChance						0.5
	EventOnly						1
}

QuestUprising
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Uprising
	DefaultMonsterArchetype			ArchetypePirate
	RandomEventChance				2
	TitleText						QuestUprisingTitle
	Text							QuestUprisingText
	UprisingChance					0.2
	FormGroupChance					0.3
	// The rising spreads or gathers a band every few minutes.
	MinEventTime					120
	MaxEventTime					300
	MinCount						4
	MaxCount						8
	Announce						1
	AnnounceText					QuestUprisingAnnounce
	NeedsMonsterType				1
	DefaultMonster					MonsterPirateRaider
	HasWorldLevel					1
}

// The dead rise where an undead spreader came back: its kind gathers in the level of the one that
// killed it. Only the resurrection of a spreader starts it, never the random events.
QuestUprisingUndead
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Uprising
	DefaultMonsterArchetype			ArchetypeVoidBeast
	RandomEventChance				0
	TitleText						QuestUprisingUndeadTitle
	Text							QuestUprisingUndeadText
	UprisingChance					0.3
	FormGroupChance					0.4
	MinEventTime					90
	MaxEventTime					240
	MinCount						3
	MaxCount						6
	Announce						1
	AnnounceText					QuestUprisingUndeadAnnounce
	NeedsMonsterType				1
	DefaultMonster					MonsterVoidLarva
	HasWorldLevel					1
}

QuestRenegade
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Renegade
	RandomEventChance				0.5
	TitleText						QuestRenegadeTitle
	Text							QuestRenegadeText
	NeedRandomNpcName				1
	OnEventQuestName				QuestRenegadeAttack
	OnEventQuestChance				1
	MinEventTime					300
	MaxEventTime					600
	TownAttackChance				0.15
	TownAttackMinLevel				2
	GroupAttackChance				0.3
	NeedRandomNpcGender				1
	MalePronoun						QuestMalePronounRenegade1
	FemalePronoun					QuestFemalePronounRenegade1
}

QuestRenegadeAttack
{
	Type							Quest
	Base							QuestDefaults
	QuestType						RenegadeAttack
	TitleText						QuestRenegadeAttackTitle
	Text							QuestRenegadeAttackText
	SyncNpc							1
	MinCount						3
	MaxCount						5
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
}

QuestGhostRevenge
{
	Type							Quest
	Base							QuestDefaults
	QuestType						GhostRevenge
	TitleText						QuestGhostRevengeTitle
	Text							QuestGhostRevengeText
	ThanksText						QuestGhostRevengeThanks
	Count							1
	LegendChance					0.2
	NeedsMonsterType				1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
}

QuestRevenge
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Revenge
	TitleText						QuestRevengeTitle
	Text							QuestRevengeText
	Count							1
	LegendChance					0.1
	NeedsMonsterType				1
	TextList						"$$QuestRevengeVictimCaptain$$"
	TextList						"$$QuestRevengeVictimPilot$$"
	TextList						"$$QuestRevengeVictimTrader$$"
	ReturnForReward					1
	ReturnToSpecificNpc				1
	NeedRandomNpcName				1
}

QuestWar
{
	Type							Quest
	Base							QuestDefaults
	QuestType						War
	RandomEventChance				1
	TitleText						QuestWarTitle
	Text							QuestWarText
	ReputationMult					1.5
	MinLevelChange					-1
	MaxLevelChange					1
	OnCompleteQuestName				QuestTruce
	OnCompleteQuestChance			0.5
	Announce						1
	AnnounceText					QuestWarAnnounce
}

// Monsters killing monsters may start a war between their kinds.
BaseQuestWar
{
	Type							Quest
	Base							QuestDefaults
	QuestType						War
	TitleText						BaseQuestWarTitle
	Text							BaseQuestWarText
	ReputationMult					1.2
	MinLevelChange					-1
	MaxLevelChange					1
	OnCompleteQuestName				QuestTruce
	OnCompleteQuestChance			0.5
	Announce						1
	AnnounceText					QuestWarAnnounce
}

QuestTruce
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Truce
	TitleText						QuestTruceTitle
	Text							QuestTruceText
	Announce						1
	AnnounceText					QuestTruceAnnounce
}

QuestEscort
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Escort
	RandomQuestChance				1
	TitleText						QuestEscortTitle
	Text							QuestEscortText
	LateText						QuestEscortLate
	NeedsGuard						1
	MinTime							600
	MaxTime							900
	HasWorldLevel					1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
}

QuestTreasureMap
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Apothecary
	QuestType						TreasureMap
	RandomQuestChance				3
	TitleText						QuestTreasureMapTitle
	Text							QuestTreasureMapText
	MagicChance						40
	MinItemRarity					Uncommon
	HasWorldLevel					1
	NeedRandomNpcName				1
}

QuestMonsterQuest
{
	Type							Quest
	Base							QuestDefaults
	QuestType						MonsterQuest
	RandomQuestChance				1.5
	TitleText						QuestMonsterQuestTitle
	Text							QuestMonsterQuestText
	OwnKind							0
	HasWorldLevel					1
	MinCountMult					0.4
	MaxCountMult					0.8
}

QuestPoisonedSupply
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PoisonedSupply
	RandomEventChance				1.5
	TitleText						QuestPoisonedSupplyTitle
	Text							QuestPoisonedSupplyText
	SupplyChangeChance				0.3
	StartMult						1
	MultChange						0.25
	MaxMult							2
	TextList						"$$QuestPoisonedSupplyFuel$$"
	TextList						"$$QuestPoisonedSupplyWater$$"
	TextList						"$$QuestPoisonedSupplyRations$$"
	MinCount						2
	MaxCount						4
}

QuestDeadlyPoison
{
	Type							Quest
	Base							QuestDefaults
	QuestType						DeadlyPoison
	TitleText						QuestDeadlyPoisonTitle
	Text							QuestDeadlyPoisonText
	MinTime							600
	MaxTime							900
	ShowTime						1
	NeedsMonsterType				1
	DefaultMonster					MonsterVoidLarva
	MinCountMult					0.2
	MaxCountMult					0.5
}

QuestPetrify
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Petrify
	TitleText						QuestPetrifyTitle
	Text							QuestPetrifyText
	Count							1
	NeedsMonsterType				1
	DefaultMonster					MonsterSentinelPost
}

QuestPlague
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Plague
	StatusEffect					EffectCorrosion
	RandomEventChance				2
	TitleText						QuestPlagueTitle
	Text							QuestPlagueText
	SpreadChance					0.1
	DeathChance						0.02
	SyncVictim						1
	NeedsMonsterType				1
	DefaultMonster					MonsterHiveMite
	// The carriers breed faster in the system while the plague lasts.
	MonsterSpawnChanceMult			1.5
	NeedRandomNpcName				1
	Count							3
	MinEventTime	120
	MaxEventTime	240
	EventText	QuestEventPlagueSpread
	EndChance	0.05
	// The corrosion can eat a covenant's research archives.
	TechnologyDestructionChance	0.02
	DontEndNearPlayer	1
}

QuestNewNpc
{
	Type							Quest
	Base							QuestDefaults
	QuestType						NewNpc
	RandomEventChance				1
	TitleText						QuestNewNpcTitle
	Text							QuestNewNpcText
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	AddNpcToTown					1
	EventOnly						1
}

QuestTownAttack
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TownAttack
	RandomEventChance				0.5
	TitleText						QuestTownAttackTitle
	Text							QuestTownAttackText
	NumWaves						3
	TimeBetweenWaves				60
	TimeBetweenWavesChange			-10
	TimeBetweenWavesMin				30
	ExtraMonstersPerWave			1.5
	TownAttackMinLevel				2
	Announce						1
	AnnounceText					QuestTownAttackAnnounce
	CenterAnnouncement				1
	NeedsMonsterType				1
	DefaultMonster					MonsterPirateRaider
}

// The kin of a monster the players killed come for the town.
BaseQuestWarAgainstTown
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TownAttack
	TitleText						BaseQuestWarAgainstTownTitle
	Text							BaseQuestWarAgainstTownText
	NumWaves						2
	TimeBetweenWaves				75
	TimeBetweenWavesChange			-15
	TimeBetweenWavesMin				40
	ExtraMonstersPerWave			1
	TownAttackMinLevel				2
	Announce						1
	AnnounceText					QuestTownAttackAnnounce
	CenterAnnouncement				1
	NeedsMonsterType				1
	DefaultMonster					MonsterPirateRaider
}

QuestGuardBreaksFree
{
	Type							Quest
	Base							QuestDefaults
	QuestType						GuardBreaksFree
	TitleText						QuestGuardBreaksFreeTitle
	Text							QuestGuardBreaksFreeText
	Count							1
}

QuestThief
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Thief
	Crime							CrimeTheft
	RandomEventChance				1.5
	TitleText						QuestThiefTitle
	Text							QuestThiefText
	ShowThiefChance					0.2
	StealItemChance					0.3
	ThiefLeaveChance				0.05
	MinItemsStolen					1
	MaxItemsStolen					3
	MinEventTime	60
	MaxEventTime	180
	MinSuccess	4
	SpecificHappinessChange	-3
	EffectModelName	"Models/Effects/dustBurst.mdl"
}

QuestKidnapping
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Kidnapping
	TitleText						QuestKidnappingTitle
	Text							QuestKidnappingText
	KidnapChance					1
	SpecificHappinessChange			-10
	MinTime							900
	MaxTime							1200
	NeedsMonsterType				1
	MalePronoun						QuestMalePronounKidnapping
	FemalePronoun					QuestFemalePronounKidnapping
	QuestionFormat					QuestKidnappingQuestion
	AnswerFormat					QuestKidnappingAnswerPay
	AnswerFormat					QuestKidnappingAnswerRefuse
	CostMinMultiplier				5
	CostMaxMultiplier				10
}

QuestSiege
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Siege
	MonsterType						MonsterSiegeDrone
	RandomEventChance				1
	TitleText						QuestSiegeTitle
	Text							QuestSiegeText
	SiegeAttackChance				0.2
	ProjectileChance				0.1
	EndChance						0.01
	HasWorldLevel					1
	MinCount						3
	MaxCount						5
	MinEventTime	45
	MaxEventTime	90
	DamageMult	0.5
}

QuestWanderingVendor
{
	Type							Quest
	Base							QuestDefaults
	QuestType						WanderingVendor
	RandomEventChance				0.5
	TitleText						QuestWanderingVendorTitle
	Text							QuestWanderingVendorText
	EventOnly						1
	MinTime							600
	MaxTime							1200
	MinEventTime	300
	MaxEventTime	600
	EndChance	0.2
	InTown	1
}

QuestMonsterScout
{
	Type							Quest
	Base							QuestDefaults
	QuestType						MonsterScout
	RandomEventChance				1
	TitleText						QuestMonsterScoutTitle
	Text							QuestMonsterScoutText
	GateOutChance					0.1
	GateInChance					0.1
	NeedsMonsterType				1
}

QuestMonsterHunter
{
	Type							Quest
	Base							QuestDefaults
	QuestType						MonsterHunter
	RandomEventChance				1.5
	TitleText						QuestMonsterHunterTitle
	Text							QuestMonsterHunterText
	// The hunter follows the players through a near gate into the systems they are in.
	FollowPlayer					1
	RequiresMonstersThatMove		1
	GroupAttackChance				0.2
	NeedsMonsterType				1
	HasWorldLevel					1
}

QuestWarAgainstBarbarians
{
	Type							Quest
	Base							QuestDefaults
	QuestType						WarAgainstBarbarians
	RandomEventChance				0.5
	TitleText						QuestWarAgainstBarbariansTitle
	Text							QuestWarAgainstBarbariansText
	WinWarChance					0.5
	MinCount						5
	MaxCount						10
	NeedsMonsterType				1
	NeedRandomNpcName				1
	MinCountMult					0.5
	MaxCountMult					1
}

QuestMeeting
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Meeting
	RandomEventChance				0.5
	TitleText						QuestMeetingTitle
	Text							QuestMeetingText
	MinCount						2
	MaxCount						2
	HasWorldLevel					1
}

QuestTutorialGetQuest
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TutorialGetQuest
	TitleText						QuestTutorialGetQuestTitle
	Text							QuestTutorialGetQuestText
	AutoGiveToPlayer				1
	TutorialEnd						1
}

QuestTrigger
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Trigger
	TitleText						QuestTriggerTitle
	Text							QuestTriggerText
	TriggerName						SignalTrigger
	HasWorldLevel					1
	NeedRandomNpcName				1
	TriggerObject					ObjectRepairBeacon
	Count							3
	TriggerFocus					ObjectSignalFocus
	TriggerSpawnFail				ObjectSignalFlare
	MaxDistance					12
}

QuestAmbush
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Ambush
	TitleText						QuestAmbushTitle
	Text							QuestAmbushText
	MinCount						3
	MaxCount						5
}

QuestShell
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Shell
	TitleText						QuestShellTitle
	Text							QuestShellText
	Hidden							1
	Quiet							1
}

QuestUseSkill
{
	Type							Quest
	Base							QuestDefaults
	QuestType						UseSkill
	TitleText						QuestUseSkillTitle
	Text							QuestUseSkillText
	AutoSolveQuestByPlayer			1
}

QuestIllness
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Illness
	RandomEventChance				0.5
	TitleText						QuestIllnessTitle
	Text							QuestIllnessText
	DeathChance						0.01
	RescueChance					0.1
	NeedsMonsterType				1
	DefaultMonster					MonsterHiveMite
	Count							2
}

QuestSpawnSomething
{
	Type							Quest
	Base							QuestDefaults
	QuestType						SpawnSomething
	TitleText						QuestSpawnSomethingTitle
	Text							QuestSpawnSomethingText
	SpawnChance						1
	Hidden							1
}

QuestDebt
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Debt
	RandomQuestChance				3
	TitleText						QuestDebtTitle
	Text							QuestDebtText
	MoneyRewardMinMultiplier		0.5
	MoneyRewardMaxMultiplier		1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	MalePronoun						QuestDebtHim
	FemalePronoun					QuestDebtHer
	NpcGatherSuccessChance	0.2
	NpcGatherFailureChance	0.05
	NpcGatherNothingChance	0.75
}

QuestEvidence
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Evidence
	RandomQuestChance				1.5
	TitleText						QuestEvidenceTitle
	Text							QuestEvidenceText
	NeedVictim						1
	NeedRandomNpcName				1
	NeedRandomNpcGender				1
	// The culprit's stash near its home is the proof.
	DefaultItem						ChestCreditStrongbox
}

// A town NPC without money for food asks for help (the hunger of town NPCs).
QuestStarving
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Debt
	TitleText						QuestStarvingTitle
	Text							QuestStarvingText
	MoneyRewardMinMultiplier		0.3
	MoneyRewardMaxMultiplier		0.6
	SolveConditionFood				1
}

// A theft that went unnoticed: the victim gives it, the thief is its subject.
QuestEvidenceTheft
{
	Type							Quest
	Base							QuestEvidence
	RandomQuestChance				0
	TitleText						QuestEvidenceTheftTitle
	Text							QuestEvidenceTheftText
	// The proof found, the thief answers for the theft.
	Crime							CrimeTheft
}

QuestInfestation
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Infestation
	RandomEventChance				2
	TitleText						QuestInfestationTitle
	Text							QuestInfestationText
	SpreadChance					0.05
	MinCount						5
	MaxCount						12
}

QuestLocateAnyRace
{
	Type							Quest
	Base							QuestDefaults
	QuestType						LocateAnyRace
	TitleText						QuestLocateAnyRaceTitle
	Text							QuestLocateAnyRaceText
	CompleteOnGameWin				1
}

QuestLocateAnySystem
{
	Type							Quest
	Base							QuestDefaults
	ReturnNpcType					Steward
	QuestType						LocateAnySystem
	RandomQuestChance				3
	TitleText						QuestLocateAnySystemTitle
	Text							QuestLocateAnySystemText
	RequiresUnexploredLevel			1
}

QuestNeededItem
{
	Type							Quest
	Base							QuestDefaults
	QuestType						NeededItem
	RandomQuestChance				2.5
	TitleText						QuestNeededItemTitle
	Text							QuestNeededItemText
	MinTime							900
	MaxTime							1800
	ReturnForReward					1
	HasWorldLevel					1
	NeedRandomNpcName				1
	DefaultItem						ItemRepairKit
	CanCovenantSolve				1
}

// The needs that propaganda and sabotage leave on a planet: never offered at random, and the
// item may come from anywhere in the sector.
QuestNeededItemUnrestUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemUnrestTitle
	Text							QuestNeededItemUnrestText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemRations
}

QuestNeededItemRiotUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemRiotTitle
	Text							QuestNeededItemRiotText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemRepairKit
}

QuestNeededItemRebellionUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemRebellionTitle
	Text							QuestNeededItemRebellionText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemBoardingArmor
}

QuestNeededItemRadiationLeakUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemRadiationLeakTitle
	Text							QuestNeededItemRadiationLeakText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemNaniteCanister
}

QuestNeededItemPowerGridFailureUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemPowerGridFailureTitle
	Text							QuestNeededItemPowerGridFailureText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemEnergyCellLarge
}

QuestNeededItemPoisonedWaterSupplyUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemPoisonedWaterSupplyTitle
	Text							QuestNeededItemPoisonedWaterSupplyText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemNaniteCanister
}

QuestNeededItemPoisonedFoodSupplyUnlimitedDistance
{
	Type							Quest
	Base							QuestNeededItem
	RandomQuestChance				0
	TitleText						QuestNeededItemPoisonedFoodSupplyTitle
	Text							QuestNeededItemPoisonedFoodSupplyText
	EscalateOtherQuestTypeIndex		1
	DefaultItem						ItemRations
}

QuestPlanetEnhancementChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PlanetEnhancementChange
	RandomEventChance				1.5
	TitleText						QuestPlanetEnhancementChangeTitle
	Text							QuestPlanetEnhancementChangeText
	EventOnly						1
	AnnounceText					QuestAnnouncePlanetEnhancementChange
	PickRandomCovenantPlanet		1
	InvalidPlanetEnhancement		EffectPlanetBlighted
	PlanetEnhancementChangeFrom		EffectPlanetShipyard
	PlanetEnhancementChangeTo		EffectPlanetFortress
	PlanetEnhancementChangeFrom		EffectPlanetFortress
	PlanetEnhancementChangeTo		EffectPlanetShipyard
}

QuestPlanetTypeChange
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PlanetTypeChange
	PlanetTypeChange				PlanetTypeTerran
	RandomEventChance				2
	TitleText						QuestPlanetTypeChangeTitle
	Text							QuestPlanetTypeChangeText
	PlanetTypeChangeOnlyBetter		1
	EventOnly						1
}

QuestPlanetKnowledge
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PlanetKnowledge
	RandomQuestChance				3
	TitleText						QuestPlanetKnowledgeTitle
	Text							QuestPlanetKnowledgeText
	WantLatestData					1
	MaxSystemDistanceFromSource		4
	HasWorldLevel					1
	NeedRandomNpcName				1
}

QuestTechnologyKnowledge
{
	Type							Quest
	Base							QuestDefaults
	QuestType						TechnologyKnowledge
	RandomQuestChance				2.5
	TitleText						QuestTechnologyKnowledgeTitle
	Text							QuestTechnologyKnowledgeText
	CanSearchForEnemy				1
}

QuestColonize
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Colonize
	MinPlanetType					PlanetTypeBarren
	RandomQuestChance				2
	TitleText						QuestColonizeTitle
	Text							QuestColonizeText
	StartsAtHomePlanet				1
	HasWorldLevel					1
	NeedRandomNpcName				1
	CrossRaceChance					0.25
	MineralsForShip					1
	SubracePlayerRelationBoost		10
}

QuestKillCovenantMember
{
	Type							Quest
	Base							QuestDefaults
	QuestType						KillCovenantMember
	RandomQuestChance				2
	TitleText						QuestKillCovenantMemberTitle
	Text							QuestKillCovenantMemberText
	OnlyEnemies						1
	RelationChangeSolvedForEnemy	-5
	RelationChangeSolvedForFriend	5
}

QuestDestroyPlanet
{
	Type							Quest
	Base							QuestDefaults
	QuestType						DestroyPlanet
	RandomQuestChance				1.5
	TitleText						QuestDestroyPlanetTitle
	Text							QuestDestroyPlanetText
	OnlyEnemies						1
	HighStress						1
	FearReward						5
	HasWorldLevel					1
	NeedRandomNpcName				1
}

QuestGuardPlanet
{
	Type							Quest
	Base							QuestDefaults
	QuestType						GuardPlanet
	RandomQuestChance				1.5
	TitleText						QuestGuardPlanetTitle
	Text							QuestGuardPlanetText
	MinTime							300
	MaxTime							600
	ShowTime						1
	CompleteOnTimeOut				1
	HasWorldLevel					1
	NeedRandomNpcName				1
}

QuestReinforcements
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Reinforcements
	RandomEventChance				1
	TitleText						QuestReinforcementsTitle
	Text							QuestReinforcementsText
	EventOnly						1
	AnnounceText					QuestAnnounceReinforcements
	PickRandomCovenantPlanet		1
	MinCount						1
	MaxCount						3
}

QuestDefection
{
	Type							Quest
	Base							QuestDefaults
	QuestType						Defection
	RandomEventChance				0.5
	TitleText						QuestDefectionTitle
	Text							QuestDefectionText
	PlanetLeavesCovenantChance		0.3
}

QuestGangUpOnLeader
{
	Type							Quest
	Base							QuestDefaults
	QuestType						GangUpOnLeader
	ExcludeCovenant					CovenantTolv
	RandomEventChance				1.5
	TitleText						QuestGangUpOnLeaderTitle
	Text							QuestGangUpOnLeaderText
	NotCovenantLeader				1
	PickRandomCovenantPlanet		1
	Leadership						1
	AnnounceText					QuestAnnounceGangUpOnLeader
}

QuestDestroyCovenant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						DestroyCovenant
	TitleText						QuestDestroyCovenantTitle
	Text							QuestDestroyCovenantText
	LegendReward					10
	Epic							1
}

QuestProtectCovenant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						ProtectCovenant
	TitleText						QuestProtectCovenantTitle
	Text							QuestProtectCovenantText
	Epic							1
}

QuestAllyCovenant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						AllyCovenant
	TitleText						QuestAllyCovenantTitle
	Text							QuestAllyCovenantText
	Epic							1
	RelationReward					10
}

QuestStartWar
{
	Type							Quest
	Base							QuestDefaults
	QuestType						StartWar
	TitleText						QuestStartWarTitle
	Text							QuestStartWarText
	Epic							1
}

QuestStartAlliance
{
	Type							Quest
	Base							QuestDefaults
	QuestType						StartAlliance
	TitleText						QuestStartAllianceTitle
	Text							QuestStartAllianceText
	Epic							1
}

QuestStopWar
{
	Type							Quest
	Base							QuestDefaults
	QuestType						StopWar
	TitleText						QuestStopWarTitle
	Text							QuestStopWarText
	Epic							1
}

QuestPreventWinType
{
	Type							Quest
	Base							QuestDefaults
	QuestType						PreventWinType
	TitleText						QuestPreventWinTypeTitle
	Text							QuestPreventWinTypeText
	PreventsWinMilitary				1
}

QuestMostPowerfulCovenant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						MostPowerfulCovenant
	TitleText						QuestMostPowerfulCovenantTitle
	Text							QuestMostPowerfulCovenantText
	Epic							1
}

QuestNotMostPowerfulCovenant
{
	Type							Quest
	Base							QuestDefaults
	QuestType						NotMostPowerfulCovenant
	TitleText						QuestNotMostPowerfulCovenantTitle
	Text							QuestNotMostPowerfulCovenantText
	Epic							1
	Leadership						1
}

QuestActivateAllGates
{
	Type							Quest
	Base							QuestDefaults
	QuestType						ActivateAllGates
	TitleText						QuestActivateAllGatesTitle
	Text							QuestActivateAllGatesText
	Epic							1
	LegendReward					20
}

// Variants of the lane-clearing quest, picked by VariantChance from the quest level up.
QuestKillMonstersSwarm
{
	Type							Quest
	Base							QuestKillMonsters
	VariantChance					1
	MinLevel						3
	MinCountMult					1
	MaxCountMult					2
	TitleText						QuestKillMonstersSwarmTitle
}

QuestKillMonstersElite
{
	Type							Quest
	Base							QuestKillMonsters
	VariantChance					0.5
	MinLevel						6
	MinCountMult					0.25
	MaxCountMult					0.5
	MonsterRarityMultiplier			2
	TitleText						QuestKillMonstersEliteTitle
}


// The town's own quests: a new world whose town has too few people left starts as a town to
// rebuild, and a town that lost its Warmaster, Apothecary or Steward waits for a new one.
QuestTownNpcWaitBase
{
	Type							Quest
	Base							QuestDefaults
	BaseOnly						1
	QuestType						NewNpc
	AddNpcToTown					1
	MinEventTime					240
	MaxEventTime					480
}

BaseQuestTownDestroyed
{
	Type							Quest
	Base							QuestTownNpcWaitBase
	NpcReward						Normal
	MinEventTime					120
	MaxEventTime					240
	TitleText						BaseQuestTownDestroyedTitle
	Text							BaseQuestTownDestroyedText
}

QuestNewNpcWarmasterWait
{
	Type							Quest
	Base							QuestTownNpcWaitBase
	NpcReward						Warmaster
	TitleText						QuestNewNpcWarmasterWaitTitle
	Text							QuestNewNpcWarmasterWaitText
}

QuestNewNpcApothecaryWait
{
	Type							Quest
	Base							QuestTownNpcWaitBase
	NpcReward						Apothecary
	TitleText						QuestNewNpcApothecaryWaitTitle
	Text							QuestNewNpcApothecaryWaitText
}

QuestNewNpcStewardWait
{
	Type							Quest
	Base							QuestTownNpcWaitBase
	NpcReward						Steward
	TitleText						QuestNewNpcStewardWaitTitle
	Text							QuestNewNpcStewardWaitText
}

// ---- ordered at a vendor: a crew member of the vendor's race who waits only so long ----

QuestRecruitTolvTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitKorrathTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitVashariTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitSeluneTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitDraskTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitMyrrTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

QuestRecruitAeonTimed
{
	Type							Quest
	Base							QuestRecruit
	RandomQuestChance				0
	MinTime							600
	MaxTime							900
	ShowTime						1
}

// ---- a delivery bought at a vendor against another covenant: paid up front, carried to one of
// the target's planets ----

QuestDeliveryNuclearBombUpFrontBought
{
	Type							Quest
	Base							QuestDelivery
	RandomQuestChance				0
	TitleText						QuestDeliveryNuclearBombTitle
	Text							QuestDeliveryNuclearBombText
}

QuestDeliveryChemicalBombUpFrontBought
{
	Type							Quest
	Base							QuestDelivery
	RandomQuestChance				0
	TitleText						QuestDeliveryChemicalBombTitle
	Text							QuestDeliveryChemicalBombText
}

QuestDeliveryBiologicalBombUpFrontBought
{
	Type							Quest
	Base							QuestDelivery
	RandomQuestChance				0
	TitleText						QuestDeliveryBiologicalBombTitle
	Text							QuestDeliveryBiologicalBombText
}

QuestDeliveryWeaponsUpFrontBought
{
	Type							Quest
	Base							QuestDelivery
	RandomQuestChance				0
	TitleText						QuestDeliveryWeaponsTitle
	Text							QuestDeliveryWeaponsText
}

QuestDeliveryZombiesUpFrontBought
{
	Type							Quest
	Base							QuestDelivery
	RandomQuestChance				0
	TitleText						QuestDeliveryZombiesTitle
	Text							QuestDeliveryZombiesText
}
