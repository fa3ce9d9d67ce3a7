// The people of the home system's town: one archetype and one monster type for every kind of
// town NPC the town's slots ask for (GameSystem "NpcType"), the lines they say to captains and the
// news they pass on, and the effects town life puts on them. A type's "IntroText" is its greeting
// to a captain it has not met (##1## the captain, ##2## the NPC, ##3## the home system); a
// dynamic chat is news the NPCs spread, with the event's own parameters.

// What every town NPC shares.
ArchetypeTownBase
{
	Base				ArchetypeShipBase
	BaseOnly			1
	Class				ClassMonsterGeneric
	ModelName			"Models/Ships/shuttle.mdl"
	FactionName			Civilians
	Npc				1
	InitChance			0
	SpawnChance			0
	XpMult				0
	ScoreForKill			0
	CanPlayerAttack			0
	CanBeSpawned			0
	CanBeQuestGoal			0
	GivesQuests			1
	NoLoot				1
	NoAttachments			1
	NpcChat				NpcChatTownTalk
	NpcChat				NpcChatTownRain
	NpcChat				NpcChatTownMourning
	NpcChat				NpcChatTownSaved
	NpcChat				NpcChatTownZombie
	NpcChat				NpcChatTownRumour
	NpcChat				NpcChatTownPlanetByRace
	NpcChat				NpcChatTownPlanetByUnique
	NpcChat				NpcChatTownPlanetByMonster
	PersonalityName			PersonalityCheerful
	PersonalityName			PersonalityGrim
	PersonalityName			PersonalityHonest
	PersonalityName			PersonalityGreedy
	MinPersonalities		1
	MaxPersonalities		2
	BehaviorStack			BehaviorStackTownNpc
	IdleData			BehaviorDataTownIdle
	RetreatData			BehaviorDataTownRetreat
	ReturnHomeData			BehaviorDataTownReturnHome
	// Shuttles turn on the spot, so that the few units between the posts are flown, not circled.
	TurnSpeedMult			3
	// The town's hulls are drawn at a third of their size: at full size its freighters reached
	// some fifty units from the town's centre and lay over the home planet on its ring.
	Scale				0.35
}

ArchetypeTownWarmaster
{
	Base				ArchetypeTownBase
	ArchetypeName			"Warmaster"
	ModelName			"Models/Ships/freighter.mdl"
	NpcType				Warmaster
	Male				1
	IntroText			"$$TownIntroDefault$$"
}

ArchetypeTownApothecary
{
	Base				ArchetypeTownBase
	ArchetypeName			"Apothecary"
	NpcType				Apothecary
	IntroText			"$$TownIntroDefault$$"
}

ArchetypeTownSteward
{
	Base				ArchetypeTownBase
	ArchetypeName			"Steward"
	NpcType				Steward
	Male				1
	IntroText			"$$TownIntroDefault$$"
}

ArchetypeTownWeaponsmith
{
	Base				ArchetypeTownBase
	ArchetypeName			"Weaponsmith"
	ModelName			"Models/Ships/freighter.mdl"
	FactionName			Merchants
	NpcType				VendorWeapon
	Male				1
	CanRepairItems			1
	NpcChat				NpcChatVendor
	IntroText			"$$TownIntroVendor$$"
}

ArchetypeTownOutfitter
{
	Base				ArchetypeTownBase
	ArchetypeName			"Outfitter"
	ModelName			"Models/Ships/freighter.mdl"
	FactionName			Merchants
	NpcType				VendorArmor
	CanRepairItems			1
	NpcChat				NpcChatVendor
	IntroText			"$$TownIntroVendor$$"
}

// The games-room keeper: townsfolk try their luck against it, captains buy unidentified goods.
ArchetypeTownGambler
{
	Base				ArchetypeTownBase
	ArchetypeName			"Games keeper"
	ModelName			"Models/Ships/freighter.mdl"
	FactionName			Merchants
	NpcType				Gambler
	NpcChat				NpcChatVendor
	IntroText			"$$TownIntroVendor$$"
}

ArchetypeTownTutor
{
	Base				ArchetypeTownBase
	ArchetypeName			"Instructor"
	NpcType				Tutor
	GivesQuests			1
	IntroText			"$$TownIntroTutor$$"
}

// The Avatar keeps the town's lottery; nobody fights it.
ArchetypeTownAvatar
{
	Base				ArchetypeTownBase
	ArchetypeName			"Avatar"
	NpcType				Avatar
	CanBeHurt			0
	CanBeAttacked			0
	IntroText			"$$TownIntroAvatar$$"
}

// A volunteer a recruit quest brought to town, waiting for a captain to take it on.
ArchetypeTownRecruit
{
	Base				ArchetypeTownBase
	ArchetypeName			"Volunteer"
	NpcType				Recruit
	Class				ClassVanguard
	GivesQuests			0
	IntroText			"$$TownIntroDefault$$"
}

