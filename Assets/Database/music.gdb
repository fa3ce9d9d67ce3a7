// Combat music: how a fight with a family of monsters raises the intensity that picks the combat
// music a player hears and sets its volume. Each event on the player adds its amount (times
// IntensityMult) to the music of the other party; intensity falls by IntensityDecreasePerSecond,
// another music takes over once it leads by IntensityDiffToChange, and the volume runs from 0 at
// MinVolumeIntensity to 1 at MaxVolumeIntensity. The monster types name their music.

MusicCombatBase
{
	Type				Music
	BaseOnly			1
	IntensityMult			1
	MissedIntensity			1
	PainIntensity			2
	MissIntensity			0.5
	HitIntensity			1.5
	KillIntensity			4
	KilledIntensity			0
	EnemySkillUseIntensity		3
	IntensityDecreasePerSecond	1.5
	IntensityDiffToChange		5
	MaxIntensity			30
	MinVolumeIntensity		2
	MaxVolumeIntensity		15
}

// Pirate raids: quick skirmishes that flare and die down.
MusicPirateBattle
{
	Base				MusicCombatBase
	Music				"Music/derelictStation.ogg"
	IntensityMult			1
	IntensityDecreasePerSecond	2
}

// The void swarm: slow to build, slow to fade, and louder at its height.
MusicVoidSwarm
{
	Base				MusicCombatBase
	Music				"Music/iceCaverns.ogg"
	IntensityMult			1.5
	IntensityDecreasePerSecond	1
	IntensityDiffToChange		8
	MaxIntensity			40
	MaxVolumeIntensity		25
}

// The covenants' themes: the relations screen plays the theme of the covenant whose pages are open
// (the covenant definitions name these entries with their Music key).
Music/tolvTheme
{
	Type				Music
	Music				"Music/homeSystem.ogg"
}

Music/korrathTheme
{
	Type				Music
	Music				"Music/derelictStation.ogg"
}

Music/vashariTheme
{
	Type				Music
	Music				"Music/sectorAmbient.ogg"
}

Music/seluneTheme
{
	Type				Music
	Music				"Music/menuAmbient.ogg"
}

Music/draskTheme
{
	Type				Music
	Music				"Music/iceCaverns.ogg"
}

Music/myrrTheme
{
	Type				Music
	Music				"Music/sectorAmbient.ogg"
}

Music/aeonTheme
{
	Type				Music
	Music				"Music/homeSystem.ogg"
}
