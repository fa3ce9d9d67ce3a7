// Objects that show what a click does: a bookshelf and a pedestal of the home station, a crew
// terminal, a lever that works only while powered, a repair terminal, a life stone, a jump gate
// named after the level it leads to, a gate that keeps unknown destinations hidden, and an
// asteroid that blocks the line of sight.

ObjectBookshelf
{
	Type		Object
	Name		"$$ObjectBookshelfName$$"
	ModelName	"Models/Objects/bookshelf.mdl"
	Radius		1.5
	Solid		1
	SolidType	Normal
	HoldPosition	1
	Stash		1
	Bookshelf	1
	Desc		"\n$$ObjectBookshelfDesc$$"
}

ObjectTrophyPedestal
{
	Type		Object
	Name		"$$ObjectTrophyPedestalName$$"
	ModelName	"Models/Objects/secretAlcove.mdl"
	Radius		1
	Solid		1
	HoldPosition	1
	Pedestal	1
}

ObjectCrewTerminal
{
	Type		Object
	Name		"$$ObjectCrewTerminalName$$"
	ModelName	"Models/Objects/beacon.mdl"
	Radius		1
	Solid		1
	HoldPosition	1
	NpcList		1
}

ObjectPowerLever
{
	Type			Object
	Name			"$$ObjectPowerLeverName$$"
	ModelName		"Models/Objects/gateLever.mdl"
	Radius			0.75
	Solid			1
	HoldPosition		1
	ToggleUsableObject	1
	UseOnlyWhenSolid	1
	CanAlwaysUseFromHelp	1
	UseTip			"$$ObjectPowerLeverUseTip$$"
}

ObjectRepairTerminal
{
	Type		Object
	Name		"$$ObjectRepairTerminalName$$"
	ModelName	"Models/Objects/repairBeacon.mdl"
	Radius		1
	Solid		1
	HoldPosition	1
	UsableObject	1
}

ObjectLifeStone
{
	Type		Object
	Name		"$$ObjectLifeStoneName$$"
	ModelName	"Models/Objects/ancientShrine.mdl"
	Radius		1.5
	Solid		1
	HoldPosition	1
	LifeStone	1
}

ObjectNamedJumpGate
{
	Type			Object
	ObjectType		Gate
	Name			"$$ObjectNamedJumpGateName$$"
	ModelName		"Models/Objects/jumpGate.mdl"
	Radius			2
	HoldPosition		1
	GateType		JumpGate
	SimpleNameWithLevel	1
	TeleportLevelOffset	0
}

ObjectUnchartedGate
{
	Type			Object
	ObjectType		Gate
	Name			"$$ObjectGateName$$"
	ModelName		"Models/Objects/unstableGate.mdl"
	Radius			2
	HoldPosition		1
	HideUnknownDest		1
}

ObjectSightAsteroid
{
	Type		Object
	Name		"$$ObjectSightAsteroidName$$"
	ModelName	"Models/Objects/debrisA.mdl"
	Radius		2
	Solid		1
	SolidType	Normal
	BlocksSight	1
	HoldPosition	1
}