ArchetypeTownsman
{
	Base				ArchetypeTownBase
	ArchetypeName			"Settler"
	NpcType				Normal
	Male				1
	RandomNameFile			npcsMale
	IntroText			"$$TownIntroDefault$$"
}

ArchetypeTownswoman
{
	Base				ArchetypeTownBase
	ArchetypeName			"Settler"
	NpcType				Normal
	RandomNameFile			npcsFemale
	IntroText			"$$TownIntroDefault$$"
}

// ---- the town's people ----

NpcTypeTownBase
{
	Base				MonsterTypeBase
	BaseOnly			1
	MinLevel			1
	MaxLevel			100
	DifficultyLevel			-1
	SpawnChance			1
	CountAsKill			0
}

NpcTownWarmaster
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownWarmaster
	Name				"Commander Hale"
	PluralName			"Commanders"
	NpcTitle			"Warmaster"
	IntroText			"$$TownIntroWarmaster$$"
}

NpcTownApothecary
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownApothecary
	Name				"Doctor Reyes"
	PluralName			"Doctors"
	NpcTitle			"Apothecary"
	IntroText			"$$TownIntroApothecary$$"
}

NpcTownSteward
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownSteward
	Name				"Steward Amsel"
	PluralName			"Stewards"
	NpcTitle			"Steward"
	IntroText			"$$TownIntroSteward$$"
}

NpcTownWeaponsmith
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownWeaponsmith
	Name				"Gunsmith Okafor"
	PluralName			"Gunsmiths"
	NpcTitle			"Weaponsmith"
	Vendor				1
	ItemChangeTime			45
	MagicChance			10
	MinSpread			1
	MaxSpread			3
	AboveLevelChance		0.1
	AboveLevelSpread		2
	ClassSkewChance			0.2
	UseVendorLevel			0
	MaxItemGenerationTries		20
	AllowWeapons			1
	AllowItemType			Ranged
	MinRandomItemsToGenerate	10
	MaxRandomItemsToGenerate	14
	ReputationChange		1
	CanRestock			1
	SkipEmptySlotChance		0.5
}

NpcTownOutfitter
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownOutfitter
	Name				"Outfitter Lind"
	PluralName			"Outfitters"
	NpcTitle			"Outfitter"
	Vendor				1
	ItemChangeTime			60
	MagicChance			5
	MinSpread			1
	MaxSpread			2
	MaxItemGenerationTries		20
	AllowArmor			1
	AllowMisc			1
	AllowItemType			Potion
	AllowItemRequirement		Shield
	ReputationChange		1
	CanRestock			1
	SkipEmptySlotChance		0.3
	Gambler				0
}

NpcTownRecruit
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownRecruit
	Name				"Volunteer"
	PluralName			"Volunteers"
	NpcTitle			"Volunteer"
}

NpcTownGambler
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownGambler
	Name				"Games keeper Sorrel"
	PluralName			"Games keepers"
	NpcTitle			"Games keeper"
	Vendor				1
	Gambler				1
	ItemChangeTime			90
	MagicChance			25
	MaxItemGenerationTries		10
	AllowWeapons			1
	AllowArmor			1
	AllowMisc			1
	MinGambleSucessChance		0.2
	MaxGambleSucessChance		0.4
	ReputationChange		-1
	CanRestock			1
	SkipEmptySlotChance		1
}

NpcTownTutor
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownTutor
	Name				"Instructor Vael"
	PluralName			"Instructors"
	NpcTitle			"Flight Instructor"
}

NpcTownAvatar
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownAvatar
	Name				"The Avatar"
	PluralName			"Avatars"
	NpcTitle			"Keeper of the Lottery"
}

NpcTownsman
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownsman
	Name				"Settler"
	PluralName			"Settlers"
	NpcTitle			"Townsman"
}

NpcTownswoman
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownswoman
	Name				"Settler"
	PluralName			"Settlers"
	NpcTitle			"Townswoman"
}

// ---- what they say: ordinary talk (##1## the captain, ##2## the NPC, ##3## the home system) ----

NpcChatTownTalk
{
	Type				NpcChat
	DialogType			Normal
	MinLevel			0
	MaxLevel			100
	MinReputationLevel		0
	MaxReputationLevel		100
	ChanceEachChat			1
	ChatText			"$$TownTalk1$$"
	ChatText			"$$TownTalk2$$"
	ChatText			"$$TownTalk3$$"
}

// ---- the news they pass on, with the event's parameters ----

NpcChatTownNewsBase
{
	Type				NpcChat
	BaseOnly			1
	MinLevel			0
	MaxLevel			100
	MinReputationLevel		0
	MaxReputationLevel		100
	ChanceEachChat			1
	Dynamic				1
}

NpcChatTownRain
{
	Base				NpcChatTownNewsBase
	DialogType			Rain
	DynamicChance			0.4
	DynamicTimeLimit		120
	ChatText			"$$TownRain1$$"
	ChatText			"$$TownRain2$$"
}

