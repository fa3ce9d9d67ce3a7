// Where the followers of a leader fly: one "FormationOffset" per follower slot, x across the
// leader's heading (to its right) and y along it (ahead), in world units: a ship is about 2.4
// units long, so the slots keep a ship's length or two between ships.

FormationWedge
{
	Type			Formation
	OutOfFormationRange	10
	FormationOffset		"-3 -3"
	FormationOffset		"3 -3"
	FormationOffset		"-6 -6"
	FormationOffset		"6 -6"
	FormationOffset		"0 -9"
}

FormationLine
{
	Type			Formation
	OutOfFormationRange	12
	FormationOffset		"-4 0"
	FormationOffset		"4 0"
	FormationOffset		"-8 0"
	FormationOffset		"8 0"
	FormationOffset		"-12 0"
	FormationOffset		"12 0"
}
