// The lives of town NPCs: their personalities, the activities they spend their time on and the
// crimes some of those activities commit (a negative FineMult fines the criminal that share of the
// average money of its level). Personalities weigh activities with signed multipliers
// (1 doubles the chance, -1 halves it); an activity listed by name also changes the activities
// that share its base. So the pastimes stand in families of their own (sociable, quarrelsome,
// gaming, crooked and working), each on its own base, and a personality names a member of a
// family: one that named an activity standing directly on ActivityDefaults would weigh every
// pastime alike and change nothing.

CrimeTheft
{
	Type				Crime
	Text				"$$CrimeTheft$$"
	VictimReputationChange		-20
	TownReputationChange		-5
	CaughtHappinessChange		-10
	FineMult			-1.5
}

CrimeBrawl
{
	Type				Crime
	Text				"$$CrimeBrawl$$"
	VictimReputationChange		-10
	TownReputationChange		-8
	CaughtHappinessChange		-5
	FineMult			-1
}

// What every activity shares unless it says otherwise.
ActivityDefaults
{
	Type				Activity
	BaseOnly			1
	MinHappiness			-100
	MaxHappiness			1000
	MinMoneyMult			0
	MaxMoneyMult			100
	UseWeight			1
	ChanceToContinue		0.3
	ContinueTime			60
	NeedNpcType			None
}

// The families that personalities weigh.
ActivitySociable
{
	Base				ActivityDefaults
	BaseOnly			1
}

ActivityQuarrelsome
{
	Base				ActivityDefaults
	BaseOnly			1
}

ActivityGaming
{
	Base				ActivityDefaults
	BaseOnly			1
}

ActivityCrooked
{
	Base				ActivityDefaults
	BaseOnly			1
}

ActivityWork
{
	Base				ActivityDefaults
	BaseOnly			1
}

ActivityGamble
{
	Base				ActivityGaming
	Gamble				1
	MinMoneyMult			0.5
	UseWeight			0.8
	GambleWinHappinessChange	10
	GambleLoseHappinessChange	-10
	GambleWinMoneyChangeMult	0.5
	GambleLoseMoneyChangeMult	-0.3
	ReputationChangeGambleLose	-1
	PrintText			"$$ActivityGambleText$$"
	RandomTargetNpc			1
	PickTargetMultMoreMoney		2
}

ActivityCourtship
{
	Base				ActivitySociable
	Marriage			1
	RequiresNoHappyMarriage		1
	MinHappiness			0
	HappinessChange			15
	TargetHappinessChange		15
	ReputationChangeTarget		10
	ReputationChangeTargetSuitor	5
	ReputationChangeTargetSpouse	10
	RandomTargetNpc			1
	WalkToTarget			1
	PickTargetOppositeGender	1
	PickTargetMultGoodReputation	2
	PickTargetMultCloseDistance	1
	PrintText			"$$ActivityCourtshipText$$"
}

// A townsperson's purse starts at about ten times the average money of its level (that average
// counts the drop chance "MoneyChance" 0.1), so the money limits here are in those tenths: any
// townsperson whose purse is no fuller than a new one's may try.
ActivityPickpocket
{
	Base				ActivityCrooked
	Steal				1
	UseWeight			0.3
	MaxMoneyMult			10
	StealSuccessChance		0.4
	StealNormalMult			0.2
	StealMinMult			0.05
	MoneyChangeMinMult		0.05
	MoneyChangeMaxMult		0.2
	ReputationChange		-5
	ReputationChangeTarget		-10
	RandomTargetNpc			1
	WalkToTarget			1
	PickTargetMultMoreMoney		3
	Crime				CrimeTheft
	PrintText			"$$ActivityPickpocketText$$"
}

