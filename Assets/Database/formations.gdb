// Where the followers of a leader fly: one "FormationOffset" per follower slot, x across the
// leader's heading (to its right) and y along it (ahead).

FormationWedge
{
	Type			Formation
	OutOfFormationRange	120
	FormationOffset		"-30 -30"
	FormationOffset		"30 -30"
	FormationOffset		"-60 -60"
	FormationOffset		"60 -60"
	FormationOffset		"0 -90"
}

FormationLine
{
	Type			Formation
	OutOfFormationRange	150
	FormationOffset		"-40 0"
	FormationOffset		"40 0"
	FormationOffset		"-80 0"
	FormationOffset		"80 0"
	FormationOffset		"-120 0"
	FormationOffset		"120 0"
}
