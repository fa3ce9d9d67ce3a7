// Special rooms: a level block the area marks as one is filled with a room's spawn group instead of
// the block's random monsters, chests, traps and objects, and its doors lock with a basic key. A
// room is drawn by "SpawnChance" among those whose "MinLevel".."MaxLevel" holds the monster level.
// The lists "SpawnMinCount", "SpawnMaxCount" and "SpawnType" go together, one object kind a line.

// A salvage bay: crates and drifting debris, loose credits and a crew of one kind guarding them.
SpecialRoomSalvageBay
{
	Type		SpecialRoom
	SpawnChance	1
	MinLevel	1
	MaxLevel	105
	SpawnType	ChestCargoCrate
	SpawnMinCount	1
	SpawnMaxCount	2
	SpawnType	ObjectDebrisField
	SpawnMinCount	2
	SpawnMaxCount	4
	MoneyDropsMin	1
	MoneyDropsMax	3
	MoneyDropsExtra	25
	MonstersMin	2
	MonstersMax	3
	MonstersRarity	Common
}
