// The factions of the sector's creatures and how they regard each other, from 0 (hate) to 100
// (love), 50 neutral. A faction's "Reputation" key followed by another faction's entry name is its
// opinion of that faction (the other's "ReputationWith" list names it first); every faction it
// does not list gets its "DefaultReputation". Creatures take their faction from their archetype's
// or monster type's "FactionName"; members of a covenant take their covenant's. FactionSystem
// holds the bands: below "MaxHateReputation" a faction hates, below "MaxDislikeReputation" it
// dislikes (both attack on sight), from "MinLikeReputation" it likes and from "MinLoveReputation"
// it loves; a kill moves the victim's faction's opinion of the killer's by "ChangePerKill".

FactionSystem
{
	Type			Info
	ChangePerKill		-2
	MaxHateReputation	20
	MaxDislikeReputation	40
	MinLikeReputation	60
	MinLoveReputation	80
	PlayerFactionName	FactionPlayer
	NpcFactionName		Civilians
}

// The captains of the Tolv fleet: every player.
FactionPlayer
{
	Type			Faction
	Name			"$$FactionPlayers$$"
	CanGoToWar		1
	DefaultReputation	50
	ReputationWith		Civilians
	ReputationCivilians	70
	ReputationWith		Pirates
	ReputationPirates	10
	ReputationWith		Machines
	ReputationMachines	25
	ReputationWith		Void
	ReputationVoid		15
	ReputationWith		HiveSwarms
	ReputationHiveSwarms		15
}

// The people of the home system's town.
Civilians
{
	Type			Faction
	Name			"$$FactionCivilians$$"
	DefaultReputation	50
	CanGoToWar		0
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	60
	ReputationWith		Pirates
	ReputationPirates	10
	ReputationWith		Machines
	ReputationMachines	30
	ReputationWith		Void
	ReputationVoid		10
	ReputationWith		HiveSwarms
	ReputationHiveSwarms		10
}

// Traders and the town's dealers, who deal with anyone who pays.
Merchants
{
	Type			Faction
	Name			"$$FactionMerchants$$"
	DefaultReputation	50
	CanGoToWar		0
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	60
	ReputationWith		Pirates
	ReputationPirates	10
}

// Raiders who take what any ship carries.
Pirates
{
	Type			Faction
	Name			"$$FactionPirates$$"
	CanGoToWar		1
	DefaultReputation	30
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	5
	ReputationWith		Civilians
	ReputationCivilians	15
	ReputationWith		Machines
	ReputationMachines	45
}

// Drones and sentinels that guard what their makers left.
Machines
{
	Type			Faction
	Name			"$$FactionMachines$$"
	CanGoToWar		1
	DefaultReputation	35
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	10
	ReputationWith		Civilians
	ReputationCivilians	15
}

// The beasts of the void between the stars.
Void
{
	Type			Faction
	Name			"$$FactionVoid$$"
	CanGoToWar		0
	DefaultReputation	10
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	0
}

// The swarms of the hive worlds.
HiveSwarms
{
	Type			Faction
	Name			"$$FactionHiveSwarms$$"
	CanGoToWar		1
	DefaultReputation	15
	ReputationWith		FactionPlayer
	ReputationFactionPlayer	5
	ReputationWith		Void
	ReputationVoid		10
}
