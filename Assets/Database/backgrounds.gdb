// Pictures behind the play field of a level: how big, how far back, how often, how turned. The
// starfield is the tile of the base layer that open space lays across a whole level.

BackgroundStarfield
{
	Type		Background
	Texture		"Textures/Backgrounds/starfield"
	MinSize		512
	MaxSize		512
	Weight		1
	MinDist		4
	MaxDist		4
	Rotation	0
	MaxOffset	"0 0"
	ZoomFactor	0.25
}

BackgroundNebula
{
	Type		Background
	Texture		"Textures/Backgrounds/nebulaBlue"
	MinSize		600
	MaxSize		1200
	MaxUses		1
	Weight		2
	MinDist		4
	MaxDist		8
	RotationRandom	1
	MaxOffset	"200 200"
	ZoomFactor	0.2
}

BackgroundDistantPlanet
{
	Type		Background
	Texture		"Textures/Backgrounds/planetRinged"
	MinSize		150
	MaxSize		300
	MaxUses		1
	Weight		1
	MinDist		2
	MaxDist		3
	Rotation	15
	MaxOffset	"50 30"
	ZoomFactor	0.5
}

BackgroundStarCluster
{
	Type		Background
	Texture		"Textures/Backgrounds/starCluster"
	MinSize		80
	MaxSize		160
	MaxUses		4
	Weight		3
	MinDist		6
	MaxDist		10
	RotationRandom	1
	MaxOffset	"100 100"
	ZoomFactor	0.1
}

BackgroundAsteroids
{
	Type		Background
	Texture		"Textures/Backgrounds/asteroidBelt"
	MinSize		200
	MaxSize		400
	MaxUses		2
	Weight		1.5
	MinDist		1.5
	MaxDist		2.5
	RotationRandom	1
	MaxOffset	"80"
	ZoomFactor	0.7
}