// ##1## the monster that killed one of the town's own.
NpcChatTownMourning
{
	Base				NpcChatTownNewsBase
	DialogType			NpcKilledByNormalMonster
	DynamicChance			0.8
	DynamicTimeLimit		300
	ChatText			"$$TownMourning1$$"
	ChatText			"$$TownMourning2$$"
}

// ##1## a townsman risen from the dead.
NpcChatTownZombie
{
	Base				NpcChatTownNewsBase
	DialogType			NpcTurnedZombie
	DynamicChance			0.8
	DynamicTimeLimit		300
	ChatText			"$$NpcTurnedZombie$$"
}

// ##1## the home system, saved.
NpcChatTownSaved
{
	Base				NpcChatTownNewsBase
	DialogType			TownSaved
	DynamicChance			1
	DynamicTimeLimit		600
	ChatText			"$$TownSaved1$$"
}

// ##1## a system with something strange in it.
NpcChatTownRumour
{
	Base				NpcChatTownNewsBase
	DialogType			SpecialLevel
	DynamicChance			0.5
	DynamicTimeLimit		300
	ChatText			"$$TownRumour1$$"
}

// ##1## a planet destroyed, ##2## the covenant that destroyed it.
NpcChatTownPlanetByRace
{
	Base				NpcChatTownNewsBase
	DialogType			PlanetDestroyedByRace
	DynamicChance			0.6
	DynamicTimeLimit		300
	ChatText			"$$PlanetDestroyedByRace$$"
}

// ##1## a planet destroyed, ##2## the unique monster that destroyed it, in its rarity's colour.
NpcChatTownPlanetByUnique
{
	Base				NpcChatTownNewsBase
	DialogType			PlanetDestroyedByUniqueMonster
	DynamicChance			0.8
	DynamicTimeLimit		300
	ChatText			"$$PlanetDestroyedByUniqueMonster$$"
}

// ##1## a planet destroyed, ##2## the kind of monster that destroyed it.
NpcChatTownPlanetByMonster
{
	Base				NpcChatTownNewsBase
	DialogType			PlanetDestroyedByNormalMonster
	DynamicChance			0.5
	DynamicTimeLimit		300
	ChatText			"$$PlanetDestroyedByNormalMonster$$"
}

// ---- what town life puts on them ----

EnhancementTownNpc
{
	Base				StatusEffectDefaults
	Name				"$$EnhancementTownNpc$$"
	Desc				"$$EnhancementTownNpcDesc$$"
	Public				0
	StatChangeArmor			20
	StatChangeDefense		10
}

StatusEffectNpcFight
{
	Base				StatusEffectDefaults
	Name				"$$StatusEffectNpcFight$$"
	Desc				"$$StatusEffectNpcFightDesc$$"
	StatChangeDefense		-5
}

// Talk about quests. ##1## the quest's person, ##2## its place, ##3## its monster, ##4## the NPC
// it is about.
NpcChatTownBossStarted
{
	Base				NpcChatTownNewsBase
	DialogType			QuestBossStartTalk
	DynamicChance			0.6
	DynamicTimeLimit		300
	ChatText			"$$QuestBossStartTalk$$"
}

NpcChatTownBossSolved
{
	Base				NpcChatTownNewsBase
	DialogType			QuestBossSolvedTalk
	DynamicChance			0.8
	DynamicTimeLimit		300
	ChatText			"$$QuestBossSolvedTalk$$"
}

NpcChatTownRescueFailed
{
	Base				NpcChatTownNewsBase
	DialogType			QuestRescueFailedTalk
	DynamicChance			0.8
	DynamicTimeLimit		300
	ChatText			"$$QuestRescueFailedTalk1$$"
	ChatText			"$$QuestRescueFailedTalk2$$"
}

// ---- a trader that comes by now and then (the wandering-vendor quest calls one to the gate) ----

ArchetypeTownWanderingTrader
{
	Base				ArchetypeTownBase
	ArchetypeName			"Wandering trader"
	ModelName			"Models/Ships/freighter.mdl"
	FactionName			Merchants
	NpcType				VendorWandering
	CanRepairItems			1
	NpcChat				NpcChatVendor
	IntroText			"$$TownIntroVendor$$"
}

NpcTownWanderingTrader
{
	Base				NpcTypeTownBase
	Archetype			ArchetypeTownWanderingTrader
	Name				"Peddler Moro"
	PluralName			"Peddlers"
	NpcTitle			"Wandering trader"
	Vendor				1
	ItemChangeTime			60
	MagicChance			30
	MinSpread			1
	MaxSpread			3
	AboveLevelChance		0.2
	AboveLevelSpread		3
	MaxItemGenerationTries		20
	AllowWeapons			1
	AllowArmor			1
	AllowMisc			1
	MinRandomItemsToGenerate	6
	MaxRandomItemsToGenerate	9
	CanRestock			1
}
