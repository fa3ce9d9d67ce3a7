// The rules of combat beside the "GameSystem" tunables: how long a creature remembers a combat
// event (a block, a critical hit, an enemy's dodge) for the skills that ask for one.

CombatSystem
{
	Type			Info
	CombatEventTime		2
}