ActivityBrawl
{
	Base				ActivityQuarrelsome
	MaxHappiness			-20
	HappinessChange			5
	TargetHappinessChange		-10
	ThirdPartyHappinessChange	-2
	ReputationChange		-3
	ReputationChangeTarget		-5
	ReputationChangeThirdParty	-1
	RandomTargetNpc			1
	RandomThirdPartyNpc		1
	WalkToTarget			1
	PickTargetMultBadReputation	2
	PickThirdPartyMultCloseDistance	1
	StatusEffectName		EffectStunned
	StatusEffectChance		0.2
	Crime				CrimeBrawl
	PrintText			"$$ActivityBrawlText$$"
}

ActivityOddJob
{
	Base				ActivityWork
	MaxMoneyMult			2
	SolveQuest			1
	QuestName			QuestDelivery
	QuestName			QuestRescueNpc
	QuestName			QuestDebt
	QuestSuccessMult		1.5
	QuestFailureMult		0.5
	QuestNothingMult		1
	QuestMinTimeNeeded		120
	PrintText			"$$ActivityOddJobText$$"
}

// Talk about a neighbour: whoever fancies the one talked about thinks better of the gossip, and
// the neighbour's spouse worse.
ActivityGossip
{
	Base				ActivitySociable
	UseWeight			1.5
	HappinessChange			2
	RandomTargetNpc			1
	ReputationChangeTargetSuitor	3
	ReputationChangeTargetSpouse	-5
	PrintText			"$$ActivityGossipText$$"
}

// Neighbours call on each other; the ones they already like best are visited most, and each call
// makes both fonder: two calls between a man and a woman are enough for a courtship to wed them.
ActivityVisit
{
	Base				ActivitySociable
	UseWeight			1
	MinHappiness			-20
	HappinessChange			3
	TargetHappinessChange		3
	ReputationChange		15
	ReputationChangeTarget		15
	RandomTargetNpc			1
	WalkToTarget			1
	PickTargetMultGoodReputation	3
	PickTargetMultCloseDistance	1
	PrintText			"$$ActivityVisitText$$"
}

// An unhappy marriage ends; the spouse moves to an empty house.
ActivityDivorce
{
	Base				ActivityDefaults
	Divorce				1
	MaxHappiness			10
	UseWeight			0.5
	ChanceToContinue		0
	HappinessChange			5
	PrintText			"$$ActivityDivorceText$$"
}

// The most miserable pack their bags for good.
ActivityLeaveTown
{
	Base				ActivityDefaults
	LeaveTown			1
	MaxHappiness			-60
	MaxMoneyMult			0.5
	UseWeight			0.2
	ChanceToContinue		0
	PrintText			"$$ActivityLeaveTownText$$"
}

PersonalityCheerful
{
	Type				Personality
	NpcChat				NpcChatGreeting
	NpcChat				NpcChatRookie
	IncompatiblePersonality		PersonalityGrim
	SpawnChance			3
	ModifiedActivityName		ActivityCourtship
	ModifiedActivityChanceMult	1
	ModifiedActivityName		ActivityBrawl
	ModifiedActivityChanceMult	-2
}

PersonalityGrim
{
	Type				Personality
	NpcChat				NpcChatVeteran
	IncompatiblePersonality		PersonalityCheerful
	SpawnChance			2
	ModifiedActivityName		ActivityBrawl
	ModifiedActivityChanceMult	1
	ModifiedActivityName		ActivityCourtship
	ModifiedActivityChanceMult	-1
}

PersonalityGreedy
{
	Type				Personality
	NpcChat				NpcChatVendor
	IncompatiblePersonality		PersonalityHonest
	SpawnChance			2
	ModifiedActivityName		ActivityGamble
	ModifiedActivityChanceMult	1.5
	ModifiedActivityName		ActivityPickpocket
	ModifiedActivityChanceMult	1
}

PersonalityHonest
{
	Type				Personality
	NpcChat				NpcChatGreeting
	NpcChat				NpcChatDistress
	IncompatiblePersonality		PersonalityGreedy
	SpawnChance			3
	ModifiedActivityName		ActivityOddJob
	ModifiedActivityChanceMult	1
	ModifiedActivityName		ActivityPickpocket
	ModifiedActivityChanceMult	-3
}
